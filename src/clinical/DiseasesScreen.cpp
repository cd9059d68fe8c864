/*
 * Runs the Diseases screen: a category list, code and name boxes, four buttons and a grid of every
 * disease from DiseaseStore. Choosing a grid row loads that disease and its row version into the
 * screen's fields and switches the buttons to Edit and Delete. Save inserts a disease, while Edit
 * and Delete write with the version that was shown. When the store reports the row changed
 * elsewhere, storedRecordWanted decides whether to show the stored row again. m_categoryId holds
 * the chosen category's id: chooseCategory and showDisease set it, and emptyBoxes and loadLists
 * reset it to 0.
 */
#include "clinical/DiseasesScreen.h"

#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

namespace {
// What a category entry keeps besides its text: the disease's own name (without
// the indent) and whether it is a child entry.
constexpr int NameRole = Qt::UserRole;
// An entry's text carries the indent, so the bare name and the level are kept apart for look-ups.
constexpr int IndentedRole = Qt::UserRole + 1;
} // namespace

DiseasesScreen::DiseasesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::diseases, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_diseases"));
    setWindowTitle(tr("Diseases"));
    createLayout();
    connectSignals();
    // Edit and Delete stay off until a grid row is picked.
    m_editButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    guarded([&] {
        reloadGrid();
        loadLists();
    });
}

void DiseasesScreen::createLayout()
{
    m_categoryCombo = form::comboBox(QStringLiteral("disease_parentId"), 280);
    m_categoryCombo->setEditable(false);
    m_codeEdit = form::lineEdit(QStringLiteral("disease_code"), 15);
    // 0 stands for no code, because storedCode stores nothing for codes that are not above 0.
    m_codeEdit->setText(QStringLiteral("0"));
    m_codeEdit->setMaximumWidth(120);
    m_nameEdit = form::lineEdit(QStringLiteral("disease_name"), 100);
    m_nameEdit->setMinimumWidth(280);

    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmd_delete"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    fields->addWidget(form::label(tr("Category"), m_categoryCombo, true), 0, 0);
    fields->addWidget(m_categoryCombo, 0, 1);
    fields->addWidget(form::label(tr("Code"), m_codeEdit), 1, 0);
    fields->addWidget(m_codeEdit, 1, 1, Qt::AlignLeft);
    fields->addWidget(form::label(tr("Name"), m_nameEdit, true), 2, 0);
    fields->addWidget(m_nameEdit, 2, 1);
    fields->addLayout(form::buttonRow({m_saveButton, m_editButton, m_deleteButton, m_printButton}), 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    m_diseaseGrid = new RecordGrid(tr("Diseases"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Code"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Name")});
    m_diseaseGrid->setObjectName(QStringLiteral("disease_datagrid"));

    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_diseaseGrid, 1);

    setTabOrder(m_categoryCombo, m_codeEdit);
    setTabOrder(m_codeEdit, m_nameEdit);
    setTabOrder(m_nameEdit, m_saveButton);
    setTabOrder(m_saveButton, m_editButton);
    setTabOrder(m_editButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_printButton);
}

void DiseasesScreen::loadLists()
{
    // Built once: categories added while the screen is open are offered when it
    // is opened again.
    m_categoryCombo->clear();
    // Entry 0 is the root level and carries no NameRole data; categories start at entry 1.
    m_categoryCombo->addItem(rootLevel());
    for (const DiseaseCategory& c : m_store.categories()) {
        m_categoryCombo->addItem(c.text());
        // setItemData needs the index of the entry just added.
        const int i = m_categoryCombo->count() - 1;
        m_categoryCombo->setItemData(i, c.name, NameRole);
        m_categoryCombo->setItemData(i, c.indented, IndentedRole);
    }
    // Nothing chosen yet: a new disease needs a deliberate choice of its category.
    m_categoryCombo->setCurrentIndex(-1);
    m_categoryId = 0;
}

