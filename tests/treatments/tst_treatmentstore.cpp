/*
 * Tests TreatmentStore without a screen. It covers reading and formatting price text, the rules
 * insert applies, the versioned update that refuses stale writes, two workstations editing one
 * row, and the list queries the screens use. Tests that store rows run on SQLite and PostgreSQL
 * through HALVERN_FRESH_DB; the pure text conversions need no database.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "treatments/TreatmentStore.h"

#include <QTest>

using namespace halvern;

namespace {

// These speciality ids are used without being inserted, so they must already exist in the migrated
// database.
constexpr qint64 dentistry = 2;
constexpr qint64 cardiology = 8;

TreatmentInput input(const QString& name, const QString& price, qint64 speciality = dentistry,
    const QString& specialityName = "Dentistry")
{
    // A new treatment has no id. The price goes through readPrice, so "" gives no price.
    return {std::nullopt, name, TreatmentStore::readPrice(price).price, speciality, specialityName};
}

QStringList names(const QList<Treatment>& rows)
{
    QStringList n;
    for (const Treatment& t : rows)
        n << t.name;
    return n;
}

} // namespace

class TestTreatmentStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readPrice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasPrice");
        QTest::addColumn<qlonglong>("raw");
        // Empty text and blanks are valid but carry no price.
        QTest::newRow("empty is no price") << "" << true << false << 0LL;
        QTest::newRow("blanks are no price") << "  " << true << false << 0LL;
        QTest::newRow("whole") << "150" << true << true << 1500000LL;
        QTest::newRow("decimals") << "99.50" << true << true << 995000LL;
        // ".5" is half a unit, which gives a raw value of 5000.
        QTest::newRow("leading point") << ".5" << true << true << 5000LL;
        QTest::newRow("trailing point") << "12." << true << true << 120000LL;
        QTest::newRow("zero") << "0" << true << true << 0LL;
        QTest::newRow("lone point") << "." << false << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << false << 0LL;
        QTest::newRow("pasted letters") << "12abc" << false << false << 0LL;
        QTest::newRow("pasted sign") << "-5" << false << false << 0LL;
        // Twenty digits exceed a qint64 even before the 10000 scaling, so the text is refused.
        QTest::newRow("too large") << "99999999999999999999" << false << false << 0LL;
    }
    void readPrice()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, hasPrice);
        QFETCH(qlonglong, raw);
        const PriceText p = TreatmentStore::readPrice(text);
        QCOMPARE(p.valid, valid);
        QCOMPARE(p.price.has_value(), hasPrice);
        if (hasPrice)
            QCOMPARE(qlonglong(p.price->raw()), raw);
    }

    void priceText_data()
    {
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500000LL << "150.00";
        QTest::newRow("cents") << 995000LL << "99.50";
        QTest::newRow("four places kept") << 123456LL << "12.3456";
        QTest::newRow("three places kept") << 123450LL << "12.345";
        QTest::newRow("zero") << 0LL << "0.00";
    }
    void priceText()
    {
        QFETCH(qlonglong, raw);
        QFETCH(QString, text);
        QCOMPARE(TreatmentStore::priceText(Money::fromRaw(raw)), text);
        // What the box shows reads back as the same amount.
        QCOMPARE(TreatmentStore::readPrice(text).price->raw(), raw);
    }

    void insertAppliesTheRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QVariant>("storedPrice");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                // Every row starts with the engine column that HALVERN_FRESH_DB fetches.
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("plain") << "scaling"
                         << "150"
                         << "Scaling" << QVariant(1500000LL);
            // An empty price is stored as null.
            row("no price is null") << "x-ray"
                                    << ""
                                    << "X-ray" << QVariant();
            // The name starts with a digit, so upper-casing the first character changes nothing.
            row("digit first") << "2nd visit"
                               << "0"
                               << "2nd visit" << QVariant(0LL);
            row("apostrophe") << "o'brien's filling"
                              << "12.5"
                              << "O'brien's filling" << QVariant(125000LL);
            // The name comes back exactly as written, and find still reads the table afterwards.
            row("injection") << "'); DROP TABLE TREATMENTS; --"
                             << "1"
                             << "'); DROP TABLE TREATMENTS; --" << QVariant(10000LL);
        }
    }
    void insertAppliesTheRules()
    {
        // The engine column is fetched inside the macro; the other columns are fetched after it.
        HALVERN_FRESH_DB(t);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, storedName);
        QFETCH(QVariant, storedPrice);
        TreatmentStore store(t.db());
        const qint64 id = store.insert(input(name, price));
        const auto row = store.find(id);
        QVERIFY(row);
        QCOMPARE(row->name, storedName);
        QCOMPARE(row->code, std::nullopt);
        QCOMPARE(row->price.has_value(), storedPrice.isValid());
        if (storedPrice.isValid())
            QCOMPARE(row->price->raw(), storedPrice.toLongLong());
        QCOMPARE(row->specialityId, dentistry);
        QCOMPARE(row->specialityAtSave, QStringLiteral("Dentistry"));
        // Insert sets status and insurance id to 1 and both dates to today.
        QCOMPARE(row->status, 1);
        QCOMPARE(row->insuranceId, 1);
        QSqlQuery q = sql::exec(
            t.db(), "SELECT treat_date_created, treat_date_modified FROM TREATMENTS WHERE treatId = ?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate::currentDate());
        QCOMPARE(q.value(1).toDate(), QDate::currentDate());
    }

    void updateKeepsWhatNoScreenChooses_data() { test::addEngineRows(); }
    void updateKeepsWhatNoScreenChooses()
    {
        HALVERN_FRESH_DB(t);
        TreatmentStore store(t.db());
        TreatmentInput first = input("scaling", "150");
        // A code given on insert is stored, and the update below must keep it.
        first.code = "SC1";
        const qint64 id = store.insert(first);
        const QDate longAgo(2020, 1, 2);
        // Sets fields that update does not take from its input, with old dates, so it can be seen
        // which of them update keeps.
        sql::exec(t.db(),
            "UPDATE TREATMENTS SET treat_ins = 3, treat_status = 2, treat_date_created = ?,"
            " treat_date_modified = ? WHERE treatId = ?",
            {longAgo, longAgo, id});

        // Both updates below pass this one version, as two edits made from the same read would.
        const qint64 read = store.find(id)->version;
        QCOMPARE(store.update(id, input("echo", "", cardiology, "Cardiology"), read), sql::VersionedWrite::Written);
        // A second change from the same read would undo the first: refused.
        QCOMPARE(store.update(id, input("scaling", "150"), read), sql::VersionedWrite::ChangedElsewhere);
        // The stored row holds the first change, so the refused second write altered nothing.
        const auto row = store.find(id);
        QCOMPARE(row->name, QStringLiteral("Echo"));
        QCOMPARE(row->price, std::nullopt);
        QCOMPARE(row->specialityId, cardiology);
        QCOMPARE(row->specialityAtSave, QStringLiteral("Cardiology"));
        QCOMPARE(row->code, std::optional<QString>("SC1"));
        QCOMPARE(row->insuranceId, 3);
        QCOMPARE(row->status, 2);
        QSqlQuery q = sql::exec(
            t.db(), "SELECT treat_date_created, treat_date_modified FROM TREATMENTS WHERE treatId = ?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), longAgo);
        // Update keeps the creation date and sets the modified date to today.
        QCOMPARE(q.value(1).toDate(), QDate::currentDate());

        // An id that has no row throws DbError rather than returning ChangedElsewhere.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id + 100, input("ghost", "1"), 1));
    }

    // Two workstations change the same treatment: the second change is refused, nothing is lost.
    void twoWorkstationsOnOneTreatment_data() { test::addInterleavingRows(false); }
    void twoWorkstationsOnOneTreatment()
    {
        HALVERN_FRESH_DB(t);
        const qint64 id = TreatmentStore(t.db()).insert(input("scaling", "150"));
        test::VersionedRecord r;
        // The lambdas capture id by reference and are only used inside checkInterleaving, which
        // returns before this test ends.
        r.version = [&](const QSqlDatabase& db) { return TreatmentStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            return TreatmentStore(db).update(id, input(mark, "150"), version);
        };
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            // The name is lower-cased because the store capitalises the mark it writes.
            if (const std::optional<Treatment> found = TreatmentStore(db).find(id))
                return found->name.toLower();
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void listFiltersNewestFirst_data() { test::addEngineRows(); }
    void listFiltersNewestFirst()
    {
        HALVERN_FRESH_DB(t);
        TreatmentStore store(t.db());
        store.insert(input("scaling", "150"));
        store.insert(input("Child's check-up", "80"));
        store.insert(input("echo", "300", cardiology, "Cardiology"));
        store.insert(input("100% fluoride", "20"));
        // A treatment whose speciality no longer exists is not listed.
        store.insert(input("orphan", "1", 77, "Gone"));

        // Newest first, in reverse order of insertion.
        QCOMPARE(names(store.list()), QStringList({"100% fluoride", "Echo", "Child's check-up", "Scaling"}));
        // Matching ignores case and treats the apostrophe as a plain character.
        QCOMPARE(names(store.list("D'S")), QStringList({"Child's check-up"}));
        QCOMPARE(names(store.list("CH")), QStringList({"Echo", "Child's check-up"}));
        // "%" matches only the name that contains a percent sign, and "_" matches none, so neither
        // acts as a wildcard.
        QCOMPARE(names(store.list("%")), QStringList({"100% fluoride"}));
        QCOMPARE(names(store.list("_")), QStringList());
        QCOMPARE(names(store.list({}, dentistry)), QStringList({"100% fluoride", "Child's check-up", "Scaling"}));
        QCOMPARE(names(store.list("ch", dentistry)), QStringList({"Child's check-up"}));
        // A speciality id with no treatments gives an empty list.
        QCOMPARE(names(store.list({}, -1)), QStringList());
        // specialityName is the speciality's name as the list reads it.
        QCOMPARE(store.list("echo").first().specialityName, QStringLiteral("Cardiology"));
    }

    void listsForOtherScreens_data() { test::addEngineRows(); }
    void listsForOtherScreens()
    {
        HALVERN_FRESH_DB(t);
        sql::exec(t.db(), "INSERT INTO DEPARTMENTS (deptId, dept_name) VALUES (?, ?)", {20, "Women's Health"});
        TreatmentStore store(t.db());
        const QList<Speciality> specs = store.specialities();
        // Specialities are sorted by name.
        QCOMPARE(specs.first().name, QStringLiteral("Cardiology"));
        QCOMPARE(specs.last().name, QStringLiteral("Women's Health"));
        QCOMPARE(specs.last().id, 20);

        store.insert(input("smear", "40", 20, "Women's Health"));
        store.insert(input("check-up", "50", 20, "Women's Health"));
        store.insert(input("scaling", "150"));
        // Matches only the whole speciality name, sorted by treatment name: Check-up comes before
        // Smear although it was inserted later, and the partial "Women" finds nothing.
        QCOMPARE(names(store.bySpecialityName("Women's Health")), QStringList({"Check-up", "Smear"}));
        QCOMPARE(names(store.bySpecialityName("Women")), QStringList());
    }
};

// No widgets are used, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestTreatmentStore)
#include "tst_treatmentstore.moc"
