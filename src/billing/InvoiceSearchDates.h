#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/SearchDates.h"

namespace halvern {

// The day, month and year boxes of the invoice search panel, as typed or chosen.
struct DateBoxes {
    QString day;
    QString month; // "JAN" ... "DEC"
    QString year;
};

// The boxes standing at a date.
DateBoxes dateBoxesOf(const QDate& date);

// The range of a Search, or the message that refuses it.
struct SearchRange {
    QDate from;
    QDate to;
    QString refusal; // empty when the range stands
};

// Checks the two dates in the panel's order: each box filled, each day inside its
// month (29 February in leap years only), then the to-date not before the from-date.
SearchRange checkSearchRange(const DateBoxes& from, const DateBoxes& to);

// A date for the printed lists' formulas, "#month/day/year#": the month as its
// number in the selection formula (monthOfEmptyBox for an empty box), as the
// month box's own text in the heading formulas, which are only shown. Day and
// year are read as numbers, so nothing typed there reaches the formula as text.
QString formulaDate(const DateBoxes& boxes, bool monthAsName, int monthOfEmptyBox);

} // namespace halvern