void DiseasesScreen::connectSignals()
{
    // activated comes only from the user (mouse, keys, wheel), not from the
    // choice this screen makes when a row is selected.
    connect(m_categoryCombo, &QComboBox::activated, this, &DiseasesScreen::chooseCategory);
    connect(m_diseaseGrid, &RecordGrid::rowChosen, this, &DiseasesScreen::showDisease);
    connect(m_saveButton, &QPushButton::clicked, this, &DiseasesScreen::addDisease);
    connect(m_editButton, &QPushButton::clicked, this, &DiseasesScreen::updateDisease);
    connect(m_deleteButton, &QPushButton::clicked, this, &DiseasesScreen::deleteDisease);
    connect(m_printButton, &QPushButton::clicked, this, &DiseasesScreen::printList);
}

void DiseasesScreen::reloadGrid()
{
    QList<GridRow> rows;
    for (const Disease& d : m_store.all())
        rows.append({d.id, {DiseaseStore::codeText(d.code), d.name}});
    m_diseaseGrid->setRows(rows);
}

void DiseasesScreen::emptyBoxes()
{
    m_codeEdit->clear();
    m_nameEdit->clear();
    // Index -1 shows nothing as chosen, so checksPass will ask for a category.
    m_categoryCombo->setCurrentIndex(-1);
    m_categoryId = 0;
    // The boxes no longer show a disease: nothing later may reach the one shown before.
    m_diseaseId = 0;
}

int DiseasesScreen::entryOf(const Disease& parent) const
{
    // A parent that has a parent of its own appears as an indented child entry, while a root-level
    // parent appears unindented.
    const bool indented = parent.parentId != 0;
    // Starts at 1 to skip the root-level entry. Both the name and the level must match, and the
    // first matching entry wins.
    for (int i = 1; i < m_categoryCombo->count(); ++i) {
        if (m_categoryCombo->itemData(i, NameRole).toString() == parent.name
            && m_categoryCombo->itemData(i, IndentedRole).toBool() == indented)
            return i;
    }
    return -1;
}

void DiseasesScreen::chooseCategory(int index)
{
    guarded([&] {
        // Entry 0 (the root level) or -1 gives 0. Any other entry is looked up by its bare name,
        // and a name no longer in the table also gives 0, which checksPass then catches.
        m_categoryId = index <= 0 ? 0 : m_store.categoryId(m_categoryCombo->itemData(index, NameRole).toString());
    });
}

void DiseasesScreen::showDisease(const QVariant& key)
{
    guarded([&] {
        const auto d = m_store.find(key.toLongLong());
        if (!d) {
            // Deleted by another workstation: show the list as it is now.
            reloadGrid();
            emptyBoxes();
            m_codeEdit->setText(QStringLiteral("0"));
            m_saveButton->setEnabled(true);
            m_editButton->setEnabled(false);
            m_deleteButton->setEnabled(false);
            return;
        }
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
        m_diseaseId = d->id;
        m_shownVersion = d->version;
        // A disease with no code shows 0, the same text a new disease starts with.
        m_codeEdit->setText(d->code ? DiseaseStore::codeText(d->code) : QStringLiteral("0"));
        m_nameEdit->setText(d->name);
        // A parent of 0 or below means the disease sits directly at the root level.
        if (d->parentId <= 0) {
            m_categoryCombo->setCurrentIndex(0);
            m_categoryId = 0;
            return;
        }
        const auto parent = m_store.find(d->parentId);
        if (!parent) {
            // Its category was deleted: the user chooses a new one before an Edit.
            m_categoryCombo->setCurrentIndex(-1);
            m_categoryId = 0;
            return;
        }
        // If the parent is not in the list as it was built, entryOf gives -1 and nothing shows as
        // chosen, so checksPass stops an Edit until a category is picked.
        m_categoryCombo->setCurrentIndex(entryOf(*parent));
        m_categoryId = parent->id;
    });
}

