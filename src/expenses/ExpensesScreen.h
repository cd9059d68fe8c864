#pragma once

#include "core/Screen.h"
#include "expenses/ExpenseCategoryStore.h"
#include "expenses/ExpenseRules.h"
#include "expenses/ExpenseStore.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

namespace halvern {

class CategoryTreeView;
class RecordGrid;

// "Expenses": what the clinic spends. The entry part records one expense; the
// search panel narrows the list (and the printed report) by dates, category,
// payment mode, maker, status and a text.
class ExpensesScreen : public Screen {
    Q_OBJECT
public:
    explicit ExpensesScreen(AppContext& ctx, QWidget* parent = nullptr);
    // The expenses list prints for whoever keeps the expenses.
    Right listPrintRight() const override { return Right::Expenses; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createLayout();
    QWidget* createEntryPanel();
    QWidget* createSearchPanel();
    void loadLists();
    void connectSignals();
    void setDateBoxes(const QDate& from, const QDate& to);
    void toggleDropdown();

    // A check's message: an information box with the application title.
    void tell(const QString& text);
    // The date of three search boxes, or a message naming them.
    std::optional<QDate> searchDate(QComboBox* day, QComboBox* month, QComboBox* year, const QString& which);
    // The id of a search list's entry: 0 for "All", empty (after a message) for a
    // typed text that is no entry.
    std::optional<qint64> searchListId(QComboBox* list, const QString& what);
    // The search panel as a filter; empty after a message. The range check is
    // Search's own: Print leaves it out.
    std::optional<ExpenseFilter> searchFilter(bool checkRange);
    void showList(const ExpenseFilter& filter);
    // Search with all its steps; false when a check refused it.
    bool runSearch();

    ExpenseEntry currentEntry() const;
    Expense expenseOfEntry() const;
    bool entryPasses();
    void emptyEntry();
    void showTotal();
    void chooseListEntry(QComboBox* list, qint64 id);

    void chooseCategory(QTreeWidgetItem* item);
    void showExpense(const QVariant& key);
    void startAgain();
    void saveExpense();
    void changeExpense();
    void deleteExpense();
    void searchExpenses();
    void printExpenses();

    ExpenseStore m_store;
    ExpenseCategoryStore m_categories;

    // Entry part.
    QLineEdit* m_categoryEdit;
    QToolButton* m_dropdownButton;
    CategoryTreeView* m_dropdown;
    QLineEdit* m_unitsEdit;
    QLineEdit* m_priceEdit;
    QLineEdit* m_totalEdit;
    QLineEdit* m_detailsEdit;
    QLineEdit* m_supplierEdit;
    QComboBox* m_paymentModeList;
    QDateEdit* m_dateEdit;
    QComboBox* m_madeByList;
    QComboBox* m_statusList;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_deleteButton;
    QPushButton* m_printButton;
    RecordGrid* m_grid;

    // Search panel.
    QComboBox* m_searchCategoryList;
    QComboBox* m_searchPaymentModeList;
    QComboBox* m_searchStatusList;
    QLineEdit* m_searchTextEdit;
    QComboBox* m_searchMadeByList;
    QComboBox* m_fromDayList;
    QComboBox* m_fromMonthList;
    QComboBox* m_fromYearList;
    QComboBox* m_toDayList;
    QComboBox* m_toMonthList;
    QComboBox* m_toYearList;
    QPushButton* m_searchButton;

    qint64 m_expenseId = 0; // the expense shown; 0 = none
    qint64 m_shownVersion = 0; // its row_version as shown
    qint64 m_categoryId = 0; // the entry's category; 0 = none or the root level
    bool m_saving = false; // Save, Edit: an empty list after them is no news
};

} // namespace halvern
