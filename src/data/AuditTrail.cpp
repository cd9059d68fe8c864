#include "data/AuditTrail.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSysInfo>

#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <future>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <sqlite3.h>

namespace halvern {

namespace {

// How each audited table names its row and the patient it concerns.
struct AuditedTable {
    const char* table;
    const char* key;
    const char* secondKey; // "" when one column names the row
    const char* patient; // "" when the row concerns no patient
};

const AuditedTable auditedTableList[] = {
    {"setup", "setupId", "", ""},
    {"TIMINGS", "timeId", "", ""},
    {"rights", "rightsId", "", ""},
    {"EMPLOYEES", "empId", "", ""},
    {"DESIGNATIONS", "desigId", "", ""},
    {"PATIENT_DETAILS", "patientId", "", "patientId"},
    {"APPOINTMENTS", "appId", "", "app_patientId"},
    {"rx", "rxid", "", "rx_patient"},
    {"rx_diseases", "diseaseid", "", ""},
    {"DISEASES", "diseaseId", "", ""},
    {"rxphotos", "patientId", "photonum", "patientId"},
    {"TREATMENTS", "treatId", "", ""},
    {"PATIENT_INSURANCES", "insId", "", ""},
    {"ins_price", "treat_code", "ins_compid", ""},
    {"INVOICES", "invId", "", "inv_patient"},
    {"INV_TREATMENTS", "treat_invId", "", ""},
    {"EXPENSE_CATEGORY", "exp_catId", "", ""},
    {"EXPENSES", "expId", "", ""},
    {"TITLES", "titleId", "", ""},
    {"SEX", "sexId", "", ""},
    {"PATIENT_NATIONALITY", "locationId", "", ""},
    {"PAYMENT_MODES", "modeId", "", ""},
    {"PAYMENT_STATUS", "payment_statusId", "", ""},
    {"DEPARTMENTS", "deptId", "", ""},
    {"DAY_CLOSES", "closeId", "", ""},
    {"DAY_CLOSE_LINES", "lineId", "", ""},
    {"DAY_CLOSE_INVOICES", "snap_invoice", "snap_close", ""},
    {"DAY_CLOSE_PENDING", "pending_invoice", "", ""},
    {"RECALL_REASONS", "reasonId", "", ""},
    {"RECALLS", "recallId", "", "recall_patient"},
    {"RECALL_ATTEMPTS", "attemptId", "", ""},
};

// Columns whose values never enter the trail (passwords and their hashes): a change is noted, not shown.
const QStringList secretColumns = {QStringLiteral("emp_password")};
const QString notRecorded = QStringLiteral("(not recorded)");
// Raised by every write; says nothing of the row itself.
const QString versionColumn = QStringLiteral("row_version");

const QString eventColumns = QStringLiteral("seq, event_time, account, employee_id, workstation, action, table_name,"
                                            " record_id, patient_id, details, prev_hash");

// ------------------------------------------------------------------ identities

QMutex identityMutex;
AuditIdentity processIdentity;
// SQLite: the identity each connection was given, by its handle; removed when it closes.
QHash<sqlite3*, AuditIdentity>& connectionIdentities()
{
    static QHash<sqlite3*, AuditIdentity> identities;
    return identities;
}

AuditIdentity identityOf(sqlite3* handle)
{
    QMutexLocker lock(&identityMutex);
    const auto it = connectionIdentities().constFind(handle);
    return it != connectionIdentities().cend() ? *it : processIdentity;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// ------------------------------------------------------------------ the hash

// SHA-256 in hex, through OpenSSL, which uses the processor's own SHA instructions where it has
// them: checking a long trail is mostly hashing. One per thread, made once.
class Sha256 {
public:
    Sha256()
        : m_md(EVP_MD_fetch(nullptr, "SHA256", nullptr))
        , m_ctx(EVP_MD_CTX_new())
    {
    }
    ~Sha256()
    {
        EVP_MD_CTX_free(m_ctx);
        EVP_MD_free(m_md);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // The digest of `size` bytes at `data` as 64 lower-case hex digits into `hex`.
    void hexInto(const char* data, size_t size, char* hex)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!m_md || !m_ctx || EVP_DigestInit_ex2(m_ctx, m_md, nullptr) != 1 || EVP_DigestUpdate(m_ctx, data, size) != 1
            || EVP_DigestFinal_ex(m_ctx, digest, &length) != 1 || length != 32)
            throw DbError(QCoreApplication::translate("AuditTrail", "SHA-256 is not available."));
        static const char digits[] = "0123456789abcdef";
        for (unsigned int i = 0; i < length; ++i) {
            hex[2 * i] = digits[digest[i] >> 4];
            hex[2 * i + 1] = digits[digest[i] & 15];
        }
    }

    static Sha256& ofThisThread()
    {
        thread_local Sha256 sha;
        return sha;
    }

private:
    EVP_MD* m_md;
    EVP_MD_CTX* m_ctx;
};

QByteArray sha256Hex(const char* data, size_t size)
{
    QByteArray hex(64, Qt::Uninitialized);
    Sha256::ofThisThread().hexInto(data, size, hex.data());
    return hex;
}

// An event's fields are hashed one after another, each as "<bytes>:<value>;", a NULL as "~;".
void addField(QByteArray& out, const char* data, qsizetype size)
{
    if (!data) {
        out += "~;";
        return;
    }
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits - 1, size).ptr;
    *end++ = ':';
    out.append(digits, end - digits);
    out.append(data, size);
    out += ';';
}

void addField(QByteArray& out, const QByteArray* value)
{
    if (value)
        addField(out, value->constData(), value->size());
    else
        addField(out, nullptr, 0);
}

QString hashFields(const QList<std::optional<QByteArray>>& fields)
{
    QByteArray canonical;
    canonical.reserve(256);
    for (const auto& f : fields)
        addField(canonical, f ? &*f : nullptr);
    return QString::fromLatin1(sha256Hex(canonical.constData(), size_t(canonical.size())));
}

// ------------------------------------------------------------------ SQLite functions

// halvern_actor(0|1|2): account, employee id (NULL for none), workstation of the connection.
void sqliteActor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const AuditIdentity who = identityOf(sqlite3_context_db_handle(ctx));
    switch (sqlite3_value_int(argv[0])) {
    case 0: {
        const QByteArray a = who.account.toUtf8();
        if (who.account.isNull())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        break;
    }
    case 1:
        if (who.employeeId == 0)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int64(ctx, who.employeeId);
        break;
    default: {
        const QByteArray w = who.workstation.toUtf8();
        sqlite3_result_text(ctx, w.constData(), int(w.size()), SQLITE_TRANSIENT);
    }
    }
}

