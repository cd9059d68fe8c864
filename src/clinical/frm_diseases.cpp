/*
 * Edits the clinic's list of diseases: a form with category, code and name sits above a grid of
 * every disease, and all reads and writes go through a DiseaseStore. Choosing a grid row fills the
 * form and switches the buttons from Save to Edit and Delete. Picking a category in the combo
 * turns its name into an id in m_selDiseaseId. Save, Edit and Delete each check the form, write
 * through the store, reload the grid and empty the boxes. m_diseaseId holds the disease shown and
 * m_selDiseaseId the chosen category; 0 means none or the root level, and emptyBoxes resets both.
 */
#include "clinical/frm_diseases.h"

#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

namespace {
// What a category entry keeps besides its text: the disease's own name (without
// the indent) and whether it is a child entry.
constexpr int NameRole = Qt::UserRole;
// entryOf matches on both roles, so a root category and a child category with the same name are
// told apart.
constexpr int IndentedRole = Qt::UserRole + 1;
} // namespace

// Both loads run under guarded() and only once the widgets exist and the signals are connected.
frm_diseases::frm_diseases(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::diseases, parent), m_store(ctx.db())
{
    setWindowTitle(QStringLiteral("Diseases"));
    createLayout();
    connectSignals();
    // Edit and Delete act on the disease shown, so they stay off until a grid row is chosen; Save
    // stays on for a new disease.
    cmd_modify->setEnabled(false);
    cmd_delete->setEnabled(false);
    guarded([&] {
        reloadGrid();
        loadLists();
    });
}

void frm_diseases::createLayout()
{
    disease_parentId = new QComboBox;
    disease_parentId->setObjectName(QStringLiteral("disease_parentId"));
    disease_parentId->setEditable(false);
    disease_parentId->setMinimumWidth(280);
    disease_parentId->setMaxVisibleItems(20);
    // The box starts at "0", the value the warning in codeIsANumber offers as "no code".
    disease_code = new QLineEdit(QStringLiteral("0"));
    disease_code->setObjectName(QStringLiteral("disease_code"));
    disease_code->setMaxLength(15);
    disease_code->setMaximumWidth(120);
    disease_name = new QLineEdit;
    disease_name->setObjectName(QStringLiteral("disease_name"));
    disease_name->setMaxLength(100);
    disease_name->setMinimumWidth(280);

    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    cmd_delete = form::button(QStringLiteral("Delete"), QStringLiteral("cmd_delete"));
    cmd_print = form::button(QStringLiteral("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Category"), disease_parentId, true), 0, 0);
    fields->addWidget(disease_parentId, 0, 1);
    fields->addWidget(form::label(QStringLiteral("Code"), disease_code), 1, 0);
    fields->addWidget(disease_code, 1, 1, Qt::AlignLeft);
    fields->addWidget(form::label(QStringLiteral("Name"), disease_name, true), 2, 0);
    fields->addWidget(disease_name, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_modify);
    buttons->addWidget(cmd_delete);
    buttons->addWidget(cmd_print);
    // The button row spans both columns of row 3, with a stretch that pushes the buttons to the
    // right.
    fields->addLayout(buttons, 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    // Each grid row is keyed by the disease id (see reloadGrid), and rowChosen hands that key
    // back.
    disease_datagrid = new RecordGrid(QStringLiteral("Diseases"), {QStringLiteral("Code"), QStringLiteral("Name")});
    disease_datagrid->setObjectName(QStringLiteral("disease_datagrid"));

    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(disease_datagrid, 1);

    // Tab moves down the fields and then left to right along the buttons.
    setTabOrder(disease_parentId, disease_code);
    setTabOrder(disease_code, disease_name);
    setTabOrder(disease_name, cmd_save);
    setTabOrder(cmd_save, cmd_modify);
    setTabOrder(cmd_modify, cmd_delete);
    setTabOrder(cmd_delete, cmd_print);
}

