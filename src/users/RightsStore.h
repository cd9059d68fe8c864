#pragma once

#include "data/Sql.h"

#include "core/AppGlobals.h"
#include "users/PasswordHash.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>

namespace halvern {

// One row of `rights`, without its password hash: nothing outside this store
// ever needs the hash.
struct Account {
    qint64 rightsId = 0;
    QString scrambledLogin; // as stored; Decrypt shows it
    qint64 empid = 0;
    double discount = 0; // emp_discount, percent
    QString rights; // emp_rights, seven "1"/"0"
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

// One line of the access-rights screen's list: an account with its holder.
struct AccountListRow {
    qint64 empid = 0;
    QString employeeName; // first and last name
    QString designation;
    QString scrambledLogin;
};

// The SQL of the user accounts. Login names go in and out in clear text and are
// stored scrambled (encryptpass); passwords go in clear and are stored as Argon2id
// hashes. Every value is a bound parameter. Errors are thrown as DbError.
class RightsStore {
public:
    explicit RightsStore(QSqlDatabase db, PasswordHash::WorkFactor work = PasswordHash::interactive());

    // False on a new installation: the run then starts without a login.
    bool hasAnyAccount() const;
    // The account the login screen looks at for its pre-fill (lowest rightsId).
    std::optional<Account> firstAccount() const;

    // The account whose login name matches exactly (case-sensitive, compared in
    // scrambled form) and whose password verifies. Several accounts may share the
    // scrambled name; each is tried in rightsId order.
    std::optional<Account> findAccount(const QString& login, const QString& password) const;
    bool chkuser(const QString& login, const QString& password) const;
    // As chkuser; on a match copies the login name, the employee, the rights string and the
    // discount limit (rounded to the nearest whole number) into `globals`, otherwise leaves them.
    bool loadrights(const QString& login, const QString& password, AppGlobals& globals) const;

    // For the access-rights screen: accounts are kept per employee.
    std::optional<Account> accountOfEmployee(qint64 empid) const;
    // True when another employee's account (empid other than `exceptEmpid`; 0 for
    // a new account) already has this login name, compared in scrambled form.
    bool loginTaken(const QString& login, qint64 exceptEmpid) const;
    // Returns the new rightsId.
    qint64 insertAccount(
        qint64 empid, const QString& login, const QString& password, double discount, const QString& rights) const;
    // Rewrites the account of `empid` while it still has the version read; a password of
    // std::nullopt keeps the stored hash. Gone when the employee has no account.
    sql::VersionedWrite updateAccount(qint64 empid, const QString& login, const std::optional<QString>& password,
        double discount, const QString& rights, qint64 version) const;
    // Deletes the account of `empid` while it still has the version read.
    sql::VersionedWrite deleteAccount(qint64 empid, qint64 version) const;

    // Accounts whose employee and designation exist, by employee name.
    QList<AccountListRow> accountList() const;
    // Every employee an account can be made for: id and "first last", by name.
    QList<std::pair<qint64, QString>> employeeChoices() const;
    // The designation name of an employee; empty when it has none.
    QString designationOfEmployee(qint64 empid) const;

    // emp_discount as the 16-bit limit AppGlobals holds.
    static qint16 discountLimitOf(double discount);

private:
    QList<Account> accounts(const QString& where, const QVariantList& params) const;

    QSqlDatabase m_db;
    PasswordHash::WorkFactor m_work;
};

} // namespace halvern