// halvern_audit_hash(the eleven columns of an event): its SHA-256 in hex.
void sqliteHash(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QByteArray canonical;
    canonical.reserve(256);
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            addField(canonical, nullptr);
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const QByteArray value = QByteArray::fromRawData(text, sqlite3_value_bytes(argv[i]));
        addField(canonical, &value);
    }
    const QByteArray hex = sha256Hex(canonical.constData(), size_t(canonical.size()));
    sqlite3_result_text(ctx, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

QJsonArray jsonArrayOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QJsonDocument::fromJson(QByteArray(text, sqlite3_value_bytes(v))).array();
}

// halvern_changes(op, 'c1,c2,...', old values, new values): {"column": [old, new]} of the columns
// an update changed, or that an insert or a delete holds; passwords are named, never shown.
void sqliteChangesFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QList<QByteArray> names = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))).split(',');
    const QJsonArray before = jsonArrayOf(argv[2]);
    const QJsonArray after = jsonArrayOf(argv[3]);
    QJsonObject changes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonValue o = i < before.size() ? before.at(i) : QJsonValue(QJsonValue::Null);
        const QJsonValue n = i < after.size() ? after.at(i) : QJsonValue(QJsonValue::Null);
        if (o == n)
            continue;
        const QString name = QString::fromUtf8(names.at(i));
        changes.insert(name, secretColumns.contains(name) ? QJsonValue(notRecorded) : QJsonValue(QJsonArray {o, n}));
    }
    const QByteArray json = QJsonDocument(changes).toJson(QJsonDocument::Compact);
    sqlite3_result_text(ctx, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

void sqliteNothing(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

void forgetConnection(void* handle)
{
    QMutexLocker lock(&identityMutex);
    connectionIdentities().remove(static_cast<sqlite3*>(handle));
}

int registerFunctions(sqlite3* db, const char**, const void*)
{
    const int flags = SQLITE_UTF8;
    int rc = sqlite3_create_function_v2(db, "halvern_actor", 1, flags, nullptr, sqliteActor, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(
            db, "halvern_audit_hash", 11, flags | SQLITE_DETERMINISTIC, nullptr, sqliteHash, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "halvern_changes", 4, flags | SQLITE_DETERMINISTIC, nullptr,
            sqliteChangesFunction, nullptr, nullptr, nullptr);
    // A function with a destructor tells when the connection closes, so its identity goes with it.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(
            db, "halvern_connection_closes", 0, flags, db, sqliteNothing, nullptr, nullptr, forgetConnection);
    return rc;
}

// ------------------------------------------------------------------ SQL of the schema

// The statement that appends an event in a SQLite trigger or from the program: the head row gives
// the number and the hash before; `source` yields the new event's columns after those.
QString sqliteAppend(const QString& fields, const QString& fromWhere)
{
    // The columns in the table's order; audit_chain moves the head on.
    return QStringLiteral("INSERT INTO audit_events SELECT h.seq+1,strftime('%Y-%m-%d %H:%M:%f','now'),"
                          "halvern_actor(0),halvern_actor(1),halvern_actor(2),%1,h.hash FROM audit_head h%2;")
        .arg(fields, fromWhere);
}

QString quoted(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// A column's name as the file spells it, which may be anything: only ever an identifier in the SQL.
QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The arguments of halvern_changes() for one kind of trigger: the row's columns, once by name and
// as JSON arrays of their old and new values.
QString sqliteChanges(const QStringList& columns, const QString& op)
{
    QStringList kept;
    for (const QString& c : columns) {
        if (c != versionColumn)
            kept << c;
    }
    auto values = [&](const QString& row) {
        QStringList parts;
        for (const QString& c : kept)
            parts << row + u'.' + quotedName(c);
        return QStringLiteral("json_array(%1)").arg(parts.join(u','));
    };
    return QStringLiteral("halvern_changes(%1,%2,%3,%4)")
        .arg(quoted(op.toLower()), quoted(kept.join(u',')),
            op == QLatin1String("INSERT") ? QStringLiteral("NULL") : values(QStringLiteral("OLD")),
            op == QLatin1String("DELETE") ? QStringLiteral("NULL") : values(QStringLiteral("NEW")));
}

void createSqliteSchema(const QSqlDatabase& db)
{
    sql::exec(db,
        QStringLiteral("CREATE TABLE audit_events (seq INTEGER PRIMARY KEY, event_time TEXT NOT NULL, account TEXT,"
                       " employee_id INTEGER, workstation TEXT, action TEXT NOT NULL, table_name TEXT, record_id TEXT,"
                       " patient_id INTEGER, details TEXT, prev_hash TEXT NOT NULL)"));
    sql::exec(db,
        QStringLiteral("CREATE TABLE audit_head (id INTEGER PRIMARY KEY, seq INTEGER NOT NULL, hash TEXT NOT NULL)"));
    // The guards call nothing of the program's: they hold for every tool that opens the file.
    for (const char* op : {"UPDATE", "DELETE"}) {
        sql::exec(db,
            QStringLiteral(
                "CREATE TRIGGER audit_guard_%1 BEFORE %2 ON audit_events BEGIN"
                " SELECT RAISE(ABORT, 'The audit trail is append-only: its events are never changed or removed.');"
                " END")
                .arg(QString::fromLatin1(op).toLower(), QLatin1String(op)));
    }
}

// The triggers that write the events on SQLite, as one script of TEMP triggers for this connection.
// They call the program's own functions, so no other tool could run them anyway; kept out of the
// file, they cost a backup nothing and always list the tables' columns as they are now.
QString sqliteTriggerScript(const QSqlDatabase& db)
{
    QHash<QString, QStringList> columnsOf;
    QString layout;
    {
        QSqlQuery q = sql::exec(db,
            QStringLiteral("SELECT lower(m.name), p.name FROM main.sqlite_master m, pragma_table_info(m.name, 'main') p"
                           " WHERE m.type = 'table' ORDER BY m.name, p.cid"));
        while (q.next()) {
            const QString table = q.value(0).toString(), column = q.value(1).toString();
            columnsOf[table] << column;
            layout += table + u'\n' + column + u'\n';
        }
    }
    if (!columnsOf.contains(QStringLiteral("audit_events")))
        return {};
    // Every connection to a clinic of the same tables makes the same script: made once.
    static QMutex cacheMutex;
    static QString cachedLayout, cachedScript;
    QMutexLocker lock(&cacheMutex);
    if (layout == cachedLayout)
        return cachedScript;
    QString script = QStringLiteral("SAVEPOINT audit_attach;");
    // Every event appended moves the head on to it: its number and its hash.
    QStringList newColumns;
    for (const QString& c : eventColumns.split(QStringLiteral(", ")))
        newColumns << QStringLiteral("NEW.") + c;
    script += QStringLiteral("CREATE TEMP TRIGGER audit_chain AFTER INSERT ON main.audit_events BEGIN"
                             " UPDATE audit_head SET seq = NEW.seq, hash = halvern_audit_hash(%1) WHERE id = 1;"
                             " END;")
                  .arg(newColumns.join(QStringLiteral(", ")));
    for (const AuditedTable& t : auditedTableList) {
        const QString table = QLatin1String(t.table);
        const QStringList columns = columnsOf.value(table.toLower());
        if (columns.isEmpty())
            continue;
        for (const QString& op : {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}) {
            const QString row = op == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
            QString record = QStringLiteral("CAST(%1.%2 AS TEXT)").arg(row, QLatin1String(t.key));
            if (*t.secondKey)
                record += QStringLiteral(" || '/' || CAST(%1.%2 AS TEXT)").arg(row, QLatin1String(t.secondKey));
            const QString patient = *t.patient
                ? QStringLiteral("CAST(%1.%2 AS INTEGER)").arg(row, QLatin1String(t.patient))
                : QStringLiteral("NULL");
            const QString fields
                = QStringLiteral("%1, %2, %3, %4, x.d").arg(quoted(op.toLower()), quoted(table), record, patient);
            const QString from = QStringLiteral(",(SELECT %1 d)x WHERE x.d<>'{}'").arg(sqliteChanges(columns, op));
            script += QStringLiteral("CREATE TEMP TRIGGER %1%2_%3 AFTER %4 ON main.%5 BEGIN %6 END;")
                          .arg(QLatin1String(AuditTrail::triggerPrefix), table.toLower(), op.toLower(), op, table,
                              sqliteAppend(fields, from));
        }
    }
    script += QStringLiteral("RELEASE audit_attach;");
    cachedLayout = layout;
    cachedScript = script;
    return script;
}

// The names of this connection's trail triggers: every TEMP trigger named audit_...
QStringList sqliteConnectionTriggers(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q = sql::exec(db,
        QStringLiteral(
            "SELECT name FROM temp.sqlite_master WHERE type = 'trigger' AND name LIKE 'audit\\_%' ESCAPE '\\'"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// A connection opened before install() (or by a tool's own code) lacks the functions the triggers call.
bool hasFunctions(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(handle, "SELECT halvern_changes(1, 2, 3, 4)", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    return rc == SQLITE_OK;
}

void runScript(const QSqlDatabase& db, const QString& script)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw DbError(
            QCoreApplication::translate("AuditTrail", "The audit trail needs a SQLite connection of its own driver."));
    if (!hasFunctions(handle) && registerFunctions(handle, nullptr, nullptr) != SQLITE_OK)
        throw DbError(
            QCoreApplication::translate("AuditTrail", "The audit trail's functions could not be registered."));
    char* error = nullptr;
    if (sqlite3_exec(handle, script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        // A script stopped half-way leaves its savepoint open: undo what it did.
        sqlite3_exec(handle, "ROLLBACK TO audit_attach; RELEASE audit_attach;", nullptr, nullptr, nullptr);
        throw DbError(
            QCoreApplication::translate("AuditTrail", "The audit trail's triggers could not be made: %1").arg(message));
    }
}

void createPostgresSchema(const QSqlDatabase& db)
{
    sql::exec(db,
        QStringLiteral("CREATE TABLE audit_events (seq BIGINT PRIMARY KEY, event_time TEXT NOT NULL, account TEXT,"
                       " employee_id BIGINT, workstation TEXT, action TEXT NOT NULL, table_name TEXT, record_id TEXT,"
                       " patient_id BIGINT, details TEXT, prev_hash TEXT NOT NULL)"));
    sql::exec(db,
        QStringLiteral("CREATE TABLE audit_head (id INTEGER PRIMARY KEY, seq BIGINT NOT NULL, hash TEXT NOT NULL)"));
    // STABLE, as convert_to() is: the server then writes these into the calling statement instead of
    // calling them (a call costs some 160 microseconds, a tenth of a millisecond more per save).
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION halvern_audit_field(v text) RETURNS text LANGUAGE sql STABLE AS"
                       " $$ SELECT CASE WHEN v IS NULL THEN '~;'"
                       " ELSE octet_length(convert_to(v, 'UTF8')) || ':' || v || ';' END $$"));
    sql::exec(db,
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION halvern_audit_hash(seq bigint, t text, acc text, emp bigint, ws text, act text,"
            " tab text, rec text, pat bigint, det text, prev text) RETURNS text LANGUAGE sql STABLE AS"
            " $$ SELECT encode(sha256(convert_to(halvern_audit_field(seq::text) || halvern_audit_field(t)"
            " || halvern_audit_field(acc) || halvern_audit_field(emp::text) || halvern_audit_field(ws)"
            " || halvern_audit_field(act) || halvern_audit_field(tab) || halvern_audit_field(rec)"
            " || halvern_audit_field(pat::text) || halvern_audit_field(det) || halvern_audit_field(prev), 'UTF8')),"
            " 'hex') $$"));
    // The head row's lock orders every append: two workstations' events follow one another. A
    // transaction locks the head once, with its first event; from then on its events are chained
    // in the session's halvern.audit_state ("transaction:number:hash"), and the head is written
    // once, when the transaction commits. Writing the head with every event would leave a long
    // transaction (an import of many patients) a chain of row versions to walk on each append.
    // The state is set like SET, not SET LOCAL: a function with a SET clause undoes SET LOCAL on
    // exit. It carries its transaction's number, so another transaction never takes it for its own,
    // and a rolled-back transaction or savepoint takes its changes with it.
    sql::exec(db,
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION halvern_audit_append(p_action text, p_table text, p_record text,"
            " p_patient bigint, p_details text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER"
            " SET search_path FROM CURRENT AS $$"
            " DECLARE st text; tx text; s bigint; prev text; t text; acc text; emp bigint; ws text;"
            " BEGIN"
            "  st := current_setting('halvern.audit_state', true);"
            "  tx := txid_current()::text;"
            "  IF split_part(st, ':', 1) = tx AND split_part(st, ':', 2) <> 'settled' THEN"
            "   s := split_part(st, ':', 2)::bigint; prev := split_part(st, ':', 3);"
            "  ELSE"
            "   UPDATE audit_head SET seq = seq WHERE id = 1 RETURNING seq, hash INTO s, prev;"
            "  END IF;"
            "  s := s + 1;"
            "  t := to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS');"
            "  acc := coalesce(nullif(current_setting('halvern.account', true), ''), '(' || session_user || ')');"
            "  emp := nullif(nullif(current_setting('halvern.employee', true), ''), '0')::bigint;"
            "  ws := coalesce(nullif(current_setting('halvern.workstation', true), ''),"
            "   host(inet_client_addr()), 'local');"
            "  INSERT INTO audit_events (%1)"
            "   VALUES (s, t, acc, emp, ws, p_action, p_table, p_record, p_patient, p_details, prev);"
            "  PERFORM set_config('halvern.audit_state', tx || ':' || s || ':' || halvern_audit_hash(s, t, acc, emp,"
            "   ws, p_action, p_table, p_record, p_patient, p_details, prev), false);"
            " END $$")
            .arg(eventColumns));
    // At commit the head takes the transaction's last event. Its own update queues this trigger
    // once more, which then finds the state settled; an event appended after that (by another
    // deferred trigger) locks the head again and so comes back here.
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION halvern_audit_settle() RETURNS trigger LANGUAGE plpgsql"
                       " SECURITY DEFINER SET search_path FROM CURRENT AS $$"
                       " DECLARE st text; tx text;"
                       " BEGIN"
                       "  st := current_setting('halvern.audit_state', true);"
                       "  tx := txid_current()::text;"
                       "  IF split_part(st, ':', 1) = tx AND split_part(st, ':', 2) <> 'settled' THEN"
                       "   PERFORM set_config('halvern.audit_state', tx || ':settled', false);"
                       "   UPDATE audit_head SET seq = split_part(st, ':', 2)::bigint, hash = split_part(st, ':', 3)"
                       "    WHERE id = 1;"
                       "  END IF;"
                       "  RETURN NULL;"
                       " END $$"));
    sql::exec(db,
        QStringLiteral("CREATE CONSTRAINT TRIGGER audit_settle AFTER UPDATE ON audit_head DEFERRABLE INITIALLY DEFERRED"
                       " FOR EACH ROW EXECUTE PROCEDURE halvern_audit_settle()"));
    // One trigger function for every table: its arguments name the key columns, the patient
    // column and the table as the schema spells it.
    sql::exec(db,
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION halvern_audit_row() RETURNS trigger LANGUAGE plpgsql AS $$"
            " DECLARE o jsonb; n jsonb; r jsonb; d jsonb; rec text; pat bigint;"
            " BEGIN"
            "  IF current_setting('%1', true) = 'on' OR current_setting('%5', true) = 'on' THEN RETURN NULL; END IF;"
            "  IF TG_OP <> 'INSERT' THEN o := to_jsonb(OLD) - '%2'; END IF;"
            "  IF TG_OP <> 'DELETE' THEN n := to_jsonb(NEW) - '%2'; END IF;"
            "  r := coalesce(n, o);"
            "  SELECT jsonb_object_agg(k, CASE WHEN k = ANY (string_to_array('%3', ',')) THEN to_jsonb('%4'::text)"
            "   ELSE jsonb_build_array(o -> k, n -> k) END) INTO d"
            "   FROM jsonb_object_keys(r) AS k"
            "   WHERE coalesce(o -> k, 'null') IS DISTINCT FROM coalesce(n -> k, 'null');"
            "  IF d IS NULL THEN RETURN NULL; END IF;"
            "  rec := r ->> TG_ARGV[0];"
            "  IF TG_ARGV[1] <> '' THEN rec := rec || '/' || (r ->> TG_ARGV[1]); END IF;"
            "  IF TG_ARGV[2] <> '' THEN pat := (r ->> TG_ARGV[2])::bigint; END IF;"
            "  PERFORM halvern_audit_append(lower(TG_OP), TG_ARGV[3], rec, pat, d::text);"
            "  RETURN NULL;"
            " END $$")
            .arg(QLatin1String(AuditTrail::quietSetting), versionColumn, secretColumns.join(u','), notRecorded,
                QLatin1String(AuditTrail::pauseSetting)));
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION halvern_audit_refuse() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN RAISE EXCEPTION 'The audit trail is append-only: its events are never changed or"
                       " removed.'; END $$"));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER audit_guard_rows BEFORE UPDATE OR DELETE ON audit_events"
                       " FOR EACH ROW EXECUTE PROCEDURE halvern_audit_refuse()"));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER audit_guard_truncate BEFORE TRUNCATE ON audit_events"
                       " FOR EACH STATEMENT EXECUTE PROCEDURE halvern_audit_refuse()"));
    for (const AuditedTable& t : auditedTableList) {
        const QString table = QLatin1String(t.table);
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1%2 AFTER INSERT OR UPDATE OR DELETE ON %3 FOR EACH ROW"
                           " EXECUTE PROCEDURE halvern_audit_row('%4', '%5', '%6', '%3')")
                .arg(QLatin1String(AuditTrail::triggerPrefix), table.toLower(), table,
                    QString::fromLatin1(t.key).toLower(), QString::fromLatin1(t.secondKey).toLower(),
                    QString::fromLatin1(t.patient).toLower()));
    }
}

