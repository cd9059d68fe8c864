/*
 * Reads and writes EMPLOYEES and the reference tables the employee screen needs. Employee lists
 * come from one joined SELECT that adds the title, designation name and department name; list maps
 * its columns into Employee by position, and find is the same query narrowed to one id. insert and
 * update write fixed values for the fields the screen does not ask for, and update checks
 * row_version, throwing when the row is gone and returning ChangedElsewhere when it changed.
 */
#include "staff/EmployeeStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/TextRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace halvern {

namespace {

// Inner joins: an employee is listed only when its designation code, department id and emp_sex
// each match a row; a NULL emp_sex never matches, so an employee saved without a title is not
// listed.
const QString joined = QStringLiteral(
    "SELECT E.empId, T.title, E.emp_firstname, E.emp_lastname, E.emp_designation, D.desig_name, Dt.dept_name,"
    " E.emp_degree, E.emp_sex, E.emp_dept, E.row_version"
    " FROM EMPLOYEES E"
    " JOIN DESIGNATIONS D ON E.emp_designation = D.desig_code"
    " JOIN DEPARTMENTS Dt ON E.emp_dept = Dt.deptId"
    " JOIN TITLES T ON E.emp_sex = T.titleId");

// The nationality every employee is given.
constexpr int employeeNationality = 203;

const char* const fixedTitles[] = {"Mr.", "Mrs.", "Ms.", "Dr."};

} // namespace

int EmployeeStore::titleIdOf(const QString& title)
{
    // Title text must match exactly: "Dr." gives 4, "dr." or "Dr" gives 0.
    for (int i = 0; i < 4; ++i) {
        if (title == QLatin1String(fixedTitles[i]))
            return i + 1;
    }
    return 0;
}

QString EmployeeStore::titleOf(int titleId)
{
    // Ids outside 1 to 4, including 0, give an empty string; e.g. 2 gives Mrs.
    return titleId >= 1 && titleId <= 4 ? QString::fromLatin1(fixedTitles[titleId - 1]) : QString();
}

QString EmployeeStore::storedName(const QString& typed) { return firstUpper(typed); }

QList<Employee> EmployeeStore::list(const QString& where, const QVariantList& params) const
{
    // where is pasted between the joins and the ORDER BY, so it must start with a space and WHERE;
    // params fill its placeholders.
    QSqlQuery q = sql::exec(m_db, joined + where + QStringLiteral(" ORDER BY E.emp_firstname, E.empId"), params);
    QList<Employee> rows;
    while (q.next()) {
        Employee e;
        e.id = q.value(0).toLongLong();
        e.title = q.value(1).toString();
        e.firstName = q.value(2).toString();
        e.lastName = q.value(3).toString();
        e.designationCode = q.value(4).toString();
        e.designationName = q.value(5).toString();
        e.speciality = q.value(6).toString();
        e.degree = q.value(7).toString();
        e.titleId = q.value(8).toInt();
        e.deptId = q.value(9).toInt();
        e.version = q.value(10).toLongLong();
        rows.append(e);
    }
    return rows;
}

QList<Employee> EmployeeStore::all() const { return list(QString(), {}); }

std::optional<Employee> EmployeeStore::find(qint64 id) const
{
    const QList<Employee> rows = list(QStringLiteral(" WHERE E.empId = ?"), {id});
    // An id with no employee, or one dropped by the joins, gives nullopt.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<EmployeeStore::Entry> EmployeeStore::titles() const
{
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT titleId, title FROM TITLES ORDER BY title, titleId"));
    QList<Entry> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

QList<EmployeeStore::Entry> EmployeeStore::specialities() const
{
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT deptId, dept_name FROM DEPARTMENTS WHERE deptId <> 0"
                       " ORDER BY dept_name, deptId"));
    QList<Entry> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

bool EmployeeStore::hasTreatmentsFor(int deptId) const
{
    // LIMIT 1 stops at the first treatment found for the department.
    return sql::exists(
        m_db, QStringLiteral("SELECT treatId FROM TREATMENTS WHERE treat_parentId = ? LIMIT 1"), {deptId});
}

qint64 EmployeeStore::insert(const EmployeeInput& in)
{
    const QDate today = QDate::currentDate();
    // A title id of 0 is written as a NULL integer rather than 0.
    const QVariant title = in.titleId > 0 ? QVariant(in.titleId) : sql::nullInt();
    // The placeholders take, in order: both names, designation, degree, today as birth and joining
    // date, title, nationality, department and today twice; login, password, pay and contact
    // fields are fixed to empty or 0, status 1 and flag 0.
    return sql::insert(m_db,
        QStringLiteral(
            "INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname, emp_designation,"
            " emp_degree, emp_dob, emp_doj, emp_salary, emp_housing, emp_transport, emp_total, emp_sex,"
            " emp_nationality, emp_phoneno, emp_mobileno, emp_fax, emp_email, emp_address, emp_pobox, emp_city,"
            " emp_status, emp_flag, emp_dept, emp_date_created, emp_date_modified)"
            " VALUES ('', '', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, '', '', '', '', '', '', '', 1, 0, ?, ?, ?)"),
        {storedName(in.firstName), storedName(in.lastName), in.designationCode, in.degree, today, today, title,
            employeeNationality, in.deptId, today, today},
        QStringLiteral("empId"));
}

sql::VersionedWrite EmployeeStore::update(qint64 id, const EmployeeInput& in, qint64 version)
{
    const QDate today = QDate::currentDate();
    const QVariant title = in.titleId > 0 ? QVariant(in.titleId) : sql::nullInt();
    // Each change also resets pay to 0, contact fields to empty and birth and joining date to
    // today; only emp_sex uses COALESCE, so a NULL title keeps the stored one.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("EMPLOYEES"),
        QStringLiteral(
            "emp_firstname = ?, emp_lastname = ?, emp_designation = ?, emp_degree = ?,"
            " emp_dob = ?, emp_doj = ?, emp_salary = 0, emp_housing = 0, emp_transport = 0, emp_total = 0,"
            " emp_sex = COALESCE(?, emp_sex), emp_nationality = ?, emp_phoneno = '', emp_mobileno = '', emp_fax = '',"
            " emp_email = '', emp_address = '', emp_pobox = '', emp_city = '', emp_dept = ?, emp_date_modified = ?"),
        {storedName(in.firstName), storedName(in.lastName), in.designationCode, in.degree, today, today, title,
            employeeNationality, in.deptId, today},
        QStringLiteral("empId"), id, version);
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "EmployeeStore", "The employee no longer exists; another workstation may have removed it."));
    return written;
}

} // namespace halvern
