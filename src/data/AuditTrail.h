#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace halvern {

// Who is at work on a connection: written into every event it causes.
struct AuditIdentity {
    QString account; // the login name
    qint64 employeeId = 0; // 0: none
    QString workstation; // the host name
};

// One event as the trail holds it.
struct AuditEvent {
    qint64 seq = 0;
    QString time; // the database's clock, UTC, "yyyy-MM-dd HH:mm:ss.zzz"
    QString account;
    QVariant employeeId; // NULL when none
    QString workstation;
    QString action;
    QString table;
    QString recordId; // "12", or "12/3" for a row of two keys
    QVariant patientId; // NULL when the row concerns no patient
    QString details; // JSON {"column": [old, new]}; for an export {"rows": n}
    QString previousHash; // SHA-256 (hex) of the event before
};

// What a check of the chain found: the first event that does not follow from the one before
// (a changed, removed or inserted event), or that the newest event is not the one the chain ends at.
struct AuditCheck {
    qint64 checked = 0; // events looked at
    std::optional<qint64> brokenAt; // the first broken event's number
    QString problem; // what is wrong there
    bool ok() const { return !brokenAt; }
};

// The append-only trail of who did what. Every insert, update and delete of the clinic's tables is
// written by triggers, inside the writing transaction, so a rolled-back save leaves no event; reads, exports, logins
// and restores are written through record(). Each event carries the SHA-256 of the one before it; the head row
// `audit_head` (locked by every append) keeps the newest number and hash, so two workstations
// append one after the other and never fork the chain.
//
// The events name who caused them from the connection: PostgreSQL session settings
// (halvern.account, halvern.employee, halvern.workstation), SQLite functions registered on every
// connection this program opens. A connection with no identity of its own takes the one given by
// setDefaultIdentity() (the logged-in account); on PostgreSQL the database role stands in.
//
// PostgreSQL keeps the triggers in the database (a write by another tool is recorded too). SQLite
// keeps only the trail's tables and the guards that refuse a change of an event in the file; the
// triggers that write events are TEMP triggers each connection of the program makes (attach()),
// since they call the program's functions no other tool has. A file editor can change anything in a
// SQLite file anyway: verify() is what finds it.
class AuditTrail {
public:
    // The prefix of the triggers that record the tables' rows, and the setting that quiets them
    // (with the change feed's) while a whole database is copied in.
    static constexpr const char* triggerPrefix = "audit_row_";
    static constexpr const char* quietSetting = "halvern.quiet";
    // Quiets the trail's row triggers alone (not the other triggers) until the transaction ends.
    static constexpr const char* pauseSetting = "halvern.audit_paused";

    // Registers the SQLite functions the triggers call for every connection opened from now on.
    // Database::open() calls it; a program that opens SQLite otherwise calls it first.
    static void install();

    static void setDefaultIdentity(const AuditIdentity& identity);
    static AuditIdentity defaultIdentity();
    // Names who works on this connection (PostgreSQL: for the session). Throws DbError.
    static void setIdentity(const QSqlDatabase& db, const AuditIdentity& identity);
    // The default identity on this connection.
    static void applyDefaultIdentity(const QSqlDatabase& db) { setIdentity(db, defaultIdentity()); }
    // A worker's clone of the shared connection, before it writes: the default identity and, on
    // SQLite, the connection's trail triggers (a clone is not opened by Database::open()).
    static void prepareClone(const QSqlDatabase& db)
    {
        applyDefaultIdentity(db);
        attach(db);
    }
    static QString thisWorkstation();

    // Appends one event. Inside the caller's transaction when one is open. Throws DbError.
    static void record(const QSqlDatabase& db, const QString& action, const QString& table, const QString& recordId,
        const QVariant& patientId = {}, const QString& details = {});
    // A record shown to the user.
    static void recordRead(const QSqlDatabase& db, const QString& table, qint64 recordId, qint64 patientId);
    // A list or report of `rows` rows shown to print, written to a file or printed (-1: not a list).
    static void recordExport(const QSqlDatabase& db, const QString& action, const QString& what, qint64 rows,
        const QVariant& patientId = {});

    // Checks the chain: the whole of it, or only the newest `lastEvents` (a start-up sample).
    static AuditCheck verify(const QSqlDatabase& db, qint64 lastEvents = 0);

    // The SHA-256 (hex) of an event, over its fields as stored: the same on both engines.
    static QString hashOf(const AuditEvent& event);
    // The hash the chain starts from.
    static QString genesisHash();

    // The trail's tables, triggers and functions, for the schema's migration.
    static void createSchema(const QSqlDatabase& db);
    // SQLite: makes (afresh) this connection's TEMP triggers that write the events; nothing before
    // the trail's tables exist. Database::open() and Schema::migrate() call it. Throws DbError.
    static void attach(const QSqlDatabase& db);
    // SQLite: removes them, for a copy that brings its own trail or a change of the tables.
    static void detach(const QSqlDatabase& db);
    // Inside a transaction: rows the program generates itself (a demo clinic) are not written one
    // event each; the caller records one event for them. resumeRows() before the commit.
    static void pauseRows(const QSqlDatabase& db);
    static void resumeRows(const QSqlDatabase& db);
    // The clinic's tables whose rows the triggers record.
    static QStringList auditedTables();
};

} // namespace halvern
