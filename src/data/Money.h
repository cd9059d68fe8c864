#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace halvern {

// An amount of money in ten-thousandths of the currency unit, like a currency
// type: exact for sums and differences, stored as a 64-bit integer column.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw)
    {
        Money m;
        m.m_raw = raw;
        return m;
    }
    static Money fromDouble(double value);
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Parses "12", "12.5", "-3.25", " 7 "; nothing else (no second dot, no letters).
    static std::optional<Money> parse(const QString& text);
    // The database value: NULL gives an empty optional.
    static std::optional<Money> fromVariant(const QVariant& v);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    QVariant toVariant() const { return QVariant::fromValue<qlonglong>(m_raw); }
    // Two decimals, rounded half away from zero: "1234.50".
    QString toString(int decimals = 2) const;

    constexpr Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Money operator-() const { return fromRaw(-m_raw); }
    Money& operator+=(Money o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Money& operator-=(Money o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    // Multiplies by a plain number (a quantity or a percentage fraction), rounding
    // half away from zero to the nearest ten-thousandth, as a currency type does.
    Money times(double factor) const;
    constexpr auto operator<=>(const Money&) const = default;

private:
    std::int64_t m_raw = 0;
};

// An amount as screens show it: two decimals, more only where the amount has them
// ("1234.50", "0.125"), so nothing shown is rounded away.
QString amountText(Money amount);

} // namespace halvern
