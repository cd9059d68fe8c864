// A server that goes away while the program is connected: the status bar says so once, a
// save meanwhile is refused plainly and writes nothing, and once the server is back the next
// save goes through on the same connection. The test runs a private server of its own, so
// stopping it disturbs no other test.
#include "PatientFixture.h"
#include "TestDatabase.h"

#include "core/Messenger.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "patients/PatientStore.h"
#include "ui/widgets/ConnectionStatus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace halvern;
using namespace halvern::test;

namespace {

// A PostgreSQL server of the test's own, made by the project's test server script.
class PrivateServer {
public:
    PrivateServer()
    {
        // The server runs as the postgres user when the test runs as root: it must reach the folder.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther);
        const QUrl shared(qEnvironmentVariable("HALVERN_TEST_PG"));
        m_port = shared.port(54329) + 500;
    }
    ~PrivateServer() { run(QStringLiteral("stop")); }

    bool start() { return run(QStringLiteral("start")); }
    bool stop() { return run(QStringLiteral("stop")); }
    QString url() const { return QStringLiteral("postgresql://127.0.0.1:%1/postgres?user=postgres").arg(m_port); }
    QString output() const { return m_output; }

private:
    bool run(const QString& command)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HALVERN_PG_DIR"), QDir(m_dir.path()).filePath(QStringLiteral("pg")));
        env.insert(QStringLiteral("HALVERN_PG_PORT"), QString::number(m_port));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {QStringLiteral(HALVERN_PG_SCRIPT), command});
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        m_output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return ok;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_output;
};

} // namespace

class TestConnectionLoss : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ChangeFeed::setDefaultInterval(50); }

    void aSaveDuringAnOutageIsRefusedAndTheNextOneWorks()
    {
        if (qEnvironmentVariableIsEmpty("HALVERN_TEST_PG"))
            QSKIP("needs PostgreSQL (HALVERN_TEST_PG)");
        PrivateServer server;
        QVERIFY2(server.start(), qPrintable(server.output()));
        const QString name = QStringLiteral("connection_loss");
        {
            QSqlDatabase db = Database::open(DatabaseUrl::parse(server.url(), {}), name);
            Schema::migrate(db);
            const qint64 doctor = addDoctor(db, "Omar");
            const qint64 id = addPatient(db, patient("Anna", "Maria", doctor, "0501"));
            ScriptedMessenger messenger;
            ConnectionStatus status(db, messenger);
            QVERIFY(status.text().contains(QStringLiteral("127.0.0.1:")));
            QVERIFY(status.text().endsWith(QStringLiteral("connected")));
            QVERIFY(!status.text().contains(QStringLiteral("postgres?"))); // the address, nothing else

            PatientStore store(db);
            Patient p = *store.find(id);
            QVERIFY2(server.stop(), qPrintable(server.output()));
            p.city = QStringLiteral("Dubai");
            try {
                store.update(p, FileNumberPlan::AutoNumber);
                QFAIL("a save without a server went through");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), Database::lostConnectionMessage());
            }
            // Still down: refused the same way, never a half-written row.
            QVERIFY_THROWS_EXCEPTION(DbError, store.update(p, FileNumberPlan::AutoNumber));
            QTRY_VERIFY_WITH_TIMEOUT(!status.isConnected(), 5000);
            QVERIFY(status.text().contains(QStringLiteral("connection lost")));
            QTest::qWait(300);
            QCOMPARE(messenger.messages().size(), 1); // said once, not at every beat
            QCOMPARE(messenger.last()->icon, Messenger::Icon::Warning);

            QVERIFY2(server.start(), qPrintable(server.output()));
            QTRY_VERIFY_WITH_TIMEOUT(status.isConnected(), 10000);
            QCOMPARE(messenger.messages().size(), 1);
            QCOMPARE(store.find(id)->city, QString()); // nothing of the refused saves
            QCOMPARE(store.update(p, FileNumberPlan::AutoNumber), PatientWrite::Written);
            QCOMPARE(store.find(id)->city, QStringLiteral("Dubai"));
        }
        Database::close(name);
    }
};

QTEST_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
