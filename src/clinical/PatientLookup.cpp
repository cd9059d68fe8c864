/*
 * Lists the patients whose text contains what was typed, for the candidate list under a patient
 * box. Every condition gets the same contains-pattern and they are joined with OR, so any one
 * matching field is enough.
 */
#include "clinical/PatientLookup.h"

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace halvern::patientlookup {

// The parameters are bound in the order the conditions are built: one pattern per LIKE, then the
// limit for the final LIMIT placeholder.
QList<PatientCandidate> candidates(const QSqlDatabase& db, const QString& typed, Match match, int limit)
{
    const Dialect d = Dialect::of(db);
    const QString pattern = sql::containsPattern(typed);
    QStringList conditions;
    QVariantList params;
    if (match == Match::FullName) {
        // COALESCE keeps a missing first or last name from turning the whole joined name into
        // NULL. Typing "ann l" can then match "Ann Lee" across the space.
        conditions << d.likeInsensitive(
            QStringLiteral("COALESCE(patient_firstname, '') || ' ' || COALESCE(patient_lastname, '')"));
        params << pattern;
    } else {
        conditions << d.likeInsensitive(QStringLiteral("patient_firstname"))
                   << d.likeInsensitive(QStringLiteral("patient_lastname"));
        params << pattern << pattern;
    }
    conditions << d.likeInsensitive(QStringLiteral("patient_mobileno"))
               << d.likeInsensitive(QStringLiteral("patient_regno"));
    params << pattern << pattern << limit;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT patientId, patient_firstname, patient_lastname, patient_mobileno,"
                       " patient_regno FROM PATIENT_DETAILS WHERE patientId > 0 AND (")
            + conditions.join(QStringLiteral(" OR "))
            + QStringLiteral(") ORDER BY patient_firstname, patient_lastname, patientId LIMIT ?"),
        params);
    QList<PatientCandidate> rows;
    while (q.next()) {
        PatientCandidate c;
        c.id = q.value(0).toLongLong();
        c.firstName = q.value(1).toString();
        c.lastName = q.value(2).toString();
        c.mobile = q.value(3).toString();
        c.fileNo = q.value(4).toString();
        rows.append(c);
    }
    return rows;
}

} // namespace halvern::patientlookup
