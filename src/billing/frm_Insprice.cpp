/*
 * Keeps one price per treatment and insurance company pair, with an entry panel and a search panel
 * above a grid of the stored prices. The constructor builds the widgets, wires the signals, fills
 * the lists from the treatment and insurance stores, shows every price and resets the form.
 * Picking a grid row loads its pair into the entry panel and locks the three lists, so Edit and
 * Delete act only on that pair's price, while Save inserts a new pair only if it is not stored
 * yet. Each write resets both panels and reloads the grid unfiltered. Search filters the grid, and
 * Print sends the same search choices to a report as a selection formula.
 */
#include "billing/frm_Insprice.h"

#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace halvern {

namespace {

const QString selectEntry = QStringLiteral("--Select--");
const QString allEntry = QStringLiteral("--All--");

// Builds an empty named list of the given minimum width that drops down at most 20 entries.
QComboBox* list(const char* name, int minimumWidth)
{
    auto* l = new QComboBox;
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(minimumWidth);
    l->setMaxVisibleItems(20);
    return l;
}

} // namespace

frm_Insprice::frm_Insprice(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::insurancePrices, parent), m_store(ctx.db()), m_treatments(ctx.db()), m_companies(ctx.db())
{
    setWindowTitle(QStringLiteral("Insurance Price"));
    createLayout();
    connectSignals();
    // The order matters: the lists must be filled before reset() can put each one on its first
    // entry, and the buttons start with Add and Save on and Edit and Delete off until a row is
    // picked.
    guarded([&] {
        loadLists();
        showPrices();
        setButtons(true, true, false, false);
        reset();
    });
}

