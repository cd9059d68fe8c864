/*
 * Exercises RightsStore, which keeps accounts in the rights table. The login is stored in
 * scrambled form (encryptpass) and the password as an Argon2id hash. Lookups through chkuser,
 * findAccount and loadrights match on the scrambled login and then verify the hash; loadrights
 * copies the account's rights, employee and rounded discount into AppGlobals only on success.
 * updateAccount and deleteAccount take the version last read and answer Written, ChangedElsewhere
 * or Gone, and the interleaving case drives them from two connections.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "core/AppGlobals.h"
#include "data/Sql.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"
#include "users/Scrambler.h"

#include <QSqlQuery>
#include <QTest>

using namespace halvern;

namespace {

// Every store in these tests pairs the fixture's connection with the PasswordHash::minimum() work
// factor.
RightsStore storeOf(const test::TestDatabase& t) { return RightsStore(t.db(), PasswordHash::minimum()); }

// Reads a column straight from the table, bypassing RightsStore, so a test can see the form
// actually written.
QString stored(const QSqlDatabase& db, const QString& column, qint64 rightsId)
{
    // Column names from this fixed list only.
    Q_ASSERT(column == "emp_login" || column == "emp_password");
    // The column name is concatenated into the SQL text, which is why the assert above restricts
    // it. The id goes in as a bound parameter.
    return sql::scalar(db, "SELECT " + column + " FROM rights WHERE rightsId = ?", {rightsId}).toString();
}

} // namespace

class TestRightsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyTable_data() { test::addEngineRows(); }
    // On an empty table every read reports nothing, and a failed loadrights leaves the rights
    // string as constructed.
    void emptyTable()
    {
        HALVERN_FRESH_DB(t);
        const RightsStore store = storeOf(t);
        QVERIFY(!store.hasAnyAccount());
        QVERIFY(!store.firstAccount());
        AppGlobals g;
        QVERIFY(!store.loadrights("admin", "7359", g));
        QVERIFY(g.rightsString.isEmpty());
    }

    void storedScrambledAndHashed_data() { test::addEngineRows(); }
    void storedScrambledAndHashed()
    {
        HALVERN_FRESH_DB(t);
        const RightsStore store = storeOf(t);
        // The login contains a quote and the password is injection text; both must pass through as
        // plain data. insertAccount returns the new rightsId.
        const qint64 id = store.insertAccount(7, "O'Brien", "s3cret' OR '1'='1", 12.5, "1011011");
        QVERIFY(store.hasAnyAccount());
        // The stored login equals encryptpass of the plain login. The stored password is a hash
        // that does not contain the clear text but still verifies against it.
        QCOMPARE(stored(t.db(), "emp_login", id), encryptpass("O'Brien"));
        const QString hash = stored(t.db(), "emp_password", id);
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains("s3cret"));
        QVERIFY(PasswordHash::verify(hash, "s3cret' OR '1'='1"));

        // firstAccount reads every field back, with the login still in scrambled form.
        const std::optional<Account> first = store.firstAccount();
        QVERIFY(first);
        QCOMPARE(first->rightsId, id);
        QCOMPARE(first->empid, qint64(7));
        QCOMPARE(first->rights, QStringLiteral("1011011"));
        QCOMPARE(first->discount, 12.5);
        QCOMPARE(first->scrambledLogin, encryptpass("O'Brien"));
    }

    void login_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typedLogin");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("found");
        struct Row {
            const char* name;
            const char* login;
            const char* password;
            const char* typedLogin;
            const char* typedPassword;
            bool found;
        };
        // Each row creates an account from login and password, then tries typedLogin and
        // typedPassword. The injection row is simply an unknown login. In the last row, typing "dr
        // x" finds the account created as "dr;x": the lookup compares scrambled forms, and the
        // test expects these two to match.
        const Row rows[] = {
            {"right", "admin", "7359", "admin", "7359", true},
            {"wrong password", "admin", "7359", "admin", "7358", false},
            {"unknown login", "admin", "7359", "nurse", "7359", false},
            {"login case", "admin", "7359", "Admin", "7359", false},
            {"password case", "admin", "Secret", "admin", "secret", false},
            {"leading blank in login", "admin", "7359", " admin", "7359", false},
            {"empty password", "nurse", "", "nurse", "", true},
            {"empty password typed as text", "nurse", "", "nurse", "x", false},
            {"quote in login", "o'neil", "pw", "o'neil", "pw", true},
            {"injection text as login", "admin", "7359", "' OR '1'='1", "7359", false},
            {"three-digit character", "Zo\xc3\xab", "pw", "Zo\xc3\xab", "pw", true},
            {"twin scrambled login", "dr;x", "pw", "dr x", "pw", true},
        };
        // Every row is crossed with both engines, which gives row names such as sqlite/right.
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const Row& r : rows)
                QTest::newRow(qPrintable(engine + u'/' + QString::fromUtf8(r.name)))
                    << engine << QString::fromUtf8(r.login) << QString::fromUtf8(r.password)
                    << QString::fromUtf8(r.typedLogin) << QString::fromUtf8(r.typedPassword) << r.found;
        }
    }
    void login()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, typedLogin);
        QFETCH(QString, typedPassword);
        QFETCH(bool, found);
        const RightsStore store = storeOf(t);
        // A decoy account with another login goes in first, so a hit must pick the right row; the
        // id check below confirms it.
        store.insertAccount(1, "someone", "else", 0, "0000000");
        const qint64 id = store.insertAccount(2, login, password, 25, "1111001");

        QCOMPARE(store.chkuser(typedLogin, typedPassword), found);
        const std::optional<Account> account = store.findAccount(typedLogin, typedPassword);
        QCOMPARE(account.has_value(), found);
        if (found)
            QCOMPARE(account->rightsId, id);

        // AppGlobals is pre-filled so the test can see what loadrights touches. A miss changes
        // nothing. A hit replaces the rights, the employee id and the discount limit. The window
        // title and clinic name stay as they were either way.
        AppGlobals g;
        g.rightsString = "keep";
        g.discountLimit = 3;
        g.windowTitle = "title";
        g.clinicName = "clinic";
        QCOMPARE(store.loadrights(typedLogin, typedPassword, g), found);
        QCOMPARE(g.rightsString, found ? QStringLiteral("1111001") : QStringLiteral("keep"));
        QCOMPARE(g.employeeId, found ? qint64(2) : qint64(0)); // the account's employee
        // A stored discount of 25 becomes a limit of 25; on a miss the pre-filled 3 remains.
        QCOMPARE(g.discountLimit, qint16(found ? 25 : 3));
        QCOMPARE(g.windowTitle, QStringLiteral("title"));
        QCOMPARE(g.clinicName, QStringLiteral("clinic"));
    }

    void sharedLoginTriesEveryAccount_data() { test::addEngineRows(); }
    // Two accounts share the login "desk", so loadrights must try each candidate's hash. The
    // password decides which account is loaded, and a password matching neither account is
    // refused.
    void sharedLoginTriesEveryAccount()
    {
        HALVERN_FRESH_DB(t);
        const RightsStore store = storeOf(t);
        // Written directly, as a second workstation or an older screen could have done.
        store.insertAccount(1, "desk", "first", 0, "1000000");
        store.insertAccount(2, "desk", "second", 10, "0100000");
        AppGlobals g;
        QVERIFY(store.loadrights("desk", "second", g));
        QCOMPARE(g.rightsString, QStringLiteral("0100000"));
        QVERIFY(store.loadrights("desk", "first", g));
        QCOMPARE(g.rightsString, QStringLiteral("1000000"));
        QVERIFY(!store.chkuser("desk", "third"));
    }

    void notAHashIsRefused_data() { test::addEngineRows(); }
    void notAHashIsRefused()
    {
        HALVERN_FRESH_DB(t);
        // Rows holding an empty, NULL or clear password never log in.
        sql::exec(t.db(),
            "INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights) VALUES (?, ?, ?, ?, ?)",
            {1, encryptpass("a"), "", 0, "1111111"});
        sql::exec(t.db(),
            "INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights) VALUES (?, ?, ?, ?, ?)",
            {2, encryptpass("b"), sql::nullText(), 0, "1111111"});
        sql::exec(t.db(),
            "INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights) VALUES (?, ?, ?, ?, ?)",
            {3, encryptpass("c"), "7359", 0, "1111111"});
        // These rows were written with raw SQL, bypassing insertAccount, so even the clear 7359
        // that equals the typed text does not log in.
        const RightsStore store = storeOf(t);
        QVERIFY(!store.chkuser("a", ""));
        QVERIFY(!store.chkuser("b", ""));
        QVERIFY(!store.chkuser("c", "7359"));
    }

    void discountRounding_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("limit");
        QTest::newRow("whole") << 15.0 << 15;
        QTest::newRow("down") << 12.4 << 12;
        QTest::newRow("up") << 12.6 << 13;
        // Exact halves round up, so 12.5 gives 13. The 1e9 row shows the limit is clamped at
        // 32767, the largest qint16.
        QTest::newRow("half") << 12.5 << 13;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("too large") << 1e9 << 32767;
    }
    void discountRounding()
    {
        QFETCH(double, discount);
        QFETCH(int, limit);
        // discountLimitOf is static, so it is tested without any database.
        QCOMPARE(RightsStore::discountLimitOf(discount), qint16(limit));
    }

    void nullDiscountAndRights_data() { test::addEngineRows(); }
    void nullDiscountAndRights()
    {
        HALVERN_FRESH_DB(t);
        // With a NULL discount and NULL rights, loadrights still succeeds and overwrites the
        // pre-filled "x" and 9 with an empty string and 0.
        sql::exec(t.db(),
            "INSERT INTO rights (empid, emp_login, emp_password, emp_discount, emp_rights) VALUES (?, ?, ?, ?, ?)",
            {1, encryptpass("a"), PasswordHash::make("pw", PasswordHash::minimum()), sql::nullReal(), sql::nullText()});
        AppGlobals g;
        g.rightsString = "x";
        g.discountLimit = 9;
        QVERIFY(storeOf(t).loadrights("a", "pw", g));
        QCOMPARE(g.rightsString, QString());
        QCOMPARE(g.discountLimit, qint16(0));
    }

    // Two workstations change or delete the same account: the second is refused, nothing is lost.
    void twoWorkstationsOnOneAccount_data() { test::addInterleavingRows(true); }
    // Each callback builds its own RightsStore on the connection it is handed. This lets
    // checkInterleaving act as two workstations on employee 1's account.
    void twoWorkstationsOnOneAccount()
    {
        HALVERN_FRESH_DB(t);
        storeOf(t).insertAccount(1, "anna", "a-pw", 0, "1000000");
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) {
            return RightsStore(db, PasswordHash::minimum()).accountOfEmployee(1)->version;
        };
        // Passing std::nullopt as the password leaves the hash untouched. The mark is encoded in
        // the rights: "mine" writes 1100000, anything else writes 1010000.
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            return RightsStore(db, PasswordHash::minimum())
                .updateAccount(
                    1, "anna", std::nullopt, 0, mark == QLatin1String("mine") ? "1100000" : "1010000", version);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) {
            return RightsStore(db, PasswordHash::minimum()).deleteAccount(1, version);
        };
        // Maps the row back to the mark that last won, or to nullopt once the account has been
        // deleted.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            const std::optional<Account> a = RightsStore(db, PasswordHash::minimum()).accountOfEmployee(1);
            if (!a)
                return std::nullopt;
            return a->rights == QLatin1String("1100000") ? QStringLiteral("mine") : QStringLiteral("theirs");
        };
        test::checkInterleaving(t, r);
    }

    void maintainAccounts_data() { test::addEngineRows(); }
    void maintainAccounts()
    {
        HALVERN_FRESH_DB(t);
        const RightsStore store = storeOf(t);
        store.insertAccount(1, "anna", "a-pw", 5, "1000000");
        store.insertAccount(2, "ben", "b-pw", 0, "0100000");

        // The duplicate check compares scrambled forms: case-sensitive, own account excluded.
        QVERIFY(store.loginTaken("anna", 0));
        // The second argument is the employee whose own account is ignored. No inserted account
        // belongs to employee 0, so "anna" is taken for 0 and 2 but free for 1.
        QVERIFY(store.loginTaken("anna", 2));
        QVERIFY(!store.loginTaken("anna", 1));
        QVERIFY(!store.loginTaken("Anna", 0));

        const std::optional<Account> ben = store.accountOfEmployee(2);
        QVERIFY(ben);
        // Decrypt reverses the scrambling and recovers "ben" from the stored login.
        QCOMPARE(Decrypt(ben->scrambledLogin), QStringLiteral("ben"));
        QVERIFY(!store.accountOfEmployee(3));

        // Changing the name and rights but not the password keeps the hash.
        QCOMPARE(
            store.updateAccount(2, "benny", std::nullopt, 20, "0110100", ben->version), sql::VersionedWrite::Written);
        // The same read once more would undo that change: refused, nothing written.
        QCOMPARE(store.updateAccount(2, "ben", QString("x"), 0, "1111111", ben->version),
            sql::VersionedWrite::ChangedElsewhere);
        // The rename took effect and kept the old hash: b-pw now logs in as "benny", and "ben" no
        // longer exists.
        QVERIFY(store.chkuser("benny", "b-pw"));
        QVERIFY(!store.chkuser("ben", "b-pw"));
        QCOMPARE(store.accountOfEmployee(2)->rights, QStringLiteral("0110100"));
        QCOMPARE(store.accountOfEmployee(2)->discount, 20.0);

        // A new password passed with the current version is rehashed, so only new-pw works
        // afterwards.
        QCOMPARE(store.updateAccount(2, "benny", QString("new-pw"), 20, "0110100", store.accountOfEmployee(2)->version),
            sql::VersionedWrite::Written);
        QVERIFY(!store.chkuser("benny", "b-pw"));
        QVERIFY(store.chkuser("benny", "new-pw"));
        // No account exists for employee 9, so the answer is Gone whatever version is passed.
        QCOMPARE(store.updateAccount(9, "nobody", std::nullopt, 0, "0000000", 1), sql::VersionedWrite::Gone);

        QCOMPARE(store.deleteAccount(1, store.accountOfEmployee(1)->version), sql::VersionedWrite::Written);
        QVERIFY(!store.chkuser("anna", "a-pw"));
        // Once anna is deleted, firstAccount returns ben's row.
        QCOMPARE(store.firstAccount()->empid, qint64(2));
        const qint64 benVersion = store.accountOfEmployee(2)->version;
        // A version one below the current one is stale and refused. The current version deletes
        // the row, and repeating that delete finds nothing and gives Gone.
        QCOMPARE(store.deleteAccount(2, benVersion - 1), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(store.deleteAccount(2, benVersion), sql::VersionedWrite::Written);
        QVERIFY(!store.hasAnyAccount());
        QCOMPARE(store.deleteAccount(2, benVersion), sql::VersionedWrite::Gone);
    }
};

QTEST_GUILESS_MAIN(TestRightsStore)
#include "tst_rightsstore.moc"
