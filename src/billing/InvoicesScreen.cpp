/*
 * Runs the invoice screen: an entry form that builds an InvoiceDraft for InvoiceStore::insert or
 * update, a search panel that turns its lists into an InvoiceFilter, a paged grid, and report
 * printing. Choosing a doctor sets the speciality and choosing an insurance sets the company, and
 * together they decide which treatments are offered and at what price. Selected treatments give
 * the fee, and recalculate derives net fee, balance and status from fee, discount and paid. The
 * flags m_loading and m_saving are shared by all handlers: while the screen fills widgets itself,
 * they stop the doctor, insurance and treatment handlers from refilling lists, resetting the fee
 * or popping messages. A picked grid row loads that invoice with its row_version, and Edit writes
 * only while that version still holds.
 */
#include "billing/InvoicesScreen.h"

#include "core/Handovers.h"
#include "core/KeyFilters.h"
#include "core/ReportFormula.h"
#include "core/ScreenKeys.h"
#include "data/AuditTrail.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace halvern {

namespace {

// These are functions rather than constants, so the text is translated when a list is filled.
// Lists with a "Select" or "All" entry have it at index 0, and checks compare either the index or
// this text.
QString selectEntry() { return InvoicesScreen::tr("Select"); }
QString allEntry() { return InvoicesScreen::tr("All"); }
// "None" is recognised by its text throughout the screen: the insurance list, the draft's
// insurance id and the set-aside insurance number all test against this string.
const QString noneEntry = InsuranceStore::noneName();
constexpr int idRole = Qt::UserRole;
// The same role holds the speciality id on doctor items and the raw price on treatment items.
constexpr int priceRole = Qt::UserRole + 1;
// Rows per grid page, and also the size of the first page a search fetches to find out whether
// anything matched.
constexpr int pageSize = 100;

// "#,##0.00"
QString grouped(Money amount)
{
    // Inserts a comma every three digits left of the point, e.g. 1234567.5 gives "1234567.50", the
    // point is at 7, and commas go in at 4 and then 1, giving "1,234,567.50". For "-1234.00" the
    // sign makes the loop stop before index 1, giving "-1,234.00".
    QString s = amount.toString(2);
    const int sign = s.startsWith(u'-') ? 1 : 0;
    for (int i = int(s.indexOf(u'.')) - 3; i > sign; i -= 3)
        s.insert(i, u',');
    return s;
}

// With typing on, the user can type into the list, but NoInsert keeps typed text from becoming a
// new entry.
QComboBox* list(const char* name, int minimumWidth, bool typing = false)
{
    QComboBox* l = form::comboBox(QLatin1String(name), minimumWidth);
    l->setEditable(typing);
    if (typing)
        l->setInsertPolicy(QComboBox::NoInsert);
    return l;
}

QLineEdit* box(const char* name, bool readOnly = false)
{
    QLineEdit* b = form::lineEdit(QLatin1String(name), 255);
    b->setReadOnly(readOnly);
    return b;
}

// A right-aligned box of at most 16 characters with the numeric key filter attached; fee, net fee
// and balance are created read-only because the screen computes them.
QLineEdit* amountBox(const char* name, bool readOnly)
{
    QLineEdit* b = box(name, readOnly);
    b->setAlignment(Qt::AlignRight);
    b->setMaximumWidth(130);
    b->setMaxLength(16);
    KeyFilter::attachNumeric(b);
    return b;
}

// An id not in the list selects index 0, which is the "Select" or "All" entry in every list this
// screen fills.
void selectData(QComboBox* list, qint64 id)
{
    const int i = list->findData(id);
    list->setCurrentIndex(i >= 0 ? i : 0);
}

// An empty list, or an entry without data, gives 0.
qint64 idOf(const QComboBox* list) { return list->currentData().toLongLong(); }

// Every month gets days 1 to 31 here.
QStringList days()
{
    QStringList d;
    for (int i = 1; i <= 31; ++i)
        d << QString::number(i);
    return d;
}

} // namespace

InvoicesScreen::InvoicesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::invoices, parent)
    , m_store(ctx.db())
    , m_companies(ctx.db())
{
    // Layout comes first, since connectSignals needs the widgets, and loadScreen runs last so the
    // lists it fills already drive the connected handlers.
    setObjectName(QStringLiteral("frm_invoice"));
    setWindowTitle(tr("Invoices"));
    createLayout();
    connectSignals();
    // A failure while filling the lists is handled by guarded, so the screen still opens.
    guarded([&] { loadScreen(); });
}

// ---------------------------------------------------------------- layout

