/*
 * Runs the insurance price screen: an entry panel of speciality, treatment, company and price, a
 * search panel, and a grid of the stored prices. The constructor builds the widgets, wires the
 * signals, then fills the lists and the grid. Picking a grid row loads that treatment and company
 * pair through InsurancePriceStore::find, keeps its row_version in m_shownVersion and locks the
 * three entry lists. Edit and Delete send that version back, so a price changed on another
 * workstation is reported rather than overwritten. Each successful write ends with reset and
 * showPrices, which return the form to its empty state and reload the grid.
 */
#include "billing/InsurancePricesScreen.h"

#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

// The first entries of the entry lists and of the search lists.
QString selectEntry() { return InsurancePricesScreen::tr("--Select--"); }
QString allEntry() { return InsurancePricesScreen::tr("--All--"); }

} // namespace

InsurancePricesScreen::InsurancePricesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::insurancePrices, parent)
    , m_store(ctx.db())
    , m_treatments(ctx.db())
    , m_companies(ctx.db())
{
    setObjectName(QStringLiteral("frm_Insprice"));
    setWindowTitle(tr("Insurance Price"));
    createLayout();
    connectSignals();
    // The database reads run inside guarded, as every handler's work does.
    guarded([&] {
        loadLists();
        showPrices();
        // A fresh form has Add and Save on; Edit and Delete stay off until a grid row is picked.
        setButtons(true, true, false, false);
        reset();
    });
}

