// The expenses screen, used as the clinic's staff would: the entry form with its
// checks, Save / Edit / Delete, the search panel and Print.
#include "ExpenseFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "expenses/ExpenseStore.h"
#include "expenses/ExpensesScreen.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace halvern;

namespace {

// Drives the expenses screen through its real widgets, as a user would, and checks both what the
// screen shows and what reaches the database. Each test builds a test database, often filled by
// test::addExpenseClinic, and wraps it in a test::ScreenFixture. The fixture's messenger records
// every message and gives back answers queued with answer, and its reports and navigator record
// what the screen asks of them. A Form then shows the screen and looks up its widgets by object
// name. The helpers type text key by key so the screen's edit signals fire, and Form adds helpers
// for choosing a category, setting the search range and reading the grid's Description column.
const QString appTitle = Messenger::applicationTitle();
// Expected title of the success and no-results messages, which differs from the application title
// that the check messages carry.
const QString windowTitle = QStringLiteral("Halvern Software - Test Clinic");

// Focus is set first so the key events reach the box. Selecting all and pressing Delete empties
// it, then the text goes in one key at a time, so the screen sees typed input and recomputes what
// follows it, such as the total.
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Types into an editable list as into a text box.
void typeInto(QComboBox* list, const QString& text)
{
    list->setFocus();
    // The list must be editable, since lineEdit() is null otherwise. The edit text is emptied
    // before typing so no earlier text or completion comes before the keys.
    list->clearEditText();
    list->setEditText(QString());
    QTest::keyClicks(list->lineEdit(), text);
    list->setEditText(text); // the completer may have run ahead of the typing
}

// Picks an entry by its exact text, so the current index changes as when a user picks it. A
// missing entry fails the test with the list's object name in the message, and QVERIFY2 then
// returns from this helper only.
void choose(QComboBox* list, const QString& text)
{
    const int i = list->findText(text);
    QVERIFY2(i >= 0, qPrintable(list->objectName() + " has no entry " + text));
    list->setCurrentIndex(i);
}

// Returns every entry of a list in order, so whole lists can be compared at once.
QStringList entries(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// The search panel's months are English and upper case, so the English locale is used whatever the
// system locale is; any date in March gives MAR.
QString monthOf(const QDate& d) { return QLocale(QLocale::English).toString(d, "MMM").toUpper(); }

// Holds one shown expenses screen and pointers to its widgets. The screen owns the widgets, so the
// pointers live as long as the Form. Fields starting with s, day to yearTo, and search belong to
// the search panel; the rest belong to the entry form, its buttons and the grid.
struct Form {
    explicit Form(test::ScreenFixture& f)
        : screen(f.ctx)
    {
        // The window must be shown and exposed before widgets are looked up, because the focus
        // checks and mouse clicks need a visible window. A failed wait ends the constructor early.
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        category = test::child<QLineEdit>(&screen, "txt_exp_category");
        down = test::child<QToolButton>(&screen, "cmd_down");
        dropdown = test::child<QTreeWidget>(&screen, "trv_dropdown");
        units = test::child<QLineEdit>(&screen, "exp_quantity");
        price = test::child<QLineEdit>(&screen, "exp_price");
        total = test::child<QLineEdit>(&screen, "exp_total");
        details = test::child<QLineEdit>(&screen, "exp_details");
        supplier = test::child<QLineEdit>(&screen, "exp_supplier");
        mode = test::child<QComboBox>(&screen, "exp_payment_type");
        date = test::child<QDateEdit>(&screen, "exp_date");
        maker = test::child<QComboBox>(&screen, "exp_madeby");
        status = test::child<QComboBox>(&screen, "cmb_Status");
        add = test::child<QPushButton>(&screen, "cmd_add");
        edit = test::child<QPushButton>(&screen, "cmd_modify");
        save = test::child<QPushButton>(&screen, "cmd_save");
        del = test::child<QPushButton>(&screen, "cmd_delete");
        print = test::child<QPushButton>(&screen, "cmd_print");
        grid = test::child<RecordGrid>(&screen, "exp_grid");
        sCategory = test::child<QComboBox>(&screen, "s_exp_category");
        sMode = test::child<QComboBox>(&screen, "s_exp_payment_type");
        sStatus = test::child<QComboBox>(&screen, "s_exp_status");
        sText = test::child<QLineEdit>(&screen, "s_exp_name");
        sMaker = test::child<QComboBox>(&screen, "s_exp_madeby");
        day = test::child<QComboBox>(&screen, "s_exp_day");
        month = test::child<QComboBox>(&screen, "s_exp_month");
        year = test::child<QComboBox>(&screen, "s_exp_year");
        dayTo = test::child<QComboBox>(&screen, "s_exp_day_to");
        monthTo = test::child<QComboBox>(&screen, "s_exp_month_to");
        yearTo = test::child<QComboBox>(&screen, "s_exp_year_to");
        search = test::child<QPushButton>(&screen, "cmd_search");
    }

    // Opens the category tree with the down button and finds the named node at any depth. It
    // scrolls the node into view so its rectangle lies on screen, then clicks its centre. The tree
    // must close once a node is chosen.
    void chooseCategory(const QString& name)
    {
        QTest::mouseClick(down, Qt::LeftButton);
        QVERIFY(dropdown->isVisible());
        const auto found = dropdown->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!found.isEmpty(), qPrintable("no category " + name));
        dropdown->scrollToItem(found.first());
        QTest::mouseClick(dropdown->viewport(), Qt::LeftButton, {}, dropdown->visualItemRect(found.first()).center());
        QVERIFY(!dropdown->isVisible());
    }
    // Types the From day, month and year, then the To ones, each as text. This lets tests enter
    // values the lists do not hold, such as 31 FEB or a year typed with a letter.
    void setRange(const QString& d1, const QString& m1, const QString& y1, const QString& d2, const QString& m2,
        const QString& y2)
    {
        typeInto(day, d1);
        typeInto(month, m1);
        typeInto(year, y1);
        typeInto(dayTo, d2);
        typeInto(monthTo, m2);
        typeInto(yearTo, y2);
    }
    // A complete entry that passes every check.
    void fillEntry()
    {
        // Units 3 at unit price 0.1 give a total of 0.30. Both the details and the supplier hold
        // apostrophes, so the round trip through the database is checked with them.
        chooseCategory("Gloves");
        typeInto(units, "3");
        typeInto(price, "0.1");
        typeInto(details, "Nitrile gloves for Dr. O'Hara");
        typeInto(supplier, "Al Noor's Medical");
        choose(mode, "Card");
        choose(maker, "Omar O'Neil");
    }
    // Reads column 2, the Description column, of each loaded grid row from top to bottom. Rows the
    // grid has not yet fetched are not included.
    QStringList gridDetails() const
    {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->cell(r, 2);
        return list;
    }
    // Clicks a grid row whose Description equals text, as a user choosing that expense; the test
    // fails if no row matches.
    void clickDetails(const QString& text) { QVERIFY(test::clickRowWhere(grid, 2, text)); }

    ExpensesScreen screen;
    QLineEdit* category;
    QToolButton* down;
    QTreeWidget* dropdown;
    QLineEdit *units, *price, *total, *details, *supplier;
    QComboBox* mode;
    QDateEdit* date;
    QComboBox *maker, *status;
    QPushButton *add, *edit, *save, *del, *print;
    RecordGrid* grid;
    QComboBox *sCategory, *sMode, *sStatus;
    QLineEdit* sText;
    QComboBox *sMaker, *day, *month, *year, *dayTo, *monthTo, *yearTo;
    QPushButton* search;
};

// Counts every expense row, whatever its status or date, to prove what was written or removed.
int expenseRows(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM EXPENSES").toInt(); }

// Checks the enabled state of Save, Edit and Delete together. The do-while wrapper lets the macro
// stand where one statement is expected, and each QCOMPARE returns from the calling test on a
// mismatch.
#define EXPECT_BUTTONS(form, saveOn, editOn, deleteOn)                                                                 \
    do {                                                                                                               \
        QCOMPARE((form).save->isEnabled(), saveOn);                                                                    \
        QCOMPARE((form).edit->isEnabled(), editOn);                                                                    \
        QCOMPARE((form).del->isEnabled(), deleteOn);                                                                   \
    } while (0)

} // namespace

// Each private slot is a test. A slot ending in _data fills the table that its namesake reads row
// by row with QFETCH.
class TestExpensesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for each row that test::addEngineRows adds.
    void opensOnTodaysPaidExpenses_data() { test::addEngineRows(); }
    void opensOnTodaysPaidExpenses()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        const QDate today = QDate::currentDate();
        ExpenseStore store(t.db());
        // Of these three expenses, only the first is dated today and has status 1, which the
        // screen shows as Paid. So the list that opens holds one row.
        store.insert(test::expense(c.rent, "Paid today", 2, "10.5", 1, today, c.nora, 1, "Creek Estates"));
        store.insert(test::expense(c.rent, "Unpaid today", 1, "3", 1, today, c.nora, 2, ""));
        store.insert(test::expense(c.rent, "Paid yesterday", 1, "3", 1, today.addDays(-1), c.nora, 1, ""));
        test::ScreenFixture f(t);
        Form s(f);