// The number of an event's columns, each a field of its hash.
const int eventFieldCount = int(eventColumns.count(u',')) + 1;

// Walks the events in order of their numbers, each against the one before it: its number follows,
// and it carries that event's hash. Stops at the first broken event.
class ChainWalk {
public:
    ChainWalk(qint64 from, bool sample, AuditCheck& check)
        : m_from(from)
        , m_sample(sample)
        , m_check(check)
        , m_lastHash(AuditTrail::genesisHash().toLatin1())
    {
    }

    // One event: its number, its fields as hashed, and the hash it carries of the one before.
    bool step(qint64 seq, const char* canonical, qsizetype size, const char* prevHash, qsizetype prevHashSize)
    {
        const QByteArrayView carried(prevHash, prevHashSize);
        if (m_lastSeq < 0) {
            // The first event looked at opens the chain, or (a sample) follows the newest one left out.
            if (seq != m_from + 1 || (!m_sample && carried != QByteArrayView(m_lastHash))) {
                m_check.brokenAt = m_from + 1;
                m_check.problem = seq == m_from + 1
                    ? QCoreApplication::translate("AuditTrail", "Event 1 does not start the chain.")
                    : missing(m_from + 1, seq - 1);
                return false;
            }
        } else if (seq != m_lastSeq + 1) {
            m_check.brokenAt = m_lastSeq + 1;
            m_check.problem = seq > m_lastSeq + 1
                ? missing(m_lastSeq + 1, seq - 1)
                : QCoreApplication::translate("AuditTrail", "Event %1 is out of order.").arg(seq);
            return false;
        } else if (carried != QByteArrayView(m_lastHash)) {
            m_check.brokenAt = m_lastSeq;
            m_check.problem
                = QCoreApplication::translate("AuditTrail", "Event %1 was changed, or event %2 no longer names it.")
                      .arg(m_lastSeq)
                      .arg(seq);
            return false;
        }
        m_lastSeq = seq;
        Sha256::ofThisThread().hexInto(canonical, size_t(size), m_lastHash.data());
        ++m_walked;
        return true;
    }

