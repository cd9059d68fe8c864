/*
 * The expenses screen: an entry form, a search panel and a paged grid over ExpenseStore. Choosing
 * a grid row loads the expense into the form and records its id and row version; Edit and Delete
 * then write against that version, while Save inserts whatever the form holds. Each write is
 * preceded by checkExpense and followed by a new search from the panel and an emptied form.
 * searchFilter turns the panel's boxes into one ExpenseFilter that both the grid's pager and the
 * printed report use.
 */
#include "expenses/ExpensesScreen.h"

#include "core/Navigator.h"
#include "core/ReportFormula.h"
#include "core/ScreenKeys.h"
#include "expenses/CategoryTreeView.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace halvern {

namespace {

// Both first entries carry id 0: in the search lists it means All to ExpenseFilter, in the entry
// lists it means nothing chosen, which checkExpense refuses.
QString allEntry() { return ExpensesScreen::tr("All"); }
QString selectEntry() { return ExpensesScreen::tr("Select"); }
// Rows the grid asks the pager for at a time.
constexpr int pageSize = 200;

// Units and unit price start as "1" and "0"; a zero total reads "0" as they do.
QString totalText(Money total) { return total.raw() == 0 ? QStringLiteral("0") : amountText(total); }

// Editable so a value can be typed; searchListId matches the typed text against the entries and
// refuses one that matches none.
QComboBox* searchList(const QString& objectName, int minimumWidth)
{
    QComboBox* list = form::comboBox(objectName, minimumWidth);
    list->setEditable(true);
    // A typed value is looked up, never added to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

// Clearing first lets loadLists run again without doubling entries; the first entry, id 0, is
// selected, so a refilled list starts at All or Select.
void fillNamed(QComboBox* list, const QString& first, const QList<NamedId>& entries)
{
    list->clear();
    list->addItem(first, qint64(0));
    for (const NamedId& e : entries)
        list->addItem(e.name, e.id);
    list->setCurrentIndex(0);
}

// Months 1 to 12 map to indexes 0 to 11; an index outside the list gives an empty string.
QString monthText(int month) { return monthAbbreviations().value(month - 1); }

// #month/day/year#, as the report's date formulas are written.
QString dateFormula(const QString& name, const QDate& date)
{
    // Month first, without padding: date_from for 7 March 2024 gives date_from=#3/7/2024#.
    return QStringLiteral("%1=#%2/%3/%4#").arg(name).arg(date.month()).arg(date.day()).arg(date.year());
}

} // namespace

// Widgets are created before connectSignals, which connects them. Edit and Delete stay off until a
// row is shown, since no expense id is held yet. A failure reading categories is only told, so the
// list still opens; the opening list is built from its own filter for today and Paid, not read
// back from the search boxes, which setDateBoxes sets to match.
ExpensesScreen::ExpensesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::expenses, parent)
    , m_store(ctx.db())
    , m_categories(ctx.db())
{
    setObjectName(QStringLiteral("frm_expenses"));
    setWindowTitle(tr("Expenses"));
    createLayout();
    connectSignals();
    m_editButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    guarded([&] {
        try {
            m_dropdown->fill(m_categories.inUse());
        } catch (const std::exception& e) {
            m_ctx.messenger().information(QString::fromStdString(e.what()));
        }
        const QDate today = QDate::currentDate();
        setDateBoxes(today, today);
        m_dateEdit->setDate(today);
        // The screen opens on today's paid expenses.
        ExpenseFilter opening;
        opening.from = today;
        opening.to = today;
        opening.status = 1;
        showList(opening);
    });
    guarded([&] { loadLists(); });
}