void InvoicesScreen::createLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(createEntryForm());
    layout->addWidget(createSearchPanel());

    // The grid has 14 columns, and the column types, the alignment loop and the row cells in
    // showInvoices all follow this order.
    m_invoiceGrid = new RecordGrid(tr("INVOICES"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Invoice #"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Date"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "First Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Last Name"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Fees"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Discount %"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Net Fees"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Deductable"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Paid"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Balance"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mode"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Status"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Insurance")});
    m_invoiceGrid->setObjectName(QStringLiteral("inv_datagrid"));
    // Invoices other workstations save or change show as they are, where the user left the list.
    m_invoiceGrid->followChanges(m_ctx.db(), {QStringLiteral("INVOICES")});
    {
        using T = CellType;
        m_invoiceGrid->setColumnTypes({T::Text, T::Date, T::Text, T::Text, T::Text, T::Money, T::Number, T::Money,
                                          T::Money, T::Money, T::Money, T::Text, T::Text, T::Text},
            QStringLiteral("M/d/yyyy"));
    }
    // Columns 5 to 10 are the numeric ones: Fees, Discount %, Net Fees, Deductable, Paid and
    // Balance.
    for (int c : {5, 6, 7, 8, 9, 10})
        m_invoiceGrid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Thirteen widths are set, so the last column, Insurance, keeps the table's default width.
    const int widths[] = {86, 82, 96, 100, 100, 76, 70, 80, 80, 80, 80, 90, 124};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_invoiceGrid->table()->setColumnWidth(c, widths[c]);
    m_invoiceGrid->setMinimumHeight(180);
    layout->addWidget(m_invoiceGrid, 1);
}

namespace {

// The entry form's and the search panel's patient boxes: patients whose company exists, found
// by name, mobile or file number.
PatientBox* patientBox(AppContext& ctx, const char* name, const char* listName, const QString& fileHeader)
{
    // Each of the two patient boxes shows first name, last name, mobile and file number in its
    // drop-down; only the file-number heading differs between them.
    auto* b = new PatientBox(PatientDirectory::of(ctx.db()), QLatin1String(name), QLatin1String(listName),
        {{PatientBox::Column::FirstName, InvoicesScreen::tr("Firstname"), 120},
            {PatientBox::Column::LastName, InvoicesScreen::tr("Lastname"), 130},
            {PatientBox::Column::Mobile, InvoicesScreen::tr("Mobile #"), 110},
            {PatientBox::Column::FileNumber, fileHeader, 80}},
        {.match = PatientTextMatch::EachText, .knownInsurance = true, .listWidth = 460});
    b->setMaxLength(255);
    return b;
}

} // namespace

QWidget* InvoicesScreen::createEntryForm()
{
    m_patientNameEdit = patientBox(m_ctx, "inv_patient_name", "inv_patients_grid", tr("File#"));
    m_doctorList = list("cmb_Inv_Doctor", 220);
    m_insuranceList = list("inv_insurance", 220);
    // Read-only: the number comes from the patient or the stored invoice and is never typed here.
    m_insuranceNoEdit = box("inv_insurance_no", true);
    m_treatmentList = new QListWidget;
    m_treatmentList->setObjectName(QStringLiteral("inv_treatment"));
    // MultiSelection lets each click toggle one treatment without holding a key; treatmentsChanged
    // keeps the count at nine or fewer.
    m_treatmentList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_treatmentList->setMinimumHeight(110);
    // Fee, net fee and balance are computed, while discount and paid are typed.
    m_feeEdit = amountBox("inv_fees", true);
    m_discountEdit = amountBox("inv_discount", false);
    m_netFeeEdit = amountBox("inv_charge", true);
    m_paidEdit = amountBox("inv_paid", false);
    m_balanceEdit = amountBox("inv_balance", true);
    // A click on the net fee box recalculates the figures through eventFilter.
    m_netFeeEdit->installEventFilter(this);
    m_dateEdit = new QDateEdit;
    m_dateEdit->setObjectName(QStringLiteral("inv_date"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_paymentList = list("inv_payment", 170);
    m_statusEdit = box("txt_inv_status", true);
    // The status list is never shown or used directly; it holds the status ids and texts that
    // showStatus looks up, and the read-only m_statusEdit displays the text.
    m_statusList = list("inv_status", 120);
    m_statusList->hide();
    m_statusList->setEnabled(false);
    m_madeByList = list("cmb_InvMadeBy", 200);
    m_notesEdit = box("inv_notes");
    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_viewButton = form::button(tr("Print Invoice"), QStringLiteral("cmd_view"));

    auto* panel = form::panel();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(form::label(tr("Patient Name"), m_patientNameEdit, true), 0, 0);
    grid->addWidget(m_patientNameEdit, 0, 1);
    grid->addWidget(form::label(tr("Doctor"), m_doctorList, true), 1, 0);
    grid->addWidget(m_doctorList, 1, 1);
    grid->addWidget(form::label(tr("Insurance "), m_insuranceList, true), 2, 0);
    grid->addWidget(m_insuranceList, 2, 1);
    grid->addWidget(form::label(tr("Insurance #"), m_insuranceNoEdit, true), 3, 0);
    grid->addWidget(m_insuranceNoEdit, 3, 1);
    grid->addWidget(form::label(tr("Treatments"), m_treatmentList, true), 4, 0, Qt::AlignTop | Qt::AlignRight);
    // The treatment list spans three grid rows so it can show several treatments at once.
    grid->addWidget(m_treatmentList, 4, 1, 3, 1);

    auto* payment = new QGroupBox(tr(" Payment "));
    auto* pay = new QGridLayout(payment);
    pay->setVerticalSpacing(5);
    pay->addWidget(form::label(tr("Fees"), m_feeEdit, true), 0, 0);
    pay->addWidget(m_feeEdit, 0, 1);
    pay->addWidget(form::label(tr("Discount %"), m_discountEdit), 1, 0);
    pay->addWidget(m_discountEdit, 1, 1);
    pay->addWidget(form::label(tr("Net Fees"), m_netFeeEdit, true), 2, 0);
    pay->addWidget(m_netFeeEdit, 2, 1);
    pay->addWidget(form::label(tr("Paid"), m_paidEdit, true), 3, 0);
    pay->addWidget(m_paidEdit, 3, 1);
    pay->addWidget(form::label(tr("Balance"), m_balanceEdit, true), 4, 0);
    pay->addWidget(m_balanceEdit, 4, 1);
    // The payment group sits in columns 2 and 3 across rows 0 to 5, between the patient fields and
    // the date column.
    grid->addWidget(payment, 0, 2, 6, 2);

    grid->addWidget(form::label(tr("Date"), m_dateEdit), 0, 4);
    grid->addWidget(m_dateEdit, 0, 5);
    grid->addWidget(form::label(tr("Payment Mode"), m_paymentList, true), 1, 4);
    grid->addWidget(m_paymentList, 1, 5);
    grid->addWidget(form::label(tr("Status"), m_statusEdit, true), 2, 4);
    grid->addWidget(m_statusEdit, 2, 5);
    grid->addWidget(m_statusList, 2, 6);
    grid->addWidget(form::label(tr("Made by"), m_madeByList, true), 3, 4);
    grid->addWidget(m_madeByList, 3, 5);
    grid->addWidget(form::label(tr("Notes"), m_notesEdit), 4, 4);
    grid->addWidget(m_notesEdit, 4, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_addButton, m_saveButton, m_editButton, m_viewButton})
        buttons->addWidget(b);
    grid->addLayout(buttons, 6, 2, 1, 4);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(5, 2);
    return panel;
}

QWidget* InvoicesScreen::createSearchPanel()
{
    m_searchPatientEdit = patientBox(m_ctx, "s_inv_patient", "s_inv_patient_grid", tr("File #"));
    // Picked names, kept out of view.
    m_searchFirstNameEdit = box("s_inv_patient_firstname");
    m_searchLastNameEdit = box("s_inv_patient_lastname");
    // In no layout, so owned by the screen directly: they go when it goes.
    for (QLineEdit* b : {m_searchFirstNameEdit, m_searchLastNameEdit}) {
        b->setParent(this);
        b->hide();
    }
    m_searchDoctorList = list("s_cmb_Inv_Doctor", 180);
    // The search lists accept typing, while the entry form's lists do not.
    m_searchInsuranceList = list("s_inv_insurance", 160, true);
    m_searchPaymentList = list("s_inv_payment", 140, true);
    m_searchStatusList = list("s_inv_status", 140, true);
    m_fromDayList = list("s_inv_day", 58, true);
    m_fromMonthList = list("s_inv_month", 70, true);
    m_fromYearList = list("s_inv_year", 76, true);
    m_toDayList = list("s_inv_day_to", 58, true);
    m_toMonthList = list("s_inv_month_to", 70, true);
    m_toYearList = list("s_inv_year_to", 76, true);
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_Search"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));
    m_balanceButton = form::button(tr("Print Balance"), QStringLiteral("cmd_balance"));

    auto* frame = new QGroupBox(tr(" Search "));
    // Search criteria are not input that asks before the screen closes.
    ignoreTypedInput(frame);
    // The picked names' boxes belong to the frame, out of its layout, so they go with the screen.
    m_searchFirstNameEdit->setParent(frame);
    m_searchLastNameEdit->setParent(frame);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->addWidget(form::label(tr("Patient Name"), m_searchPatientEdit), 0, 0);
    grid->addWidget(m_searchPatientEdit, 0, 1);
    grid->addWidget(form::label(tr("Doctor"), m_searchDoctorList), 0, 2);
    grid->addWidget(m_searchDoctorList, 0, 3);
    grid->addWidget(form::label(tr("Insurances"), m_searchInsuranceList), 0, 4);
    grid->addWidget(m_searchInsuranceList, 0, 5);
    grid->addWidget(form::label(tr("Payment Mode"), m_searchPaymentList), 1, 0);
    grid->addWidget(m_searchPaymentList, 1, 1);
    grid->addWidget(form::label(tr("Status"), m_searchStatusList), 1, 2);
    grid->addWidget(m_searchStatusList, 1, 3);
    // Lays out day, month and year lists side by side, with a stretch after them so they stay
    // compact.
    auto dateRow = [](QComboBox* d, QComboBox* m, QComboBox* y) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(d);
        row->addWidget(m);
        row->addWidget(y);
        row->addStretch();
        return row;
    };
    grid->addWidget(form::label(tr("Date from"), m_fromDayList), 0, 6);
    grid->addLayout(dateRow(m_fromDayList, m_fromMonthList, m_fromYearList), 0, 7);
    grid->addWidget(form::label(tr("Date to"), m_toDayList), 1, 6);
    grid->addLayout(dateRow(m_toDayList, m_toMonthList, m_toYearList), 1, 7);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_searchButton, m_printButton, m_balanceButton})
        buttons->addWidget(b);
    grid->addLayout(buttons, 1, 4, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    return frame;
}

