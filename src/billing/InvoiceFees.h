#pragma once

#include "data/Money.h"

#include <QString>
#include <optional>

namespace halvern {

// A percentage held exactly to four decimals (12.5 % is 125000), so a discount
// typed as 12.5 is never 12.4999... on the way to the net fee.
class Percent {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Percent() = default;
    static constexpr Percent fromRaw(qint64 raw)
    {
        Percent p;
        p.m_raw = raw;
        return p;
    }
    static constexpr Percent fromWhole(qint64 whole) { return fromRaw(whole * Scale); }
    // The stored column value (a plain number), rounded to four decimals.
    static Percent fromDouble(double value);
    // The number at the start of the text, as the payment boxes read it ("12.5%"
    // gives 12.5); empty or other text gives 0.
    static Percent leading(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Without trailing zeros: "10", "12.5", "0".
    QString toString() const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr auto operator<=>(const Percent&) const = default;

private:
    qint64 m_raw = 0;
};

// Payment status ids, as PAYMENT_STATUS holds them; None while the net fee is 0.
enum class PaymentStatus { None = 0, Paid = 1, PartiallyPaid = 2, Unpaid = 3, AdvancePayment = 4 };
QString paymentStatusText(PaymentStatus status);

// What the payment boxes show, derived from the fee, the discount and what was paid.
struct InvoiceFigures {
    Money fee;
    Percent discount;
    Money net; // fee less the discount
    Money paid;
    Money balance; // net - paid; below 0 when more was paid than owed
    PaymentStatus status = PaymentStatus::None;
};

// The discount's amount is rounded once, to the cent (half away from zero), so a
// net fee made from whole cents is whole cents too and a patient who pays the net
// fee shown has paid it exactly. Every comparison is exact.
Money netFee(Money fee, Percent discount);
PaymentStatus paymentStatusOf(Money net, Money balance);
InvoiceFigures figuresOf(Money fee, Percent discount, Money paid);

// The number at the start of a payment box's text; empty or other text gives 0,
// a number too large to hold gives nothing.
std::optional<Money> leadingAmount(const QString& text);

// The check of a changed discount against the user's limit: the message to show
// and the discount that replaces the one typed, or nothing when it may stand.
struct DiscountRefusal {
    QString message;
    Percent replacement;
};
std::optional<DiscountRefusal> refuseDiscount(Percent typed, int discountLimit);

} // namespace halvern
