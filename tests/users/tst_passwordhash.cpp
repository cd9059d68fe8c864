/*
 * Checks PasswordHash against libsodium's Argon2id. make() turns a password and a WorkFactor into
 * an encoded string starting with $argon2id$, and verify() checks typed text against such a
 * string. The cases require an exact, case- and blank-sensitive match, a fresh salt on every call,
 * and refusal of anything that is not a well-formed hash. fromSettings() reads the work factor
 * from the security group of a Settings file, and falls back to libsodium's interactive limits.
 */
#include "core/Settings.h"
#include "users/PasswordHash.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>

using namespace halvern;

class TestPasswordHash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verifies_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Each row hashes the first column and verifies the second. Acceptance needs an exact
        // character-for-character match, so a change of case, a trailing blank or a diaeresis
        // rejects.
        QTest::newRow("right") << "7359"
                               << "7359" << true;
        QTest::newRow("wrong") << "7359"
                               << "7358" << false;
        QTest::newRow("case") << "Secret"
                              << "secret" << false;
        QTest::newRow("trailing blank counts") << "pw"
                                               << "pw " << false;
        // An empty password still gets a real hash, and it verifies only against empty input.
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("empty refuses text") << ""
                                            << "x" << false;
        QTest::newRow("text refuses empty") << "x"
                                            << "" << false;
        QTest::newRow("quotes and non-ASCII")
            << QStringLiteral("O'Br\u00efen\" --;") << QStringLiteral("O'Br\u00efen\" --;") << true;
        QTest::newRow("non-ASCII differs") << QStringLiteral("\u00efn") << QStringLiteral("in") << false;
    }
    void verifies()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const QString hash = PasswordHash::make(password, PasswordHash::minimum());
        // Every row's stored form must carry the Argon2id prefix and must never equal the input,
        // the empty password included.
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(hash != password);
        QCOMPARE(PasswordHash::verify(hash, typed), accepted);
    }

    // Hashing the same password twice gives different strings because each make() call takes a new
    // salt. Both still verify, so verify reads the salt from the stored string itself.
    void saltedEachTime()
    {
        const QString a = PasswordHash::make(QStringLiteral("7359"), PasswordHash::minimum());
        const QString b = PasswordHash::make(QStringLiteral("7359"), PasswordHash::minimum());
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify(a, QStringLiteral("7359")));
        QVERIFY(PasswordHash::verify(b, QStringLiteral("7359")));
    }

    // Stored values that are not encoded hashes must be refused even when they equal the typed
    // text, as in the clear text row.
    void notAHashNeverVerifies_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty column, empty password") << ""
                                                      << "";
        QTest::newRow("clear text stored") << "7359"
                                           << "7359";
        QTest::newRow("scrambled digits") << "22242026"
                                          << "7359";
        QTest::newRow("over-long") << QString(300, u'$') << "";
    }
    void notAHashNeverVerifies()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(!PasswordHash::verify(stored, typed));
    }

    void damagedHashNeverVerifies()
    {
        QString hash = PasswordHash::make(QStringLiteral("7359"), PasswordHash::minimum());
        // Changing one character near the end alters the encoded hash. Choosing B when the
        // character is already A makes sure the string really changes.
        hash[hash.size() - 3] = hash.at(hash.size() - 3) == u'A' ? u'B' : u'A';
        QVERIFY(!PasswordHash::verify(hash, QStringLiteral("7359")));
    }

    void workFactorFromSettings()
    {
        // The file does not exist yet, so the first Settings finds no security keys and
        // fromSettings returns the interactive defaults.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("halvern.conf"));
        {
            Settings defaults(file);
            const PasswordHash::WorkFactor w = PasswordHash::fromSettings(defaults);
            QCOMPARE(w.opsLimit, quint64(crypto_pwhash_OPSLIMIT_INTERACTIVE));
            QCOMPARE(w.memLimit, quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        }
        {
            // The raw QSettings lives in its own scope so its destructor writes the values to the
            // file before the next Settings reads it.
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("security/passwordOpsLimit"), 3);
            raw.setValue(QStringLiteral("security/passwordMemLimit"), quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        }
        const PasswordHash::WorkFactor w = PasswordHash::fromSettings(Settings(file));
        QCOMPARE(w.opsLimit, quint64(3));
        QCOMPARE(w.memLimit, quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        // The hash records its own work factor (m in KiB, t passes).
        QVERIFY(PasswordHash::make(QStringLiteral("x"), w)
                    .contains(QStringLiteral("$m=%1,t=3,").arg(quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024))));
        // A work factor below the interactive level is raised to it.
        {
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("security/passwordOpsLimit"), 1);
            // Ops 1 and 1 << 20 (1048576) bytes are both below the interactive limits, so
            // fromSettings returns those limits instead.
            raw.setValue(QStringLiteral("security/passwordMemLimit"), 1 << 20);
        }
        const PasswordHash::WorkFactor weak = PasswordHash::fromSettings(Settings(file));
        QCOMPARE(weak.opsLimit, quint64(crypto_pwhash_OPSLIMIT_INTERACTIVE));
        QCOMPARE(weak.memLimit, quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE));
    }

    void workFactorOutOfRangeIsRefused()
    {
        // Zero ops and zero memory are outside libsodium's accepted range, and make reports this
        // by throwing std::runtime_error instead of returning a string.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PasswordHash::make(QStringLiteral("x"), {0, 0}));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