void InvoicesScreen::connectSignals()
{
    // Picking a patient fills the patient id, the insurance list and the insurance number through
    // takePatient.
    connect(
        m_patientNameEdit, &PatientBox::patientPicked, this, [this](qint64 id) { guarded([&] { takePatient(id); }); });
    // A name typed over the picked one names nobody: Save and Edit ask for a patient.
    connect(m_patientNameEdit, &PatientBox::pickForgotten, this, [this] { m_patientId = 0; });
    // A doctor or insurance change refills the treatment list, which resets the fee; these
    // handlers return early while m_saving is set.
    connect(m_doctorList, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { doctorChosen(); }); });
    connect(m_insuranceList, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { insuranceChosen(); }); });
    connect(
        m_treatmentList, &QListWidget::itemSelectionChanged, this, [this] { guarded([&] { treatmentsChanged(); }); });
    // Any change to fee, discount or paid, whether typed or set by code, recomputes net fee,
    // balance and status.
    for (QLineEdit* b : {m_feeEdit, m_discountEdit, m_paidEdit})
        connect(b, &QLineEdit::textChanged, this, [this] { guarded([&] { recalculate(); }); });
    // textEdited fires only for typing, so discounts set by code are not checked here; loadInvoice
    // calls discountEdited itself for stored discounts.
    connect(m_discountEdit, &QLineEdit::textEdited, this, [this] { guarded([&] { discountEdited(); }); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { guarded([&] { loadScreen(); }); });
    // These slots wrap their own work in guarded and reset m_saving afterwards.
    connect(m_saveButton, &QPushButton::clicked, this, &InvoicesScreen::saveInvoice);
    connect(m_editButton, &QPushButton::clicked, this, &InvoicesScreen::changeInvoice);
    connect(m_viewButton, &QPushButton::clicked, this, &InvoicesScreen::printInvoice);
    // The grid hands back the row key, which showInvoices sets to the invoice id.
    connect(m_invoiceGrid, &RecordGrid::rowChosen, this, &InvoicesScreen::loadInvoice);

    connect(m_searchPatientEdit, &PatientBox::patientPicked, this, &InvoicesScreen::searchPatientPicked);
    // The search filters by the picked patient only while the box shows his name.
    connect(m_searchPatientEdit, &PatientBox::pickForgotten, this, [this] {
        m_searchFirstNameEdit->clear();
        m_searchLastNameEdit->clear();
    });
    // A panel list remembers the entry chosen last; typed text filters by it.
    const std::pair<QComboBox*, qint64*> remembered[]
        = {{m_searchDoctorList, &m_searchDoctorId}, {m_searchInsuranceList, &m_searchInsuranceId},
            {m_searchPaymentList, &m_searchPaymentId}, {m_searchStatusList, &m_searchStatusId}};
    for (const auto& [l, id] : remembered) {
        // Choosing "All" at index 0 leaves the remembered id as it was; panelFilter then ignores
        // that id because the list's text reads "All". For example, choosing doctor 5 and then
        // "All" keeps m_searchDoctorId at 5 but filters by no doctor.
        connect(l, &QComboBox::currentIndexChanged, this, [l = l, id = id](int i) {
            if (i > 0)
                *id = l->itemData(i).toLongLong();
        });
    }
    connect(m_searchButton, &QPushButton::clicked, this, &InvoicesScreen::searchInvoices);
    // Print and Print Balance share printList; only the template, the formula names and the rights
    // check differ.
    connect(m_printButton, &QPushButton::clicked, this, [this] { printList(false); });
    connect(m_balanceButton, &QPushButton::clicked, this, [this] { printList(true); });
}

bool InvoicesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed: after the recalculation the event goes on to the base filter, so
    // the box still gets its click.
    if (watched == m_netFeeEdit && event->type() == QEvent::MouseButtonPress)
        guarded([&] { netFeeClicked(); });
    return Screen::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening

