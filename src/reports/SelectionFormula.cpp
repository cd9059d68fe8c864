/*
 * Compiles a user's selection formula into an SQL condition with positional parameters, for SQLite
 * or another engine. compile checks the length, then a Compiler tokenizes the text and descends
 * from or, through and, not and brackets, down to single comparisons, each of which needs a field
 * on at least one side. Every literal becomes a "?" and its value is appended to one list in the
 * order the placeholders appear, so the SQL and the params must be used together. Every fault
 * throws ReportError with a message that points at the position in the formula.
 */
#include "reports/SelectionFormula.h"
#include "reports/FormulaLexer.h"
#include "reports/ReportError.h"

#include "data/Money.h"

#include <QCoreApplication>

#include <cmath>

namespace halvern {

namespace {

using T = FormulaToken::Type;

// What both engines take: SQLite's parser gives up ("parser stack overflow") at about 30 levels of
// brackets mixing and / or, and its expression tree at 1000 terms. Chains of one operator are
// emitted flat and runs of not collapse, so these limits are what a formula can reach.
constexpr int maxDepth = 16;
// Counted once per comparison parsed, so the 201st one is refused however it is bracketed.
constexpr int maxComparisons = 200;
// Checked in compile before tokenizing, so an overlong formula never reaches the lexer.
constexpr int maxLength = 20000;

// One side of a comparison: only the members that match kind are filled, and position is where its
// first token starts, for messages.
struct Operand {
    enum class Kind { Field, Number, Text, Date, Bool } kind = Kind::Number;
    int position = 0;
    FieldSql field;
    QString number; // as written, sign included
    QString text;
    QDate date;
    bool flag = false;
};

// Integer and Real share one wording, as do Date and DateTime, so messages name the family rather
// than the storage type; the trailing return covers a value outside the enum.
QString kindName(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Integer:
    case ColumnKind::Real:
        return QCoreApplication::translate("SelectionFormula", "a number field");
    case ColumnKind::Money:
        return QCoreApplication::translate("SelectionFormula", "an amount field");
    case ColumnKind::Text:
        return QCoreApplication::translate("SelectionFormula", "a text field");
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return QCoreApplication::translate("SelectionFormula", "a date field");
    }
    return {};
}

// A field operand is named by its column's kind and a literal by what was written; a Bool reads
// "True or False".
QString operandName(const Operand& o)
{
    switch (o.kind) {
    case Operand::Kind::Field:
        return kindName(o.field.kind);
    case Operand::Kind::Number:
        return QCoreApplication::translate("SelectionFormula", "a number");
    case Operand::Kind::Text:
        return QCoreApplication::translate("SelectionFormula", "a text");
    case Operand::Kind::Date:
        return QCoreApplication::translate("SelectionFormula", "a date");
    case Operand::Kind::Bool:
        return QCoreApplication::translate("SelectionFormula", "%1 or %2")
            .arg(QStringLiteral("True"), QStringLiteral("False"));
    }
    return {};
}

QString notComparable(const QString& a, const QString& b)
{
    return QCoreApplication::translate("SelectionFormula", "%1 cannot be compared with %2").arg(a, b);
}

QString dateFunction() { return QStringLiteral("date( )"); }

// Recursive-descent parser over the token list; m_pos only moves forward and m_params grows as
// placeholders are emitted, so one Compiler serves one run.
class Compiler {
public:
    // Tokenizing happens here, so lexer errors are thrown from construction; the resolver is kept
    // by reference and must outlive run.
    Compiler(const QString& formula, const FieldResolver& resolve, Engine engine, const QString& what)
        : m_formula(formula)
        , m_resolve(resolve)
        , m_dialect(engine)
        , m_what(what)
        , m_tokens(FormulaLexer::tokenize(formula, what))
    {
    }

    CompiledSelection run()
    {
        CompiledSelection out;
        // A formula holding nothing but the end token gives empty sql and no params, which selects
        // every row.
        if (peek().type == T::End)
            return out;
        out.sql = parseOr(0);
        // Parsing stops at the first token that is not and or or at its level; a stray ")" gets
        // its own message, anything else the generic one.
        if (peek().type != T::End) {
            if (peek().type == T::RightParen)
                fail(peek().position,
                    QCoreApplication::translate("SelectionFormula", "this %1 closes no %2")
                        .arg(QStringLiteral(")"), QStringLiteral("(")));
            fail(peek().position,
                QCoreApplication::translate("SelectionFormula", "expected %1, %2 or the end of the formula, found %3")
                    .arg(QStringLiteral("and"), QStringLiteral("or"), describe(peek())));
        }
        out.params = m_params;
        return out;
    }

private:
    // Marked noreturn so it can end a path that has no value to return.
    [[noreturn]] void fail(int position, const QString& problem) const
    {
        throw ReportError(FormulaLexer::positionMessage(m_what, m_formula, position, problem));
    }

