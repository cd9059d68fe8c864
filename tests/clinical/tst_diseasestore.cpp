/*
 * Tests DiseaseStore against both sqlite and postgresql, each data-driven slot getting its rows
 * from the matching _data slot. Writes go through the store, and results are read back both
 * through the store and through raw SQL, so column contents are checked and not only the store's
 * mapping. The tests cover how insert and update normalise codes and names, how codes that are not
 * numbers are refused, the two-level category listing, lookup by name, versioned update and
 * remove, and ordering by name.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "clinical/DiseaseStore.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QTest>

using namespace halvern;

namespace {

// Collects the display text of each category, indent included, so a whole listing can be compared
// as one string list.
QStringList texts(const QList<DiseaseCategory>& entries)
{
    QStringList list;
    for (const DiseaseCategory& c : entries)
        list << c.text();
    return list;
}

// Counts every row whatever its status, so after remove the count drops only because the row
// itself is deleted.
int rowCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM DISEASES").toInt(); }

} // namespace

class TestDiseaseStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertAppliesTheRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("storedCode"); // invalid = NULL
        QTest::addColumn<QString>("storedName");
        // Each case runs once per engine, with a tag such as "sqlite/zero code".
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Starts a row and fills the engine column first, so each case below supplies only the
            // remaining four columns.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // The code column is numeric, so "12" reads back as 12.0, and the name gets its first
            // letter upper-cased.
            row("whole code") << "12"
                              << "asthma" << QVariant(12.0) << "Asthma";
            row("decimal code, blanks around") << " 35.5 "
                                               << "Gout" << QVariant(35.5) << "Gout";
            // Zero, empty, blank and negative codes are all stored as NULL.
            row("zero code") << "0"
                             << "Flu" << QVariant() << "Flu";
            row("empty code") << ""
                              << "flu" << QVariant() << "Flu";
            row("blank code") << "   "
                              << "Flu" << QVariant() << "Flu";
            row("negative code") << "-4"
                                 << "Flu" << QVariant() << "Flu";
            row("apostrophe") << "1"
                              << "o'brien's syndrome" << QVariant(1.0) << "O'brien's syndrome";
            // Quotes and SQL text are stored unchanged apart from the first letter; a leading
            // quote has no upper case, so the stored name equals the input.
            row("injection") << "2"
                             << "' OR '1'='1" << QVariant(2.0) << "' OR '1'='1";
            row("statement") << "3"
                             << "x\"; DROP TABLE DISEASES; --" << QVariant(3.0) << "X\"; DROP TABLE DISEASES; --";
            // Percent and underscore are stored as-is, and the exact-name lookup later must not
            // treat them as patterns.
            row("pattern characters") << "4"
                                      << "100% \\_ done" << QVariant(4.0) << "100% \\_ done";
            row("non-latin") << "5"
                             << "ëczema" << QVariant(5.0) << "Ëczema";
        }
    }
    void insertAppliesTheRules()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QVariant, storedCode);
        QFETCH(QString, storedName);
        DiseaseStore store(t.db());
        // A top-level category (parent 0) so parentId can be checked; this is the second of the
        // two rows counted at the end.
        const qint64 category = store.insert("", "Respiratory", 0);
        const qint64 id = store.insert(code, name, category);
        const auto d = store.find(id);
        QVERIFY(d);
        QCOMPARE(d->name, storedName);
        QCOMPARE(d->parentId, category);
        QCOMPARE(d->status, 1);
        QCOMPARE(d->code.has_value(), storedCode.isValid());
        // No stored name equals "Respiratory", so exactly one row must match, which the check
        // after the loop confirms.
        QSqlQuery q = sql::exec(t.db(),
            "SELECT disease_code, disease_date_created, disease_date_modified, disease_status"
            " FROM DISEASES WHERE disease_name = ?",
            {storedName});
        QVERIFY(q.next());
        if (storedCode.isValid())
            QCOMPARE(q.value(0).toDouble(), storedCode.toDouble());
        else
            QVERIFY(q.value(0).isNull());
        // Insert sets both dates to today.
        QCOMPARE(q.value(1).toDate(), QDate::currentDate());
        QCOMPARE(q.value(2).toDate(), QDate::currentDate());
        QCOMPARE(q.value(3).toInt(), 1);
        QVERIFY(!q.next());
        // Found again exactly as stored, by name.
        QCOMPARE(store.categoryId(storedName), id);
        QCOMPARE(rowCount(t.db()), 2);
    }

    // Two workstations change or delete the same disease: the second is refused.
    void twoWorkstationsOnOneDisease_data() { test::addInterleavingRows(true); }
    // The lambdas give the shared interleaving check a read, write and delete on one row, each
    // through a fresh store on the given connection.
    void twoWorkstationsOnOneDisease()
    {
        HALVERN_FRESH_DB(t);
        const qint64 id = DiseaseStore(t.db()).insert("7", "Gout", 0);
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) { return DiseaseStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            return DiseaseStore(db).update(id, "7", mark, 0, version);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) { return DiseaseStore(db).remove(id, version); };
        // The store capitalises the first letter of a written mark, so the name is lowered before
        // comparing; nullopt reports a deleted row.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<Disease> d = DiseaseStore(db).find(id))
                return d->name.toLower();
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void codesThatAreNotNumbers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("number") << "12" << true;
        // An exponent form counts as a number.
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("number then letters") << "12a" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("comma") << "1,5" << false;
        // inf and nan are refused even though they parse as floating-point values.
        QTest::newRow("infinity") << "inf" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("injection") << "1; DELETE FROM DISEASES" << false;
    }
    // Valid codes stop after the check; each invalid one must make insert and update throw DbError
    // and leave the existing row's count, name and code untouched. Only sqlite is used here.
    void codesThatAreNotNumbers()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(DiseaseStore::isValidCode(code), valid);
        if (valid)
            return;
        test::TestDatabase t("sqlite");
        DiseaseStore store(t.db());
        const qint64 id = store.insert("7", "Gout", 0);
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(code, "Asthma", 0));
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id, code, "Asthma", 0, store.find(id)->version));
        QCOMPARE(rowCount(t.db()), 1);
        QCOMPARE(store.find(id)->name, QStringLiteral("Gout"));
        QCOMPARE(*store.find(id)->code, 7.0);
    }

    void categoriesListTwoLevels_data() { test::addEngineRows(); }
    // Top-level rows come sorted by name, each followed by its children indented by five spaces.
    // Grandchildren, rows whose parent id does not exist, and a row inserted without a parent id
    // are all left out.
    void categoriesListTwoLevels()
    {
        HALVERN_FRESH_DB(t);
        DiseaseStore store(t.db());
        const qint64 skin = store.insert("", "Skin", 0);
        const qint64 heart = store.insert("", "Heart", 0);
        store.insert("", "Psoriasis", skin);
        const qint64 eczema = store.insert("", "Eczema", skin);
        store.insert("", "Angina", heart);
        store.insert("", "Atopic eczema", eczema); // a third level is not offered
        store.insert("", "Orphan", 9999); // its parent does not exist
        sql::exec(t.db(), "INSERT INTO DISEASES (disease_name, disease_status) VALUES ('No parent', 1)");
        store.insert("", "O'neil's \"disease\"", 0);
        const QStringList expected {
            "Heart", "     Angina", "O'neil's \"disease\"", "Skin", "     Eczema", "     Psoriasis"};
        QCOMPARE(texts(store.categories()), expected);
        const QList<DiseaseCategory> entries = store.categories();
        // The name field holds the bare name and the indent shows only in text, with indented set
        // on children.
        QCOMPARE(entries.at(1).name, QStringLiteral("Angina"));
        QVERIFY(entries.at(1).indented);
        QVERIFY(!entries.at(0).indented);
    }

    void categoryIdFindsTheFirstOfAName_data() { test::addEngineRows(); }
    // With two rows named Eczema, the earlier child under Skin is returned. Lookup is exact and
    // case-sensitive, and it returns 0 when nothing matches.
    void categoryIdFindsTheFirstOfAName()
    {
        HALVERN_FRESH_DB(t);
        DiseaseStore store(t.db());
        const qint64 skin = store.insert("", "Skin", 0);
        const qint64 eczema = store.insert("", "Eczema", skin);
        const qint64 quoted = store.insert("", "' OR '1'='1", 0);
        store.insert("", "Eczema", 0); // a later row of the same name
        QCOMPARE(store.categoryId("Skin"), skin);
        QCOMPARE(store.categoryId("Eczema"), eczema);
        QCOMPARE(store.categoryId("' OR '1'='1"), quoted);
        // Neither the indent nor a different case is part of the name.
        QCOMPARE(store.categoryId("     Eczema"), 0);
        QCOMPARE(store.categoryId("skin"), 0);
        QCOMPARE(store.categoryId("Missing"), 0);
    }

    void updateAndRemove_data() { test::addEngineRows(); }
    // Status and dates are set back by raw SQL so the update can be seen to restore status 1, keep
    // the created date and set the modified date to today.
    void updateAndRemove()
    {
        HALVERN_FRESH_DB(t);
        DiseaseStore store(t.db());
        const qint64 skin = store.insert("", "Skin", 0);
        const qint64 heart = store.insert("", "Heart", 0);
        const qint64 id = store.insert("9", "Acne", skin);
        sql::exec(t.db(),
            "UPDATE DISEASES SET disease_status = 0, disease_date_created = ?, disease_date_modified = ?"
            " WHERE diseaseId = ?",
            {QDate(2001, 2, 3), QDate(2001, 2, 3), id});
        // A code of "0" clears the code to NULL, and the name is capitalised as on insert.
        QCOMPARE(store.update(id, "0", "heart murmur", heart, store.find(id)->version), sql::VersionedWrite::Written);
        auto d = store.find(id);
        QVERIFY(!d->code);
        QCOMPARE(d->name, QStringLiteral("Heart murmur"));
        QCOMPARE(d->parentId, heart);
        QCOMPARE(d->status, 1);
        QCOMPARE(sql::scalar(t.db(), "SELECT disease_date_created FROM DISEASES WHERE diseaseId = ?", {id}).toDate(),
            QDate(2001, 2, 3));
        QCOMPARE(sql::scalar(t.db(), "SELECT disease_date_modified FROM DISEASES WHERE diseaseId = ?", {id}).toDate(),
            QDate::currentDate());
        // Parent 0 moves the row back to the top level.
        QCOMPARE(store.update(id, "21.25", "Murmur", 0, store.find(id)->version), sql::VersionedWrite::Written);
        QCOMPARE(*store.find(id)->code, 21.25);
        QCOMPARE(store.find(id)->parentId, 0);

        // Deleting a category leaves its children pointing at it.
        const qint64 child = store.insert("", "Rash", skin);
        const qint64 skinVersion = store.find(skin)->version;
        QCOMPARE(store.remove(skin, skinVersion), sql::VersionedWrite::Written);
        QVERIFY(!store.find(skin));
        QCOMPARE(store.find(child)->parentId, skin);
        // A second remove with the same version reports Gone, while update on the deleted row
        // throws instead of returning a result.
        QCOMPARE(store.remove(skin, skinVersion), sql::VersionedWrite::Gone);
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(skin, "", "Skin", 0, skinVersion));
        QCOMPARE(rowCount(t.db()), 3);
    }

    void listIsByName_data() { test::addEngineRows(); }
    // all() orders by name alone, ignoring the hierarchy; codeText shows a missing code as empty
    // and 3.0 as "3".
    void listIsByName()
    {
        HALVERN_FRESH_DB(t);
        DiseaseStore store(t.db());
        const qint64 skin = store.insert("3", "Skin", 0);
        store.insert("", "Acne", skin);
        store.insert("1.5", "Measles", 0);
        QStringList rows;
        for (const Disease& d : store.all())
            rows << DiseaseStore::codeText(d.code) + u'|' + d.name;
        QCOMPARE(rows, QStringList({"|Acne", "1.5|Measles", "3|Skin"}));
    }
};

// Runs every private slot without a GUI application; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestDiseaseStore)
#include "tst_diseasestore.moc"