void InvoicesScreen::loadScreen()
{
    // m_loading keeps the doctor handler from warning about specialities without treatments while
    // the lists are refilled.
    m_loading = true;
    m_saving = false;
    // With no last search, refreshAfterWrite goes back to today's invoices.
    m_lastSearch.reset();
    m_appointmentId = 0;
    m_invoiceId = 0;
    m_patientNameEdit->setReadOnly(false);

    // Four statuses, keyed by their int ids, for showStatus to look up; nothing is selected until
    // figures are computed.
    m_statusList->clear();
    for (PaymentStatus s :
        {PaymentStatus::Paid, PaymentStatus::PartiallyPaid, PaymentStatus::Unpaid, PaymentStatus::AdvancePayment})
        m_statusList->addItem(paymentStatusText(s), int(s));
    m_statusList->setCurrentIndex(-1);

    m_searchInsuranceList->clear();
    // The insurance "All" entry carries -1, where the other "All" entries carry 0; panelFilter
    // goes by the text, so this value is never used as a filter.
    m_searchInsuranceList->addItem(allEntry(), qint64(-1));
    for (const InsuranceCompany& c : m_companies.companies())
        m_searchInsuranceList->addItem(c.name, c.id);
    // Refills both doctor lists with every doctor that doctors() returns, which undoes a list
    // narrowed by an appointment handover.
    loadDoctors(0);

    m_madeByList->clear();
    // "Select" at index 0 with id 0 is what checkedDraft refuses as "no choice".
    m_madeByList->addItem(selectEntry(), qint64(0));
    for (const InvoicePerson& p : m_store.employees())
        m_madeByList->addItem(p.name, p.id);

    m_paymentList->clear();
    m_paymentList->addItem(selectEntry(), qint64(0));
    m_searchPaymentList->clear();
    m_searchPaymentList->addItem(allEntry(), qint64(0));
    for (const InvoiceListEntry& m : m_store.paymentModes()) {
        m_paymentList->addItem(m.name, m.id);
        m_searchPaymentList->addItem(m.name, m.id);
    }
    m_searchStatusList->clear();
    m_searchStatusList->addItem(allEntry(), qint64(0));
    for (const InvoiceListEntry& s : m_store.paymentStates())
        m_searchStatusList->addItem(s.name, s.id);

    const QDate today = QDate::currentDate();
    for (QComboBox* l : {m_fromDayList, m_toDayList}) {
        l->clear();
        l->addItems(days());
    }
    for (QComboBox* l : {m_fromMonthList, m_toMonthList}) {
        l->clear();
        l->addItems(monthAbbreviations());
    }
    for (QComboBox* l : {m_fromYearList, m_toYearList}) {
        l->clear();
        l->addItems(searchYears(today));
    }
    // Both date ranges start at today, which matches the grid that showTodaysInvoices shows.
    setDateBoxes(today);
    // Forgets the entries remembered from the last search session.
    m_searchDoctorId = m_searchInsuranceId = m_searchPaymentId = m_searchStatusId = 0;
    m_searchPatientEdit->forget();
    m_searchFirstNameEdit->clear();
    m_searchLastNameEdit->clear();

    // clearForm(false) leaves only "None" in the insurance list until a patient is picked.
    clearForm(false);
    // clearForm sets Paid to "0"; emptying it here means a freshly opened screen's Save asks for a
    // paid amount until one, even 0, is typed.
    m_paidEdit->clear();
    // The default note is set only when the screen is loaded; the clearForm after a save empties
    // it.
    m_notesEdit->setText(tr("Thank You!"));
    // The screen starts in add mode, and picking a grid row switches it to Edit.
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    showTodaysInvoices();
    m_loading = false;
}

void InvoicesScreen::loadDoctors(qint64 onlyDoctorId)
{
    // Refilling fires doctorChosen for each change of the current index, so loading is forced on
    // and then restored to what the caller had.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_doctorList->clear();
    m_doctorList->addItem(selectEntry(), qint64(0));
    m_searchDoctorList->clear();
    m_searchDoctorList->addItem(allEntry(), qint64(0));
    // With onlyDoctorId > 0 both lists, the search panel's included, offer only that doctor.
    for (const InvoicePerson& d : m_store.doctors(onlyDoctorId)) {
        m_doctorList->addItem(d.name, d.id);
        // The speciality goes with the doctor item so doctorChosen can price treatments without
        // another query.
        m_doctorList->setItemData(m_doctorList->count() - 1, d.deptId, priceRole);
        m_searchDoctorList->addItem(d.name, d.id);
    }
    m_loading = wasLoading;
}

void InvoicesScreen::handOver(const QVariant& argument)
{
    // Arguments of any other type, and appointment ids of 0 or below, are ignored.
    if (!argument.canConvert<InvoiceHandover>())
        return;
    const InvoiceHandover h = argument.value<InvoiceHandover>();
    guarded([&] {
        if (h.appointmentId > 0)
            takeAppointment(h.appointmentId);
    });
}

// The planner's appointment: its patient, and only its doctor to choose.
void InvoicesScreen::takeAppointment(qint64 appointmentId)
{
    // An unknown appointment leaves the form as it was.
    const std::optional<InvoiceAppointment> a = m_store.appointment(appointmentId);
    if (!a)
        return;
    // Kept for the draft so that insert marks this appointment invoiced; loadScreen clears it.
    m_appointmentId = a->id;
    m_patientNameEdit->showPatient(a->patientId, a->patientFirstName + u' ' + a->patientLastName);
    // The appointment's patient cannot be changed until Add reloads the screen.
    m_patientNameEdit->setReadOnly(true);
    m_loading = true;
    // Doctor before patient: takePatient fills the insurance list, which refills treatments, and
    // those need the doctor's speciality already set.
    loadDoctors(a->doctorId);
    selectData(m_doctorList, a->doctorId);
    // Called directly so m_doctorId, m_deptId and the treatments are set whether or not selectData
    // changed the index.
    doctorChosen();
    takePatient(a->patientId);
    m_loading = false;
}

// ---------------------------------------------------------------- entry form

void InvoicesScreen::takePatient(qint64 patientId)
{
    // An unknown patient leaves the form and m_patientId unchanged.
    const std::optional<InvoicePatient> p = m_store.patient(patientId);
    if (!p)
        return;
    m_patientId = p->id;
    m_patientNameEdit->showPatient(p->id, p->firstName + u' ' + p->lastName);
    m_insuranceId = p->insuranceId;
    // A number set aside for an earlier patient must not come back for this one.
    m_setAsideInsuranceNo.clear();
    m_insuranceNoEdit->setText(p->insuranceNo);
    // The patient's own company comes first, so it is selected and prices the treatments, and
    // "None" is offered as a second choice. A patient whose company is already "None" gets a
    // single entry.
    QList<InvoiceListEntry> entries {{p->insuranceId, p->insuranceName}};
    if (p->insuranceName != noneEntry)
        entries.append({InsuranceStore::noneId, noneEntry});
    fillInsurance(entries);
}

// Refills the insurance list and shows its first entry, which prices the treatments.
void InvoicesScreen::fillInsurance(const QList<InvoiceListEntry>& entries)
{
    {
        // Signals are blocked so insuranceChosen does not run for each partial state of the list;
        // it is called once below, after the first entry is current.
        const QSignalBlocker block(m_insuranceList);
        m_insuranceList->clear();
        for (const InvoiceListEntry& e : entries)
            m_insuranceList->addItem(e.name, e.id);
        m_insuranceList->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    }
    insuranceChosen();
}

void InvoicesScreen::doctorChosen()
{
    // clearForm and loadInvoice set m_saving so that their programmatic doctor changes keep the
    // ids they set themselves.
    if (m_saving)
        return;
    m_doctorId = idOf(m_doctorList);
    // The "Select" entry has no speciality data, so it gives 0.
    m_deptId = m_doctorList->currentData(priceRole).toLongLong();
    // The warning is shown only for a real doctor chosen outside loading, and only when the
    // speciality has no treatments.
    if (m_doctorId > 0 && !m_loading && !m_store.specialityHasTreatments(m_deptId))
        tell(Messenger::Icon::Information, tr("Please Create Treatment for this Doctor"));
    fillTreatments();
}