    // Relies on the token list ending with an End token; the parsers stop there, which keeps m_pos
    // in range.
    const FormulaToken& peek() const { return m_tokens[m_pos]; }
    const FormulaToken& take() { return m_tokens[m_pos++]; }
    bool isWord(const FormulaToken& t, const char* word) const
    {
        return t.type == T::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Shows tokens the way the formula writes them, e.g. the field token INV.date as {INV.date};
    // operators and words fall to the default.
    static QString describe(const FormulaToken& t)
    {
        switch (t.type) {
        case T::End:
            return QCoreApplication::translate("SelectionFormula", "the end of the formula");
        case T::Field:
            return QStringLiteral("{%1}").arg(t.text);
        case T::Text:
            return QStringLiteral("'%1'").arg(t.text);
        case T::Date:
            return QStringLiteral("#%1#").arg(t.text);
        default:
            return QStringLiteral("'%1'").arg(t.text);
        }
    }

    // a or b or c is one bracket, not one per or.
    QString parseOr(int depth)
    {
        // With a resolver mapping A.x to s0.x and so on, {A.x} = 1 or {A.y} = 2 or {A.z} = 3 gives
        // (s0.x = ? OR s0.y = ? OR s0.z = ?) with params 1, 2, 3.
        QStringList terms {parseAnd(depth)};
        while (isWord(peek(), "or")) {
            take();
            terms << parseAnd(depth);
        }
        return terms.size() == 1 ? terms.first() : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    }

    QString parseAnd(int depth)
    {
        QStringList terms {parseUnary(depth)};
        while (isWord(peek(), "and")) {
            take();
            terms << parseUnary(depth);
        }
        // and binds tighter than or because parseOr's terms are parseAnd results; a lone term is
        // returned without brackets.
        return terms.size() == 1 ? terms.first() : u'(' + terms.join(QStringLiteral(" AND ")) + u')';
    }

    QString parseUnary(int depth)
    {
        // Depth grows by one per bracket and per run of nots, so at most 16 can nest: the
        // innermost parseUnary inside 17 brackets sees depth 17 and fails, and "not (x)" uses two
        // levels.
        if (depth > maxDepth)
            fail(
                peek().position, QCoreApplication::translate("SelectionFormula", "the brackets are nested too deeply"));
        if (isWord(peek(), "not")) {
            // not not x is x, in SQL's three-valued logic too: a run of nots is one NOT or none.
            bool negate = false;
            while (isWord(peek(), "not")) {
                take();
                negate = !negate;
            }
            // The operand of not is another unary, so not binds tighter than and: not a and b
            // negates a only.
            const QString inner = parseUnary(depth + 1);
            return negate ? QStringLiteral("(NOT %1)").arg(inner) : inner;
        }
        if (peek().type == T::LeftParen) {
            const int open = take().position;
            const QString inner = parseOr(depth + 1);
            // A bracket still open at the end of the formula is reported at its "(", so the
            // message names the bracket that is left open.
            if (peek().type != T::RightParen)
                fail(peek().type == T::End ? open : peek().position,
                    peek().type == T::End ? QCoreApplication::translate("SelectionFormula", "this %1 is never closed")
                                                .arg(QStringLiteral("("))
                                          : QCoreApplication::translate("SelectionFormula", "expected %1, found %2")
                                                .arg(QStringLiteral(")"), describe(peek())));
            take();
            return inner;
        }
        return parseComparison();
    }

    QString parseComparison()
    {
        // Counted before the operand is read, so the limit holds even for comparisons that would
        // fail later.
        if (++m_comparisons > maxComparisons)
            fail(peek().position,
                QCoreApplication::translate("SelectionFormula", "a formula may hold at most %1 comparisons")
                    .arg(maxComparisons));
        const Operand left = parseOperand();
        const FormulaToken& op = peek();
        // Only one operator stands between two operands; in a < b < c the second operator ends the
        // comparison, goes back up through parseAnd and parseOr, and fails in run or at a bracket.
        if (op.type != T::Operator)
            fail(op.position,
                QCoreApplication::translate("SelectionFormula", "expected %1 or %2, found %3")
                    .arg(QStringLiteral("=, <>, <, <=, >"), QStringLiteral(">="), describe(op)));
        take();
        const Operand right = parseOperand();
        return comparison(left, op, right);
    }

    Operand parseOperand()
    {
        const FormulaToken t = take();
        Operand o;
        o.position = t.position;
        switch (t.type) {
        case T::Field: {
            // The field text is split at its first dot into table and column, e.g. INV.inv_date
            // into INV and inv_date; the resolver's reason, if any, is added in brackets.
            const int dot = int(t.text.indexOf(u'.'));
            QString why;
            const std::optional<FieldSql> f = m_resolve(t.text.left(dot), t.text.mid(dot + 1), &why);
            if (!f)
                fail(t.position,
                    QCoreApplication::translate("SelectionFormula", "%1 is not a field of this report%2")
                        .arg(u'{' + t.text + u'}', why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
            o.kind = Operand::Kind::Field;
            o.field = *f;
            return o;
        }
        case T::Number:
            o.kind = Operand::Kind::Number;
            o.number = t.text;
            return o;
        // A minus is accepted only right before a number and is folded into its text, so "- 5"
        // becomes the number "-5"; it cannot negate a field.
        case T::Minus: {
            if (peek().type != T::Number)
                fail(t.position,
                    QCoreApplication::translate("SelectionFormula", "a minus sign must stand before a number"));
            o.kind = Operand::Kind::Number;
            o.number = u'-' + take().text;
            return o;
        }
        case T::Text:
            o.kind = Operand::Kind::Text;
            o.text = t.text;
            return o;
        case T::Date: {
            QString why;
            if (!FormulaLexer::parseDate(t.text, &o.date, &why))
                fail(t.position, why);
            o.kind = Operand::Kind::Date;
            return o;
        }
        case T::Word:
            if (isWord(t, "true") || isWord(t, "false")) {
                o.kind = Operand::Kind::Bool;
                o.flag = isWord(t, "true");
                return o;
            }
            if (isWord(t, "date") && peek().type == T::LeftParen) {
                take();
                // Each part must be a Number token without a decimal point and of at most four
                // characters, so 1.5 or 12345 is refused; a minus before a part is its own token
                // and fails here too.
                int parts[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    if (k > 0) {
                        if (peek().type != T::Comma)
                            fail(peek().position,
                                QCoreApplication::translate(
                                    "SelectionFormula", "%1 needs year, month and day separated by commas")
                                    .arg(dateFunction()));
                        take();
                    }
                    const FormulaToken& num = peek();
                    if (num.type != T::Number || num.text.contains(u'.') || num.text.size() > 4)
                        fail(num.position,
                            QCoreApplication::translate(
                                "SelectionFormula", "%1 needs whole numbers for year, month and day")
                                .arg(dateFunction()));
                    parts[k] = take().text.toInt();
                }
                if (peek().type != T::RightParen)
                    fail(peek().position,
                        QCoreApplication::translate("SelectionFormula", "%1 takes three numbers and a closing %2")
                            .arg(dateFunction(), QStringLiteral(")")));
                take();
                o.date = QDate(parts[0], parts[1], parts[2]);
                // QDate rejects days such as the 30th of February but accepts negative years, so a
                // year below 1 is refused explicitly.
                if (!o.date.isValid() || parts[0] < 1)
                    fail(t.position,
                        FormulaLexer::notADay(
                            QStringLiteral("date(%1,%2,%3)").arg(parts[0]).arg(parts[1]).arg(parts[2])));
                o.kind = Operand::Kind::Date;
                return o;
            }
            // Also reached by date when no "(" follows, since it is then an ordinary word.
            fail(t.position,
                QCoreApplication::translate("SelectionFormula", "the word '%1' has no meaning here").arg(t.text));
        default:
            fail(t.position,
                QCoreApplication::translate("SelectionFormula", "expected a field or a value, found %1")
                    .arg(describe(t)));
        }
    }

    // The SQL for one side of a comparison whose other side is `other`.
    QString side(const Operand& o, const Operand& other)
    {
        if (o.kind == Operand::Kind::Field) {
            // A visit's time compared with a day compares the day only.
            if (o.field.kind == ColumnKind::DateTime && other.kind == Operand::Kind::Date)
                return m_dialect.isSQLite() ? QStringLiteral("date(%1)").arg(o.field.sql)
                                            : QStringLiteral("CAST(%1 AS DATE)").arg(o.field.sql);
            return o.field.sql;
        }
        // Only a literal reaches here, and comparison has already made sure the other side is a
        // field, so other.field.kind has meaning; params are appended in the order side is called.
        m_params.append(valueFor(o, other.field.kind));
        return QStringLiteral("?");
    }

    QVariant valueFor(const Operand& o, ColumnKind kind) const
    {
        switch (o.kind) {
        case Operand::Kind::Number: {
            bool ok = false;
            const double v = o.number.toDouble(&ok);
            if (!ok || !std::isfinite(v) || std::fabs(v) > 9e14)
                fail(o.position, QCoreApplication::translate("SelectionFormula", "%1 is too large").arg(o.number));
            // A Money field binds the number as Money's raw integer value; an Integer field binds
            // whole numbers as integers, while a fraction such as 2.5 stays a double.
            if (kind == ColumnKind::Money)
                return QVariant::fromValue<qlonglong>(Money::fromDouble(v).raw());
            if (kind == ColumnKind::Integer && v == std::floor(v))
                return QVariant::fromValue<qlonglong>(qlonglong(v));
            return v;
        }
        case Operand::Kind::Bool:
            // True and False bind as 1 and 0, which is why fits lets them meet only numeric
            // fields.
            return QVariant::fromValue<qlonglong>(o.flag ? 1 : 0);
        case Operand::Kind::Text:
            return o.text;
        case Operand::Kind::Date:
            if (m_dialect.isSQLite()) // dates are ISO text there
                return o.date.toString(Qt::ISODate);
            // Engines other than SQLite receive the QDate itself.
            return o.date;
        case Operand::Kind::Field:
            break;
        }
        return {};
    }

    // Decides whether a literal may meet a field of the given kind; the Field case never comes
    // here and falls through to false.
    static bool fits(const Operand& value, ColumnKind kind)
    {
        switch (value.kind) {
        case Operand::Kind::Number:
        case Operand::Kind::Bool:
            return isNumeric(kind);
        case Operand::Kind::Text:
            return kind == ColumnKind::Text;
        case Operand::Kind::Date:
            return isDateKind(kind);
        case Operand::Kind::Field:
            break;
        }
        return false;
    }

    QString comparison(const Operand& l, const FormulaToken& op, const Operand& r)
    {
        const bool lf = l.kind == Operand::Kind::Field;
        const bool rf = r.kind == Operand::Kind::Field;
        // Two literals are refused, so every comparison touches at least one column.
        if (!lf && !rf)
            fail(l.position, QCoreApplication::translate("SelectionFormula", "a comparison needs a field on one side"));
        if (lf && rf) {
            const ColumnKind a = l.field.kind;
            const ColumnKind b = r.field.kind;
            // Two fields match when their kinds are equal, both are dates, or both are numeric
            // with neither being Money, so a Money field compares only with another Money field.
            const bool ok = (a == b) || (isDateKind(a) && isDateKind(b))
                || (isNumeric(a) && isNumeric(b) && a != ColumnKind::Money && b != ColumnKind::Money);
            if (!ok)
                fail(op.position, notComparable(kindName(a), kindName(b)));
        } else {
            // The single field may stand on either side; the value is checked against that field's
            // kind, and the error points at the value.
            const Operand& field = lf ? l : r;
            const Operand& value = lf ? r : l;
            if (!fits(value, field.field.kind))
                fail(value.position, notComparable(kindName(field.field.kind), operandName(value)));
        }
        // The left side is built before the right so the parameter list follows the placeholders;
        // swapping the calls would bind values to the wrong "?".
        const QString a = side(l, r);
        const QString b = side(r, l);
        return QStringLiteral("%1 %2 %3").arg(a, op.text, b);
    }

    QString m_formula;
    const FieldResolver& m_resolve;
    Dialect m_dialect;
    QString m_what;
    QList<FormulaToken> m_tokens;
    int m_pos = 0;
    int m_comparisons = 0;
    QVariantList m_params;
};

} // namespace

CompiledSelection SelectionFormula::compile(
    const QString& formula, const FieldResolver& resolve, Engine engine, const QString& what)
{
    // An empty what falls back to "selection formula", and that name is passed on so every later
    // message uses it.
    const QString shown = what.isEmpty() ? QCoreApplication::translate("SelectionFormula", "selection formula") : what;
    if (formula.size() > maxLength)
        throw ReportError(QCoreApplication::translate("SelectionFormula", "The %1 is too long (%2 characters).")
                              .arg(shown, QString::number(formula.size())));
    return Compiler(formula, resolve, engine, shown).run();
}

// Apostrophes are doubled, e.g. O'Neil gives 'O''Neil'.
QString SelectionFormula::quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

// Month and day are written without leading zeros, e.g. the 7th of March comes out as #3/7/
// followed by the year.
QString SelectionFormula::dateLiteral(const QDate& date)
{
    return QStringLiteral("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year());
}

} // namespace halvern
