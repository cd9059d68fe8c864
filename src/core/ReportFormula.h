#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace halvern::formula {

// The pieces of a report's formulas and selection formula, quoted in one place.

// A text value in single quotes, an apostrophe written twice: 'O''Brien'.
inline QString text(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A date value: date(2026,12,13).
inline QString date(const QDate& day)
{
    return QStringLiteral("date(%1,%2,%3)").arg(day.year()).arg(day.month()).arg(day.day());
}

// A formula assignment with a text value: clinic_name='Al Noor'.
inline QString assignText(const QString& name, const QString& value) { return name + QLatin1Char('=') + text(value); }

// Conditions joined with "and"; an empty selection selects every row.
class Selection {
public:
    Selection& add(const QString& condition)
    {
        if (!condition.isEmpty())
            m_parts << condition;
        return *this;
    }
    // {TABLE.column} = number
    Selection& equals(const QString& field, qint64 value)
    {
        return add(QLatin1Char('{') + field + QStringLiteral("}=") + QString::number(value));
    }
    // {TABLE.column} = 'text'
    Selection& equalsText(const QString& field, const QString& value)
    {
        return add(QLatin1Char('{') + field + QStringLiteral("} = ") + text(value));
    }
    // from <= {TABLE.column} <= to, by whole days
    Selection& between(const QString& field, const QDate& from, const QDate& to)
    {
        const QString f = QLatin1Char('{') + field + QLatin1Char('}');
        return add(
            f + QStringLiteral(" >= ") + date(from) + QStringLiteral(" and ") + f + QStringLiteral(" <= ") + date(to));
    }
    QString toString() const { return m_parts.join(QStringLiteral(" and ")); }
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    QStringList m_parts;
};

} // namespace halvern::formula