void InvoicesScreen::insuranceChosen()
{
    const QString text = m_insuranceList->currentText();
    // An empty list also counts as "None".
    const bool none = text.isEmpty() || text == noneEntry;
    // The number stands aside while "None" is chosen and comes back with the company.
    if (none) {
        if (!m_insuranceNoEdit->text().isEmpty())
            m_setAsideInsuranceNo = m_insuranceNoEdit->text();
        m_insuranceNoEdit->clear();
    } else if (!m_setAsideInsuranceNo.trimmed().isEmpty()) {
        m_insuranceNoEdit->setText(m_setAsideInsuranceNo);
    }
    // "None" prices by the clinic's own list, which the store takes as company 0.
    m_insuranceId = none ? 0 : idOf(m_insuranceList);
    // loadInvoice fills the treatments itself, with inUseOnly, after setting up the insurance.
    if (!m_saving)
        fillTreatments();
}

// The treatments of the doctor's speciality, priced for the chosen company (only
// those it has a price for) or by the clinic. A new list has no selection, so the
// fee goes back to 0 rather than stand for treatments no longer chosen.
void InvoicesScreen::fillTreatments(bool inUseOnly)
{
    {
        // Blocked so clearing does not fire treatmentsChanged, which would announce that no
        // treatments are selected.
        const QSignalBlocker block(m_treatmentList);
        m_treatmentList->clear();
        for (const OfferedTreatment& t : m_store.offeredTreatments(m_insuranceId, m_deptId, inUseOnly)) {
            auto* item = new QListWidgetItem(t.name, m_treatmentList);
            item->setData(idRole, t.id);
            // The price is kept as Money's raw integer; a treatment without a price gets an
            // invalid value, which calculateFee counts as selected but adds nothing for.
            item->setData(priceRole, t.price ? QVariant(qlonglong(t.price->raw())) : QVariant());
        }
    }
    // The "0" fee reaches recalculate through textChanged, so net fee and balance follow it.
    if (!m_saving)
        m_feeEdit->setText(QStringLiteral("0"));
}

// Ids are collected in the order the list shows them, not in the order they were clicked.
QList<qint64> InvoicesScreen::selectedTreatments() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_treatmentList->count(); ++i) {
        if (m_treatmentList->item(i)->isSelected())
            ids << m_treatmentList->item(i)->data(idRole).toLongLong();
    }
    return ids;
}

void InvoicesScreen::treatmentsChanged()
{
    // The tooltip names the last clicked treatment, since long names may not fit the list's width.
    if (QListWidgetItem* clicked = m_treatmentList->currentItem())
        m_treatmentList->setToolTip(clicked->text());
    if (m_saving)
        return;
    if (selectedTreatments().size() > InvoiceStore::maxTreatments) {
        // An invoice has nine treatment slots: the tenth choice is taken back.
        if (QListWidgetItem* clicked = m_treatmentList->currentItem(); clicked && clicked->isSelected()) {
            const QSignalBlocker block(m_treatmentList);
            clicked->setSelected(false);
        }
        tell(Messenger::Icon::Information,
            tr("An invoice holds at most nine treatments; deselect one to choose another."), m_treatmentList);
        return;
    }
    calculateFee();
}

// Sums the prices of the selected items, for example 150.00 and 75.50 plus one unpriced item gives
// 225.50. With nothing selected it shows a message and the fee becomes 0.
void InvoicesScreen::calculateFee()
{
    Money fee;
    bool any = false;
    for (int i = 0; i < m_treatmentList->count(); ++i) {
        const QListWidgetItem* item = m_treatmentList->item(i);
        if (!item->isSelected())
            continue;
        any = true;
        const QVariant price = item->data(priceRole);
        if (price.isValid())
            fee += Money::fromRaw(price.toLongLong());
    }
    if (!any)
        m_ctx.messenger().show(Messenger::Icon::None, tr("No Treatments were selected"), tr("Selected Treatments"));
    // An empty discount becomes "0" so the figures have a percentage to use.
    if (m_discountEdit->text().isEmpty())
        m_discountEdit->setText(QStringLiteral("0"));
    m_feeEdit->setText(any ? amountText(fee) : QStringLiteral("0"));
    // Refreshes net fee, balance and status from the fee just set.
    recalculate();
}

void InvoicesScreen::recalculate()
{
    // An empty or unreadable fee or paid amount counts as 0 here; figuresOf then gives net fee,
    // balance and status from the fee, the discount and the paid amount.
    const InvoiceFigures f = figuresOf(leadingAmount(m_feeEdit->text()).value_or(Money()),
        Percent::leading(m_discountEdit->text()), leadingAmount(m_paidEdit->text()).value_or(Money()));
    m_netFeeEdit->setText(amountText(f.net));
    m_balanceEdit->setText(amountText(f.balance));
    showStatus(int(f.status));
}

// The status entry of this id, or none.
void InvoicesScreen::showStatus(int statusId)
{
    // A status id not in the list selects nothing and empties the status box, which makes
    // checkedDraft ask the user to check the balance.
    m_statusList->setCurrentIndex(m_statusList->findData(statusId));
    m_statusEdit->setText(m_statusList->currentIndex() >= 0 ? m_statusList->currentText() : QString());
}

void InvoicesScreen::discountEdited()
{
    // refuseDiscount compares the leading percentage with the user's limit and gives the message
    // and the replacement value when it refuses.
    const int limit = m_ctx.globals().discountLimit;
    const std::optional<DiscountRefusal> refusal = refuseDiscount(Percent::leading(m_discountEdit->text()), limit);
    if (!refusal)
        return;
    // Only the "not authorised" message carries the window title; the others the program's.
    m_ctx.messenger().information(refusal->message, limit <= 0 ? m_ctx.title() : QString());
    // The replacement text fires textChanged, so the figures are recomputed with the allowed
    // discount.
    m_discountEdit->setText(refusal->replacement.toString());
    m_discountEdit->setFocus();
}

void InvoicesScreen::netFeeClicked()
{
    // An empty fee means there is nothing to compute from; otherwise the click recalculates the
    // figures.
    if (m_feeEdit->text().isEmpty()) {
        tell(Messenger::Icon::Information, tr("Please check the balance"));
        return;
    }
    recalculate();
}

