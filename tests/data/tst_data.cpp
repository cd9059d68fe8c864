#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace halvern;

namespace {

QStringList columnsOf(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    const QSqlRecord rec = db.record(Dialect::of(db).isSQLite() ? table : table.toLower());
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toLower();
    return names;
}

int count(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(db, statement, params).toInt();
}

} // namespace

class TestData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnOrder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        const QList<QPair<QString, QString>> tables = {
            // Tables two workstations edit carry their row's version last.
            {"rights", "rightsid,emp_login,emp_password,empid,emp_discount,emp_rights,row_version"},
            {"DESIGNATIONS",
                "desigid,desig_code,desig_name,desig_status,desig_date_created,desig_date_modified,row_version"},
            {"DISEASES",
                "diseaseid,disease_code,disease_name,disease_parentid,disease_status,"
                "disease_date_created,disease_date_modified,row_version"},
            {"INVOICES",
                "invid,inv_no,inv_patient,inv_doctor,inv_treatments,inv_insurance,inv_insurance_no,"
                "inv_fees,inv_discount,inv_charge,inv_paid,inv_balance,inv_ins_premium,inv_spare13,"
                "inv_spare14,inv_spare15,inv_payment_type,inv_status,inv_record_state,inv_madeby,"
                "inv_date,inv_notes,inv_spare22,inv_date_created,inv_date_modified,row_version"},
            {"EXPENSE_CATEGORY", "exp_catid,exp_code,exp_name,exp_parentid,exp_status,row_version"},
            {"ins_price", "treat_code,ins_compid,price,ins_status,row_version"},
            {"rxphotos", "patientid,photonum,photo_dt,photopath,notes,row_version"},
            {"TIMINGS", "timeid,time_value"},
            {"PATIENT_NATIONALITY", "locationid,location,countryid"},
        };
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const auto& [table, columns] : tables)
                QTest::newRow(qPrintable(engine + u'/' + table)) << engine << table << columns;
        }
    }
    void columnOrder()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QCOMPARE(columnsOf(t.db(), table).join(u','), columns);
    }

    void everyTableExists_data() { test::addEngineRows(); }
    void everyTableExists()
    {
        HALVERN_FRESH_DB(t);
        QVERIFY(Schema::looksLikeClinicDatabase(t.db()));
        QCOMPARE(Schema::currentVersion(t.db()), Schema::latestVersion());
        QCOMPARE(Schema::tableNames().size(), 24);
        // Migrating again changes nothing.
        Schema::migrate(t.db());
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM schema_version"), Schema::latestVersion());
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM TITLES"), 4);
    }

    void newerDatabaseRefused_data() { test::addEngineRows(); }
    void newerDatabaseRefused()
    {
        HALVERN_FRESH_DB(t);
        sql::exec(t.db(), "INSERT INTO schema_version (version) VALUES (?)", {Schema::latestVersion() + 1});
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::migrate(t.db()));
    }

    void seedRows_data() { test::addEngineRows(); }
    void seedRows()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        QCOMPARE(sql::scalar(db, "SELECT title FROM TITLES WHERE titleId = ?", {4}).toString(), QStringLiteral("Dr."));
        QCOMPARE(sql::scalar(db, "SELECT sex_name FROM SEX WHERE sexId = ?", {2}).toString(), QStringLiteral("Female"));
        QCOMPARE(
            sql::scalar(db, "SELECT payment_status FROM PAYMENT_STATUS WHERE payment_statusId = ?", {4}).toString(),
            QStringLiteral("Advance Payment"));
        QCOMPARE(sql::scalar(
                     db, "SELECT location FROM PATIENT_NATIONALITY WHERE locationId = ? AND countryId = ?", {203, 203})
                     .toString(),
            QStringLiteral("United Arab Emirates"));
        // The name of a stored nationality id is the first row with that countryId: the country.
        QCOMPARE(
            sql::scalar(db, "SELECT location FROM PATIENT_NATIONALITY WHERE countryId = ? ORDER BY locationId", {203})
                .toString(),
            QStringLiteral("United Arab Emirates"));
        QVERIFY(
            count(db, "SELECT COUNT(*) FROM PATIENT_NATIONALITY WHERE countryId = ? AND locationId <> countryId", {203})
            > 0);
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM PATIENT_NATIONALITY P WHERE locationId <> countryId AND locationId < "
                     "(SELECT MAX(locationId) FROM PATIENT_NATIONALITY C WHERE C.locationId = C.countryId)"),
            0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PATIENT_NATIONALITY WHERE location LIKE '%''%'"), 0);
        QVERIFY(sql::exists(db, "SELECT * FROM DEPARTMENTS WHERE deptId = 0"));
        QVERIFY(count(db, "SELECT COUNT(*) FROM DEPARTMENTS WHERE deptId > 0") >= 5);
        QVERIFY(count(db, "SELECT COUNT(*) FROM PAYMENT_MODES") >= 5);
        QCOMPARE(sql::scalar(db, "SELECT desig_name FROM DESIGNATIONS WHERE desig_code = 'D'").toString(),
            QStringLiteral("Doctor"));
        QCOMPARE(sql::scalar(db, "SELECT desig_name FROM DESIGNATIONS WHERE desig_code = 'SA'").toString(),
            QStringLiteral("Super Administrator"));
        QCOMPARE(sql::scalar(db, "SELECT ins_name FROM PATIENT_INSURANCES WHERE insId = 0").toString(),
            QStringLiteral("None"));
        // The administrator appears in the employee lists, which join designation, speciality and title.
        QCOMPARE(count(db,
                     "SELECT COUNT(*) FROM EMPLOYEES E, DESIGNATIONS D, DEPARTMENTS P, TITLES T"
                     " WHERE E.emp_designation = D.desig_code AND E.emp_dept = P.deptId AND E.emp_sex = T.titleId"
                     " AND D.desig_code = 'SA'"),
            1);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM rights"), 0);
    }

    void hostileText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        const QStringList texts = {"O'Brien", "say \"hi\"", "100% sure", "a -- b", "x; DROP TABLE rights",
            "back\\slash", "' OR '1'='1", "under_score", "%", "'"};
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const QString& text : texts)
                QTest::newRow(qPrintable(engine + u'/' + text)) << engine << text;
        }
    }
    void hostileText()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, text);
        const QSqlDatabase db = t.db();
        const QDate today = QDate::currentDate();
        const qint64 id = sql::insert(db,
            "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status,"
            " desig_date_created, desig_date_modified) VALUES (?, ?, 1, ?, ?)",
            {text, text, today, today}, "desigId");
        QVERIFY(id > 0);
        QCOMPARE(sql::scalar(db, "SELECT desig_name FROM DESIGNATIONS WHERE desigId = ?", {id}).toString(), text);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DESIGNATIONS WHERE desig_code = ?", {text}), 1);
        // A search for the typed text finds exactly that row, wildcards taken literally.
        const QString like = Dialect::of(db).likeInsensitive("desig_name");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DESIGNATIONS WHERE " + like, {sql::containsPattern(text)}), 1);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DESIGNATIONS"), 3);
        QVERIFY(db.tables().contains("rights", Qt::CaseInsensitive));
    }

    void invoiceNumbersAreUniqueButMayBeEmpty_data() { test::addEngineRows(); }
    void invoiceNumbersAreUniqueButMayBeEmpty()
    {
        HALVERN_FRESH_DB(t);
        const QString insert = "INSERT INTO INVOICES (inv_no, inv_patient) VALUES (?, 1)";
        sql::exec(t.db(), insert, {"INV00008"});
        sql::exec(t.db(), insert, {""});
        sql::exec(t.db(), insert, {""});
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(t.db(), insert, {"INV00008"}));
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 3);
    }

    void failedStatementNamesTheError_data() { test::addEngineRows(); }
    void failedStatementNamesTheError()
    {
        HALVERN_FRESH_DB(t);
        // Staff are shown the database's description; the statement goes to the log only.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SELECT no_such_column FROM TITLES WHERE titleId = \\?"));
        try {
            sql::exec(t.db(), "SELECT no_such_column FROM TITLES WHERE titleId = ?", {1});
            QFAIL("no error raised");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains("no_such_column"), qPrintable(e.message()));
            QVERIFY2(!e.message().contains("SELECT", Qt::CaseInsensitive), qPrintable(e.message()));
            QVERIFY2(!e.message().contains("TITLES", Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }

    void transactionRollsBackUnlessCommitted_data() { test::addEngineRows(); }
    void transactionRollsBackUnlessCommitted()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        try {
            Transaction tx(db);
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)", {1, "9:00"});
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)", {1, "9:15"}); // duplicate key
            tx.commit();
            QFAIL("duplicate key accepted");
        } catch (const DbError&) {
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 0);
        {
            Transaction tx(db);
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)", {1, "9:00"});
            tx.commit();
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 1);
    }

    void nestedTransactionsStandOrFallTogether_data() { test::addEngineRows(); }
    void nestedTransactionsStandOrFallTogether()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        auto insert
            = [&](int id) { sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, '9:00')", {id}); };
        {
            Transaction outer(db);
            insert(1);
            {
                Transaction inner(db);
                QVERIFY(inner.isNested());
                insert(2);
                inner.commit();
            }
            {
                Transaction failed(db); // rolled back alone
                insert(3);
            }
            QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 2);
            // the outer one is not committed: everything goes
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 0);
        {
            Transaction outer(db);
            {
                Transaction inner(db);
                insert(4);
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TIMINGS"), 1);
        // Back at the top level, a new transaction is a real one again.
        Transaction next(db);
        QVERIFY(!next.isNested());
    }

    void statementsWhileReadingRows_data() { test::addEngineRows(); }
    void statementsWhileReadingRows()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        // Another statement on the same connection must not cut a query short.
        QSqlQuery countries = sql::exec(db, "SELECT locationId FROM PATIENT_NATIONALITY ORDER BY locationId");
        int read = 0;
        while (countries.next()) {
            sql::scalar(db, "SELECT location FROM PATIENT_NATIONALITY WHERE locationId = ?", {countries.value(0)});
            ++read;
        }
        QCOMPARE(read, count(db, "SELECT COUNT(*) FROM PATIENT_NATIONALITY"));
        QVERIFY(read > 200);
    }

    void newIdHoldsOffOtherWorkstations_data() { test::addEngineRows(); }
    void newIdHoldsOffOtherWorkstations()
    {
        HALVERN_FRESH_DB(t);
        const QSqlDatabase db = t.db();
        QCOMPARE(sql::nextId(db, "PATIENT_INSURANCES", "insId"), 1LL);

        // A second workstation on the same database.
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
        if (t.engine() == Engine::SQLite)
            sql::exec(other, "PRAGMA busy_timeout = 200");
        else
            sql::exec(other, "SET lock_timeout = '200ms'");
        {
            Transaction tx(db);
            tx.lockForNewId("PATIENT_INSURANCES");
            const qint64 id = sql::nextId(db, "PATIENT_INSURANCES", "insId");
            QCOMPARE(id, 1LL);
            // The other workstation cannot slip a company in with the same id meanwhile.
            bool blocked = false;
            try {
                Transaction otherTx(other);
                otherTx.lockForNewId("PATIENT_INSURANCES");
                sql::exec(other, "INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (?, ?)", {1, "Other"});
                otherTx.commit();
            } catch (const DbError&) {
                blocked = true;
            }
            QVERIFY(blocked);
            sql::exec(db, "INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (?, ?)", {id, "Mine"});
            tx.commit();
        }
        other = QSqlDatabase();
        Database::close("other_workstation");
        QCOMPARE(sql::scalar(db, "SELECT ins_name FROM PATIENT_INSURANCES WHERE insId = 1").toString(),
            QStringLiteral("Mine"));
        QCOMPARE(sql::nextId(db, "PATIENT_INSURANCES", "insId"), 2LL);
    }

    // Programs starting together on one new database: exactly one makes the clinic, the others
    // find it made, and nothing is made twice.
    void concurrentCreationMakesOneClinic_data() { test::addEngineRows(); }
    void concurrentCreationMakesOneClinic()
    {
        HALVERN_FRESH_DB(t);
        QString url;
        if (t.engine() == Engine::SQLite) {
            url = "sqlite:" + t.folder() + "/fresh.db";
        } else {
            sql::exec(t.db(), "DROP SCHEMA public CASCADE");
            sql::exec(t.db(), "CREATE SCHEMA public");
            url = t.url();
        }
        constexpr int programs = 4;
        std::atomic<int> created {0};
        std::atomic<int> failed {0};
        std::latch ready(programs);
        std::vector<std::thread> threads;
        for (int i = 0; i < programs; ++i) {
            threads.emplace_back([&, i] {
                const QString name = QStringLiteral("race_%1").arg(i);
                {
                    QSqlDatabase db = Database::open(DatabaseUrl::parse(url, {}), name);
                    ready.arrive_and_wait();
                    try {
                        if (Schema::migrate(db))
                            ++created;
                    } catch (const std::exception& e) {
                        qWarning() << e.what();
                        ++failed;
                    }
                }
                Database::close(name);
            });
        }
        for (auto& th : threads)
            th.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(created.load(), 1);
        const QString check = QStringLiteral("race_check");
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse(url, {}), check);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM schema_version"), Schema::latestVersion());
            QCOMPARE(count(db, "SELECT COUNT(*) FROM DESIGNATIONS"), 2);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM EMPLOYEES"), 1);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM PATIENT_INSURANCES"), 1);
        }
        Database::close(check);
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("display");
        QTest::newRow("relative sqlite") << "sqlite:Database/clinic.db" << true << "/home/clinic/Database/clinic.db";
        QTest::newRow("absolute sqlite") << "sqlite:/srv/c.db" << true << "/srv/c.db";
        QTest::newRow("server") << "postgresql://db.local:5433/clinic?user=staff&sslmode=require" << true
                                << "postgresql://db.local:5433/clinic";
        QTest::newRow("default port") << "postgresql://db.local/clinic" << true << "postgresql://db.local:5432/clinic";
        QTest::newRow("password refused") << "postgresql://staff:secret@db.local/clinic" << false << "";
        QTest::newRow("password option refused") << "postgresql://db.local/clinic?password=x" << false << "";
        QTest::newRow("option injection refused")
            << "postgresql://db.local/clinic?sslmode=disable;password=x" << false << "";
        QTest::newRow("blank starts a keyword")
            << "postgresql://db.local/clinic?application_name=x%20password=y" << false << "";
        QTest::newRow("quoted keyword") << "postgresql://db.local/clinic?sslmode=require'%20password='y" << false << "";
        QTest::newRow("equals in value") << "postgresql://db.local/clinic?connect_timeout=5=password" << false << "";
        QTest::newRow("empty value") << "postgresql://db.local/clinic?sslmode=" << false << "";
        QTest::newRow("plain options")
            << "postgresql://db.local/clinic?sslmode=verify-full&sslrootcert=/etc/ssl/ca.pem&connect_timeout=5" << true
            << "postgresql://db.local:5432/clinic";
        QTest::newRow("no database") << "postgresql://db.local/" << false << "";
        QTest::newRow("unknown scheme") << "mysql://x/y" << false << "";
        QTest::newRow("empty sqlite") << "sqlite:" << false << "";
    }
    void urls()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QFETCH(QString, display);
        try {
            const DatabaseUrl u = DatabaseUrl::parse(url, "/home/clinic");
            QVERIFY(valid);
            QCOMPARE(u.display(), display);
        } catch (const DbError&) {
            QVERIFY(!valid);
        }
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