void frm_Insprice::createLayout()
{
    cmbSpeciality = list("cmbSpeciality", 240);
    cmbTname = list("cmbTname", 240);
    cmbinsure = list("cmbinsure", 240);
    txtprice = new QLineEdit;
    txtprice->setObjectName(QStringLiteral("txtprice"));
    txtprice->setMaxLength(14);
    txtprice->setMaximumWidth(120);
    txtprice->setAlignment(Qt::AlignRight);
    cmdadd = form::button(QStringLiteral("Add"), QStringLiteral("cmdadd"));
    cmdedit = form::button(QStringLiteral("Edit"), QStringLiteral("cmdedit"));
    cmdsave = form::button(QStringLiteral("Save"), QStringLiteral("cmdsave"));
    cmddelete = form::button(QStringLiteral("Delete"), QStringLiteral("cmddelete"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Speciality"), cmbSpeciality, true), 0, 0);
    fields->addWidget(cmbSpeciality, 0, 1);
    fields->addWidget(form::label(QStringLiteral("Treatment"), cmbTname, true), 1, 0);
    fields->addWidget(cmbTname, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Insurance"), cmbinsure, true), 2, 0);
    fields->addWidget(cmbinsure, 2, 1);
    fields->addWidget(form::label(QStringLiteral("Price"), txtprice), 3, 0);
    fields->addWidget(txtprice, 3, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdadd);
    buttons->addWidget(cmdedit);
    buttons->addWidget(cmdsave);
    buttons->addWidget(cmddelete);
    fields->addLayout(buttons, 4, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    cmbSrchSpeciality = list("cmbSrchSpeciality", 220);
    cmbSrchTreatment = list("cmbSrchTreatment", 220);
    cmbSrchInsurance = list("cmbSrchInsurance", 220);
    cmdsearch = form::button(QStringLiteral("Search"), QStringLiteral("cmdsearch"));
    cmdprint = form::button(QStringLiteral("Print"), QStringLiteral("cmdprint"));
    auto* search = new QGroupBox(QStringLiteral("Search"));
    auto* searchFields = new QGridLayout(search);
    searchFields->setHorizontalSpacing(10);
    searchFields->addWidget(form::label(QStringLiteral("Speciality"), cmbSrchSpeciality), 0, 0);
    searchFields->addWidget(cmbSrchSpeciality, 0, 1);
    searchFields->addWidget(form::label(QStringLiteral("Treatment"), cmbSrchTreatment), 1, 0);
    searchFields->addWidget(cmbSrchTreatment, 1, 1);
    searchFields->addWidget(form::label(QStringLiteral("Insurance Company"), cmbSrchInsurance), 2, 0);
    searchFields->addWidget(cmbSrchInsurance, 2, 1);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(cmdsearch);
    searchButtons->addWidget(cmdprint);
    searchFields->addLayout(searchButtons, 3, 0, 1, 2);
    searchFields->setColumnStretch(1, 1);
    searchFields->setRowStretch(4, 1);

    MSHFlexGrid1 = new RecordGrid(QString(), {QStringLiteral("No"), QStringLiteral("Speciality"),
                                              QStringLiteral("Treatment Name"), QStringLiteral("Insurance"),
                                              QStringLiteral("Price")});
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->captionLabel()->hide();
    MSHFlexGrid1->setColumnAlignment(0, Qt::AlignCenter);
    MSHFlexGrid1->setColumnAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    QTableView* table = MSHFlexGrid1->table();
    // One width per grid column. The treatment name column takes the spare width instead of the
    // last column, so Price stays 90 wide.
    const int widths[] = {44, 140, 260, 180, 90};
    for (int c = 0; c < int(std::size(widths)); ++c)
        table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(MSHFlexGrid1, 1);

    // Each widget is chained to the one before it, so 14 widgets take 13 setTabOrder calls. Save
    // comes before Edit, Delete and Add here, unlike their order on screen.
    QWidget* order[] = {cmbSpeciality, cmbTname,          cmbinsure,        txtprice,         cmdsave,
                        cmdedit,       cmddelete,         cmdadd,           cmbSrchSpeciality, cmbSrchTreatment,
                        cmbSrchInsurance, cmdsearch,      cmdprint,         table};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frm_Insprice::connectSignals()
{
    // Each list shows its current entry's text as a tooltip, which helps when a name is wider than
    // the list. Index -1, sent while a list is cleared, is skipped.
    for (QComboBox* l : {cmbSpeciality, cmbTname, cmbinsure, cmbSrchSpeciality, cmbSrchTreatment, cmbSrchInsurance}) {
        connect(l, &QComboBox::currentIndexChanged, l, [l](int i) {
            if (i >= 0)
                l->setToolTip(l->itemText(i));
        });
    }
    // This also fires when fillList clears the speciality list or sets it to its first entry, so
    // the treatment list is emptied whenever no speciality is chosen.
    connect(cmbSpeciality, &QComboBox::currentIndexChanged, this,
            [this] { guarded([&] { fillTreatments(cmbSpeciality, cmbTname, selectEntry); }); });
    connect(cmbSrchSpeciality, &QComboBox::currentIndexChanged, this,
            [this] { guarded([&] { fillTreatments(cmbSrchSpeciality, cmbSrchTreatment, allEntry); }); });
    connect(MSHFlexGrid1, &RecordGrid::rowChosen, this, &frm_Insprice::MSHFlexGrid1_rowChosen);
    connect(cmdadd, &QPushButton::clicked, this, &frm_Insprice::cmdadd_clicked);
    connect(cmdsave, &QPushButton::clicked, this, &frm_Insprice::cmdsave_clicked);
    connect(cmdedit, &QPushButton::clicked, this, &frm_Insprice::cmdedit_clicked);
    connect(cmddelete, &QPushButton::clicked, this, &frm_Insprice::cmddelete_clicked);
    connect(cmdsearch, &QPushButton::clicked, this, &frm_Insprice::cmdsearch_clicked);
    connect(cmdprint, &QPushButton::clicked, this, &frm_Insprice::cmdprint_clicked);
}

// Both panels share the same rows. The entry lists open on "--Select--" and the search lists on
// "--All--".
void frm_Insprice::loadLists()
{
    QList<Entry> specialities;
    for (const Speciality& s : m_treatments.specialities())
        specialities.append({s.id, s.name});
    fillList(cmbSpeciality, specialities, selectEntry);
    fillList(cmbSrchSpeciality, specialities, allEntry);
    // "None" is no company to price for.
    QList<Entry> companies;
    for (const InsuranceCompany& c : m_companies.companies())
        companies.append({c.id, c.name});
    fillList(cmbinsure, companies, selectEntry);
    fillList(cmbSrchInsurance, companies, allEntry);
}

// Entry 0 is the placeholder with code 0, and the real rows follow from index 1. For example,
// specialities A and B give "--Select--", A, B, so picking B is index 2 with B's id as data. An
// empty list of rows leaves the list with no entries at all, and chosen() then sees index -1.
void frm_Insprice::fillList(QComboBox* list, const QList<Entry>& rows, const QString& firstEntry)
{
    list->clear();
    if (rows.isEmpty())
        return;
    list->addItem(firstEntry, qint64(0));
    for (const Entry& e : rows)
        list->addItem(e.name, e.code);
    list->setCurrentIndex(0);
}

void frm_Insprice::fillTreatments(QComboBox* speciality, QComboBox* treatments, const QString& firstEntry)
{
    // Treatments belong to a speciality by the name they were saved under.
    QList<Entry> rows;
    // With no speciality chosen, rows stays empty and the treatment list is cleared.
    if (chosen(speciality)) {
        for (const Treatment& t : m_treatments.bySpecialityName(speciality->currentText()))
            rows.append({t.id, t.name});
    }
    fillList(treatments, rows, firstEntry);
}

// Each grid row carries the pair {treatId, companyId} as its key, which MSHFlexGrid1_rowChosen
// reads back. The "No" column counts from 1 in the order the store returns, and a price without a
// value shows as an empty cell.
void frm_Insprice::showPrices(const PriceFilter& filter)
{
    QList<GridRow> rows;
    int n = 0;
    for (const InsurancePrice& p : m_store.list(filter)) {
        rows.append({QVariantList{p.treatId, p.companyId},
                     {QString::number(++n), p.speciality, p.treatment, p.company,
                      p.price ? TreatmentStore::priceText(*p.price) : QString()}});
    }
    MSHFlexGrid1->setRows(rows);
}

void frm_Insprice::reset()
{
    // Lists with no entries are skipped, because setCurrentIndex(0) does not apply to them.
    for (QComboBox* l : {cmbSpeciality, cmbinsure, cmbSrchSpeciality, cmbSrchInsurance}) {
        if (l->count() > 0)
            l->setCurrentIndex(0);
    }
    // "--Select--" / "--All--" as speciality leaves no treatment to choose.
    fillTreatments(cmbSpeciality, cmbTname, selectEntry);
    fillTreatments(cmbSrchSpeciality, cmbSrchTreatment, allEntry);
    txtprice->setText(QStringLiteral("0.00"));
    // Undoes the lock that picking a grid row puts on the pair.
    for (QComboBox* l : {cmbSpeciality, cmbTname, cmbinsure})
        l->setEnabled(true);
}

void frm_Insprice::setButtons(bool add, bool save, bool edit, bool remove)
{
    cmdadd->setEnabled(add);
    cmdsave->setEnabled(save);
    cmdedit->setEnabled(edit);
    cmddelete->setEnabled(remove);
}

// Shows the text with no icon and an empty title.
void frm_Insprice::plain(const QString& text) { m_ctx.messenger().show(Messenger::Icon::None, text, QString()); }

// Index 0 is the placeholder and -1 is an empty list, so only a real row counts as chosen.
bool frm_Insprice::chosen(const QComboBox* list) { return list->currentIndex() > 0; }

// Returns the id stored with the current entry, which is 0 for the placeholder.
qint64 frm_Insprice::codeOf(const QComboBox* list) { return list->currentData().toLongLong(); }

// An empty result from leadingNumber is reported as too large a price, and the cursor goes back to
// the price box. Callers stop on an empty result.
std::optional<Money> frm_Insprice::typedPrice()
{
    const std::optional<Money> price = InsurancePriceStore::leadingNumber(txtprice->text());
    if (!price) {
        plain(QStringLiteral("The Price is too large; enter a smaller amount"));
        txtprice->setFocus();
    }
    return price;
}

// Used by Edit and Delete. A missing speciality and a missing treatment both get the one "Select
// Treatment" message.
bool frm_Insprice::pickedPairChosen()
{
    if (!chosen(cmbSpeciality) || !chosen(cmbTname)) {
        plain(QStringLiteral("Select Treatment"));
        return false;
    }
    if (!chosen(cmbinsure)) {
        plain(QStringLiteral("Select Insurance Company"));
        return false;
    }
    return true;
}

void frm_Insprice::MSHFlexGrid1_rowChosen(const QVariant& key)
{
    guarded([&] {
        // Save is turned off so the locked pair cannot be inserted again, and Edit and Delete are
        // turned on for it.
        setButtons(true, false, true, true);
        const QVariantList pair = key.toList();
        // The key is the two-item list set in showPrices: item 0 is the treatment id and item 1 is
        // the company id.
        const std::optional<InsurancePrice> p = m_store.find(pair.value(0).toLongLong(), pair.value(1).toLongLong());
        if (!p)
            return;
        // The speciality is matched by name. std::max turns a failed findText (-1) into the
        // placeholder entry.
        cmbSpeciality->setCurrentIndex(std::max(0, cmbSpeciality->findText(p->speciality)));
        // Refilled here so cmbTname holds this speciality's treatments before findData searches
        // it, which matters when the speciality index did not change.
        fillTreatments(cmbSpeciality, cmbTname, selectEntry);
        cmbTname->setCurrentIndex(std::max(0, cmbTname->findData(p->treatId)));
        cmbinsure->setCurrentIndex(std::max(0, cmbinsure->findData(p->companyId)));
        txtprice->setText(p->price ? TreatmentStore::priceText(*p->price) : QString());
        // The pair addresses the row: only its price may change.
        for (QComboBox* l : {cmbSpeciality, cmbTname, cmbinsure})
            l->setEnabled(false);
    });
}

// Returns both panels to their starting state for entering a new pair.
void frm_Insprice::cmdadd_clicked()
{
    guarded([&] {
        reset();
        setButtons(true, true, false, false);
    });
}

void frm_Insprice::cmdsave_clicked()
{
    guarded([&] {
        if (!chosen(cmbSpeciality)) {
            plain(QStringLiteral("Select the Speciality"));
            return;
        }
        if (!chosen(cmbTname)) {
            plain(QStringLiteral("Select the Treatment"));
            return;
        }
        if (!chosen(cmbinsure)) {
            plain(QStringLiteral("Select then Insurance Company"));
            return;
        }
        const qint64 treatId = codeOf(cmbTname);
        const qint64 companyId = codeOf(cmbinsure);
        // A pair can be stored only once. Changing its price goes through Edit, so this check
        // comes before the price is read.
        if (m_store.exists(treatId, companyId)) {
            plain(QStringLiteral("Same Details already exists; Edit for Modifications"));
            return;
        }
        const std::optional<Money> price = typedPrice();
        if (!price)
            return;
        m_store.insert(treatId, companyId, *price);
        plain(QStringLiteral("Insurance Price has been saved"));
        // After the insert, both panels return to their first entries and the grid shows every
        // price again, not the last search.
        setButtons(true, true, false, false);
        reset();
        showPrices();
    });
}

void frm_Insprice::cmdedit_clicked()
{
    guarded([&] {
        if (!pickedPairChosen())
            return;
        const std::optional<Money> price = typedPrice();
        if (!price)
            return;
        // The pair comes from the lists that the grid pick locked, so only that row's price
        // changes.
        m_store.update(codeOf(cmbTname), codeOf(cmbinsure), *price);
        plain(QStringLiteral("Insurance Price has been Updated"));
        setButtons(true, true, false, false);
        reset();
        showPrices();
    });
}

void frm_Insprice::cmddelete_clicked()
{
    guarded([&] {
        if (!pickedPairChosen())
            return;
        // Nothing is removed unless the user confirms.
        if (!m_ctx.messenger().ask(Messenger::Icon::None, QStringLiteral("Are you Sure you want to delete Insurance Price...?"),
                                   QStringLiteral("Confirmation")))
            return;
        m_store.remove(codeOf(cmbTname), codeOf(cmbinsure));
        // Only Add stays on, so Save needs Add pressed first.
        setButtons(true, false, false, false);
        plain(QStringLiteral("Insurance Price has been Deleted"));
        reset();
        showPrices();
    });
}

void frm_Insprice::cmdsearch_clicked()
{
    guarded([&] {
        PriceFilter filter;
        // The speciality filters by name, matching how fillTreatments ties treatments to
        // specialities.
        if (chosen(cmbSrchSpeciality))
            filter.speciality = cmbSrchSpeciality->currentText();
        // Treatment and company by the id their entry carries, so two of the same name stay apart.
        if (chosen(cmbSrchTreatment))
            filter.treatId = codeOf(cmbSrchTreatment);
        if (chosen(cmbSrchInsurance))
            filter.companyId = codeOf(cmbSrchInsurance);
        showPrices(filter);
    });
}

void frm_Insprice::cmdprint_clicked()
{
    guarded([&] {
        // Printing needs the Reports right, whatever the search choices are.
        if (!allowed(Right::Reports)) {
            plain(notAuthorisedMessage());
            return;
        }
        // Built from the search lists as they stand, which can differ from the grid if they
        // changed after the last search. An empty selection, with nothing chosen, puts no
        // condition on the report.
        QStringList selection;
        if (chosen(cmbSrchSpeciality))
            selection << QStringLiteral("{departments.deptid}=") + QString::number(codeOf(cmbSrchSpeciality));
        if (chosen(cmbSrchTreatment))
            selection << QStringLiteral("{treatments.treatid}=") + QString::number(codeOf(cmbSrchTreatment));
        if (chosen(cmbSrchInsurance))
            selection << QStringLiteral("{patient_insurances.insid}=") + QString::number(codeOf(cmbSrchInsurance));
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_INS_PRICE.rpt");
        request.title = QStringLiteral("INSURANCE PRICES");
        // The clinic name goes to the report as a text formula made by formula::text.
        request.formulas = {QStringLiteral("clinic_name=") + formula::text(m_ctx.globals().clinicName)};
        request.selection = selection.join(QStringLiteral(" and "));
        request.maximised = true;
        request.zoom = 100;
        showReport(request);
    });
}

} // namespace halvern
