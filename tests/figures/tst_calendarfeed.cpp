/*
 * Tests the iCalendar export that runExportCommand writes for "export appointments --format ics"
 * for one doctor over day and the day after. Clinic seeds eight time slots, two doctors, three
 * patients and five appointments, three of which fall in that range. readBack has Python's
 * icalendar package parse the file and returns one array per event, so start, end, status, UID and
 * SEQUENCE are checked as an independent reader sees them. The raw bytes are also checked for the
 * header, CRLF endings, 75-octet folding and, without --with-names, no patient data. Other cases
 * call CalendarFeed::escaped and folded directly, re-export after an AppointmentMover move, and
 * refuse an unknown doctor.
 */
#include "TestDatabase.h"

#include "appointments/AppointmentMover.h"
#include "appointments/CalendarFeed.h"
#include "data/Sql.h"
#include "figures/ExportCommand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// The export covers this day and the next one (see exportCalendar).
const QDate day(2026, 3, 14);
// A long name in multi-byte UTF-8. A SUMMARY line holding it must be folded, and the fold must
// never split a character.
const QString longName = QStringLiteral("عبد الرحمن بن محمد بن عبد الله آل الشيخ الطويل الاسم جداً");

// Slots 9:00, 9:15 ... ; Zaid has four appointments on the two days asked for and
// one after them; Amal has one.
struct Clinic {
    explicit Clinic(const QSqlDatabase& db)
        : db(db)
    {
        // Slot i starts at hour 9 + (i−1)/4 and minute (i−1)%4 × 15: slot 1 is 9:00, slot 4 is
        // 9:45, slot 5 is 10:00, slot 7 is 10:30.
        for (int i = 1; i <= 8; ++i)
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)",
                {i, QStringLiteral("%1:%2").arg(9 + (i - 1) / 4).arg((i - 1) % 4 * 15, 2, 10, QLatin1Char('0'))});
        zaid = employee("Zaid");
        amal = employee("Amal");
        patient(1, "Mona", "Saleh");
        patient(2, "Ravi", "D'Souza, Jr; \"the second\"");
        patient(3, longName, "");
        mona = appointment(1, zaid, 2, 4, day, 1);
        ravi = appointment(2, zaid, 5, 6, day, 3);
        // Slots 7 to 8 on the next day: 10:30 to 10:45, checked at 628–629.
        longOne = appointment(3, zaid, 7, 8, day.addDays(1), 5);
        appointment(1, zaid, 1, 2, day.addDays(2), 1); // after the days asked for
        appointment(1, amal, 1, 2, day, 1); // another doctor's
    }
    qint64 employee(const char* name)
    {
        // Returns the new empId, which the appointments and the export's --doctor use.
        return sql::insert(db,
            "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_status, emp_dept)"
            " VALUES (?, 'Doctor', 'D', 1, 2)",
            {QString::fromUtf8(name)}, "empId");
    }
    void patient(qint64 id, const QString& first, const QString& last)
    {
        // Patients get explicit ids, matching the first argument of appointment(). The mobile
        // number is checked absent from an export without names.
        sql::exec(db,
            "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_mobileno,"
            " patient_status) VALUES (?, ?, ?, '0501234567', 1)",
            {id, first, last});
    }
    qint64 appointment(qint64 patient, qint64 doctor, int from, int to, const QDate& date, int status)
    {
        return sql::insert(db,
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            {patient, doctor, from, to, date, status}, "appId");
    }
    QSqlDatabase db;
    // ids of the two doctors and of the three appointments the tests look at.
    qint64 zaid = 0, amal = 0, mona = 0, ravi = 0, longOne = 0;
};

