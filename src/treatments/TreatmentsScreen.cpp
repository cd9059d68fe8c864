/*
 * Runs the Treatments screen: a speciality list, name and price form, a search box and a grid of
 * treatments from TreatmentStore. Choosing a grid row fills the form, records the row's id,
 * version and code, and switches from Save to Edit. Save inserts a new treatment. Edit updates the
 * chosen one only while its version is unchanged. After either write the grid is reloaded with the
 * last Search filters, if any, and the form is reset. Every handler runs its work inside guarded.
 */
#include "treatments/TreatmentsScreen.h"

#include "core/KeyFilters.h"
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

// Title of the warning boxes shown by refuse when a check fails.
const QString checkTitle = QStringLiteral("HALVERN SOFTWARE");

} // namespace

TreatmentsScreen::TreatmentsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::treatments, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_treatments"));
    setWindowTitle(tr("Treatments"));
    createLayout();
    connectSignals();
    // The first load goes through guarded like every button handler, so the lists and grid are
    // filled the same way as after Add.
    guarded([&] { loadScreen(); });
}

void TreatmentsScreen::createLayout()
{
    m_specialityCombo = form::comboBox(QStringLiteral("cmb_treat_catId"), 260);
    m_nameEdit = form::lineEdit(QStringLiteral("txt_treat_name"), 100);
    m_nameEdit->setMinimumWidth(260);
    m_priceEdit = form::lineEdit(QStringLiteral("txt_treat_price"), 14);
    m_priceEdit->setMaximumWidth(120);
    m_priceEdit->setAlignment(Qt::AlignRight);
    KeyFilter::attachNumeric(m_priceEdit);

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    fields->addWidget(form::label(tr("Speciality"), m_specialityCombo, true), 0, 0);
    fields->addWidget(m_specialityCombo, 0, 1);
    fields->addWidget(form::label(tr("Name"), m_nameEdit, true), 1, 0);
    fields->addWidget(m_nameEdit, 1, 1);
    fields->addWidget(form::label(tr("Price"), m_priceEdit), 2, 0);
    fields->addWidget(m_priceEdit, 2, 1, Qt::AlignLeft);
    fields->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton}), 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    // The search text can be up to 32767 characters, unlike the name box's 100.
    m_searchTextEdit = form::lineEdit(QStringLiteral("s_txt_searchString"), 32767);
    m_searchTextEdit->setMinimumWidth(200);
    m_searchSpecialityCombo = form::comboBox(QStringLiteral("s_treat_catId"), 200);
    // The search list is editable, but NoInsert keeps typed text out of the items. That is why
    // searchSpecialityId and printList have to match the typed text against the existing entries.
    m_searchSpecialityCombo->setEditable(true);
    m_searchSpecialityCombo->setInsertPolicy(QComboBox::NoInsert);
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_search"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* search = new QGroupBox(tr("Search"));
    // Search criteria are not input that asks before the screen closes.
    ignoreTypedInput(search);
    auto* searchFields = new QGridLayout(search);
    searchFields->setHorizontalSpacing(10);
    searchFields->addWidget(form::label(tr("Treatment"), m_searchTextEdit), 0, 0);
    searchFields->addWidget(m_searchTextEdit, 0, 1);
    searchFields->addWidget(form::label(tr("Specialty"), m_searchSpecialityCombo), 1, 0);
    searchFields->addWidget(m_searchSpecialityCombo, 1, 1);
    searchFields->addLayout(form::buttonRow({m_searchButton, m_printButton}), 2, 0, 1, 2);
    searchFields->setColumnStretch(1, 1);

    // The headers are only marked for translation in the "halvern::RecordGrid" context; they are
    // not translated here.
    m_treatmentGrid = new RecordGrid(tr("TREATMENTS"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Name"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Specialty"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Price")});
    m_treatmentGrid->setObjectName(QStringLiteral("treat_datagrid"));
    m_treatmentGrid->setColumnTypes({CellType::Text, CellType::Text, CellType::Money});
    m_treatmentGrid->table()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_treatmentGrid->table()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_treatmentGrid->table()->setColumnWidth(1, 180);
    // Without a stretching last section, Price keeps its 100-pixel width and Name, the stretch
    // column, takes any spare room.
    m_treatmentGrid->table()->horizontalHeader()->setStretchLastSection(false);
    m_treatmentGrid->table()->setColumnWidth(2, 100);
    m_treatmentGrid->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_treatmentGrid, 1);

    // Tab order runs through the form, then Save, Edit and Add, then the search fields and
    // buttons, and ends in the grid.
    setTabOrder(m_specialityCombo, m_nameEdit);
    setTabOrder(m_nameEdit, m_priceEdit);
    setTabOrder(m_priceEdit, m_saveButton);
    setTabOrder(m_saveButton, m_editButton);
    setTabOrder(m_editButton, m_addButton);
    setTabOrder(m_addButton, m_searchTextEdit);
    setTabOrder(m_searchTextEdit, m_searchSpecialityCombo);
    setTabOrder(m_searchSpecialityCombo, m_searchButton);
    setTabOrder(m_searchButton, m_printButton);
    setTabOrder(m_printButton, m_treatmentGrid->table());
}

