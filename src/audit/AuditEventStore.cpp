/*
 * Reads the audit_events table for the trail viewer. page builds a filtered, newest-first query in
 * two steps: first the page's seq numbers, then those rows. Each page continues from the last
 * event of the page before. find reads one event, accounts walks the distinct account names, and
 * tables and actions supply the filter lists. describeChanges turns an event's JSON details into
 * readable lines. Every reader shares the column list and eventOf, so both must keep the same
 * order.
 */
#include "audit/AuditEventStore.h"

#include "data/Sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace halvern {

namespace {

// eventOf reads these by position, so adding or moving a column means changing both.
const QString columns = QStringLiteral("seq, event_time, account, employee_id, workstation, action, table_name,"
                                       " record_id, patient_id, details, prev_hash");

AuditEvent eventOf(const QSqlQuery& q)
{
    AuditEvent e;
    e.seq = q.value(0).toLongLong();
    e.time = q.value(1).toString();
    e.account = q.value(2).toString();
    e.employeeId = q.value(3);
    e.workstation = q.value(4).toString();
    e.action = q.value(5).toString();
    e.table = q.value(6).toString();
    e.recordId = q.value(7).toString();
    e.patientId = q.value(8);
    e.details = q.value(9).toString();
    e.previousHash = q.value(10).toString();
    return e;
}

// Null or missing JSON values show as "(empty)"; numbers and booleans go through QVariant to text.
QString shown(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("(empty)");
    if (v.isString())
        return v.toString();
    return v.toVariant().toString();
}

} // namespace

AuditEventStore::AuditEventStore(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QString AuditEventStore::utcText(const QDateTime& local)
{
    // Event times are compared as this text in SQL. The fixed-width, zero-padded form sorts as
    // text in the same order as the times.
    return local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QList<AuditEvent> AuditEventStore::page(const AuditFilter& filter, qint64 beforeSeq, int limit) const
{
    QStringList where;
    QVariantList params;
    // Days are looked up by time: newest first by the time index, so a week among years of events
    // is found at once (the planner cannot know that numbers and times rise together). A page
    // follows the one before by (time, number), which is the order by number whenever the
    // clocks never went back.
    const bool byTime = filter.from.isValid() || filter.to.isValid();
    // beforeSeq is the seq of the last row of the previous page. With a day filter, the page
    // continues below that event's (event_time, seq) pair, matching the time ordering. Without
    // one, it continues by seq alone. Zero or less gives the first page.
    if (beforeSeq > 0) {
        where << (byTime
                ? QStringLiteral("(event_time, seq) < (SELECT event_time, seq FROM audit_events WHERE seq = ?)")
                : QStringLiteral("seq < ?"));
        params << beforeSeq;
    }
    if (filter.patientId > 0) {
        where << QStringLiteral("patient_id = ?");
        params << filter.patientId;
    }
    if (!filter.account.isEmpty()) {
        where << QStringLiteral("account = ?");
        params << filter.account;
    }
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("table_name = ?");
        params << filter.table;
    }
    if (!filter.action.isEmpty()) {
        where << QStringLiteral("action = ?");
        params << filter.action;
    }
    if (filter.from.isValid()) {
        where << QStringLiteral("event_time >= ?");
        // Local days become a half-open UTC range, from the start of `from` up to the start of the
        // day after `to`. So from = to covers that whole local day.
        params << utcText(filter.from.startOfDay());
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("event_time < ?");
        params << utcText(filter.to.addDays(1).startOfDay());
    }
    // The page's numbers first, from an index alone where one fits (a week of a busy clinic's
    // events is some hundred thousand numbers to order), then only the page's rows themselves.
    QString numbers = QStringLiteral("SELECT seq FROM audit_events");
    if (!where.isEmpty())
        numbers += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QString order = byTime ? QStringLiteral("event_time DESC, seq DESC") : QStringLiteral("seq DESC");
    // limit goes into the text rather than being bound. The outer query orders again because IN
    // keeps no order.
    numbers += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(order).arg(limit);
    const QString statement
        = QStringLiteral("SELECT %1 FROM audit_events WHERE seq IN (%2) ORDER BY %3").arg(columns, numbers, order);
    // Every placeholder is in the inner query, and params were appended in the same order as the
    // conditions.
    QSqlQuery q = sql::exec(m_db, statement, params);
    QList<AuditEvent> events;
    while (q.next())
        events.append(eventOf(q));
    return events;
}

std::optional<AuditEvent> AuditEventStore::find(qint64 seq) const
{
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT %1 FROM audit_events WHERE seq = ?").arg(columns), {seq});
    // An unknown seq gives nullopt.
    if (!q.next())
        return std::nullopt;
    return eventOf(q);
}

QStringList AuditEventStore::accounts() const
{
    // Walks the account index one name at a time: a few names among millions of events.
    QStringList names;
    QVariant after = QStringLiteral("");
    while (true) {
        const QVariant next
            = sql::scalar(m_db, QStringLiteral("SELECT MIN(account) FROM audit_events WHERE account > ?"), {after});
        // The loop ends when MIN finds no greater name and returns NULL. Each step is one index
        // seek, so the cost grows with the number of names, not of events.
        if (!next.isValid() || next.isNull())
            break;
        names << next.toString();
        after = next;
    }
    return names;
}

QStringList AuditEventStore::tables() const
{
    // The table list comes from AuditTrail's audited tables, not from the events, sorted ignoring
    // case.
    QStringList names = AuditTrail::auditedTables();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList AuditEventStore::actions()
{
    // The filter compares these exactly with action = ?, so they must match the stored text.
    return {QStringLiteral("read"), QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
        QStringLiteral("export"), QStringLiteral("print"), QStringLiteral("login"), QStringLiteral("login failed"),
        QStringLiteral("login refused"), QStringLiteral("log-off"), QStringLiteral("restore")};
}

QStringList AuditEventStore::describeChanges(const AuditEvent& event)
{
    QStringList lines;
    // Details that are not a JSON object appear as one line, as stored, or not at all when empty.
    const QJsonDocument doc = QJsonDocument::fromJson(event.details.toUtf8());
    if (!doc.isObject()) {
        if (!event.details.isEmpty())
            lines << event.details;
        return lines;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A plain value is shown as is; an array is read as [old, new].
        if (!it.value().isArray()) {
            lines << QStringLiteral("%1: %2").arg(it.key(), shown(it.value()));
            continue;
        }
        const QJsonArray pair = it.value().toArray();
        // A delete shows the old value and an insert the new; anything else shows both, so "name":
        // ["Ann","Anne"] becomes "name: Ann → Anne". A missing element reads as undefined and
        // shows as "(empty)".
        if (event.action == QLatin1String("delete"))
            lines << QStringLiteral("%1: %2").arg(it.key(), shown(pair.at(0)));
        else if (event.action == QLatin1String("insert"))
            lines << QStringLiteral("%1: %2").arg(it.key(), shown(pair.at(1)));
        else
            lines << QStringLiteral("%1: %2 \u2192 %3").arg(it.key(), shown(pair.at(0)), shown(pair.at(1)));
    }
    return lines;
}

} // namespace halvern
