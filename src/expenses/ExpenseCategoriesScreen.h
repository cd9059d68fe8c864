#pragma once

#include "core/Screen.h"
#include "expenses/ExpenseCategoryStore.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

namespace halvern {

class CategoryTreeView;

// "Expense Category": the tree of categories expenses are booked under. A
// category is added under the parent chosen from the drop-down copy of the tree,
// or chosen in the tree to be moved under another parent.
class ExpenseCategoriesScreen : public Screen {
    Q_OBJECT
public:
    explicit ExpenseCategoriesScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createLayout();
    void connectSignals();
    void resetScreen();
    void fillTrees();
    void toggleDropdown();
    // The two checks of Save and Edit.
    bool checksPass();
    // Shows a check's message or an error: an information box with the application title.
    void tell(const QString& text);

    void chooseParent(QTreeWidgetItem* item);
    void chooseCategory(QTreeWidgetItem* item);
    void nameTyped(const QString& text);
    void startNewCategory();
    void saveCategory();
    void changeCategory();
    void printCategories();

    ExpenseCategoryStore m_store;
    QLineEdit* m_parentEdit;
    QToolButton* m_dropdownButton;
    CategoryTreeView* m_dropdown;
    QLineEdit* m_nameEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_printButton;
    CategoryTreeView* m_tree;
    // The chosen parent: -1 none, 0 the root level.
    qint64 m_parentId = 0;
    // The category chosen in the tree for a change: 0 none.
    qint64 m_categoryId = 0;
    qint64 m_shownVersion = 0; // its row_version when chosen
};

} // namespace halvern
