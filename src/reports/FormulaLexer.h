#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace halvern {

// The pieces of a formula: {TABLE.column} fields, numbers, 'text', #m/d/y# dates,
// words (and, or, not, True, False, date), comparison signs and brackets.
struct FormulaToken {
    enum class Type { Field, Number, Text, Date, Word, Operator, LeftParen, RightParen, Comma, Minus, End };
    Type type = Type::End;
    QString text; // field "TABLE.column", the text's content, the word, the sign
    int position = 0; // 1-based character where the token starts
};

class FormulaLexer {
public:
    // Splits the whole formula; throws ReportError naming the position of the
    // first character that belongs to no token.
    static QList<FormulaToken> tokenize(const QString& formula, const QString& what);

    // Reads "month/day/year" with the month as a number or a name (DEC, December);
    // two-digit years fall in 1930-2029. Empty optional with `why` set when it is no date.
    static bool parseDate(const QString& text, QDate* date, QString* why);

    // "date(2026,2,30) is not a day of the calendar", the date as the formula wrote it.
    static QString notADay(const QString& written);

    // "The selection formula ... at position N: problem" with a short excerpt.
    static QString positionMessage(const QString& what, const QString& formula, int position, const QString& problem);
};

} // namespace halvern
