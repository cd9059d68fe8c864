/*
 * Runs the "Expense Category" form: a read-only parent box filled from a drop-down tree, a name
 * box, Add, Edit, Save and Print, and the main tree, all fed from ExpenseCategoryStore. Choosing
 * in the drop-down sets m_parentId; choosing in the main tree loads that category and its stored
 * row_version into m_categoryId and m_shownVersion for Edit. Save inserts under the parent, Edit
 * updates with the version check, and a successful write of either ends in resetScreen, which
 * refills both trees and goes back to adding at the root level. Typing a name turns Save on and
 * Edit off.
 */
#include "expenses/ExpenseCategoriesScreen.h"

#include "core/ScreenKeys.h"
#include "expenses/CategoryTreeView.h"
#include "ui/widgets/FormKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace halvern {

ExpenseCategoriesScreen::ExpenseCategoriesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::expenseCategories, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_expense_category"));
    setWindowTitle(tr("Expense Category"));
    createLayout();
    connectSignals();
    // Runs after createLayout because it fills widgets made there.
    guarded([&] { resetScreen(); });
}

void ExpenseCategoriesScreen::createLayout()
{
    m_parentEdit = form::lineEdit(QStringLiteral("txt_exp_category"));
    m_parentEdit->setReadOnly(true);
    m_parentEdit->setMinimumWidth(260);
    m_dropdownButton = new QToolButton;
    m_dropdownButton->setObjectName(QStringLiteral("cmd_down"));
    m_dropdownButton->setArrowType(Qt::DownArrow);
    m_dropdownButton->setToolTip(tr("Choose the category above"));
    m_nameEdit = form::lineEdit(QStringLiteral("txt_exp_name"), 100);
    m_nameEdit->setMinimumWidth(260);

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_Add"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    auto* parentRow = new QHBoxLayout;
    parentRow->setSpacing(2);
    parentRow->addWidget(m_parentEdit, 1);
    parentRow->addWidget(m_dropdownButton);
    fields->addWidget(form::label(tr("Category"), m_parentEdit), 0, 0);
    fields->addLayout(parentRow, 0, 1);
    fields->addWidget(form::label(tr("Name"), m_nameEdit, true), 1, 0);
    fields->addWidget(m_nameEdit, 1, 1);
    QHBoxLayout* buttons = form::buttonRow({m_addButton, m_editButton, m_saveButton, m_printButton});
    buttons->setSpacing(8);
    fields->addLayout(buttons, 2, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    m_tree = new CategoryTreeView;
    m_tree->setObjectName(QStringLiteral("trv_exp_category"));
    m_tree->setMinimumSize(460, 340);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addWidget(m_tree, 1);

    // The drop-down lies over the form below the category box, outside the layout.
    m_dropdown = new CategoryTreeView(this);
    m_dropdown->setObjectName(QStringLiteral("trv_dropdown"));
    m_dropdown->setFrameShape(QFrame::Box);
    m_dropdown->hide();

    setTabOrder(m_dropdownButton, m_nameEdit);
    setTabOrder(m_nameEdit, m_addButton);
    setTabOrder(m_addButton, m_editButton);
    setTabOrder(m_editButton, m_saveButton);
    setTabOrder(m_saveButton, m_printButton);
    setTabOrder(m_printButton, m_tree);
}

void ExpenseCategoriesScreen::connectSignals()
{
    connect(m_dropdownButton, &QToolButton::clicked, this, &ExpenseCategoriesScreen::toggleDropdown);
    connect(m_dropdown, &CategoryTreeView::nodeChosen, this, &ExpenseCategoriesScreen::chooseParent);
    connect(m_tree, &CategoryTreeView::nodeChosen, this, &ExpenseCategoriesScreen::chooseCategory);
    connect(m_nameEdit, &QLineEdit::textEdited, this, &ExpenseCategoriesScreen::nameTyped);
    connect(m_addButton, &QPushButton::clicked, this, &ExpenseCategoriesScreen::startNewCategory);
    connect(m_saveButton, &QPushButton::clicked, this, &ExpenseCategoriesScreen::saveCategory);
    connect(m_editButton, &QPushButton::clicked, this, &ExpenseCategoriesScreen::changeCategory);
    connect(m_printButton, &QPushButton::clicked, this, &ExpenseCategoriesScreen::printCategories);
}

void ExpenseCategoriesScreen::tell(const QString& text) { m_ctx.messenger().information(text); }

void ExpenseCategoriesScreen::fillTrees()
{
    try {
        // One read feeds both trees, so the drop-down offers exactly the categories of the main
        // tree; when the read fails, both trees keep what they showed before.
        const QList<ExpenseCategory> categories = m_store.inUse();
        m_tree->fill(categories);
        m_dropdown->fill(categories);
    } catch (const std::exception& e) {
        tell(QString::fromStdString(e.what()));
    }
}

void ExpenseCategoriesScreen::resetScreen()
{
    fillTrees();
    m_parentEdit->setText(ExpenseCategoryStore::rootName());
    // With parent 0 a Save straight after a reset adds a top-level category.
    m_parentId = 0;
    m_nameEdit->clear();
    // 0 here, with Edit disabled, means no category is chosen for a change.
    m_categoryId = 0;
    m_saveButton->setEnabled(false);
    m_editButton->setEnabled(false);
}

void ExpenseCategoriesScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Only an open drop-down is moved; a hidden one is placed when it is next opened.
    if (m_dropdown->isVisible())
        m_dropdown->placeBelow(m_parentEdit, m_dropdownButton);
}

