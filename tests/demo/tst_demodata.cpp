#include "TestDatabase.h"

#include "billing/InvoiceFees.h"
#include "billing/InvoiceNumber.h"
#include "core/AppGlobals.h"
#include "core/DataFolder.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Sql.h"
#include "demo/DemoData.h"
#include "staff/EmployeeStore.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace halvern;

namespace {

// A data folder beside the test's database whose settings keep password hashing
// cheap and, when asked, change the login screen's default password.
DataFolder demoFolder(const test::TestDatabase& t, const QString& defaultPassword = {})
{
    DataFolder folder(t.folder());
    QSettings s(folder.settingsFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("security/passwordOpsLimit"), quint64(PasswordHash::minimum().opsLimit));
    s.setValue(QStringLiteral("security/passwordMemLimit"), quint64(PasswordHash::minimum().memLimit));
    if (!defaultPassword.isEmpty())
        s.setValue(QStringLiteral("login/defaultPassword"), defaultPassword);
    s.sync();
    return folder;
}

qint64 count(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(db, statement, params).toLongLong();
}

// Every row at once: PostgreSQL drops a pending result when the connection runs
// another statement, so rows are read in full before any look-up per row.
QList<QVariantList> rowsOf(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    QList<QVariantList> rows;
    QSqlQuery q = sql::exec(db, statement, params);
    while (q.next()) {
        QVariantList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << q.value(c);
        rows << values;
    }
    return rows;
}

Money money(const QVariant& v) { return Money::fromVariant(v).value_or(Money()); }

// One line of text per row, for comparing two fills.
QStringList dump(const QSqlDatabase& db, const QString& statement)
{
    QStringList rows;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c) {
            // A time as SQLite keeps it, without PostgreSQL's milliseconds.
            const QVariant v = q.value(c);
            values << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
        }
        rows << values.join(u'|');
    }
    return rows;
}

// The demo clinic is the suite's largest fill: it is made once per engine for the whole test,
// and once more on SQLite with another default password; every check reads these.
struct Demo {
    std::unique_ptr<test::TestDatabase> first;
    std::unique_ptr<test::TestDatabase> second; // default password "Noor 2024"
};
std::map<QString, Demo> demos;

const test::TestDatabase* demoOf(const QString& engine, bool second = false)
{
    Demo& d = demos[engine];
    std::unique_ptr<test::TestDatabase>& slot = second ? d.second : d.first;
    if (!slot) {
        slot = std::make_unique<test::TestDatabase>(engine);
        if (slot->isOpen())
            DemoData::fill(slot->db(), demoFolder(*slot, second ? QStringLiteral("Noor 2024") : QString()));
    }
    return slot.get();
}

Money sum(const QSqlDatabase& db, const QString& statement, const QVariantList& params)
{
    return money(sql::scalar(db, statement, params));
}

} // namespace

// The demo clinic of the current engine row as `var`, or a skip (a failure under CI).
#define HALVERN_DEMO(var, ...)                                                                                         \
    QFETCH(QString, engine);                                                                                           \
    const test::TestDatabase& var = *demoOf(engine __VA_OPT__(, ) __VA_ARGS__);                                        \
    if (!var.isOpen()) {                                                                                               \
        if (test::postgresRequired())                                                                                  \
            QFAIL(qPrintable(var.unavailableReason()));                                                                \
        QSKIP(qPrintable(var.unavailableReason()));                                                                    \
    }

