#include "data/ChangeFeed.h"
#include "data/AuditTrail.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUuid>

Q_LOGGING_CATEGORY(lcFeed, "halvern.feed")

namespace halvern {

namespace {

// Guards registry(); closeAll() and closeFor() take entries under it but delete feeds outside it.
QMutex registryMutex;
QHash<QString, ChangeFeed*>& registry()
{
    static QHash<QString, ChangeFeed*> feeds;
    return feeds;
}
// Read only when a feed is created, so a change reaches later feeds alone.
std::atomic<int> intervalMs {300};

// Rows read from `changes` per statement: a large batch arrives in a few slices.
constexpr int readSlice = 5000;

void closeAll()
{
    // The names are copied first because closeFor() locks registryMutex itself, and QMutex is not
    // recursive.
    QStringList names;
    {
        QMutexLocker lock(&registryMutex);
        names = registry().keys();
    }
    for (const QString& name : names)
        ChangeFeed::closeFor(name);
}

bool watchable(const QSqlDatabase& db)
{
    // A second connection to an in-memory SQLite database would open a different, empty database,
    // so there is nothing it could watch.
    if (Dialect::of(db).isSQLite()) {
        const QString file = db.databaseName();
        return !file.isEmpty() && file != QLatin1String(":memory:") && !file.startsWith(QLatin1String("file::memory:"));
    }
    return true;
}

// "TABLE:id:version", "TABLE:id:-" or "*".
bool parsePayload(const QString& payload, RowChange& change)
{
    // "rx:42:7" gives table rx, id 42, version 7; "rx:42:-" gives a deletion with version 0;
    // "rx:x:7" fails at the id; "*" has one part and fails here.
    const QStringList parts = payload.split(u':');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    change.table = parts.at(0);
    change.id = parts.at(1).toLongLong(&ok);
    if (!ok)
        return false;
    change.deleted = parts.at(2) == QLatin1String("-");
    change.version = change.deleted ? 0 : parts.at(2).toLongLong(&ok);
    return ok;
}

} // namespace

// ------------------------------------------------------------------ worker

// Lives on the feed's thread with a connection of its own; emits the feed's signals from there.
class ChangeFeed::Worker : public QObject {
public:
    Worker(ChangeFeed* feed, QString source, int interval, bool sqlite)
        : m_feed(feed)
        , m_source(std::move(source))
        , m_name(QStringLiteral("halvern_feed_") + QUuid::createUuid().toString(QUuid::Id128))
        , m_interval(interval)
        , m_sqlite(sqlite)
    {
    }

