/*
 * Reads and writes the rights table of login accounts. Every account read goes through
 * selectAccounts and accountFrom, which leaves the hash out. findAccount scrambles the typed name
 * with encryptpass to match emp_login and tries each matching row's hash with
 * PasswordHash::verify. Writes scramble the name the same way and hash any given password with the
 * work factor passed at construction. Changes and deletes go through the versioned helpers of sql.
 */
#include "users/RightsStore.h"

#include "data/Sql.h"
#include "users/Scrambler.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace halvern {

namespace {

// Columns in table order; the hash comes third and is read only by findAccount.
const QString selectAccounts = QStringLiteral(
    "SELECT rightsId, emp_login, emp_password, empid, emp_discount, emp_rights, row_version FROM rights");

// The column indexes must follow the column order of selectAccounts.
Account accountFrom(const QSqlQuery& q)
{
    Account a;
    a.rightsId = q.value(0).toLongLong();
    a.scrambledLogin = q.value(1).toString();
    a.empid = q.value(3).toLongLong();
    a.discount = q.value(4).toDouble();
    a.rights = q.value(5).toString();
    a.version = q.value(6).toLongLong();
    return a;
}

} // namespace

RightsStore::RightsStore(QSqlDatabase db, PasswordHash::WorkFactor work)
    : m_db(std::move(db))
    , m_work(work)
{
}

bool RightsStore::hasAnyAccount() const { return sql::exists(m_db, QStringLiteral("SELECT rightsId FROM rights")); }

QList<Account> RightsStore::accounts(const QString& where, const QVariantList& params) const
{
    // The where text is pasted in front of the ordering, so it must start with a space, as
    // accountOfEmployee's does, and it must carry its values only as ? placeholders filled from
    // params.
    QSqlQuery q = sql::exec(m_db, selectAccounts + where + QStringLiteral(" ORDER BY rightsId"), params);
    QList<Account> list;
    while (q.next())
        list << accountFrom(q);
    return list;
}

std::optional<Account> RightsStore::firstAccount() const
{
    // Reads every account and keeps the first one, which the rightsId ordering makes the lowest.
    const QList<Account> list = accounts(QString(), {});
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

std::optional<Account> RightsStore::findAccount(const QString& login, const QString& password) const
{
    QSqlQuery q = sql::exec(
        m_db, selectAccounts + QStringLiteral(" WHERE emp_login = ? ORDER BY rightsId"), {encryptpass(login)});
    // Each row with the matching name costs one full hash check, and the first row that verifies
    // wins. So an account with a lower rightsId hides a later one that has the same name and
    // password.
    while (q.next()) {
        if (PasswordHash::verify(q.value(2).toString(), password))
            return accountFrom(q);
    }
    return std::nullopt;
}

bool RightsStore::chkuser(const QString& login, const QString& password) const
{
    return findAccount(login, password).has_value();
}

bool RightsStore::loadrights(const QString& login, const QString& password, AppGlobals& globals) const
{
    const std::optional<Account> account = findAccount(login, password);
    if (!account)
        return false;
    // The name is stored as typed, not in its scrambled form.
    globals.loginName = login;
    globals.rightsString = account->rights;
    globals.employeeId = account->empid;
    globals.discountLimit = discountLimitOf(account->discount);
    return true;
}

std::optional<Account> RightsStore::accountOfEmployee(qint64 empid) const
{
    // When an employee has several accounts, the one with the lowest rightsId is returned.
    const QList<Account> list = accounts(QStringLiteral(" WHERE empid = ?"), {empid});
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

bool RightsStore::loginTaken(const QString& login, qint64 exceptEmpid) const
{
    return sql::exists(m_db, QStringLiteral("SELECT empid FROM rights WHERE emp_login = ? AND empid <> ?"),
        {encryptpass(login), exceptEmpid});
}

qint64 RightsStore::insertAccount(
    qint64 empid, const QString& login, const QString& password, double discount, const QString& rights) const
{
    // The hash is made before the statement runs, so a failure in PasswordHash::make throws before
    // any row is written.
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {empid, encryptpass(login), PasswordHash::make(password, m_work), discount, rights},
        QStringLiteral("rightsId"));
}

sql::VersionedWrite RightsStore::updateAccount(qint64 empid, const QString& login,
    const std::optional<QString>& password, double discount, const QString& rights, qint64 version) const
{
    const QString table = QStringLiteral("rights");
    const QString key = QStringLiteral("empid");
    // Only the SET list and its values differ between the two calls; both write by empid and only
    // while the row still has the version that was read.
    if (password)
        return sql::updateVersioned(m_db, table,
            QStringLiteral("emp_login = ?, emp_password = ?, emp_discount = ?, emp_rights = ?"),
            {encryptpass(login), PasswordHash::make(*password, m_work), discount, rights}, key, empid, version);
    return sql::updateVersioned(m_db, table, QStringLiteral("emp_login = ?, emp_discount = ?, emp_rights = ?"),
        {encryptpass(login), discount, rights}, key, empid, version);
}

sql::VersionedWrite RightsStore::deleteAccount(qint64 empid, qint64 version) const
{
    return sql::deleteVersioned(m_db, QStringLiteral("rights"), QStringLiteral("empid"), empid, version);
}

QList<AccountListRow> RightsStore::accountList() const
{
    // The inner joins leave out accounts whose employee or designation row is missing. COALESCE
    // keeps a missing first or last name from making the whole name NULL, so a missing last name
    // gives e.g. "Rami " with a trailing space.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT a.empid, COALESCE(b.emp_firstname, '') || ' ' || COALESCE(b.emp_lastname, '') AS emp_name,"
            " c.desig_name, a.emp_login FROM rights a"
            " JOIN EMPLOYEES b ON a.empid = b.empId"
            " JOIN DESIGNATIONS c ON b.emp_designation = c.desig_code"
            " ORDER BY emp_name, a.rightsId"));
    QList<AccountListRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

QList<std::pair<qint64, QString>> RightsStore::employeeChoices() const
{
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT empId, COALESCE(emp_firstname, '') || ' ' || COALESCE(emp_lastname, '') FROM EMPLOYEES"
                       " ORDER BY emp_firstname, emp_lastname, empId"));
    QList<std::pair<qint64, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QString RightsStore::designationOfEmployee(qint64 empid) const
{
    return sql::scalar(m_db,
        QStringLiteral("SELECT c.desig_name FROM EMPLOYEES b"
                       " JOIN DESIGNATIONS c ON b.emp_designation = c.desig_code"
                       " WHERE b.empId = ?"),
        {empid})
        .toString();
}

qint16 RightsStore::discountLimitOf(double discount)
{
    // NaN and the infinities give 0 instead of an undefined conversion.
    if (!std::isfinite(discount))
        return 0;
    // std::round takes halves away from zero, so 12.5 gives 13 and -12.5 gives -13; a value such
    // as 40000 is then clamped to 32767 below.
    const double rounded = std::round(discount);
    if (rounded <= std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    if (rounded >= std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    return qint16(rounded);
}

} // namespace halvern