void ExpensesScreen::createLayout()
{
    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmd_delete"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    // Nine columns; the types, the widths below and the cells built in showList follow this order
    // one for one.
    m_grid = new RecordGrid(tr("Expenses"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Date"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Category"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Description"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Units"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Unit Price"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Total"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mode"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Supplier"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Made by")});
    m_grid->setObjectName(QStringLiteral("exp_grid"));
    // Expenses other workstations add, change or delete show as they are, where the user left the list.
    m_grid->followChanges(m_ctx.db(), {QStringLiteral("EXPENSES"), QStringLiteral("EXPENSE_CATEGORY")});
    m_grid->setColumnTypes({CellType::Date, CellType::Text, CellType::Text, CellType::Number, CellType::Money,
                               CellType::Money, CellType::Text, CellType::Text, CellType::Text},
        QStringLiteral("dd MMM yyyy"));
    // Units, Unit Price and Total.
    for (int column : {3, 4, 5})
        m_grid->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Seven rows at least: the screen fits a 1366x768 laptop; taller frames give the list the rest.
    m_grid->setMinimumSize(1100, 240);
    QHeaderView* header = m_grid->table()->horizontalHeader();
    // A width of 0 leaves the column unsized, since Description (column 2) stretches instead.
    const int widths[] = {95, 130, 0, 55, 85, 95, 100, 170, 90};
    for (int column = 0; column < 9; ++column) {
        if (widths[column] > 0)
            header->resizeSection(column, widths[column]);
    }
    // The description takes what the other columns leave.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    QWidget* entry = createEntryPanel();
    // The entry panel takes three fifths of the spare width, the search panel two.
    top->addWidget(entry, 3);
    top->addWidget(createSearchPanel(), 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    QHBoxLayout* buttons = form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton, m_printButton});
    buttons->setSpacing(8);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    // The drop-down lies over the form below the category box, outside the layout.
    m_dropdown = new CategoryTreeView(this);
    m_dropdown->setObjectName(QStringLiteral("trv_dropdown"));
    m_dropdown->setFrameShape(QFrame::Box);
    m_dropdown->hide();

    // The chain starts at the dropdown button because the category box is read only, and it ends
    // at Save.
    setTabOrder(m_dropdownButton, m_unitsEdit);
    setTabOrder(m_unitsEdit, m_priceEdit);
    setTabOrder(m_priceEdit, m_detailsEdit);
    setTabOrder(m_detailsEdit, m_supplierEdit);
    setTabOrder(m_supplierEdit, m_paymentModeList);
    setTabOrder(m_paymentModeList, m_dateEdit);
    setTabOrder(m_dateEdit, m_madeByList);
    setTabOrder(m_madeByList, m_statusList);
    setTabOrder(m_statusList, m_saveButton);
}

// The category box is read only: its text is set only together with m_categoryId, by
// chooseCategory or showExpense, keeping the two in step. Units, price and total start as 1, 0 and
// 0, the values emptyEntry restores.
QWidget* ExpensesScreen::createEntryPanel()
{
    m_categoryEdit = form::lineEdit(QStringLiteral("txt_exp_category"));
    m_categoryEdit->setReadOnly(true);
    m_dropdownButton = new QToolButton;
    m_dropdownButton->setObjectName(QStringLiteral("cmd_down"));
    m_dropdownButton->setArrowType(Qt::DownArrow);
    m_dropdownButton->setToolTip(tr("Choose the category"));
    m_unitsEdit = form::lineEdit(QStringLiteral("exp_quantity"), 15);
    m_unitsEdit->setText(QStringLiteral("1"));
    m_priceEdit = form::lineEdit(QStringLiteral("exp_price"), 20);
    m_priceEdit->setText(QStringLiteral("0"));
    m_totalEdit = form::lineEdit(QStringLiteral("exp_total"), 30);
    m_totalEdit->setText(QStringLiteral("0"));
    // The total is never typed; showTotal fills it from units and price.
    m_totalEdit->setEnabled(false);
    for (QLineEdit* amount : {m_unitsEdit, m_priceEdit, m_totalEdit}) {
        amount->setAlignment(Qt::AlignRight);
        amount->setMaximumWidth(130);
    }
    m_detailsEdit = form::lineEdit(QStringLiteral("exp_details"), 255);
    m_supplierEdit = form::lineEdit(QStringLiteral("exp_supplier"), 100);
    m_paymentModeList = form::comboBox(QStringLiteral("exp_payment_type"), 160);
    m_dateEdit = new QDateEdit;
    m_dateEdit->setObjectName(QStringLiteral("exp_date"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_madeByList = form::comboBox(QStringLiteral("exp_madeby"), 160);
    m_statusList = form::comboBox(QStringLiteral("cmb_Status"));
    // Index 0 is Paid and 1 is Unpaid; expenseOfEntry and showExpense map these to status 1 and 2.
    m_statusList->addItems({tr("Paid"), tr("Unpaid")});

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(2);
    categoryRow->addWidget(m_categoryEdit, 1);
    categoryRow->addWidget(m_dropdownButton);
    fields->addWidget(form::label(tr("Category"), m_categoryEdit, true), 0, 0);
    fields->addLayout(categoryRow, 0, 1, 1, 3);
    fields->addWidget(form::label(tr("Units"), m_unitsEdit, true), 1, 0);
    fields->addWidget(m_unitsEdit, 1, 1);
    fields->addWidget(form::label(tr("Unit Price"), m_priceEdit, true), 1, 2);
    fields->addWidget(m_priceEdit, 1, 3);
    fields->addWidget(form::label(tr("Total"), m_totalEdit), 2, 2);
    fields->addWidget(m_totalEdit, 2, 3);
    fields->addWidget(form::label(tr("Description"), m_detailsEdit, true), 3, 0);
    fields->addWidget(m_detailsEdit, 3, 1, 1, 3);
    fields->addWidget(form::label(tr("Supplier"), m_supplierEdit), 4, 0);
    fields->addWidget(m_supplierEdit, 4, 1, 1, 3);
    fields->addWidget(form::label(tr("Payment Mode"), m_paymentModeList, true), 5, 0);
    fields->addWidget(m_paymentModeList, 5, 1);
    fields->addWidget(form::label(tr("Date"), m_dateEdit), 5, 2);
    fields->addWidget(m_dateEdit, 5, 3);
    fields->addWidget(form::label(tr("Made by"), m_madeByList, true), 6, 0);
    fields->addWidget(m_madeByList, 6, 1);
    fields->addWidget(form::label(tr("Status"), m_statusList), 6, 2);
    fields->addWidget(m_statusList, 6, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    return panel;
}

// Every list here is editable and searchFilter reads the typed text, not the selected index. The
// day list offers 1 to 31 for every month, leaving dateOfBoxes to refuse a day past the month's
// end; the suffix gives the to-date boxes object names of their own.
QWidget* ExpensesScreen::createSearchPanel()
{
    m_searchCategoryList = searchList(QStringLiteral("s_exp_category"), 180);
    m_searchPaymentModeList = searchList(QStringLiteral("s_exp_payment_type"), 180);
    m_searchStatusList = searchList(QStringLiteral("s_exp_status"), 180);
    m_searchStatusList->addItems({tr("Paid"), tr("Unpaid")});
    m_searchTextEdit = form::lineEdit(QStringLiteral("s_exp_name"), 255);
    m_searchMadeByList = searchList(QStringLiteral("s_exp_madeby"), 180);
    auto dateBoxes = [](const QString& suffix, QComboBox*& day, QComboBox*& month, QComboBox*& year) {
        day = searchList(QStringLiteral("s_exp_day") + suffix, 0);
        for (int d = 1; d <= 31; ++d)
            day->addItem(QString::number(d));
        month = searchList(QStringLiteral("s_exp_month") + suffix, 0);
        month->addItems(monthAbbreviations());
        year = searchList(QStringLiteral("s_exp_year") + suffix, 0);
        year->addItems(searchYears(QDate::currentDate()));
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(day);
        row->addWidget(month);
        row->addWidget(year);
        row->addStretch();
        return row;
    };
    QHBoxLayout* fromRow = dateBoxes(QString(), m_fromDayList, m_fromMonthList, m_fromYearList);
    QHBoxLayout* toRow = dateBoxes(QStringLiteral("_to"), m_toDayList, m_toMonthList, m_toYearList);
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_search"));

    auto* frame = new QGroupBox(tr("Search"));
    // Search criteria are not input that asks before the screen closes.
    ignoreTypedInput(frame);
    auto* fields = form::fieldGrid(frame);
    fields->addWidget(form::label(tr("Date from"), m_fromDayList), 0, 0);
    fields->addLayout(fromRow, 0, 1);
    fields->addWidget(form::label(tr("Date to"), m_toDayList), 1, 0);
    fields->addLayout(toRow, 1, 1);
    fields->addWidget(form::label(tr("Category"), m_searchCategoryList), 2, 0);
    fields->addWidget(m_searchCategoryList, 2, 1);
    fields->addWidget(form::label(tr("Payment Mode"), m_searchPaymentModeList), 3, 0);
    fields->addWidget(m_searchPaymentModeList, 3, 1);
    fields->addWidget(form::label(tr("Made by"), m_searchMadeByList), 4, 0);
    fields->addWidget(m_searchMadeByList, 4, 1);
    fields->addWidget(form::label(tr("Status"), m_searchStatusList), 5, 0);
    fields->addWidget(m_searchStatusList, 5, 1);
    fields->addWidget(form::label(tr("Search by Description or Supplier"), m_searchTextEdit), 6, 0);
    fields->addWidget(m_searchTextEdit, 6, 1);
    fields->addLayout(form::buttonRow({m_searchButton}), 7, 0, 1, 2);
    fields->setColumnStretch(1, 1);
    return frame;
}

// The search category list takes every category whatever its status, so expenses under a category
// out of use can still be found, while the entry form chooses only from the tree of categories in
// use. The chosen category is cleared along with the refill.
void ExpensesScreen::loadLists()
{
    QList<NamedId> categories;
    for (const ExpenseCategory& c : m_categories.allByName())
        categories.append({c.id, c.name});
    fillNamed(m_searchCategoryList, allEntry(), categories);
    const QList<NamedId> modes = m_store.paymentModes();
    fillNamed(m_paymentModeList, selectEntry(), modes);
    fillNamed(m_searchPaymentModeList, allEntry(), modes);
    const QList<NamedId> makers = m_store.makers();
    fillNamed(m_madeByList, selectEntry(), makers);
    fillNamed(m_searchMadeByList, allEntry(), makers);
    m_categoryEdit->clear();
    m_categoryId = 0;
}

void ExpensesScreen::connectSignals()
{
    connect(m_dropdownButton, &QToolButton::clicked, this, &ExpensesScreen::toggleDropdown);
    connect(m_dropdown, &CategoryTreeView::nodeChosen, this, &ExpensesScreen::chooseCategory);
    // Either box changing recomputes the total while the user types.
    connect(m_unitsEdit, &QLineEdit::textChanged, this, &ExpensesScreen::showTotal);
    connect(m_priceEdit, &QLineEdit::textChanged, this, &ExpensesScreen::showTotal);
    connect(m_grid, &RecordGrid::rowChosen, this, &ExpensesScreen::showExpense);
    connect(m_addButton, &QPushButton::clicked, this, &ExpensesScreen::startAgain);
    connect(m_saveButton, &QPushButton::clicked, this, &ExpensesScreen::saveExpense);
    connect(m_editButton, &QPushButton::clicked, this, &ExpensesScreen::changeExpense);
    connect(m_deleteButton, &QPushButton::clicked, this, &ExpensesScreen::deleteExpense);
    connect(m_printButton, &QPushButton::clicked, this, &ExpensesScreen::printExpenses);
    connect(m_searchButton, &QPushButton::clicked, this, &ExpensesScreen::searchExpenses);
}

void ExpensesScreen::setDateBoxes(const QDate& from, const QDate& to)
{
    // setCurrentText on these editable lists sets the text even when no entry holds it.
    m_fromDayList->setCurrentText(QString::number(from.day()));
    m_fromMonthList->setCurrentText(monthText(from.month()));
    m_fromYearList->setCurrentText(QString::number(from.year()));
    m_toDayList->setCurrentText(QString::number(to.day()));
    m_toMonthList->setCurrentText(monthText(to.month()));
    m_toYearList->setCurrentText(QString::number(to.year()));
}

void ExpensesScreen::tell(const QString& text) { m_ctx.messenger().information(text); }

void ExpensesScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // The dropdown lies outside the layout, so it is placed again by hand when the screen changes
    // size.
    if (m_dropdown->isVisible())
        m_dropdown->placeBelow(m_categoryEdit, m_dropdownButton);
}

void ExpensesScreen::toggleDropdown() { m_dropdown->toggleBelow(m_categoryEdit, m_dropdownButton); }

void ExpensesScreen::chooseCategory(QTreeWidgetItem* item)
{
    // Text and id are set together; currentEntry treats empty text as no category whatever
    // m_categoryId holds.
    m_categoryEdit->setText(item->text(0));
    m_categoryId = CategoryTreeView::idOf(item);
    m_dropdown->hide();
    m_unitsEdit->setFocus();
}

void ExpensesScreen::showTotal()
{
    // Units "2" and price "12.5" show 25 as amountText formats it; a box that does not parse shows
    // 0.
    m_totalEdit->setText(totalText(totalWhileTyping(m_unitsEdit->text(), m_priceEdit->text())));
}

// A date that is not in the calendar is told with the typed parts and which of the two dates it
// is, and focus goes to its day box; the empty result stops searchFilter.
std::optional<QDate> ExpensesScreen::searchDate(QComboBox* day, QComboBox* month, QComboBox* year, const QString& which)
{
    const std::optional<QDate> date = dateOfBoxes(day->currentText(), month->currentText(), year->currentText());
    if (!date) {
        tell(tr("%1 %2 %3 is not a date of the calendar. Please correct the Date %4.")
                 .arg(day->currentText().trimmed(), month->currentText().trimmed(), year->currentText().trimmed(),
                     which));
        day->setFocus();
    }
    return date;
}

// An empty box means All (id 0). An exact case-sensitive match is tried first so it wins over an
// entry differing only in case; then a whole-string match ignoring case, so "cash" finds "Cash".
// Typing the first entry's text finds it with id 0, so "All" works too; anything else is told,
// focused and refused.
std::optional<qint64> ExpensesScreen::searchListId(QComboBox* list, const QString& what)
{
    const QString typed = list->currentText().trimmed();
    if (typed.isEmpty())
        return 0;
    int i = list->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = list->findText(typed, Qt::MatchFixedString);
    if (i < 0) {
        tell(tr("There is no %1 \"%2\". Please choose one from the list.").arg(what, typed));
        list->setFocus();
        return std::nullopt;
    }
    return list->itemData(i).toLongLong();
}

// Checks the boxes in panel order (from date, to date, range, category, payment mode, maker,
// status) and stops at the first refusal, already told. checkRange is false for printing, so there
// a reversed range is not refused. Status is compared case-insensitively with the translated Paid
// or Unpaid, and the text is taken as typed, untrimmed.
std::optional<ExpenseFilter> ExpensesScreen::searchFilter(bool checkRange)
{
    ExpenseFilter f;
    const std::optional<QDate> from = searchDate(m_fromDayList, m_fromMonthList, m_fromYearList, tr("from"));
    if (!from)
        return std::nullopt;
    const std::optional<QDate> to = searchDate(m_toDayList, m_toMonthList, m_toYearList, tr("to"));
    if (!to)
        return std::nullopt;
    if (checkRange) {
        if (const std::optional<QString> refusal = rangeRefusal(*from, *to)) {
            tell(*refusal);
            return std::nullopt;
        }
    }
    f.from = *from;
    f.to = *to;
    const std::optional<qint64> category = searchListId(m_searchCategoryList, tr("category"));
    if (!category)
        return std::nullopt;
    const std::optional<qint64> mode = searchListId(m_searchPaymentModeList, tr("payment mode"));
    if (!mode)
        return std::nullopt;
    const std::optional<qint64> maker = searchListId(m_searchMadeByList, tr("employee"));
    if (!maker)
        return std::nullopt;
    const QString status = m_searchStatusList->currentText().trimmed();
    if (status.compare(tr("Paid"), Qt::CaseInsensitive) == 0) {
        f.status = 1;
    } else if (status.compare(tr("Unpaid"), Qt::CaseInsensitive) == 0) {
        f.status = 2;
    } else {
        tell(tr("There is no status \"%1\". Please choose Paid or Unpaid.").arg(status));
        m_searchStatusList->setFocus();
        return std::nullopt;
    }
    f.categoryId = *category;
    f.paymentModeId = *mode;
    f.madeById = *maker;
    f.text = m_searchTextEdit->text();
    return f;
}

void ExpensesScreen::showList(const ExpenseFilter& filter)
{
    // English so the month abbreviation in the dd MMM yyyy cells does not depend on the system
    // locale.
    const QLocale english(QLocale::English);
    // Pages follow one another by the last row shown, so a list of years of
    // expenses opens as fast as a list of one day.
    auto last = std::make_shared<std::optional<ExpenseListPosition>>();
    // The pager can run after this method returns, so it holds its own copies of the store and
    // filter, a shared position that successive pages update, and a QPointer that lets a deferred
    // message be dropped once the screen is gone.
    const ExpenseStore store = m_store;
    QPointer<ExpensesScreen> screen(this);
    m_grid->setPager(
        [store, filter, last, english, screen](int offset, int limit) {
            // Offset 0 means the grid starts over, so the position is forgotten; otherwise the
            // offset is unused, since each page follows from the last row.
            if (offset == 0)
                last->reset();
            QList<Expense> expenses;
            try {
                expenses = store.search(filter, limit, *last);
            } catch (const std::exception& e) {
                // A failing first page is thrown on to the caller; only later pages end the list
                // with a message.
                if (offset == 0)
                    throw;
                // A later page fails while the list scrolls: the list ends here.
                const QString message = QString::fromStdString(e.what());
                // Shown later from the event loop rather than from inside the pager, and only
                // while the screen still exists.
                QTimer::singleShot(0, screen, [screen, message] {
                    if (screen)
                        screen->information(message);
                });
                return QList<GridRow>();
            }
            QList<GridRow> rows;
            rows.reserve(expenses.size());
            for (const Expense& e : expenses) {
                // Cells follow the grid's column order; Made by shows the first name.
                rows.append({e.id,
                    {english.toString(e.date, QStringLiteral("dd MMM yyyy")), e.categoryName, e.details,
                        unitsText(e.quantity), amountText(e.price), amountText(e.total), e.paymentMode, e.supplier,
                        e.madeByFirstName}});
            }
            // Kept only when the page has rows, so an empty page leaves the position as it was.
            if (!expenses.isEmpty())
                *last = ExpenseListPosition {expenses.last().date, expenses.last().id};
            return rows;
        },
        pageSize);
}

bool ExpensesScreen::runSearch()
{
    // On a refused filter the list is left as it was and false is returned. While saving or
    // changing, the no-results message is held back since that method tells its own result.
    const std::optional<ExpenseFilter> filter = searchFilter(true);
    if (!filter)
        return false;
    showList(*filter);
    if (m_grid->rowCount() == 0 && !m_saving)
        information(tr("No Search Results Found"));
    return true;
}

void ExpensesScreen::searchExpenses()
{
    guarded([&] { runSearch(); });
}

ExpenseEntry ExpensesScreen::currentEntry() const
{
    ExpenseEntry e;
    // Empty text counts as no category even if m_categoryId still holds an earlier choice.
    e.categoryId = m_categoryEdit->text().isEmpty() ? 0 : m_categoryId;
    e.units = m_unitsEdit->text();
    e.unitPrice = m_priceEdit->text();
    e.details = m_detailsEdit->text();
    e.paymentModeId = m_paymentModeList->currentData().toLongLong();
    e.madeById = m_madeByList->currentData().toLongLong();
    return e;
}

Expense ExpensesScreen::expenseOfEntry() const
{
    Expense e;
    // The version read by showExpense; update checks it, insert does not use it.
    e.version = m_shownVersion;
    e.categoryId = m_categoryId;
    e.details = m_detailsEdit->text();
    // Both callers run entryPasses first, so units and price parse here; units pass through Money,
    // so at most four decimals are stored.
    e.quantity = Money::parse(m_unitsEdit->text()).value_or(Money()).toDouble();
    e.price = Money::parse(m_priceEdit->text()).value_or(Money());
    e.paymentModeId = m_paymentModeList->currentData().toLongLong();
    e.date = m_dateEdit->date();
    e.madeById = m_madeByList->currentData().toLongLong();
    // Index 1 (Unpaid) is status 2; anything else is status 1 (Paid).
    e.status = m_statusList->currentIndex() == 1 ? 2 : 1;
    e.supplier = m_supplierEdit->text();
    return e;
}

bool ExpensesScreen::entryPasses()
{
    const std::optional<ExpenseRefusal> refusal = checkExpense(currentEntry());
    if (!refusal)
        return true;
    tell(refusal->message);
    QWidget* focus = nullptr;
    // Every ExpenseField has a case, so focus is set before use; a category refusal focuses the
    // dropdown button because the category box is read only.
    switch (refusal->field) {
    case ExpenseField::Category:
        focus = m_dropdownButton;
        break;
    case ExpenseField::Units:
        focus = m_unitsEdit;
        break;
    case ExpenseField::UnitPrice:
        focus = m_priceEdit;
        break;
    case ExpenseField::Details:
        focus = m_detailsEdit;
        break;
    case ExpenseField::PaymentMode:
        focus = m_paymentModeList;
        break;
    case ExpenseField::MadeBy:
        focus = m_madeByList;
        break;
    }
    focus->setFocus();
    return false;
}

void ExpensesScreen::emptyEntry()
{
    // Restores the values createEntryPanel starts with; the status list keeps its choice.
    m_categoryEdit->clear();
    m_categoryId = 0;
    m_unitsEdit->setText(QStringLiteral("1"));
    m_priceEdit->setText(QStringLiteral("0"));
    m_detailsEdit->clear();
    m_totalEdit->setText(QStringLiteral("0"));
    m_supplierEdit->clear();
    m_paymentModeList->setCurrentIndex(0);
    m_dateEdit->setDate(QDate::currentDate());
    m_madeByList->setCurrentIndex(0);
    // The boxes no longer show an expense: nothing later may act on the one shown before.
    m_expenseId = 0;
}

void ExpensesScreen::chooseListEntry(QComboBox* list, qint64 id)
{
    // Id 0, or an id no longer in the list such as a removed payment mode, selects the first
    // entry, Select, which checkExpense then refuses.
    const int i = id > 0 ? list->findData(id) : -1;
    list->setCurrentIndex(i < 0 ? 0 : i);
}

void ExpensesScreen::showExpense(const QVariant& key)
{
    guarded([&] {
        const std::optional<Expense> e = m_store.find(key.toLongLong());
        if (!e) {
            // Deleted by another workstation since the list was read.
            emptyEntry();
            m_saveButton->setEnabled(true);
            m_editButton->setEnabled(false);
            m_deleteButton->setEnabled(false);
            information(tr("This expense no longer exists; another workstation may have deleted it."));
            return;
        }
        // While a stored expense is shown Save is off, so it can be written only through Edit,
        // against the version recorded below, or removed through Delete.
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
        m_expenseId = e->id;
        m_shownVersion = e->version;
        // find uses left joins, so a missing category comes back with an empty name; the id is
        // dropped too, and checkExpense then asks for a category before Edit.
        const bool hasCategory = !e->categoryName.isEmpty();
        m_categoryEdit->setText(hasCategory ? e->categoryName : QString());
        m_categoryId = hasCategory ? e->categoryId : 0;
        m_detailsEdit->setText(e->details);
        m_unitsEdit->setText(unitsText(e->quantity));
        m_priceEdit->setText(amountText(e->price));
        m_totalEdit->setText(totalText(e->total));
        chooseListEntry(m_paymentModeList, e->paymentModeId);
        // A stored date that does not read as a date shows as today.
        m_dateEdit->setDate(e->date.isValid() ? e->date : QDate::currentDate());
        chooseListEntry(m_madeByList, e->madeById);
        m_statusList->setCurrentIndex(e->status == 2 ? 1 : 0);
        m_supplierEdit->setText(e->supplier);
    });
}

void ExpensesScreen::startAgain()
{
    // The screen is made afresh: every list is read again.
    if (Navigator* navigator = m_ctx.navigator()) {
        navigator->closeScreens({screenKey()});
        navigator->openScreen(screenKey());
    }
}

void ExpensesScreen::saveExpense()
{
    // Set around the whole save so runSearch does not add its no-results message to the save's
    // own; cleared after the guarded call.
    m_saving = true;
    guarded([&] {
        if (!entryPasses())
            return;
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        // Insert, then search again from the panel as it stands, then empty the form, so the new
        // expense is listed only if the panel's filter selects it. If insert throws, the form
        // stays as typed.
        m_store.insert(expenseOfEntry());
        runSearch();
        emptyEntry();
        information(tr("New Expense has been added successfully!!!"));
    });
    m_saving = false;
}

void ExpensesScreen::changeExpense()
{
    m_saving = true;
    guarded([&] {
        if (!entryPasses())
            return;
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        // update throws for Gone, so the result is Written or ChangedElsewhere. On
        // ChangedElsewhere nothing was written: the buttons return to the shown-expense state, and
        // the stored row replaces the form only if storedRecordWanted returns true.
        const sql::VersionedWrite written = m_store.update(m_expenseId, expenseOfEntry());
        if (written != sql::VersionedWrite::Written) {
            // Nothing was written; the entry stays as typed unless the stored expense is wanted.
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            m_deleteButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Expense, written))
                showExpense(m_expenseId);
            return;
        }
        runSearch();
        emptyEntry();
        information(tr("Expense has been modified successfully!!!"));
    });
    m_saving = false;
}

void ExpensesScreen::deleteExpense()
{
    guarded([&] {
        // 0 after emptyEntry or a finished delete, when no expense is shown.
        if (m_expenseId <= 0) {
            m_ctx.messenger().warning(
                tr("Please select the Expense record that you wish to delete !!"), QStringLiteral("HALVERN SOFTWARE"));
            return;
        }
        if (!question(tr("Are you sure you want to delete Expense!!!"), tr("Are you sure ?")))
            return;
        m_saveButton->setEnabled(true);
        m_deleteButton->setEnabled(false);
        m_editButton->setEnabled(false);
        const qint64 id = m_expenseId;
        // Forgotten before anything else, so a second Delete cannot reach it.
        m_expenseId = 0;
        const sql::VersionedWrite removed = m_store.remove(id, m_shownVersion);
        // The row changed since it was read: the id is restored so the user can Edit or Delete
        // again.
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            // Nothing was deleted: the expense stays shown as it was until the user chooses.
            m_expenseId = id;
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            m_deleteButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Expense, removed))
                showExpense(id);
            return;
        }
        // Already deleted elsewhere: the form is emptied and the list searched again as after a
        // delete, with a message of its own.
        if (removed == sql::VersionedWrite::Gone) {
            emptyEntry();
            runSearch();
            information(goneElsewhereMessage(RecordKind::Expense));
            return;
        }
        runSearch();
        emptyEntry();
        information(tr("Selected Expense has been deleted Successfully !!!"));
    });
}

void ExpensesScreen::printExpenses()
{
    guarded([&] {
        // Printing needs the Expenses right.
        if (!allowed(Right::Expenses)) {
            m_ctx.messenger().show(Messenger::Icon::None, notAuthorisedMessage(), QString());
            return;
        }
        // The same filter as the list, without the range check.
        const std::optional<ExpenseFilter> filter = searchFilter(false);
        if (!filter)
            return;
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_EXPENSES.rpt");
        request.formulas << formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)
                         << dateFormula(QStringLiteral("date_from"), filter->from)
                         << dateFormula(QStringLiteral("date_to"), filter->to);
        // selectionFormula picks the rows search lists, so the printout follows the panel's
        // filter.
        request.selection = ExpenseStore::selectionFormula(*filter);
        showReport(request);
    });
}

} // namespace halvern