    // The newest event must be the one the head names: nothing cut off the end, nothing changed there.
    void finish(qint64 headSeq, const QString& headHash)
    {
        m_check.checked = m_walked;
        const qint64 lastSeq = std::max<qint64>(m_lastSeq, 0);
        if (lastSeq < headSeq) {
            m_check.brokenAt = lastSeq + 1;
            m_check.problem = missing(lastSeq + 1, headSeq);
        } else if (lastSeq > headSeq) {
            m_check.brokenAt = headSeq + 1;
            m_check.problem
                = QCoreApplication::translate("AuditTrail", "Event %1 was added outside the chain.").arg(headSeq + 1);
        } else if (QLatin1String(m_lastHash) != headHash) {
            m_check.brokenAt = lastSeq;
            m_check.problem = QCoreApplication::translate("AuditTrail", "Event %1 was changed.").arg(lastSeq);
        }
    }

private:
    static QString missing(qint64 first, qint64 last)
    {
        return QCoreApplication::translate("AuditTrail", "Events %1 to %2 are missing.").arg(first).arg(last);
    }

    qint64 m_from;
    bool m_sample;
    AuditCheck& m_check;
    qint64 m_lastSeq = -1;
    QByteArray m_lastHash;
    qint64 m_walked = 0;
};

// Events as they are hashed, read a block at a time: one run of bytes, and where each event lies in it.
struct EventBlock {
    struct Event {
        qint64 seq;
        qsizetype start, size; // the event's fields
        qsizetype carriedStart, carriedSize; // the hash it carries of the one before; start -1 for none
    };
    QByteArray bytes;
    std::vector<Event> events;