void InsurancePricesScreen::createLayout()
{
    m_specialityCombo = form::comboBox(QStringLiteral("cmbSpeciality"), 240);
    m_treatmentCombo = form::comboBox(QStringLiteral("cmbTname"), 240);
    m_companyCombo = form::comboBox(QStringLiteral("cmbinsure"), 240);
    m_priceEdit = form::lineEdit(QStringLiteral("txtprice"), 14);
    m_priceEdit->setMaximumWidth(120);
    m_priceEdit->setAlignment(Qt::AlignRight);
    m_addButton = form::button(tr("Add"), QStringLiteral("cmdadd"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmdedit"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmdsave"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmddelete"));

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    fields->addWidget(form::label(tr("Speciality"), m_specialityCombo, true), 0, 0);
    fields->addWidget(m_specialityCombo, 0, 1);
    fields->addWidget(form::label(tr("Treatment"), m_treatmentCombo, true), 1, 0);
    fields->addWidget(m_treatmentCombo, 1, 1);
    fields->addWidget(form::label(tr("Insurance"), m_companyCombo, true), 2, 0);
    fields->addWidget(m_companyCombo, 2, 1);
    fields->addWidget(form::label(tr("Price"), m_priceEdit), 3, 0);
    fields->addWidget(m_priceEdit, 3, 1, Qt::AlignLeft);
    fields->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton}), 4, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    m_searchSpecialityCombo = form::comboBox(QStringLiteral("cmbSrchSpeciality"), 220);
    m_searchTreatmentCombo = form::comboBox(QStringLiteral("cmbSrchTreatment"), 220);
    m_searchCompanyCombo = form::comboBox(QStringLiteral("cmbSrchInsurance"), 220);
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmdsearch"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmdprint"));
    auto* search = new QGroupBox(tr("Search"));
    auto* searchFields = new QGridLayout(search);
    searchFields->setHorizontalSpacing(10);
    searchFields->addWidget(form::label(tr("Speciality"), m_searchSpecialityCombo), 0, 0);
    searchFields->addWidget(m_searchSpecialityCombo, 0, 1);
    searchFields->addWidget(form::label(tr("Treatment"), m_searchTreatmentCombo), 1, 0);
    searchFields->addWidget(m_searchTreatmentCombo, 1, 1);
    searchFields->addWidget(form::label(tr("Insurance Company"), m_searchCompanyCombo), 2, 0);
    searchFields->addWidget(m_searchCompanyCombo, 2, 1);
    searchFields->addLayout(form::buttonRow({m_searchButton, m_printButton}), 3, 0, 1, 2);
    searchFields->setColumnStretch(1, 1);
    searchFields->setRowStretch(4, 1);

    // Each grid row carries the key QVariantList {treatId, companyId} set in showPrices; rowChosen
    // hands that key to showPrice.
    m_priceGrid = new RecordGrid(QString(),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "No"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Speciality"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Treatment Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Insurance"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Price")});
    m_priceGrid->setObjectName(QStringLiteral("MSHFlexGrid1"));
    // The Money column sorts and aligns as an amount rather than as the text priceText produced.
    m_priceGrid->setColumnTypes({CellType::Number, CellType::Text, CellType::Text, CellType::Text, CellType::Money});
    m_priceGrid->captionLabel()->hide();
    m_priceGrid->setColumnAlignment(0, Qt::AlignCenter);
    m_priceGrid->setColumnAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    QTableView* table = m_priceGrid->table();
    const int widths[] = {44, 140, 260, 180, 90};
    for (int c = 0; c < int(std::size(widths)); ++c)
        table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(false);
    // The Treatment Name column takes the spare width instead of the last column.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_priceGrid, 1);

    // The tab order puts Save before Edit, Delete and Add, unlike their left-to-right order in the
    // button row.
    QWidget* order[] = {m_specialityCombo, m_treatmentCombo, m_companyCombo, m_priceEdit, m_saveButton, m_editButton,
        m_deleteButton, m_addButton, m_searchSpecialityCombo, m_searchTreatmentCombo, m_searchCompanyCombo,
        m_searchButton, m_printButton, table};
    // Each widget is chained to the one before it, so the loop starts at 1.
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void InsurancePricesScreen::connectSignals()
{
    for (QComboBox* l : {m_specialityCombo, m_treatmentCombo, m_companyCombo, m_searchSpecialityCombo,
             m_searchTreatmentCombo, m_searchCompanyCombo}) {
        // The lists have fixed widths, so the tooltip shows the full text of the chosen entry; i
        // is -1 while a list is being cleared, and that index has no text.
        connect(l, &QComboBox::currentIndexChanged, l, [l](int i) {
            if (i >= 0)
                l->setToolTip(l->itemText(i));
        });
    }
    // A new entry speciality rebuilds its treatment list; the search speciality does the same
    // below, headed by "--All--".
    connect(m_specialityCombo, &QComboBox::currentIndexChanged, this,
        [this] { guarded([&] { fillTreatments(m_specialityCombo, m_treatmentCombo, selectEntry()); }); });
    connect(m_searchSpecialityCombo, &QComboBox::currentIndexChanged, this,
        [this] { guarded([&] { fillTreatments(m_searchSpecialityCombo, m_searchTreatmentCombo, allEntry()); }); });
    connect(m_priceGrid, &RecordGrid::rowChosen, this, &InsurancePricesScreen::showPrice);
    connect(m_addButton, &QPushButton::clicked, this, &InsurancePricesScreen::offerEmptyForm);
    // Save inserts a new pair, while Edit writes a new amount for the pair already picked.
    connect(m_saveButton, &QPushButton::clicked, this, &InsurancePricesScreen::addPrice);
    connect(m_editButton, &QPushButton::clicked, this, &InsurancePricesScreen::updatePrice);
    connect(m_deleteButton, &QPushButton::clicked, this, &InsurancePricesScreen::deletePrice);
    connect(m_searchButton, &QPushButton::clicked, this, &InsurancePricesScreen::searchPrices);
    connect(m_printButton, &QPushButton::clicked, this, &InsurancePricesScreen::printPrices);
}

void InsurancePricesScreen::loadLists()
{
    QList<Entry> specialities;
    // The same speciality rows fill the entry list and the search list.
    for (const Speciality& s : m_treatments.specialities())
        specialities.append({s.id, s.name});
    fillList(m_specialityCombo, specialities, selectEntry());
    fillList(m_searchSpecialityCombo, specialities, allEntry());
    // "None" is no company to price for.
    QList<Entry> companies;
    // companies() asks only for insId > noneId, so id 0 never reaches either list.
    for (const InsuranceCompany& c : m_companies.companies())
        companies.append({c.id, c.name});
    fillList(m_companyCombo, companies, selectEntry());
    fillList(m_searchCompanyCombo, companies, allEntry());
}

// The first entry carries code 0, so chosen() and codeOf() treat it as no choice. With no rows the
// list stays empty at index -1, which chosen() also reads as no choice.
void InsurancePricesScreen::fillList(QComboBox* list, const QList<Entry>& rows, const QString& firstEntry)
{
    list->clear();
    if (rows.isEmpty())
        return;
    list->addItem(firstEntry, qint64(0));
    for (const Entry& e : rows)
        list->addItem(e.name, e.code);
    list->setCurrentIndex(0);
}

void InsurancePricesScreen::fillTreatments(QComboBox* speciality, QComboBox* treatments, const QString& firstEntry)
{
    // Treatments belong to a speciality by the name they were saved under.
    QList<Entry> rows;
    // Until a speciality is chosen, rows stays empty and the treatment list is cleared completely,
    // without even its first entry.
    if (chosen(speciality)) {
        // The lookup uses the speciality's name, not its code.
        for (const Treatment& t : m_treatments.bySpecialityName(speciality->currentText()))
            rows.append({t.id, t.name});
    }
    fillList(treatments, rows, firstEntry);
}

void InsurancePricesScreen::showPrices(const PriceFilter& filter)
{
    QList<GridRow> rows;
    // Rows are numbered from 1 in the order list() returns them.
    int n = 0;
    for (const InsurancePrice& p : m_store.list(filter)) {
        // A price that is not set shows as an empty cell.
        rows.append({QVariantList {p.treatId, p.companyId},
            {QString::number(++n), p.speciality, p.treatment, p.company,
                p.price ? TreatmentStore::priceText(*p.price) : QString()}});
    }
    m_priceGrid->setRows(rows);
}

void InsurancePricesScreen::reset()
{
    // Only the speciality and company lists are set back here; the treatment lists are rebuilt
    // below. A list with no rows is left as it is.
    for (QComboBox* l : {m_specialityCombo, m_companyCombo, m_searchSpecialityCombo, m_searchCompanyCombo}) {
        if (l->count() > 0)
            l->setCurrentIndex(0);
    }
    // "--Select--" / "--All--" as speciality leaves no treatment to choose.
    fillTreatments(m_specialityCombo, m_treatmentCombo, selectEntry());
    fillTreatments(m_searchSpecialityCombo, m_searchTreatmentCombo, allEntry());
    m_priceEdit->setText(QStringLiteral("0.00"));
    // Undoes the locking that showPrice applies.
    for (QComboBox* l : {m_specialityCombo, m_treatmentCombo, m_companyCombo})
        l->setEnabled(true);
}

void InsurancePricesScreen::setButtons(bool add, bool save, bool edit, bool remove)
{
    m_addButton->setEnabled(add);
    m_saveButton->setEnabled(save);
    m_editButton->setEnabled(edit);
    m_deleteButton->setEnabled(remove);
}

void InsurancePricesScreen::plain(const QString& text)
{
    m_ctx.messenger().show(Messenger::Icon::None, text, QString());
}

// An index greater than 0 rules out both the first entry and the -1 of an empty list.
bool InsurancePricesScreen::chosen(const QComboBox* list) { return list->currentIndex() > 0; }

// Gives 0 for the first entry, and also for an empty list, whose invalid current data converts to
// 0.
qint64 InsurancePricesScreen::codeOf(const QComboBox* list) { return list->currentData().toLongLong(); }

std::optional<Money> InsurancePricesScreen::typedPrice()
{
    // Text that does not start with a number reads as 0 (for example "abc"), so only an amount too
    // large to store is refused here.
    const std::optional<Money> price = InsurancePriceStore::leadingNumber(m_priceEdit->text());
    if (!price) {
        plain(tr("The Price is too large; enter a smaller amount"));
        m_priceEdit->setFocus();
    }
    return price;
}

bool InsurancePricesScreen::pickedPairChosen()
{
    // One message covers both speciality and treatment, because the treatment list is empty while
    // no speciality is chosen.
    if (!chosen(m_specialityCombo) || !chosen(m_treatmentCombo)) {
        plain(tr("Select Treatment"));
        return false;
    }
    if (!chosen(m_companyCombo)) {
        plain(tr("Select Insurance Company"));
        return false;
    }
    return true;
}

void InsurancePricesScreen::showPrice(const QVariant& key)
{
    guarded([&] {
        // The buttons change before the lookup. If the pair is no longer stored, they keep this
        // state and the form is left unchanged.
        setButtons(true, false, true, true);
        const QVariantList pair = key.toList();
        const std::optional<InsurancePrice> p = m_store.find(pair.value(0).toLongLong(), pair.value(1).toLongLong());
        if (!p)
            return;
        // The speciality is found by name; std::max maps a name that is not listed (-1) to the
        // first entry.
        m_specialityCombo->setCurrentIndex(std::max(0, m_specialityCombo->findText(p->speciality)));
        // Refilled directly, because choosing the same speciality again emits no index change.
        fillTreatments(m_specialityCombo, m_treatmentCombo, selectEntry());
        // The treatment and the company are found by the id their entry carries, with the same -1
        // to first-entry fallback.
        m_treatmentCombo->setCurrentIndex(std::max(0, m_treatmentCombo->findData(p->treatId)));
        m_companyCombo->setCurrentIndex(std::max(0, m_companyCombo->findData(p->companyId)));
        m_priceEdit->setText(p->price ? TreatmentStore::priceText(*p->price) : QString());
        // Edit and Delete send this version back with the write.
        m_shownVersion = p->version;
        // The pair addresses the row: only its price may change.
        for (QComboBox* l : {m_specialityCombo, m_treatmentCombo, m_companyCombo})
            l->setEnabled(false);
    });
}

void InsurancePricesScreen::offerEmptyForm()
{
    guarded([&] {
        // Add only clears the form; Save does the writing.
        reset();
        setButtons(true, true, false, false);
    });
}

void InsurancePricesScreen::addPrice()
{
    guarded([&] {
        if (!chosen(m_specialityCombo)) {
            plain(tr("Select the Speciality"));
            return;
        }
        if (!chosen(m_treatmentCombo)) {
            plain(tr("Select the Treatment"));
            return;
        }
        if (!chosen(m_companyCombo)) {
            plain(tr("Select then Insurance Company"));
            return;
        }
        const qint64 treatId = codeOf(m_treatmentCombo);
        const qint64 companyId = codeOf(m_companyCombo);
        // The duplicate check comes before the price is read, so an existing pair is reported even
        // when the typed amount is too large. insert still throws DbError if the pair appears in
        // between.
        if (m_store.exists(treatId, companyId)) {
            plain(tr("Same Details already exists; Edit for Modifications"));
            return;
        }
        const std::optional<Money> price = typedPrice();
        if (!price)
            return;
        m_store.insert(treatId, companyId, *price);
        plain(tr("Insurance Price has been saved"));
        // After saving, the form returns to the state of a fresh screen.
        setButtons(true, true, false, false);
        reset();
        showPrices();
    });
}

void InsurancePricesScreen::updatePrice()
{
    guarded([&] {
        if (!pickedPairChosen())
            return;
        const std::optional<Money> price = typedPrice();
        if (!price)
            return;
        const sql::VersionedWrite written
            = m_store.update(codeOf(m_treatmentCombo), codeOf(m_companyCombo), *price, m_shownVersion);
        if (written != sql::VersionedWrite::Written) {
            // When storedRecordWanted returns true for this outcome, showPrice loads the stored
            // row again and takes its newer version. Nothing has been written either way.
            if (storedRecordWanted(RecordKind::InsurancePrice, written))
                showPrice(QVariantList {codeOf(m_treatmentCombo), codeOf(m_companyCombo)});
            return;
        }
        plain(tr("Insurance Price has been Updated"));
        setButtons(true, true, false, false);
        reset();
        showPrices();
    });
}

void InsurancePricesScreen::deletePrice()
{
    guarded([&] {
        if (!pickedPairChosen())
            return;
        // Nothing is sent to the store until the user confirms.
        if (!m_ctx.messenger().ask(
                Messenger::Icon::None, tr("Are you Sure you want to delete Insurance Price...?"), tr("Confirmation")))
            return;
        const sql::VersionedWrite removed
            = m_store.remove(codeOf(m_treatmentCombo), codeOf(m_companyCombo), m_shownVersion);
        // Only a version clash keeps the form. A pair already removed elsewhere is treated as
        // deleted, with goneElsewhereMessage as the notice.
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            if (storedRecordWanted(RecordKind::InsurancePrice, removed))
                showPrice(QVariantList {codeOf(m_treatmentCombo), codeOf(m_companyCombo)});
            return;
        }
        // Only Add stays on after a delete.
        setButtons(true, false, false, false);
        plain(removed == sql::VersionedWrite::Gone ? goneElsewhereMessage(RecordKind::InsurancePrice)
                                                   : tr("Insurance Price has been Deleted"));
        reset();
        showPrices();
    });
}