void TreatmentsScreen::connectSignals()
{
    // The grid's row key is the treatment id, as showRows puts it in each GridRow.
    connect(m_treatmentGrid, &RecordGrid::rowChosen, this, &TreatmentsScreen::showTreatment);
    connect(m_addButton, &QPushButton::clicked, this, &TreatmentsScreen::offerEmptyForm);
    connect(m_saveButton, &QPushButton::clicked, this, &TreatmentsScreen::addTreatment);
    connect(m_editButton, &QPushButton::clicked, this, &TreatmentsScreen::updateTreatment);
    connect(m_searchButton, &QPushButton::clicked, this, &TreatmentsScreen::searchTreatments);
    connect(m_printButton, &QPushButton::clicked, this, &TreatmentsScreen::printList);
}

// What opening the screen does; Add does it again to offer an empty form.
void TreatmentsScreen::loadScreen()
{
    // Returns the screen to adding mode. The current search is also dropped, so the reload below
    // lists every treatment.
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    m_treatId = 0;
    m_heldCode.reset();
    m_lastSearch.reset();
    m_nameEdit->clear();
    m_priceEdit->clear();
    m_searchTextEdit->clear();
    // The lists are filled before the grid so that both combos show current specialities.
    loadLists();
    reloadGrid();
}

void TreatmentsScreen::loadLists()
{
    // The id rides with each entry, so names with apostrophes or two specialities
    // of the same name need no look-up by name.
    m_specialityCombo->clear();
    m_searchSpecialityCombo->clear();
    m_specialityCombo->addItem(tr("Select"));
    m_searchSpecialityCombo->addItem(tr("All"));
    // Index 0 in both combos is the placeholder and carries no data. Each speciality follows with
    // its id as item data, which entrySpeciality, searchSpecialityId and showTreatment rely on.
    for (const Speciality& s : m_store.specialities()) {
        m_specialityCombo->addItem(s.name, s.id);
        m_searchSpecialityCombo->addItem(s.name, s.id);
    }
    m_specialityCombo->setCurrentIndex(0);
    m_searchSpecialityCombo->setCurrentIndex(0);
}

void TreatmentsScreen::showRows(const QList<Treatment>& rows)
{
    QList<GridRow> grid;
    for (const Treatment& t : rows)
        grid.append({t.id, {t.name, t.specialityName, t.price ? TreatmentStore::priceText(*t.price) : QString()}});
    m_treatmentGrid->setRows(grid);
}

void TreatmentsScreen::reloadGrid()
{
    // After a Search the grid keeps showing that search, brought up to date.
    if (m_lastSearch)
        showRows(m_store.list(m_lastSearch->text, m_lastSearch->specialityId));
    else
        showRows(m_store.list());
}

void TreatmentsScreen::resetEntry()
{
    m_heldCode.reset();
    m_nameEdit->clear();
    // After a save the price box shows "0", which readPrice takes as a price of zero, not as no
    // price. m_treatId and the buttons are left as they are.
    m_priceEdit->setText(QStringLiteral("0"));
    m_specialityCombo->setCurrentIndex(0);
}

void TreatmentsScreen::refuse(const QString& text, QWidget* focus)
{
    m_ctx.messenger().warning(text, checkTitle);
    if (focus)
        focus->setFocus();
}

// Success messages also use a warning box, but with the application's title instead of checkTitle.
void TreatmentsScreen::succeed(const QString& text) { m_ctx.messenger().warning(text, Messenger::applicationTitle()); }

std::optional<Speciality> TreatmentsScreen::entrySpeciality() const
{
    const int i = m_specialityCombo->currentIndex();
    // This catches both "Select" at index 0 and an empty combo at index -1.
    if (i <= 0)
        return std::nullopt;
    return Speciality {m_specialityCombo->itemData(i).toLongLong(), m_specialityCombo->itemText(i)};
}

std::optional<qint64> TreatmentsScreen::searchSpecialityId() const
{
    const QString text = m_searchSpecialityCombo->currentText();
    // An empty text or the text of entry 0 means no filter.
    if (text.isEmpty() || text == m_searchSpecialityCombo->itemText(0))
        return std::nullopt;
    // The match is exact and case-sensitive. For example, a listed "Dental" gives its id, while
    // "dental" or "Dent" gives -1.
    const int i = m_searchSpecialityCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A typed name that is no speciality finds no treatment (no speciality has a negative id).
    return i > 0 ? m_searchSpecialityCombo->itemData(i).toLongLong() : qint64(-1);
}