void InvoicesScreen::clearForm(bool keepInsurance)
{
    const bool wasSaving = m_saving;
    // m_saving stops the doctor, insurance and treatment handlers, which fire as the widgets below
    // change, from refilling lists or resetting the fee; the caller's value is put back at the
    // end.
    m_saving = true;
    m_patientNameEdit->forget();
    // Every id is zeroed, so a following Save needs a newly picked patient and doctor.
    m_patientId = m_doctorId = m_deptId = m_insuranceId = 0;
    m_doctorList->setCurrentIndex(0);
    m_insuranceNoEdit->clear();
    m_setAsideInsuranceNo.clear();
    m_dateEdit->setDate(QDate::currentDate());
    m_treatmentList->clear();
    m_treatmentList->setToolTip(QString());
    // Net fee and balance last: the others recalculate them.
    for (QLineEdit* b : {m_feeEdit, m_discountEdit, m_paidEdit, m_netFeeEdit, m_balanceEdit})
        b->setText(QStringLiteral("0"));
    m_paymentList->setCurrentIndex(0);
    m_statusList->setCurrentIndex(-1);
    m_statusEdit->clear();
    m_madeByList->setCurrentIndex(0);
    m_notesEdit->clear();
    if (!keepInsurance) {
        // Only "None" is left, with signals blocked, so m_insuranceId stays 0 and nothing is
        // refilled.
        const QSignalBlocker block(m_insuranceList);
        m_insuranceList->clear();
        m_insuranceList->addItem(noneEntry, InsuranceStore::noneId);
    } else if (m_insuranceList->currentText() != noneEntry) {
        // Zeroed above, the insurance id is read back from the list that is kept, so the next
        // doctor choice prices by the same company.
        m_insuranceId = idOf(m_insuranceList);
    }
    m_saving = wasSaving;
}

void InvoicesScreen::tell(Messenger::Icon icon, const QString& text, QWidget* focus)
{
    // An empty title is passed, and focus moves to the named widget, if there is one, after the
    // message.
    m_ctx.messenger().show(icon, text, QString());
    if (focus)
        focus->setFocus();
}

// The checks of Save (forChange false) and Edit, in their order; the draft when all pass.
std::optional<InvoiceDraft> InvoicesScreen::checkedDraft(bool forChange)
{
    // warn returns nullopt so that each check can end the method with a single return.
    const auto warn = [this](const QString& text, QWidget* focus) {
        tell(Messenger::Icon::Warning, text, focus);
        return std::nullopt;
    };
    // A name typed but never picked from the list names no patient.
    if (m_patientNameEdit->text().isEmpty() || m_patientId <= 0)
        return warn(tr("Please select Patient!"), m_patientNameEdit);
    // Index 0 is "Select".
    if (m_doctorList->currentIndex() <= 0)
        return warn(tr("Please Select Doctor!"), m_doctorList);
    // An empty fee is set to "0" before warning, so the figures have something to compute from.
    if (m_feeEdit->text().isEmpty()) {
        m_feeEdit->setText(QStringLiteral("0"));
        return warn(forChange ? tr("Please enter Fees!") : tr("Please enter fees!"), m_feeEdit);
    }
    const std::optional<Money> fee = leadingAmount(m_feeEdit->text());
    // Only Save refuses a zero fee, and it uses an information message; Edit accepts a zero fee.
    if (!forChange && fee.value_or(Money()) == Money()) {
        tell(Messenger::Icon::Information, tr("Press check the balance"), m_feeEdit);
        return std::nullopt;
    }
    // The net fee box is read-only, so it can be empty only if something cleared it; the message
    // sends the user to click it and recalculate.
    if (m_netFeeEdit->text().isEmpty()) {
        m_netFeeEdit->setText(QStringLiteral("0"));
        return warn(tr("Please Click on Net Fees!"), m_netFeeEdit);
    }
    if (m_paidEdit->text().isEmpty())
        return warn(forChange ? tr("Please enter Paid amount or enter value 0 ")
                              : tr("Please enter Paid Amount or enter value 0 "),
            m_paidEdit);
    if (m_paymentList->currentIndex() <= 0)
        return warn(tr("Please select Payment Mode!"), m_paymentList);
    // An empty status means the current figures matched no known status.
    if (m_statusEdit->text().isEmpty())
        return warn(tr("Please check the balance!"), nullptr);
    if (m_madeByList->currentIndex() <= 0)
        return warn(tr("Please select made by!"), m_madeByList);
    const std::optional<Money> paid = leadingAmount(m_paidEdit->text());
    // Checks run in order and only the first failure is reported. An amount that leadingAmount
    // cannot read ends here, with the focus on the fee box first and the paid box second.
    if (!fee || !paid)
        return warn(tr("The amount is too large; enter a smaller one."), fee ? m_paidEdit : m_feeEdit);

    InvoiceDraft d;
    d.patientId = m_patientId;
    d.doctorId = m_doctorId;
    d.deptId = m_deptId;
    // The insurance id is 0 whenever "None" is shown, even if m_insuranceId still holds the
    // patient's company.
    d.insuranceId = m_insuranceList->currentText() == noneEntry ? 0 : m_insuranceId;
    d.insuranceNo = m_insuranceNoEdit->text();
    d.treatmentIds = selectedTreatments();
    d.fee = *fee;
    d.discount = Percent::leading(m_discountEdit->text());
    d.paid = *paid;
    d.paymentModeId = idOf(m_paymentList);
    d.madeById = idOf(m_madeByList);
    d.date = m_dateEdit->date();
    d.notes = m_notesEdit->text();
    // Only a new invoice carries the appointment, so a change never marks an appointment invoiced
    // again.
    d.appointmentId = forChange ? 0 : m_appointmentId;
    return d;
}

void InvoicesScreen::saveInvoice()
{
    guarded([&] {
        const std::optional<InvoiceDraft> draft = checkedDraft(false);
        if (!draft)
            return;
        // If insert throws, guarded handles it and the form keeps what was entered, because
        // clearForm is not reached.
        m_store.insert(*draft);
        clearForm(false);
        refreshAfterWrite();
        tell(Messenger::Icon::Information, tr("New Invoice has been generated successfully!!!"));
    });
    // m_saving is reset even when guarded caught an exception partway through.
    m_saving = false;
}

void InvoicesScreen::changeInvoice()
{
    guarded([&] {
        const std::optional<InvoiceDraft> draft = checkedDraft(true);
        if (!draft)
            return;
        // The write goes through only while the invoice still has the version shown; otherwise
        // storedRecordWanted decides whether to reload the stored invoice in its place.
        const sql::VersionedWrite written = m_store.update(m_invoiceId, *draft, m_shownVersion);
        if (written != sql::VersionedWrite::Written) {
            if (storedRecordWanted(RecordKind::Invoice, written))
                loadInvoice(m_invoiceId);
            return;
        }
        // After a change the screen returns to add mode, keeping the insurance list for the next
        // entry.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        clearForm(true);
        refreshAfterWrite();
        tell(Messenger::Icon::Information, tr("Invoice has been Updated Successfully!!!"));
    });
    m_saving = false;
}