void ExpenseCategoriesScreen::toggleDropdown() { m_dropdown->toggleBelow(m_parentEdit, m_dropdownButton); }

void ExpenseCategoriesScreen::chooseParent(QTreeWidgetItem* item)
{
    m_parentEdit->setText(item->text(0));
    m_parentId = CategoryTreeView::idOf(item);
    m_dropdown->hide();
    m_nameEdit->setFocus();
}

void ExpenseCategoriesScreen::chooseCategory(QTreeWidgetItem* item)
{
    const qint64 id = CategoryTreeView::idOf(item);
    // The root gives 0 and no item gives -1, so neither is chosen; any other node has a parent
    // item, because the root is the only top-level item.
    if (id <= 0)
        return;
    QTreeWidgetItem* parent = item->parent();
    m_parentEdit->setText(parent->text(0));
    m_parentId = CategoryTreeView::idOf(parent);
    m_nameEdit->setText(item->text(0));
    m_categoryId = id;
    // The name and version as stored now: an Edit from an older tree would undo another's change.
    guarded([&] {
        // When no row is found, the name from the tree stays shown.
        if (const std::optional<ExpenseCategory> stored = m_store.find(id)) {
            m_nameEdit->setText(stored->name);
            m_shownVersion = stored->version;
        }
    });
    m_nameEdit->setFocus();
    m_editButton->setEnabled(true);
    // Save stays off until the name is typed.
    m_saveButton->setEnabled(false);
}

void ExpenseCategoriesScreen::nameTyped(const QString& text)
{
    // A name of only spaces counts as empty, as in checksPass.
    const bool empty = text.trimmed().isEmpty();
    m_saveButton->setEnabled(!empty);
    // Any typed change turns Edit off, so after typing the name goes through Save, which adds it
    // as a new category under the shown parent.
    m_editButton->setEnabled(false);
}

void ExpenseCategoriesScreen::startNewCategory()
{
    m_dropdown->hide();
    m_parentEdit->clear();
    // -1 means no parent, so checksPass refuses a save until one is picked from the drop-down.
    m_parentId = -1;
    m_nameEdit->clear();
    // Nothing to save or change until a name is typed.
    m_saveButton->setEnabled(false);
    m_editButton->setEnabled(false);
}

bool ExpenseCategoriesScreen::checksPass()
{
    // Both are tested: after Add the box is empty and the id is -1.
    if (m_parentEdit->text().trimmed().isEmpty() || m_parentId < 0) {
        tell(tr("Please select the Expense Category"));
        m_dropdownButton->setFocus();
        return false;
    }
    if (m_nameEdit->text().trimmed().isEmpty()) {
        tell(tr("Please type the Expense Name"));
        m_nameEdit->setFocus();
        return false;
    }
    return true;
}

void ExpenseCategoriesScreen::saveCategory()
{
    if (!checksPass())
        return;
    try {
        // The store trims the name and applies firstUpper; m_parentId is 0 for the root level or a
        // category id.
        m_store.insert(m_nameEdit->text(), m_parentId);
    } catch (const std::exception& e) {
        tell(QString::fromStdString(e.what()));
        return;
    }
    // Reached only after a successful insert, so a failed one keeps the typed entry on screen.
    resetScreen();
}

void ExpenseCategoriesScreen::changeCategory()
{
    if (!checksPass())
        return;
    try {
        // Under itself or its own descendant the category would form a loop that
        // no longer reaches the root: it and its subtree would leave the tree.
        if (m_store.placesUnderItself(m_categoryId, m_parentId)) {
            tell(tr("\"%1\" cannot be placed under itself or under one of its own sub-categories. "
                    "Please choose another Category.")
                     .arg(m_nameEdit->text().trimmed()));
            m_dropdownButton->setFocus();
            return;
        }
        const sql::VersionedWrite written
            = m_store.update(m_categoryId, m_nameEdit->text(), m_parentId, m_shownVersion);
        // Any result other than Written is handed to storedRecordWanted, and the screen reloads
        // only when that returns true.
        if (written != sql::VersionedWrite::Written) {
            if (storedRecordWanted(RecordKind::ExpenseCategory, written))
                resetScreen(); // the tree as stored now; the category is chosen again from it
            return;
        }
    } catch (const std::exception& e) {
        tell(QString::fromStdString(e.what()));
        return;
    }
    // Reached only after a Written update.
    resetScreen();
}

void ExpenseCategoriesScreen::printCategories()
{
    guarded([&] {
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_EXPENSE_CATEGORIES.rpt");
        request.title = tr("EXPENSES CATEGORY");
        showReport(request);
    });
}

} // namespace halvern
