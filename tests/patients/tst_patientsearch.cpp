/*
 * Checks that PatientSearch finds patients by a substring of first name, last name, mobile or file
 * number. It answers either straight from the database or from an in-memory PatientTextIndex
 * filled by buildIndex or buildIndexInBackground. Every search case runs on SQLite and PostgreSQL
 * with and without the index, and both ways must return the same names in the same first-name
 * order. Further tests check the cap of PatientSearch::shown rows with its more flag, and that an
 * index read once still reflects rows changed later through another connection. The last test
 * covers the index's own matching rules on hand-built records.
 */
#include "PatientFixture.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "patients/PatientSearch.h"

#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// Turns matches into "First Last" strings in result order, so whole result lists can be compared
// at once.
QStringList names(const PatientMatches& m)
{
    QStringList n;
    for (const PatientMatch& p : m.rows)
        n << p.firstName + u' ' + p.lastName;
    return n;
}

// Patients whose texts hold the awkward cases: digits in every field, an
// apostrophe, % and _, mixed case, a doctor who has left.
void addPatients(const QSqlDatabase& db)
{
    const qint64 doctor = addDoctor(db, "Omar");
    struct Row {
        const char* first;
        const char* last;
        const char* mobile;
        const char* file;
    };
    // A worked case for typed "12": Zoe's mobile 0501112233, Anna's file F-0012 and Ben's mobile
    // 0521234567 contain it, and no other row here does. Lower-case "anne" is shown as "Anne",
    // because the store capitalises first names.
    const Row rows[] = {
        {"Zoe", "Adams", "0501112233", "F-0007"},
        {"Anna", "O'Brien", "0559876543", "F-0012"},
        {"Ben", "Al Mansoori", "0521234567", "F-0003"},
        {"Carl", "100% Pure", "0509999999", "F-0004"},
        {"Dana", "Under_Score", "0508888888", "F-0005"},
        {"anne", "Smith", "0507777777", "X-9"},
        {"Ëlise", "Brown", "0506666666", "F-0006"},
    };
    for (const Row& r : rows) {
        Patient p = patient(QString::fromUtf8(r.first), r.last, doctor, r.mobile);
        p.fileNumber = r.file;
        addPatient(db, p);
    }
    // Only patients with a known doctor are found.
    Patient gone = patient("Annabel", "Gone", doctor, "0500000012");
    gone.fileNumber = "G-1";
    addPatient(db, gone);
    // Doctor 999 has no row, which is enough to drop her from every search.
    sql::exec(db, "UPDATE PATIENT_DETAILS SET patient_doctor = 999 WHERE patient_firstname = 'Annabel'");
}

} // namespace

class TestPatientSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsSubstringsInFourTexts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (bool indexed : {false, true}) {
                // Builds the tag "engine/index/..." or "engine/database/..." and returns the row,
                // so each line below only appends the typed text and the expected names.
                auto row = [&](const char* tag) -> QTestData& {
                    return QTest::newRow(qPrintable(engine + (indexed ? "/index/" : "/database/") + tag))
                        << engine << indexed;
                };
                row("digits in mobile and file")
                    << "12" << QStringList {"Anna O'Brien", "Ben Al Mansoori", "Zoe Adams"};
                row("case does not matter") << "ANN" << QStringList {"Anna O'Brien", "Anne Smith"};
                row("apostrophe as typed") << "o'b" << QStringList {"Anna O'Brien"};
                row("percent is a character") << "0%" << QStringList {"Carl 100% Pure"};
                row("underscore is a character") << "r_s" << QStringList {"Dana Under_Score"};
                row("file number") << "x-9" << QStringList {"Anne Smith"};
                // The blank is part of the pattern: "l m" is found inside "Al Mansoori", ignoring
                // case.
                row("last name, inner blank") << "l m" << QStringList {"Ben Al Mansoori"};
                row("one letter") << "z" << QStringList {"Zoe Adams"};
                row("nothing") << "qq" << QStringList {};
                // "Adams" is followed by Zoe's mobile 0501..., so this would only match if the
                // four texts were searched as one joined string.
                row("not across two texts") << "adams0" << QStringList {};
            }
        }
    }
    void findsSubstringsInFourTexts()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, indexed);
        QFETCH(QString, typed);
        addPatients(t.db());
        PatientSearch search(t.db());
        if (indexed)
            search.buildIndex();
        // The index exists only after buildIndex; constructing the search alone reads none.
        QCOMPARE(search.indexReady(), indexed);
        const PatientMatches m = search.find(typed);
        QTEST(names(m), "found");
        // Every case here finds far fewer than PatientSearch::shown patients, so more stays false.
        QVERIFY(!m.more);
    }

    void firstHundredByFirstName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("indexed");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/database")) << engine << false;
            QTest::newRow(qPrintable(engine + "/index")) << engine << true;
        }
    }
    void firstHundredByFirstName()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, indexed);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        // 150 patients hold "kw", added against their name order.
        for (int i = 150; i >= 1; --i) {
            Patient p = patient(
                QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0')), "Kwame", doctor, QStringLiteral("05%1").arg(i));
            QVERIFY(addPatient(t.db(), p) > 0);
        }
        PatientSearch search(t.db());
        if (indexed)
            search.buildIndex();
        PatientMatches m = search.find("kw");
        // The result is cut at PatientSearch::shown (100 here, N001 to N100), and more says that
        // more patients exist.
        QCOMPARE(m.rows.size(), PatientSearch::shown);
        QVERIFY(m.more);
        QCOMPARE(m.rows.first().firstName, QStringLiteral("N001"));
        QCOMPARE(m.rows.last().firstName, QStringLiteral("N100"));
        // Exactly a hundred matches: all shown, nothing more.
        sql::exec(t.db(),
            "UPDATE PATIENT_DETAILS SET patient_lastname = 'Other', patient_date_modified = ?"
            " WHERE patient_firstname > 'N100'",
            {QDate::currentDate()});
        m = search.find("kw");
        QCOMPARE(m.rows.size(), PatientSearch::shown);
        // Exactly shown matches: all of them come back, and more is false, because the cap alone
        // does not set it.
        QVERIFY(!m.more);
    }

    // The index is read once; what another workstation saves afterwards is found
    // all the same, and what it changed away is no longer shown.
    void indexSeesOtherWorkstations_data() { addEngineRows(); }
    void indexSeesOtherWorkstations()
    {
        HALVERN_FRESH_DB(t);
        addPatients(t.db());
        // Read yesterday, so today's changes are the other workstation's.
        sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_date_modified = ?", {QDate::currentDate().addDays(-1)});
        PatientSearch search(t.db());
        search.buildIndex();
        QCOMPARE(names(search.find("ann")), QStringList({"Anna O'Brien", "Anne Smith"}));

        // A second named connection plays the other workstation.
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "second_workstation");
        {
            // "Jovanna" contains "ann", so a patient added after the index was read must still be
            // found; the new doctor is added through the same connection.
            Patient newcomer = patient("Aaron", "Jovanna", addDoctor(other, "Lina"), "0561");
            QVERIFY(addPatient(other, newcomer) > 0);
            // Id 2 is Anna O'Brien, the second row added. Renamed to Hanna Brien, she still
            // matches "ann" but no longer "o'b".
            Patient renamed = *PatientStore(other).find(2);
            renamed.firstName = "Hanna";
            renamed.lastName = "Brien";
            PatientStore(other).update(renamed, FileNumberPlan::Manual);
        }
        // The handle is dropped before Database::close, so the named connection has no remaining
        // user when it is removed.
        other = QSqlDatabase();
        Database::close("second_workstation");
        QCOMPARE(names(search.find("ann")), QStringList({"Aaron Jovanna", "Anne Smith", "Hanna Brien"}));
        QCOMPARE(names(search.find("o'b")), QStringList());
    }

    void indexReadInTheBackground_data() { addEngineRows(); }
    void indexReadInTheBackground()
    {
        HALVERN_FRESH_DB(t);
        addPatients(t.db());
        PatientSearch search(t.db());
        // The argument is a minimum patient count: with only 8 rows, 100 builds nothing.
        search.buildIndexInBackground(100); // too few patients: no index
        QVERIFY(!search.indexReady());
        search.buildIndexInBackground(1);
        // Answers from the database while the index is read, from the index after.
        QCOMPARE(names(search.find("ann")), QStringList({"Anna O'Brien", "Anne Smith"}));
        // Background reading may take time, so the test polls for up to 20 seconds before checking
        // the index answers the same.
        QTRY_VERIFY_WITH_TIMEOUT(search.indexReady(), 20000);
        QCOMPARE(names(search.find("ann")), QStringList({"Anna O'Brien", "Anne Smith"}));
    }

    void textIndex()
    {
        PatientTextIndex index;
        index.append(1, "Ab", "Cd", "12", "F1");
        index.append(2, "Abab", "", "", "");
        index.append(3, "x", "ab", "ab", "ab");
        bool more = false;
        // Each patient once, in order; the limit tells of more.
        QCOMPARE(index.firstMatches(PatientTextIndex::fold("AB"), 10, more), (std::vector<qint64> {1, 2, 3}));
        QVERIFY(!more);
        // A limit of 2 against three matches returns ids 1 and 2 and sets more.
        QCOMPARE(index.firstMatches(PatientTextIndex::fold("ab"), 2, more), (std::vector<qint64> {1, 2}));
        QVERIFY(more);
        // Never across the end of one text and the start of the next.
        QCOMPARE(index.firstMatches(PatientTextIndex::fold("bc"), 10, more), std::vector<qint64> {});
        QCOMPARE(index.firstMatches(PatientTextIndex::fold("2f"), 10, more), std::vector<qint64> {});
        QCOMPARE(index.firstMatches(PatientTextIndex::fold("d12"), 10, more), std::vector<qint64> {});
        // A text containing the 0x1f control character folds to an empty pattern.
        QVERIFY(PatientTextIndex::fold(QStringLiteral("a\x1f")).empty());
        // Long records: the vector compare and the tail agree.
        PatientTextIndex wide;
        // Record i is i letters a followed by z, so the records have lengths 1 to 40. This spans
        // short records and ones long enough for the vector compare.
        for (int i = 0; i < 40; ++i)
            wide.append(i, QString(i, u'a') + u'z', "", "", "");
        // 38 a's then z matches only records with at least 38 a's before the z: ids 38 and 39.
        QCOMPARE(wide.firstMatches(PatientTextIndex::fold(QString(38, u'a') + u'z'), 10, more),
            (std::vector<qint64> {38, 39}));
        // "az" matches every record with at least one a, which is ids 1 to 39 (record 0 is just
        // "z"). That makes 39, under the limit of 100.
        QCOMPARE(wide.firstMatches(PatientTextIndex::fold("az"), 100, more).size(), std::size_t(39));
    }
};

QTEST_GUILESS_MAIN(TestPatientSearch)
#include "tst_patientsearch.moc"