// A picked row: the invoice is found by its id and shown for a change.
void InvoicesScreen::loadInvoice(const QVariant& key)
{
    guarded([&] {
        // An id that is no longer found leaves the form as it was.
        const std::optional<StoredInvoice> inv = m_store.find(key.toLongLong());
        if (!inv)
            return;
        // Each load is recorded as a read of that invoice for its patient.
        AuditTrail::recordRead(m_ctx.db(), QStringLiteral("INVOICES"), inv->id, inv->patientId);
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        m_invoiceId = inv->id;
        // update compares this version, so an invoice changed on another workstation since it was
        // loaded is not overwritten.
        m_shownVersion = inv->version;
        // From here, changes to the doctor and insurance lists do not refill treatments or reset
        // the fee; recalculate still runs on each figure set below.
        m_saving = true;
        m_patientId = inv->patientId;
        if (inv->patientId > 0)
            m_patientNameEdit->showPatient(inv->patientId, inv->patientFirstName + u' ' + inv->patientLastName);
        else
            m_patientNameEdit->forget();
        const int doctor = m_doctorList->findData(inv->doctorId);
        // A doctor who is no longer listed shows "Select" while m_doctorId keeps the stored one,
        // so Edit asks for a doctor.
        m_doctorList->setCurrentIndex(doctor > 0 ? doctor : 0);
        m_doctorId = inv->doctorId;
        m_deptId = inv->doctorDeptId;

        QList<InvoiceListEntry> entries;
        // For example, an invoice saved with company 3 offers company 3 first and "None" second.
        // One saved with "None" offers "None" first and the patient's current company after it.
        if (inv->insuranceId > 0) {
            entries.append({inv->insuranceId, inv->insuranceName});
            if (inv->insuranceName != noneEntry)
                entries.append({InsuranceStore::noneId, noneEntry});
        } else {
            // Saved with "None": the patient's own company is offered beside it.
            entries.append({InsuranceStore::noneId, noneEntry});
            if (const std::optional<InvoicePatient> p = m_store.patient(inv->patientId);
                p && p->insuranceId > 0 && p->insuranceName != noneEntry)
                entries.append({p->insuranceId, p->insuranceName});
        }
        // Emptied first so insuranceChosen does not set aside the previous form's number as this
        // invoice's.
        m_insuranceNoEdit->clear();
        m_setAsideInsuranceNo.clear();
        fillInsurance(entries);
        // fillTreatments gets inUseOnly true; with m_saving on, the fee is not reset to 0.
        fillTreatments(true);
        QSet<qint64> stored;
        // "0" stands for no treatments; "|5|7|12|" splits, skipping empty parts, into 5, 7 and 12.
        if (inv->treatments != QLatin1String("0")) {
            for (const QString& id : inv->treatments.split(u'|', Qt::SkipEmptyParts))
                stored.insert(id.toLongLong());
        }
        {
            // The selection is restored without signals, so the stored fee is kept rather than
            // recomputed from today's prices. A stored treatment no longer offered simply stays
            // unselected.
            const QSignalBlocker block(m_treatmentList);
            for (int i = 0; i < m_treatmentList->count(); ++i)
                m_treatmentList->item(i)->setSelected(
                    stored.contains(m_treatmentList->item(i)->data(idRole).toLongLong()));
        }
        // An empty stored insurance number is shown as "0".
        m_insuranceNoEdit->setText(inv->insuranceNo.isEmpty() ? QStringLiteral("0") : inv->insuranceNo);
        m_feeEdit->setText(amountText(inv->fee));
        m_discountEdit->setText(inv->discount.toString());
        m_paidEdit->setText(amountText(inv->paid));
        // Brings net fee and balance in line with the stored fee, discount and paid amount.
        recalculate();
        // The status as stored, until one of the figures changes.
        showStatus(inv->status);
        selectData(m_paymentList, inv->paymentModeId);
        selectData(m_madeByList, inv->madeById);
        // An invoice without a valid date shows today.
        m_dateEdit->setDate(inv->date.isValid() ? inv->date : QDate::currentDate());
        m_notesEdit->setText(inv->notes);
        // m_saving is cleared before the discount check, so that a discount replaced by the check
        // recalculates normally.
        m_saving = false;
        // The stored discount meets the current user's limit like a typed one.
        if (!inv->discount.isZero())
            discountEdited();
    });
    m_saving = false;
}

// ---------------------------------------------------------------- search and printing

void InvoicesScreen::searchPatientPicked()
{
    // The hidden boxes keep the picked names for panelFilter and the report formula; the visible
    // box may show other text.
    const PatientMatch& p = m_searchPatientEdit->picked();
    m_searchFirstNameEdit->setText(p.firstName);
    m_searchLastNameEdit->setText(p.lastName);
}

// The grid shows the filter's invoices, newest first, a page at a time.
void InvoicesScreen::showInvoices(const InvoiceFilter& filter, QList<InvoiceRow> firstPage)
{
    // Shared by every call of the pager: the filter, the prefetched first page and the cursor
    // after the last row handed out.
    struct PagerState {
        InvoiceFilter filter;
        QList<InvoiceRow> firstPage;
        std::optional<InvoiceCursor> after;
    };
    auto state = std::make_shared<PagerState>(PagerState {filter, std::move(firstPage), std::nullopt});
    // The pager keeps its own copy of the store, so its queries do not go through this screen.
    InvoiceStore store = m_store;
    m_invoiceGrid->setPager(
        [state, store](int offset, int limit) {
            QList<InvoiceRow> rows;
            // A prefetched page is served once; std::exchange empties it, so a later request from
            // offset 0 queries the database again.
            if (offset == 0 && !state->firstPage.isEmpty()) {
                rows = std::exchange(state->firstPage, {});
            } else {
                // Paging goes by cursor, not by offset: offset 0 restarts from the newest row, and
                // any other offset continues after the last row already returned.
                rows = store.list(state->filter, offset == 0 ? std::nullopt : state->after, limit);
            }
            if (!rows.isEmpty())
                state->after = InvoiceCursor {rows.last().date, rows.last().id};
            QList<GridRow> grid;
            grid.reserve(rows.size());
            for (const InvoiceRow& r : rows) {
                // The key is the invoice id that rowChosen gives back. Fee and discount use plain
                // text, while net fee, premium, paid and balance get thousands separators, and a
                // missing premium leaves its cell empty.
                grid.append({r.id,
                    {r.number, r.date.toString(QStringLiteral("M/d/yyyy")), r.doctorFirstName, r.patientFirstName,
                        r.patientLastName, r.fee.toString(), r.discount.toString(), grouped(r.net),
                        r.premium ? grouped(*r.premium) : QString(), grouped(r.paid), grouped(r.balance), r.paymentMode,
                        r.status, r.insurance}});
            }
            return grid;
        },
        pageSize);
}

void InvoicesScreen::showTodaysInvoices()
{
    InvoiceFilter today;
    // Only today's dates filter the list; every other criterion is left unset.
    today.from = today.to = QDate::currentDate();
    showInvoices(today);
}

// The grid's rows are read again, so a new or changed invoice shows its figures:
// today's invoices until a search has been made, else the last search's result.
void InvoicesScreen::refreshAfterWrite()
{
    // A search that found nothing is never stored, so the grid then falls back to today's
    // invoices.
    if (m_lastSearch)
        showInvoices(*m_lastSearch);
    else
        showTodaysInvoices();
}