    void clear()
    {
        bytes.resize(0); // keeps its room
        events.clear();
    }
};

// The chain's walk through the blocks, hashing one block while the next is read; stops at the
// first broken event (the walk has then said where).
void walkBlocks(const std::function<bool(EventBlock&)>& readBlock, ChainWalk& walk)
{
    auto stepThrough = [&walk](const EventBlock* block) {
        const char* bytes = block->bytes.constData();
        for (const EventBlock::Event& e : block->events) {
            if (!walk.step(e.seq, bytes + e.start, e.size, e.carriedStart < 0 ? nullptr : bytes + e.carriedStart,
                    e.carriedSize))
                return false;
        }
        return true;
    };
    EventBlock blocks[2];
    std::future<bool> walking;
    for (int i = 0;; i ^= 1) {
        EventBlock& block = blocks[i];
        block.clear();
        const bool more = readBlock(block);
        if (walking.valid() && !walking.get())
            return;
        if (!block.events.empty())
            walking = std::async(std::launch::async, stepThrough, &block);
        if (!more)
            break;
    }
    if (walking.valid())
        walking.get();
}

constexpr qsizetype eventsPerBlock = 20000;

// SQLite: the events straight from the engine, without a value object per field.
void walkSqlite(const QSqlDatabase& db, qint64 from, ChainWalk& walk)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw DbError(
            QCoreApplication::translate("AuditTrail", "The audit trail needs a SQLite connection of its own driver."));
    const QByteArray statementText
        = QStringLiteral("SELECT %1 FROM audit_events WHERE seq > ?1 ORDER BY seq").arg(eventColumns).toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, statementText.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    sqlite3_bind_int64(statement, 1, from);
    const int last = eventFieldCount - 1;
    auto readBlock = [&](EventBlock& block) {
        int rc = SQLITE_ROW;
        while (qsizetype(block.events.size()) < eventsPerBlock && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            EventBlock::Event e {sqlite3_column_int64(statement, 0), block.bytes.size(), 0, -1, 0};
            for (int i = 0; i <= last; ++i) {
                const int type = sqlite3_column_type(statement, i);
                if (type == SQLITE_NULL) {
                    addField(block.bytes, nullptr, 0);
                } else if (type == SQLITE_INTEGER) { // as SQLite writes it as text, without making that text
                    char digits[24];
                    const char* end
                        = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, i)).ptr;
                    addField(block.bytes, digits, end - digits);
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    const int bytes = sqlite3_column_bytes(statement, i);
                    addField(block.bytes, text, bytes);
                    if (i == last) {
                        e.carriedStart = block.bytes.size() - 1 - bytes;
                        e.carriedSize = bytes;
                    }
                }
            }
            e.size = block.bytes.size() - e.start;
            block.events.push_back(e);
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
        return rc == SQLITE_ROW;
    };
    walkBlocks(readBlock, walk);
}

