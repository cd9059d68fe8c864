/*
 * Exports one of four clinic lists (patients, invoices, expenses, appointments) to a table file.
 * queryOf gives each list its SQL pieces and its exported columns. writeTo builds one paged SELECT
 * from these, reads the rows a page at a time in id order, converts each cell to its column's
 * CellType and hands the row to a TableWriter. listNamed turns a command-line name into a List
 * value, and database errors are thrown as DbError.
 */
#include "figures/ListExport.h"

#include "data/DbError.h"
#include "data/Dialect.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace halvern {

namespace {

// The select list must name exactly one more column than columns holds: value 0 of each row is the
// id, and value c+1 fills columns[c]. For patients that is 27 select columns for 26 export
// columns.
struct ListQuery {
    const char* select; // the columns, the id first and not exported
    const char* from; // the tables and joins
    // Must be unique and ordered, because each page starts after the last id of the page before.
    const char* idColumn; // the key the pages follow
    const char* dateColumn; // what --from / --to bound
    QList<ExportColumn> columns;
};

// The four queries are statics built on the first call and returned by reference, so the reference
// stays valid for the whole run.
const ListQuery& queryOf(ListExport::List list)
{
    using T = CellType;
    static const ListQuery patients {
        "P.patientId, P.patient_regno, P.patient_firstname, P.patient_lastname, P.patient_dob, P.patient_mobileno,"
        " P.patient_phoneno, P.patient_email, E.emp_firstname || ' ' || E.emp_lastname, I.ins_name,"
        " P.patient_insurance_no, P.patient_date_created, S.sex_name, T.title, P.patient_fax, P.patient_address,"
        " P.patient_pobox, P.patient_city, P.patient_referby, L.location, P.patient_comments, P.patient_employer,"
        " P.patient_occupation, P.patient_emp_phone, P.patient_emp_address, P.patient_emp_pobox,"
        " P.patient_emp_city",
        "PATIENT_DETAILS P LEFT JOIN EMPLOYEES E ON E.empId = P.patient_doctor"
        " LEFT JOIN PATIENT_INSURANCES I ON I.insId = P.patient_insurance"
        " LEFT JOIN SEX S ON S.sexId = P.patient_sex LEFT JOIN TITLES T ON T.titleId = P.patient_title"
        " LEFT JOIN PATIENT_NATIONALITY L ON L.locationId = P.patient_nationality",
        "P.patientId", "P.patient_date_created",
        // The columns after "Registered" make the list whole, so that it can be imported
        // into another clinic (halvern import patients) as the same patients.
        {{"File #", T::Text}, {"First Name", T::Text}, {"Last Name", T::Text}, {"Date of Birth", T::Date},
            {"Mobile #", T::Text}, {"Phone #", T::Text}, {"Email", T::Text}, {"Doctor", T::Text},
            {"Insurance", T::Text}, {"Insurance #", T::Text}, {"Registered", T::Date}, {"Sex", T::Text},
            {"Title", T::Text}, {"Fax #", T::Text}, {"Address", T::Text}, {"Zip/Postal Code", T::Text},
            {"City", T::Text}, {"State/Province", T::Text}, {"Country", T::Text}, {"Medication Using", T::Text},
            {"Employer Name", T::Text}, {"Occupation", T::Text}, {"Employer Phone #", T::Text},
            {"Employer Address", T::Text}, {"Employer Zip/Postal Code", T::Text}, {"Employer City", T::Text}}};
    static const ListQuery invoices {
        "V.invId, V.inv_no, V.inv_date, P.patient_firstname || ' ' || P.patient_lastname,"
        " E.emp_firstname || ' ' || E.emp_lastname, I.ins_name, V.inv_fees, V.inv_discount, V.inv_charge, V.inv_paid,"
        " V.inv_balance, M.mode, S.payment_status",
        "INVOICES V LEFT JOIN PATIENT_DETAILS P ON P.patientId = V.inv_patient"
        " LEFT JOIN EMPLOYEES E ON E.empId = V.inv_doctor LEFT JOIN PATIENT_INSURANCES I ON I.insId = V.inv_insurance"
        " LEFT JOIN PAYMENT_MODES M ON M.modeId = V.inv_payment_type"
        " LEFT JOIN PAYMENT_STATUS S ON S.payment_statusId = V.inv_status",
        "V.invId", "V.inv_date",
        {{"Invoice #", T::Text}, {"Date", T::Date}, {"Patient", T::Text}, {"Doctor", T::Text}, {"Insurance", T::Text},
            {"Fee", T::Money}, {"Discount %", T::Number}, {"Net Fee", T::Money}, {"Paid", T::Money},
            {"Balance", T::Money}, {"Payment Mode", T::Text}, {"Status", T::Text}}};
    static const ListQuery expenses {
        "X.expId, X.exp_date, C.exp_name, X.exp_details, X.exp_quantity, X.exp_price, X.exp_total, M.mode,"
        " CASE X.exp_status WHEN 1 THEN 'Paid' WHEN 2 THEN 'Unpaid' ELSE '' END,"
        " E.emp_firstname || ' ' || E.emp_lastname",
        "EXPENSES X LEFT JOIN EXPENSE_CATEGORY C ON C.exp_catId = X.exp_category"
        " LEFT JOIN PAYMENT_MODES M ON M.modeId = X.exp_payment_type LEFT JOIN EMPLOYEES E ON E.empId = X.exp_madeby",
        "X.expId", "X.exp_date",
        {{"Date", T::Date}, {"Category", T::Text}, {"Details", T::Text}, {"Units", T::Number}, {"Unit Price", T::Money},
            {"Total", T::Money}, {"Payment Mode", T::Text}, {"Status", T::Text}, {"Made By", T::Text}}};
    static const ListQuery appointments {
        "A.appId, A.app_date, F.time_value, T.time_value, E.emp_firstname || ' ' || E.emp_lastname,"
        " P.patient_firstname || ' ' || P.patient_lastname, P.patient_mobileno,"
        " CASE A.app_status WHEN 1 THEN 'Booked' WHEN 2 THEN 'Waiting' WHEN 3 THEN 'Cancelled'"
        " WHEN 4 THEN 'Invoiced' WHEN 5 THEN 'No-show' ELSE '' END",
        "APPOINTMENTS A LEFT JOIN EMPLOYEES E ON E.empId = A.app_doctor"
        " LEFT JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
        " LEFT JOIN TIMINGS F ON F.timeId = A.app_time_from LEFT JOIN TIMINGS T ON T.timeId = A.app_time_to",
        "A.appId", "A.app_date",
        {{"Date", T::Date}, {"From", T::Text}, {"To", T::Text}, {"Doctor", T::Text}, {"Patient", T::Text},
            {"Mobile #", T::Text}, {"Status", T::Text}}};
    switch (list) {
    case ListExport::List::Patients:
        return patients;
    case ListExport::List::Invoices:
        return invoices;
    case ListExport::List::Expenses:
        return expenses;
    case ListExport::List::Appointments:
        // Appointments leaves the switch so that the function ends in a return on every path.
        break;
    }
    return appointments;
}

// "YYYY-MM-DD..." as SQLite keeps dates, read without a general date parser.
QDate isoDate(const QString& text)
{
    // Text shorter than ten characters, or without dashes at positions 4 and 7, is left to Qt's
    // ISO parser.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate::fromString(text, Qt::ISODate);
    // Reads count characters starting at position from as a decimal number. Any non-digit gives
    // -1, which makes the QDate below invalid.
    auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const int d = text.at(i).unicode() - '0';
            if (d < 0 || d > 9)
                return -1;
            n = n * 10 + d;
        }
        return n;
    };
    // Only the first ten characters are read, so a time stored after the date is ignored.
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

} // namespace

