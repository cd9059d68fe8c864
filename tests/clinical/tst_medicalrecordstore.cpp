/*
 * Exercises MedicalRecordStore on every engine row that test::addEngineRows supplies. It covers a
 * full insert, find, update and remove round trip, two workstations writing one record, column
 * length limits, the cut helper, search by patient name with paging, and the doctor list. Each
 * database test starts from HALVERN_FRESH_DB and seeds patients and doctors through the fixture
 * helpers. It then drives the store and checks what find and records return, or raw rx rows read
 * with sql::scalar. The visit helper builds one complete record whose complaints carry surrounding
 * blanks, so trimming on insert can be seen.
 */
#include "ClinicalFixture.h"
#include "Interleavings.h"
#include "TestDatabase.h"

#include "clinical/MedicalRecordStore.h"
#include "data/DbError.h"

#include <QTest>

using namespace halvern;

namespace {

// Builds a fully filled visit for the given patient and doctor; the visit time has non-zero
// seconds, so a round trip shows whether seconds survive.
MedicalRecord visit(qint64 patient, qint64 doctor, const QString& diagnosis = QStringLiteral("Asthma"))
{
    MedicalRecord r;
    r.patientId = patient;
    r.doctorId = doctor;
    r.complaints = QStringLiteral("  Cough at night  ");
    r.tests = QStringLiteral("Peak flow");
    r.results = QStringLiteral("Reduced");
    r.treatments = QStringLiteral("Nebuliser");
    r.prescription = QStringLiteral("Salbutamol");
    r.diagnosis = diagnosis;
    r.visited = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    return r;
}

} // namespace

class TestMedicalRecordStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesAndReadsAVisit_data() { test::addEngineRows(); }
    void storesAndReadsAVisit()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Mary", "O'Neil");
        const qint64 doctor = test::addDoctor(t.db(), "Sara", "Haddad");
        MedicalRecordStore store(t.db());
        // The diagnosis mixes apostrophes, double quotes, a semicolon and comment dashes, so the
        // comparison below shows such characters come back exactly as typed.
        MedicalRecord r = visit(1, doctor, QStringLiteral("O'Brien's \"syndrome\"; DROP TABLE rx; --"));
        const qint64 id = store.insert(r);
        const auto back = store.find(id);
        QVERIFY(back);
        QCOMPARE(back->complaints, QStringLiteral("Cough at night")); // trimmed
        QCOMPARE(back->diagnosis, r.diagnosis); // apostrophes and quotes as typed
        QCOMPARE(back->visited, r.visited); // the stored day and clock time
        QCOMPARE(back->patientName, QStringLiteral("Mary O'Neil"));
        QCOMPARE(back->doctorName, QStringLiteral("Sara Haddad"));
        // The creation date is today's date, not the 2026-03-14 visit date, so the store fills it
        // in itself.
        QCOMPARE(sql::scalar(t.db(), "SELECT rx_date_created FROM rx").toDate(), QDate::currentDate());

        // Starting from the record read back carries its id and current version, which update
        // checks.
        r = *back;
        r.visited = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 1));
        // A null treatments text is written and reads back as empty.
        r.treatments = QString();
        QCOMPARE(store.update(r), sql::VersionedWrite::Written);
        QCOMPARE(store.find(id)->visited, r.visited);
        QCOMPARE(store.find(id)->treatments, QString());

        // The version is read again because r's copy predates the update above.
        const qint64 version = store.find(id)->version;
        QCOMPARE(store.remove(id, version), sql::VersionedWrite::Written);
        QVERIFY(!store.find(id));
        // A second remove with the same version finds no row and reports Gone rather than
        // throwing.
        QCOMPARE(store.remove(id, version), sql::VersionedWrite::Gone);
        // Unlike remove, an update of a record that no longer exists throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(r));
    }

    // Two workstations change or delete the same record: the second is refused, nothing is lost.
    void twoWorkstationsOnOneRecord_data() { test::addInterleavingRows(true); }
    void twoWorkstationsOnOneRecord()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        const qint64 doctor = test::addDoctor(t.db(), "Sara", "Haddad");
        const qint64 id = MedicalRecordStore(t.db()).insert(visit(1, doctor, QStringLiteral("Flu")));
        test::VersionedRecord r;
        // Each callback takes the connection of one simulated workstation, so checkInterleaving
        // can order their reads and writes.
        r.version = [&](const QSqlDatabase& db) { return MedicalRecordStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            // As the screen shows it (the record may be gone by now).
            MedicalRecord m = visit(1, doctor);
            m.id = id;
            m.version = version;
            // The mark goes into the diagnosis, so stored shows whose write survived.
            m.diagnosis = mark;
            return MedicalRecordStore(db).update(m);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) { return MedicalRecordStore(db).remove(id, version); };
        // Returns nullopt once the record is deleted, which checkInterleaving reads as removed.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<MedicalRecord> m = MedicalRecordStore(db).find(id))
                return m->diagnosis;
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void textsStayWithinTheirColumns_data() { test::addEngineRows(); }
    void textsStayWithinTheirColumns()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Ann", "Lee");
        MedicalRecordStore store(t.db());
        // 255 characters fit on both engines, blanks around them included.
        const QString full = QString(255, u'é');
        // Padded to 259 characters, the text is trimmed before its length is checked and so still
        // fits.
        const qint64 id = store.insert(visit(1, 1, QStringLiteral("  ") + full + QStringLiteral("  ")));
        QCOMPARE(store.find(id)->diagnosis, full);
        try {
            // One character over the limit throws DbError, whose message names the column and both
            // counts.
            store.insert(visit(1, 1, full + u'x'));
            QFAIL("a 256-character diagnosis was stored");
        } catch (const DbError& e) {
            QCOMPARE(
                e.message(), QStringLiteral("The Diagnosis text holds 256 characters; at most 255 can be stored."));
        }
        // The refused insert left no row behind.
        QCOMPARE(sql::scalar(t.db(), "SELECT COUNT(*) FROM rx").toInt(), 1);
    }

    void cutKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cut");
        QTest::newRow("short") << "abc" << 5 << "abc";
        QTest::newRow("exact") << "abcde" << 5 << "abcde";
        QTest::newRow("long") << "abcdefg" << 5 << "abcde";
        // 😀 is a surrogate pair, so "abcd😀" is 6 UTF-16 units; cutting at 5 would split the pair,
        // so the whole pair goes, leaving "abcd".
        QTest::newRow("pair at the edge") << QString::fromUtf8("abcd😀") << 5 << "abcd";
    }
    void cutKeepsWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, cut);
        QCOMPARE(MedicalRecordStore::cut(text, limit), cut);
    }

    void listsBySearchName_data() { test::addEngineRows(); }
    // Patients 1 and 2 differ only by a longer surname, and patient 3's surname holds the LIKE
    // wildcards % and _.
    void listsBySearchName()
    {
        HALVERN_FRESH_DB(t);
        test::addPatient(t.db(), 1, "Omar", "Khan");
        test::addPatient(t.db(), 2, "Omar", "Khanani");
        test::addPatient(t.db(), 3, "Lina", "100%_Fit");
        MedicalRecordStore store(t.db());
        const qint64 a = store.insert(visit(1, 1));
        const qint64 b = store.insert(visit(2, 1));
        const qint64 c = store.insert(visit(1, 1));
        const qint64 d = store.insert(visit(3, 1));
        auto ids = [&](const QString& name, int offset = 0, int limit = 100) {
            QList<qint64> out;
            for (const MedicalRecord& r : store.records(name, offset, limit))
                out << r.id;
            return out;
        };
        // An empty name lists every record in insert order a, b, c, d.
        QCOMPARE(ids(""), (QList<qint64> {a, b, c, d}));
        // Every patient whose name contains the picked one's, as the list has always shown.
        QCOMPARE(ids("omar khan"), (QList<qint64> {a, b, c}));
        QCOMPARE(ids("Khanani"), QList<qint64> {b});
        QCOMPARE(ids("100%_"), QList<qint64> {d}); // typed % and _ match themselves
        // The stored name has a single %, so a typed "%%" matches nothing.
        QCOMPARE(ids("100%%"), QList<qint64> {});
        // Offset 1 skips a, and limit 2 then takes b and c.
        QCOMPARE(ids("", 1, 2), (QList<qint64> {b, c})); // a page
        // Patient 1's first record is a, inserted before c.
        QCOMPARE(store.firstOf(1)->id, a);
        // Patient 4 has no records, so firstOf returns an empty optional.
        QVERIFY(!store.firstOf(3 + 1));
    }

    void doctors_data() { test::addEngineRows(); }
    void doctors()
    {
        HALVERN_FRESH_DB(t);
        test::addDoctor(t.db(), "Zed", "Young");
        MedicalRecordStore store(t.db());
        const QList<DoctorChoice> doctors = store.doctors();
        // The list holds the one doctor added here plus the administrator seeded with the
        // database.
        QCOMPARE(doctors.size(), 2); // the seeded administrator too: every employee
        QCOMPARE(doctors.first().name, QStringLiteral("Clinic Administrator"));
        QCOMPARE(doctors.last().name, QStringLiteral("Zed Young"));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestMedicalRecordStore)
#include "tst_medicalrecordstore.moc"