// Index 0 is always the root entry. Each category follows with its plain name and indent flag
// stored under the two roles, where entryOf and disease_parentId_chosen read them back.
void frm_diseases::loadLists()
{
    // Built once: categories added while the screen is open are offered when it
    // is opened again.
    disease_parentId->clear();
    disease_parentId->addItem(rootLevel());
    for (const DiseaseCategory& c : m_store.categories()) {
        disease_parentId->addItem(c.text());
        // The entry just added is the last one, so its index is count() - 1.
        const int i = disease_parentId->count() - 1;
        disease_parentId->setItemData(i, c.name, NameRole);
        disease_parentId->setItemData(i, c.indented, IndentedRole);
    }
    // Nothing chosen yet: a new disease needs a deliberate choice of its category.
    disease_parentId->setCurrentIndex(-1);
    // No category is chosen, so the chosen id goes back to 0 along with the combo.
    m_selDiseaseId = 0;
}

void frm_diseases::connectSignals()
{
    // activated comes only from the user (mouse, keys, wheel), not from the
    // choice this screen makes when a row is selected.
    connect(disease_parentId, &QComboBox::activated, this, &frm_diseases::disease_parentId_chosen);
    connect(disease_datagrid, &RecordGrid::rowChosen, this, &frm_diseases::disease_datagrid_rowChosen);
    connect(cmd_save, &QPushButton::clicked, this, &frm_diseases::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &frm_diseases::cmd_modify_clicked);
    connect(cmd_delete, &QPushButton::clicked, this, &frm_diseases::cmd_delete_clicked);
    connect(cmd_print, &QPushButton::clicked, this, &frm_diseases::cmd_print_clicked);
}

void frm_diseases::reloadGrid()
{
    QList<GridRow> rows;
    for (const Disease& d : m_store.all())
        rows.append({d.id, {DiseaseStore::codeText(d.code), d.name}});
    disease_datagrid->setRows(rows);
}

void frm_diseases::emptyBoxes()
{
    disease_code->clear();
    disease_name->clear();
    // With no category chosen (-1), checksPass refuses any write until one is picked again.
    disease_parentId->setCurrentIndex(-1);
    m_selDiseaseId = 0;
    // The boxes no longer show a disease: nothing later may reach the one shown before.
    m_diseaseId = 0;
}

// A parent that itself has a parent is looked for among the indented entries. For example, a root
// category "Infections" (parentId 0) matches the entry whose name is "Infections" and whose indent
// flag is false. Returns -1 when nothing matches.
int frm_diseases::entryOf(const Disease& parent) const
{
    const bool indented = parent.parentId != 0;
    // The search starts at 1 so that the root entry is never matched.
    for (int i = 1; i < disease_parentId->count(); ++i) {
        if (disease_parentId->itemData(i, NameRole).toString() == parent.name
            && disease_parentId->itemData(i, IndentedRole).toBool() == indented)
            return i;
    }
    return -1;
}

void frm_diseases::disease_parentId_chosen(int index)
{
    guarded([&] {
        // Index 0 (root) or -1 gives 0. Otherwise the store looks up the id by the plain name, and
        // checksPass treats a 0 on a non-root entry as a category that no longer exists.
        m_selDiseaseId = index <= 0 ? 0 : m_store.categoryId(disease_parentId->itemData(index, NameRole).toString());
    });
}

void frm_diseases::disease_datagrid_rowChosen(const QVariant& key)
{
    guarded([&] {
        const auto d = m_store.find(key.toLongLong());
        if (!d) {
            // Deleted by another workstation: show the list as it is now.
            reloadGrid();
            emptyBoxes();
            // The form is reset for a new disease: the code goes back to "0" and only Save is on.
            disease_code->setText(QStringLiteral("0"));
            cmd_save->setEnabled(true);
            cmd_modify->setEnabled(false);
            cmd_delete->setEnabled(false);
            return;
        }
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
        cmd_delete->setEnabled(true);
        m_diseaseId = d->id;
        // A code of 0 is shown as "0", the same as an empty new form.
        disease_code->setText(d->code ? DiseaseStore::codeText(d->code) : QStringLiteral("0"));
        disease_name->setText(d->name);
        // A parentId of 0 or less means the disease sits at the root level, so the root entry is
        // shown.
        if (d->parentId <= 0) {
            disease_parentId->setCurrentIndex(0);
            m_selDiseaseId = 0;
            return;
        }
        const auto parent = m_store.find(d->parentId);
        if (!parent) {
            // Its category was deleted: the user chooses a new one before an Edit.
            disease_parentId->setCurrentIndex(-1);
            m_selDiseaseId = 0;
            return;
        }
        // If the parent's entry is not in the list built when the screen opened, entryOf gives -1.
        // Nothing then shows as chosen, and checksPass refuses Edit until a category is picked.
        disease_parentId->setCurrentIndex(entryOf(*parent));
        m_selDiseaseId = parent->id;
    });
}

