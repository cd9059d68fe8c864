/*
 * Qt Test cases for AppointmentImport, which reads a CSV of appointments through TableReader. It
 * stores rows that pass and refuses the others with the dialog's messages. Each case seeds the
 * clinic with prepareClinic and imports a header, a row that is accepted and the rows under test.
 * It then compares the refused lines and reasons, the accepted count and the stored rows.
 * refusedRows runs every case under both sqlite and postgresql, with the engine named in the row
 * tag.
 */
#include "AppointmentFixture.h"
#include "TestDatabase.h"

#include "appointments/AppointmentImport.h"
#include "ui/widgets/TableImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace halvern;
using namespace halvern::test;

namespace {

// The column order every row below follows.
const QByteArray header = "Date,From,To,Doctor,Patient,File #,Mobile #,Status\n";
const QByteArray goodRow = "2026-07-01,9:00,9:30,Omar Karim,Sara Haddad,,,\n";

// The file sits in a temporary directory that lasts until the import has run. dryRun is passed
// through the options.
ImportOutcome importCsv(const QSqlDatabase& db, const QByteArray& csv, bool dryRun = false)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("appointments.csv"));
    f.open(QIODevice::WriteOnly);
    f.write(csv);
    f.close();
    const auto reader = TableReader::open(f.fileName());
    AppointmentImport::Options options;
    options.dryRun = dryRun;
    return AppointmentImport(db).run(*reader, {}, options);
}

// Formats each refusal as "line: reason".
QStringList reasons(const ImportOutcome& o)
{
    QStringList list;
    for (const RefusedRow& r : o.refused)
        list << QStringLiteral("%1: %2").arg(r.line).arg(r.reason);
    return list;
}

// Slots 9:00 to 10:45; doctor Omar Karim, staff Hana Saleh, doctor Ziad Nasser
// (no longer active); patients 1 Sara Haddad, 2 and 3 both Ali Hassan, 4 Mona Aziz
// (no longer active); Omar's appointment 10:00-10:30 on 1 July and a cancelled one
// 10:30-10:45.
void prepareClinic(const QSqlDatabase& db)
{
    // Eight slots: ids 1..8 read 9:00..10:45.
    addSlots(db, 8);
    const qint64 omar = addEmployee(db, "Omar", "Karim");
    addEmployee(db, "Hana", "Saleh", 2, "S");
    addEmployee(db, "Ziad", "Nasser", 2, "D", 0);
    addPatient(db, 1, "Sara", "Haddad");
    addPatient(db, 2, "Ali", "Hassan", "0502");
    addPatient(db, 3, "Ali", "Hassan", "0503");
    addPatient(db, 4, "Mona", "Aziz", "0504", 0);
    // Slots 5..7 read 10:00..10:30; the cancelled one, 7..8, reads 10:30..10:45.
    addAppointment(db, 1, omar, 5, 7, QDate(2026, 7, 1));
    addAppointment(db, 1, omar, 7, 8, QDate(2026, 7, 1), 3);
}

} // namespace

class TestAppointmentImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("reason");
        // Each tag is prefixed with the engine, such as "sqlite/no patient".
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag, const char* text, const QString& reason) {
                QTest::newRow(qPrintable(engine + u'/' + tag)) << engine << QByteArray(text) << reason;
            };
            row("no patient", "2026-07-02,9:00,9:30,Omar Karim,,,,", "Select the patient!!!");
            // A near miss of Sara Haddad is refused; there is no fuzzy match.
            row("unknown patient", "2026-07-02,9:00,9:30,Omar Karim,Sara Hadad,,,",
                "There is no patient named \"Sara Hadad\".");
            row("unknown file number", "2026-07-02,9:00,9:30,Omar Karim,Sara Haddad,9999,,",
                "There is no patient with File # 9999.");
            row("namesakes", "2026-07-02,9:00,9:30,Omar Karim,Ali Hassan,,,",
                "2 patients are named \"Ali Hassan\"; give the File # or the mobile number.");
            // A mobile number that matches neither namesake does not tell them apart.
            row("namesakes, another mobile", "2026-07-02,9:00,9:30,Omar Karim,Ali Hassan,,0509,",
                "2 patients are named \"Ali Hassan\"; give the File # or the mobile number.");
            row("no from time", "2026-07-02,,9:30,Omar Karim,Sara Haddad,,,", "Select the from time!!!");
            row("no to time", "2026-07-02,9:00,,Omar Karim,Sara Haddad,,,", "Select the to time!!!");
            // Times must match a slot's text; 8:00 is before the first slot.
            row("not a slot", "2026-07-02,8:00,9:30,Omar Karim,Sara Haddad,,,",
                "8:00 is not a time slot of the clinic's day.");
            row("to not a slot", "2026-07-02,9:00,9:20,Omar Karim,Sara Haddad,,,",
                "9:20 is not a time slot of the clinic's day.");
            row("to before from", "2026-07-02,9:30,9:00,Omar Karim,Sara Haddad,,,",
                "Time From should be lower than the Time To!!!");
            // Invoiced is refused by name, with the way to enter such an appointment.
            row("invoiced", "2026-07-02,9:00,9:30,Omar Karim,Sara Haddad,,,Invoiced",
                "\"Invoiced\" is not a status of an appointment (Booked, Waiting, Cancelled); an invoiced "
                "appointment is entered as Booked and invoiced again.");
            // A well-formed string of a day that does not exist.
            row("no such day", "2026-02-30,9:00,9:30,Omar Karim,Sara Haddad,,,", "\"2026-02-30\" is not a date.");
            row("no doctor", "2026-07-02,9:00,9:30,,Sara Haddad,,,", "The doctor is missing.");
            row("inactive doctor", "2026-07-02,9:00,9:30,Ziad Nasser,Sara Haddad,,,",
                "There is no active employee named \"Ziad Nasser\".");
            row("overlaps", "2026-07-01,9:45,10:15,Omar Karim,Sara Haddad,,,",
                "The doctor already have an appointment at this time!!!");
            // A cancelled appointment still blocks its slots, as in the dialog.
            row("overlaps a cancelled one", "2026-07-01,10:30,10:45,Omar Karim,Sara Haddad,,,",
                "The doctor already have an appointment at this time!!!");
            // A line that ends before the last columns: the missing cells are empty.
            row("short line", "2026-07-01,9:45,10:15,Omar Karim,Sara Haddad",
                "The doctor already have an appointment at this time!!!");
            // File # 1003 is patient 3; 9:15-9:45 overlaps goodRow's 9:00-9:30, so rows earlier in
            // the same file count.
            row("overlaps a row before", "2026-07-01,9:15,9:45,Omar Karim,Ali Hassan,1003,,",
                "The doctor already have an appointment at this time!!!");
        }
    }
    void refusedRows()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QByteArray, row);
        QFETCH(QString, reason);
        prepareClinic(t.db());
        const ImportOutcome o = importCsv(t.db(), header + goodRow + row + "\n");
        QCOMPARE(reasons(o), QStringList {"3: " + reason});
        QCOMPARE(o.accepted, 1);
        // The two seeded appointments plus goodRow.
        QCOMPARE(appointmentCount(t.db()), 3);
    }

    void acceptedRows_data() { addEngineRows(); }
    void acceptedRows()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        const ImportOutcome o = importCsv(t.db(),
            header
                + "2026-07-01,09:30,10:00,omar karim,SARA HADDAD,,,\n" // touches the stored 10:00 one
                  "01/07/2026,9:00,9:15,Hana Saleh,Ali Hassan,,0503,Waiting\n" // staff may be booked; mobile tells
                  "2026-07-01,9:00,9:15,Omar Karim,,1002,,cancelled\n" // by file number
                  "2026-07-03,9:00,9:00,Omar Karim,Mona Aziz,,,2\n"); // an inactive patient named in full
        // Every row passes: leading zeros, any letter case, the dd/MM/yyyy date, a numeric status
        // and a lower-case status are all accepted.
        QCOMPARE(reasons(o), QStringList());
        QCOMPARE(o.accepted, 4);
        // appId > 2 skips the two seeded appointments.
        QSqlQuery q = sql::exec(t.db(),
            "SELECT app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status FROM APPOINTMENTS"
            " WHERE appId > 2 ORDER BY appId");
        QStringList rows;
        while (q.next()) {
            rows << QStringLiteral("%1 %2 %3-%4 %5 %6")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toDate().toString(Qt::ISODate))
                        .arg(q.value(5).toInt());
        }
        // Employee ids are generated, so they are looked up by first name.
        const int omar = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_firstname = 'Omar'").toInt();
        const int hana = sql::scalar(t.db(), "SELECT empId FROM EMPLOYEES WHERE emp_firstname = 'Hana'").toInt();
        // 9:30-10:00 becomes slots 3-5, and 9:00-9:00 stays 1-1, where the dialog widens a single
        // slot to the next one.
        QCOMPARE(rows,
            (QStringList {QStringLiteral("1 %1 3-5 2026-07-01 1").arg(omar),
                QStringLiteral("3 %1 1-2 2026-07-01 2").arg(hana), QStringLiteral("2 %1 1-2 2026-07-01 3").arg(omar),
                QStringLiteral("4 %1 1-1 2026-07-03 2").arg(omar)}));
    }

    void dryRunWritesNothing_data() { addEngineRows(); }
    void dryRunWritesNothing()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        // The second row meets the first: the dry run sees that too.
        const QByteArray csv = header + goodRow + "2026-07-01,9:15,9:45,Omar Karim,Sara Haddad,,,\n";
        const ImportOutcome o = importCsv(t.db(), csv, true);
        // accepted counts rows that would be written, even in a dry run.
        QCOMPARE(o.accepted, 1);
        QCOMPARE(reasons(o), QStringList {"3: The doctor already have an appointment at this time!!!"});
        // The outcome reports that nothing was written.
        QVERIFY(!o.written);
        QCOMPARE(appointmentCount(t.db()), 2);
    }

    void missingColumns_data() { addEngineRows(); }
    void missingColumns()
    {
        HALVERN_FRESH_DB(t);
        prepareClinic(t.db());
        // Headers lacking required columns make run throw rather than refuse rows: the first
        // header stops after Doctor, and the second has no To.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, importCsv(t.db(), "Date,From,To,Doctor\n2026-07-01,9:00,9:15,x\n"));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, importCsv(t.db(), "Date,From,Doctor,Patient\n2026-07-01,9:00,x,y\n"));
        // Neither failed import wrote anything.
        QCOMPARE(appointmentCount(t.db()), 2);
    }
};

// Runs without a QApplication, since no widgets are used.
QTEST_GUILESS_MAIN(TestAppointmentImport)
#include "tst_appointmentimport.moc"
