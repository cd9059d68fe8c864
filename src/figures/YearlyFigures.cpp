/*
 * Builds one calendar year's sales, expense and profit figures by having the database group and
 * sum rows by month, then folding the returned groups into twelve-slot arrays with January at
 * index 0. Sales come from one grouped invoice query whose rows feed the monthly totals and the
 * per-doctor and per-insurer lines at the same time; names are then attached from the employee and
 * insurance tables, with placeholders for ids that are not found. Expenses roll each category up
 * to its top-level ancestor before summing. Profit either combines sales and expenses already
 * fetched or runs two lighter month-only queries. Breakdown lists are sorted by year total,
 * largest first.
 */
#include "figures/YearlyFigures.h"

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <algorithm>

namespace halvern {

namespace {

// Half-open bounds for the two ? placeholders: for 2023 they are 2023-01-01 inclusive and
// 2024-01-01 exclusive, so the last day of the year is included and the next year's first day is
// not.
QVariantList yearRange(int year) { return {QDate(year, 1, 1), QDate(year + 1, 1, 1)}; }

// The integer sum from the database is taken as Money's raw units, with no scaling.
Money moneyOf(const QVariant& v) { return Money::fromRaw(v.toLongLong()); }

// Largest year total first; equal totals fall back to a locale-aware name order, and the stable
// sort keeps the hash order only where names also compare equal.
void sortLargestFirst(QList<FiguresLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const FiguresLine& a, const FiguresLine& b) {
        // total() re-adds the twelve months on every comparison; the lists are short enough for
        // this.
        if (a.total() != b.total())
            return a.total() > b.total();
        return a.name.localeAwareCompare(b.name) < 0;
    });
}

// Sums `sumExpr` by `groupExpr` and month over the rows of `table` dated in the
// year. Rows come back as (group, month, sum); the sums are cast to a 64-bit
// integer so both engines give an exact whole number of ten-thousandths.
QSqlQuery monthlySums(const QSqlDatabase& db, const QString& table, const QString& dateColumn, const QString& groupExpr,
    const QString& sumExpr, int year)
{
    // The dialect supplies the engine's month expression, which is used both in the SELECT and in
    // the GROUP BY so that each result row is one group in one month.
    const QString month = Dialect::of(db).monthOf(dateColumn);
    return sql::exec(db,
        QStringLiteral("SELECT %1, %2, CAST(SUM(%3) AS BIGINT) FROM %4 WHERE %5 >= ? AND %5 < ?"
                       " GROUP BY %1, %2")
            .arg(groupExpr, month, sumExpr, table, dateColumn),
        yearRange(year));
}

// Twelve monthly sums of `sumExpr` over the rows of `table` dated in the year.
MonthlyMoney monthlyTotals(
    const QSqlDatabase& db, const QString& table, const QString& dateColumn, const QString& sumExpr, int year)
{
    const QString month = Dialect::of(db).monthOf(dateColumn);
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT %1, CAST(SUM(%2) AS BIGINT) FROM %3 WHERE %4 >= ? AND %4 < ?"
                       " GROUP BY %1")
            .arg(month, sumExpr, table, dateColumn),
        yearRange(year));
    // Value-initialised, so months without any row stay at zero.
    MonthlyMoney months {};
    while (q.next()) {
        // The SQL month runs from 1 to 12 and is shifted to an array index; any value outside that
        // range is dropped rather than written out of bounds.
        const int m = q.value(0).toInt() - 1;
        if (m >= 0 && m < 12)
            months[m] += Money::fromRaw(q.value(1).toLongLong());
    }
    return months;
}

} // namespace

Money yearTotal(const MonthlyMoney& months)
{
    Money total;
    for (Money m : months)
        total += m;
    return total;
}

