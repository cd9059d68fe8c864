/*
 * Checks and converts the invoice search panel's day, month and year boxes. checkSearchRange runs
 * checkDate on the from-boxes and then the to-boxes, stopping at the first message, and compares
 * the two dates only once both are days of the calendar. formulaDate turns the same boxes into the
 * #month/day/year# text of the printed lists.
 */
#include "billing/InvoiceSearchDates.h"

#include <QCoreApplication>

namespace halvern {

namespace {

// Spaces around the digits are allowed. Empty text or anything that is not a whole int gives
// nullopt.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The days of a month; February has 29 unless the year is known to be common.
int daysIn(int month, const QString& yearText)
{
    const std::optional<int> year = number(yearText);
    // With no readable year, February allows 29 days. So 29 FEB passes here and the bad year is
    // reported by the later year check. 29 FEB 2023 gets 28 days and fails.
    if (month == 2)
        return !year || *year < 1 || QDate::isLeapYear(*year) ? 29 : 28;
    // For every month but February, any common year gives the right length.
    return QDate(2001, month, 1).daysInMonth();
}

// Empty when the boxes hold a day of the calendar; else the message.
QString checkDate(const DateBoxes& b, const QString& side, QDate& date)
{
    const QString Side = side == QLatin1String("From") ? QCoreApplication::translate("InvoiceSearchDates", "From")
                                                       : QCoreApplication::translate("InvoiceSearchDates", "To");
    if (b.day.trimmed().isEmpty())
        return QCoreApplication::translate("InvoiceSearchDates", "Please select %1 Day").arg(Side);
    if (b.month.trimmed().isEmpty())
        return QCoreApplication::translate("InvoiceSearchDates", "Please select %1 Month").arg(Side);
    // A monthNumber of 0 counts as an unreadable month. It gets the same message as a day outside
    // its month.
    const int month = monthNumber(b.month);
    const std::optional<int> day = number(b.day);
    if (month == 0 || !day || *day < 1 || *day > daysIn(month, b.year))
        return QCoreApplication::translate("InvoiceSearchDates", "%1 Month Days are exceeded the limit").arg(Side);
    const std::optional<int> year = number(b.year);
    if (b.year.trimmed().isEmpty() || !year || *year < 1 || *year > 9999)
        return QCoreApplication::translate("InvoiceSearchDates", "Please select %1 Year").arg(Side);
    date = QDate(*year, month, *day);
    return {};
}

} // namespace

DateBoxes dateBoxesOf(const QDate& date)
{
    return {QString::number(date.day()), monthAbbreviations().at(date.month() - 1), QString::number(date.year())};
}

SearchRange checkSearchRange(const DateBoxes& from, const DateBoxes& to)
{
    SearchRange r;
    // Every box of the from-date is checked before the to-date, as the panel reads.
    if (QString m = checkDate(from, QCoreApplication::translate("InvoiceSearchDates", "From"), r.from); !m.isEmpty())
        return {{}, {}, m};
    if (QString m = checkDate(to, QCoreApplication::translate("InvoiceSearchDates", "To"), r.to); !m.isEmpty())
        return {{}, {}, m};
    // Together the three checks refuse a to-date before the from-date. From 15 MAR to 10 MAR of
    // one year trips the day check. DEC of one year to JAN of the next passes, because the years
    // differ.
    if (r.to.year() == r.from.year() && r.to.month() == r.from.month() && r.to.day() < r.from.day())
        return {{}, {},
            QCoreApplication::translate("InvoiceSearchDates", "To day should be greater than or equal to From day")};
    if (r.to.year() == r.from.year() && r.to.month() < r.from.month())
        return {{}, {},
            QCoreApplication::translate(
                "InvoiceSearchDates", "To Month should be greater than or equal to From month")};
    if (r.to.year() < r.from.year())
        return {{}, {},
            QCoreApplication::translate("InvoiceSearchDates", "To Year should be greater than or equal to From year")};
    return r;
}

QString formulaDate(const DateBoxes& boxes, bool monthAsName, int monthOfEmptyBox)
{
    int month = monthNumber(boxes.month);
    // Only an empty month box takes monthOfEmptyBox. A filled but unknown month stays 0.
    if (month == 0 && boxes.month.trimmed().isEmpty())
        month = monthOfEmptyBox;
    const QString monthText = monthAsName ? boxes.month : QString::number(month);
    // Day "5", month "MAR", year "2024" with monthAsName false give #3/5/2024#. Unreadable day or
    // year text becomes 0.
    return QStringLiteral("#%1/%2/%3#")
        .arg(monthText)
        .arg(number(boxes.day).value_or(0))
        .arg(number(boxes.year).value_or(0));
}

} // namespace halvern
