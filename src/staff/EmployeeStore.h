#pragma once

#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>

namespace halvern {

// One employee as the lists show it: joined with its title, designation and
// speciality. An employee without a matching row in each is not listed.
struct Employee {
    qint64 id = 0;
    QString title;
    QString firstName;
    QString lastName;
    QString designationCode;
    QString designationName;
    QString speciality;
    QString degree;
    int titleId = 0; // emp_sex
    int deptId = 0; // emp_dept, 0 = none
    qint64 version = 0; // row_version as read: a change writes only while it is still this
};

// What the doctors and staff screen writes.
struct EmployeeInput {
    QString firstName;
    QString lastName;
    QString designationCode;
    QString degree;
    int titleId = 0; // 0: no known title (insert leaves it empty, a change keeps the stored one)
    int deptId = 0;
};

// The SQL of table EMPLOYEES: doctors ("D") and other staff.
class EmployeeStore {
public:
    using Entry = std::pair<int, QString>; // id and name of a reference row

    explicit EmployeeStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // Titles have fixed ids: "Mr." 1, "Mrs." 2, "Ms." 3, "Dr." 4; any other text 0.
    static int titleIdOf(const QString& title);
    static QString titleOf(int titleId);
    // Names are stored with their first character in upper case, the rest as typed.
    static QString storedName(const QString& typed);

    QList<Employee> all() const; // by first name
    std::optional<Employee> find(qint64 id) const;

    QList<Entry> titles() const; // by title
    QList<Entry> specialities() const; // by name; without the row that stands for none
    bool hasTreatmentsFor(int deptId) const;

    qint64 insert(const EmployeeInput& in);
    // Rewrites the employee's own data; status, flag and creation date stay.
    // Throws DbError when the employee no longer exists.
    // Only while the employee still has the version read (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 id, const EmployeeInput& in, qint64 version);

private:
    QList<Employee> list(const QString& where, const QVariantList& params) const;
    QSqlDatabase m_db;
};

} // namespace halvern