YearSales YearlyFiguresStore::sales(int year) const
{
    YearSales s;
    s.year = year;
    // Keyed by id; operator[] creates an empty line the first time an id is seen.
    QHash<qint64, FiguresLine> doctors;
    QHash<qint64, FiguresLine> insurers;
    // One pass over the year's invoices: net fee by doctor and company, paid by month.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT inv_doctor, COALESCE(inv_insurance, 0), %1, CAST(SUM(COALESCE(inv_charge, 0)) AS BIGINT),"
            " CAST(SUM(COALESCE(inv_paid, 0)) AS BIGINT) FROM INVOICES WHERE inv_date >= ? AND inv_date < ?"
            " GROUP BY inv_doctor, COALESCE(inv_insurance, 0), %1")
            .arg(Dialect::of(m_db).monthOf(QStringLiteral("inv_date"))),
        yearRange(year));
    while (q.next()) {
        const qint64 doctor = q.value(0).toLongLong();
        // Invoices without a company arrive as 0 through the COALESCE, which is later labelled
        // "None".
        const qint64 insurer = q.value(1).toLongLong();
        const int month = q.value(2).toInt() - 1;
        if (month < 0 || month > 11)
            continue;
        // Net fee is the summed charge, with NULL charges counted as 0.
        const Money net = moneyOf(q.value(3));
        s.net[month] += net;
        s.paid[month] += moneyOf(q.value(4));
        // The id is set on every row because operator[] may just have created a default line with
        // id 0.
        doctors[doctor].id = doctor;
        doctors[doctor].months[month] += net;
        insurers[insurer].id = insurer;
        insurers[insurer].months[month] += net;
    }
    // Names of the few doctors and companies that appear.
    QSqlQuery names = sql::exec(m_db, QStringLiteral("SELECT empId, emp_firstname, emp_lastname FROM EMPLOYEES"));
    // Every employee is read but only ids that had invoices get a name; trimmed so a missing first
    // or last name leaves no stray space.
    while (names.next()) {
        if (auto it = doctors.find(names.value(0).toLongLong()); it != doctors.end())
            it->name = (names.value(1).toString() + QLatin1Char(' ') + names.value(2).toString()).trimmed();
    }
    QSqlQuery companies = sql::exec(m_db, QStringLiteral("SELECT insId, ins_name FROM PATIENT_INSURANCES"));
    while (companies.next()) {
        if (auto it = insurers.find(companies.value(0).toLongLong()); it != insurers.end())
            it->name = companies.value(1).toString();
    }
    // The hash order is unspecified; sortLargestFirst fixes the final order.
    for (FiguresLine& line : doctors) {
        if (line.name.isEmpty())
            line.name = QObject::tr("(doctor %1)").arg(line.id);
        s.byDoctor.append(line);
    }
    for (FiguresLine& line : insurers) {
        // Id 0 means no company, and it is labelled "None" even if a name was found for id 0.
        if (line.id == 0)
            line.name = QObject::tr("None");
        else if (line.name.isEmpty())
            line.name = QObject::tr("(company %1)").arg(line.id);
        s.byInsurance.append(line);
    }
    sortLargestFirst(s.byDoctor);
    sortLargestFirst(s.byInsurance);
    return s;
}

