/*
 * Runs the insurance companies form: a field panel with a contact group and four buttons above a
 * grid of every stored company, all reading and writing through InsuranceStore. Picking a grid row
 * fills the boxes, keeps the row's id and row_version, and switches to edit mode (Edit on, Save
 * off). Add reloads the screen into add mode with empty boxes and the default country. Save
 * inserts what is typed, and Edit writes it back over the picked id under a version check; both
 * reload the grid and empty the boxes on success. Every handler runs its body inside guarded.
 */
#include "billing/InsuranceCompaniesScreen.h"

#include "core/KeyFilters.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/SeedData.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

// Layout and signals come first because loadScreen fills the country box and grid that
// createLayout builds; it runs inside guarded like the button handlers.
InsuranceCompaniesScreen::InsuranceCompaniesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::insurances, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_insurance"));
    setWindowTitle(tr("Insurance Companies"));
    createLayout();
    connectSignals();
    guarded([&] { loadScreen(); });
}

// Returns the key code unchanged for ASCII letters and for the codes 8 and 46, and 0 for every
// other key; for example 'q' gives 113 and '5' gives 0.
int InsuranceCompaniesScreen::contactNameKeyFilter(int keyCode)
{
    if (keyCode == 8 || keyCode == 46 || (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= 'A' && keyCode <= 'Z'))
        return keyCode;
    return 0;
}

void InsuranceCompaniesScreen::createLayout()
{
    m_nameEdit = form::lineEdit(QStringLiteral("ins_name"), 100);
    m_phoneEdit = form::lineEdit(QStringLiteral("ins_phoneno"), 30);
    m_faxEdit = form::lineEdit(QStringLiteral("ins_faxno"), 30);
    m_addressEdit = form::lineEdit(QStringLiteral("ins_address"), 200);
    m_cityEdit = form::lineEdit(QStringLiteral("ins_city"), 50);
    m_postalCodeEdit = form::lineEdit(QStringLiteral("ins_pobox"), 20);
    m_stateEdit = form::lineEdit(QStringLiteral("ins_url"), 50);
    m_countryCombo = form::comboBox(QStringLiteral("ins_country"));
    // Long country names must not squeeze the boxes beside it.
    m_countryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Sixteen characters is the width the box asks for, whatever the longest country name is.
    m_countryCombo->setMinimumContentsLength(16);
    m_emailEdit = form::lineEdit(QStringLiteral("ins_email"), 100);
    m_contactNameEdit = form::lineEdit(QStringLiteral("ins_contact_person"), 60);
    m_mobileEdit = form::lineEdit(QStringLiteral("ins_mobileno"), 30);
    m_notesEdit = form::lineEdit(QStringLiteral("ins_notes"), 255);
    for (QLineEdit* b : {m_phoneEdit, m_faxEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit})
        b->setMinimumWidth(120);
    // Postal code, phone and fax get the shared numeric filter, while the contact name gets the
    // static filter above in a KeyFilter parented to its own box.
    KeyFilter::attachNumeric(m_postalCodeEdit);
    KeyFilter::attachNumeric(m_phoneEdit);
    KeyFilter::attachNumeric(m_faxEdit);
    m_contactNameEdit->installEventFilter(
        new KeyFilter(&InsuranceCompaniesScreen::contactNameKeyFilter, m_contactNameEdit));

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    // The panel grid has five columns: label, box, label, box, then column 4, which holds the
    // contact group across rows 0 to 5; columns 1, 3 and 4 share the spare width.
    fields->addWidget(form::label(tr("Company Name"), m_nameEdit, true), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1, 1, 3);
    fields->addWidget(form::label(tr("Phone #"), m_phoneEdit), 1, 0);
    fields->addWidget(m_phoneEdit, 1, 1);
    fields->addWidget(form::label(tr("Fax #"), m_faxEdit), 1, 2);
    fields->addWidget(m_faxEdit, 1, 3);
    fields->addWidget(form::label(tr("Address"), m_addressEdit), 2, 0);
    fields->addWidget(m_addressEdit, 2, 1, 1, 3);
    fields->addWidget(form::label(tr("City"), m_cityEdit), 3, 0);
    fields->addWidget(m_cityEdit, 3, 1);
    fields->addWidget(form::label(tr("Zip/Postal Code"), m_postalCodeEdit), 3, 2);
    fields->addWidget(m_postalCodeEdit, 3, 3);
    fields->addWidget(form::label(tr("State/Province"), m_stateEdit), 4, 0);
    fields->addWidget(m_stateEdit, 4, 1);
    fields->addWidget(form::label(tr("Country"), m_countryCombo), 4, 2);
    fields->addWidget(m_countryCombo, 4, 3);
    fields->addWidget(form::label(tr("Email"), m_emailEdit), 5, 0);
    fields->addWidget(m_emailEdit, 5, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* contact = new QGroupBox(tr(" Contact Name"));
    contact->setMinimumWidth(230);
    auto* contactFields = new QGridLayout(contact);
    contactFields->setHorizontalSpacing(10);
    contactFields->addWidget(form::label(tr("Name"), m_contactNameEdit), 0, 0);
    contactFields->addWidget(m_contactNameEdit, 0, 1);
    contactFields->addWidget(form::label(tr("Mobile #"), m_mobileEdit), 1, 0);
    contactFields->addWidget(m_mobileEdit, 1, 1);
    contactFields->addWidget(form::label(tr("Notes"), m_notesEdit), 2, 0);
    contactFields->addWidget(m_notesEdit, 2, 1);
    contactFields->setColumnStretch(1, 1);
    contactFields->setRowStretch(3, 1);
    fields->addWidget(contact, 0, 4, 6, 1);
    fields->setColumnStretch(4, 1);
    // Row 6 spans all five columns so the buttons sit under both the fields and the contact group.
    fields->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton, m_printButton}), 6, 0, 1, 5);

    m_companyGrid = new RecordGrid(tr("INSURANCE COMPANIES"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Company Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Contact Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mobile "), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Phone "),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Fax "), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Email"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "State/Province")});
    m_companyGrid->setObjectName(QStringLiteral("Ins_datagrid"));
    // Six widths for seven columns, so State/Province, the last, keeps the table's default width.
    const int widths[] = {200, 150, 100, 100, 100, 170};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_companyGrid->table()->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addWidget(m_companyGrid, 1);

    // Tab order runs through the boxes in reading order, then Save, Edit, Add and Print, and ends
    // in the table; each call links one widget to the next.
    QWidget* order[] = {m_nameEdit, m_phoneEdit, m_faxEdit, m_addressEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit,
        m_countryCombo, m_emailEdit, m_contactNameEdit, m_mobileEdit, m_notesEdit, m_saveButton, m_editButton,
        m_addButton, m_printButton, m_companyGrid->table()};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void InsuranceCompaniesScreen::connectSignals()
{
    // rowChosen hands over the key that reloadGrid stored with each row, which is the company id.
    connect(m_companyGrid, &RecordGrid::rowChosen, this, &InsuranceCompaniesScreen::showCompany);
    connect(m_addButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::offerEmptyForm);
    connect(m_saveButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::addCompany);
    connect(m_editButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::updateCompany);
    connect(m_printButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::printList);
}

