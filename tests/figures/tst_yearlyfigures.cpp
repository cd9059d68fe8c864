/*
 * Tests YearlyFiguresStore's monthly sums of invoice net and paid amounts, its expenses grouped by
 * top-level category, profit, and the list of years that hold data; then tests the screen showing
 * them. fill inserts the fixed invoice and expense tables. expectedNet and expectedExpenses sum
 * the same tables again in C++ Money, so each check compares the store's SQL results with an
 * independent exact sum. The screen test reads grid cells, compares chart colours, switches tabs
 * through a handover, and checks the printed PDF's text with pdftotext.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "core/Handovers.h"
#include "data/Sql.h"
#include "figures/YearlyFigures.h"
#include "figures/YearlyFiguresScreen.h"
#include "reports/DocumentReport.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineSeries>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <QTest>

using namespace halvern;

namespace {

// Amounts are kept as text and parsed to Money when used; insurer 0 means no company.
struct Invoice {
    QDate date;
    qint64 doctor;
    qint64 insurer;
    const char* net;
    const char* paid;
};

struct Expense {
    QDate date;
    qint64 category;
    const char* total;
};

// Dereferences the parse result, so every literal passed in must parse.
Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Two doctors, one company besides "None"; cents that do not add up in binary
// (0.10 + 0.20), both ends of the year and its neighbours, a negative net fee.
const QList<Invoice> invoices = {
    {QDate(2025, 12, 31), 11, 0, "999.99", "999.99"}, // the year before
    {QDate(2026, 1, 1), 11, 0, "0.10", "0.10"}, {QDate(2026, 1, 1), 11, 0, "0.20", "0.00"},
    {QDate(2026, 1, 31), 12, 1, "150.05", "100.00"}, {QDate(2026, 2, 28), 12, 1, "0.35", "0.35"},
    {QDate(2026, 7, 15), 11, 1, "1234.5678", "1234.5678"}, {QDate(2026, 7, 16), 12, 0, "-20.00", "0"},
    {QDate(2026, 12, 31), 12, 0, "10.01", "5.005"}, {QDate(2027, 1, 1), 11, 0, "888.88", "888.88"}, // the year after
};

// Categories: 3 "Rent" (top), 1 "Office" (top) with child 5 "Paper" and grandchild
// 2 "A4" (a child with a smaller id than its parent), 6 and 7 point at each other.
const QList<Expense> expenses = {
    {QDate(2026, 1, 5), 3, "5000.00"},
    {QDate(2026, 1, 6), 2, "0.10"},
    {QDate(2026, 1, 7), 5, "0.20"},
    {QDate(2026, 3, 1), 1, "12.34"},
    {QDate(2026, 7, 31), 6, "7.77"},
    {QDate(2025, 12, 31), 3, "5000.00"},
    {QDate(2026, 12, 31), 2, "1.01"},
};

void fill(const QSqlDatabase& db)
{
    sql::exec(db,
        "INSERT INTO EMPLOYEES (empId, emp_firstname, emp_lastname, emp_designation) VALUES "
        "(11, 'Amira', 'Haddad', 'D'), (12, 'Omar', 'O''Neill', 'D')");
    sql::exec(db, "INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (1, 'Oman Insurance')");
    for (const Invoice& i : invoices) {
        // inv_charge takes the net fee; inv_no is left empty.
        sql::exec(db,
            "INSERT INTO INVOICES (inv_no, inv_doctor, inv_insurance, inv_charge, inv_paid, inv_date)"
            " VALUES ('', ?, ?, ?, ?, ?)",
            {i.doctor, i.insurer, money(i.net).toVariant(), money(i.paid).toVariant(), i.date});
    }
    // Parent 0 marks a top-level category; 2 points to 5, 5 to 1, and 6 and 7 point at each other.
    sql::exec(db,
        "INSERT INTO EXPENSE_CATEGORY (exp_catId, exp_name, exp_parentid) VALUES "
        "(1, 'Office', 0), (2, 'A4', 5), (3, 'Rent', 0), (5, 'Paper', 1), (6, 'Loop A', 7), (7, 'Loop B', 6)");
    for (const Expense& e : expenses) {
        sql::exec(db, "INSERT INTO EXPENSES (exp_category, exp_total, exp_date) VALUES (?, ?, ?)",
            {e.category, money(e.total).toVariant(), e.date});
    }
}

// A doctor or insurer below 0 matches any. paid picks the paid column. Months index from 0, so the
// first month's net is 0.10 + 0.20 + 150.05 = 150.35.
MonthlyMoney expectedNet(int year, qint64 doctor = -1, qint64 insurer = -1, bool paid = false)
{
    MonthlyMoney m {};
    for (const Invoice& i : invoices) {
        if (i.date.year() == year && (doctor < 0 || i.doctor == doctor) && (insurer < 0 || i.insurer == insurer))
            m[i.date.month() - 1] += money(paid ? i.paid : i.net);
    }
    return m;
}

// An empty list takes every category; otherwise only the ids listed count, so callers must name
// descendants themselves.
MonthlyMoney expectedExpenses(int year, QList<qint64> categories = {})
{
    MonthlyMoney m {};
    for (const Expense& e : expenses) {
        if (e.date.year() == year && (categories.isEmpty() || categories.contains(e.category)))
            m[e.date.month() - 1] += money(e.total);
    }
    return m;
}

// Returns a pointer into the caller's list, or nullptr when no line has that name; the callers
// dereference it unchecked.
const FiguresLine* line(const QList<FiguresLine>& lines, const QString& name)
{
    for (const FiguresLine& l : lines) {
        if (l.name == name)
            return &l;
    }
    return nullptr;
}

} // namespace

class TestYearlyFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void salesAreExactMonthlySums_data() { test::addEngineRows(); }
    void salesAreExactMonthlySums()
    {
        HALVERN_FRESH_DB(t);
        fill(t.db());
        const YearSales s = YearlyFiguresStore(t.db()).sales(2026);
        QVERIFY(s.net == expectedNet(2026));
        QVERIFY(s.paid == expectedNet(2026, -1, -1, true));
        // Compared raw, so the sum must be exact to the fourth decimal, not merely close.
        QCOMPARE(s.net[0].raw(), money("150.35").raw()); // 0.10 + 0.20 + 150.05, to the ten-thousandth
        QCOMPARE(s.paid[11].raw(), money("5.005").raw());
        // 150.35 + 0.35 + 1234.5678 - 20.00 + 10.01 = 1375.2778; the neighbouring years' rows stay
        // out.
        QCOMPARE(yearTotal(s.net).raw(), money("1375.2778").raw());

        QCOMPARE(s.byDoctor.size(), 2);
        QVERIFY(line(s.byDoctor, "Amira Haddad")->months == expectedNet(2026, 11));
        QVERIFY(line(s.byDoctor, "Omar O'Neill")->months == expectedNet(2026, 12));
        // Doctor 11's year totals 1234.8678 against 140.41 for doctor 12, so doctor 11 comes
        // first.
        QCOMPARE(s.byDoctor.first().name, QStringLiteral("Amira Haddad")); // the larger year first
        QCOMPARE(s.byInsurance.size(), 2);
        // Insurer 0 has no company row, yet it still gets a line, named "None".
        QVERIFY(line(s.byInsurance, "None")->months == expectedNet(2026, -1, 0));
        QVERIFY(line(s.byInsurance, "Oman Insurance")->months == expectedNet(2026, -1, 1));
    }

    void expensesStackByTopLevelCategory_data() { test::addEngineRows(); }
    void expensesStackByTopLevelCategory()
    {
        HALVERN_FRESH_DB(t);
        fill(t.db());
        const YearExpenses e = YearlyFiguresStore(t.db()).expenses(2026);
        QVERIFY(e.total == expectedExpenses(2026));
        // Rent, Office, and one line for whichever loop category the parent walk ends at.
        QCOMPARE(e.byCategory.size(), 3);
        QVERIFY(line(e.byCategory, "Rent")->months == expectedExpenses(2026, {3}));
        // A4 and Paper count under their top-level category Office.
        QVERIFY(line(e.byCategory, "Office")->months == expectedExpenses(2026, {1, 2, 5}));
        // The A4 (0.10) and Paper (0.20) expenses of the first month roll up to Office as 0.30.
        QCOMPARE(line(e.byCategory, "Office")->months[0].raw(), money("0.30").raw());
        // A loop in the parent links ends at a category of the loop, and is still counted.
        Money loop;
        for (const FiguresLine& l : e.byCategory) {
            if (l.name.startsWith("Loop"))
                loop += l.total();
        }
        // Only category 6 holds an expense among the loop, 7.77, so the loop lines must total
        // that.
        QCOMPARE(loop.raw(), money("7.77").raw());
    }

    void profitIsSalesLessExpenses_data() { test::addEngineRows(); }
    void profitIsSalesLessExpenses()
    {
        HALVERN_FRESH_DB(t);
        fill(t.db());
        const YearlyFiguresStore store(t.db());
        const YearProfit p = store.profit(2026);
        const MonthlyMoney sales = expectedNet(2026);
        const MonthlyMoney costs = expectedExpenses(2026);
        for (int m = 0; m < 12; ++m)
            QCOMPARE(p.profit[m].raw(), (sales[m] - costs[m]).raw());
        // First month: 150.35 in sales less 5000.00 + 0.10 + 0.20 in expenses gives -4849.95.
        QVERIFY(p.profit[0] < Money()); // January's rent is a loss
        // The same figures from the two detailed queries.
        const YearProfit q = YearlyFiguresStore::profit(store.sales(2026), store.expenses(2026));
        QVERIFY(q.profit == p.profit);
        // Newest first, including the neighbouring years that hold only edge-of-year rows.
        QCOMPARE(store.yearsWithData(), QList<int>({2027, 2026, 2025}));
    }

    void anEmptyYearIsAllZero_data() { test::addEngineRows(); }
    void anEmptyYearIsAllZero()
    {
        HALVERN_FRESH_DB(t);
        const YearlyFiguresStore store(t.db());
        // With no rows at all, every month and the total are zero rather than absent.
        QCOMPARE(yearTotal(store.sales(2026).net).raw(), 0);
        QVERIFY(store.expenses(2026).byCategory.isEmpty());
        QVERIFY(store.yearsWithData().isEmpty());
    }

    // The screen shows the store's sums with two decimals, and the year before on request.
    void theScreenShowsEachTab()
    {
        test::TestDatabase t("sqlite");
        fill(t.db());
        test::ScreenFixture f(t);
        f.ctx.globals().clinicName = "Al Noor";
        YearlyFiguresScreen s(f.ctx);
        auto* years = test::child<QComboBox>(&s, "cmb_year");
        // Selects the year by the combo item's data, not its position.
        years->setCurrentIndex(years->findData(2026));
        auto* sales = test::child<RecordGrid>(&s, "grd_sales");
        QCOMPARE(sales->cell(0, 0), QStringLiteral("Net fees"));
        QCOMPARE(sales->cell(0, 1), QStringLiteral("150.35"));
        // Column 13 is the year total: 1375.2778 is shown as 1,375.28.
        QCOMPARE(sales->cell(0, 13), QStringLiteral("1,375.28"));
        // Row 1, column 12 is the last month's paid amount.
        QCOMPARE(sales->cell(1, 12), QStringLiteral("5.01")); // 5.005 shown rounded, summed exactly
        QVERIFY(test::clickRowWhere(sales, 0, "Insurance: None", 0));
        auto* profit = test::child<RecordGrid>(&s, "grd_profit");
        QCOMPARE(profit->cell(2, 0), QStringLiteral("Profit"));
        QCOMPARE(profit->cell(2, 1), QStringLiteral("-4,849.95")); // 150.35 - 5000.30
        const int rows = profit->rowCount();
        test::child<QCheckBox>(&s, "chk_compare")->setChecked(true);
        // Ticking the comparison adds exactly one row, the year before, after the existing ones.
        QCOMPARE(profit->rowCount(), rows + 1);
        // Last month of the year before: 999.99 in sales less 5000.00 rent.
        QCOMPARE(profit->cell(rows, 12), QStringLiteral("-4,000.01")); // 999.99 - 5000.00 in December 2025
        // Each chart's line for the year before stands apart from every bar, whatever colours
        // the theme gave them.
        int lines = 0;
        // For each chart, every comparison line's colour must lie more than 150 from every bar
        // colour, measured as the sum of the absolute red, green and blue differences.
        for (QChartView* view : s.findChildren<QChartView*>()) {
            QList<QColor> bars;
            QList<QColor> comparison;
            for (QAbstractSeries* series : view->chart()->series()) {
                if (auto* b = qobject_cast<QAbstractBarSeries*>(series)) {
                    for (QBarSet* set : b->barSets())
                        bars << set->color();
                } else if (auto* l = qobject_cast<QLineSeries*>(series)) {
                    comparison << l->pen().color();
                }
            }
            for (const QColor& line : comparison) {
                ++lines;
                for (const QColor& bar : bars) {
                    const int distance = qAbs(line.red() - bar.red()) + qAbs(line.green() - bar.green())
                        + qAbs(line.blue() - bar.blue());
                    QVERIFY2(distance > 150, qPrintable(line.name() + " against " + bar.name()));
                }
            }
        }
        // Three charts carry a comparison line, one line each.
        QCOMPARE(lines, 3);
        // An Expenses handover switches the tabs to index 1.
        s.handOver(QVariant::fromValue(FiguresHandover {FiguresHandover::Expenses}));
        QCOMPARE(test::child<QTabWidget>(&s, "tabs")->currentIndex(), 1);
        // None of the steps above may have shown a message.
        QVERIFY(f.messenger.texts().isEmpty());

        // The printed page carries the chart's tab, the clinic and the table.
        QTemporaryDir dir;
        DocumentReport page("Yearly Figures 2026", s.currentPage(),
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
        // writePdf must report a result of at least 1.
        QVERIFY(page.writePdf(dir.filePath("figures.pdf")) >= 1);
        QProcess text;
        // -layout keeps the text in page order; "-" sends it to stdout.
        text.start("pdftotext", {"-layout", dir.filePath("figures.pdf"), "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains("Expenses 2026") && out.contains("Al Noor") && out.contains("5,000.00")
                && out.contains("Rent"),
            qPrintable(out));
    }
};

QTEST_MAIN(TestYearlyFigures)
#include "tst_yearlyfigures.moc"
