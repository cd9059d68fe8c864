#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace halvern {

// A patient offered in a candidate list while a name is typed.
struct PatientCandidate {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString mobile;
    QString fileNo;
    QString name() const { return firstName + QLatin1Char(' ') + lastName; }
};

// The few patient look-ups the clinical screens need; typed text is matched
// literally (its % and _ included), without regard to case.
namespace patientlookup {

enum class Match {
    FullName, // "first last", mobile or file number contain the text
    EachName, // first name, last name, mobile or file number contain the text
};

QList<PatientCandidate> candidates(const QSqlDatabase& db, const QString& typed, Match match, int limit = 100);

} // namespace patientlookup

} // namespace halvern