// What opening the screen does; Add does it again to offer an empty form.
void InsuranceCompaniesScreen::loadScreen()
{
    // Add mode: Save inserts, Edit stays off until a row is picked, and the picked id falls back
    // to noneId.
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    m_companyId = InsuranceStore::noneId;
    // Each country carries its id, so no look-up by name is needed.
    m_countryCombo->clear();
    for (const Country& c : m_store.countries())
        m_countryCombo->addItem(c.name, c.id);
    // Boxes are emptied after the combo is refilled, since emptyBoxes selects the default country
    // among the entries just added.
    emptyBoxes();
    reloadGrid();
}

void InsuranceCompaniesScreen::reloadGrid()
{
    QList<GridRow> rows;
    // Each row's key is the company id, and its cells follow the grid's header order, with mobile
    // before phone.
    for (const InsuranceCompany& c : m_store.all())
        rows.append({c.id, {c.name, c.contactPerson, c.mobile, c.phone, c.fax, c.email, c.state}});
    m_companyGrid->setRows(rows);
}

void InsuranceCompaniesScreen::emptyBoxes()
{
    for (QLineEdit* b : {m_nameEdit, m_phoneEdit, m_faxEdit, m_addressEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit,
             m_emailEdit, m_contactNameEdit, m_mobileEdit, m_notesEdit})
        b->clear();
    selectCountry(SeedData::defaultNationality);
}

void InsuranceCompaniesScreen::selectCountry(qint64 countryId)
{
    // An id missing from the list falls back to the default nationality; if that is missing too,
    // index -1 leaves no country selected.
    int i = m_countryCombo->findData(countryId);
    if (i < 0)
        i = m_countryCombo->findData(SeedData::defaultNationality);
    m_countryCombo->setCurrentIndex(i);
}