        QCOMPARE(s.screen.objectName(), QStringLiteral("frm_expenses"));
        QCOMPARE(s.screen.windowTitle(), QStringLiteral("Expenses"));
        QCOMPARE(s.screen.screenKey(), QStringLiteral("expenses"));
        QCOMPARE(s.grid->captionLabel()->text(), QStringLiteral("Expenses"));
        QStringList headers;
        for (int i = 0; i < 9; ++i)
            headers << test::headerText(s.grid, i);
        QCOMPARE(headers,
            QStringList(
                {"Date", "Category", "Description", "Units", "Unit Price", "Total", "Mode", "Supplier", "Made by"}));
        // The single row shows 2 units at 10.50 as a Total of 21.00, both with two decimals, and
        // payment mode 1 shows as Cash.
        QCOMPARE(s.grid->rowCount(), 1);
        QStringList row;
        for (int i = 0; i < 9; ++i)
            row << s.grid->cell(0, i);
        QCOMPARE(row,
            QStringList({QLocale(QLocale::English).toString(today, "dd MMM yyyy"), "Rent", "Paid today", "2", "10.50",
                "21.00", "Cash", "Creek Estates", "Nora"}));

        // With no expense chosen, only Save is enabled. The form starts at 1 unit, price 0 and
        // total 0, dated today and Paid, and the disabled total box is filled only by the screen.
        EXPECT_BUTTONS(s, true, false, false);
        QVERIFY(s.category->text().isEmpty());
        // The category box is read-only, so a category can only come from the tree behind the down
        // button.
        QVERIFY(s.category->isReadOnly());
        QVERIFY(!s.dropdown->isVisible());
        QCOMPARE(s.units->text(), QStringLiteral("1"));
        QCOMPARE(s.price->text(), QStringLiteral("0"));
        QCOMPARE(s.total->text(), QStringLiteral("0"));
        QVERIFY(!s.total->isEnabled());
        QCOMPARE(s.date->date(), today);
        QCOMPARE(s.status->currentText(), QStringLiteral("Paid"));
        QCOMPARE(s.sStatus->currentText(), QStringLiteral("Paid"));
        // The payment mode and maker lists start with Select, which the entry checks treat as no
        // choice; the search lists start with All.
        QCOMPARE(entries(s.mode), QStringList({"Select", "Cash", "Card", "Cheque", "Bank Transfer", "Insurance"}));
        QCOMPARE(entries(s.sMode).first(), QStringLiteral("All"));
        QCOMPARE(entries(s.maker), QStringList({"Select", "Clinic Administrator", "Nora Hale", "Omar O'Neil"}));
        QCOMPARE(s.sMaker->currentText(), QStringLiteral("All"));
        // Every category, the one out of use too, by name.
        QCOMPARE(entries(s.sCategory),
            QStringList({"All", "Children's ward", "Gloves", "Latex gloves", "Old things", "Rent", "Supplies"}));
        // Both ends of the search range start on today's date. The year list runs from 1990 to the
        // year after today, and the day list always holds 31 days, so impossible dates can be
        // picked and are refused at search time.
        QCOMPARE(s.day->currentText(), QString::number(today.day()));
        QCOMPARE(s.month->currentText(), monthOf(today));
        QCOMPARE(s.year->currentText(), QString::number(today.year()));
        QCOMPARE(s.dayTo->currentText(), QString::number(today.day()));
        QCOMPARE(s.yearTo->currentText(), QString::number(today.year()));
        QCOMPARE(s.year->itemText(0), QStringLiteral("1990"));
        QCOMPARE(s.year->itemText(s.year->count() - 1), QString::number(today.year() + 1));
        QCOMPARE(entries(s.month),
            QStringList({"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}));
        QCOMPARE(s.day->count(), 31);
        // Opening the screen shows no message at all.
        QCOMPARE(f.messenger.texts(), QStringList());
    }

    // Each row gives typed units and price and the total the screen must show at once. For
    // example, 2.5 × 12.40 gives 31.00 with two decimals, while 0.125 keeps its third decimal.
    // Letters, or a comma used as decimal point, make the total 0.
    void totalFollowsTyping_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        QTest::newRow("exact tenths") << "3"
                                      << "0.1"
                                      << "0.30";
        QTest::newRow("fractional units") << "2.5"
                                          << "12.40"
                                          << "31.00";
        QTest::newRow("finer than cents") << "1"
                                          << "0.125"
                                          << "0.125";
        QTest::newRow("units not a number") << "abc"
                                            << "12"
                                            << "0";
        QTest::newRow("price not a number") << "4"
                                            << "1,5"
                                            << "0";
    }
    void totalFollowsTyping()
    {
        // No categories or expenses are needed here, so a plain SQLite test database is enough.
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(QString, units);
        QFETCH(QString, price);
        QFETCH(QString, total);
        Form s(f);
        typeInto(s.units, units);
        typeInto(s.price, price);
        QCOMPARE(s.total->text(), total);
    }

    // Each row breaks exactly one field of an otherwise valid entry. It names the message expected
    // and the object name of the widget that must take focus afterwards.
    void entryChecks_data()
    {
        QTest::addColumn<QString>("category"); // "" = none, else a node to choose
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        auto row = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
        // Without a category, focus goes to the down button, because the category box itself is
        // read-only.
        row("no category") << ""
                           << "2"
                           << "5"
                           << "Gloves"
                           << "Cash"
                           << "Nora Hale"
                           << "Please select Expense Category!!"
                           << "cmd_down";
        // Choosing the tree's ROOT LEVEL node counts as no category.
        row("root level is no category") << "ROOT LEVEL"
                                         << "2"
                                         << "5"
                                         << "Gloves"
                                         << "Cash"
                                         << "Nora Hale"
                                         << "Please select Expense Category!!"
                                         << "cmd_down";
        row("no units") << "Rent"
                        << ""
                        << "5"
                        << "Gloves"
                        << "Cash"
                        << "Nora Hale"
                        << "Please enter units!!!"
                        << "exp_quantity";
        row("units not a number") << "Rent"
                                  << "two"
                                  << "5"
                                  << "Gloves"
                                  << "Cash"
                                  << "Nora Hale"
                                  << "Units must be a number, for example 2 or 0.5!!!"
                                  << "exp_quantity";
        // Zero and negative units give the same message.
        row("units 0") << "Rent"
                       << "0"
                       << "5"
                       << "Gloves"
                       << "Cash"
                       << "Nora Hale"
                       << "Units should be 1 and above!!!"
                       << "exp_quantity";
        row("units negative") << "Rent"
                              << "-1"
                              << "5"
                              << "Gloves"
                              << "Cash"
                              << "Nora Hale"
                              << "Units should be 1 and above!!!"
                              << "exp_quantity";
        row("no price") << "Rent"
                        << "2"
                        << ""
                        << "Gloves"
                        << "Cash"
                        << "Nora Hale"
                        << "Please enter Unit Price!!!"
                        << "exp_price";
        row("price not a number") << "Rent"
                                  << "2"
                                  << "5 AED"
                                  << "Gloves"
                                  << "Cash"
                                  << "Nora Hale"
                                  << "Unit price must be a number, for example 12.50!!!"
                                  << "exp_price";
        // Zero and negative prices also share one message.
        row("price 0") << "Rent"
                       << "2"
                       << "0"
                       << "Gloves"
                       << "Cash"
                       << "Nora Hale"
                       << "Unit price value should be more than 0 !!!"
                       << "exp_price";
        row("price negative") << "Rent"
                              << "2"
                              << "-5"
                              << "Gloves"
                              << "Cash"
                              << "Nora Hale"
                              << "Unit price value should be more than 0 !!!"
                              << "exp_price";
        row("no details") << "Rent"
                          << "2"
                          << "5"
                          << ""
                          << "Cash"
                          << "Nora Hale"
                          << "Please enter expense details!!!"
                          << "exp_details";
        // Select, the first entry of the mode and maker lists, counts as no choice.
        row("no payment mode") << "Rent"
                               << "2"
                               << "5"
                               << "Gloves"
                               << "Select"
                               << "Nora Hale"
                               << "Please select payment mode !!!"
                               << "exp_payment_type";
        row("no maker") << "Rent"
                        << "2"
                        << "5"
                        << "Gloves"
                        << "Cash"
                        << "Select"
                        << "Please select expense made by !!!"
                        << "exp_madeby";
    }
    void entryChecks()
    {
        test::TestDatabase t("sqlite");
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        QFETCH(QString, category);
        QFETCH(QString, units);
        QFETCH(QString, price);
        QFETCH(QString, details);
        QFETCH(QString, mode);
        QFETCH(QString, maker);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Form s(f);
        // An empty category column leaves the tree untouched.
        if (!category.isEmpty())
            s.chooseCategory(category);
        typeInto(s.units, units);
        typeInto(s.price, price);
        typeInto(s.details, details);
        choose(s.mode, mode);
        choose(s.maker, maker);
        // Save and Edit are each clicked with the same input. Edit is off while no expense is
        // chosen, so it is enabled by hand to show that it runs the same checks first. The
        // messenger is cleared before each click so exactly one message is expected.
        for (QPushButton* button : {s.save, s.edit}) {
            f.messenger.clear();
            button->setEnabled(true);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(f.messenger.texts(), QStringList {message});
            QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
            QCOMPARE(f.messenger.last()->title, appTitle);
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            // A refused entry keeps what was typed.
            QCOMPARE(s.units->text(), units);
            QCOMPARE(s.details->text(), details);
        }
        // The clinic fixture holds 7 expenses, so a count of 7 here means neither button wrote
        // anything.
        QCOMPARE(expenseRows(t.db()), 7);
    }

    // Save writes every column, exactly; the list follows the search panel, and
    // the form is emptied for the next expense.
    void saveWritesTheExpense_data() { test::addEngineRows(); }
    void saveWritesTheExpense()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        s.fillEntry();
        // The date is 29 February of a leap year and the status is Unpaid. The search panel is set
        // to February 2024 and Unpaid before saving, so the list reloaded after the save holds
        // just the new expense.
        s.date->setDate(QDate(2024, 2, 29));
        choose(s.status, "Unpaid");
        s.setRange("1", "FEB", "2024", "29", "FEB", "2024");
        typeInto(s.sStatus, "Unpaid");
        QTest::mouseClick(s.save, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"New Expense has been added successfully!!!"});
        // The success message carries the window title, not the application title.
        QCOMPARE(f.messenger.last()->title, windowTitle);
        QCOMPARE(expenseRows(t.db()), 8);

