/*
 * Turns database values into the text a report prints, according to the column's kind. Amounts get
 * thousands separators, reals lose their trailing zeros, and dates and times are parsed from
 * native values or ISO text and then printed in the template's format. value() can also report
 * whether a value counts as set: nonzero, a valid date, or non-empty text.
 */
#include "reports/ReportFormat.h"

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace halvern::ReportFormat {

namespace {

QDate toDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Keeps the first ten characters, the length of an ISO date, so a time after it is ignored.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    // Changes a space between date and time into "T" so that ISO parsing accepts the text.
    s.replace(u' ', u'T');
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = toDate(v).startOfDay();
    return dt;
}

} // namespace

QString money(qint64 raw)
{
    // Two decimals with a comma every three digits: 12,345.50
    const QString plain = Money::fromRaw(raw).toString(2);
    const bool negative = plain.startsWith(u'-');
    const qsizetype dot = plain.indexOf(u'.');
    // Trace "-12345.50": dot is 6 and digits is "12345". A comma goes before i = 2, where (5 - 2)
    // % 3 == 0, giving "-12,345.50".
    const QString digits = plain.mid(negative ? 1 : 0, dot - (negative ? 1 : 0));
    QString out;
    // Leaves room for one comma per three digits and the sign.
    out.reserve(plain.size() + digits.size() / 3 + 1);
    if (negative)
        out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    out += QStringView(plain).mid(dot);
    return out;
}

QString real(double value)
{
    if (!std::isfinite(value))
        return {};
    // Four decimals, then trimmed: 2.5 becomes "2.5" and 3.0 becomes "3". A value such as -0.00001
    // becomes "-0", which is printed as "0".
    QString s = QString::number(value, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString value(
    const QVariant& v, ColumnKind kind, const QString& dateFormat, const QString& dateTimeFormat, bool* truthy)
{
    if (v.isNull() || !v.isValid()) {
        if (truthy)
            *truthy = false;
        return {};
    }
    QString out;
    bool yes = true;
    switch (kind) {
    case ColumnKind::Money: {
        const qint64 raw = v.toLongLong();
        yes = raw != 0;
        out = money(raw);
        break;
    }
    case ColumnKind::Integer: {
        const qint64 n = v.toLongLong();
        yes = n != 0;
        out = QString::number(n);
        break;
    }
    case ColumnKind::Real: {
        const double d = v.toDouble();
        yes = d != 0.0;
        out = real(d);
        break;
    }
    case ColumnKind::Date: {
        const QDate d = toDate(v);
        yes = d.isValid();
        // A date that does not parse prints its raw text and counts as not set.
        out = d.isValid() ? d.toString(dateFormat) : v.toString();
        break;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = toDateTime(v);
        yes = dt.isValid();
        out = dt.isValid() ? dt.toString(dateTimeFormat) : v.toString();
        break;
    }
    case ColumnKind::Text:
        out = v.toString();
        yes = !out.isEmpty();
        break;
    }
    if (truthy)
        *truthy = yes;
    return out;
}

} // namespace halvern::ReportFormat
