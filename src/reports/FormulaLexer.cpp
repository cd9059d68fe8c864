/*
 * Splits a report formula into tokens (fields, numbers, quoted texts, dates, words, comparison
 * operators, parentheses, commas and minus), each with its 1-based position, and ends the list
 * with an End token. A character it cannot place throws a ReportError whose message gives the
 * position and quotes the text near it. Date tokens keep their raw text. parseDate reads
 * month/day/year text into a QDate, accepting a month number or name and short years.
 */
#include "reports/FormulaLexer.h"
#include "reports/ReportError.h"

#include <QCoreApplication>
#include <QStringList>

namespace halvern {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Accepts a full English month name or its first three letters, in any case: "Sep" and "September"
// give 9, while "Sept" or two letters give 0, which parseDate rejects.
int monthNumber(const QString& text)
{
    static const char* const names[] = {"january", "february", "march", "april", "may", "june", "july", "august",
        "september", "october", "november", "december"};
    const QString t = text.trimmed().toLower();
    if (t.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const QString full = QString::fromLatin1(names[i]);
        if (t == full || t == full.left(3))
            return i + 1;
    }
    return 0;
}

// A date as a formula writes it: #text#.
QString hashed(const QString& text) { return u'#' + text + u'#'; }

bool readInt(const QString& text, int* value)
{
    const QString t = text.trimmed();
    // More than nine digits could overflow an int, so longer text is refused; signs and inner
    // spaces are refused too.
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (const QChar c : t) {
        if (!isAsciiDigit(c))
            return false;
    }
    *value = t.toInt();
    return true;
}

} // namespace

bool FormulaLexer::parseDate(const QString& text, QDate* date, QString* why)
{
    // The text must have exactly three slash-separated parts.
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3) {
        *why = QCoreApplication::translate("FormulaLexer", "a date is written as %1")
                   .arg(QStringLiteral("#month/day/year#"));
        return false;
    }
    int month = 0;
    // The month is read as a number first, then as a name, so "mar/5/2024" gives month 3.
    if (!readInt(parts[0], &month))
        month = monthNumber(parts[0]);
    int day = 0;
    int year = 0;
    if (month < 1 || month > 12) {
        *why = QCoreApplication::translate("FormulaLexer", "the month of %1 is not 1 to 12 or a month's name")
                   .arg(hashed(text));
        return false;
    }
    if (!readInt(parts[1], &day) || !readInt(parts[2], &year)) {
        *why = QCoreApplication::translate("FormulaLexer", "the day and year of %1 must be numbers").arg(hashed(text));
        return false;
    }
    // A year of one or two digits is widened: below 30 into the 2000s, otherwise into the 1900s,
    // so 5/1/25 is 2025 and 5/1/85 is 1985.
    if (parts[2].trimmed().size() <= 2)
        year += year < 30 ? 2000 : 1900;
    // The database's dates end with the year 9999: a later one would silently select nothing.
    if (year < 1 || year > 9999) {
        *why = QCoreApplication::translate("FormulaLexer", "the year of %1 is not 1 to 9999").arg(hashed(text));
        return false;
    }
    // QDate rejects days that do not exist, such as 2/30/2024.
    const QDate d(year, month, day);
    if (!d.isValid()) {
        *why = notADay(hashed(text));
        return false;
    }
    *date = d;
    return true;
}

QString FormulaLexer::notADay(const QString& written)
{
    return QCoreApplication::translate("FormulaLexer", "%1 is not a day of the calendar").arg(written);
}

QString FormulaLexer::positionMessage(const QString& what, const QString& formula, int position, const QString& problem)
{
    QString message = QCoreApplication::translate("FormulaLexer", "The %1 cannot be used: %2 at position %3")
                          .arg(what, problem, QString::number(position));
    // Quotes up to 24 characters starting at the reported 1-based position, and adds an ellipsis
    // when the formula goes on past them.
    const QString near = formula.mid(std::max(0, position - 1), 24).trimmed();
    if (!near.isEmpty())
        message += QCoreApplication::translate("FormulaLexer", " (near \"%1%2\")")
                       .arg(near, position - 1 + 24 < formula.size() ? QStringLiteral("…") : QString());
    return message + u'.';
}