// The first Python that has the package: the one on the PATH, else the system's (where the
// Debian package puts it when the PATH leads to another Python).
QString pythonWithIcalendar()
{
    // Static, so the probe runs once per process. The first candidate that imports icalendar and
    // exits normally with code 0 wins; an empty string means none did.
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            QProcess python;
            python.start(candidate, {QStringLiteral("-c"), QStringLiteral("import icalendar")});
            if (python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// The events as Python's icalendar package reads them back:
// [uid, summary, start, end, status, sequence] per event.
QJsonArray readBack(const QString& path)
{
    // Prints one JSON array of [uid, summary, start, end, status, sequence]. The end is an empty
    // string when the event has no DTEND.
    const char* script = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
rows = []
for ev in cal.walk('VEVENT'):
    rows.append([str(ev['UID']), str(ev['SUMMARY']), ev['DTSTART'].dt.isoformat(),
                 ev['DTEND'].dt.isoformat() if 'DTEND' in ev else '', str(ev['STATUS']), int(ev['SEQUENCE'])])
print(json.dumps(rows))
)";
    QProcess python;
    python.start(pythonWithIcalendar(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // On failure stderr is logged and an empty array returned, so the size checks after it fail.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

int exportCalendar(const QSqlDatabase& db, qint64 doctor, const QString& path, bool names, QString* out = nullptr)
{
    QString o;
    QString e;
    QTextStream os(&o);
    QTextStream es(&e);
    QStringList args {"export", "appointments", "--format", "ics", "--doctor", QString::number(doctor), "--from",
        day.toString(Qt::ISODate), "--to", day.addDays(1).toString(Qt::ISODate), "-o", path};
    if (names)
        args << "--with-names";
    // Output goes to in-memory streams, so tests can compare the message. out gets standard output
    // followed by standard error.
    const int status = runExportCommand(args, db, os, es);
    if (out)
        *out = o + e;
    return status;
}

} // namespace

class TestCalendarFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (pythonWithIcalendar().isEmpty()) {
            // Under postgresRequired() a missing package fails the run instead of being skipped.
            if (postgresRequired())
                QFAIL("python3-icalendar is missing (scripts/install-deps.sh installs it)");
            QSKIP("python3-icalendar is missing (scripts/install-deps.sh installs it)");
        }
    }

    // One event per appointment of the doctor and days asked for, read back by a
    // calendar library; names only when asked for.
    void aCalendarReadsBack_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("names");
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            QTest::newRow(qPrintable(engine + ":without names")) << engine << false;
            QTest::newRow(qPrintable(engine + ":with names")) << engine << true;
        }
    }
    void aCalendarReadsBack()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, names);
        const Clinic c(t.db());
        QTemporaryDir dir;
        const QString path = dir.filePath("zaid.ics");
        QString said;
        // Three appointments: two on day and one on the next. The one two days later and the other
        // doctor's are left out.
        QCOMPARE(exportCalendar(t.db(), c.zaid, path, names, &said), 0);
        QCOMPARE(said, QStringLiteral("3 appointments written to %1\n").arg(path));
        // The written file must not be readable by group or others.
        QCOMPARE(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions {});

        const QJsonArray events = readBack(path);
        QCOMPARE(events.size(), 3);
        // Events are compared by position: 0 is Mona's, 1 Ravi's, 2 the long-named patient's.
        auto event = [&](int i) { return events.at(i).toArray(); };
        QCOMPARE(event(0).at(0).toString(), QStringLiteral("appointment-%1@halvern").arg(c.mona));
        QCOMPARE(event(0).at(2).toString(), QStringLiteral("2026-03-14T09:15:00"));
        QCOMPARE(event(0).at(3).toString(), QStringLiteral("2026-03-14T09:45:00"));
        QCOMPARE(event(0).at(4).toString(), QStringLiteral("CONFIRMED"));
        QCOMPARE(event(1).at(0).toString(), QStringLiteral("appointment-%1@halvern").arg(c.ravi));
        QCOMPARE(event(1).at(4).toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(event(2).at(2).toString(), QStringLiteral("2026-03-15T10:30:00"));
        QCOMPARE(event(2).at(3).toString(), QStringLiteral("2026-03-15T10:45:00"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A published calendar (what Outlook adds rather than answers as an invitation).
        QVERIFY(bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Halvern Software//Appointments//EN\r\n"
                                 "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n"));
        // Content lines end in CRLF and are folded at 75 octets.
        for (const QByteArray& line : bytes.split('\n')) {
            QVERIFY(line.isEmpty() || line.endsWith('\r'));
            QVERIFY2(line.size() <= 76, line.constData());
        }
        if (names) {
            QCOMPARE(event(0).at(1).toString(), QStringLiteral("Mona Saleh"));
            QCOMPARE(event(1).at(1).toString(), QStringLiteral("Ravi D'Souza, Jr; \"the second\""));
            QCOMPARE(event(2).at(1).toString(), longName); // folded inside, whole again
        } else {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(event(i).at(1).toString(), QStringLiteral("Appointment"));
            // Without names every SUMMARY is generic, and no name or phone number may appear
            // anywhere in the bytes.
            for (const char* personal : {"Mona", "Saleh", "Souza", "0501234567"})
                QVERIFY2(!bytes.contains(personal), personal);
            // Checks the first five characters of the long name in their UTF-8 bytes.
            QVERIFY(!bytes.contains(longName.left(5).toUtf8()));
        }
    }

    // A later export names the same events: a moved appointment keeps its UID and
    // gets a higher SEQUENCE, so a calendar updates it instead of adding a copy.
    void aNewerExportUpdatesTheSameEvents_data() { addEngineRows(); }
    void aNewerExportUpdatesTheSameEvents()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c(t.db());
        QTemporaryDir dir;
        const QString path = dir.filePath("zaid.ics");
        QCOMPARE(exportCalendar(t.db(), c.zaid, path, false), 0);
        const QJsonArray before = readBack(path);
        // The current row_version is read so the move is accepted, not refused as changed
        // elsewhere.
        const qint64 version
            = sql::scalar(t.db(), "SELECT row_version FROM APPOINTMENTS WHERE appId = ?", {c.mona}).toLongLong();
        // Moves Mona's appointment to slots 3 to 5 on the same day, so its start becomes 09:30
        // (checked at 675).
        QCOMPARE(AppointmentMover(t.db()).move(c.mona, version, {c.zaid, day, 3, 5}).result,
            AppointmentMover::Result::Moved);
        QCOMPARE(exportCalendar(t.db(), c.zaid, path, false), 0); // the same file, replaced
        const QJsonArray after = readBack(path);
        QCOMPARE(after.size(), before.size());
        // UIDs must match event for event, so a calendar replaces events instead of adding copies.
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after.at(i).toArray().at(0), before.at(i).toArray().at(0));
        QCOMPARE(after.at(0).toArray().at(2).toString(), QStringLiteral("2026-03-14T09:30:00"));
        QVERIFY(after.at(0).toArray().at(5).toInt() > before.at(0).toArray().at(5).toInt());
        // Ravi's appointment did not move, so its SEQUENCE must stay the same.
        QCOMPARE(after.at(1).toArray().at(5), before.at(1).toArray().at(5));
    }

    void escapingAndFolding()
    {
        // Comma, semicolon and backslash get a backslash in front. Both "\n" and "\r\n" become one
        // literal \n, not two.
        QCOMPARE(CalendarFeed::escaped("a,b;c\\d\ne\r\nf"), QStringLiteral("a\\,b\\;c\\\\d\\ne\\nf"));
        const QString line = QStringLiteral("SUMMARY:") + longName + longName;
        const QByteArray folded = CalendarFeed::folded(line);
        QByteArray unfolded = folded;
        // Removing each CRLF plus blank must give back the line exactly, followed by the CRLF that
        // folded() adds at the end.
        unfolded.replace("\r\n ", "");
        QCOMPARE(unfolded, line.toUtf8() + "\r\n");
        for (const QByteArray& part : folded.split('\n')) {
            const QByteArray content = part.endsWith('\r') ? part.chopped(1) : part;
            QVERIFY(content.size() <= 75);
            // Decoding and re-encoding must give the same bytes, which fails if a multi-byte
            // character were cut at a fold.
            QVERIFY(QString::fromUtf8(content).toUtf8() == content); // never cut inside a character
        }
    }

    // A content line of up to 75 octets stays whole; each continuation line holds its leading
    // blank and 74 octets more.
    void foldingAtSeventyFiveOctets_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lines");
        // For example, 150 octets give 75, then a blank and 74 (149 so far), then a blank and the
        // last 1: three lines. 149 fits in two.
        QTest::newRow("74") << 74 << 1;
        QTest::newRow("75") << 75 << 1;
        QTest::newRow("76") << 76 << 2;
        QTest::newRow("149") << 149 << 2;
        QTest::newRow("150") << 150 << 3;
    }
    void foldingAtSeventyFiveOctets()
    {
        QFETCH(int, length);
        QFETCH(int, lines);
        const QByteArray folded = CalendarFeed::folded(QString(length, u'x'));
        QCOMPARE(folded.count("\r\n"), lines);
        // The first CRLF comes after min(length, 75) octets: straight after a short line, or after
        // the first 75.
        QCOMPARE(folded.indexOf("\r\n"), std::min(length, 75));
    }

    // An appointment whose end slot is not after its start (stored as one slot, from = to)
    // gets no DTEND, which would have to come later than its start: it is read as ending
    // when it starts.
    void anEndNotAfterTheStartIsLeftOut_data() { addEngineRows(); }
    void anEndNotAfterTheStartIsLeftOut()
    {
        HALVERN_FRESH_DB(t);
        Clinic c(t.db());
        // One appointment with from = to and one with to before from, added to Amal's appointment
        // from the constructor, slots 1 to 2.
        c.appointment(1, c.amal, 3, 3, day, 1);
        c.appointment(1, c.amal, 6, 5, day, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath("amal.ics");
        QCOMPARE(exportCalendar(t.db(), c.amal, path, false), 0);
        const QJsonArray events = readBack(path);
        QCOMPARE(events.size(), 3);
        QStringList ends;
        for (const QJsonValue& e : events)
            ends << e.toArray().at(3).toString();
        // Only the constructor's appointment ends at 09:15, its "to" slot. The other two have no
        // DTEND and read back as "".
        QCOMPARE(ends, (QStringList {"2026-03-14T09:15:00", "", ""}));
    }

    void anUnknownDoctorIsRefused()
    {
        // SQLite only: the refusal does not depend on the engine.
        TestDatabase t("sqlite");
        const Clinic c(t.db());
        QTemporaryDir dir;
        QString said;
        // Exit status 1, a message naming the number, and no file written.
        QCOMPARE(exportCalendar(t.db(), 999, dir.filePath("x.ics"), false, &said), 1);
        QVERIFY2(said.contains("no doctor number 999"), qPrintable(said));
        QVERIFY(!QFile::exists(dir.filePath("x.ics")));
    }
};

QTEST_GUILESS_MAIN(TestCalendarFeed)
#include "tst_calendarfeed.moc"
