/*
 * Month names and year choices for date boxes, with a lookup from a month's text to its number.
 */
#include "core/SearchDates.h"

namespace halvern {

const QStringList& monthAbbreviations()
{
    static const QStringList months
        = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return months;
}

// indexOf gives -1 for unknown text, so +1 yields 0; " feb" becomes "FEB", index 1, month 2.
int monthNumber(const QString& text) { return int(monthAbbreviations().indexOf(text.trimmed().toUpper())) + 1; }

QStringList searchYears(const QDate& today)
{
    QStringList years;
    for (int y = 1990; y <= today.year() + 1; ++y)
        years << QString::number(y);
    return years;
}

} // namespace halvern