class TestDemoData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase() { demos.clear(); }

    void fillsAWholeClinic_data() { test::addEngineRows(); }
    void fillsAWholeClinic()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();
        const QDate today = QDate::currentDate();

        QCOMPARE(sql::scalar(db, "SELECT setup_clinic FROM setup").toString(), QStringLiteral("Al Noor Family Clinic"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM setup"), 1);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 33); // 9:00 to 17:00 every 15 minutes
        // The made-up clinic is one event of the trail, not one per row.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM audit_events WHERE action = 'demo data'"), 1);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM audit_events WHERE table_name IS NOT NULL"), 0);

        // Doctors of several specialities, each speciality with treatments to invoice.
        QCOMPARE(
            count(db, "SELECT COUNT(*) FROM EMPLOYEES WHERE emp_designation = 'D' AND emp_status = 1 AND emp_sex = 4"),
            8);
        QVERIFY(count(db, "SELECT COUNT(DISTINCT emp_dept) FROM EMPLOYEES WHERE emp_designation = 'D'") >= 6);
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM EMPLOYEES E WHERE emp_designation = 'D' AND (emp_dept = 0 OR NOT EXISTS"
                     " (SELECT 1 FROM TREATMENTS T WHERE T.treat_parentId = E.emp_dept))"),
            0);
        QVERIFY(
            count(db, "SELECT COUNT(*) FROM EMPLOYEES WHERE emp_designation NOT IN ('D', 'SA') AND emp_dept = 0") >= 4);
        for (const char* name : {"Nurse", "Receptionist", "Accountant", "Lab Technician"})
            QCOMPARE(count(db, "SELECT COUNT(*) FROM DESIGNATIONS WHERE desig_name = ? AND desig_status = 1",
                         {QString::fromLatin1(name)}),
                1);

        const qint64 treatments = count(db, "SELECT COUNT(*) FROM TREATMENTS");
        QVERIFY2(treatments >= 35 && treatments <= 45, qPrintable(QString::number(treatments)));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TREATMENTS WHERE treat_price IS NULL OR treat_price <= 0"), 0);

        // Four companies, each pricing most treatments.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PATIENT_INSURANCES WHERE insId > 0"), 4);
        QSqlQuery priced = sql::exec(db, "SELECT ins_compid, COUNT(*) FROM ins_price GROUP BY ins_compid");
        int companies = 0;
        while (priced.next()) {
            ++companies;
            QVERIFY2(priced.value(1).toLongLong() * 4 >= treatments * 3, qPrintable(priced.value(0).toString()));
        }
        QCOMPARE(companies, 4);

        // Some eight hundred patients, insured and not, a few with apostrophes in their names.
        const qint64 patients = count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS");
        QVERIFY2(patients >= 700 && patients <= 900, qPrintable(QString::number(patients)));
        QVERIFY(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_insurance = 0") >= patients / 5);
        QVERIFY(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_insurance > 0") >= patients / 3);
        QVERIFY(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_lastname LIKE ?", {QStringLiteral("O'%")})
            >= 1);
        QVERIFY(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_disease <> ''") >= 20);
        QCOMPARE(count(db, "SELECT COUNT(DISTINCT patient_regno) FROM PATIENT_DETAILS"), patients);
        // Children have the pediatrician as their doctor, and only children do.
        const qint64 pediatrician = count(db,
            "SELECT E.empId FROM EMPLOYEES E, DEPARTMENTS D WHERE E.emp_dept = D.deptId"
            " AND D.dept_name = 'Pediatrics' AND E.emp_designation = 'D'");
        const QDate sixteen = today.addYears(-16);
        QVERIFY(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_dob > ?", {sixteen}) >= 20);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS WHERE (patient_dob > ?) <> (patient_doctor = ?)",
                     {sixteen, pediatrician}),
            0);

        // Two years of appointments behind the invoices, today mixed, the coming four weeks booked,
        // none on a Friday (the clinic's day off).
        QCOMPARE(count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_date < ? OR app_date > ?",
                     {today.addDays(-730), today.addDays(28)}),
            0);
        QHash<QDate, int> perDay;
        {
            QSqlQuery q = sql::exec(db, "SELECT app_date, COUNT(*) FROM APPOINTMENTS GROUP BY app_date");
            while (q.next())
                perDay.insert(q.value(0).toDate(), q.value(1).toInt());
        }
        for (int day = -729; day <= 28; ++day) {
            const QDate date = today.addDays(day);
            if (date.dayOfWeek() == Qt::Friday)
                QVERIFY2(!perDay.contains(date), qPrintable(date.toString(Qt::ISODate)));
            else
                QVERIFY2(perDay.value(date) >= (day > 0 ? 1 : 15), qPrintable(date.toString(Qt::ISODate)));
        }
        // Bookings thin out the further ahead they lie.
        int nextWeek = 0, fourthWeek = 0;
        for (int day = 1; day <= 7; ++day) {
            nextWeek += perDay.value(today.addDays(day));
            fourthWeek += perDay.value(today.addDays(21 + day));
        }
        QVERIFY2(nextWeek > fourthWeek * 2, qPrintable(QStringLiteral("%1 %2").arg(nextWeek).arg(fourthWeek)));
        const qint64 past = count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_date < ?", {today});
        QVERIFY(count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_date < ? AND app_status = 4", {today}) * 4
            >= past * 3);
        QSet<int> todays;
        QSqlQuery q = sql::exec(db, "SELECT DISTINCT app_status FROM APPOINTMENTS WHERE app_date = ?", {today});
        while (q.next())
            todays.insert(q.value(0).toInt());
        if (today.dayOfWeek() != Qt::Friday)
            QVERIFY(todays.contains(1) && todays.contains(2) && todays.contains(3) && todays.contains(4));
        QCOMPARE(
            count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_date > ? AND app_status NOT IN (1, 3)", {today}), 0);

        // An invoice for every appointment kept, and for nothing else.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM INVOICES"),
            count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_status = 4"));
        QVERIFY(count(db, "SELECT COUNT(*) FROM INVOICES") >= 12000);
        QCOMPARE(
            count(db, "SELECT COUNT(*) FROM INVOICES WHERE inv_date < ? OR inv_date > ?", {today.addDays(-730), today}),
            0);
        QVERIFY(count(db, "SELECT COUNT(*) FROM INVOICES WHERE inv_date < ?", {today.addDays(-400)}) > 0);
        if (today.dayOfWeek() != Qt::Friday)
            QVERIFY(count(db, "SELECT COUNT(*) FROM INVOICES WHERE inv_date = ?", {today}) > 0);
        // Every whole month of the two years holds a like number of invoices (summer is slower);
        // none holds many times the others.
        QList<qint64> months;
        for (QDate m = QDate(today.year(), today.month(), 1).addMonths(-23); m < QDate(today.year(), today.month(), 1);
             m = m.addMonths(1))
            months << count(
                db, "SELECT COUNT(*) FROM INVOICES WHERE inv_date >= ? AND inv_date < ?", {m, m.addMonths(1)});
        QList<qint64> sorted = months;
        std::sort(sorted.begin(), sorted.end());
        const qint64 median = sorted.at(sorted.size() / 2);
        for (qint64 n : months)
            QVERIFY2(n * 10 >= median * 4 && n * 10 <= median * 17,
                qPrintable(QStringLiteral("%1 of %2").arg(n).arg(median)));

        // A believable practice: the last year earns, the one before about breaks even.
        const auto result = [&](int fromDay, int toDay) {
            const QVariantList range {today.addDays(fromDay), today.addDays(toDay)};
            const Money sales
                = sum(db, "SELECT SUM(inv_charge) FROM INVOICES WHERE inv_date > ? AND inv_date <= ?", range);
            const Money spent
                = sum(db, "SELECT SUM(exp_total) FROM EXPENSES WHERE exp_date > ? AND exp_date <= ?", range);
            return std::pair {sales, spent};
        };
        const auto [lastSales, lastSpent] = result(-365, 0);
        const auto [beforeSales, beforeSpent] = result(-730, -365);
        QVERIFY2(lastSales.times(0.95) > lastSpent && lastSales.times(0.65) < lastSpent,
            qPrintable(QStringLiteral("%1 against %2").arg(lastSales.toString(), lastSpent.toString())));
        QVERIFY2(beforeSales.times(1.15) > beforeSpent && beforeSales.times(0.85) < beforeSpent,
            qPrintable(QStringLiteral("%1 against %2").arg(beforeSales.toString(), beforeSpent.toString())));
        QVERIFY(lastSales - lastSpent > beforeSales - beforeSpent);
        for (int status = 1; status <= 3; ++status)
            QVERIFY(count(db, "SELECT COUNT(*) FROM INVOICES WHERE inv_status = ?", {status}) > 0);
        QVERIFY(count(db, "SELECT COUNT(DISTINCT inv_payment_type) FROM INVOICES") >= 3);
        QVERIFY(count(db, "SELECT COUNT(*) FROM rx") >= 200);
        // Photo records, one patient with more than a viewer page, each with its picture.
        QVERIFY(count(db, "SELECT COUNT(*) FROM rxphotos") >= 15);
        QVERIFY(count(db, "SELECT MAX(photonum) FROM rxphotos") > 12);
        {
            QSqlQuery photos = sql::exec(db, "SELECT photopath FROM rxphotos");
            while (photos.next())
                QVERIFY(!QImage(QDir(demoFolder(t).imagesFolder()).filePath(photos.value(0).toString())).isNull());
        }

        // The expense tree fills in one pass: every parent comes before its children.
        QCOMPARE(
            count(db,
                "SELECT COUNT(*) FROM EXPENSE_CATEGORY C WHERE exp_parentid <> 0 AND NOT EXISTS"
                " (SELECT 1 FROM EXPENSE_CATEGORY P WHERE P.exp_catId = C.exp_parentid AND P.exp_catId < C.exp_catId)"),
            0);
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM EXPENSE_CATEGORY C, EXPENSE_CATEGORY P WHERE C.exp_parentid = P.exp_catId"
                     " AND P.exp_name = 'Utilities' AND C.exp_name IN ('Electricity', 'Water')"),
            2);
        const qint64 expenses = count(db, "SELECT COUNT(*) FROM EXPENSES");
        QVERIFY2(expenses >= 280 && expenses <= 360, qPrintable(QString::number(expenses)));
        QCOMPARE(
            count(db, "SELECT COUNT(*) FROM EXPENSES WHERE exp_date < ? OR exp_date > ?", {today.addDays(-730), today}),
            0);
        QVERIFY(count(db, "SELECT COUNT(*) FROM EXPENSES WHERE exp_date < ?", {today.addDays(-400)}) > 0);
        // The expenses screen opens on today's paid expenses.
        QVERIFY(count(db, "SELECT COUNT(*) FROM EXPENSES WHERE exp_date = ? AND exp_status = 1", {today}) > 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM EXPENSES WHERE exp_quantity <= 0 OR exp_price <= 0"), 0);
    }

    // Every list joins its rows with reference rows by inner joins; a row without
    // its partners would be missing from the screens.
    void everyRowIsListed_data() { test::addEngineRows(); }
    void everyRowIsListed()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();

        const qint64 employees = count(db, "SELECT COUNT(*) FROM EMPLOYEES");
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM EMPLOYEES E, DESIGNATIONS D, DEPARTMENTS Dt, TITLES T"
                     " WHERE E.emp_designation = D.desig_code AND E.emp_dept = Dt.deptId AND E.emp_sex = T.titleId"),
            employees);
        QCOMPARE(EmployeeStore(db).all().size(), employees);

        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM PATIENT_DETAILS P, EMPLOYEES E, PATIENT_INSURANCES I, PATIENT_NATIONALITY L"
                     " WHERE P.patient_doctor = E.empId AND P.patient_insurance = I.insId"
                     " AND P.patient_nationality = L.locationId AND E.emp_designation = 'D' AND P.patient_status = 1"),
            count(db, "SELECT COUNT(*) FROM PATIENT_DETAILS"));
        // Known diseases are ids of the disease list, each followed by a comma.
        QSet<qint64> listed;
        for (const QVariantList& row :
            rowsOf(db, "SELECT diseaseId FROM DISEASES WHERE disease_status = 1 AND disease_parentId > 0"))
            listed.insert(row.first().toLongLong());
        const QList<QVariantList> patients
            = rowsOf(db, "SELECT patient_disease, patient_insurance, patient_insurance_no FROM PATIENT_DETAILS");
        QVERIFY(!patients.isEmpty());
        for (const QVariantList& pd : patients) {
            const QString list = pd.value(0).toString();
            if (!list.isEmpty()) {
                QVERIFY2(list.endsWith(u','), qPrintable(list));
                for (const QString& id : list.chopped(1).split(u','))
                    QVERIFY2(listed.contains(id.toLongLong()), qPrintable(list));
            }
            QCOMPARE(pd.value(2).toString() == QLatin1String("0"), pd.value(1).toInt() == 0);
        }

        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM INVOICES I, PATIENT_DETAILS P, PATIENT_INSURANCES Ins, EMPLOYEES E,"
                     " PAYMENT_MODES M, PAYMENT_STATUS S WHERE I.inv_patient = P.patientId AND I.inv_doctor = E.empId"
                     " AND I.inv_insurance = Ins.insId AND I.inv_payment_type = M.modeId"
                     " AND I.inv_status = S.payment_statusId AND E.emp_designation = 'D'"
                     " AND I.inv_madeby IN (SELECT empId FROM EMPLOYEES)"),
            count(db, "SELECT COUNT(*) FROM INVOICES"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM INV_TREATMENTS T, INVOICES I WHERE T.treat_invId = I.invId"),
            count(db, "SELECT COUNT(*) FROM INVOICES"));

        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM APPOINTMENTS A, PATIENT_DETAILS P, EMPLOYEES E"
                     " WHERE A.app_patientId = P.patientId AND A.app_doctor = E.empId AND E.emp_designation = 'D'"
                     " AND E.emp_status = 1 AND P.patient_status = 1"),
            count(db, "SELECT COUNT(*) FROM APPOINTMENTS"));
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM rx R, PATIENT_DETAILS P, EMPLOYEES E"
                     " WHERE R.rx_patient = P.patientId AND R.rx_doctor = E.empId"),
            count(db, "SELECT COUNT(*) FROM rx"));
        QCOMPARE(
            count(db,
                "SELECT COUNT(*) FROM EXPENSES E, EXPENSE_CATEGORY EC, EMPLOYEES EMP, PAYMENT_MODES P"
                " WHERE E.exp_category = EC.exp_catId AND E.exp_madeby = EMP.empId AND E.exp_payment_type = P.modeId"),
            count(db, "SELECT COUNT(*) FROM EXPENSES"));
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM ins_price I, TREATMENTS T, PATIENT_INSURANCES C"
                     " WHERE I.treat_code = T.treatId AND I.ins_compid = C.insId AND C.insId > 0 AND I.price > 0"),
            count(db, "SELECT COUNT(*) FROM ins_price"));
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM TREATMENTS T, DEPARTMENTS D WHERE T.treat_parentId = D.deptId"
                     " AND T.treat_spec = D.dept_name AND T.treat_status = 1"),
            count(db, "SELECT COUNT(*) FROM TREATMENTS"));
    }

    void invoiceNumbersFollowTheRule_data() { test::addEngineRows(); }
    void invoiceNumbersFollowTheRule()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();

        QSqlQuery q = sql::exec(db, "SELECT invId, inv_no, inv_date FROM INVOICES ORDER BY invId");
        std::optional<qint64> previous;
        QSet<QString> seen;
        QDate lastDate;
        while (q.next()) {
            const QString number = q.value(1).toString();
            QCOMPARE(number, invoiceNumberAfter(previous));
            QVERIFY2(!seen.contains(number), qPrintable(number));
            seen.insert(number);
            // Numbers follow the calendar.
            QVERIFY(!lastDate.isValid() || q.value(2).toDate() >= lastDate);
            lastDate = q.value(2).toDate();
            previous = q.value(0).toLongLong();
        }
        QVERIFY(seen.size() > 100); // past the change of prefix at ids 9 and 99
    }

    // Fee, net fee, balance and status of every invoice agree with its treatments,
    // as the invoice screen would have derived them.
    void invoiceFiguresAgree_data() { test::addEngineRows(); }
    void invoiceFiguresAgree()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();

        const QList<QVariantList> invoices = rowsOf(db,
            "SELECT I.invId, I.inv_treatments, I.inv_insurance, I.inv_insurance_no, I.inv_fees, I.inv_discount,"
            " I.inv_charge, I.inv_paid, I.inv_balance, I.inv_status, I.inv_record_state, E.emp_dept,"
            " P.patient_insurance, P.patient_insurance_no, I.inv_madeby"
            " FROM INVOICES I, EMPLOYEES E, PATIENT_DETAILS P WHERE I.inv_doctor = E.empId AND I.inv_patient = "
            "P.patientId");
        // Read whole once: tens of thousands of invoices are checked in memory.
        QHash<qint64, QVariantList> slotsOf;
        for (const QVariantList& row : rowsOf(db,
                 "SELECT treat_invId, treat_name1, treat_price1, treat_name2, treat_price2, treat_name3, treat_price3,"
                 " treat_name4, treat_price4, treat_name5, treat_price5, treat_name6, treat_price6, treat_name7,"
                 " treat_price7, treat_name8, treat_price8, treat_name9, treat_price9 FROM INV_TREATMENTS")) {
            QVERIFY2(!slotsOf.contains(row.first().toLongLong()), "one slot row per invoice");
            slotsOf.insert(row.first().toLongLong(), row.mid(1));
        }
        QHash<qint64, QVariantList> treatments;
        for (const QVariantList& row :
            rowsOf(db, "SELECT treatId, treat_name, treat_price, treat_parentId FROM TREATMENTS"))
            treatments.insert(row.first().toLongLong(), row.mid(1));
        QHash<QPair<qint64, qint64>, Money> companyPrices;
        for (const QVariantList& row : rowsOf(db, "SELECT treat_code, ins_compid, price FROM ins_price"))
            companyPrices.insert({row.value(0).toLongLong(), row.value(1).toLongLong()}, money(row.value(2)));
        const qint64 administrator
            = sql::scalar(db, "SELECT MIN(empId) FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong();
        int checked = 0;
        QSet<int> states;
        for (const QVariantList& q : invoices) {
            const qint64 invId = q.value(0).toLongLong();
            const QString list = q.value(1).toString();
            const qint64 insurance = q.value(2).toLongLong();
            QVERIFY2(list.startsWith(u'|') && list.endsWith(u'|') && list.size() > 2, qPrintable(list));
            // Billed to the patient's own company or to nobody; the number follows.
            QVERIFY(insurance == 0 || insurance == q.value(12).toLongLong());
            QCOMPARE(q.value(3).toString(), insurance == 0 ? QStringLiteral("0") : q.value(13).toString());

            QVERIFY(slotsOf.contains(invId));
            const QVariantList slots = slotsOf.value(invId);
            const QStringList ids = list.mid(1, list.size() - 2).split(u'|');
            QVERIFY(ids.size() <= 9);
            Money fee;
            for (int k = 0; k < 9; ++k) {
                if (k >= ids.size()) {
                    QCOMPARE(slots.value(2 * k).toString(), QString());
                    QCOMPARE(money(slots.value(2 * k + 1)), Money());
                    continue;
                }
                const qint64 treatId = ids.at(k).toLongLong();
                QVERIFY(k == 0 || treatId > ids.at(k - 1).toLongLong()); // list order
                QVERIFY(treatments.contains(treatId));
                const QVariantList t = treatments.value(treatId);
                QCOMPARE(t.value(2).toLongLong(), q.value(11).toLongLong()); // the doctor's speciality
                Money price = money(t.value(1));
                if (insurance > 0) {
                    QVERIFY2(companyPrices.contains({treatId, insurance}),
                        "an insurance invoice holds only treatments the company prices");
                    price = companyPrices.value({treatId, insurance});
                }
                QCOMPARE(slots.value(2 * k).toString(), t.value(0).toString());
                QCOMPARE(money(slots.value(2 * k + 1)), price);
                fee += price;
            }
            QCOMPARE(money(q.value(4)), fee);
            const double discount = q.value(5).toDouble();
            QVERIFY(discount >= 0 && discount < 100);
            const Money charge = money(q.value(6));
            QCOMPARE(charge, netFee(fee, Percent::fromDouble(discount)));
            const Money paid = money(q.value(7));
            const Money balance = money(q.value(8));
            QCOMPARE(balance, charge - paid);
            QVERIFY(paid >= Money());
            const int status = q.value(9).toInt();
            const int expected = balance < Money() ? 4 : balance == Money() ? 1 : balance != charge ? 2 : 3;
            QCOMPARE(status, expected);
            states.insert(status);
            QCOMPARE(q.value(10).toInt(), 1);
            // A discount above the receptionist's 5 % was given by the administrator.
            if (discount > 5)
                QCOMPARE(q.value(14).toLongLong(), administrator);
            ++checked;
        }
        QCOMPARE(checked, count(db, "SELECT COUNT(*) FROM INVOICES"));
        QVERIFY(states.contains(1) && states.contains(2) && states.contains(3));

        // Every invoiced appointment has its invoice: same patient, doctor and day.
        QCOMPARE(
            count(db,
                "SELECT COUNT(*) FROM APPOINTMENTS A WHERE app_status = 4 AND NOT EXISTS (SELECT 1 FROM INVOICES I"
                " WHERE I.inv_patient = A.app_patientId AND I.inv_doctor = A.app_doctor AND I.inv_date = A.app_date)"),
            0);
        QVERIFY(count(db, "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_status = 4") > 50);
    }

    void appointmentsFitTheDay_data() { test::addEngineRows(); }
    void appointmentsFitTheDay()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();

        const qint64 lastSlot = count(db, "SELECT MAX(timeId) FROM TIMINGS");
        QCOMPARE(lastSlot, count(db, "SELECT COUNT(*) FROM TIMINGS"));
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM APPOINTMENTS A WHERE NOT (app_time_from < app_time_to)"
                     " OR app_status NOT IN (1, 2, 3, 4)"
                     " OR NOT EXISTS (SELECT 1 FROM TIMINGS T WHERE T.timeId = A.app_time_from)"
                     " OR NOT EXISTS (SELECT 1 FROM TIMINGS T WHERE T.timeId = A.app_time_to)"),
            0);

        // Appointments of one doctor never share a slot; one may start where the
        // previous one ends.
        QSqlQuery q = sql::exec(db,
            "SELECT app_doctor, app_date, app_time_from, app_time_to FROM APPOINTMENTS"
            " ORDER BY app_doctor, app_date, app_time_from");
        qint64 doctor = -1;
        QDate date;
        int previousTo = 0;
        int rows = 0;
        while (q.next()) {
            const int from = q.value(2).toInt();
            if (q.value(0).toLongLong() == doctor && q.value(1).toDate() == date)
                QVERIFY2(from >= previousTo,
                    qPrintable(QStringLiteral("doctor %1 on %2 at slot %3")
                                   .arg(doctor)
                                   .arg(date.toString(Qt::ISODate))
                                   .arg(from)));
            doctor = q.value(0).toLongLong();
            date = q.value(1).toDate();
            previousTo = q.value(3).toInt();
            ++rows;
        }
        QVERIFY(rows > 150);
    }

    void accountsLogInWithTheDefaultPassword_data() { test::addEngineRows(); }
    void accountsLogInWithTheDefaultPassword()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();
        RightsStore rights(db, PasswordHash::minimum());

        AppGlobals admin;
        QVERIFY(rights.loadrights(QStringLiteral("admin"), QStringLiteral("7359"), admin));
        QCOMPARE(admin.rightsString, QStringLiteral("1111111"));
        QCOMPARE(admin.discountLimit, 100);
        QCOMPARE(rights.firstAccount()->empid,
            sql::scalar(db, "SELECT MIN(empId) FROM EMPLOYEES WHERE emp_designation = 'SA'").toLongLong());

        AppGlobals desk;
        QVERIFY(rights.loadrights(QStringLiteral("reception"), QStringLiteral("7359"), desk));
        QCOMPARE(desk.rightsString, QStringLiteral("0111001"));
        QCOMPARE(desk.discountLimit, 5);
        const std::optional<Account> account = rights.findAccount(QStringLiteral("reception"), QStringLiteral("7359"));
        QVERIFY(account);
        QCOMPARE(sql::scalar(db, "SELECT emp_designation FROM EMPLOYEES WHERE empId = ?", {account->empid}).toString(),
            QStringLiteral("R"));

        QVERIFY(!rights.chkuser(QStringLiteral("admin"), QStringLiteral("7358")));
        QVERIFY(!rights.chkuser(QStringLiteral("Admin"), QStringLiteral("7359")));
        // Only a hash is stored.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM rights WHERE emp_password LIKE ?", {QStringLiteral("%7359%")}), 0);
    }

    // The accounts take the installation's own default password, not a built-in one.
    void accountsFollowTheSettings()
    {
        const test::TestDatabase& t = *demoOf(QStringLiteral("sqlite"), true);
        QVERIFY(t.isOpen());
        RightsStore rights(t.db(), PasswordHash::minimum());
        QVERIFY(rights.chkuser(QStringLiteral("admin"), QStringLiteral("Noor 2024")));
        QVERIFY(rights.chkuser(QStringLiteral("reception"), QStringLiteral("Noor 2024")));
        QVERIFY(!rights.chkuser(QStringLiteral("admin"), QStringLiteral("7359")));
    }

    // The same rows on every run, and on either engine: each fill is set beside a second one
    // made on SQLite.
    void sameClinicEveryTime_data() { test::addEngineRows(); }
    void sameClinicEveryTime()
    {
        HALVERN_DEMO(a);
        const test::TestDatabase& b = *demoOf(QStringLiteral("sqlite"), true);
        QVERIFY(b.isOpen());
        const char* const statements[] = {
            "SELECT * FROM PATIENT_DETAILS ORDER BY patientId",
            "SELECT * FROM APPOINTMENTS ORDER BY appId",
            // Every column the invoice screen writes (the two it leaves to the engine's default aside).
            "SELECT invId, inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance, inv_insurance_no, inv_fees,"
            " inv_discount, inv_charge, inv_paid, inv_balance, inv_spare15, inv_payment_type, inv_status,"
            " inv_record_state, inv_madeby, inv_date, inv_notes, inv_date_created, inv_date_modified"
            " FROM INVOICES ORDER BY invId",
            "SELECT * FROM INV_TREATMENTS ORDER BY treat_invId",
            "SELECT * FROM ins_price ORDER BY treat_code, ins_compid",
            "SELECT * FROM rx ORDER BY rxid",
            "SELECT * FROM EXPENSES ORDER BY expId",
            "SELECT empId, emp_firstname, emp_lastname, emp_designation, emp_dept FROM EMPLOYEES ORDER BY empId",
        };
        for (const char* s : statements) {
            const QStringList first = dump(a.db(), QString::fromLatin1(s));
            QVERIFY(!first.isEmpty());
            QCOMPARE(dump(b.db(), QString::fromLatin1(s)), first);
        }
    }

    void refusesADatabaseThatHoldsAClinic_data() { test::addEngineRows(); }
    void refusesADatabaseThatHoldsAClinic()
    {
        HALVERN_DEMO(t);
        const QSqlDatabase db = t.db();
        const DataFolder folder = demoFolder(t);
        const QStringList before = dump(db,
            "SELECT (SELECT COUNT(*) FROM setup), (SELECT COUNT(*) FROM PATIENT_INSURANCES),"
            " (SELECT COUNT(*) FROM PATIENT_DETAILS), (SELECT COUNT(*) FROM EMPLOYEES),"
            " (SELECT COUNT(*) FROM rights), (SELECT COUNT(*) FROM INVOICES)");
        QVERIFY_THROWS_EXCEPTION(DbError, DemoData::fill(db, folder));
        QCOMPARE(dump(db,
                     "SELECT (SELECT COUNT(*) FROM setup), (SELECT COUNT(*) FROM PATIENT_INSURANCES),"
                     " (SELECT COUNT(*) FROM PATIENT_DETAILS), (SELECT COUNT(*) FROM EMPLOYEES),"
                     " (SELECT COUNT(*) FROM rights), (SELECT COUNT(*) FROM INVOICES)"),
            before);
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
