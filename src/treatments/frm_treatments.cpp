/*
 * Runs the Treatments screen: a speciality list, name and price boxes, search fields and a grid of
 * treatments read through TreatmentStore. Choosing a grid row loads that treatment into the form,
 * keeps its id and code, and enables Edit instead of Save. Save inserts and Edit updates the
 * chosen treatment; both then reload the grid with the last Search filters and reset the form. Add
 * reruns loadScreen, which also forgets the search. Every handler does its work inside guarded.
 */
#include "treatments/frm_treatments.h"

#include "core/KeyFilters.h"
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

// Title used by refuse for the message boxes of failed checks.
const QString checkTitle = QStringLiteral("HALVERN SOFTWARE");
// Shown, with the price box selected, when readPrice rejects the box's text.
const QString invalidPrice = QStringLiteral("Please Enter a valid Price, a number such as 150 or 99.50!!");

} // namespace

frm_treatments::frm_treatments(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::treatments, parent), m_store(ctx.db())
{
    setWindowTitle(QStringLiteral("Treatments"));
    createLayout();
    connectSignals();
    // The first load runs inside guarded, just as the Add button's reload does.
    guarded([&] { loadScreen(); });
}

void frm_treatments::createLayout()
{
    cmb_treat_catId = new QComboBox;
    cmb_treat_catId->setObjectName(QStringLiteral("cmb_treat_catId"));
    cmb_treat_catId->setMinimumWidth(260);
    txt_treat_name = new QLineEdit;
    txt_treat_name->setObjectName(QStringLiteral("txt_treat_name"));
    txt_treat_name->setMaxLength(100);
    txt_treat_name->setMinimumWidth(260);
    txt_treat_price = new QLineEdit;
    txt_treat_price->setObjectName(QStringLiteral("txt_treat_price"));
    txt_treat_price->setMaxLength(14);
    txt_treat_price->setMaximumWidth(120);
    txt_treat_price->setAlignment(Qt::AlignRight);
    // A numeric key filter is attached, yet checkedInput still validates the whole text through
    // readPrice before any write.
    KeyFilter::attachNumeric(txt_treat_price);

    cmd_add = form::button(QStringLiteral("Add"), QStringLiteral("cmd_add"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Speciality"), cmb_treat_catId, true), 0, 0);
    fields->addWidget(cmb_treat_catId, 0, 1);
    fields->addWidget(form::label(QStringLiteral("Name"), txt_treat_name, true), 1, 0);
    fields->addWidget(txt_treat_name, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Price"), txt_treat_price), 2, 0);
    fields->addWidget(txt_treat_price, 2, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_add);
    buttons->addWidget(cmd_modify);
    buttons->addWidget(cmd_save);
    fields->addLayout(buttons, 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    s_txt_searchString = new QLineEdit;
    s_txt_searchString->setObjectName(QStringLiteral("s_txt_searchString"));
    s_txt_searchString->setMinimumWidth(200);
    s_treat_catId = new QComboBox;
    s_treat_catId->setObjectName(QStringLiteral("s_treat_catId"));
    // The search combo is editable with NoInsert, so typed text never becomes an item.
    // searchSpecialityId and cmd_print_clicked therefore look the typed text up among the existing
    // items.
    s_treat_catId->setEditable(true);
    s_treat_catId->setInsertPolicy(QComboBox::NoInsert);
    s_treat_catId->setMinimumWidth(200);
    cmd_search = form::button(QStringLiteral("Search"), QStringLiteral("cmd_search"));
    cmd_print = form::button(QStringLiteral("Print"), QStringLiteral("cmd_print"));

    auto* search = new QGroupBox(QStringLiteral("Search"));
    auto* searchFields = new QGridLayout(search);
    searchFields->setHorizontalSpacing(10);
    searchFields->addWidget(form::label(QStringLiteral("Treatment"), s_txt_searchString), 0, 0);
    searchFields->addWidget(s_txt_searchString, 0, 1);
    searchFields->addWidget(form::label(QStringLiteral("Specialty"), s_treat_catId), 1, 0);
    searchFields->addWidget(s_treat_catId, 1, 1);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(cmd_search);
    searchButtons->addWidget(cmd_print);
    searchFields->addLayout(searchButtons, 2, 0, 1, 2);
    searchFields->setColumnStretch(1, 1);

    treat_datagrid = new RecordGrid(QStringLiteral("TREATMENTS"),
                                    {QStringLiteral("Name"), QStringLiteral("Specialty"), QStringLiteral("Price")});
    treat_datagrid->setObjectName(QStringLiteral("treat_datagrid"));
    treat_datagrid->table()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    treat_datagrid->table()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    treat_datagrid->table()->setColumnWidth(1, 180);
    // With the last section not stretched, Price keeps its 100-pixel width while Name, the stretch
    // column, takes the spare width.
    treat_datagrid->table()->horizontalHeader()->setStretchLastSection(false);
    treat_datagrid->table()->setColumnWidth(2, 100);
    treat_datagrid->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(treat_datagrid, 1);

    // Tab order goes from the form fields to Save, Edit and Add, through the search fields and
    // buttons, and ends in the grid.
    setTabOrder(cmb_treat_catId, txt_treat_name);
    setTabOrder(txt_treat_name, txt_treat_price);
    setTabOrder(txt_treat_price, cmd_save);
    setTabOrder(cmd_save, cmd_modify);
    setTabOrder(cmd_modify, cmd_add);
    setTabOrder(cmd_add, s_txt_searchString);
    setTabOrder(s_txt_searchString, s_treat_catId);
    setTabOrder(s_treat_catId, cmd_search);
    setTabOrder(cmd_search, cmd_print);
    setTabOrder(cmd_print, treat_datagrid->table());
}

void frm_treatments::connectSignals()
{
    // The grid's row key is the treatment id set by showRows.
    connect(treat_datagrid, &RecordGrid::rowChosen, this, &frm_treatments::treat_datagrid_rowChosen);
    connect(cmd_add, &QPushButton::clicked, this, &frm_treatments::cmd_add_clicked);
    connect(cmd_save, &QPushButton::clicked, this, &frm_treatments::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &frm_treatments::cmd_modify_clicked);
    connect(cmd_search, &QPushButton::clicked, this, &frm_treatments::cmd_search_clicked);
    connect(cmd_print, &QPushButton::clicked, this, &frm_treatments::cmd_print_clicked);
}

// What opening the screen does; Add does it again to offer an empty form.
void frm_treatments::loadScreen()
{
    // Puts the screen in adding mode with no chosen treatment. The search is cleared too, so
    // reloadGrid below lists every treatment.
    cmd_save->setEnabled(true);
    cmd_modify->setEnabled(false);
    m_treatId = 0;
    m_heldCode.reset();
    m_lastSearch.reset();
    txt_treat_name->clear();
    txt_treat_price->clear();
    s_txt_searchString->clear();
    loadLists();
    reloadGrid();
}

void frm_treatments::loadLists()
{
    // The id rides with each entry, so names with apostrophes or two specialities
    // of the same name need no look-up by name.
    cmb_treat_catId->clear();
    s_treat_catId->clear();
    cmb_treat_catId->addItem(QStringLiteral("Select"));
    s_treat_catId->addItem(QStringLiteral("All"));
    // Index 0 of each combo is a placeholder without data. The specialities follow with their ids
    // as item data, which entrySpeciality, searchSpecialityId and treat_datagrid_rowChosen read.
    for (const Speciality& s : m_store.specialities()) {
        cmb_treat_catId->addItem(s.name, s.id);
        s_treat_catId->addItem(s.name, s.id);
    }
    cmb_treat_catId->setCurrentIndex(0);
    s_treat_catId->setCurrentIndex(0);
}

void frm_treatments::showRows(const QList<Treatment>& rows)
{
    QList<GridRow> grid;
    for (const Treatment& t : rows)
        grid.append({t.id, {t.name, t.specialityName, t.price ? TreatmentStore::priceText(*t.price) : QString()}});
    treat_datagrid->setRows(grid);
}

void frm_treatments::reloadGrid()
{
    // After a Search the grid keeps showing that search, brought up to date.
    if (m_lastSearch)
        showRows(m_store.list(m_lastSearch->text, m_lastSearch->specialityId));
    else
        showRows(m_store.list());
}

void frm_treatments::resetEntry()
{
    m_heldCode.reset();
    txt_treat_name->clear();
    // The price box is set to "0", so the next Save stores a price of zero unless it is changed.
    // m_treatId and the button states stay as they were.
    txt_treat_price->setText(QStringLiteral("0"));
    cmb_treat_catId->setCurrentIndex(0);
}

void frm_treatments::refuse(const QString& text, QWidget* focus)
{
    m_ctx.messenger().warning(text, checkTitle);
    if (focus)
        focus->setFocus();
}

// Success messages are warning boxes too, titled with the application title.
void frm_treatments::succeed(const QString& text) { m_ctx.messenger().warning(text, Messenger::applicationTitle()); }

std::optional<Speciality> frm_treatments::entrySpeciality() const
{
    const int i = cmb_treat_catId->currentIndex();
    // Index 0 is "Select" and -1 is an empty combo; both mean no speciality.
    if (i <= 0)
        return std::nullopt;
    return Speciality{cmb_treat_catId->itemData(i).toLongLong(), cmb_treat_catId->itemText(i)};
}

std::optional<qint64> frm_treatments::searchSpecialityId() const
{
    const QString text = s_treat_catId->currentText();
    // An empty text or the literal "All" means no speciality filter.
    if (text.isEmpty() || text == QLatin1String("All"))
        return std::nullopt;
    const int i = s_treat_catId->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A typed name that is no speciality finds no treatment (no speciality has a negative id).
    return i > 0 ? s_treat_catId->itemData(i).toLongLong() : qint64(-1);
}

std::optional<TreatmentInput> frm_treatments::checkedInput(const QString& missingSpecialityText)
{
    // Checks run in this order: speciality, name, price. The first failure shows its message,
    // focuses its field and stops.
    const std::optional<Speciality> speciality = entrySpeciality();
    if (!speciality) {
        refuse(missingSpecialityText, cmb_treat_catId);
        return std::nullopt;
    }
    if (txt_treat_name->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Please Enter Treatment Name!!"), txt_treat_name);
        return std::nullopt;
    }
    const PriceText price = TreatmentStore::readPrice(txt_treat_price->text());
    if (!price.valid) {
        refuse(invalidPrice, txt_treat_price);
        txt_treat_price->selectAll();
        return std::nullopt;
    }
    // The name is stored as typed; trimming is used only to test for emptiness. The code comes
    // from the last shown row.
    return TreatmentInput{m_heldCode, txt_treat_name->text(), price.price, speciality->id, speciality->name};
}

void frm_treatments::treat_datagrid_rowChosen(const QVariant& key)
{
    guarded([&] {
        // The buttons switch before the lookup. If the id is not found, the fields and m_treatId
        // keep their previous values.
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
        const std::optional<Treatment> t = m_store.find(key.toLongLong());
        if (!t)
            return;
        m_treatId = t->id;
        const int entry = cmb_treat_catId->findData(t->specialityId);
        // A speciality missing from the list leaves the combo at "Select", so Edit will first ask
        // for one.
        cmb_treat_catId->setCurrentIndex(entry > 0 ? entry : 0);
        txt_treat_name->setText(t->name);
        txt_treat_price->setText(t->price ? TreatmentStore::priceText(*t->price) : QString());
        m_heldCode = t->code;
    });
}

void frm_treatments::cmd_add_clicked()
{
    guarded([&] { loadScreen(); });
}

void frm_treatments::cmd_save_clicked()
{
    guarded([&] {
        // Edit is turned off before validation, so it stays off even if the input is refused.
        cmd_modify->setEnabled(false);
        const std::optional<TreatmentInput> input = checkedInput(QStringLiteral("Please select Treatment Speciality!!"));
        if (!input)
            return;
        m_store.insert(*input);
        reloadGrid();
        resetEntry();
        succeed(QStringLiteral("New Treatment has been Added Successfully!!!"));
    });
}

void frm_treatments::cmd_modify_clicked()
{
    guarded([&] {
        // The buttons return to adding mode before the checks. A refused input therefore leaves
        // Edit disabled until a row is chosen again.
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        const std::optional<TreatmentInput> input = checkedInput(QStringLiteral("Please select Treatment Department!!"));
        if (!input)
            return;
        m_store.update(m_treatId, *input);
        reloadGrid();
        resetEntry();
        succeed(QStringLiteral("Selected Treatment has been Updated Successfully!!!"));
    });
}

void frm_treatments::cmd_search_clicked()
{
    guarded([&] {
        // The filters are stored before reloading so that later saves and edits repeat this same
        // search.
        m_lastSearch = Search{s_txt_searchString->text(), searchSpecialityId()};
        reloadGrid();
    });
}

void frm_treatments::cmd_print_clicked()
{
    guarded([&] {
        // Without the Reports right, only a message is shown.
        if (!allowed(Right::Reports)) {
            m_ctx.messenger().show(Messenger::Icon::None, notAuthorisedMessage(), Messenger::applicationTitle());
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_TREATMENT.rpt");
        // Only a speciality chosen from the list narrows the print; "All" or a
        // typed text prints every treatment.
        const int i = s_treat_catId->findText(s_treat_catId->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // i is 0 for "All", so only a listed speciality narrows the report. It filters on
        // treat_spec, the speciality name saved with each treatment.
        if (i > 0)
            request.selection = QStringLiteral("{TREATMENTS.treat_spec} = ") + formula::text(s_treat_catId->itemText(i));
        showReport(request);
    });
}

} // namespace halvern
