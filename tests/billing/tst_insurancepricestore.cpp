/*
 * Tests InsurancePriceStore directly against the database, without a screen. leadingNumber is
 * checked as a standalone parse from text to Money. The other tests build the billing catalogue,
 * insert prices and check that each treatment/company pair holds one price, that update and remove
 * check versions, and that list filters work. Results are compared through rows(), which turns
 * each price into a treatment/company/amount string.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "BillingCatalogue.h"
#include "billing/InsurancePriceStore.h"
#include "billing/InsuranceStore.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "treatments/TreatmentStore.h"

#include <QTest>

using namespace halvern;

namespace {

using Catalogue = test::BillingCatalogue;

Catalogue addCatalogue(const QSqlDatabase& db) { return Catalogue::add(db); }

// Writes "-" where a price has no amount, so whole result lists compare as plain strings.
QStringList rows(const QList<InsurancePrice>& prices)
{
    QStringList r;
    for (const InsurancePrice& p : prices)
        r << p.treatment + u'/' + p.company + u'/' + (p.price ? p.price->toString() : QStringLiteral("-"));
    return r;
}

} // namespace

class TestInsurancePriceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Maps each text to whether a Money results and its raw value at ten thousand per unit;
    // leading spaces are skipped, parsing stops at the first character that cannot continue the
    // number, and no number gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<qlonglong>("raw");
        QTest::newRow("empty gives 0") << "" << true << 0LL;
        QTest::newRow("number") << "150" << true << 1500000LL;
        QTest::newRow("reset text") << "0.00" << true << 0LL;
        QTest::newRow("letters give 0") << "abc" << true << 0LL;
        QTest::newRow("lone point gives 0") << "." << true << 0LL;
        QTest::newRow("unit after number") << " 12.5 AED" << true << 125000LL;
        QTest::newRow("second point ends it") << "1.2.3" << true << 12000LL;
        // The comma ends the number, so "1,500" is 1 (10000).
        QTest::newRow("comma ends it") << "1,500" << true << 10000LL;
        // A number too large for Money gives no value at all rather than 0.
        QTest::newRow("too large") << "123456789012345678901" << false << 0LL;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, storable);
        QFETCH(qlonglong, raw);
        const std::optional<Money> m = InsurancePriceStore::leadingNumber(text);
        QCOMPARE(m.has_value(), storable);
        if (storable)
            QCOMPARE(qlonglong(m->raw()), raw);
    }

    void onePricePerTreatmentAndCompany_data() { test::addEngineRows(); }
    void onePricePerTreatmentAndCompany()
    {
        HALVERN_FRESH_DB(t);
        const Catalogue c = addCatalogue(t.db());
        InsurancePriceStore store(t.db());
        store.insert(c.scaling, c.axa, Money::fromUnits(120));
        QVERIFY(store.exists(c.scaling, c.axa));
        QVERIFY(!store.exists(c.scaling, c.stJohns));
        // The key refuses a second price even when nobody checked first.
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(c.scaling, c.axa, Money::fromUnits(99)));
        // A price for the none company is also refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(c.scaling, InsuranceStore::noneId, Money::fromUnits(1)));
        store.insert(c.scaling, c.stJohns, Money::fromUnits(99));
        QCOMPARE(rows(store.list()), QStringList({"Scaling/Axa/120.00", "Scaling/St. John's/99.00"}));
        // insert gives each new price status 1.
        QCOMPARE(sql::scalar(t.db(), "SELECT ins_status FROM ins_price WHERE treat_code = ? AND ins_compid = ?",
                     {c.scaling, c.axa})
                     .toInt(),
            1);
    }

    // Two workstations change or delete the same price: the second is refused, nothing is lost.
    void twoWorkstationsOnOnePrice_data() { test::addInterleavingRows(true); }
    void twoWorkstationsOnOnePrice()
    {
        HALVERN_FRESH_DB(t);
        const Catalogue c = addCatalogue(t.db());
        InsurancePriceStore(t.db()).insert(c.echo, c.axa, Money::fromUnits(300));
        test::VersionedRecord r;
        // The lambdas let checkInterleaving read the version, write, delete and read back the one
        // price; each builds its own store on the connection it is handed.
        r.version = [&](const QSqlDatabase& db) { return InsurancePriceStore(db).find(c.echo, c.axa)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            return InsurancePriceStore(db).update(
                c.echo, c.axa, Money::fromUnits(mark == QLatin1String("mine") ? 111 : 222), version);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) {
            return InsurancePriceStore(db).remove(c.echo, c.axa, version);
        };
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            const std::optional<InsurancePrice> p = InsurancePriceStore(db).find(c.echo, c.axa);
            if (!p)
                return std::nullopt;
            // Maps the stored price back to the mark that wrote it: 111 units means mine, any
            // other amount theirs.
            return p->price->raw() == Money::fromUnits(111).raw() ? QStringLiteral("mine") : QStringLiteral("theirs");
        };
        test::checkInterleaving(t, r);
    }

    void updateAndRemoveAddressThePair_data() { test::addEngineRows(); }
    void updateAndRemoveAddressThePair()
    {
        HALVERN_FRESH_DB(t);
        const Catalogue c = addCatalogue(t.db());
        InsurancePriceStore store(t.db());
        store.insert(c.echo, c.axa, Money::fromUnits(300));
        store.insert(c.echo, c.stJohns, Money::fromUnits(280));
        const qint64 read = store.find(c.echo, c.axa)->version;
        // An update with the version just read succeeds and raises the version by one, which is
        // why remove later succeeds with read + 1.
        QCOMPARE(store.update(c.echo, c.axa, Money::fromRaw(3105000), read), sql::VersionedWrite::Written);
        // Reusing the old version is refused as changed elsewhere and leaves the price at 310.50.
        QCOMPARE(store.update(c.echo, c.axa, Money::fromUnits(1), read), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(store.find(c.echo, c.axa)->price->raw(), 3105000);
        QCOMPARE(store.find(c.echo, c.stJohns)->price->raw(), 2800000);
        QCOMPARE(store.find(c.echo, c.axa)->speciality, QStringLiteral("Cardiology"));
        // Updating a pair that has no row throws instead of reporting Gone, unlike remove.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(c.smear, c.axa, Money::fromUnits(1), 1));
        // A remove with the stale version is refused, and the row stays.
        QCOMPARE(store.remove(c.echo, c.axa, read), sql::VersionedWrite::ChangedElsewhere);
        QVERIFY(store.find(c.echo, c.axa));
        QCOMPARE(store.remove(c.echo, c.axa, read + 1), sql::VersionedWrite::Written);
        // Once the row is gone, a second remove reports Gone.
        QCOMPARE(store.remove(c.echo, c.axa, read + 1), sql::VersionedWrite::Gone);
        QVERIFY(!store.find(c.echo, c.axa));
        QCOMPARE(rows(store.list()), QStringList({"Echo/St. John's/280.00"}));
    }

    void listFilters_data() { test::addEngineRows(); }
    void listFilters()
    {
        HALVERN_FRESH_DB(t);
        const Catalogue c = addCatalogue(t.db());
        InsurancePriceStore store(t.db());
        store.insert(c.scaling, c.axa, Money::fromUnits(120));
        store.insert(c.checkup, c.stJohns, Money::fromUnits(60));
        store.insert(c.echo, c.axa, Money::fromUnits(300));
        store.insert(c.smear, c.stJohns, Money::fromUnits(45));
        // Unfiltered, prices come back ordered by speciality, then treatment.
        QCOMPARE(rows(store.list()),
            QStringList({"Echo/Axa/300.00", "Child's check-up/St. John's/60.00", "Scaling/Axa/120.00",
                "Smear/St. John's/45.00"}));
        // The filter takes the speciality by name and the treatment and company by id; an empty
        // member means no restriction.
        QCOMPARE(rows(store.list({QString("Dentistry"), {}, {}})),
            QStringList({"Child's check-up/St. John's/60.00", "Scaling/Axa/120.00"}));
        QCOMPARE(rows(store.list({QString("Women's Health"), {}, {}})), QStringList({"Smear/St. John's/45.00"}));
        QCOMPARE(rows(store.list({QString("Dentistry"), c.checkup, {}})),
            QStringList({"Child's check-up/St. John's/60.00"}));
        QCOMPARE(rows(store.list({{}, {}, c.stJohns})),
            QStringList({"Child's check-up/St. John's/60.00", "Smear/St. John's/45.00"}));
        // Filters combine, so a pair with no price gives an empty list.
        QCOMPARE(rows(store.list({QString("Dentistry"), c.checkup, c.axa})), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInsurancePriceStore)
#include "tst_insurancepricestore.moc"