// A field of COPY's text form as its bytes: backslash sequences undone.
void addCopyField(QByteArray& out, const char* field, qsizetype size)
{
    if (size == 2 && field[0] == '\\' && field[1] == 'N') {
        addField(out, nullptr, 0);
        return;
    }
    if (!memchr(field, '\\', size_t(size))) {
        addField(out, field, size);
        return;
    }
    QByteArray value;
    value.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == size) {
            value += c;
            continue;
        }
        const char e = field[++i];
        switch (e) {
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'v':
            value += '\v';
            break;
        case 'x': {
            int code = 0, digits = 0;
            while (digits < 2 && i + 1 < size && isxdigit(static_cast<unsigned char>(field[i + 1]))) {
                const char h = field[++i];
                code = code * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
            }
            value += digits ? char(code) : 'x';
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int code = e - '0';
                for (int digits = 1; digits < 3 && i + 1 < size && field[i + 1] >= '0' && field[i + 1] <= '7'; ++digits)
                    code = code * 8 + (field[++i] - '0');
                value += char(code);
            } else {
                value += e;
            }
        }
    }
    addField(out, value.constData(), value.size());
}

PGconn* postgresHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// PostgreSQL: the events come as COPY's text, a line each, which costs the server least; the
// program hashes them. A value object per field would cost more than the hash itself.
void walkPostgres(const QSqlDatabase& db, qint64 from, ChainWalk& walk)
{
    PGconn* conn = postgresHandle(db);
    if (!conn)
        throw DbError(QCoreApplication::translate(
            "AuditTrail", "The audit trail needs a PostgreSQL connection of its own driver."));
    const QByteArray copy = QStringLiteral("COPY (SELECT %1 FROM audit_events WHERE seq > %2 ORDER BY seq) TO STDOUT")
                                .arg(eventColumns)
                                .arg(from)
                                .toUtf8();
    auto failed = [conn] { return DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed()); };
    PGresult* started = PQexec(conn, copy.constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_OUT;
    PQclear(started);
    if (!copying)
        throw failed();
    bool done = false;
    // However the walk ends, the connection is left ready for the next statement: a walk stopped
    // early cancels the rest of the copy.
    const auto finish = qScopeGuard([&] {
        if (!done) {
            if (PGcancel* cancel = PQgetCancel(conn)) {
                char error[256];
                PQcancel(cancel, error, int(sizeof error));
                PQfreeCancel(cancel);
            }
            char* line = nullptr;
            while (PQgetCopyData(conn, &line, 0) > 0)
                PQfreemem(line);
        }
        while (PGresult* r = PQgetResult(conn))
            PQclear(r);
    });
    const int fieldCount = eventFieldCount;
    auto readBlock = [&](EventBlock& block) {
        while (qsizetype(block.events.size()) < eventsPerBlock) {
            char* line = nullptr;
            const int length = PQgetCopyData(conn, &line, 0);
            if (length == -1) {
                done = true;
                PGresult* end = PQgetResult(conn);
                const bool ok = PQresultStatus(end) == PGRES_COMMAND_OK;
                PQclear(end);
                if (!ok)
                    throw failed();
                return false;
            }
            if (length < 0)
                throw failed();
            const std::unique_ptr<char, void (*)(void*)> owner(line, PQfreemem);
            EventBlock::Event e {0, block.bytes.size(), 0, -1, 0};
            const char* at = line;
            const char* end = line + (length > 0 && line[length - 1] == '\n' ? length - 1 : length);
            for (int i = 0; i < fieldCount; ++i) {
                const char* tab
                    = i + 1 < fieldCount ? static_cast<const char*>(memchr(at, '\t', size_t(end - at))) : end;
                if (!tab)
                    throw DbError(
                        QCoreApplication::translate("AuditTrail", "The server sent the trail's events garbled."));
                if (i == 0)
                    e.seq = QByteArrayView(at, tab - at).toLongLong();
                const qsizetype before = block.bytes.size();
                addCopyField(block.bytes, at, tab - at);
                if (i + 1 == fieldCount && block.bytes.at(before) != '~') {
                    e.carriedStart = block.bytes.indexOf(':', before) + 1;
                    e.carriedSize = block.bytes.size() - 1 - e.carriedStart;
                }
                at = tab + 1;
            }
            e.size = block.bytes.size() - e.start;
            block.events.push_back(e);
        }
        return true;
    };
    walkBlocks(readBlock, walk);
}

} // namespace

