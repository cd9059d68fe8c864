/*
 * Keeps amounts as whole ten-thousandths in one 64-bit integer and converts them to and from text,
 * doubles and database values. Parsing and printing are done digit by digit on the integer, so a
 * typed amount reaches the database without passing through a double.
 */
#include "data/Money.h"

#include <cmath>

namespace halvern {

Money Money::fromDouble(double value) { return fromRaw(static_cast<std::int64_t>(std::llround(value * Scale))); }

std::optional<Money> Money::parse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool seenDot = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (seenDot)
                return std::nullopt;
            seenDot = true;
            continue;
        }
        // Only ASCII 0–9 are accepted; other Unicode digits fail the second test.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - '0';
        if (!seenDot) {
            // Checked before multiplying, so units * 10 + d and then units * Scale both stay
            // within int64.
            if (units > (INT64_MAX / Scale) / 10)
                return std::nullopt;
            units = units * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    // The rounding is added to the magnitude before the sign, so it is half away from zero.
    std::int64_t raw = units * Scale + frac + (roundUp ? 1 : 0);
    return fromRaw(negative ? -raw : raw);
}

std::optional<Money> Money::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong raw = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return fromRaw(raw);
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t div = 1;
    for (int k = decimals; k < 4; ++k)
        div *= 10;
    std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    // Rounds the magnitude half up to `decimals` places: raw 12345 with two decimals gives div
    // 100, scaled 123, so the text is "1.23".
    std::int64_t scaled = (a + div / 2) / div;
    std::int64_t unitScale = Scale / div;
    QString s = QString::number(scaled / unitScale);
    if (decimals > 0)
        s += u'.' + QString::number(scaled % unitScale).rightJustified(decimals, u'0');
    // Keeps a small negative amount such as raw -40 from showing as "-0.00".
    if (m_raw < 0 && scaled != 0)
        s.prepend(u'-');
    return s;
}

Money Money::times(double factor) const
{
    const long double r = static_cast<long double>(m_raw) * factor;
    return fromRaw(static_cast<std::int64_t>(std::llroundl(r)));
}

QString amountText(Money amount)
{
    QString s = amount.toString(4);
    // Drops trailing zeros while more than two decimals remain: "1234.5000" becomes "1234.50".
    while (s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 3)
        s.chop(1);
    return s;
}

} // namespace halvern
