#pragma once

#include "data/Sql.h"
#include "expenses/ExpenseStore.h"

#include <QDate>
#include <QSqlDatabase>

namespace halvern::test {

// A small clinic's expenses. Categories are written so that one parent has a
// larger id than its children (the tree must still show them all); one category
// is out of use; one expense names a category that does not exist.
struct ExpenseClinic {
    // Employees: 1 Clinic Administrator (seeded), Nora Hale, Omar O'Neil.
    qint64 admin = 1, nora = 0, omar = 0;
    // Categories: Gloves (under Supplies), Rent, Supplies, Latex gloves (under
    // Gloves), Old things (out of use), Children's ward.
    qint64 gloves = 0, rent = 0, supplies = 0, latex = 0, oldThings = 0, ward = 0;
    // Expenses, by what they are.
    qint64 marchRent = 0, glovesUnpaid = 0, glovesFebruary = 0, latexBox = 0, toys = 0, orphan = 0, decemberRent = 0;
    static constexpr qint64 cash = 1, card = 2, cheque = 3;
};

inline qint64 addEmployee(const QSqlDatabase& db, const QString& first, const QString& last)
{
    return sql::insert(db,
        "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_sex, emp_status,"
        " emp_dept) VALUES (?, ?, 'AC', 1, 1, 0)",
        {first, last}, "empId");
}

inline qint64 addCategory(const QSqlDatabase& db, const QString& name, qint64 parent, int status = 1)
{
    return sql::insert(db, "INSERT INTO EXPENSE_CATEGORY (exp_name, exp_parentid, exp_status) VALUES (?, ?, ?)",
        {name, parent, status}, "exp_catId");
}

inline Expense expense(qint64 category, const QString& details, double units, const char* price, qint64 mode,
    const QDate& date, qint64 maker, int status, const QString& supplier)
{
    Expense e;
    e.categoryId = category;
    e.details = details;
    e.quantity = units;
    e.price = Money::parse(QString::fromLatin1(price)).value();
    e.paymentModeId = mode;
    e.date = date;
    e.madeById = maker;
    e.status = status;
    e.supplier = supplier;
    return e;
}

inline ExpenseClinic addExpenseClinic(const QSqlDatabase& db)
{
    ExpenseClinic c;
    c.nora = addEmployee(db, "Nora", "Hale");
    c.omar = addEmployee(db, "Omar", "O'Neil");
    c.gloves = addCategory(db, "Gloves", 0);
    c.rent = addCategory(db, "Rent", 0);
    c.supplies = addCategory(db, "Supplies", 0);
    sql::exec(db, "UPDATE EXPENSE_CATEGORY SET exp_parentid = ? WHERE exp_catId = ?", {c.supplies, c.gloves});
    c.latex = addCategory(db, "Latex gloves", c.gloves);
    c.oldThings = addCategory(db, "Old things", 0, 0);
    c.ward = addCategory(db, "Children's ward", 0);

    ExpenseStore store(db);
    const QDate made(2026, 3, 10);
    using C = ExpenseClinic;
    c.marchRent = store.insert(
        expense(c.rent, "March rent", 1, "5000", C::cheque, {2026, 3, 1}, c.admin, 1, "Creek Estates"), made);
    c.glovesUnpaid = store.insert(
        expense(c.gloves, "Gloves box", 10, "12.5", C::cash, {2026, 3, 3}, c.nora, 2, "MedSupply"), made);
    c.glovesFebruary = store.insert(
        expense(c.gloves, "Gloves box", 8, "12.5", C::cash, {2026, 2, 20}, c.nora, 1, "MedSupply"), made);
    c.latexBox = store.insert(
        expense(c.latex, "O'Brien's latex", 2, "7.25", C::card, {2026, 3, 3}, c.omar, 1, "St. John's Supply"), made);
    c.toys = store.insert(expense(c.ward, "Toys", 3, "20", C::card, {2026, 3, 4}, c.admin, 1, ""), made);
    c.orphan = store.insert(expense(999, "Lost category", 1, "10", C::cash, {2026, 3, 3}, c.admin, 1, "Nobody"), made);
    c.decemberRent = store.insert(
        expense(c.rent, "December rent", 1, "5000", C::cheque, {2025, 12, 31}, c.admin, 1, "Creek Estates"), made);
    return c;
}

} // namespace halvern::test