    // Opens the connection and takes the present position, so whatever commits after this
    // returns is reported. Empty on success, else the reason.
    QString start()
    {
        try {
            // The clone is made on the worker thread because a Qt connection may only be used on
            // the thread that made it.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, m_name);
            if (!db.open())
                return db.lastError().text();
            if (m_sqlite)
                takePosition(db);
            else
                listen(db);
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        m_timer = new QTimer(this);
        // With the default 300 ms, SQLite is polled every 300 ms and a server connection is
        // checked every 900 ms.
        m_timer->setInterval(m_sqlite ? m_interval : m_interval * 3);
        connect(m_timer, &QTimer::timeout, this, [this] { m_sqlite ? poll() : heartbeat(); });
        m_timer->start();
        return {};
    }

    void stop()
    {
        delete m_timer;
        m_timer = nullptr;
        {
            // The handle is scoped so no copy still refers to the connection when removeDatabase()
            // runs.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    void poll()
    {
        // checkNow() queues poll() on either engine, so a server feed ignores it here.
        if (!m_sqlite)
            return;
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        try {
            const qint64 version = sql::scalar(db, QStringLiteral("PRAGMA data_version")).toLongLong();
            // An unchanged data_version means no commit reached the file since the last look.
            if (version == m_dataVersion)
                return;
            m_dataVersion = version;
            const qint64 generation = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
            // announceReset() writes a fresh user_version, so a differing value means the file's
            // history no longer continues ours.
            if (generation != m_generation) {
                // Another file was put in place (a restore): its changes say nothing about ours.
                m_generation = generation;
                m_lastSeq = lastSequence(db);
                Q_EMIT m_feed->everythingChanged();
                return;
            }
            for (;;) {
                QList<RowChange> changes;
                qint64 first = 0;
                qint64 last = m_lastSeq;
                {
                    // Reads at most readSlice rows after the last sequence seen, in sequence
                    // order.
                    QSqlQuery q = sql::exec(db,
                        QStringLiteral("SELECT seq, table_name, row_id, version FROM changes"
                                       " WHERE seq > ? ORDER BY seq LIMIT %1")
                            .arg(readSlice),
                        {m_lastSeq});
                    while (q.next()) {
                        last = q.value(0).toLongLong();
                        if (first == 0)
                            first = last;
                        RowChange c;
                        c.table = q.value(1).toString();
                        c.id = q.value(2).toLongLong();
                        // A NULL version marks a deleted row.
                        c.deleted = q.value(3).isNull();
                        c.version = c.deleted ? 0 : q.value(3).toLongLong();
                        changes.append(c);
                    }
                }
                if (changes.isEmpty())
                    return;
                // With m_lastSeq 100 and a first row of 105, rows 101 to 104 were pruned unread,
                // so the feed jumps to the current end.
                if (first != m_lastSeq + 1) {
                    // The rows between were pruned before this workstation read them.
                    m_lastSeq = lastSequence(db);
                    Q_EMIT m_feed->everythingChanged();
                    return;
                }
                m_lastSeq = last;
                Q_EMIT m_feed->changed(changes);
                // A full slice means more may be waiting: 12000 new rows give changed() three
                // times, with 5000, 5000 and 2000.
                if (changes.size() < readSlice)
                    return;
            }
        } catch (const std::exception& e) {
            qCWarning(lcFeed) << "Reading the changes failed:" << e.what();
        }
    }

    void heartbeat()
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // m_connected starts true, so the first beat only checks the connection.
        if (m_connected) {
            QSqlQuery q(db);
            if (db.isOpen() && q.exec(QStringLiteral("SELECT 1")))
                return;
            qCWarning(lcFeed) << "The change feed lost its server connection:" << q.lastError().text();
            setConnected(false);
            // Closing it sends the next beat into the reopen branch below.
            db.close();
            return;
        }
        // Lost: try again at every beat. What changed meanwhile is unknown.
        try {
            if (!db.open())
                return;
            // The reopened connection keeps its driver, so listen() subscribes again but does not
            // connect the signal twice.
            listen(db);
        } catch (const std::exception&) {
            db.close();
            return;
        }
        setConnected(true);
        // Notifications sent while disconnected never arrive, hence the reset.
        Q_EMIT m_feed->everythingChanged();
    }

private:
    qint64 lastSequence(const QSqlDatabase& db) const
    {
        // sqlite_sequence holds the largest sequence handed out; with no row yet the value
        // converts to 0.
        return sql::scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'changes'")).toLongLong();
    }

    void takePosition(const QSqlDatabase& db)
    {
        m_dataVersion = sql::scalar(db, QStringLiteral("PRAGMA data_version")).toLongLong();
        m_generation = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
        m_lastSeq = lastSequence(db);
    }

    void listen(const QSqlDatabase& db)
    {
        QSqlDriver* driver = db.driver();
        // Throws on failure, which start() turns into its error text and heartbeat() into another
        // attempt.
        if (!driver->subscribeToNotification(QString::fromLatin1(channel)))
            throw DbError(QStringLiteral("Cannot listen for changes: %1").arg(driver->lastError().text()));
        // A reopened connection keeps its driver: connected once.
        if (!m_listening) {
            connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource, const QVariant& payload) {
                    if (name == QLatin1String(channel))
                        notified(payload.toString());
                });
            m_listening = true;
        }
    }

    // The driver hands notifications over one by one as they are read from the socket; those
    // read together leave together.
    void notified(const QString& payload)
    {
        if (payload == QLatin1String("*")) {
            m_pending.clear();
            m_reset = true;
        } else {
            RowChange c;
            if (parsePayload(payload, c))
                m_pending.append(c);
        }
        // Only one flush is queued at a time: three notifications read together give one changed()
        // with three rows.
        if (!m_flushQueued) {
            m_flushQueued = true;
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
        }
    }

    void flush()
    {
        m_flushQueued = false;
        // A reset is emitted before any rows gathered after the "*" in the same batch.
        if (m_reset) {
            m_reset = false;
            Q_EMIT m_feed->everythingChanged();
        }
        if (!m_pending.isEmpty()) {
            const QList<RowChange> changes = std::exchange(m_pending, {});
            Q_EMIT m_feed->changed(changes);
        }
    }

    void setConnected(bool connected)
    {
        m_connected = connected;
        // Also written to the feed's atomic, which isConnected() reads from other threads.
        m_feed->m_connected = connected;
        Q_EMIT m_feed->connectionChanged(connected);
    }