DateBoxes InvoicesScreen::fromBoxes() const
{
    return {m_fromDayList->currentText(), m_fromMonthList->currentText(), m_fromYearList->currentText()};
}

DateBoxes InvoicesScreen::toBoxes() const
{
    return {m_toDayList->currentText(), m_toMonthList->currentText(), m_toYearList->currentText()};
}

void InvoicesScreen::setDateBoxes(const QDate& date)
{
    // A text not found in its list leaves that list with no current entry.
    const DateBoxes b = dateBoxesOf(date);
    for (auto [day, month, year] : {std::tuple {m_fromDayList, m_fromMonthList, m_fromYearList},
             std::tuple {m_toDayList, m_toMonthList, m_toYearList}}) {
        day->setCurrentIndex(day->findText(b.day));
        month->setCurrentIndex(month->findText(b.month));
        year->setCurrentIndex(year->findText(b.year));
    }
}

// A list whose text is empty or "All" does not filter.
InvoiceFilter InvoicesScreen::panelFilter(const QDate& from, const QDate& to) const
{
    InvoiceFilter f;
    f.from = from;
    f.to = to;
    // Names filter only while the patient box has text; the hidden boxes may still be empty, and
    // an empty name leaves that filter out.
    if (!m_searchPatientEdit->text().isEmpty()) {
        f.patientFirstName = m_searchFirstNameEdit->text();
        f.patientLastName = m_searchLastNameEdit->text();
    }
    // The remembered id is used, not the current entry; for example, typed text that matches no
    // entry still filters by the last doctor chosen.
    const auto filters
        = [](const QComboBox* l) { return !l->currentText().isEmpty() && l->currentText() != allEntry(); };
    if (filters(m_searchDoctorList))
        f.doctorId = m_searchDoctorId;
    if (filters(m_searchPaymentList))
        f.paymentModeId = m_searchPaymentId;
    if (filters(m_searchStatusList))
        f.statusId = m_searchStatusId;
    if (filters(m_searchInsuranceList))
        f.insuranceId = m_searchInsuranceId;
    return f;
}

void InvoicesScreen::searchInvoices()
{
    guarded([&] {
        // checkSearchRange either refuses the boxes with a message or gives the dates to search
        // between.
        const SearchRange range = checkSearchRange(fromBoxes(), toBoxes());
        if (!range.refusal.isEmpty()) {
            tell(Messenger::Icon::Information, range.refusal);
            return;
        }
        const InvoiceFilter filter = panelFilter(range.from, range.to);
        // The first page is read here to tell whether anything matched; with no rows the grid and
        // the last search stay as they were.
        QList<InvoiceRow> first = m_store.list(filter, std::nullopt, pageSize);
        if (first.isEmpty()) {
            tell(Messenger::Icon::Information, tr("No search results found"));
            return;
        }
        // Remembered so that a save or change rereads this search rather than today's invoices.
        m_lastSearch = filter;
        // The rows already read are handed over, so the grid's first page needs no second query.
        showInvoices(filter, std::move(first));
    });
}

// The panel's criteria in the report engine's formula language.
QString InvoicesScreen::selectionFormula() const
{
    // Dates come from the boxes through formulaDate, with 0 for the start of the range and 1 for
    // its end.
    QString s = QStringLiteral(" {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= ")
        + formulaDate(fromBoxes(), false, 0) + QStringLiteral(" and {INVOICES.inv_date} <= ")
        + formulaDate(toBoxes(), false, 1) + u' ';
    // Names are compared exactly, quoted by formula::text, and only while the patient box has
    // text.
    if (!m_searchPatientEdit->text().isEmpty()) {
        if (!m_searchFirstNameEdit->text().isEmpty())
            s += QStringLiteral(" and ({PATIENT_DETAILS.patient_firstname} = ")
                + formula::text(m_searchFirstNameEdit->text()) + u')';
        if (!m_searchLastNameEdit->text().isEmpty())
            s += QStringLiteral(" and ({PATIENT_DETAILS.patient_lastname} = ")
                + formula::text(m_searchLastNameEdit->text()) + u')';
    }
    // The dates given are not used; panelFilter is called only to apply the same list rules as the
    // search.
    const InvoiceFilter f = panelFilter({}, {});
    if (f.doctorId)
        s += QStringLiteral(" and {INVOICES.inv_doctor} = %1").arg(*f.doctorId);
    if (f.paymentModeId)
        s += QStringLiteral(" and {INVOICES.inv_payment_type} =%1").arg(*f.paymentModeId);
    if (f.statusId)
        s += QStringLiteral(" and {INVOICES.inv_status} = %1").arg(*f.statusId);
    if (f.insuranceId)
        s += QStringLiteral(" and {INVOICES.inv_insurance} = %1").arg(*f.insuranceId);
    return s;
}

void InvoicesScreen::printInvoice()
{
    guarded([&] {
        // Printing a single invoice needs the Reports right.
        if (!allowed(Right::Reports)) {
            tell(Messenger::Icon::None, notAuthorisedMessage());
            return;
        }
        // m_invoiceId is set only by loading a grid row, so the invoice must be picked from the
        // grid first.
        if (m_invoiceId <= 0) {
            tell(Messenger::Icon::Information, tr("Select the Invoice to View"));
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_INVOICE.rpt");
        request.selection = QStringLiteral("{INVOICES.invId} = %1").arg(m_invoiceId);
        request.maximised = true;
        showReport(request);
    });
}

// Print asks for the Reports right, Print Balance for none; neither checks the dates.
void InvoicesScreen::printList(bool balance)
{
    guarded([&] {
        if (!balance && !allowed(Right::Reports)) {
            tell(Messenger::Icon::None, notAuthorisedMessage());
            return;
        }
        // The prefix names the report's date formulas, BALANCE_FROM and BALANCE_TO or INVOICE_FROM
        // and INVOICE_TO.
        const QString prefix = balance ? QStringLiteral("BALANCE") : QStringLiteral("INVOICE");
        ReportRequest request;
        request.templateName = balance ? QStringLiteral("CRT_BALANCE.rpt") : QStringLiteral("CRT_INVOICES.rpt");
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName),
            prefix + QStringLiteral("_FROM=") + formulaDate(fromBoxes(), true, 0),
            prefix + QStringLiteral("_TO=") + formulaDate(toBoxes(), true, 1)};
        // With a patient in the panel the balance's heading names that patient.
        if (balance && !m_searchPatientEdit->text().isEmpty()) {
            // Trimmed so a patient with only one name part gets no stray space, and one with
            // neither gets no heading.
            const QString patient = (m_searchFirstNameEdit->text() + u' ' + m_searchLastNameEdit->text()).trimmed();
            if (!patient.isEmpty())
                request.formulas << formula::assignText(QStringLiteral("BALANCE_PATIENT"), patient);
        }
        // Both reports select rows with the same criteria the panel shows.
        request.selection = selectionFormula();
        request.maximised = false;
        request.zoom = 100;
        showReport(request);
    });
}

} // namespace halvern
