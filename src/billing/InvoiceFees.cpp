/*
 * Invoice arithmetic on fixed-point values: Money and Percent keep integer raw values, netFee
 * takes a discount off a fee with 128-bit intermediates and rounds the discount to whole cents,
 * and figuresOf combines the net fee and the amount paid into a balance and a PaymentStatus.
 * leadingAmount reads the number at the start of typed text, and refuseDiscount checks a typed
 * discount against a whole-percent limit.
 */
#include "billing/InvoiceFees.h"

#include <QCoreApplication>
#include <cmath>

namespace halvern {

namespace {

// a / b rounded half away from zero; b > 0.
qint64 roundedQuotient(__int128 a, __int128 b)
{
    // Division truncates toward zero, so half of b is added away from zero first. For example, 7/2
    // gives (7+1)/2 = 4, and -7/2 gives (-7-1)/2 = -4.
    const __int128 q = (a >= 0 ? a + b / 2 : a - b / 2) / b;
    return static_cast<qint64>(q);
}

} // namespace

Percent Percent::fromDouble(double value) { return fromRaw(std::llround(value * Scale)); }

Percent Percent::leading(const QString& text)
{
    const std::optional<Money> m = leadingAmount(text);
    return m ? fromRaw(m->raw()) : Percent();
}

QString Percent::toString() const
{
    // The value is printed with four decimals, then trailing zeros and a bare dot are chopped:
    // 12.5000 becomes 12.5, and 10.0000 becomes 10.
    QString s = Money::fromRaw(m_raw).toString(4);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

QString paymentStatusText(PaymentStatus status)
{
    switch (status) {
    case PaymentStatus::Paid:
        return QCoreApplication::translate("InvoiceFees", "Paid");
    case PaymentStatus::PartiallyPaid:
        return QCoreApplication::translate("InvoiceFees", "Partially Paid");
    case PaymentStatus::Unpaid:
        return QCoreApplication::translate("InvoiceFees", "Unpaid");
    case PaymentStatus::AdvancePayment:
        return QCoreApplication::translate("InvoiceFees", "Advance Payment");
    case PaymentStatus::None:
        break;
    }
    return {};
}

Money netFee(Money fee, Percent discount)
{
    if (discount.isZero())
        return fee;
    // fee (ten-thousandths) x discount (ten-thousandths of a percent) / 100, in cents.
    constexpr qint64 centRaw = Money::Scale / 100;
    const __int128 product = static_cast<__int128>(fee.raw()) * discount.raw();
    // Worked example: a fee of 100.00 (raw 1000000) with 12.5% (raw 125000) gives a product of
    // 125000000000. Divided by 100 x 10000 x 100, that is 1250 cents, so the discount is 12.50 and
    // the net fee is 87.50.
    const qint64 cents = roundedQuotient(product, static_cast<__int128>(100) * Percent::Scale * centRaw);
    return fee - Money::fromRaw(cents * centRaw);
}

PaymentStatus paymentStatusOf(Money net, Money balance)
{
    // The tests run in order: a zero net is None whatever was paid, and a negative balance means
    // more was paid than owed.
    if (net == Money())
        return PaymentStatus::None;
    if (balance < Money())
        return PaymentStatus::AdvancePayment;
    if (balance == Money())
        return PaymentStatus::Paid;
    if (balance != net)
        return PaymentStatus::PartiallyPaid;
    return PaymentStatus::Unpaid;
}

InvoiceFigures figuresOf(Money fee, Percent discount, Money paid)
{
    InvoiceFigures f;
    f.fee = fee;
    f.discount = discount;
    f.net = netFee(fee, discount);
    f.paid = paid;
    f.balance = f.net - paid;
    f.status = paymentStatusOf(f.net, f.balance);
    return f;
}

std::optional<Money> leadingAmount(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The number is the run of digits with at most one dot after any leading spaces, so "12.5 AED"
    // reads "12.5" and "abc" gives 0. An empty result from Money::parse is passed on as is.
    const int start = i;
    bool digits = false;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digits)
        return Money();
    return Money::parse(text.mid(start, i - start));
}

std::optional<DiscountRefusal> refuseDiscount(Percent typed, int discountLimit)
{
    // A limit of zero or less refuses any discount, even 0. A discount over the limit is refused
    // along with the limit as a Percent.
    if (discountLimit <= 0)
        return DiscountRefusal {
            QCoreApplication::translate("InvoiceFees", "You are not authorised to enter the discount"), Percent()};
    if (typed > Percent::fromWhole(discountLimit))
        return DiscountRefusal {
            QCoreApplication::translate("InvoiceFees", "Your discount limit is %1 %").arg(discountLimit),
            Percent::fromWhole(discountLimit)};
    return std::nullopt;
}

} // namespace halvern
