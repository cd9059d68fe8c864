/*
 * Turns the "name=value" entries of a report run into typed values and answers lookups by name.
 * parse splits each entry at its first '=' and hands the right side to parseValue, which tries
 * quoted text, a #date#, True/False, a plain number and date(y,m,d) in that order, and otherwise
 * keeps the trimmed text. Names are stored lower-cased by set, so find and contains ignore case.
 */
#include "reports/FormulaValues.h"
#include "reports/FormulaLexer.h"
#include "reports/ReportError.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace halvern {

// Numbers keep the text as it was written, so they display unchanged; only dates use the format.
QString FormulaValue::display(const QString& dateFormat) const
{
    switch (kind) {
    case Kind::Date:
        return date.toString(dateFormat);
    case Kind::Bool:
        return flag ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Text:
    case Kind::Number:
        break;
    }
    return text;
}

// A number's truth is parsed from its stored text: "0", "0.0" and "-0" are false, "0.5" is true.
bool FormulaValue::truthy() const
{
    switch (kind) {
    case Kind::Bool:
        return flag;
    case Kind::Date:
        return date.isValid();
    case Kind::Number:
        return text.toDouble() != 0.0;
    case Kind::Text:
        break;
    }
    return !text.isEmpty();
}

FormulaValue FormulaValues::parseValue(const QString& raw)
{
    FormulaValue v;
    const QString t = raw.trimmed();
    // A blank value gives the default, an empty Text value.
    if (t.isEmpty())
        return v;
    const QChar first = t.front();
    // The closing quote is dropped only when present, and doubled quotes collapse to one: 'it''s'
    // becomes it's, and 'St. Mary's' keeps its inner apostrophe because only the last character is
    // taken as the end.
    if (first == u'\'' || first == u'"') {
        QString inner = t.mid(1);
        if (inner.endsWith(first))
            inner.chop(1);
        inner.replace(QString(2, first), QString(first));
        v.text = inner;
        return v;
    }
    if (first == u'#' && t.size() >= 2 && t.back() == u'#') {
        QString why;
        QDate d;
        if (FormulaLexer::parseDate(t.mid(1, t.size() - 2), &d, &why)) {
            v.kind = FormulaValue::Kind::Date;
            v.date = d;
        } else {
            // A #...# the lexer rejects still yields a value, of kind Text.
            v.text = t.mid(1, t.size() - 2); // shown as given
        }
        return v;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        v.kind = FormulaValue::Kind::Bool;
        v.flag = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return v;
    }
    // An optional minus and digits with an optional point: "-3", "2." and ".5" match; "+3" and
    // "1e5" fall through to text.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (number.match(t).hasMatch()) {
        v.kind = FormulaValue::Kind::Number;
        v.text = t;
        return v;
    }
    static const QRegularExpression dateCall(
        QStringLiteral("^date\\s*\\(\\s*(\\d{1,4})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dateCall.match(t);
    if (m.hasMatch()) {
        // An impossible day such as date(2026,2,30) fails isValid and falls through to plain text.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) {
            v.kind = FormulaValue::Kind::Date;
            v.date = d;
            return v;
        }
    }
    v.text = t;
    return v;
}

FormulaValues FormulaValues::parse(const QStringList& formulas)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    FormulaValues values;
    for (const QString& f : formulas) {
        if (f.trimmed().isEmpty())
            continue; // a formula cleared before the next run
        // Only the first '=' splits, so "a=b=c" gives the name a and the value "b=c"; a later
        // entry with the same name replaces an earlier one.
        const qsizetype eq = f.indexOf(u'=');
        const QString key = eq < 0 ? f.trimmed() : f.left(eq).trimmed();
        if (eq < 0 || !name.match(key).hasMatch())
            throw ReportError(QCoreApplication::translate("FormulaValues", "The formula \"%1\" is not written as %2.")
                                  .arg(f, QStringLiteral("name=value")));
        values.set(key, parseValue(f.mid(eq + 1)));
    }
    return values;
}

const FormulaValue* FormulaValues::find(const QString& name) const
{
    auto it = m_values.constFind(name.toLower());
    return it == m_values.constEnd() ? nullptr : &*it;
}

} // namespace halvern