        // The new expense has the highest id.
        const qint64 id = sql::scalar(t.db(), "SELECT MAX(expId) FROM EXPENSES").toLongLong();
        const std::optional<Expense> e = ExpenseStore(t.db()).find(id);
        QCOMPARE(e->categoryId, c.gloves);
        QCOMPARE(e->details, QStringLiteral("Nitrile gloves for Dr. O'Hara"));
        QCOMPARE(e->supplier, QStringLiteral("Al Noor's Medical"));
        QCOMPARE(e->quantity, 3.0);
        // Money is stored as a whole number of ten-thousandths. So 0.1 is raw 1000, and the total
        // 3 × 0.1 = 0.30 is raw 3000.
        QCOMPARE(e->price.raw(), 1000);
        QCOMPARE(e->total.raw(), 3000);
        QCOMPARE(e->paymentModeId, test::ExpenseClinic::card);
        QCOMPARE(e->madeById, c.omar);
        QCOMPARE(e->date, QDate(2024, 2, 29));
        // Status 2 is Unpaid. The creation date comes from today, not from the expense date.
        QCOMPARE(e->status, 2);
        QCOMPARE(sql::scalar(t.db(), "SELECT exp_date_created FROM EXPENSES WHERE expId = ?", {id}).toDate(),
            QDate::currentDate());

