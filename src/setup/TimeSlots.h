#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace halvern {

// More slots than a day's list has room for.
class TimeSlotOverflow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What is wrong with the opening hours as typed, and the box that holds it.
struct HoursProblem {
    enum class Field { Start, Closing, Consultation };
    Field field;
    QString message;
};

// The day's appointment slots, made from the clinic's hours as typed. Slots run
// from the start hour to the closing hour inclusive, one per consultation:
// "9:00", "9:15" ... "11:00" (the hour without a leading zero, two digits of
// minutes). TIMINGS stores slot i with timeId i + 1.
class TimeSlots {
public:
    // Room in the day's list; the accepted whole hours give at most 97.
    static constexpr int maxSlots = 101;

    // Slots per hour for the accepted consultation lengths (10, 15, 20, 30, 60
    // minutes); 0 for any other length.
    static int perHour(int consultationMinutes);

    // Rounds to the nearest whole number, halves to the even one (9.5 -> 10,
    // 10.5 -> 10), as the hours are read when the slots are made.
    static int roundHalfEven(double value);

    // The numeric value of an hour box: empty (or blanks) counts as 0. Throws
    // std::invalid_argument, naming the text, when it is not a number.
    static double valueOf(const QString& text);

    // The clinic's hours as the clinic data screen accepts them, checked in this
    // order: no box blank, a start hour above 6 and below 15, a closing hour
    // above 10 and below 24, and one of the accepted consultation lengths. The
    // first failure comes back with its message. Throws std::invalid_argument
    // for a text that is not a number.
    static std::optional<HoursProblem> checkHours(
        const QString& startHour, const QString& closingHour, const QString& consultation);
    // A closing hour before the start hour would leave the day without slots.
    static std::optional<HoursProblem> checkOrder(const QString& startHour, const QString& closingHour);

    // The slot list for these hours. A closing hour before the start hour gives
    // no slot at all. Throws TimeSlotOverflow beyond maxSlots, and
    // std::invalid_argument for a text that is not a number or a consultation
    // length that is not one of the accepted ones.
    static QStringList make(const QString& startHour, const QString& closingHour, const QString& consultation);
};

} // namespace halvern