// Names are matched exactly and case-sensitively. Any other name gives nullopt, which the command
// line reports as a wrong list.
std::optional<ListExport::List> ListExport::listNamed(const QString& name)
{
    if (name == QLatin1String("patients"))
        return List::Patients;
    if (name == QLatin1String("invoices"))
        return List::Invoices;
    if (name == QLatin1String("expenses"))
        return List::Expenses;
    if (name == QLatin1String("appointments"))
        return List::Appointments;
    return std::nullopt;
}

qint64 ListExport::writeTo(const QString& path, ExportFormat format) const
{
    const ListQuery& q = queryOf(m_list);
    // Keyset paging: each page asks for ids above the last one seen, rather than using an offset.
    // The date bounds are inclusive and are added only when set.
    QString where = QStringLiteral("%1 > ?").arg(QLatin1String(q.idColumn));
    if (m_from.isValid())
        where += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(q.dateColumn));
    if (m_to.isValid())
        where += QStringLiteral(" AND %1 <= ?").arg(QLatin1String(q.dateColumn));
    // For example, 45,000 matching rows come as pages of 20,000, 20,000 and 5,000, and the short
    // last page stops the loop. With exactly 40,000 rows, the third query returns none and the
    // loop stops there.
    constexpr int page = 20000;
    const QString statement = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                                  .arg(QLatin1String(q.select), QLatin1String(q.from), where, QLatin1String(q.idColumn))
                                  .arg(page);
    // The writer is opened before the query is prepared, with the list's column headings and
    // types.
    std::unique_ptr<TableWriter> writer = TableWriter::open(path, format, q.columns);
    const bool sqlite = Dialect::of(m_db).isSQLite();
    QSqlQuery query(m_db);
    // Forward-only reading keeps QSqlQuery from caching rows for moving backwards.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw DbError(query.lastError().databaseText());
    const int columns = int(q.columns.size());
    QVariantList values;
    values.reserve(columns);
    // Starting below any 32-bit id makes the first page begin at the lowest id.
    qint64 lastId = std::numeric_limits<qint32>::min(); // ids are 32-bit integers on a server
    for (;;) {
        int i = 0;
        // The bind order matches the placeholders: the id first, then from and to only when their
        // clauses were added.
        query.bindValue(i++, lastId);
        if (m_from.isValid())
            query.bindValue(i++, m_from);
        if (m_to.isValid())
            query.bindValue(i++, m_to);
        if (!query.exec())
            throw DbError(query.lastError().databaseText());
        int rows = 0;
        while (query.next()) {
            ++rows;
            lastId = query.value(0).toLongLong();
            values.clear();
            for (int c = 0; c < columns; ++c) {
                QVariant v = query.value(c + 1);
                // A null cell stays null. Any other cell is converted to what its column's type
                // expects.
                if (!v.isNull()) {
                    switch (q.columns.at(c).type) {
                    case CellType::Date:
                        // SQLite keeps dates as ISO text.
                        v = sqlite ? QVariant(isoDate(v.toString())) : QVariant(v.toDate());
                        break;
                    case CellType::Money:
                        // Money goes out as a whole number, as read by toLongLong.
                        v = QVariant::fromValue<qlonglong>(v.toLongLong());
                        break;
                    case CellType::Number:
                        // Number columns, such as units and the discount percentage, go out as
                        // doubles.
                        v = v.toDouble();
                        break;
                    case CellType::Text:
                        break;
                    }
                }
                values.append(v);
            }
            writer->writeRow(values);
        }
        // Releases this page's result before the same prepared query runs again with the new
        // lastId.
        query.finish();
        // A full page means more rows may follow; a shorter page was the last one.
        if (rows < page)
            break;
    }
    writer->finish();
    // The count comes from the writer, so it is the number of rows it actually wrote.
    return writer->rowsWritten();
}

} // namespace halvern
