#pragma once

#include "data/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace halvern::test {

// The newest event of the audit trail as "action table record patient" (empty parts stay empty).
inline QString lastAuditEvent(const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT action, table_name, record_id, patient_id FROM audit_events ORDER BY seq DESC LIMIT 1"));
    if (!q.next())
        return {};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
}

} // namespace halvern::test
