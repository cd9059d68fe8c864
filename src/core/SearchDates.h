#pragma once

#include <QDate>
#include <QStringList>

namespace halvern {

// The day / month / year boxes of the search panels.

// "JAN" ... "DEC".
const QStringList& monthAbbreviations();
// 1 ... 12 for "JAN" ... "DEC" (any case, blanks around ignored), 0 for anything else.
int monthNumber(const QString& text);
// 1990 up to the year after `today`: a clinic's records, and next year's bookings.
QStringList searchYears(const QDate& today);

} // namespace halvern