// writing is true for Save and Edit; Delete passes false, so a vanished category does not block a
// delete.
bool DiseasesScreen::checksPass(bool writing)
{
    if (m_categoryCombo->currentIndex() < 0) {
        warning(tr("Please select Disease Category!!"));
        m_categoryCombo->setFocus();
        return false;
    }
    if (writing && m_categoryCombo->currentIndex() > 0 && m_categoryId == 0) {
        // The entry was renamed or deleted since the list was built: filing the
        // disease at the root level instead would put it where nobody asked.
        warning(tr("The category \"%1\" no longer exists. Please choose another Category.")
                    .arg(m_categoryCombo->currentData(NameRole).toString()));
        m_categoryCombo->setFocus();
        return false;
    }
    if (m_nameEdit->text().isEmpty()) {
        warning(tr("Please Enter Disease Name!!"));
        m_nameEdit->setFocus();
        return false;
    }
    return true;
}

bool DiseasesScreen::codeIsANumber()
{
    // Empty text is accepted here too, and a bare 0 passes and is stored as no code.
    if (DiseaseStore::isValidCode(m_codeEdit->text()))
        return true;
    warning(tr("The Code must be a number (for example 12 or 12.5), or 0 for no code."));
    m_codeEdit->setFocus();
    m_codeEdit->selectAll();
    return false;
}

void DiseasesScreen::addDisease()
{
    guarded([&] {
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        // The category and name are checked before the code, so the first box that fails gets the
        // focus.
        if (!checksPass(true) || !codeIsANumber())
            return;
        // For the root-level entry, m_categoryId is 0.
        m_store.insert(m_codeEdit->text(), m_nameEdit->text(), m_categoryId);
        reloadGrid();
        emptyBoxes();
        warning(tr("New Disease has been Added Successfully!!!"));
    });
}

void DiseasesScreen::updateDisease()
{
    guarded([&] {
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        if (!checksPass(true) || !codeIsANumber())
            return;
        // Writes with the version read in showDisease. update throws for a disease that no longer
        // exists, so any result other than Written means nothing was written.
        const sql::VersionedWrite written
            = m_store.update(m_diseaseId, m_codeEdit->text(), m_nameEdit->text(), m_categoryId, m_shownVersion);
        // Restores the Edit and Delete state and lets storedRecordWanted decide whether to show
        // the stored row in place of what was typed.
        if (written != sql::VersionedWrite::Written) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            m_deleteButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Disease, written))
                showDisease(m_diseaseId);
            return;
        }
        reloadGrid();
        emptyBoxes();
        warning(tr("Selected Disease has been Updated Successfully!!!"));
    });
}

void DiseasesScreen::deleteDisease()
{
    guarded([&] {
        if (!checksPass(false))
            return;
        if (!question(tr("Are you sure you want to delete Disease ..."), tr("Are you sure ?")))
            return;
        m_saveButton->setEnabled(true);
        m_deleteButton->setEnabled(false);
        m_editButton->setEnabled(false);
        const sql::VersionedWrite removed
            = m_diseaseId != 0 ? m_store.remove(m_diseaseId, m_shownVersion) : sql::VersionedWrite::Gone;
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            m_deleteButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Disease, removed))
                showDisease(m_diseaseId);
            return;
        }
        // Only a real id that comes back Gone means another workstation deleted the disease first;
        // in that case the user is told so instead of seeing the success message.
        const bool goneMeanwhile = removed == sql::VersionedWrite::Gone && m_diseaseId != 0;
        reloadGrid();
        emptyBoxes();
        if (goneMeanwhile)
            information(goneElsewhereMessage(RecordKind::Disease));
        else
            warning(tr("Selected Disease has been Deleted Successfully!!!"));
    });
}

void DiseasesScreen::printList()
{
    guarded([&] {
        // The built-in list of every disease's code and name; it opens in a
        // centred window rather than maximised.
        ReportRequest request;
        request.templateName = QStringLiteral("DISEASES");
        request.title = tr("DISEASES");
        request.maximised = false;
        showReport(request);
    });
}

} // namespace halvern
