/*
 * Checks the patient directory's copy and the database search (`PatientSearch`) against the same
 * queries, on SQLite and PostgreSQL. Each query's flags mirror one box's settings. The copy must
 * also follow changes made through another connection, this connection's own saves, a restore and
 * changes made mid-read. It falls back to the database until ready and merges its blocks after
 * many changes. `PatientTextIndex`, the block both rely on, is tested directly. The directory's
 * tuning hooks (hold-back, read-at-once size, slice size, between-slices call) are process-wide,
 * so `cleanup` puts them back after each test.
 */
#include "PatientFixture.h"
#include "TestDatabase.h"

#include "backup/DatabaseBackup.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Transaction.h"
#include "patients/PatientDirectory.h"
#include "patients/PatientSearch.h"

#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// Joins first and last name with one space, keeping the result order, so lists compare as shown
// text.
QStringList names(const PatientMatches& m)
{
    QStringList n;
    for (const PatientMatch& p : m.rows)
        n << p.firstName + u' ' + p.lastName;
    return n;
}

// A second workstation on the test's database.
struct OtherWorkstation {
    // Opens a separate connection to the test database under its own name, standing for another
    // workstation.
    explicit OtherWorkstation(const TestDatabase& t, const QString& name = QStringLiteral("other_workstation"))
        : name(name)
        , db(Database::open(DatabaseUrl::parse(t.url(), {}), name))
    {
    }
    ~OtherWorkstation()
    {
        // The handle is dropped before the named connection is closed, so the close does not find
        // it still in use.
        db = QSqlDatabase();
        Database::close(name);
    }
    QString name;
    QSqlDatabase db;
};

// Patients that hold the awkward cases: an apostrophe, % and _, mixed case, a letter that
// folds beyond ASCII, a doctor who has left, a company that is gone, an inactive patient and
// two patients of one name.
void addClinic(const QSqlDatabase& db)
{
    // The doctor and company made here are the "known" ones; rows name doctor 999 or company 99 to
    // stand for ones that are gone.
    const qint64 doctor = addDoctor(db, "Omar");
    addCompany(db, 1, "Axa");
    struct Row {
        qint64 id;
        const char* first;
        const char* last;
        const char* mobile;
        const char* file;
        qint64 doctor; // 0: the clinic's doctor
        qint64 company;
        int status;
    };
    const Row rows[] = {
        {1, "Zoe", "Adams", "0501112233", "F-0007", 0, 0, 1},
        {2, "Anna", "O'Brien", "0559876543", "F-0012", 0, 1, 1},
        {3, "Ben", "Al Mansoori", "0521234567", "F-0003", 0, 0, 1},
        {4, "Carl", "100% Pure", "0509999999", "F-0004", 0, 0, 1},
        {5, "Dana", "Under_Score", "0508888888", "F-0005", 0, 0, 1},
        {6, "anne", "Smith", "0507777777", "X-9", 0, 0, 1},
        {7, "Ëlise", "Brown", "0506666666", "F-0006", 0, 0, 1},
        {8, "Annabel", "Gone", "0500000012", "G-1", 999, 0, 1},
        {9, "Sean", "OBrien", "0503333333", "F-0009", 0, 99, 1},
        {10, "Old", "O'Brien", "0504444444", "F-0010", 0, 0, 0},
        {11, "Mona", "Saleh", "0505555555", "F-0011", 0, 0, 1},
        {12, "Mona", "Saleh", "0505555556", "F-0013", 0, 0, 1},
    };
    for (const Row& r : rows) {
        Patient p = patient(QString::fromUtf8(r.first), QString::fromUtf8(r.last), doctor, r.mobile);
        p.fileNumber = r.file;
        p.insuranceId = r.company;
        // Ids must come out 1 to 12 in row order; the cases and tests below refer to patients by
        // these ids.
        QCOMPARE(addPatient(db, p), r.id);
        // The status and doctor are set after inserting, and a row's doctor of 0 means the
        // clinic's doctor.
        sql::exec(db, "UPDATE PATIENT_DETAILS SET patient_status = ?, patient_doctor = ? WHERE patientId = ?",
            {r.status, r.doctor ? r.doctor : doctor, r.id});
    }
}

// The default match is `EachText`, the Patient File box's way, with no other flags.
PatientQuery query(const QString& text, PatientTextMatch match = PatientTextMatch::EachText)
{
    PatientQuery q;
    q.text = text;
    q.match = match;
    return q;
}

} // namespace