// The checks run in this order: a category chosen, then (only when writing) the category still
// exists, then a name. Delete passes false, so a disease whose category has vanished can still be
// deleted.
bool frm_diseases::checksPass(bool writing)
{
    if (disease_parentId->currentIndex() < 0) {
        warning(QStringLiteral("Please select Disease Category!!"));
        disease_parentId->setFocus();
        return false;
    }
    // For example, entry 3 is chosen but was renamed at another workstation. categoryId then found
    // nothing and left m_selDiseaseId at 0, so the write is refused instead of filing the disease
    // at the root.
    if (writing && disease_parentId->currentIndex() > 0 && m_selDiseaseId == 0) {
        // The entry was renamed or deleted since the list was built: filing the
        // disease at the root level instead would put it where nobody asked.
        warning(QStringLiteral("The category \"%1\" no longer exists. Please choose another Category.")
                    .arg(disease_parentId->currentData(NameRole).toString()));
        disease_parentId->setFocus();
        return false;
    }
    if (disease_name->text().isEmpty()) {
        warning(QStringLiteral("Please Enter Disease Name!!"));
        disease_name->setFocus();
        return false;
    }
    return true;
}

// DiseaseStore::isValidCode decides what counts as a number. On failure the text is selected, so
// typing replaces it.
bool frm_diseases::codeIsANumber()
{
    if (DiseaseStore::isValidCode(disease_code->text()))
        return true;
    warning(QStringLiteral("The Code must be a number (for example 12 or 12.5), or 0 for no code."));
    disease_code->setFocus();
    disease_code->selectAll();
    return false;
}

void frm_diseases::cmd_save_clicked()
{
    guarded([&] {
        // The buttons change before the checks, so Edit and Delete are off even when a check
        // fails.
        cmd_modify->setEnabled(false);
        cmd_delete->setEnabled(false);
        // Category and name are checked before the code, so a missing category is reported first.
        if (!checksPass(true) || !codeIsANumber())
            return;
        // A parent of 0 files the disease at the root level.
        m_store.insert(disease_code->text(), disease_name->text(), m_selDiseaseId);
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("New Disease has been Added Successfully!!!"));
    });
}

void frm_diseases::cmd_modify_clicked()
{
    guarded([&] {
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        cmd_delete->setEnabled(false);
        if (!checksPass(true) || !codeIsANumber())
            return;
        // Writes to the disease chosen from the grid (m_diseaseId), not to anything named in the
        // form.
        m_store.update(m_diseaseId, disease_code->text(), disease_name->text(), m_selDiseaseId);
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("Selected Disease has been Updated Successfully!!!"));
    });
}

void frm_diseases::cmd_delete_clicked()
{
    guarded([&] {
        if (!checksPass(false))
            return;
        // The buttons change only after the user confirms, so cancelling leaves the form as it
        // was.
        if (!question(QStringLiteral("Are you sure you want to delete Disease ..."), QStringLiteral("Are you sure ?")))
            return;
        cmd_save->setEnabled(true);
        cmd_delete->setEnabled(false);
        cmd_modify->setEnabled(false);
        // When there is no disease shown (0), or remove returns false, the grid and the boxes are
        // left as they are.
        if (m_diseaseId != 0 && m_store.remove(m_diseaseId)) {
            reloadGrid();
            emptyBoxes();
        }
        // A disease another workstation deleted first is gone all the same.
        warning(QStringLiteral("Selected Disease has been Deleted Successfully!!!"));
    });
}

void frm_diseases::cmd_print_clicked()
{
    guarded([&] {
        // The built-in list of every disease's code and name; it opens in a
        // centred window rather than maximised.
        ReportRequest request;
        request.templateName = QStringLiteral("DISEASES");
        request.title = QStringLiteral("DISEASES");
        request.maximised = false;
        // The request names the report template "DISEASES" and is handed to showReport.
        showReport(request);
    });
}

} // namespace halvern