        QCOMPARE(s.gridDetails(), QStringList {"Nitrile gloves for Dr. O'Hara"});
        // After a save, the form returns to the defaults it had on opening and only Save stays
        // enabled.
        QVERIFY(s.category->text().isEmpty());
        QCOMPARE(s.units->text(), QStringLiteral("1"));
        QCOMPARE(s.price->text(), QStringLiteral("0"));
        QCOMPARE(s.total->text(), QStringLiteral("0"));
        QVERIFY(s.details->text().isEmpty());
        QVERIFY(s.supplier->text().isEmpty());
        QCOMPARE(s.mode->currentText(), QStringLiteral("Select"));
        QCOMPARE(s.maker->currentText(), QStringLiteral("Select"));
        QCOMPARE(s.date->date(), QDate::currentDate());
        EXPECT_BUTTONS(s, true, false, false);

        // An empty list after a save is no news.
        f.messenger.clear();
        s.fillEntry();
        // A range in January 1990 holds no expense, so the reloaded list is empty. Still, only the
        // success message appears.
        s.setRange("1", "JAN", "1990", "2", "JAN", "1990");
        QTest::mouseClick(s.save, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"New Expense has been added successfully!!!"});
        QCOMPARE(s.grid->rowCount(), 0);
    }

    void chooseEditAndDelete_data() { test::addEngineRows(); }
    void chooseEditAndDelete()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        // March 2026 holds three clinic expenses, listed in this order.
        s.setRange("1", "MAR", "2026", "31", "MAR", "2026");
        QTest::mouseClick(s.search, Qt::LeftButton);
        QCOMPARE(s.gridDetails(), QStringList({"Toys", "O'Brien's latex", "March rent"}));

        // Choosing a row loads it into the form and turns Save off and Edit and Delete on.
        s.clickDetails("O'Brien's latex");
        EXPECT_BUTTONS(s, false, true, true);
        QCOMPARE(s.category->text(), QStringLiteral("Latex gloves"));
        QCOMPARE(s.units->text(), QStringLiteral("2"));
        QCOMPARE(s.price->text(), QStringLiteral("7.25"));
        // The stored price and total are shown with two decimals: 2 × 7.25 = 14.50.
        QCOMPARE(s.total->text(), QStringLiteral("14.50"));
        QCOMPARE(s.details->text(), QStringLiteral("O'Brien's latex"));
        QCOMPARE(s.supplier->text(), QStringLiteral("St. John's Supply"));
        QCOMPARE(s.mode->currentText(), QStringLiteral("Card"));
        QCOMPARE(s.maker->currentText(), QStringLiteral("Omar O'Neil"));
        QCOMPARE(s.date->date(), QDate(2026, 3, 3));
        QCOMPARE(s.status->currentText(), QStringLiteral("Paid"));

        // Units 4 at 7.25 make 29.00, stored as raw 290000. The category is not touched, so it
        // must stay Latex gloves.
        typeInto(s.units, "4");
        typeInto(s.details, "O'Brien's latex, large");
        QTest::mouseClick(s.edit, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"Expense has been modified successfully!!!"});
        EXPECT_BUTTONS(s, true, false, false);
        const std::optional<Expense> changed = ExpenseStore(t.db()).find(c.latexBox);
        QCOMPARE(changed->details, QStringLiteral("O'Brien's latex, large"));
        QCOMPARE(changed->total.raw(), 290000);
        QCOMPARE(changed->categoryId, c.latex);
        // The edited row keeps its place in the list and shows the new details.
        QCOMPARE(s.gridDetails(), QStringList({"Toys", "O'Brien's latex, large", "March rent"}));

        // Delete asks first; No keeps the expense.
        f.messenger.clear();
        s.clickDetails("Toys");
        // With no answer queued, the confirmation counts as No and the expense stays.
        QTest::mouseClick(s.del, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"Are you sure you want to delete Expense!!!"});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Are you sure ?"));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Question);
        QVERIFY(ExpenseStore(t.db()).find(c.toys));

        f.messenger.clear();
        // One Yes is queued for the next question.
        f.messenger.answer({true});
        QTest::mouseClick(s.del, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(),
            QStringList(
                {"Are you sure you want to delete Expense!!!", "Selected Expense has been deleted Successfully !!!"}));
        QVERIFY(!ExpenseStore(t.db()).find(c.toys));
        QCOMPARE(s.gridDetails(), QStringList({"O'Brien's latex, large", "March rent"}));
        EXPECT_BUTTONS(s, true, false, false);

        // The deleted expense is forgotten: a second Delete has nothing to act on.
        f.messenger.clear();
        f.messenger.answer({true});
        // Delete is off after a delete, so it is enabled by hand to show that the screen no longer
        // holds a chosen expense. It warns with its own title and icon and removes nothing more,
        // leaving 6 of the 7.
        s.del->setEnabled(true);
        QTest::mouseClick(s.del, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"Please select the Expense record that you wish to delete !!"});
        QCOMPARE(f.messenger.last()->title, QStringLiteral("HALVERN SOFTWARE"));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(expenseRows(t.db()), 6);
    }

    // Another workstation deleted the chosen expense first: Delete says so and
    // forgets it; the list shows what is left.
    void deleteOfAnExpenseGoneMeanwhile()
    {
        test::TestDatabase t("sqlite");
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        s.setRange("1", "MAR", "2026", "31", "MAR", "2026");
        QTest::mouseClick(s.search, Qt::LeftButton);
        s.clickDetails("Toys");
        // The chosen expense is removed directly through the store with its current version, as
        // another workstation would do; Written confirms the removal.
        QCOMPARE(ExpenseStore(t.db()).remove(c.toys, ExpenseStore(t.db()).find(c.toys)->version),
            sql::VersionedWrite::Written);
        f.messenger.answer({true});
        // After Yes to the confirmation, the screen reports the expense gone instead of deleted.
        // It then reloads the list and empties the form.
        QTest::mouseClick(s.del, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(),
            QStringList({"Are you sure you want to delete Expense!!!",
                "This expense no longer exists; another workstation may have deleted it."}));
        QCOMPARE(s.gridDetails(), QStringList({"O'Brien's latex", "March rent"}));
        QVERIFY(s.details->text().isEmpty());
        EXPECT_BUTTONS(s, true, false, false);
        // Only the removal made outside the screen counts, so 7 became 6.
        QCOMPARE(expenseRows(t.db()), 6);
    }

    // Another workstation changed the expense shown: Edit and Delete write nothing and ask;
    // No keeps what was typed, Yes shows the expense as stored. The list meanwhile follows the
    // other workstation's change and keeps the row chosen.
    void anExpenseChangedElsewhere_data()
    {
        // Each row picks the button to click by object name and the answer to give to the question
        // about the other workstation's change.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("showStored");
        QTest::newRow("edit, keep the input") << "cmd_modify" << false;
        QTest::newRow("edit, show the stored") << "cmd_modify" << true;
        QTest::newRow("delete, keep the input") << "cmd_delete" << false;
        QTest::newRow("delete, show the stored") << "cmd_delete" << true;
    }
    void anExpenseChangedElsewhere()
    {
        QFETCH(QString, button);
        QFETCH(bool, showStored);
        // The default interval is 50 while the fixture and screen are built, and 300 for anything
        // built after.
        ChangeFeed::setDefaultInterval(50);
        test::TestDatabase t("sqlite");
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        ChangeFeed::setDefaultInterval(300);
        s.setRange("1", "MAR", "2026", "31", "MAR", "2026");
        QTest::mouseClick(s.search, Qt::LeftButton);
        s.clickDetails("Toys");
        {
            // A second named connection stands for the other workstation. The expense is read
            // there and written back with new details, and that write must be Written.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            Expense theirs = *ExpenseStore(other).find(c.toys);
            theirs.details = "Toys and books";
            QCOMPARE(ExpenseStore(other).update(c.toys, theirs), sql::VersionedWrite::Written);
        }
        // The block above ends first, so no handle to the connection is left when it is closed.
        Database::close("other_workstation");
        // The list shows the other workstation's change; the chosen row stays chosen.
        QTRY_VERIFY_WITH_TIMEOUT(s.gridDetails().contains("Toys and books"), 2000);
        QCOMPARE(s.grid->currentKey().toLongLong(), c.toys);
        // The form still holds the details read when the row was chosen.
        QCOMPARE(s.details->text(), QStringLiteral("Toys"));

        // An unsaved change to the supplier shows whether a Yes replaces typed input.
        typeInto(s.supplier, "Mine");
        f.messenger.clear();
        // Edit asks only about the change, so it takes one answer.
        if (button == "cmd_delete")
            f.messenger.answer({true, showStored}); // "Are you sure" first
        else
            f.messenger.answer({showStored});
        QTest::mouseClick(test::child<QPushButton>(&s.screen, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(f.messenger.lastText(),
            QStringLiteral(
                "This expense was changed at another workstation since you opened it. Show the new details?"));
        // Yes loads the stored expense, replacing the details and the typed supplier; No leaves
        // the form as typed. Either way the stored expense stays as the other workstation wrote
        // it, and Edit and Delete stay enabled.
        QCOMPARE(s.details->text(), showStored ? QStringLiteral("Toys and books") : QStringLiteral("Toys"));
        QCOMPARE(s.supplier->text() == QStringLiteral("Mine"), !showStored);
        QCOMPARE(ExpenseStore(t.db()).find(c.toys)->details, QStringLiteral("Toys and books"));
        QVERIFY(ExpenseStore(t.db()).find(c.toys)->supplier != QStringLiteral("Mine"));
        QVERIFY(s.edit->isEnabled());
        QVERIFY(s.del->isEnabled());
        if (showStored) {
            // Read again, the change goes through.
            typeInto(s.supplier, "Mine");
            QTest::mouseClick(s.edit, Qt::LeftButton);
            QCOMPARE(f.messenger.lastText(), QStringLiteral("Expense has been modified successfully!!!"));
            QCOMPARE(ExpenseStore(t.db()).find(c.toys)->supplier, QStringLiteral("Mine"));
        }
    }

    void searchChecks_data()
    {
        QTest::addColumn<QStringList>("range"); // d, m, y, d, m, y
        QTest::addColumn<QString>("category"); // typed; "" leaves "All"
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // "" = not checked
        auto row = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
        const QString all;
        // The order checks compare the year first, then the month, then the day, and each row
        // passes the earlier checks. For example, APR to MAR of one year passes the year check and
        // fails on the month.
        row("to year before") << QStringList {"1", "JAN", "2026", "31", "DEC", "2025"} << all << "Paid"
                              << "To Year should be greater than or equal to From year"
                              << "";
        row("to month before") << QStringList {"1", "APR", "2026", "30", "MAR", "2026"} << all << "Paid"
                               << "To Month should be greater than or equal to From month"
                               << "";
        row("to day before") << QStringList {"5", "MAR", "2026", "4", "MAR", "2026"} << all << "Paid"
                             << "To day should be greater than or equal to From day"
                             << "";
        // A date that does not exist is quoted back as typed, and focus goes to the day list of
        // the faulty end. That is From for 31 FEB, and To for 29 FEB of the common year 2026.
        row("31 FEB") << QStringList {"31", "FEB", "2026", "4", "MAR", "2026"} << all << "Paid"
                      << "31 FEB 2026 is not a date of the calendar. Please correct the Date from."
                      << "s_exp_day";
        row("29 FEB of a common year, to") << QStringList {"1", "FEB", "2026", "29", "FEB", "2026"} << all << "Paid"
                                           << "29 FEB 2026 is not a date of the calendar. Please correct the Date to."
                                           << "s_exp_day_to";
        // A letter O in the year makes it no date, and the text is quoted back unchanged.
        row("year typed wrong") << QStringList {"1", "FEB", "2O26", "4", "MAR", "2026"} << all << "Paid"
                                << "1 FEB 2O26 is not a date of the calendar. Please correct the Date from."
                                << "s_exp_day";
        row("month typed wrong") << QStringList {"1", "MM", "2026", "4", "MAR", "2026"} << all << "Paid"
                                 << "1 MM 2026 is not a date of the calendar. Please correct the Date from."
                                 << "s_exp_day";
        // A typed category or status must match an entry of its list.
        row("unknown category") << QStringList {"1", "MAR", "2026", "31", "MAR", "2026"} << "Stationery"
                                << "Paid"
                                << "There is no category \"Stationery\". Please choose one from the list."
                                << "s_exp_category";
        row("unknown status") << QStringList {"1", "MAR", "2026", "31", "MAR", "2026"} << all << "Settled"
                              << "There is no status \"Settled\". Please choose Paid or Unpaid."
                              << "s_exp_status";
        // The clinic has no expense on 29 February 2024, so the search finds nothing.
        row("nothing found") << QStringList {"29", "FEB", "2024", "29", "FEB", "2024"} << all << "Paid"
                             << "No Search Results Found"
                             << "";
    }
    void searchChecks()
    {
        test::TestDatabase t("sqlite");
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        QFETCH(QStringList, range);
        QFETCH(QString, category);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Form s(f);
        s.setRange(range[0], range[1], range[2], range[3], range[4], range[5]);
        if (!category.isEmpty())
            typeInto(s.sCategory, category);
        typeInto(s.sStatus, status);
        QTest::mouseClick(s.search, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        // Only the no-results message carries the window title; the check messages carry the
        // application title.
        QCOMPARE(f.messenger.last()->title, message == "No Search Results Found" ? windowTitle : appTitle);
        // An empty focus column means focus is not checked.
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void searchPanelNarrowsTheList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("found");
        // Each case appears once per database engine, with the engine's name in the row tag and in
        // its own column. The test body does not fetch that column.
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("unpaid") << ""
                          << "All"
                          << "All"
                          << "All"
                          << "Unpaid" << QStringList {"Gloves box"};
            // Free text equal to a supplier finds that supplier's expense. Apostrophes in the text
            // and in the maker must still match.
            row("text with apostrophe") << "St. John's Supply"
                                        << "All"
                                        << "All"
                                        << "All"
                                        << "Paid" << QStringList {"O'Brien's latex"};
            // A category typed in lower case still matches Gloves.
            row("category typed in lower case") << ""
                                                << "gloves"
                                                << "All"
                                                << "All"
                                                << "Paid" << QStringList {"Gloves box"};
            row("mode and maker") << ""
                                  << "All"
                                  << "Card"
                                  << "Clinic Administrator"
                                  << "Paid" << QStringList {"Toys"};
            row("maker with apostrophe") << ""
                                         << "All"
                                         << "All"
                                         << "Omar O'Neil"
                                         << "Paid" << QStringList {"O'Brien's latex"};
        }
    }
    void searchPanelNarrowsTheList()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(QString, mode);
        QFETCH(QString, maker);
        QFETCH(QString, status);
        QFETCH(QStringList, found);
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        // February to March 2026 covers every expense the rows expect. Each list is typed even
        // when its value is All.
        s.setRange("1", "FEB", "2026", "31", "MAR", "2026");
        typeInto(s.sText, text);
        typeInto(s.sCategory, category);
        typeInto(s.sMode, mode);
        typeInto(s.sMaker, maker);
        typeInto(s.sStatus, status);
        QTest::mouseClick(s.search, Qt::LeftButton);
        // A search that finds rows shows no message.
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(s.gridDetails(), found);
    }

    // Years of expenses: the grid reads a page, the rest as the list scrolls.
    void longListComesInPages()
    {
        test::TestDatabase t("sqlite");
        // One category and 450 paid expenses, dated today and then one day earlier each time, so
        // Item 0 is the newest.
        const qint64 rent = test::addCategory(t.db(), "Rent", 0);
        ExpenseStore store(t.db());
        const QDate today = QDate::currentDate();
        // One transaction around the inserts lets SQLite commit once rather than 450 times.
        sql::exec(t.db(), "BEGIN");
        for (int i = 0; i < 450; ++i)
            store.insert(test::expense(rent, QStringLiteral("Item %1").arg(i), 1, "1", 1, today.addDays(-i), 1, 1, ""));
        sql::exec(t.db(), "COMMIT");
        test::ScreenFixture f(t);
        Form s(f);
        // Starting on 1 January two years back covers all 450 days, since that start is at least
        // 730 days before today.
        s.setRange("1", "JAN", QString::number(today.year() - 2), QString::number(today.day()), monthOf(today),
            QString::number(today.year()));
        QTest::mouseClick(s.search, Qt::LeftButton);
        // The first search loads 200 rows. Fetching until canFetchMore is false brings all 450,
        // newest first.
        QCOMPARE(s.grid->rowCount(), 200);
        while (s.grid->model()->canFetchMore())
            s.grid->model()->fetchMore();
        QCOMPARE(s.grid->rowCount(), 450);
        QCOMPARE(s.grid->cell(0, 2), QStringLiteral("Item 0"));
        QCOMPARE(s.grid->cell(449, 2), QStringLiteral("Item 449"));
    }

    void printHandsOverTheSearch()
    {
        test::TestDatabase t("sqlite");
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        // The clinic name holds an apostrophe, so its quoting in the report formula is checked.
        f.ctx.globals().clinicName = "St. Mary's Clinic";
        Form s(f);
        // No range check on Print: the report is simply empty.
        s.setRange("5", "MAR", "2026", "4", "MAR", "2026");
        typeInto(s.sText, "O'Brien's latex");
        typeInto(s.sCategory, "Latex gloves");
        typeInto(s.sStatus, "Unpaid");
        // Print shows no message and hands exactly one request to the fixture's reports.
        QTest::mouseClick(s.print, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(f.reports.requests.size(), 1);
        const ReportRequest& r = f.reports.requests.first();
        QCOMPARE(r.templateName, QStringLiteral("CRT_EXPENSES.rpt"));
        // Text values go in single quotes with each apostrophe doubled. Dates appear as
        // #month/day/year# in the formulas and as date(year,month,day) in the selection, so 5
        // March 2026 gives #3/5/2026# and date(2026,3,5).
        QCOMPARE(r.formulas,
            QStringList({"clinic_name='St. Mary''s Clinic'", "date_from=#3/5/2026#", "date_to=#3/4/2026#"}));
        // Each search field becomes a clause in this order: the text matched against the category
        // name, details or supplier, then the category id, both dates, and status Unpaid as 2.
        // Fixed clauses on the joined tables come last.
        QCOMPARE(r.selection,
            QStringLiteral("{EXPENSES.expId} > 0 and (({EXPENSE_CATEGORY.exp_name} = 'O''Brien''s latex') or"
                           " ({EXPENSES.exp_details} = 'O''Brien''s latex') or ({EXPENSES.exp_supplier} ="
                           " 'O''Brien''s latex')) and {EXPENSES.exp_category}=%1 and {EXPENSES.exp_date} >="
                           " date(2026,3,5) and {EXPENSES.exp_date} <= date(2026,3,4) and {EXPENSES.exp_status}=2"
                           " and {EXPENSE_CATEGORY.exp_catId} > 0 and {EMPLOYEES.empId} > 0 and"
                           " {PAYMENT_MODES.modeId} > 0")
                .arg(c.latex));
        // The report is requested maximised.
        QVERIFY(r.maximised);

        // A day that does not exist is refused before the report runs.
        typeInto(s.day, "31");
        typeInto(s.month, "APR");
        // Only the From day and month change, so 31 APR 2026 is refused and no second request is
        // made.
        QTest::mouseClick(s.print, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(),
            QStringList {"31 APR 2026 is not a date of the calendar. Please correct the Date from."});
        QCOMPARE(f.reports.requests.size(), 1);
    }

    void printNeedsTheExpensesRight()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // This rights string is one the screen reads as lacking the expenses right. Print is
        // refused with no icon and no report is requested.
        f.ctx.globals().rightsString = "1111101";
        Form s(f);
        QTest::mouseClick(s.print, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(f.messenger.last()->title, appTitle);
        QVERIFY(f.reports.requests.isEmpty());
    }

    void addOpensTheScreenAfresh()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        Form s(f);
        // Add does not clear the form in place; the navigator records the screen with key expenses
        // closed and then opened again.
        QTest::mouseClick(s.add, Qt::LeftButton);
        QCOMPARE(f.navigator.closed, QStringList {"expenses"});
        QCOMPARE(f.navigator.opened, QStringList {"expenses"});
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test. The
// moc include supplies the Q_OBJECT code for a class defined in this .cpp.
QTEST_MAIN(TestExpensesScreen)
#include "tst_expensesscreen.moc"