// ------------------------------------------------------------------ public

void AuditTrail::install()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&registerFunctions)); });
}

void AuditTrail::setDefaultIdentity(const AuditIdentity& identity)
{
    QMutexLocker lock(&identityMutex);
    processIdentity = identity;
}

AuditIdentity AuditTrail::defaultIdentity()
{
    QMutexLocker lock(&identityMutex);
    AuditIdentity who = processIdentity;
    if (who.workstation.isEmpty())
        who.workstation = thisWorkstation();
    return who;
}

QString AuditTrail::thisWorkstation() { return QSysInfo::machineHostName(); }

void AuditTrail::setIdentity(const QSqlDatabase& db, const AuditIdentity& identity)
{
    AuditIdentity who = identity;
    if (who.workstation.isEmpty())
        who.workstation = thisWorkstation();
    if (sqlite3* handle = sqliteHandle(db)) {
        QMutexLocker lock(&identityMutex);
        connectionIdentities().insert(handle, who);
        return;
    }
    if (Dialect::of(db).isSQLite())
        return;
    sql::exec(db,
        QStringLiteral("SELECT set_config('halvern.account', ?, false), set_config('halvern.employee', ?, false),"
                       " set_config('halvern.workstation', ?, false)"),
        {who.account, QString::number(who.employeeId), who.workstation});
}

namespace {

// PostgreSQL: one round trip with the values bound (the driver's prepared statement takes three:
// prepare, execute and deallocate). False when the connection cannot take it; the caller then
// goes the usual way, which also tells a lost server.
bool appendInOneTrip(const QSqlDatabase& db, const QVariantList& values)
{
    PGconn* conn = postgresHandle(db);
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return false;
    QByteArray texts[5];
    const char* params[5];
    for (int i = 0; i < 5; ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull()) {
            params[i] = nullptr;
            continue;
        }
        texts[i] = v.toString().toUtf8();
        params[i] = texts[i].constData();
    }
    PGresult* result = PQexecParams(
        conn, "SELECT halvern_audit_append($1, $2, $3, $4::bigint, $5)", 5, nullptr, params, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!ok) {
        if (PQstatus(conn) != CONNECTION_OK)
            return false;
        QString text = error.section(u'\n', 0, 0).trimmed();
        if (text.startsWith(QLatin1String("ERROR:")))
            text = text.mid(6).trimmed();
        throw DbError(text);
    }
    return true;
}

} // namespace

void AuditTrail::record(const QSqlDatabase& db, const QString& action, const QString& table, const QString& recordId,
    const QVariant& patientId, const QString& details)
{
    const QVariant patient
        = patientId.isValid() && !patientId.isNull() ? QVariant(patientId.toLongLong()) : sql::nullInt();
    const QVariant detailText = details.isEmpty() ? sql::nullText() : QVariant(details);
    const QVariant tableText = table.isEmpty() ? sql::nullText() : QVariant(table);
    const QVariant recordText = recordId.isEmpty() ? sql::nullText() : QVariant(recordId);
    const QVariantList values {action, tableText, recordText, patient, detailText};
    if (!Dialect::of(db).isSQLite()) {
        if (!appendInOneTrip(db, values))
            sql::exec(db, QStringLiteral("SELECT halvern_audit_append(?, ?, ?, ?, ?)"), values);
        return;
    }
    QString statement = sqliteAppend(QStringLiteral("?,?,?,?,?"), QString());
    statement.chop(1);
    sql::exec(db, statement, values);
}

