/*
 * Turns the typed hour boxes into numbers, then either checks them for the clinic screen or
 * expands them into slot labels. valueOf is the one parser: blanks read as 0 and other non-numbers
 * throw, and checkHours, checkOrder and make all rely on that. make rounds the hours half to even
 * and steps the minutes by the consultation length, rolling into the next hour at 60.
 */
#include "setup/TimeSlots.h"

#include <QCoreApplication>
#include <cmath>

namespace halvern {

// Returns 60 divided by the length for the five accepted lengths. The 0 for any other length is
// how make refuses it.
int TimeSlots::perHour(int consultationMinutes)
{
    switch (consultationMinutes) {
    case 10:
        return 6;
    case 15:
        return 4;
    case 20:
        return 3;
    case 30:
        return 2;
    case 60:
        return 1;
    default:
        return 0;
    }
}

int TimeSlots::roundHalfEven(double value)
{
    // Example: 2.5 leaves a rest of 0.5 and has the even floor 2, so it gives 2; 3.5 gives 4; 9.4
    // gives 9.
    const double down = std::floor(value);
    const double rest = value - down;
    double r;
    if (rest < 0.5)
        r = down;
    else if (rest > 0.5)
        r = down + 1;
    else
        r = std::fmod(down, 2.0) == 0 ? down : down + 1;
    return int(r);
}

double TimeSlots::valueOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // std::isfinite refuses texts that parse as infinity or NaN.
    if (!ok || !std::isfinite(v))
        throw std::invalid_argument(
            QCoreApplication::translate("TimeSlots", "\"%1\" is not a number.").arg(text).toStdString());
    return v;
}

QStringList TimeSlots::make(const QString& startHour, const QString& closingHour, const QString& consultation)
{
    int h = roundHalfEven(valueOf(startHour));
    const int e = roundHalfEven(valueOf(closingHour));
    const double minutes = valueOf(consultation);
    // A fractional length such as 15.5 gives c = 15 but fails the equality, so k is 0 and the
    // length is refused.
    const int c = int(minutes);
    const int k = double(c) == minutes ? perHour(c) : 0;
    if (k == 0)
        throw std::invalid_argument(
            QCoreApplication::translate("TimeSlots", "A consultation of \"%1\" minutes does not divide the hour.")
                .arg(consultation)
                .toStdString());
    // Worked example: "9", "11" and "15" give k = 4 and n = 8, so nine slots run from 9:00 to
    // 11:00. qint64 keeps the product from overflowing for huge hour values.
    const qint64 n = qint64(e - h) * k;
    if (n < 0)
        return {};
    // n + 1 counts the opening slot as well.
    if (n + 1 > maxSlots)
        throw TimeSlotOverflow(
            QCoreApplication::translate("TimeSlots", "These hours give %1 time slots; a day has room for %2.")
                .arg(n + 1)
                .arg(maxSlots)
                .toStdString());

    QStringList list;
    list.reserve(int(n) + 1);
    list << QString::number(h) + QStringLiteral(":00");
    // Minutes are carried as the whole number of the consultation length, so a
    // box holding "015" or "15." still gives "9:15".
    int m = c;
    for (qint64 i = 1; i <= n; ++i) {
        // The hour rolls over only when m equals 60 exactly. Every accepted length divides 60, so
        // m always lands on it.
        if (m == 60) {
            m = 0;
            ++h;
        }
        list << QString::number(h) + u':' + QString::number(m).rightJustified(2, u'0');
        m += c;
    }
    return list;
}

std::optional<HoursProblem> TimeSlots::checkHours(
    const QString& startHour, const QString& closingHour, const QString& consultation)
{
    using Field = HoursProblem::Field;
    const std::pair<Field, const QString*> boxes[]
        = {{Field::Start, &startHour}, {Field::Closing, &closingHour}, {Field::Consultation, &consultation}};
    for (const auto& [field, text] : boxes) {
        if (text->trimmed().isEmpty())
            return HoursProblem {field,
                QCoreApplication::translate("TimeSlots",
                    "Clinic Started time AND Closed Time AND "
                    "Consultation Time should NOT be blank!!!")};
    }
    const double start = valueOf(startHour);
    // Both bounds are exclusive: 6 and 15 are refused, while 6.5 and 14 pass.
    if (!(start > 6) || !(start < 15))
        return HoursProblem {Field::Start,
            QCoreApplication::translate("TimeSlots", "Clinic Started time should be between 06 & 15 !!!")};
    const double close = valueOf(closingHour);
    if (!(close > 10) || !(close < 24))
        return HoursProblem {Field::Closing,
            QCoreApplication::translate("TimeSlots", "Clinic Closed time should be between 11 & 24 !!!")};
    const double minutes = valueOf(consultation);
    // The comparisons are exact, so "15.0" passes but "15.5" does not.
    if (minutes != 10 && minutes != 15 && minutes != 20 && minutes != 30 && minutes != 60)
        return HoursProblem {Field::Consultation,
            QCoreApplication::translate("TimeSlots", "Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!")};
    return std::nullopt;
}

std::optional<HoursProblem> TimeSlots::checkOrder(const QString& startHour, const QString& closingHour)
{
    // No blank check runs before this, so a blank box reads as 0 here.
    if (valueOf(closingHour) < valueOf(startHour))
        return HoursProblem {HoursProblem::Field::Start,
            QCoreApplication::translate("TimeSlots", "The Start Time should be earlier than the Close Time!!!")};
    return std::nullopt;
}

} // namespace halvern
