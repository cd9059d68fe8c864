#pragma once

#include "data/AuditTrail.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace halvern {

// What the audit trail's viewer is narrowed to; empty parts narrow nothing.
struct AuditFilter {
    qint64 patientId = 0;
    QString account;
    QString table;
    QString action;
    QDate from; // local days, both ends included
    QDate to;

    bool operator==(const AuditFilter&) const = default;
};

// Reads the trail for its viewer: newest first, page by page by event number, so the first page
// of ten million events comes from the indexes at once. The trail is only ever read here.
class AuditEventStore {
public:
    explicit AuditEventStore(QSqlDatabase db);

    // Up to `limit` events of the filter older than `beforeSeq` (0: from the newest).
    QList<AuditEvent> page(const AuditFilter& filter, qint64 beforeSeq, int limit) const;
    std::optional<AuditEvent> find(qint64 seq) const;
    // The accounts and the tables the trail names, for the filters' lists.
    QStringList accounts() const;
    QStringList tables() const;

    // The actions the trail records, as stored.
    static QStringList actions();
    // An event's changes as lines "column: old → new" (a delete: what the row held).
    static QStringList describeChanges(const AuditEvent& event);
    // The day bounds of the filter as the trail's UTC time text.
    static QString utcText(const QDateTime& local);

private:
    QSqlDatabase m_db;
};

} // namespace halvern