class TestPatientDirectory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ChangeFeed::setDefaultInterval(40); }
    void cleanup()
    {
        PatientDirectory::setHeldBack(false);
        // Restores the read-at-once size from its own constant and the slice size of 50000, and
        // removes any between-slices call, undoing `changesWhileReading`.
        PatientDirectory::setReadAtOnceBelow(PatientDirectory::readAtOnceBelow);
        PatientDirectory::setReadSlice(50000);
        PatientDirectory::setBetweenSlices({});
    }

    // Every box's question, answered by the copy and by the database alike.
    void findsAsEachBoxAsks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inCopy");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QList<qint64>>("named");
        // The enum's order gives the `int` values 0 to 4 that the switch in `findsAsEachBoxAsks`
        // relies on.
        enum Box { PatientFile, Invoice, Booking, Medical, PhotoSearch };
        struct Case {
            const char* tag;
            Box box;
            const char* text;
            QStringList found;
            QList<qint64> named;
            bool copyOnly = false;
        };
        // All ten that the Patient File box may list. Annabel is missing because her doctor is
        // gone, and Sean because his company is gone. Inactive Old O'Brien stays. "Ëlise" sorts
        // after "Zoe".
        const QStringList everyone {"Anna O'Brien", "Anne Smith", "Ben Al Mansoori", "Carl 100% Pure",
            "Dana Under_Score", "Mona Saleh", "Mona Saleh", "Old O'Brien", "Zoe Adams", "Ëlise Brown"};
        const Case cases[] = {
            {"file: any name", PatientFile, "ann", {"Anna O'Brien", "Anne Smith"}},
            {"file: digits in mobile and file", PatientFile, "12", {"Anna O'Brien", "Ben Al Mansoori", "Zoe Adams"}},
            {"file: one letter", PatientFile, "z", {"Zoe Adams"}},
            {"file: blank inside a last name", PatientFile, "l m", {"Ben Al Mansoori"}},
            {"file: percent inside", PatientFile, "0%", {"Carl 100% Pure"}},
            {"file: underscore inside", PatientFile, "r_s", {"Dana Under_Score"}},
            {"file: not across two texts", PatientFile, "adams0", {}},
            {"file: apostrophe", PatientFile, "o'b", {"Anna O'Brien", "Old O'Brien"}},
            {"file: percent is literal", PatientFile, "%", {"Carl 100% Pure"}},
            {"file: underscore is literal", PatientFile, "_", {"Dana Under_Score"}},
            {"file: any case", PatientFile, "SMITH", {"Anne Smith"}},
            {"file: mobile", PatientFile, "98765", {"Anna O'Brien"}},
            {"file: file number, by first name", PatientFile, "F-000",
                {"Ben Al Mansoori", "Carl 100% Pure", "Dana Under_Score", "Zoe Adams", "Ëlise Brown"}},
            {"file: never across first and last name", PatientFile, "a o", {}},
            {"file: never across two texts", PatientFile, "th0", {}},
            {"file: empty lists every known patient", PatientFile, "", everyone},
            {"file: nobody", PatientFile, "zzz", {}},
            {"file: a control character", PatientFile, "a\x1f", {}},
            {"file: letters beyond ASCII fold", PatientFile, "ËLISE", {"Ëlise Brown"}, {}, true},
            {"invoice: gone doctor listed, gone company not", Invoice, "ann",
                {"Anna O'Brien", "Annabel Gone", "Anne Smith"}},
            {"invoice: gone company", Invoice, "obrien", {}},
            {"booking: across first and last name", Booking, "n O", {"Sean OBrien"}},
            {"booking: numbers are not names", Booking, "0559", {}},
            {"booking: any case, apostrophe", Booking, "O'BRI", {"Anna O'Brien"}},
            {"booking: wildcards typed match themselves", Booking, "0% p", {"Carl 100% Pure"}},
            {"booking: quotes are text", Booking, "Zoe Adams' OR '1'='1", {}},
            {"booking: one name twice", Booking, "mona saleh", {"Mona Saleh", "Mona Saleh"}, {11, 12}},
            {"booking: inactive named but not listed", Booking, "OLD O'BRIEN", {}, {10}},
            {"booking: exact and listed", Booking, "Zoe Adams", {"Zoe Adams"}, {1}},
            {"booking: part of a name is not the name", Booking, "Zoe Adam", {"Zoe Adams"}, {}},
            {"medical: across names", Medical, "n al", {"Ben Al Mansoori"}},
            {"medical: mobile", Medical, "0559", {"Anna O'Brien"}},
            {"medical: file number", Medical, "f-0012", {"Anna O'Brien"}},
            {"medical: inactive and unknown listed", Medical, "brien", {"Anna O'Brien", "Old O'Brien", "Sean OBrien"}},
            {"photo search: each name on its own", PhotoSearch, "n al", {}},
            {"photo search: file", PhotoSearch, "x-9", {"Anne Smith"}},
        };
        // Every case runs on both engines and both paths, except copy-only ones on the database
        // path.
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const bool inCopy : {true, false}) {
                for (const Case& c : cases) {
                    if (c.copyOnly && !inCopy)
                        continue; // SQLite's LIKE folds ASCII letters only
                    QTest::newRow(qPrintable(engine + (inCopy ? "/copy/" : "/database/") + c.tag))
                        << engine << inCopy << int(c.box) << QString::fromUtf8(c.text) << c.found << c.named;
                }
            }
        }
    }
    void findsAsEachBoxAsks()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, inCopy);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QList<qint64>, named);
        addClinic(t.db());
        PatientQuery q;
        q.text = text;
        // Each case sets the flags of the box it stands for. Booking alone asks for full names,
        // active patients and exact names.
        switch (box) {
        case 0: // Patient File
            q.knownDoctor = q.knownInsurance = true;
            break;
        case 1: // invoices
            q.knownInsurance = true;
            break;
        case 2: // booking
            q.match = PatientTextMatch::FullName;
            q.activeOnly = q.exactName = true;
            break;
        case 3: // medical records, photo entry
            q.match = PatientTextMatch::FullNameOrNumbers;
            break;
        default: // photo search
            break;
        }
        PatientMatches m;
        if (inCopy) {
            PatientDirectory& d = PatientDirectory::of(t.db());
            // With a dozen patients the copy is ready as soon as it is first fetched.
            QVERIFY(d.isReady());
            m = *d.findInCopy(q);
        } else {
            m = PatientSearch(t.db()).find(q);
        }
        QCOMPARE(names(m), found);
        QCOMPARE(m.named, named);
        // No case matches more than the number shown, so `more` must be false.
        QVERIFY(!m.more);
    }

    // The first hundred by first name; `more` says when others match.
    void firstHundredByFirstName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inCopy");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/copy")) << engine << true;
            QTest::newRow(qPrintable(engine + "/database")) << engine << false;
        }
    }
    void firstHundredByFirstName()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, inCopy);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        // 150 patients hold "kw", added against their name order.
        for (int i = 150; i >= 1; --i) {
            // Three-digit padding makes name order match number order (N001 to N150). "Kwame"
            // holds "kw" for all 150.
            Patient p = patient(
                QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0')), "Kwame", doctor, QStringLiteral("05%1").arg(i));
            QVERIFY(addPatient(t.db(), p) > 0);
        }
        auto find = [&] {
            // Both paths answer the same "kw" query; the database path passes the text alone.
            return inCopy ? *PatientDirectory::of(t.db()).findInCopy(query("kw")) : PatientSearch(t.db()).find("kw");
        };
        PatientMatches m = find();
        QCOMPARE(m.rows.size(), PatientSearch::shown);
        QVERIFY(m.more);
        // Patients were added from 150 down to 1, so the first and last rows prove the order is by
        // first name and not by id.
        QCOMPARE(m.rows.first().firstName, QStringLiteral("N001"));
        QCOMPARE(m.rows.last().firstName, QStringLiteral("N100"));
        // Exactly a hundred matches: all shown, nothing more.
        for (qint64 id = 1; id <= 50; ++id) {
            // Renaming the last name of ids 1 to 50 (N150 to N101) takes away their "kw". Exactly
            // N001 to N100 still match.
            Patient p = *PatientStore(t.db()).find(id); // ids 1..50 are N150..N101
            p.lastName = "Other";
            QCOMPARE(PatientStore(t.db()).update(p, FileNumberPlan::Manual), PatientWrite::Written);
        }
        m = find();
        QCOMPARE(m.rows.size(), PatientSearch::shown);
        // Exactly as many matches as shown leaves `more` false; it is set only when others beyond
        // those shown match.
        QVERIFY(!m.more);
    }

    // Another workstation's change reaches the copy within the feed's interval, in place:
    // found as it is now, never as it was.
    void followsAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("activeOnly");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Returns the new row so each line below can add its text, active flag and before and
            // after lists.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine << QString::fromLatin1(tag);
            };
            row("insert") << "kim" << false << QStringList {} << QStringList {"Kim Park"};
            row("rename, new name") << "hanna" << false << QStringList {} << QStringList {"Hanna Brien"};
            // Patient 2, Anna O'Brien, becomes Hanna Brien: the new name is found and the old one
            // no longer is.
            row("rename, old name") << "o'brien" << false << QStringList {"Anna O'Brien", "Old O'Brien"}
                                    << QStringList {"Old O'Brien"};
            row("delete") << "zoe" << false << QStringList {"Zoe Adams"} << QStringList {};
            row("deactivate") << "dana" << true << QStringList {"Dana Under_Score"} << QStringList {};
            // Anna is the only patient with company 1, so removing it drops her once known
            // companies are required.
            row("company removed") << "o'brien" << false << QStringList {"Anna O'Brien", "Old O'Brien"}
                                   << QStringList {"Old O'Brien"};
        }
    }
    void followsAnotherWorkstation()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(bool, activeOnly);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        addClinic(t.db());
        PatientDirectory& d = PatientDirectory::of(t.db());
        PatientQuery q = query(text);
        q.activeOnly = activeOnly;
        // Known companies are required in every row so that the company removal changes the
        // answer.
        q.knownInsurance = true;
        QCOMPARE(names(*d.findInCopy(q)), before);

        OtherWorkstation other(t);
        if (change == "insert") {
            // The new patient's doctor is also made through the other connection.
            QVERIFY(addPatient(other.db, patient("Kim", "Park", addDoctor(other.db, "Lina"), "0561")) > 0);
        } else if (change.startsWith("rename")) {
            Patient renamed = *PatientStore(other.db).find(2);
            renamed.firstName = "Hanna";
            renamed.lastName = "Brien";
            QCOMPARE(PatientStore(other.db).update(renamed, FileNumberPlan::Manual), PatientWrite::Written);
        } else if (change == "delete") {
            sql::exec(other.db, "DELETE FROM PATIENT_DETAILS WHERE patientId = 1");
        } else if (change == "deactivate") {
            sql::exec(other.db, "UPDATE PATIENT_DETAILS SET patient_status = 0 WHERE patientId = 5");
        } else if (change == "company removed") {
            sql::exec(other.db, "DELETE FROM PATIENT_INSURANCES WHERE insId = 1");
        }
        // Each change must reach the copy within 2000 ms with the feed interval set to 40.
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(q)), after, 2000);
    }

    // A workstation whose clock is a day behind renames a patient: the change is found by
    // the database's order of changes, whatever date it wrote.
    void clockADayBehind_data() { addEngineRows(); }
    void clockADayBehind()
    {
        HALVERN_FRESH_DB(t);
        addClinic(t.db());
        PatientDirectory& d = PatientDirectory::of(t.db());
        OtherWorkstation other(t);
        Patient renamed = *PatientStore(other.db).find(6);
        renamed.firstName = "Yara";
        // The update is stamped a day behind. The copy must still pick it up, since it follows the
        // database's order of changes rather than dates.
        QCOMPARE(PatientStore(other.db).update(renamed, FileNumberPlan::Manual, QDate::currentDate().addDays(-1)),
            PatientWrite::Written);
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(query("yara"))), QStringList {"Yara Smith"}, 2000);
        // Patient 6 was "anne"; the old first name must be gone from the copy, not kept beside the
        // new one.
        QCOMPARE(names(*d.findInCopy(query("anne"))), QStringList {});
    }

    // This workstation's save is in the copy when the save returns.
    void ownSaveAtOnce_data() { addEngineRows(); }
    void ownSaveAtOnce()
    {
        HALVERN_FRESH_DB(t);
        addClinic(t.db());
        PatientDirectory& d = PatientDirectory::of(t.db());
        const qint64 id = addPatient(t.db(), patient("Quentin", "Blake", 1));
        // No wait here: the insert through this connection is already in the copy when
        // `addPatient` returns.
        QCOMPARE(names(*d.findInCopy(query("quent"))), QStringList {"Quentin Blake"});
        Patient p = *PatientStore(t.db()).find(id);
        p.firstName = "Roald";
        QCOMPARE(PatientStore(t.db()).update(p, FileNumberPlan::Manual), PatientWrite::Written);
        QCOMPARE(names(*d.findInCopy(query("quent"))), QStringList {});
        QCOMPARE(names(*d.findInCopy(query("roald"))), QStringList {"Roald Blake"});
        // 12 clinic patients plus Quentin, now Roald: the rename changed his row rather than
        // adding one.
        QCOMPARE(d.size(), 13);
    }

    // A restore puts another database in place: the copy is read again.
    void restoreRereads_data() { addEngineRows(); }
    void restoreRereads()
    {
        HALVERN_FRESH_DB(t);
        addClinic(t.db());
        QTemporaryDir dir;
        DatabaseBackup job(DatabaseBackup::urlOf(t.db()), DataFolder(dir.path()));
        // The backup is taken while Ben, id 3, is still stored.
        QVERIFY(job.backup(dir.path()).ok);
        PatientDirectory& d = PatientDirectory::of(t.db());
        sql::exec(t.db(), "DELETE FROM PATIENT_DETAILS WHERE patientId = 3");
        // The deletion first reaches the copy through the feed, so Ben's return below must come
        // from the restore.
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(query("ben"))), QStringList {}, 2000);
        const DatabaseBackup::Outcome restored
            = job.restore(QDir(dir.path()).filePath(DatabaseBackup::backupFileName()));
        QVERIFY2(restored.ok, qPrintable(restored.description));
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(query("ben"))), QStringList {"Ben Al Mansoori"}, 5000);
        // Back to the dozen in the backup.
        QCOMPARE(d.size(), 12);
    }

    // What another workstation changes while the copy is read (after its rows were read) is
    // applied once the copy is ready.
    void changesWhileReading_data() { addEngineRows(); }
    void changesWhileReading()
    {
        HALVERN_FRESH_DB(t);
        addClinic(t.db());
        // A threshold of 0 forces sliced reading even for 12 patients, four per slice.
        PatientDirectory::setReadAtOnceBelow(0);
        PatientDirectory::setReadSlice(4);
        const QString url = t.url();
        std::atomic<int> pauses {0};
        PatientDirectory::setBetweenSlices([&] {
            // Only the first pause, after the first slice, makes changes; later pauses just count.
            if (pauses++ != 0)
                return;
            // After the first four patients were read: rename one of them, add one.
            {
                QSqlDatabase db = Database::open(DatabaseUrl::parse(url, {}), "during_read");
                // Patient 2 is among the first four read, so the copy must apply this rename after
                // its read rather than keep the old name.
                sql::exec(db, "UPDATE PATIENT_DETAILS SET patient_firstname = 'Zelda' WHERE patientId = 2");
                addPatient(db, patient("Xavier", "Late", 1));
            }
            // Closed only after the inner block has dropped its handle.
            Database::close("during_read");
        });
        PatientDirectory& d = PatientDirectory::of(t.db());
        QTRY_VERIFY_WITH_TIMEOUT(d.isReady(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(query("zelda"))), QStringList {"Zelda O'Brien"}, 2000);
        // Anna's old first name is gone and only Zelda remains beside Old O'Brien.
        QCOMPARE(names(*d.findInCopy(query("o'brien"))), (QStringList {"Old O'Brien", "Zelda O'Brien"}));
        QCOMPARE(names(*d.findInCopy(query("xavier"))), QStringList {"Xavier Late"});
        // More than one pause proves the 12 patients really were read in slices.
        QVERIFY(pauses > 1);
    }

    // Until the copy is ready, the database answers on the worker; a newer question of the
    // same box drops the older one's answer.
    void databaseUntilReady_data() { addEngineRows(); }
    void databaseUntilReady()
    {
        HALVERN_FRESH_DB(t);
        addClinic(t.db());
        PatientDirectory::setHeldBack(true);
        PatientDirectory& d = PatientDirectory::of(t.db());
        QVERIFY(!d.isReady());
        // Until ready, `findInCopy` gives no answer at all, not an empty one.
        QVERIFY(!d.findInCopy(query("ann")));
        QObject box;
        QList<QStringList> answers;
        auto keep = [&](const PatientMatches& m) { answers << names(m); };
        // `false` means the answer will come later through `keep`. Questions are grouped by the
        // `box` object, and each new one drops the older one's answer.
        QVERIFY(!d.find(query("a"), &box, keep));
        QVERIFY(!d.find(query("an"), &box, keep));
        QVERIFY(!d.find(query("anne"), &box, keep));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 5000);
        QTest::qWait(200);
        // Only the answer to "anne" arrives; the 200 ms wait shows no late answer to "a" or "an"
        // follows.
        QCOMPARE(answers, QList<QStringList> {{"Anne Smith"}});
        // A cancelled question is never answered.
        QVERIFY(!d.find(query("zoe"), &box, keep));
        d.cancel(&box);
        QTest::qWait(300);
        QCOMPARE(answers.size(), 1);

        d.readNow();
        QTRY_VERIFY_WITH_TIMEOUT(d.isReady(), 10000);
        // Once the copy is ready, `find` answers through `keep` before it returns `true`.
        QVERIFY(d.find(query("zoe"), &box, keep)); // answered before find() returns
        QCOMPARE(answers.last(), QStringList {"Zoe Adams"});
    }

    // Many changed patients: the small block is merged into the big one, and the copy
    // answers the same.
    void manyChangesMerge_data() { addEngineRows(); }
    void manyChangesMerge()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        {
            Transaction tx(t.db());
            // 17000 patients in one transaction. Five-digit padding (P00001 to P17000) makes name
            // order match id order.
            for (int id = 1; id <= 17000; ++id)
                sql::exec(t.db(),
                    "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_regno,"
                    " patient_doctor, patient_insurance, patient_status) VALUES (?, ?, 'Lee', ?, ?, 0, 1)",
                    {id, QStringLiteral("P%1").arg(id, 5, 10, QChar(u'0')), QString::number(id), doctor});
            tx.commit();
        }
        PatientDirectory& d = PatientDirectory::of(t.db());
        QTRY_VERIFY_WITH_TIMEOUT(d.isReady(), 20000);
        OtherWorkstation other(t);
        // Renaming 16500 patients makes a large changed set for the copy to absorb.
        sql::exec(other.db, "UPDATE PATIENT_DETAILS SET patient_lastname = 'Chan' WHERE patientId <= 16500");
        sql::exec(other.db, "DELETE FROM PATIENT_DETAILS WHERE patientId = 16999");
        // Left with "Lee" are ids 16501 to 17000 except 16999, 499 in all, so the first hundred
        // are shown.
        QTRY_COMPARE_WITH_TIMEOUT(d.findInCopy(query("lee"))->rows.size(), 100, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(names(*d.findInCopy(query("lee"))).first(), QStringLiteral("P16501 Lee"), 10000);
        QCOMPARE(names(*d.findInCopy(query("P00001"))), QStringList {"P00001 Chan"});
        QCOMPARE(names(*d.findInCopy(query("P16999"))), QStringList {});
        // 17000 less the one deleted.
        QTRY_COMPARE_WITH_TIMEOUT(d.size(), 16999, 5000);
        // Merged: the copy is one block again, no larger than a fresh read of the same patients.
        const std::size_t fresh = PatientDirectory::of(other.db).bytes();
        QTRY_VERIFY2_WITH_TIMEOUT(d.bytes() <= fresh + fresh / 50,
            qPrintable(QStringLiteral("%1 bytes, fresh %2").arg(d.bytes()).arg(fresh)), 10000);
    }

    // The block itself: texts kept as typed where folding only lowers ASCII, where each way
    // of matching looks, and full names.
    void textIndex()
    {
        PatientTextIndex index;
        auto add = [&](qint64 id, const QString& first, const QString& last, const QString& mobile, const QString& file,
                       bool active = true) {
            // The fields are id, first, last, mobile, file, doctor id, company id and active flag.
            // Row r holds id r + 1 here.
            index.append({id, first, last, mobile, file, 1, 0, active});
        };
        add(1, "Ab", "Cd", "12", "F1");
        add(2, "Abab", "", "", "");
        add(3, "x", "ab", "ab", "ab", false);
        add(4, QString::fromUtf8("Éva"), "Straße", "3", "G\x01H");
        auto ids = [&](const QString& text, PatientTextMatch match) {
            QList<qint64> found;
            index.forEachMatch(PatientTextIndex::fold(text), match, [&](std::size_t r) {
                found << index.id(r);
                return true;
            });
            return found;
        };
        // Each patient once, in order.
        QCOMPARE(ids("AB", PatientTextMatch::EachText), (QList<qint64> {1, 2, 3}));
        // Never across two texts; across first and last name only for full names.
        QCOMPARE(ids("bc", PatientTextMatch::EachText), QList<qint64> {});
        QCOMPARE(ids("b c", PatientTextMatch::EachText), QList<qint64> {});
        QCOMPARE(ids("b c", PatientTextMatch::FullName), QList<qint64> {1});
        QCOMPARE(ids("d12", PatientTextMatch::FullNameOrNumbers), QList<qint64> {});
        // `FullName` does not look in mobile or file; `FullNameOrNumbers` does, but never across
        // last name and mobile ("d12").
        QCOMPARE(ids("12", PatientTextMatch::FullName), QList<qint64> {});
        QCOMPARE(ids("12", PatientTextMatch::FullNameOrNumbers), QList<qint64> {1});
        // Full names match for inactive rows too; skipping them is left to the query.
        QCOMPARE(ids("x ab", PatientTextMatch::FullName), QList<qint64> {3});
        // Folded beyond ASCII: found either way, shown as typed.
        QCOMPARE(ids(QString::fromUtf8("ÉVA STRAßE"), PatientTextMatch::FullName), QList<qint64> {4});
        QCOMPARE(ids(QString::fromUtf8("éva"), PatientTextMatch::EachText), QList<qint64> {4});
        // Row 3 is id 4; matches give back texts as typed, control character included, not folded.
        QCOMPARE(index.match(3).lastName, QString::fromUtf8("Straße"));
        QCOMPARE(index.match(3).fileNumber, QStringLiteral("G\x01H"));
        QCOMPARE(index.match(0).firstName, QStringLiteral("Ab"));
        QCOMPARE(index.match(0).mobile, QStringLiteral("12"));
        QCOMPARE(index.match(0).fileNumber, QStringLiteral("F1"));
        QVERIFY(!index.active(2));
        // Doctor and company ids are SMALLINTs: one beyond is no id at all, never another one cut short.
        index.append({5, "Big", "Ids", "", "", 65536 + 7, -40000, true});
        QCOMPARE(index.doctor(4), -1);
        QCOMPARE(index.insurance(4), -1);
        QCOMPARE(index.doctor(0), 1);
        // A control character empties the folded text, so the file box's "a\x1f" case finds
        // nothing.
        QVERIFY(PatientTextIndex::fold(QStringLiteral("a\x1f")).empty());
        // Full names, whole.
        QList<qint64> named;
        index.forEachNamed(PatientTextIndex::fold("AB CD"), [&](std::size_t r) {
            named << index.id(r);
            return true;
        });
        QCOMPARE(named, QList<qint64> {1});
        named.clear();
        // "Ab C" is only part of "Ab Cd", so no row is named.
        index.forEachNamed(PatientTextIndex::fold("Ab C"), [&](std::size_t r) {
            named << index.id(r);
            return true;
        });
        QCOMPARE(named, QList<qint64> {});
        // Long records: the vector compare and the last few places agree.
        PatientTextIndex wide;
        for (int i = 1; i <= 40; ++i)
            wide.append({i, QString(i, u'a') + u'z', "", "", "", 1, 0, true});
        QList<qint64> found;
        wide.forEachMatch(
            PatientTextIndex::fold(QString(38, u'A') + u'Z'), PatientTextMatch::EachText, [&](std::size_t r) {
                found << wide.id(r);
                return true;
            });
        // Thirty-eight 'a' and then 'z' end only records with at least 38 'a': ids 38, 39 and 40.
        QCOMPARE(found, (QList<qint64> {38, 39, 40}));
        found.clear();
        wide.forEachMatch(PatientTextIndex::fold("az"), PatientTextMatch::EachText, [&](std::size_t r) {
            found << wide.id(r);
            // The callback returns false once five ids are found, and the walk stops there.
            return found.size() < 5;
        });
        QCOMPARE(found, (QList<qint64> {1, 2, 3, 4, 5}));
        // The order: by first name as typed, then id.
        QVERIFY(PatientTextIndex::before(index, 0, index, 1)); // "Ab" before "Abab"
        // "Éva" is compared as typed, not folded, and sorts after "x".
        QVERIFY(!PatientTextIndex::before(index, 3, index, 2)); // "Éva" after "x"
    }
};

QTEST_MAIN(TestPatientDirectory)
#include "tst_patientdirectory.moc"
