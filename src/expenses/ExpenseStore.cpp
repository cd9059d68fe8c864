/*
 * Builds and runs the SQL for expenses: a filtered, keyset-paged list with a matching report
 * selection formula, a single-row read, versioned insert, update and delete, and the drop-down
 * sources for payment modes and employees. Every read goes through one column list and rowOf, and
 * every write through writtenColumns, which recomputes the total from units and price instead of
 * taking the caller's total.
 */
#include "expenses/ExpenseStore.h"

#include "core/ReportFormula.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "expenses/ExpenseRules.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>

namespace halvern {

namespace {

// rowOf reads these by position, so this order is binding: row_version is the sixteenth column
// (index 15), after the four joined names.
const QString listedColumns = QStringLiteral(
    "SELECT E.expId, E.exp_category, E.exp_details, E.exp_quantity, E.exp_price, E.exp_total, E.exp_payment_type,"
    " E.exp_date, E.exp_madeby, E.exp_status, E.exp_supplier, EC.exp_name, EMP.emp_firstname, EMP.emp_lastname,"
    " P.mode, E.row_version");

Expense rowOf(const QSqlQuery& q)
{
    Expense e;
    e.id = q.value(0).toLongLong();
    e.categoryId = q.value(1).toLongLong();
    e.details = q.value(2).toString();
    // A NULL quantity reads as one unit; a price or total that Money cannot read becomes zero.
    e.quantity = q.value(3).isNull() ? 1 : q.value(3).toDouble();
    e.price = Money::fromVariant(q.value(4)).value_or(Money());
    e.total = Money::fromVariant(q.value(5)).value_or(Money());
    e.paymentModeId = q.value(6).toLongLong();
    e.date = q.value(7).toDate();
    e.madeById = q.value(8).toLongLong();
    e.status = q.value(9).toInt();
    e.supplier = q.value(10).toString();
    e.categoryName = q.value(11).toString();
    e.version = q.value(15).toLongLong();
    e.madeByFirstName = q.value(12).toString();
    e.madeByLastName = q.value(13).toString();
    e.paymentMode = q.value(14).toString();
    return e;
}

Money totalOf(const Expense& e)
{
    // The total is taken from the quantity as rounded by Money::fromDouble, the same value
    // writtenColumns stores as units, so the stored total matches the stored units.
    const std::optional<Money> total = expenseTotal(Money::fromDouble(e.quantity), e.price);
    if (!total)
        throw DbError(QCoreApplication::translate("ExpenseStore", "Units x Unit Price is too large for one expense."));
    return *total;
}

QVariantList writtenColumns(const Expense& e, const QDate& today)
{
    // The order matches the placeholders of insert and the SET list of update; today fills both
    // date columns, and totalOf may throw before anything is written.
    return {e.categoryId, e.details, Money::fromDouble(e.quantity).toDouble(), e.price.toVariant(),
        totalOf(e).toVariant(), e.paymentModeId, e.date, e.madeById, e.status, e.supplier, today, today};
}

} // namespace

QList<Expense> ExpenseStore::search(
    const ExpenseFilter& f, int limit, const std::optional<ExpenseListPosition>& after) const
{
    // Inner joins: an expense whose category, maker or payment mode has no row is
    // not listed (the printed report's selection says the same).
    QString statement = listedColumns
        + QStringLiteral(" FROM EXPENSES E JOIN EXPENSE_CATEGORY EC ON E.exp_category = EC.exp_catId"
                         " JOIN EMPLOYEES EMP ON E.exp_madeby = EMP.empId"
                         " JOIN PAYMENT_MODES P ON E.exp_payment_type = P.modeId"
                         " WHERE E.expId > 0");
    QVariantList params;
    if (!f.text.isEmpty()) {
        // Exact equality, not a substring match: "Fuel" does not find "Fuel for van".
        statement += QStringLiteral(" AND (EC.exp_name = ? OR E.exp_details = ? OR E.exp_supplier = ?)");
        params << f.text << f.text << f.text;
    }
    if (f.categoryId > 0) {
        statement += QStringLiteral(" AND E.exp_category = ?");
        params << f.categoryId;
    }
    if (f.paymentModeId > 0) {
        statement += QStringLiteral(" AND E.exp_payment_type = ?");
        params << f.paymentModeId;
    }
    if (f.madeById > 0) {
        statement += QStringLiteral(" AND E.exp_madeby = ?");
        params << f.madeById;
    }
    // The next page starts after the last row shown: its date is the upper end of
    // the index range, so a page deep in the list costs what the first one does.
    statement += QStringLiteral(" AND E.exp_date >= ? AND E.exp_date <= ? AND E.exp_status = ?");
    // On a later page the upper date bound drops to the last row's date, and the OR below then
    // keeps only rows after it in the list order: with the last row at 3 MAR, id 50, a row of 3
    // MAR id 49 passes by its id, one of 2 MAR passes by its date whatever its id, and 3 MAR id 51
    // fails both. Values are bound in the order the clauses are appended.
    params << f.from << (after ? std::min(after->date, f.to) : f.to) << f.status;
    if (after) {
        statement += QStringLiteral(" AND (E.exp_date < ? OR E.expId < ?)");
        params << after->date << after->id;
    }
    statement += QStringLiteral(" ORDER BY E.exp_date DESC, E.expId DESC LIMIT ?");
    // A negative limit is clamped to 0, which gives an empty page.
    params << qMax(0, limit);

    QList<Expense> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

// Mirrors search clause by clause in the report's formula language, the text quoted by
// formula::text, without paging; a filter added to one has to be added to the other or the
// printout and the list select different rows.
QString ExpenseStore::selectionFormula(const ExpenseFilter& f)
{
    formula::Selection s;
    s.add(QStringLiteral("{EXPENSES.expId} > 0"));
    if (!f.text.isEmpty()) {
        const QString t = formula::text(f.text);
        s.add(QStringLiteral("(({EXPENSE_CATEGORY.exp_name} = %1) or ({EXPENSES.exp_details} = %1) or"
                             " ({EXPENSES.exp_supplier} = %1))")
                  .arg(t));
    }
    if (f.categoryId > 0)
        s.equals(QStringLiteral("EXPENSES.exp_category"), f.categoryId);
    if (f.paymentModeId > 0)
        s.equals(QStringLiteral("EXPENSES.exp_payment_type"), f.paymentModeId);
    if (f.madeById > 0)
        s.equals(QStringLiteral("EXPENSES.exp_madeby"), f.madeById);
    s.between(QStringLiteral("EXPENSES.exp_date"), f.from, f.to);
    s.equals(QStringLiteral("EXPENSES.exp_status"), f.status);
    // The report joins its names loosely; the list shows only expenses whose
    // category, maker and payment mode exist, and so does the report.
    s.add(QStringLiteral("{EXPENSE_CATEGORY.exp_catId} > 0 and {EMPLOYEES.empId} > 0 and {PAYMENT_MODES.modeId} > 0"));
    return s.toString();
}

std::optional<Expense> ExpenseStore::find(qint64 id) const
{
    // Left joins, unlike search, so an expense whose category, maker or payment mode row is
    // missing is still found, with those names empty; the screen reads an empty category name as
    // no category.
    QSqlQuery q = sql::exec(m_db,
        listedColumns
            + QStringLiteral(" FROM EXPENSES E LEFT JOIN EXPENSE_CATEGORY EC ON E.exp_category = EC.exp_catId"
                             " LEFT JOIN EMPLOYEES EMP ON E.exp_madeby = EMP.empId"
                             " LEFT JOIN PAYMENT_MODES P ON E.exp_payment_type = P.modeId"
                             " WHERE E.expId = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

qint64 ExpenseStore::insert(const Expense& e, const QDate& today)
{
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO EXPENSES (exp_category, exp_details, exp_quantity, exp_price, exp_total,"
                       " exp_payment_type, exp_date, exp_madeby, exp_status, exp_supplier, exp_date_created,"
                       " exp_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        writtenColumns(e, today), QStringLiteral("expId"));
}

sql::VersionedWrite ExpenseStore::update(qint64 id, const Expense& e, const QDate& today)
{
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("EXPENSES"),
        QStringLiteral("exp_category = ?, exp_details = ?, exp_quantity = ?, exp_price = ?, exp_total = ?,"
                       " exp_payment_type = ?, exp_date = ?, exp_madeby = ?, exp_status = ?, exp_supplier = ?,"
                       " exp_date_created = ?, exp_date_modified = ?"),
        writtenColumns(e, today), QStringLiteral("expId"), id, e.version);
    // Gone becomes an exception here, so callers see only Written or ChangedElsewhere, and
    // ChangedElsewhere means no row was touched.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "ExpenseStore", "The expense no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite ExpenseStore::remove(qint64 id, qint64 version)
{
    // All three outcomes reach the caller, which handles Gone differently from ChangedElsewhere.
    return sql::deleteVersioned(m_db, QStringLiteral("EXPENSES"), QStringLiteral("expId"), id, version);
}

QList<NamedId> ExpenseStore::paymentModes() const
{
    QList<NamedId> rows;
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT modeId, mode FROM PAYMENT_MODES ORDER BY modeId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QList<NamedId> ExpenseStore::makers() const
{
    QList<NamedId> rows;
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT empId, COALESCE(emp_firstname, '') || ' ' || COALESCE(emp_lastname, '')"
                       " AS emp_name FROM EMPLOYEES ORDER BY emp_name, empId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

} // namespace halvern
