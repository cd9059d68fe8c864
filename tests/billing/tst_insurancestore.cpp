/*
 * Tests InsuranceStore against a fresh test database on SQLite and PostgreSQL: the columns insert
 * writes, the ids it hands out, versioned updates, the rule that guards the "None" company, and
 * the lists the store returns. The file-local helper company() builds a company with every field
 * set, and names() reduces a result list to its names in order. Tests that need two workstations
 * open a second named connection to the same database, or hand reader and writer callbacks to the
 * interleaving harness.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "billing/InsuranceStore.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlRecord>
#include <QTest>

using namespace halvern;

namespace {

// Default country for company(). lists() also checks that countries() names this id "United Arab
// Emirates".
constexpr qint64 uae = 203;
// Dubai Care is given this id in lists(). all() still lists that company, while every id
// countries() returns is below 1000.
constexpr qint64 dubai = 1002; // a place, not a country

// Every column gets its own fixed text, so insertWritesEveryColumn can tell if a value lands in
// the wrong column. Only the name, the contact and the country vary between calls.
InsuranceCompany company(const QString& name, const QString& contact = {}, qint64 country = uae)
{
    InsuranceCompany c;
    c.name = name;
    c.contactPerson = contact;
    c.phone = "04 123";
    c.mobile = "050 1";
    c.fax = "04 124";
    c.email = "claims@example.ae";
    c.state = "Dubai";
    c.city = "Deira";
    c.countryId = country;
    c.address = "P.O. Box 1, Al Maktoum Rd";
    c.pobox = "12345";
    c.notes = "pays within 30 days";
    return c;
}

// Keeps the order of the rows, so comparing the result also checks how the store sorts.
QStringList names(const QList<InsuranceCompany>& rows)
{
    QStringList n;
    for (const InsuranceCompany& c : rows)
        n << c.name;
    return n;
}

} // namespace

class TestInsuranceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case runs once per engine. The stored columns show that insert raises only the first
    // letter: "st. john's mutual" becomes "St. john's mutual", "o'hara" becomes "O'hara",
    // apostrophes stay, and an empty contact stays empty.
    void insertWritesEveryColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedContact");
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Tags each row "engine/case" and puts the engine first, matching the order the
            // columns were declared in.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("plain") << "daman"
                         << "mary"
                         << "Daman"
                         << "Mary";
            row("no contact") << "Oman Insurance"
                              << ""
                              << "Oman Insurance"
                              << "";
            row("apostrophe") << "st. john's mutual"
                              << "o'hara"
                              << "St. john's mutual"
                              << "O'hara";
        }
    }
    void insertWritesEveryColumn()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, name);
        QFETCH(QString, contact);
        QFETCH(QString, storedName);
        QFETCH(QString, storedContact);
        InsuranceStore store(t.db());
        // The first company beside "None" gets id 1.
        QCOMPARE(store.insert(company(name, contact)), 1LL);
        // SELECT * is read by position, so the expected list below has to follow the table's
        // column order.
        QSqlQuery q = sql::exec(t.db(), "SELECT * FROM PATIENT_INSURANCES WHERE insId = 1");
        QVERIFY(q.next());
        // The leading 1 is the new id. The two dates are today's because insert stamps the created
        // and modified dates itself.
        const QVariantList expected {1, storedName, storedContact, "04 123", "050 1", "04 124", "claims@example.ae",
            "Dubai", "Deira", uae, "P.O. Box 1, Al Maktoum Rd", "12345", "pays within 30 days", 1, QDate::currentDate(),
            QDate::currentDate(), 1}; // row_version, last
        QCOMPARE(q.record().count(), expected.size());
        // Values are compared as text so that an integer column matches whatever variant type
        // either engine returns. Dates are compared as QDate instead.
        for (int i = 0; i < expected.size(); ++i) {
            if (expected.at(i).typeId() == QMetaType::QDate)
                QCOMPARE(q.value(i).toDate(), expected.at(i).toDate());
            else
                QCOMPARE(q.value(i).toString(), expected.at(i).toString());
        }
        // Ids keep counting up from the first insert.
        QCOMPARE(store.insert(company("second")), 2LL);
    }

    void twoWorkstationsNeverMakeTheSameId_data() { test::addEngineRows(); }
    void twoWorkstationsNeverMakeTheSameId()
    {
        HALVERN_FRESH_DB(t);
        // A second connection, opened under its own name, plays the other workstation.
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "second_workstation");
        // A short lock wait on the second connection makes its blocked insert fail with DbError
        // after about 200 ms instead of hanging the test.
        if (t.engine() == Engine::SQLite)
            sql::exec(other, "PRAGMA busy_timeout = 200");
        else
            sql::exec(other, "SET lock_timeout = '200ms'");
        {
            // This workstation is in the middle of adding company 1.
            Transaction tx(t.db());
            // Holds the table's id lock until commit, so a second writer cannot read the same next
            // id.
            tx.lockForNewId("PATIENT_INSURANCES");
            QCOMPARE(sql::nextId(t.db(), "PATIENT_INSURANCES", "insId"), 1LL);
            // Row 1 is written directly inside the open transaction. It stays invisible to the
            // other connection until commit.
            sql::exec(t.db(), "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country) VALUES (1, 'Mine', 203)");
            // The other one is held off instead of making id 1 as well.
            QVERIFY_THROWS_EXCEPTION(DbError, InsuranceStore(other).insert(company("Theirs")));
            // Commit releases the lock, so the other workstation's next insert can go ahead.
            tx.commit();
        }
        // After the commit the other connection sees row 1 and is given id 2.
        QCOMPARE(InsuranceStore(other).insert(company("Theirs")), 2LL);
        // Drops this copy of the connection so that none is still in use when the connection is
        // closed by its name.
        other = QSqlDatabase();
        Database::close("second_workstation");
        // companies() leaves out "None", so only the two inserted rows are listed, sorted by name.
        QCOMPARE(names(InsuranceStore(t.db()).companies()), QStringList({"Mine", "Theirs"}));
    }

    // Two workstations change the same company: the second change is refused, nothing is lost.
    void twoWorkstationsOnOneCompany_data() { test::addInterleavingRows(false); }
    void twoWorkstationsOnOneCompany()
    {
        HALVERN_FRESH_DB(t);
        const qint64 id = InsuranceStore(t.db()).insert(company("daman"));
        // The harness only gets callbacks. Each one opens a store on whichever connection it is
        // given.
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) { return InsuranceStore(db).find(id)->version; };
        // Writes with the version it is handed, not the one just read, so the harness can replay a
        // stale read. The mark goes into notes so the harness can see whose write survived.
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            InsuranceCompany c = *InsuranceStore(db).find(id);
            c.version = version;
            c.notes = mark;
            return InsuranceStore(db).update(id, c);
        };
        // Reports std::nullopt when the company row cannot be found.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<InsuranceCompany> c = InsuranceStore(db).find(id))
                return c->notes;
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void updateLeavesStatusAndDates_data() { test::addEngineRows(); }
    void updateLeavesStatusAndDates()
    {
        HALVERN_FRESH_DB(t);
        InsuranceStore store(t.db());
        const qint64 id = store.insert(company("daman"));
        const QDate longAgo(2019, 5, 6);
        // Sets the status and both dates behind the store's back, so the checks below prove that
        // update leaves these columns alone.
        sql::exec(t.db(),
            "UPDATE PATIENT_INSURANCES SET ins_company_status = 2, ins_date_created = ?,"
            " ins_date_modified = ? WHERE insId = ?",
            {longAgo, longAgo, id});
        // Changes every field update may touch: name, contact and country 9. The notes are cleared
        // so an empty value is stored too.
        InsuranceCompany changed = company("d'amico health", "lee", 9);
        changed.notes.clear();
        // Takes the stored version, so this first update is accepted.
        changed.version = store.find(id)->version;
        QCOMPARE(store.update(id, changed), sql::VersionedWrite::Written);
        // The same read once more would undo what was just written: refused.
        InsuranceCompany again = company("daman");
        // changed.version still holds the version from before the write above, which makes it
        // stale now.
        again.version = changed.version;
        QCOMPARE(store.update(id, again), sql::VersionedWrite::ChangedElsewhere);
        const auto c = store.find(id);
        QCOMPARE(c->name, QStringLiteral("D'amico health"));
        QCOMPARE(c->contactPerson, QStringLiteral("Lee"));
        QCOMPARE(c->countryId, 9);
        // find fills countryName from the stored country id.
        QCOMPARE(c->countryName, QStringLiteral("Australia"));
        QCOMPARE(c->notes, QString());
        QCOMPARE(c->status, 2);
        QSqlQuery q = sql::exec(
            t.db(), "SELECT ins_date_created, ins_date_modified FROM PATIENT_INSURANCES WHERE insId = ?", {id});
        QVERIFY(q.next());
        // Both dates still read 6 May 2019, so update does not stamp the modified date.
        QCOMPARE(q.value(0).toDate(), longAgo);
        QCOMPARE(q.value(1).toDate(), longAgo);

        // Changing the "None" row throws, and its name stays "None".
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(InsuranceStore::noneId, company("Renamed")));
        QCOMPARE(store.find(InsuranceStore::noneId)->name, QStringLiteral("None"));
        // No company takes the name of "None", in whatever case it is typed.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id, company("none")));
        QCOMPARE(store.find(id)->name, QStringLiteral("D'amico health"));
        // Updating an id that does not exist throws DbError instead of returning a VersionedWrite
        // result.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id + 50, company("Ghost")));
    }

    void noneRule_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // The "None" row is refused whatever name is given. Any other id is refused only when the
        // whole name is "None" in any case, so "None Plus" passes.
        QTest::newRow("the None row, unchanged") << InsuranceStore::noneId << "None" << true;
        QTest::newRow("the None row renamed") << InsuranceStore::noneId << "No insurance" << true;
        QTest::newRow("a company renamed to None") << qint64(4) << "None" << true;
        QTest::newRow("a company renamed to none") << qint64(4) << "none" << true;
        QTest::newRow("a company whose name starts with None") << qint64(4) << "None Plus" << false;
        QTest::newRow("a company keeps its name") << qint64(4) << "Axa" << false;
    }
    void noneRule()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // A static check that needs no database. It returns a refusal, or nothing when the change
        // is allowed.
        const std::optional<InsuranceRefusal> refusal = InsuranceStore::noneRuleRefusal(id, name);
        QCOMPARE(refusal.has_value(), refused);
        if (refused) {
            QCOMPARE(refusal->message,
                QStringLiteral("You cannot Update 'None' Insurance Company which is required for "
                               "Non-Insuranced patients!!!"));
            QCOMPARE(refusal->field, InsuranceField::Name);
        }
    }

    void lists_data() { test::addEngineRows(); }
    void lists()
    {
        HALVERN_FRESH_DB(t);
        InsuranceStore store(t.db());
        store.insert(company("Oman Insurance"));
        store.insert(company("Axa"));
        // A company whose country is not a known place is not listed on this screen.
        store.insert(company("Lost", {}, 99999));
        store.insert(company("Dubai Care", {}, dubai));
        // all() includes "None" and leaves out "Lost", sorted by name.
        QCOMPARE(names(store.all()), QStringList({"Axa", "Dubai Care", "None", "Oman Insurance"}));
        // companies() includes "Lost" but not "None", also sorted by name.
        QCOMPARE(names(store.companies()), QStringList({"Axa", "Dubai Care", "Lost", "Oman Insurance"}));
        const QList<Country> countries = store.countries();
        QVERIFY(!countries.isEmpty());
        bool hasUae = false;
        for (const Country& c : countries) {
            // The country list holds no place ids, since every id must stay below 1000.
            QVERIFY2(c.id < 1000, qPrintable(c.name + " is a place, not a country"));
            hasUae = hasUae || (c.id == uae && c.name == "United Arab Emirates");
        }
        QVERIFY(hasUae);
        // Sorted by QString's operator< on the names.
        QVERIFY(std::is_sorted(
            countries.begin(), countries.end(), [](const Country& a, const Country& b) { return a.name < b.name; }));
    }
};

// No widgets are used, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TestInsuranceStore)
#include "tst_insurancestore.moc"
