#include "backup/BackupDigest.h"

#include "data/DbError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sodium.h>
#include <sqlite3.h>

#include <cstring>

namespace halvern {

namespace {

class Connection {
public:
    explicit Connection(const QString& file)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open can still hand back a handle; it holds the detailed message, and
            // without one only the generic text for the code is left.
            const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            // The handle from a failed open must still be closed; sqlite3_close on a null handle
            // does nothing.
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QCoreApplication::translate("BackupDigest", "Cannot open %1: %2").arg(file, why));
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    // Both files are scratch copies: a crash makes them worthless anyway, so no waits for the disk.
    void scratch() const { exec("PRAGMA synchronous = OFF"); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return m_db; }
    // Reports the connection's latest error, so it is only meaningful right after a failing call
    // on this connection.
    [[noreturn]] void fail() const { throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    void exec(const char* statement) const
    {
        if (sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

private:
    sqlite3* m_db = nullptr;
};

class Statement {
public:
    Statement(const Connection& c, const QByteArray& text)
        : m_c(c)
    {
        if (sqlite3_prepare_v2(c.get(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            c.fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // True for each row and false once the statement is done; any other result code throws.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_c.fail();
        return false;
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    // A reference, so a Statement must not outlive the Connection it was prepared on.
    const Connection& m_c;
    sqlite3_stmt* m_stmt = nullptr;
};

class Hash {
public:
    Hash() { crypto_hash_sha256_init(&m_state); }
    void add(const void* data, size_t size)
    {
        crypto_hash_sha256_update(&m_state, static_cast<const unsigned char*>(data), size);
    }
    // Hashes the value's raw in-memory bytes, so its byte order is the machine's own.
    void addNumber(qint64 v) { add(&v, sizeof v); }
    // Each piece carries its kind and length, so no two different contents read the same.
    void addTagged(char tag, const void* data, size_t size)
    {
        add(&tag, 1);
        addNumber(qint64(size));
        add(data, size);
    }
    void addColumn(sqlite3_stmt* s, int i)
    {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(s, i);
            addTagged('i', &v, sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(s, i);
            addTagged('f', &v, sizeof v);
            break;
        }
        case SQLITE_TEXT: {
            const void* p = sqlite3_column_text(s, i);
            // The byte count is read after the text pointer, as SQLite needs, so the length
            // matches the bytes that were handed out.
            addTagged('t', p, size_t(sqlite3_column_bytes(s, i)));
            break;
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(s, i);
            addTagged('b', p, size_t(sqlite3_column_bytes(s, i)));
            break;
        }
        default:
            // A NULL is still tagged with zero length, so a NULL and an empty text or blob ('t' or
            // 'b') hash differently.
            addTagged('n', "", 0);
            break;
        }
    }
    // Finishes the hash, so it must be called once and last. The 32 bytes come back as 64
    // lowercase hex characters.
    QByteArray hex()
    {
        unsigned char out[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final(&m_state, out);
        return QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
    }

private:
    crypto_hash_sha256_state m_state;
};

// Embedded double quotes are doubled, so a"b becomes "a""b" and any table name is safe to use as
// an identifier.
QByteArray quoted(const QByteArray& name)
{
    QByteArray q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// Everything of the file but the digest's own table: the header values a copy carries over, the
// schema, and every row of every table in storage order.
QByteArray contentDigest(const Connection& c)
{
    Hash h;
    const QByteArray digestTable = BackupDigest::tableName().toUtf8();
    for (const char* pragma : {"PRAGMA user_version", "PRAGMA application_id", "PRAGMA encoding"}) {
        Statement s(c, pragma);
        while (s.next())
            h.addColumn(s.get(), 0);
    }
    QList<QByteArray> tables;
    {
        // The order comes from type and name and not from where the rows sit, so two files with
        // the same schema hash the same.
        Statement s(c, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
        while (s.next()) {
            const QByteArray name(
                reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)), sqlite3_column_bytes(s.get(), 1));
            const QByteArray owner(
                reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2)), sqlite3_column_bytes(s.get(), 2));
            // Leaves out the digest table and every index or trigger that belongs to it, so
            // storing the digest does not change what it covers.
            if (owner == digestTable)
                continue;
            for (int i = 0; i < 4; ++i)
                h.addColumn(s.get(), i);
            // Only real tables are read for rows; views, indexes and triggers count only through
            // their schema row.
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)), "table") == 0)
                tables << name;
        }
    }
    for (const QByteArray& table : tables) {
        // The table name, and a marker before each row, keep row and table boundaries in the hash.
        // Without them, rows moved between tables could give the same digest.
        h.addTagged('T', table.constData(), size_t(table.size()));
        Statement s(c, "SELECT * FROM " + quoted(table) + " ORDER BY rowid");
        const int columns = sqlite3_column_count(s.get());
        while (s.next()) {
            h.addTagged('R', "", 0);
            for (int i = 0; i < columns; ++i)
                h.addColumn(s.get(), i);
        }
    }
    return h.hex();
}

} // namespace

void BackupDigest::seal(const QString& file)
{
    Connection c(file);
    c.scratch();
    const QByteArray digest = contentDigest(c);
    const QByteArray table = tableName().toUtf8();
    // Takes the write lock first. If a later step throws, the transaction is still open when the
    // connection closes, and SQLite rolls it back.
    c.exec("BEGIN IMMEDIATE");
    // Drops any earlier digest table, so the file holds exactly one digest row.
    c.exec(QByteArray("DROP TABLE IF EXISTS " + table).constData());
    c.exec(QByteArray("CREATE TABLE " + table + " (sha256 TEXT NOT NULL)").constData());
    {
        Statement insert(c, "INSERT INTO " + table + " (sha256) VALUES (?)");
        // SQLITE_TRANSIENT makes SQLite copy the text, so the digest array does not need to
        // outlive the insert.
        sqlite3_bind_text(insert.get(), 1, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
        insert.next();
    }
    c.exec("COMMIT");
}

void BackupDigest::verifyAndRemove(const QString& file)
{
    Connection c(file);
    c.scratch();
    const QByteArray table = tableName().toUtf8();
    QByteArrayList stored;
    {
        Statement exists(c, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        sqlite3_bind_text(exists.get(), 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        // Anything other than exactly one table with that name counts as no digest.
        if (!exists.next() || sqlite3_column_int(exists.get(), 0) != 1)
            throw DbError(QCoreApplication::translate(
                "BackupDigest", "The backup carries no digest of its content, so it cannot be checked."));
        Statement s(c, "SELECT sha256 FROM " + table);
        while (s.next())
            stored << QByteArray(
                reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)), sqlite3_column_bytes(s.get(), 0));
    }
    // More or fewer than one stored row is treated as damage, just as a mismatch is. The
    // recomputed digest skips the digest table, exactly as seal's did.
    if (stored.size() != 1 || stored.first() != contentDigest(c))
        throw DbError(QCoreApplication::translate(
            "BackupDigest", "The backup is damaged: its content does not match its digest."));
    // Runs in autocommit, which leaves the file with no digest table after a successful check.
    c.exec(QByteArray("DROP TABLE " + table).constData());
}

} // namespace halvern
