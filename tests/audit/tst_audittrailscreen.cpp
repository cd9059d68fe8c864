/*
 * Drives the audit trail screen and its event store against a fresh database on each engine, after
 * a scripted day of seven audited events. clinicDay runs first in every test, so the events carry
 * sequence numbers 1 to 7 in the order it makes them: two inserts and one read by reception, then
 * two reads, an update and a delete by doctor. Each screen test sets filters or hands over a
 * patient, clicks search or a grid row, and reads the grid cells or the details pane; the paging
 * test calls the store directly. Expected rows are newest first.
 */
#include "ScreenFixture.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include "audit/AuditEventStore.h"
#include "audit/AuditTrailScreen.h"
#include "core/Handovers.h"
#include "data/AuditTrail.h"
#include "data/Sql.h"
#include "ui/widgets/OptionalDateEdit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace halvern;

namespace {

// Sets the account that the following reads and row changes are credited to; the inserts in
// clinicDay show up as reception's and the update and delete as doctor's only because of the order
// of these calls.
void as(const QSqlDatabase& db, const QString& account)
{
    AuditTrail::setIdentity(db, {account, 0, QStringLiteral("desk")});
}

// Two patients, their files read by two accounts, one changed and one deleted.
void clinicDay(const QSqlDatabase& db)
{
    as(db, "reception");
    sql::exec(
        db, "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname) VALUES (1, 'Omar', 'Aziz')");
    sql::exec(
        db, "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname) VALUES (2, 'Lina', 'Saad')");
    // Reads are recorded by an explicit call, while the INSERT, UPDATE and DELETE statements reach
    // the trail with no recording call here.
    AuditTrail::recordRead(db, "PATIENT_DETAILS", 1, 1);
    as(db, "doctor");
    AuditTrail::recordRead(db, "PATIENT_DETAILS", 1, 1);
    AuditTrail::recordRead(db, "PATIENT_DETAILS", 2, 2);
    sql::exec(db, "UPDATE PATIENT_DETAILS SET patient_lastname = 'Aziz-Haddad' WHERE patientId = 1");
    sql::exec(db, "DELETE FROM PATIENT_DETAILS WHERE patientId = 2");
}

// Picks the item whose data equals the given string; when no item matches, QVERIFY2 fails with
// that string as its message, naming the missing option.
void choose(QComboBox* box, const QString& data)
{
    const int i = box->findData(data);
    QVERIFY2(i >= 0, qPrintable(data));
    box->setCurrentIndex(i);
}

// Reads column c of every grid row from top to bottom, so a comparison also checks the order of
// the rows.
QStringList column(RecordGrid* grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << grid->cell(r, c);
    return cells;
}

} // namespace

class TestAuditTrailScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtersNarrowTheTrail_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("shown"); // "action account record", newest first
        for (const char* engine : {"sqlite", "postgresql"}) {
            const QString e = QLatin1String(engine);
            // All seven events, from seq 7 down to seq 1.
            QTest::addRow("%s: everything", engine)
                << e << ""
                << ""
                << ""
                << QStringList {"delete doctor 2", "update doctor 1", "read doctor 2", "read doctor 1",
                       "read reception 1", "insert reception 2", "insert reception 1"};
            QTest::addRow("%s: one account", engine)
                << e << "reception"
                << ""
                << "" << QStringList {"read reception 1", "insert reception 2", "insert reception 1"};
            // Reads from both accounts: doctor's read of record 2, then of 1, then reception's
            // read of 1.
            QTest::addRow("%s: reads", engine)
                << e << ""
                << ""
                << "read" << QStringList {"read doctor 2", "read doctor 1", "read reception 1"};
            QTest::addRow("%s: account and action", engine) << e << "doctor"
                                                            << "PATIENT_DETAILS"
                                                            << "delete" << QStringList {"delete doctor 2"};
            // Every event of clinicDay is on PATIENT_DETAILS, so the rx table matches none and the
            // grid stays empty; the option must still exist or choose fails.
            QTest::addRow("%s: another table", engine) << e << ""
                                                       << "rx"
                                                       << "" << QStringList {};
        }
    }
    void filtersNarrowTheTrail()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, account);
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QStringList, shown);
        clinicDay(t.db());
        test::ScreenFixture f(t);
        AuditTrailScreen screen(f.ctx);
        choose(test::child<QComboBox>(&screen, "audit_account"), account);
        choose(test::child<QComboBox>(&screen, "audit_table"), table);
        choose(test::child<QComboBox>(&screen, "audit_action"), action);
        test::child<QPushButton>(&screen, "cmd_search")->click();
        auto* grid = test::child<RecordGrid>(&screen, "audit_datagrid");
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->cell(r, 4) + u' ' + grid->cell(r, 2) + u' ' + grid->cell(r, 6);
        QCOMPARE(rows, shown);
        // No message may be raised, so a filter that matches nothing is not treated as an error.
        QVERIFY(f.messenger.messages().isEmpty());
    }

    // The days are the workstation's own, both ends included.
    void daysNarrowTheTrail_data() { test::addEngineRows(); }
    void daysNarrowTheTrail()
    {
        HALVERN_FRESH_DB(t);
        clinicDay(t.db());
        test::ScreenFixture f(t);
        AuditTrailScreen screen(f.ctx);
        auto* grid = test::child<RecordGrid>(&screen, "audit_datagrid");
        auto* from = test::child<OptionalDateEdit>(&screen, "audit_from");
        auto* to = test::child<OptionalDateEdit>(&screen, "audit_to");
        const QDate today = QDate::currentDate();
        from->setValue(today);
        to->setValue(today);
        test::child<QPushButton>(&screen, "cmd_search")->click();
        // Every event was written moments ago, so a range of today to today holds all seven.
        QCOMPARE(grid->rowCount(), 7);
        from->setValue(today.addDays(1));
        to->setValue(today.addDays(2));
        test::child<QPushButton>(&screen, "cmd_search")->click();
        // Tomorrow to the day after holds none of them.
        QCOMPARE(grid->rowCount(), 0);
        // Now the first day (tomorrow) lies after the last (today): the search is refused with a
        // message and the grid shows no rows.
        to->setValue(today);
        test::child<QPushButton>(&screen, "cmd_search")->click();
        QCOMPARE(f.messenger.lastText(), QStringLiteral("The first day comes after the last."));
        QCOMPARE(grid->rowCount(), 0);
    }

    // Page after page, with days or without, the events come newest first, each once.
    void pagesFollowOneAnother_data() { test::addEngineRows(); }
    void pagesFollowOneAnother()
    {
        HALVERN_FRESH_DB(t);
        clinicDay(t.db());
        const AuditEventStore store(t.db());
        AuditFilter days;
        days.from = QDate::currentDate();
        days.to = QDate::currentDate();
        // Pages once with no filter and once limited to today, so a date condition must not
        // disturb the paging.
        for (const AuditFilter& filter : {AuditFilter(), days}) {
            QList<qint64> seen;
            qint64 last = 0;
            // Five pages of three are more than seven events need; the loop stops at the first
            // empty page.
            for (int page = 0; page < 5; ++page) {
                // With last at 0 the first call gives 7, 6, 5; each later call passes the smallest
                // seq seen so far, giving 4, 3, 2, then 1, then an empty page.
                const QList<AuditEvent> events = store.page(filter, last, 3);
                for (const AuditEvent& e : events)
                    seen << e.seq;
                if (events.isEmpty())
                    break;
                last = events.last().seq;
            }
            // A gap or overlap between pages would show here as a missing or doubled number.
            QCOMPARE(seen, (QList<qint64> {7, 6, 5, 4, 3, 2, 1}));
        }
    }

    // A deleted file is shown from the trail: what the row held, and who removed it.
    void aDeleteShowsWhatItRemoved_data() { test::addEngineRows(); }
    void aDeleteShowsWhatItRemoved()
    {
        HALVERN_FRESH_DB(t);
        clinicDay(t.db());
        test::ScreenFixture f(t);
        AuditTrailScreen screen(f.ctx);
        auto* grid = test::child<RecordGrid>(&screen, "audit_datagrid");
        // Column 4 holds the action; clicking the only delete row fills the details pane.
        QVERIFY(test::clickRowWhere(grid, 4, "delete"));
        const QString details = test::child<QPlainTextEdit>(&screen, "audit_details")->toPlainText();
        // The match ignores case, so the test does not depend on the case in which the column name
        // is shown.
        QVERIFY2(
            details.contains(QRegularExpression("patient_firstname: Lina", QRegularExpression::CaseInsensitiveOption)),
            qPrintable(details));
        QVERIFY2(
            details.contains(QRegularExpression("patient_lastname: Saad", QRegularExpression::CaseInsensitiveOption)),
            qPrintable(details));
        // The account that deleted the row must appear as well.
        QVERIFY(details.contains("doctor"));
        QVERIFY(test::clickRowWhere(grid, 4, "update"));
        const QString update = test::child<QPlainTextEdit>(&screen, "audit_details")->toPlainText();
        // An update's details show the old value, an arrow and the new value, here for patient 1's
        // last name.
        QVERIFY2(update.contains(QString::fromUtf8("Aziz \u2192 Aziz-Haddad")), qPrintable(update));
    }

    // The Patient File's "who opened this file": the reads of one patient only.
    void whoOpenedOnePatientsFile_data() { test::addEngineRows(); }
    void whoOpenedOnePatientsFile()
    {
        HALVERN_FRESH_DB(t);
        clinicDay(t.db());
        test::ScreenFixture f(t);
        AuditTrailScreen screen(f.ctx);
        // With the third field true, only reads of patient 1 are listed: doctor's, then
        // reception's; patient 2's read stays out.
        screen.handOver(QVariant::fromValue(AuditHandover {1, QStringLiteral("Omar Aziz"), true}));
        auto* grid = test::child<RecordGrid>(&screen, "audit_datagrid");
        QCOMPARE(column(grid, 2), QStringList({"doctor", "reception"}));
        QCOMPARE(column(grid, 4), QStringList({"read", "read"}));
        QCOMPARE(column(grid, 7), QStringList({"1", "1"}));
        // With it false, every event of patient 1 shows, newest first: the update, both reads and
        // the insert, while patient 2's events stay out.
        screen.handOver(QVariant::fromValue(AuditHandover {1, QStringLiteral("Omar Aziz"), false}));
        QCOMPARE(column(grid, 4), QStringList({"update", "read", "read", "insert"}));
    }
};

QTEST_MAIN(TestAuditTrailScreen)
#include "tst_audittrailscreen.moc"
