#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

namespace halvern {

// One change of one row, as the database ordered it.
struct RowChange {
    QString table; // as the schema names it: "PATIENT_DETAILS", "rx" ...
    qint64 id = 0; // the row's key; for rxphotos the patient, for ins_price the company
    qint64 version = 0; // the row's row_version after the change (0 for tables without one)
    bool deleted = false;

    bool operator==(const RowChange&) const = default;
};

// Tells whoever listens which rows of the clinic's shared tables other workstations (and this
// one) changed, in the order the database committed them, never by a workstation's clock.
//
// PostgreSQL: the tables' triggers raise NOTIFY halvern_changes, 'TABLE:id:version' (or
// 'TABLE:id:-' for a deleted row, '*' for a restore); the feed listens on a connection of its own.
// SQLite: the same triggers append to the table `changes` (an AUTOINCREMENT sequence, which is
// the commit order); the feed watches PRAGMA data_version on a connection of its own and reads
// the rows after the last sequence it saw. A restore gives the file a new generation
// (PRAGMA user_version), rows pruned before they were read leave a gap in the sequence, and a
// lost server connection is noticed by a heartbeat: each says "everything changed", once.
//
// One feed per open database (per named connection), made by the first of(). It runs on a
// thread of its own and emits from there, so a subscriber on any thread just connects a signal
// and looks at the tables it shows. Database::close() ends the feed of that connection.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    // The NOTIFY channel, the trigger name prefix and the setting that quiets the triggers
    // while a whole database is copied: the schema's triggers use the same names.
    static constexpr const char* channel = "halvern_changes";
    static constexpr const char* triggerPrefix = "feed_";
    static constexpr const char* quietSetting = "halvern.quiet";
    // How many rows of `changes` the triggers keep; older ones are pruned as new ones come.
    static constexpr int keptChanges = 100000;

    // The feed of this open connection's database, started on first use. A database no other
    // connection can open (SQLite in memory) gets a feed that only ever says closing().
    // Throws DbError when it cannot be started.
    static ChangeFeed& of(const QSqlDatabase& db);
    // Ends the feed of a connection (emits closing() first). Called by Database::close().
    static void closeFor(const QString& connectionName);
    // How often SQLite is looked at, and how often a server connection is checked, in ms:
    // for feeds started from now on (tests make it short).
    static void setDefaultInterval(int milliseconds);
    static int defaultInterval();

    // Tells every feed of the database that everything changed (after a restore or a bulk copy
    // into it). On PostgreSQL it is sent when the caller's transaction commits.
    static void announceReset(const QSqlDatabase& db);

    // Quiets the triggers of `db` while a whole database is copied into it, inside the caller's
    // transaction: a million rows would otherwise fill `changes` or the server's notification
    // queue. finish() puts them back and announces a reset; it must run before the commit.
    class BulkWrite {
    public:
        explicit BulkWrite(QSqlDatabase db);
        ~BulkWrite();
        BulkWrite(const BulkWrite&) = delete;
        BulkWrite& operator=(const BulkWrite&) = delete;
        void finish();

    private:
        QSqlDatabase m_db;
        QStringList m_triggers; // SQLite: the statements that make the dropped triggers again
        bool m_open = true;
    };

    ~ChangeFeed() override;

    QString connectionName() const { return m_connection; }
    // False for a database only its own connection sees.
    bool isWatching() const { return m_worker != nullptr; }
    // False while a server connection is lost.
    bool isConnected() const;
    // Looks at the database now instead of at the next interval.
    void checkNow();

Q_SIGNALS:
    // Rows changed, in commit order. Emitted on the feed's own thread.
    void changed(const QList<halvern::RowChange>& changes);
    // Changes may have been missed (a restore, a lost connection, a gap): reload what is shown.
    void everythingChanged();
    void connectionChanged(bool connected);
    // The connection is closing: let go of everything made for it. Emitted on the closing thread.
    void closing();

private:
    class Worker;
    ChangeFeed(const QSqlDatabase& db, int interval);

    QString m_connection;
    std::atomic<bool> m_connected {true};
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr; // lives on m_thread
};

} // namespace halvern

Q_DECLARE_METATYPE(halvern::RowChange)