YearExpenses YearlyFiguresStore::expenses(int year) const
{
    YearExpenses e;
    e.year = year;
    // The category tree is small: each category's top-level ancestor is found here,
    // guarding against loops in the parent links.
    QHash<qint64, qint64> parentOf;
    QHash<qint64, QString> nameOf;
    // The whole category table is loaded, giving the parent and name of every category.
    QSqlQuery cats = sql::exec(m_db, QStringLiteral("SELECT exp_catId, exp_parentid, exp_name FROM EXPENSE_CATEGORY"));
    while (cats.next()) {
        parentOf.insert(cats.value(0).toLongLong(), cats.value(1).toLongLong());
        nameOf.insert(cats.value(0).toLongLong(), cats.value(2).toString());
    }
    // Walks up while the parent is positive and exists in the table, and stops when an id repeats.
    // For 5→3→1 with 1's parent 0 it returns 1; an id absent from the table comes back unchanged.
    auto topOf = [&](qint64 id) {
        QSet<qint64> seen;
        while (parentOf.value(id, 0) > 0 && parentOf.contains(parentOf.value(id)) && !seen.contains(id)) {
            seen.insert(id);
            id = parentOf.value(id);
        }
        return id;
    };
    QHash<qint64, FiguresLine> tops;
    QSqlQuery q = monthlySums(m_db, QStringLiteral("EXPENSES"), QStringLiteral("exp_date"),
        QStringLiteral("exp_category"), QStringLiteral("COALESCE(exp_total, 0)"), year);
    while (q.next()) {
        const int month = q.value(1).toInt() - 1;
        if (month < 0 || month > 11)
            continue;
        const Money amount = moneyOf(q.value(2));
        // Rows of different subcategories can share one top-level line, so amounts are added, not
        // assigned.
        const qint64 top = topOf(q.value(0).toLongLong());
        FiguresLine& line = tops[top];
        line.id = top;
        line.months[month] += amount;
        // Each amount goes both to its category line and to the total, so the category lines add
        // up to the total month by month.
        e.total[month] += amount;
    }
    for (FiguresLine& line : tops) {
        // Ids not in the table, including a NULL category read as 0, get an empty name here and
        // then the placeholder.
        line.name = nameOf.value(line.id);
        if (line.name.isEmpty())
            line.name = QObject::tr("(no category)");
        e.byCategory.append(line);
    }
    sortLargestFirst(e.byCategory);
    return e;
}

// Month by month, profit is net fees minus expenses; the year is taken from the sales side.
YearProfit YearlyFiguresStore::profit(const YearSales& sales, const YearExpenses& expenses)
{
    YearProfit p;
    p.year = sales.year;
    for (int m = 0; m < 12; ++m) {
        p.sales[m] = sales.net[m];
        p.expenses[m] = expenses.total[m];
        p.profit[m] = sales.net[m] - expenses.total[m];
    }
    return p;
}

// Only the monthly totals are filled in, so the breakdown lists stay empty, and the result is then
// passed to the static overload.
YearProfit YearlyFiguresStore::profit(int year) const
{
    // Only the monthly totals are needed: no breakdown queries.
    YearSales s;
    s.year = year;
    s.net = monthlyTotals(
        m_db, QStringLiteral("INVOICES"), QStringLiteral("inv_date"), QStringLiteral("COALESCE(inv_charge, 0)"), year);
    YearExpenses e;
    e.year = year;
    e.total = monthlyTotals(
        m_db, QStringLiteral("EXPENSES"), QStringLiteral("exp_date"), QStringLiteral("COALESCE(exp_total, 0)"), year);
    return profit(s, e);
}

// Union of the years spanned by the invoices and by the expenses.
QList<int> YearlyFiguresStore::yearsWithData() const
{
    QSet<int> years;
    for (const auto& [table, column] : {std::pair {"INVOICES", "inv_date"}, std::pair {"EXPENSES", "exp_date"}}) {
        // The first and last dates come from the date index; the years between are filled in.
        QSqlQuery q = sql::exec(
            m_db, QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(QLatin1String(column), QLatin1String(table)));
        // MIN is NULL when the table has no rows, so that table adds no years.
        if (q.next() && !q.value(0).isNull()) {
            const int first = q.value(0).toDate().year();
            const int last = q.value(1).toDate().year();
            // Every year between the first and last date counts, even one without rows, and the
            // span is capped at 200 years so a stray date cannot produce a huge list.
            for (int y = first; y <= last && y - first < 200; ++y)
                years.insert(y);
        }
    }
    QList<int> list(years.begin(), years.end());
    // Newest first.
    std::sort(list.begin(), list.end(), std::greater<int>());
    return list;
}

} // namespace halvern
