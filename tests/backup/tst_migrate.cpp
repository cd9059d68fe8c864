#include "BackupFixture.h"

#include "backup/DatabaseBackup.h"
#include "backup/TableCopier.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

#define NEED_SERVER(var)                                                                                               \
    TestDatabase var("postgresql");                                                                                    \
    if (!var.isOpen()) {                                                                                               \
        if (postgresRequired())                                                                                        \
            QFAIL(qPrintable(var.unavailableReason()));                                                                \
        QSKIP(qPrintable(var.unavailableReason()));                                                                    \
    }

QString migrateError(const DatabaseUrl& from, const DatabaseUrl& to)
{
    try {
        DatabaseBackup::migrate(from, to);
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

DatabaseUrl urlOf(const TestDatabase& t) { return DatabaseUrl::parse(t.url(), {}); }

} // namespace

class TestMigrate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A clinic moves from its file to a server and back, every row and counter with it.
    void clinicMovesToAServerAndBack()
    {
        TestDatabase lite("sqlite");
        NEED_SERVER(server);
        fillSample(lite.db());
        const ClinicDump rows = dumpClinic(lite.db());

        DatabaseBackup::migrate(urlOf(lite), urlOf(server));
        QCOMPARE(dumpClinic(server.db()), rows);
        // The server's counters go on after the file's (designation 4 was made and deleted).
        QCOMPARE(sql::insert(server.db(), "INSERT INTO DESIGNATIONS (desig_code, desig_name) VALUES ('S', 'Server')",
                     {}, "desigId"),
            qint64(5));
        QCOMPARE(
            sql::insert(server.db(), "INSERT INTO EXPENSES (exp_details) VALUES ('paper')", {}, "expId"), qint64(2));

        // Back into a new file (made on the way, folder and all).
        QTemporaryDir dir;
        const DatabaseUrl back = DatabaseUrl::parse("sqlite:Database/clinic.db", dir.path());
        DatabaseBackup::migrate(urlOf(server), back);
        {
            QSqlDatabase db = Database::open(back, "back");
            QCOMPARE(dumpClinic(db), dumpClinic(server.db()));
            QCOMPARE(sql::insert(
                         db, "INSERT INTO DESIGNATIONS (desig_code, desig_name) VALUES ('F', 'File')", {}, "desigId"),
                qint64(6));
        }
        Database::close("back");
    }

    // Tables added after the first schema go along: recalls with their calls and reasons, day
    // closes with their lines and snapshots; their counters go on after the source's.
    void laterTablesMoveToo()
    {
        TestDatabase lite("sqlite");
        NEED_SERVER(server);
        fillSample(lite.db());
        const QDate day(2024, 2, 29);
        sql::exec(lite.db(), "INSERT INTO RECALL_REASONS (reason_name, reason_status) VALUES ('Glasses', 1)");
        sql::exec(lite.db(),
            "INSERT INTO RECALLS (recall_patient, recall_month, recall_reason, recall_status, recall_no_contact)"
            " VALUES (1, ?, 5, 1, 1)",
            {day});
        sql::exec(lite.db(),
            "INSERT INTO RECALL_ATTEMPTS (attempt_recall, attempt_date, attempt_outcome) VALUES (1, ?, 2)", {day});
        sql::exec(lite.db(),
            "INSERT INTO DAY_CLOSES (close_z, close_day, close_invoices, close_charge) VALUES (1, ?, 1, 1312500)",
            {day});
        sql::exec(lite.db(),
            "INSERT INTO DAY_CLOSE_LINES (line_close, line_section, line_order, line_name, line_charge)"
            " VALUES (1, 2, 1, 'Cash', 1312500)");
        auto rows = [](const QSqlDatabase& db) {
            QStringList out;
            for (const QString& table : Schema::laterTableNames())
                out << table + u'=' + QString::number(rowCount(db, table));
            out << sql::scalar(db, "SELECT reason_name FROM RECALL_REASONS WHERE reasonId = 5").toString()
                << sql::scalar(db, "SELECT close_charge FROM DAY_CLOSES").toString();
            return out;
        };
        const QStringList before = rows(lite.db());
        QCOMPARE(before.first(), QStringLiteral("day_closes=1"));
        DatabaseBackup::migrate(urlOf(lite), urlOf(server));
        QCOMPARE(rows(server.db()), before);
        QCOMPARE(sql::insert(server.db(), "INSERT INTO RECALLS (recall_patient, recall_month) VALUES (2, ?)", {day},
                     "recallId"),
            qint64(2));
        // The copied close is as frozen on the server as it was in the file.
        bool refused = false;
        try {
            sql::exec(server.db(), "UPDATE DAY_CLOSES SET close_charge = 0");
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // A target counts as holding data as soon as any clinic table has a row more than a new
    // database has; the target is then left exactly as it was.
    void targetWithDataIsRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        for (const char* engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* name, const char* statement, bool refused) {
                QTest::addRow("%s %s", engine, name) << QString(engine) << QString(statement) << refused;
            };
            row("new database", "", false);
            row("seed rows edited", "UPDATE EMPLOYEES SET emp_firstname = 'Renamed'", false);
            row("a patient", "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname) VALUES (1, 'P')", true);
            row("clinic set up", "INSERT INTO setup (setup_clinic) VALUES ('Other clinic')", true);
            row("a time slot", "INSERT INTO TIMINGS (timeId, time_value) VALUES (1, '8:00')", true);
            row("a third designation", "INSERT INTO DESIGNATIONS (desig_code, desig_name) VALUES ('N', 'Nurse')", true);
            row("a second employee", "INSERT INTO EMPLOYEES (emp_firstname) VALUES ('Second')", true);
            row("an insurance company", "INSERT INTO PATIENT_INSURANCES (insId, ins_name) VALUES (1, 'Daman')", true);
            row("an extra title", "INSERT INTO TITLES (titleId, title) VALUES (5, 'Prof.')", true);
        }
    }
    void targetWithDataIsRefused()
    {
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        TestDatabase source("sqlite");
        HALVERN_FRESH_DB(target);
        fillSample(source.db());
        if (!statement.isEmpty())
            sql::exec(target.db(), statement);
        QCOMPARE(TableCopier::holdsData(target.db()), refused);
        const ClinicDump before = dumpClinic(target.db());

        const QString error = migrateError(urlOf(source), urlOf(target));
        if (refused) {
            QCOMPARE(error, urlOf(target).display() + " already holds clinic data; nothing was copied.");
            QCOMPARE(dumpClinic(target.db()), before);
        } else {
            QCOMPARE(error, QString());
            QCOMPARE(dumpClinic(target.db()), dumpClinic(source.db()));
        }
    }

    void otherTargetsAreRefused()
    {
        TestDatabase source("sqlite");
        fillSample(source.db());
        // The clinic's own database, named another way.
        const DatabaseUrl same = DatabaseUrl::parse("sqlite:" + source.folder() + "/./clinic.db", {});
        QCOMPARE(migrateError(urlOf(source), same),
            same.display() + " is the clinic's own database; choose another target.");
        QCOMPARE(rowCount(source.db(), "PATIENT_DETAILS"), 2);

        // A database of another program keeps its tables and gets none of ours.
        QTemporaryDir dir;
        const DatabaseUrl foreign = DatabaseUrl::parse("sqlite:" + dir.path() + "/other.db", {});
        {
            QSqlDatabase db = Database::open(foreign, "foreign");
            sql::exec(db, "CREATE TABLE accounts (id INTEGER PRIMARY KEY)");
        }
        Database::close("foreign");
        QCOMPARE(migrateError(urlOf(source), foreign),
            "The database holds tables of another program; it was left untouched.");
        {
            QSqlDatabase db = Database::open(foreign, "foreign");
            QCOMPARE(db.tables(), QStringList {"accounts"});
        }
        Database::close("foreign");

        // A source that does not exist is not made on the way.
        const DatabaseUrl nothing = DatabaseUrl::parse("sqlite:" + dir.path() + "/missing.db", {});
        QCOMPARE(migrateError(nothing, foreign), "There is no database at " + nothing.sqliteFile + ".");
        QVERIFY(!QFile::exists(nothing.sqliteFile));
    }

    // The copy is one transaction: a row the target cannot take leaves the target as it was.
    void failedCopyLeavesTheTargetAsItWas_data() { addEngineRows(); }
    void failedCopyLeavesTheTargetAsItWas()
    {
        HALVERN_FRESH_DB(target);
        TestDatabase source("sqlite");
        fillSample(source.db());
        // Two invoices with one number: the target's unique index refuses the second.
        sql::exec(source.db(), "DROP INDEX invoices_inv_no");
        sql::exec(source.db(), "INSERT INTO INVOICES (inv_no) VALUES ('INV-A')");
        const ClinicDump before = dumpClinic(target.db());
        try {
            TableCopier::copy(source.db(), target.db());
            QFAIL("the copy went through");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith("Cannot copy a row of the table invoices: "), qPrintable(e.message()));
        }
        QCOMPARE(dumpClinic(target.db()), before);
        // The target is usable afterwards: no transaction was left open.
        sql::exec(target.db(), "INSERT INTO TIMINGS (timeId, time_value) VALUES (1, '8:00')");
    }
};

QTEST_GUILESS_MAIN(TestMigrate)
#include "tst_migrate.moc"