std::optional<TreatmentInput> TreatmentsScreen::checkedInput(const QString& missingSpecialityText)
{
    const std::optional<Speciality> speciality = entrySpeciality();
    if (!speciality) {
        refuse(missingSpecialityText, m_specialityCombo);
        return std::nullopt;
    }
    // A name made only of spaces is refused, but a name that passes is stored as typed, spaces
    // included.
    if (m_nameEdit->text().trimmed().isEmpty()) {
        refuse(tr("Please Enter Treatment Name!!"), m_nameEdit);
        return std::nullopt;
    }
    const PriceText price = TreatmentStore::readPrice(m_priceEdit->text());
    if (!price.valid) {
        refuse(tr("Please Enter a valid Price, a number such as 150 or 99.50!!"), m_priceEdit);
        m_priceEdit->selectAll();
        return std::nullopt;
    }
    // m_heldCode is the code of the treatment last shown, or nullopt after loadScreen or
    // resetEntry.
    return TreatmentInput {m_heldCode, m_nameEdit->text(), price.price, speciality->id, speciality->name};
}

void TreatmentsScreen::showTreatment(const QVariant& key)
{
    guarded([&] {
        // The buttons switch to edit mode before the lookup, so they switch even when the id is no
        // longer found. In that case the fields and m_treatId keep their previous values.
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        const std::optional<Treatment> t = m_store.find(key.toLongLong());
        if (!t)
            return;
        m_treatId = t->id;
        m_shownVersion = t->version;
        const int entry = m_specialityCombo->findData(t->specialityId);
        // findData gives -1 when the speciality is not in the list, so the form falls back to
        // "Select" and Edit then asks for a speciality.
        m_specialityCombo->setCurrentIndex(entry > 0 ? entry : 0);
        m_nameEdit->setText(t->name);
        m_priceEdit->setText(t->price ? TreatmentStore::priceText(*t->price) : QString());
        m_heldCode = t->code;
    });
}

void TreatmentsScreen::offerEmptyForm()
{
    guarded([&] { loadScreen(); });
}

void TreatmentsScreen::addTreatment()
{
    guarded([&] {
        // Edit is disabled first, so it stays off even when the checks below refuse the input.
        m_editButton->setEnabled(false);
        const std::optional<TreatmentInput> input = checkedInput(tr("Please select Treatment Speciality!!"));
        if (!input)
            return;
        m_store.insert(*input);
        reloadGrid();
        resetEntry();
        succeed(tr("New Treatment has been Added Successfully!!!"));
    });
}

void TreatmentsScreen::updateTreatment()
{
    guarded([&] {
        // The buttons go back to adding mode before the checks. When a check fails the screen
        // stays in that mode, with Edit disabled.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        const std::optional<TreatmentInput> input = checkedInput(tr("Please select Treatment Department!!"));
        if (!input)
            return;
        // The store throws on Gone, so a result that is not Written here is some other refusal,
        // such as ChangedElsewhere.
        const sql::VersionedWrite written = m_store.update(m_treatId, *input, m_shownVersion);
        if (written != sql::VersionedWrite::Written) {
            // The buttons return to edit mode. When storedRecordWanted agrees, the stored row is
            // shown again, which also refreshes m_shownVersion for the next Edit.
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Treatment, written))
                showTreatment(m_treatId);
            return;
        }
        reloadGrid();
        resetEntry();
        succeed(tr("Selected Treatment has been Updated Successfully!!!"));
    });
}

void TreatmentsScreen::searchTreatments()
{
    guarded([&] {
        // The filters are kept so that every later reloadGrid, after a save or an edit, repeats
        // this search.
        m_lastSearch = Search {m_searchTextEdit->text(), searchSpecialityId()};
        reloadGrid();
    });
}

void TreatmentsScreen::printList()
{
    guarded([&] {
        // Without the Reports right, a message is shown and no report is requested.
        if (!allowed(Right::Reports)) {
            m_ctx.messenger().show(Messenger::Icon::None, notAuthorisedMessage(), Messenger::applicationTitle());
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_TREATMENT.rpt");
        // Only a speciality chosen from the list narrows the print; "All" or a
        // typed text prints every treatment.
        const int i = m_searchSpecialityCombo->findText(
            m_searchSpecialityCombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // i is 0 for "All", so only a real speciality entry narrows the print. The filter uses
        // treat_spec, the name stored with each treatment, not the speciality id.
        if (i > 0)
            request.selection
                = formula::Selection()
                      .equalsText(QStringLiteral("TREATMENTS.treat_spec"), m_searchSpecialityCombo->itemText(i))
                      .toString();
        showReport(request);
    });
}

} // namespace halvern