    ChangeFeed* m_feed;
    QString m_source;
    QString m_name;
    int m_interval;
    bool m_sqlite;
    QTimer* m_timer = nullptr;
    bool m_connected = true;
    bool m_listening = false;
    // SQLite
    qint64 m_dataVersion = -1;
    qint64 m_generation = 0;
    qint64 m_lastSeq = 0;
    // PostgreSQL
    QList<RowChange> m_pending;
    bool m_reset = false;
    bool m_flushQueued = false;
};

// ------------------------------------------------------------------ feed

ChangeFeed::ChangeFeed(const QSqlDatabase& db, int interval)
    : m_connection(db.connectionName())
{
    // Without a thread and a Worker, isWatching() stays false and the feed only ever emits
    // closing().
    if (!watchable(db))
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("halvern change feed"));
    m_worker = new Worker(this, m_connection, interval, Dialect::of(db).isSQLite());
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
    QString error;
    // Waits until start() has run on the worker thread; error is captured by reference, which the
    // blocking call makes valid.
    QMetaObject::invokeMethod(
        m_worker, [&] { error = m_worker->start(); }, Qt::BlockingQueuedConnection);
    if (!error.isEmpty()) {
        // A throwing constructor runs no destructor, so the Worker is stopped, its thread ended
        // and the Worker deleted here first.
        QMetaObject::invokeMethod(
            m_worker, [this] { m_worker->stop(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_worker;
        m_worker = nullptr;
        throw DbError(QStringLiteral("The change feed cannot start: %1").arg(error));
    }
}

ChangeFeed::~ChangeFeed()
{
    if (m_worker) {
        // The Worker stops on its own thread, and is deleted only after that thread has finished.
        QMetaObject::invokeMethod(
            m_worker, [this] { m_worker->stop(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_worker;
    }
}

ChangeFeed& ChangeFeed::of(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("The change feed needs an open database."));
    QMutexLocker lock(&registryMutex);
    if (ChangeFeed* feed = registry().value(db.connectionName()))
        return *feed;
    // Runs once: registers the types the queued signals carry and has closeAll() run when the
    // application ends.
    static const bool cleanup = [] {
        qRegisterMetaType<RowChange>();
        qRegisterMetaType<QList<RowChange>>();
        qAddPostRoutine(closeAll);
        return true;
    }();
    Q_UNUSED(cleanup);
    // If the constructor throws, nothing is registered and the next of() tries again.
    auto* feed = new ChangeFeed(db, intervalMs.load());
    registry().insert(db.connectionName(), feed);
    return *feed;
}

void ChangeFeed::closeFor(const QString& connectionName)
{
    ChangeFeed* feed = nullptr;
    {
        QMutexLocker lock(&registryMutex);
        // take() removes the entry, so a second call for the same name returns at once.
        feed = registry().take(connectionName);
    }
    if (!feed)
        return;
    // Emitted on the caller's thread, before the feed and its thread are gone.
    Q_EMIT feed->closing();
    delete feed;
}

// Values below 10 ms are raised to 10; 0 becomes 10.
void ChangeFeed::setDefaultInterval(int milliseconds) { intervalMs = std::max(10, milliseconds); }
int ChangeFeed::defaultInterval() { return intervalMs; }

bool ChangeFeed::isConnected() const { return m_connected; }

void ChangeFeed::checkNow()
{
    // Queued, so poll() runs on the worker thread with the Worker's connection.
    if (m_worker)
        QMetaObject::invokeMethod(
            m_worker, [this] { m_worker->poll(); }, Qt::QueuedConnection);
}

void ChangeFeed::announceReset(const QSqlDatabase& db)
{
    if (Dialect::of(db).isSQLite()) {
        const qint64 current = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
        qint64 next = current;
        // bounded() never returns 0, and the loop rejects the current value, so every SQLite
        // worker sees a new generation.
        while (next == current || next == 0)
            next = QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max());
        sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(next));
        return;
    }
    // pg_notify() is transactional, so the reset is sent when the caller's transaction commits.
    sql::exec(db, QStringLiteral("SELECT pg_notify(?, '*')"), {QString::fromLatin1(channel)});
}

// ------------------------------------------------------------------ bulk writes

ChangeFeed::BulkWrite::BulkWrite(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (!Dialect::of(m_db).isSQLite()) {
        // Until the transaction ends.
        sql::exec(m_db, QStringLiteral("SELECT set_config(?, 'on', true)"), {QString::fromLatin1(quietSetting)});
        return;
    }
    // SQLite has no setting a trigger could read: the feed's triggers step aside for the copy
    // and come back exactly as they were.
    // The audit trail's triggers step aside too: the copy brings its own trail.
    AuditTrail::detach(m_db);
    QStringList names;
    {
        // '_' is a LIKE wildcard, so the prefix is escaped: "feed_" becomes "feed\_%".
        QSqlQuery q = sql::exec(m_db,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE ? ESCAPE '\\'"
                           " ORDER BY name"),
            {QString::fromLatin1(triggerPrefix).replace(u'_', QStringLiteral("\\_")) + u'%'});
        while (q.next()) {
            names << q.value(0).toString();
            // The sql column holds each trigger's CREATE statement, replayed by finish().
            m_triggers << q.value(1).toString();
        }
    }
    for (const QString& name : names)
        sql::exec(m_db, QStringLiteral("DROP TRIGGER \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
}

// Without finish() the caller rolls its transaction back, and the triggers with it.
ChangeFeed::BulkWrite::~BulkWrite() = default;

void ChangeFeed::BulkWrite::finish()
{
    // m_open makes finish() run once; later calls do nothing.
    if (!m_open)
        return;
    for (const QString& statement : std::as_const(m_triggers))
        sql::exec(m_db, statement);
    AuditTrail::attach(m_db);
    // Turned off explicitly so the triggers fire again for the rest of the transaction.
    if (!Dialect::of(m_db).isSQLite())
        sql::exec(m_db, QStringLiteral("SELECT set_config(?, 'off', true)"), {QString::fromLatin1(quietSetting)});
    announceReset(m_db);
    m_open = false;
}

} // namespace halvern
