/*
 * Exercises PatientStore on SQLite and PostgreSQL. It covers how the next file number is planned
 * from the setup scheme and the largest id, what insert and update write to every column of
 * PATIENT_DETAILS, and which duplicates they refuse (file numbers, and insurance numbers within a
 * company). Several tests open a second connection as another workstation. These check that an
 * open transaction keeps ids and file numbers apart, that row_version refuses a stale edit, and
 * that concurrent edits lose no update. The rest cover duplicate-patient detection, the filtered
 * and paged list, and the text form of disease lists.
 */
#include "PatientFixture.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "patients/PatientStore.h"

#include <QMutex>
#include <QSqlRecord>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

class TestPatientStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextFileNumber_data()
    {
        QTest::addColumn<QString>("engine");
        // When scheme is 0, no setup row is written, so the store's default applies.
        QTest::addColumn<int>("scheme"); // 0: no setup row
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("largestId");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("editable");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // An empty table starts at 00001.
            row("empty table, scheme 1") << 1 << "" << 0 << "00001" << false;
            // Without a setup row the store numbers as scheme 1 does: largest id 4 gives 00005.
            row("no setup row") << 0 << "" << 4 << "00005" << false;
            // Five digits is a minimum width, not a cut: 99999 + 1 gives 100000.
            row("six digits stay") << 1 << "" << 99999 << "100000" << false;
            // The prefix is put before the padded number: AB + 41 + 1 gives AB00042.
            row("prefix") << 2 << "AB" << 41 << "AB00042" << false;
            // Scheme 3 is by hand: no number is proposed, and the field is editable.
            row("by hand") << 3 << "" << 41 << "" << true;
            // An unknown scheme proposes nothing and leaves the field locked.
            row("unknown scheme") << 7 << "" << 41 << "" << false;
        }
    }
    void nextFileNumber()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, scheme);
        QFETCH(QString, prefix);
        QFETCH(int, largestId);
        if (scheme > 0)
            setScheme(t.db(), scheme, prefix);
        if (largestId > 0)
            sql::exec(t.db(), "INSERT INTO PATIENT_DETAILS (patientId, patient_regno) VALUES (?, 'x')", {largestId});
        const FileNumberPlan plan = PatientStore(t.db()).nextFileNumber();
        QTEST(plan.number, "number");
        QTEST(plan.editable, "editable");
    }

    void insertWritesEveryColumn_data() { addEngineRows(); }
    void insertWritesEveryColumn()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        addCompany(t.db(), 5, "Daman");
        setScheme(t.db(), 1);
        // The stored names show the rule used: "  anna " becomes "Anna" (trimmed, first letter up,
        // rest lowered), while "mARIA d'souza" becomes "MARIA d'souza" (only the first letter
        // raised).
        Patient p = patient("  anna ", "mARIA d'souza", doctor);
        p.insuranceId = 5;
        // Percent, underscore and apostrophe must come back verbatim, which shows they are bound
        // as values and not matched as patterns.
        p.insuranceNumber = "50%_x'1";
        p.phone = "04123";
        p.fax = "0097142";
        p.email = "anna@example.ae";
        p.address = "Villa 3";
        p.pobox = "00123";
        p.city = "Dubai";
        p.sex = 2;
        p.comments = "Metformin";
        p.title = 3;
        p.diseases = "3,7,";
        p.state = "Dubai";
        p.employer = "Emaar";
        p.occupation = "Engineer";
        p.employerPhone = "0499";
        p.employerAddress = "Downtown";
        p.employerPobox = "0777";
        p.employerCity = "Dubai";
        p.image = "ANNA.JPG";
        // The one date is written as both creation and modification date, as the expected row
        // shows.
        const QDate today(2026, 3, 4);
        // The plan comes from nextFileNumber on an empty table; insert fills in the new id and the
        // number it stored.
        QCOMPARE(PatientStore(t.db()).insert(p, PatientStore(t.db()).nextFileNumber(), today), PatientWrite::Written);
        QCOMPARE(p.id, 1LL);
        QCOMPARE(p.fileNumber, QStringLiteral("00001"));

        QSqlQuery q = sql::exec(t.db(), "SELECT * FROM PATIENT_DETAILS");
        QVERIFY(q.next());
        // Values in SELECT * column order. The date of birth, mobile and nationality 203 come from
        // the patient() fixture. The final 1 is row_version after the first write.
        const QVariantList expected {1, "Anna", "MARIA d'souza", "00001", doctor, 5, QDate(1980, 5, 17), "0501234567",
            "04123", "0097142", "anna@example.ae", "Villa 3", "00123", "Dubai", 2, 203, "Metformin", 3, "3,7,",
            "50%_x'1", "Dubai", "Emaar", "Engineer", "0499", "Downtown", "0777", "Dubai", "ANNA.JPG", 1, today, today,
            1}; // row_version, last
        QCOMPARE(q.record().count(), expected.size());
        // Dates are compared as dates and everything else as strings, so integer or text types
        // that differ between the two engines still compare equal.
        for (int i = 0; i < expected.size(); ++i) {
            if (expected.at(i).typeId() == QMetaType::QDate)
                QCOMPARE(q.value(i).toDate(), expected.at(i).toDate());
            else
                QCOMPARE(q.value(i).toString(), expected.at(i).toString());
        }

        const auto found = PatientStore(t.db()).find(1);
        QVERIFY(found);
        QCOMPARE(found->doctorName, QStringLiteral("Omar Karim"));
        QCOMPARE(found->insuranceName, QStringLiteral("Daman"));
        QCOMPARE(found->nationalityName, QStringLiteral("United Arab Emirates"));
        QCOMPARE(found->insuranceNumber, QStringLiteral("50%_x'1"));
        // find returns an empty optional for an id that has no row.
        QVERIFY(!PatientStore(t.db()).find(2));

        // An empty insurance number is stored as "0"; no sex or title is stored as unset.
        Patient plain = patient("Ben", "Ali", doctor, "0509");
        plain.sex = 0;
        plain.title = 0;
        // An invalid date is written as NULL, like sex and title 0.
        plain.dateOfBirth = QDate();
        QCOMPARE(
            PatientStore(t.db()).insert(plain, PatientStore(t.db()).nextFileNumber(), today), PatientWrite::Written);
        q = sql::exec(t.db(),
            "SELECT patient_insurance_no, patient_sex, patient_title, patient_dob FROM PATIENT_DETAILS WHERE patientId "
            "= 2");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0"));
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
        QVERIFY(q.value(3).isNull());
    }

    void fileNumbers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("takenByHand"); // a number another patient already holds
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // By hand, the typed number is kept exactly, quote and percent included.
            row("by hand") << 3 << "F-1'%"
                           << "" << int(PatientWrite::Written) << "F-1'%";
            // A typed "0" is replaced by the new id, which is 2 here.
            row("0 becomes the id") << 3 << "0"
                                    << "" << int(PatientWrite::Written) << "2";
            // By hand, a number another patient holds is refused, and no row is added.
            row("by hand, taken") << 3 << "K7"
                                  << "K7" << int(PatientWrite::FileNumberTaken) << "";
            // Scheme 1 plans 00002, but the first patient already holds it by hand, so the insert
            // is refused.
            row("automatic, taken") << 1 << "00002"
                                    << "00002" << int(PatientWrite::FileNumberTaken) << "";
            // Under an automatic scheme the typed "ZZ00001" is ignored; the number is built from
            // the new id 2 with the ZZ prefix.
            row("automatic, from the new id") << 2 << "ZZ00001"
                                              << "" << int(PatientWrite::Written) << "ZZ00002";
        }
    }
    void fileNumbers()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(int, scheme);
        QFETCH(QString, typed);
        QFETCH(QString, takenByHand);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        Patient first = patient("First", "One", doctor);
        // Rows not testing a taken number still give the first patient a distinct number, H1.
        first.fileNumber = takenByHand.isEmpty() ? QStringLiteral("H1") : takenByHand;
        QCOMPARE(addPatient(t.db(), first), 1LL);
        // The scheme is set only after the first patient is added, so that patient's number is the
        // one chosen above.
        setScheme(t.db(), scheme, "ZZ");
        PatientStore store(t.db());
        FileNumberPlan plan = store.nextFileNumber();
        Patient p = patient("Second", "Two", doctor, "0502");
        p.fileNumber = typed;
        QCOMPARE(int(store.insert(p, plan)), outcome);
        const qint64 rows = sql::scalar(t.db(), "SELECT COUNT(*) FROM PATIENT_DETAILS").toLongLong();
        if (outcome == int(PatientWrite::Written)) {
            QCOMPARE(rows, 2LL);
            QCOMPARE(sql::scalar(t.db(), "SELECT patient_regno FROM PATIENT_DETAILS WHERE patientId = 2").toString(),
                stored);
        } else {
            QCOMPARE(rows, 1LL);
        }
    }

    void insuranceNumbers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("company");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("refused");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // Company 5 already has a holder with A'1, so the same number is refused.
            row("same company, same number") << qint64(5) << "A'1" << true;
            row("same company, other number") << qint64(5) << "A'2" << false;
            // Company 1 is exempt: its holder's A'1 does not block another.
            row("company 1 never checked") << qint64(1) << "A'1" << false;
            // With no company (id 0) the number is never checked.
            row("no insurance") << qint64(0) << "A'1" << false;
            // A holder of company 5 already has an empty number; two empty numbers are not a
            // clash.
            row("same company, neither has a number") << qint64(5) << "" << false;
        }
    }
    void insuranceNumbers()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(qint64, company);
        QFETCH(QString, number);
        QFETCH(bool, refused);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        addCompany(t.db(), 1, "First Co");
        addCompany(t.db(), 5, "Daman");
        // One holder of A'1 under no company, one under company 1 and one under company 5. The
        // first two are what the exempt rows above must ignore.
        for (qint64 c : {qint64(0), qint64(1), qint64(5)}) {
            Patient p = patient("Holder", QString::number(c), doctor, "050" + QString::number(c));
            p.insuranceId = c;
            p.insuranceNumber = "A'1";
            addPatient(t.db(), p);
        }
        Patient withoutNumber = patient("Holder", "Without", doctor, "0507");
        withoutNumber.insuranceId = 5;
        addPatient(t.db(), withoutNumber);
        PatientStore store(t.db());
        // The query and insert must agree: a refusal returns InsuranceNumberTaken instead of
        // writing.
        QCOMPARE(store.insuranceNumberTaken(number, company), refused);
        Patient p = patient("New", "Comer", doctor, "0559");
        p.insuranceId = company;
        p.insuranceNumber = number;
        // A by-hand plan keeps file numbering out of this test.
        FileNumberPlan manual;
        manual.scheme = FileNumberPlan::Manual;
        QCOMPARE(store.insert(p, manual), refused ? PatientWrite::InsuranceNumberTaken : PatientWrite::Written);
    }

    void twoWorkstationsNeverShareIdOrNumber_data() { addEngineRows(); }
    void twoWorkstationsNeverShareIdOrNumber()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        setScheme(t.db(), 1);
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "second_workstation");
        // A short lock wait, so the blocked insert below fails after about 200 ms instead of
        // waiting.
        sql::exec(other, t.engine() == Engine::SQLite ? "PRAGMA busy_timeout = 200" : "SET lock_timeout = '200ms'");
        // Both forms showed 00001.
        const FileNumberPlan planHere = PatientStore(t.db()).nextFileNumber();
        const FileNumberPlan planThere = PatientStore(other).nextFileNumber();
        QCOMPARE(planThere.number, QStringLiteral("00001"));
        {
            // The first connection's insert stays uncommitted while the second one tries.
            Transaction tx(t.db());
            Patient mine = patient("Mine", "Here", doctor, "0501");
            QCOMPARE(PatientStore(t.db()).insert(mine, planHere), PatientWrite::Written);
            Patient theirs = patient("Theirs", "There", doctor, "0502");
            // The second insert is blocked by the open transaction and fails with DbError; the
            // test expects the exception rather than a second row with the same id or number.
            QVERIFY_THROWS_EXCEPTION(DbError, PatientStore(other).insert(theirs, planThere));
            tx.commit();
        }
        Patient theirs = patient("Theirs", "There", doctor, "0502");
        // After the commit, the same stale plan that showed 00001 still works: the store takes id
        // 2 and derives 00002 at write time.
        QCOMPARE(PatientStore(other).insert(theirs, planThere), PatientWrite::Written);
        QCOMPARE(theirs.id, 2LL);
        QCOMPARE(theirs.fileNumber, QStringLiteral("00002"));
        // The handle is released before the named connection is closed.
        other = QSqlDatabase();
        Database::close("second_workstation");
    }

    void updateRewritesAllButCreation_data() { addEngineRows(); }
    void updateRewritesAllButCreation()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        const qint64 other = addDoctor(t.db(), "Zaid");
        Patient p = patient("Anna", "Maria", doctor);
        p.fileNumber = "A1";
        FileNumberPlan manual;
        manual.scheme = FileNumberPlan::Manual;
        PatientStore store(t.db());
        // Both patients get a fixed creation date, so the update below can be seen to leave it
        // alone.
        QCOMPARE(store.insert(p, manual, QDate(2020, 1, 2)), PatientWrite::Written);
        Patient second = patient("Ben", "Ali", doctor, "0509");
        second.fileNumber = "B2";
        QCOMPARE(store.insert(second, manual, QDate(2020, 1, 2)), PatientWrite::Written);

        Patient changed = *store.find(p.id);
        // The leading blank is trimmed and the first letter raised on update too.
        changed.firstName = " john";
        changed.doctorId = other;
        changed.fax = "0042";
        // B2 belongs to the second patient.
        changed.fileNumber = "B2";
        // In the manual scheme another patient's number is refused; nothing changes.
        QCOMPARE(store.update(changed, FileNumberPlan::Manual, QDate(2021, 1, 1)), PatientWrite::FileNumberTaken);
        QCOMPARE(store.find(p.id)->firstName, QStringLiteral("Anna"));
        // Its own number is fine.
        changed.fileNumber = "A1";
        // Keeping the patient's own number is not a clash with itself.
        QCOMPARE(store.update(changed, FileNumberPlan::Manual, QDate(2021, 1, 1)), PatientWrite::Written);
        const Patient after = *store.find(p.id);
        QCOMPARE(after.firstName, QStringLiteral("John"));
        QCOMPARE(after.doctorId, other);
        QCOMPARE(after.fax, QStringLiteral("0042"));
        // Creation stays at 2020-01-02, while modification takes the date given to update.
        QCOMPARE(after.created, QDate(2020, 1, 2));
        QCOMPARE(after.modified, QDate(2021, 1, 1));

        // No patient has id 99; update throws DbError instead of returning an outcome.
        changed.id = 99;
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(changed, FileNumberPlan::AutoNumber));
    }

    // Two workstations show the same patient; the second Edit would undo the first one's
    // change: it is refused, and nothing of it is written.
    void editRefusesAChangeMadeElsewhere_data() { addEngineRows(); }
    void editRefusesAChangeMadeElsewhere()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        const qint64 id = addPatient(t.db(), patient("Anna", "Maria", doctor, "0501"));
        PatientStore here(t.db());
        Patient mine = *here.find(id);
        // A new row starts at version 1.
        QCOMPARE(mine.version, 1LL);
        {
            // The scope ends the second connection's handles before it is closed below.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            PatientStore there(other);
            Patient theirs = *there.find(id);
            theirs.mobile = "0559";
            // The other workstation's write raises the stored version to 2.
            QCOMPARE(there.update(theirs, FileNumberPlan::Manual), PatientWrite::Written);
        }
        Database::close("other_workstation");
        mine.city = "Dubai";
        // This copy still carries version 1, so the store refuses it.
        QCOMPARE(here.update(mine, FileNumberPlan::Manual), PatientWrite::ChangedElsewhere);
        Patient now = *here.find(id);
        QCOMPARE(now.mobile, QStringLiteral("0559"));
        // Nothing of the refused edit is written: the city is still empty, and the other change
        // stays.
        QCOMPARE(now.city, QString());
        QCOMPARE(now.version, 2LL);
        // Read again, the change goes through and raises the version.
        now.city = "Dubai";
        // A copy read after the other write carries version 2 and goes through.
        QCOMPARE(here.update(now, FileNumberPlan::Manual), PatientWrite::Written);
        QCOMPARE(here.find(id)->mobile, QStringLiteral("0559"));
        QCOMPARE(here.find(id)->city, QStringLiteral("Dubai"));
        QCOMPARE(here.find(id)->version, 3LL);
    }

    // Two workstations edit the same ten patients over and over, each its own field, each
    // starting again from a fresh read when refused: every change accepted is the one stored
    // at the end (no lost update). HALVERN_STRESS_ROUNDS sets the rounds (1,000 for the figure).
    void noLostUpdateUnderTwoWorkstations_data() { addEngineRows(); }
    void noLostUpdateUnderTwoWorkstations()
    {
        HALVERN_FRESH_DB(t);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        QList<qint64> ids;
        for (int i = 0; i < 10; ++i)
            ids << addPatient(t.db(), patient("Anna", QStringLiteral("P%1").arg(i), doctor, QString()));
        // Defaults to 100 rounds when the variable is unset or not positive.
        const int rounds = qEnvironmentVariableIntValue("HALVERN_STRESS_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("HALVERN_STRESS_ROUNDS")
            : 100;
        // accepted[station][id] holds the last value that station wrote successfully to that
        // patient.
        QHash<qint64, QString> accepted[2]; // per workstation: the last value it saw written
        int refusals[2] = {0, 0};
        const QStringList errors = runAsWorkstations(t, 2, [&](const QSqlDatabase& db, int station) {
            PatientStore store(db);
            for (int round = 0; round < rounds; ++round) {
                // Station 0 visits index (7 * round) mod 10 and station 1 visits (7 * round + 3)
                // mod 10, so both cycle through all ten patients. They often land on a row the
                // other just changed: station 0 at round 3 and station 1 at round 4 both pick
                // index 1.
                const qint64 id = ids.at((round * 7 + station * 3) % ids.size());
                const QString value = QStringLiteral("%1-%2").arg(station).arg(round);
                // A refusal means the read was stale: read again and retry until the write goes
                // through.
                for (;;) {
                    Patient p = *store.find(id);
                    (station == 0 ? p.phone : p.fax) = value;
                    const PatientWrite w = store.update(p, FileNumberPlan::AutoNumber);
                    if (w == PatientWrite::Written)
                        break;
                    // Any outcome other than Written or ChangedElsewhere throws, ending that
                    // workstation's loop.
                    if (w != PatientWrite::ChangedElsewhere)
                        throw std::runtime_error("unexpected outcome");
                    ++refusals[station];
                }
                accepted[station][id] = value;
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        int lost = 0;
        PatientStore store(t.db());
        for (const qint64 id : ids) {
            const Patient p = *store.find(id);
            // Each field not matching the last accepted value counts as one lost update.
            lost += p.phone != accepted[0].value(id);
            lost += p.fax != accepted[1].value(id);
        }
        qInfo("%d rounds per workstation, %d and %d refused and read again, lost updates: %d", rounds, refusals[0],
            refusals[1], lost);
        QCOMPARE(lost, 0);
        // Every accepted change raised the version once.
        QCOMPARE(sql::scalar(t.db(), "SELECT SUM(row_version) FROM PATIENT_DETAILS").toLongLong(),
            qint64(ids.size()) + 2 * rounds);
    }

    void similarPatient_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("found");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // Blanks and case are ignored: " anna" "MARIA" with the same birthday matches the
            // fixture's Anna Maria. The result is her file number, F-7.
            row("same names and birthday") << " anna"
                                           << "MARIA" << QDate(1980, 5, 17) << "0559"
                                           << "F-7";
            // The fixture's default mobile 0501234567 alone is enough for a match.
            row("same mobile") << "Other"
                               << "Person" << QDate(1990, 1, 1) << "0501234567"
                               << "F-7";
            // Same names, but another birthday and mobile, so there is no match.
            row("other birthday") << "Anna"
                                  << "Maria" << QDate(1981, 5, 17) << "0559"
                                  << "";
            // An empty mobile is not matched against Nomo Bile's empty mobile.
            row("no mobile matches no mobile") << "Other"
                                               << "Person" << QDate(1990, 1, 1) << ""
                                               << "";
        }
    }
    void similarPatient()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QDate, dob);
        QFETCH(QString, mobile);
        QFETCH(QString, found);
        const qint64 doctor = addDoctor(t.db(), "Omar");
        Patient existing = patient("Anna", "Maria", doctor);
        existing.fileNumber = "F-7";
        addPatient(t.db(), existing);
        Patient noMobile = patient("Nomo", "Bile", doctor, "");
        noMobile.fileNumber = "F-8";
        addPatient(t.db(), noMobile);
        Patient p = patient(first, last, doctor, mobile);
        p.dateOfBirth = dob;
        QCOMPARE(PatientStore(t.db()).similarPatient(p).value_or(QString()), found);
        // A patient is never a duplicate of itself.
        existing.id = 1;
        QVERIFY(!PatientStore(t.db()).similarPatient(existing));
    }

    void listFiltersAndPages_data() { addEngineRows(); }
    void listFiltersAndPages()
    {
        HALVERN_FRESH_DB(t);
        const qint64 omar = addDoctor(t.db(), "Omar");
        const qint64 zaid = addDoctor(t.db(), "Zaid");
        addCompany(t.db(), 5, "Daman");
        // Odd ids go to Omar and even ids to Zaid. File numbers run backwards (id 1 is F7, id 7 is
        // F1), and only ids 1 to 3 have insurance company 5.
        for (int i = 1; i <= 7; ++i) {
            Patient p = patient(QStringLiteral("P%1").arg(i), "X", i % 2 ? omar : zaid, QStringLiteral("05%1").arg(i));
            p.fileNumber = QStringLiteral("F%1").arg(8 - i); // file numbers run against the ids
            p.insuranceId = i <= 3 ? 5 : 0;
            p.insuranceNumber = QStringLiteral("D-%1").arg(i);
            QCOMPARE(addPatient(t.db(), p), qint64(i));
        }
        // Missing from the list: a patient whose nationality has no row, one whose doctor is gone.
        sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_nationality = 9999 WHERE patientId = 6");
        // Ids 6 (F2) and 7 (F1) drop out, which leaves ids 1 to 5, that is F7 to F3.
        sql::exec(t.db(), "UPDATE PATIENT_DETAILS SET patient_doctor = 777 WHERE patientId = 7");
        PatientStore store(t.db());
        auto numbers = [](const QList<PatientListRow>& rows) {
            QStringList n;
            for (const auto& r : rows)
                n << r.fileNumber;
            return n;
        };
        // The list is ordered by file number, not by id.
        QCOMPARE(numbers(store.list({}, 0, 100)), QStringList({"F3", "F4", "F5", "F6", "F7"}));
        const auto firstPage = store.list({}, 0, 2);
        QCOMPARE(numbers(firstPage), QStringList({"F3", "F4"}));
        // listAfter continues after the last row's file number and id, giving the same rows as the
        // next offset page.
        QCOMPARE(numbers(store.listAfter({}, firstPage.last().fileNumber, firstPage.last().id, 2)),
            QStringList({"F5", "F6"}));
        // Offset 4 leaves only the fifth row, F7.
        QCOMPARE(numbers(store.list({}, 4, 2)), QStringList({"F7"}));
        // The filter fields are the chosen patient, doctor and insurance company. Omar's ids 1, 3
        // and 5 are F7, F5 and F3.
        QCOMPARE(numbers(store.list({0, omar, 0}, 0, 100)), QStringList({"F3", "F5", "F7"}));
        // Company 5 holds ids 1 to 3: F7, F6 and F5.
        QCOMPARE(numbers(store.list({0, 0, 5}, 0, 100)), QStringList({"F5", "F6", "F7"}));
        // Both filters must hold: Zaid's only insured patient is id 2, F6.
        QCOMPARE(numbers(store.list({0, zaid, 5}, 0, 100)), QStringList({"F6"}));
        // One chosen patient whatever the filters say about the others.
        QCOMPARE(numbers(store.list({4, 0, 0}, 0, 100)), QStringList({"F4"}));
        const auto row = store.list({3, 0, 0}, 0, 1).value(0);
        // The list shows the doctor's first name only.
        QCOMPARE(row.doctor, QStringLiteral("Omar"));
        QCOMPARE(row.insurance, QStringLiteral("Daman"));
        QCOMPARE(row.mobile, QStringLiteral("053"));
    }

    void diseaseLists_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty") << "" << QList<qint64> {};
        // A trailing comma adds no empty id.
        QTest::newRow("with final comma") << "3,7,12," << QList<qint64> {3, 7, 12};
        // The bar-separated form is read as well.
        QTest::newRow("bars") << "|3|7|" << QList<qint64> {3, 7};
    }
    void diseaseLists()
    {
        QFETCH(QString, stored);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(PatientStore::diseaseIds(stored), ids);
        // The writer produces only the comma form with a final comma, so the round trip is checked
        // only for those strings; empty stays empty both ways.
        if (!stored.contains(u'|'))
            QCOMPARE(PatientStore::diseaseList(ids), stored);
    }
};

QTEST_GUILESS_MAIN(TestPatientStore)
#include "tst_patientstore.moc"