void AuditTrail::recordRead(const QSqlDatabase& db, const QString& table, qint64 recordId, qint64 patientId)
{
    // A read's event alone in its transaction is written to the journal without waiting for the
    // disk (SQLite's WAL, synchronous NORMAL): the file stays sound whatever happens, and the next
    // save or checkpoint makes it lasting; only a power cut at that moment could lose the newest
    // reads. Waiting for the disk would be most of the read's cost.
    sqlite3* handle = sqliteHandle(db);
    int level = -1; // the connection's own: 2 (FULL) unless someone chose otherwise
    if (handle && sqlite3_get_autocommit(handle)) {
        sqlite3_exec(
            handle, "PRAGMA synchronous",
            [](void* into, int, char** values, char**) {
                *static_cast<int*>(into) = values[0] ? atoi(values[0]) : -1;
                return 0;
            },
            &level, nullptr);
    }
    const bool relaxed
        = level > 1 && sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    const auto restore = qScopeGuard([&] {
        if (relaxed)
            sqlite3_exec(handle, QByteArray("PRAGMA synchronous = " + QByteArray::number(level)).constData(), nullptr,
                nullptr, nullptr);
    });
    record(
        db, QStringLiteral("read"), table, QString::number(recordId), patientId > 0 ? QVariant(patientId) : QVariant());
}

void AuditTrail::recordExport(
    const QSqlDatabase& db, const QString& action, const QString& what, qint64 rows, const QVariant& patientId)
{
    record(db, action, what, QString(), patientId, rows < 0 ? QString() : QStringLiteral("{\"rows\": %1}").arg(rows));
}

AuditCheck AuditTrail::verify(const QSqlDatabase& db, qint64 lastEvents)
{
    AuditCheck check;
    QSqlQuery head = sql::exec(db, QStringLiteral("SELECT seq, hash FROM audit_head WHERE id = 1"));
    if (!head.next()) {
        check.brokenAt = 0;
        check.problem = QCoreApplication::translate("AuditTrail", "The trail's head row is missing.");
        return check;
    }
    const qint64 headSeq = head.value(0).toLongLong();
    const QString headHash = head.value(1).toString();
    const qint64 from = lastEvents > 0 ? std::max<qint64>(0, headSeq - lastEvents - 1) : 0;
    ChainWalk walk(from, from > 0, check);
    if (Dialect::of(db).isSQLite())
        walkSqlite(db, from, walk);
    else
        walkPostgres(db, from, walk);
    if (check.ok()) {
        walk.finish(headSeq, headHash);
        return check;
    }
    check.checked
        = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM audit_events WHERE seq > ?"), {from}).toLongLong();
    return check;
}

QString AuditTrail::hashOf(const AuditEvent& e)
{
    auto text = [](const QString& s) -> std::optional<QByteArray> {
        if (s.isNull())
            return std::nullopt;
        return s.toUtf8();
    };
    auto number = [](const QVariant& v) -> std::optional<QByteArray> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return QByteArray::number(v.toLongLong());
    };
    return hashFields({QByteArray::number(e.seq), text(e.time), text(e.account), number(e.employeeId),
        text(e.workstation), text(e.action), text(e.table), text(e.recordId), number(e.patientId), text(e.details),
        text(e.previousHash)});
}

QString AuditTrail::genesisHash() { return QString(64, u'0'); }

void AuditTrail::createSchema(const QSqlDatabase& db)
{
    if (Dialect::of(db).isSQLite())
        createSqliteSchema(db);
    else
        createPostgresSchema(db);
    sql::exec(db, QStringLiteral("INSERT INTO audit_head (id, seq, hash) VALUES (1, 0, ?)"), {genesisHash()});
    // The viewer's filters: a patient's events, an account's, a table's, a time range; newest first.
    for (const char* index : {
             "CREATE INDEX audit_events_patient ON audit_events (patient_id, seq)",
             "CREATE INDEX audit_events_account ON audit_events (account, seq)",
             "CREATE INDEX audit_events_table ON audit_events (table_name, seq)",
             "CREATE INDEX audit_events_time ON audit_events (event_time, seq)",
         })
        sql::exec(db, QLatin1String(index));
}

void AuditTrail::attach(const QSqlDatabase& db)
{
    if (!Dialect::of(db).isSQLite())
        return;
    QString script = sqliteTriggerScript(db);
    if (script.isEmpty())
        return;
    // Made afresh: a table changed since the last time gets its columns as they are now.
    for (const QString& name : sqliteConnectionTriggers(db))
        script.insert(script.indexOf(u';') + 1, QStringLiteral("DROP TRIGGER temp.%1;").arg(name));
    runScript(db, script);
}

void AuditTrail::pauseRows(const QSqlDatabase& db)
{
    if (Dialect::of(db).isSQLite())
        detach(db);
    else
        sql::exec(db, QStringLiteral("SELECT set_config(?, 'on', true)"), {QString::fromLatin1(pauseSetting)});
}

void AuditTrail::resumeRows(const QSqlDatabase& db)
{
    if (Dialect::of(db).isSQLite())
        attach(db);
    else
        sql::exec(db, QStringLiteral("SELECT set_config(?, 'off', true)"), {QString::fromLatin1(pauseSetting)});
}

void AuditTrail::detach(const QSqlDatabase& db)
{
    if (!Dialect::of(db).isSQLite())
        return;
    for (const QString& name : sqliteConnectionTriggers(db))
        sql::exec(db, QStringLiteral("DROP TRIGGER temp.%1").arg(name));
}

QStringList AuditTrail::auditedTables()
{
    QStringList names;
    for (const AuditedTable& t : auditedTableList)
        names << QLatin1String(t.table);
    return names;
}

} // namespace halvern