void InsurancePricesScreen::searchPrices()
{
    guarded([&] {
        PriceFilter filter;
        // The speciality is filtered by name, which is how treatments are tied to it; the
        // treatment and the company are filtered by id.
        if (chosen(m_searchSpecialityCombo))
            filter.speciality = m_searchSpecialityCombo->currentText();
        // Treatment and company by the id their entry carries, so two of the same name stay apart.
        if (chosen(m_searchTreatmentCombo))
            filter.treatId = codeOf(m_searchTreatmentCombo);
        if (chosen(m_searchCompanyCombo))
            filter.companyId = codeOf(m_searchCompanyCombo);
        showPrices(filter);
    });
}

void InsurancePricesScreen::printPrices()
{
    guarded([&] {
        // Printing needs the Reports right; searching does not.
        if (!allowed(Right::Reports)) {
            plain(notAuthorisedMessage());
            return;
        }
        formula::Selection selection;
        // Each chosen search list becomes an equality test on its code, so the report selection
        // uses the speciality's code where the grid search uses its name.
        if (chosen(m_searchSpecialityCombo))
            selection.equals(QStringLiteral("departments.deptid"), codeOf(m_searchSpecialityCombo));
        if (chosen(m_searchTreatmentCombo))
            selection.equals(QStringLiteral("treatments.treatid"), codeOf(m_searchTreatmentCombo));
        if (chosen(m_searchCompanyCombo))
            selection.equals(QStringLiteral("patient_insurances.insid"), codeOf(m_searchCompanyCombo));
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_INS_PRICE.rpt");
        request.title = tr("INSURANCE PRICES");
        // The clinic name is passed to the report template as the text formula clinic_name.
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
        request.selection = selection.toString();
        request.maximised = true;
        request.zoom = 100;
        showReport(request);
    });
}

} // namespace halvern
