// The pure rules of expenses: the exact total, the entry checks in their order,
// the search panel's dates, and the arrangement of the category tree.
#include "expenses/ExpenseCategoryStore.h"
#include "expenses/ExpenseRules.h"

#include <QTest>

using namespace halvern;

// The field enum and the category list are declared as metatypes so they can be used as test data
// columns and read back with QFETCH.
Q_DECLARE_METATYPE(halvern::ExpenseField)
Q_DECLARE_METATYPE(QList<halvern::ExpenseCategory>)

namespace {

// Writes each node as "name>parentId@depth" in the list's order, joined by spaces. The parent id
// printed is the one the node has after arranging, so a repaired parent shows as 0.
QString shape(const QList<CategoryNode>& nodes)
{
    QStringList parts;
    for (const CategoryNode& n : nodes)
        parts << QStringLiteral("%1>%2@%3").arg(n.name).arg(n.parentId).arg(n.depth);
    return parts.join(u' ');
}

} // namespace

class TestExpenseRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Amounts are held in ten-thousandths: 3 x 12.50 = 37.50, which is raw 375000. 0.1 x 0.3 gives
    // exactly 300 with no floating drift. 0.5 x 0.0001 is half a raw unit and rounds up to 1. Text
    // that does not parse, including a comma decimal such as "1,5", and empty text count as 0.
    void total_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("raw"); // ten-thousandths
        QTest::newRow("whole") << "3"
                               << "12.50" << qint64(375000);
        QTest::newRow("tenths do not drift") << "0.1"
                                             << "0.3" << qint64(300);
        QTest::newRow("three tenths of a price") << "3"
                                                 << "0.1" << qint64(3000);
        QTest::newRow("rounded half away from zero") << "0.5"
                                                     << "0.0001" << qint64(1);
        QTest::newRow("fine units") << "1.2345"
                                    << "100" << qint64(1234500);
        // 1000000 x 99999.99 = 99,999,990,000, raw 999999900000000, still within range.
        QTest::newRow("large") << "1000000"
                               << "99999.99" << qint64(999999900000000);
        QTest::newRow("units not a number count as 0") << "abc"
                                                       << "10" << qint64(0);
        QTest::newRow("price not a number counts as 0") << "2"
                                                        << "1,5" << qint64(0);
        QTest::newRow("empty") << ""
                               << "" << qint64(0);
        // 1e8 x 1e8 = 1e16, raw 1e20, beyond a 64-bit integer; while typing the total shows 0
        // rather than a wrapped value.
        QTest::newRow("too large shows 0") << "100000000"
                                           << "100000000" << qint64(0);
    }
    void total()
    {
        QFETCH(QString, units);
        QFETCH(QString, price);
        QFETCH(qint64, raw);
        QCOMPARE(totalWhileTyping(units, price).raw(), raw);
    }

    void totalOverflowIsRefusedNotWrapped()
    {
        // expenseTotal returns an empty optional on overflow. Negative units are not refused here:
        // -2 x 1.25 gives raw -25000, that is -2.50.
        QVERIFY(!expenseTotal(Money::fromUnits(100000000), Money::fromUnits(100000000)));
        QCOMPARE(expenseTotal(Money::fromUnits(-2), Money::parse("1.25").value())->raw(), -25000);
    }

    // The text has at least two decimals and keeps finer digits when they are not zero: raw 1250
    // is "0.125", not rounded to cents.
    void amounts_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents") << qint64(125000) << "12.50";
        QTest::newRow("finer than cents") << qint64(1250) << "0.125";
        QTest::newRow("zero") << qint64(0) << "0.00";
    }
    void amounts()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(amountText(Money::fromRaw(raw)), text);
    }

    // The checks run in a fixed order: category, units, unit price, total, details, payment mode,
    // made by. Only the first failure is reported, so the first row, with everything missing, gets
    // the category message alone.
    void checks_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("details");
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<qint64>("maker");
        QTest::addColumn<QString>("message"); // "" = accepted
        QTest::addColumn<ExpenseField>("field");
        using F = ExpenseField;
        auto row = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
        row("no category, everything else missing too")
            << qint64(0) << ""
            << ""
            << "" << qint64(0) << qint64(0) << "Please select Expense Category!!" << F::Category;
        row("no units") << qint64(3) << " "
                        << "5"
                        << "Gloves" << qint64(1) << qint64(1) << "Please enter units!!!" << F::Units;
        row("units not a number") << qint64(3) << "two"
                                  << "5"
                                  << "Gloves" << qint64(1) << qint64(1)
                                  << "Units must be a number, for example 2 or 0.5!!!" << F::Units;
        row("units with a comma") << qint64(3) << "1,5"
                                  << "5"
                                  << "Gloves" << qint64(1) << qint64(1)
                                  << "Units must be a number, for example 2 or 0.5!!!" << F::Units;
        // Zero and negative units are refused with "1 and above", yet the "fractional units
        // accepted" row shows that 0.5 passes, so only values not above 0 are caught.
        row("units 0") << qint64(3) << "0"
                       << "5"
                       << "Gloves" << qint64(1) << qint64(1) << "Units should be 1 and above!!!" << F::Units;
        row("units negative") << qint64(3) << "-2"
                              << "5"
                              << "Gloves" << qint64(1) << qint64(1) << "Units should be 1 and above!!!" << F::Units;
        row("no price") << qint64(3) << "2"
                        << ""
                        << "Gloves" << qint64(1) << qint64(1) << "Please enter Unit Price!!!" << F::UnitPrice;
        row("price not a number") << qint64(3) << "2"
                                  << "12.5.0"
                                  << "Gloves" << qint64(1) << qint64(1)
                                  << "Unit price must be a number, for example 12.50!!!" << F::UnitPrice;
        row("price 0") << qint64(3) << "2"
                       << "0.00"
                       << "Gloves" << qint64(1) << qint64(1) << "Unit price value should be more than 0 !!!"
                       << F::UnitPrice;
        row("price negative") << qint64(3) << "2"
                              << "-4"
                              << "Gloves" << qint64(1) << qint64(1) << "Unit price value should be more than 0 !!!"
                              << F::UnitPrice;
        // Units and price that each pass, but whose product overflows, are refused on the unit
        // price field.
        row("total too large") << qint64(3) << "100000000"
                               << "100000000"
                               << "Gloves" << qint64(1) << qint64(1)
                               << "Units x Unit Price is too large for one expense!!!" << F::UnitPrice;
        row("no details") << qint64(3) << "2"
                          << "5"
                          << "  " << qint64(1) << qint64(1) << "Please enter expense details!!!" << F::Details;
        row("no payment mode") << qint64(3) << "2"
                               << "5"
                               << "Gloves" << qint64(0) << qint64(1) << "Please select payment mode !!!"
                               << F::PaymentMode;
        row("no maker") << qint64(3) << "2"
                        << "5"
                        << "Gloves" << qint64(1) << qint64(0) << "Please select expense made by !!!" << F::MadeBy;
        // For accepted rows the field column is filler; the test returns before reading it.
        row("fractional units accepted") << qint64(3) << "0.5"
                                         << "5"
                                         << "Gloves" << qint64(1) << qint64(1) << "" << F::Category;
        row("accepted") << qint64(3) << "2"
                        << "5"
                        << "Gloves" << qint64(1) << qint64(1) << "" << F::Category;
    }
    void checks()
    {
        QFETCH(qint64, category);
        QFETCH(QString, units);
        QFETCH(QString, price);
        QFETCH(QString, details);
        QFETCH(qint64, mode);
        QFETCH(qint64, maker);
        QFETCH(QString, message);
        QFETCH(ExpenseField, field);
        // The six values are passed in column order: category, units, price, details, payment
        // mode, made by.
        const std::optional<ExpenseRefusal> r = checkExpense({category, units, price, details, mode, maker});
        if (message.isEmpty()) {
            // On an unexpected refusal its message is printed with the failure.
            QVERIFY2(!r, r ? qPrintable(r->message) : "");
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(r->field, field);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QDate>("date"); // invalid = refused
        // Month names are matched case-insensitively and blanks around the numbers are trimmed; an
        // invalid date in the data means the boxes are refused.
        QTest::newRow("ordinary") << "5"
                                  << "MAR"
                                  << "2026" << QDate(2026, 3, 5);
        QTest::newRow("typed lower case, blanks") << " 31 "
                                                  << "dec"
                                                  << "2004" << QDate(2004, 12, 31);
        QTest::newRow("29 Feb in a leap year") << "29"
                                               << "FEB"
                                               << "2024" << QDate(2024, 2, 29);
        // 2000 is a leap year because it is divisible by 400; 1900 is divisible by 100 but not
        // 400, so 29 Feb 1900 is refused.
        QTest::newRow("29 Feb in 2000") << "29"
                                        << "FEB"
                                        << "2000" << QDate(2000, 2, 29);
        QTest::newRow("29 Feb in a common year") << "29"
                                                 << "FEB"
                                                 << "2026" << QDate();
        QTest::newRow("29 Feb in 1900") << "29"
                                        << "FEB"
                                        << "1900" << QDate();
        QTest::newRow("31 Feb") << "31"
                                << "FEB"
                                << "2026" << QDate();
        QTest::newRow("31 Apr") << "31"
                                << "APR"
                                << "2026" << QDate();
        QTest::newRow("day 0") << "0"
                               << "JAN"
                               << "2026" << QDate();
        QTest::newRow("day 32") << "32"
                                << "JAN"
                                << "2026" << QDate();
        QTest::newRow("day not a number") << "x"
                                          << "JAN"
                                          << "2026" << QDate();
        QTest::newRow("month unknown") << "1"
                                       << "MM"
                                       << "2026" << QDate();
        QTest::newRow("month empty") << "1"
                                     << ""
                                     << "2026" << QDate();
        QTest::newRow("year not a number") << "1"
                                           << "JAN"
                                           << "20x6" << QDate();
        // A two-digit year is refused instead of being widened to a century.
        QTest::newRow("year of two digits") << "1"
                                            << "JAN"
                                            << "26" << QDate();
    }
    void dates()
    {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QDate, date);
        // A refusal comes back as an empty optional and is mapped to an invalid QDate so one
        // column can hold both outcomes.
        const std::optional<QDate> got = dateOfBoxes(day, month, year);
        QCOMPARE(got.value_or(QDate()), date);
    }

    void monthsAndYears()
    {
        QCOMPARE(monthAbbreviations().size(), 12);
        QCOMPARE(monthNumber("JAN"), 1);
        QCOMPARE(monthNumber("DEC"), 12);
        // Only the three-letter abbreviation is recognised; a full month name gives 0.
        QCOMPARE(monthNumber("December"), 0);
        // The year list runs from 1990 to the year after the given day: for 2026 that is 1990 to
        // 2027, 38 entries.
        const QStringList years = searchYears(QDate(2026, 12, 13));
        QCOMPARE(years.first(), QStringLiteral("1990"));
        QCOMPARE(years.last(), QStringLiteral("2027"));
        QCOMPARE(years.size(), 38);
    }

    // Years are compared first, then months, then days, and the message names the first part that
    // is out of order; a later year is accepted even when its month and day are smaller.
    void range_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("years decide") << QDate(2004, 12, 31) << QDate(2005, 1, 1) << "";
        QTest::newRow("same day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << "";
        QTest::newRow("year before") << QDate(2026, 1, 1) << QDate(2025, 12, 31)
                                     << "To Year should be greater than or equal to From year";
        // April to March in the same year gives the month message; the days (1 and 30) are never
        // reached.
        QTest::newRow("month before") << QDate(2026, 4, 1) << QDate(2026, 3, 30)
                                      << "To Month should be greater than or equal to From month";
        QTest::newRow("day before") << QDate(2026, 3, 5) << QDate(2026, 3, 4)
                                    << "To day should be greater than or equal to From day";
    }
    void range()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        QCOMPARE(rangeRefusal(from, to).value_or(QString()), message);
    }

    // Nodes come in pre-order, with siblings sorted by name and depth 1 for the top level. A
    // missing or self parent becomes 0 and the node sorts among the top level by name. A loop is
    // opened at the member first by name, which is placed after the ordinary top-level nodes.
    void tree_data()
    {
        QTest::addColumn<QList<ExpenseCategory>>("categories");
        QTest::addColumn<QString>("shape");
        using C = ExpenseCategory;
        QTest::newRow("parents first, siblings by name") << QList<C> {{1, "Utilities", 0}, {2, "Water", 1},
            {3, "Rent", 0}, {4, "Electricity", 1}} << "Rent>0@1 Utilities>0@1 Electricity>1@2 Water>1@2";
        // Rows come by parent id: the children of 5 come before 5's own row.
        QTest::newRow("parent with a larger id") << QList<C> {{1, "Gloves", 5}, {2, "Masks", 5}, {3, "Latex", 1},
            {5, "Supplies", 0}} << "Supplies>0@1 Gloves>5@2 Latex>1@3 Masks>5@2";
        QTest::newRow("missing parent hangs under the root")
            << QList<C> {{1, "Rent", 0}, {2, "Lost", 99}} << "Lost>0@1 Rent>0@1";
        QTest::newRow("own parent") << QList<C> {{7, "Self", 7}} << "Self>0@1";
        // Beta and Alpha point at each other; Alpha comes first by name, so it becomes top-level
        // with parent 0 and appears after Rent, while Beta and Under beta keep their parents
        // beneath it.
        QTest::newRow("loop of two is opened at the first by name") << QList<C> {{1, "Rent", 0}, {2, "Beta", 3},
            {3, "Alpha", 2}, {4, "Under beta", 2}} << "Rent>0@1 Alpha>0@1 Beta>3@2 Under beta>2@3";
        QTest::newRow("empty") << QList<C> {} << "";
    }
    void tree()
    {
        QFETCH(QList<ExpenseCategory>, categories);
        QFETCH(QString, shape);
        QCOMPARE(::shape(arrangeCategories(categories)), shape);
    }

    // A move is refused when the new parent is the category itself or any of its descendants. The
    // root (0), a sibling of the parent, or moving a grandchild up are accepted.
    void ownAncestor_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<qint64>("newParent");
        QTest::addColumn<bool>("refused");
        // 1 Supplies > 2 Medical > 3 Gloves; 4 Rent; 5 and 6 already form a loop.
        QTest::newRow("itself") << qint64(2) << qint64(2) << true;
        QTest::newRow("its child") << qint64(1) << qint64(2) << true;
        QTest::newRow("its grandchild") << qint64(1) << qint64(3) << true;
        QTest::newRow("the root") << qint64(3) << qint64(0) << false;
        QTest::newRow("its parent's sibling") << qint64(3) << qint64(4) << false;
        QTest::newRow("a child moved up") << qint64(3) << qint64(1) << false;
        // Categories 5 and 6 already point at each other; the check must still end, and it accepts
        // the move because 4 is not among them.
        QTest::newRow("under a stored loop") << qint64(4) << qint64(5) << false;
    }
    void ownAncestor()
    {
        const QList<ExpenseCategory> tree {
            {1, "Supplies", 0}, {2, "Medical", 1}, {3, "Gloves", 2}, {4, "Rent", 0}, {5, "A", 6}, {6, "B", 5}};
        QFETCH(qint64, category);
        QFETCH(qint64, newParent);
        QFETCH(bool, refused);
        QCOMPARE(wouldBeOwnAncestor(tree, category, newParent), refused);
    }
};

// QTEST_GUILESS_MAIN gives only a core application, enough for these rules, which need no widgets.
QTEST_GUILESS_MAIN(TestExpenseRules)
#include "tst_expenserules.moc"