QList<FormulaToken> FormulaLexer::tokenize(const QString& f, const QString& what)
{
    using T = FormulaToken::Type;
    QList<FormulaToken> tokens;
    // fail throws, so the code after a call to it never runs with a bad index.
    auto fail
        = [&](int pos, const QString& problem) -> void { throw ReportError(positionMessage(what, f, pos, problem)); };
    int i = 0;
    const int n = int(f.size());
    while (i < n) {
        const QChar c = f[i];
        // Positions are 1-based for the messages.
        const int pos = i + 1;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'{') {
            const int close = int(f.indexOf(u'}', i + 1));
            if (close < 0)
                fail(pos,
                    QCoreApplication::translate("FormulaLexer", "the field has no closing %1")
                        .arg(QStringLiteral("}")));
            // The field must be exactly TABLE.column, each part starting with a letter or
            // underscore; the token keeps the trimmed inner text without the braces.
            const QString name = f.mid(i + 1, close - i - 1).trimmed();
            const QStringList parts = name.split(u'.');
            bool ok = parts.size() == 2;
            for (const QString& p : parts) {
                ok = ok && !p.isEmpty() && isWordStart(p[0]);
                for (const QChar ch : p)
                    ok = ok && isWordChar(ch);
            }
            if (!ok)
                fail(pos,
                    QCoreApplication::translate("FormulaLexer", "%1 is not a field; fields are written %2")
                        .arg(u'{' + name + u'}', QStringLiteral("{TABLE.column}")));
            tokens.append({T::Field, name, pos});
            i = close + 1;
        } else if (isAsciiDigit(c) || (c == u'.' && i + 1 < n && isAsciiDigit(f[i + 1]))) {
            int j = i;
            bool dot = false;
            // At most one dot is taken, so 1.2.3 ends after 1.2, and the rest, .3, becomes a
            // second number.
            while (j < n && (isAsciiDigit(f[j]) || (f[j] == u'.' && !dot))) {
                dot = dot || f[j] == u'.';
                ++j;
            }
            // A number directly followed by a letter or underscore is an error; 12abc fails at the
            // a.
            if (j < n && isWordChar(f[j]))
                fail(
                    j + 1, QCoreApplication::translate("FormulaLexer", "a number runs into the letter '%1'").arg(f[j]));
            tokens.append({T::Number, f.mid(i, j - i), pos});
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (f[j] == c) {
                    // Only the opening quote's kind closes the text; the other kind is an ordinary
                    // character inside it.
                    if (j + 1 < n && f[j + 1] == c) { // a doubled quote stands for itself
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += f[j++];
            }
            if (!closed)
                fail(pos, QCoreApplication::translate("FormulaLexer", "the text has no closing %1").arg(c));
            tokens.append({T::Text, text, pos});
            // j is on the closing quote here.
            i = j + 1;
        } else if (c == u'#') {
            const int close = int(f.indexOf(u'#', i + 1));
            if (close < 0)
                fail(pos,
                    QCoreApplication::translate("FormulaLexer", "the date has no closing %1").arg(QStringLiteral("#")));
            // The date text is kept raw; it is checked only when parseDate reads it.
            tokens.append({T::Date, f.mid(i + 1, close - i - 1), pos});
            i = close + 1;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(f[j]))
                ++j;
            tokens.append({T::Word, f.mid(i, j - i), pos});
            i = j;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            QString op(c);
            // The two-character operators <>, <= and >= are taken whole; every other operator is
            // one character.
            if (i + 1 < n && ((c == u'<' && (f[i + 1] == u'>' || f[i + 1] == u'=')) || (c == u'>' && f[i + 1] == u'=')))
                op += f[i + 1];
            tokens.append({T::Operator, op, pos});
            i += int(op.size());
        } else if (c == u'(') {
            tokens.append({T::LeftParen, QStringLiteral("("), pos});
            ++i;
        } else if (c == u')') {
            tokens.append({T::RightParen, QStringLiteral(")"), pos});
            ++i;
        } else if (c == u',') {
            tokens.append({T::Comma, QStringLiteral(","), pos});
            ++i;
        } else if (c == u'-') {
            tokens.append({T::Minus, QStringLiteral("-"), pos});
            ++i;
        } else {
            fail(pos, QCoreApplication::translate("FormulaLexer", "the character '%1' has no meaning here").arg(c));
        }
    }
    // The End token sits one past the last character, so an error at the end still has a position.
    tokens.append({T::End, QString(), n + 1});
    return tokens;
}

} // namespace halvern
