/*
 * Tests DesignationStore directly against each database engine, on a DESIGNATIONS table that
 * starts with two designations. insert stores status 1 and today's date, turns an empty code into
 * "0" and raises the name's first letter. update and remove take the version read through find and
 * return a sql::VersionedWrite, so a write that follows another workstation's change, or a
 * removal, is refused. all and active list designations by name, and active leaves out retired
 * ones.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "staff/DesignationStore.h"

#include <QTest>

using namespace halvern;

class TestDesignationStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertAppliesTheRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("storedName");
        // Each case runs on both engines, and the tag is prefixed with the engine name, e.g.
        // "sqlite/plain".
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("plain") << "N"
                         << "nurse"
                         << "N"
                         << "Nurse";
            row("empty code") << ""
                              << "Receptionist"
                              << "0"
                              << "Receptionist";
            // Only the first letter is raised ("o'connor's aide" becomes "O'connor's aide"), and
            // quotes are stored as typed.
            row("apostrophe") << "O'C"
                              << "o'connor's aide"
                              << "O'C"
                              << "O'connor's aide";
            // Quote-laden text is stored unchanged; its leading quote has no letter to raise.
            row("injection") << "x"
                             << "' OR '1'='1"
                             << "x"
                             << "' OR '1'='1";
        }
    }
    void insertAppliesTheRules()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, storedCode);
        QFETCH(QString, storedName);
        DesignationStore store(t.db());
        const qint64 id = store.insert(code, name);
        const auto d = store.find(id);
        QVERIFY(d);
        QCOMPARE(d->code, storedCode);
        QCOMPARE(d->name, storedName);
        QCOMPARE(d->status, 1);
        QCOMPARE(sql::scalar(t.db(), "SELECT desig_date_created FROM DESIGNATIONS WHERE desigId = ?", {id}).toDate(),
            QDate::currentDate());
        // The two seeded rows plus the new one.
        QCOMPARE(store.all().size(), 3);
    }

    void updateAndRemove_data() { test::addEngineRows(); }
    void updateAndRemove()
    {
        HALVERN_FRESH_DB(t);
        DesignationStore store(t.db());
        const qint64 id = store.insert("N", "Nurse");
        // update applies the same code and name rules as insert: the empty code becomes "0" and
        // "head nurse" becomes "Head nurse".
        QCOMPARE(store.update(id, "", "head nurse", store.find(id)->version), sql::VersionedWrite::Written);
        QCOMPARE(store.find(id)->code, QStringLiteral("0"));
        QCOMPARE(store.find(id)->name, QStringLiteral("Head nurse"));
        const qint64 version = store.find(id)->version;
        QCOMPARE(store.remove(id, version), sql::VersionedWrite::Written);
        QVERIFY(!store.find(id));
        // Removing again with the same version reports Gone, but updating the removed row throws
        // DbError rather than returning a result.
        QCOMPARE(store.remove(id, version), sql::VersionedWrite::Gone);
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id, "N", "Nurse", version));
    }

    // Two workstations change or delete the same designation: the second is refused.
    void twoWorkstationsOnOneDesignation_data() { test::addInterleavingRows(true); }
    void twoWorkstationsOnOneDesignation()
    {
        HALVERN_FRESH_DB(t);
        const qint64 id = DesignationStore(t.db()).insert("N", "Nurse");
        test::VersionedRecord r;
        // Each callback takes the connection to act on, and checkInterleaving supplies it.
        r.version = [&](const QSqlDatabase& db) { return DesignationStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            return DesignationStore(db).update(id, "N", mark, version);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) { return DesignationStore(db).remove(id, version); };
        // The store raises the first letter of names, so the stored name is lowered before it is
        // compared with the written mark; a removed row gives nullopt.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<Designation> d = DesignationStore(db).find(id))
                return d->name.toLower();
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void listsAreByName_data() { test::addEngineRows(); }
    void listsAreByName()
    {
        HALVERN_FRESH_DB(t);
        DesignationStore store(t.db());
        store.insert("R", "Receptionist");
        const qint64 retired = store.insert("X", "Accountant");
        // Retired by setting status 0 directly in the table.
        sql::exec(t.db(), "UPDATE DESIGNATIONS SET desig_status = 0 WHERE desigId = ?", {retired});
        QStringList names;
        for (const Designation& d : store.all())
            names << d.name;
        // all() includes the retired row and sorts by name; active() leaves it out.
        QCOMPARE(names, QStringList({"Accountant", "Doctor", "Receptionist", "Super Administrator"}));
        names.clear();
        for (const Designation& d : store.active())
            names << d.name;
        QCOMPARE(names, QStringList({"Doctor", "Receptionist", "Super Administrator"}));
    }
};

// Needs only a QCoreApplication, since no widgets are built.
QTEST_GUILESS_MAIN(TestDesignationStore)
#include "tst_designationstore.moc"