InsuranceCompany InsuranceCompaniesScreen::typedCompany() const
{
    InsuranceCompany c;
    // Carries the row_version read by showCompany into the store's versioned write.
    c.version = m_shownVersion;
    c.name = m_nameEdit->text();
    c.contactPerson = m_contactNameEdit->text();
    c.phone = m_phoneEdit->text();
    c.mobile = m_mobileEdit->text();
    c.fax = m_faxEdit->text();
    c.email = m_emailEdit->text();
    c.state = m_stateEdit->text();
    c.city = m_cityEdit->text();
    // With no country selected the id is 0 rather than the data of index -1.
    c.countryId = m_countryCombo->currentIndex() >= 0 ? m_countryCombo->currentData().toLongLong() : 0;
    c.address = m_addressEdit->text();
    c.pobox = m_postalCodeEdit->text();
    c.notes = m_notesEdit->text();
    return c;
}

QWidget* InsuranceCompaniesScreen::fieldBox(InsuranceField field) const
{
    // Every field, Name included, leads to the name box.
    switch (field) {
    case InsuranceField::Name:
        break;
    }
    return m_nameEdit;
}

void InsuranceCompaniesScreen::showCompany(const QVariant& key)
{
    guarded([&] {
        // The buttons switch to edit mode before the look-up, so a key whose company is gone
        // leaves edit mode on with the boxes unchanged.
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        const std::optional<InsuranceCompany> c = m_store.find(key.toLongLong());
        if (!c)
            return;
        m_companyId = c->id;
        m_shownVersion = c->version;
        m_nameEdit->setText(c->name);
        m_contactNameEdit->setText(c->contactPerson);
        m_phoneEdit->setText(c->phone);
        m_mobileEdit->setText(c->mobile);
        m_faxEdit->setText(c->fax);
        m_emailEdit->setText(c->email);
        m_stateEdit->setText(c->state);
        m_cityEdit->setText(c->city);
        m_addressEdit->setText(c->address);
        m_postalCodeEdit->setText(c->pobox);
        m_notesEdit->setText(c->notes);
        selectCountry(c->countryId);
    });
}

void InsuranceCompaniesScreen::offerEmptyForm()
{
    guarded([&] { loadScreen(); });
}

void InsuranceCompaniesScreen::addCompany()
{
    guarded([&] {
        // Only the name is required; on a blank name nothing is written and the cursor goes to
        // that box.
        if (m_nameEdit->text().isEmpty()) {
            warning(tr("Please Enter Insurance Company Name!!!"));
            m_nameEdit->setFocus();
            return;
        }
        m_editButton->setEnabled(false);
        // The insert reads every box through typedCompany, so the boxes are emptied only after it.
        m_store.insert(typedCompany());
        reloadGrid();
        emptyBoxes();
        warning(tr("New Insurance Company details has been added Successfully!!!"));
    });
}

void InsuranceCompaniesScreen::updateCompany()
{
    guarded([&] {
        if (m_nameEdit->text().isEmpty()) {
            information(tr("Please Enter Insurance Name!!!"));
            m_nameEdit->setFocus();
            return;
        }
        // The store's rule check runs on the picked id and the typed name before any button
        // changes, so a refusal leaves the form as it was, with focus on the box it points at.
        if (const std::optional<InsuranceRefusal> refusal
            = InsuranceStore::noneRuleRefusal(m_companyId, m_nameEdit->text())) {
            warning(refusal->message);
            fieldBox(refusal->field)->setFocus();
            return;
        }
        // Buttons are set for the success path first and put back below if the write does not go
        // through.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        // Any result other than Written means this call did not change the row.
        const sql::VersionedWrite written = m_store.update(m_companyId, typedCompany());
        if (written != sql::VersionedWrite::Written) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            // When storedRecordWanted says so, the stored row is shown again, which also refreshes
            // m_shownVersion so a further Edit compares against the current version.
            if (storedRecordWanted(RecordKind::InsuranceCompany, written))
                showCompany(m_companyId);
            return;
        }
        reloadGrid();
        emptyBoxes();
        warning(tr("Selected Insurance Company has been Updated Successfully!!!"));
    });
}

void InsuranceCompaniesScreen::printList()
{
    guarded([&] {
        // Without the Reports right only a message is shown and no report is requested.
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        // The built-in list report opens in a window of its own, not maximised.
        ReportRequest request;
        request.templateName = QStringLiteral("INSURANCES");
        request.maximised = false;
        showReport(request);
    });
}

} // namespace halvern
