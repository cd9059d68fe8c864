#pragma once

#include "reports/ColumnCatalogue.h"

#include "data/Dialect.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace halvern {

// A field of a selection formula as the report's query knows it.
struct FieldSql {
    QString sql; // qualified column in the report's query, e.g. s0.inv_date
    ColumnKind kind = ColumnKind::Text;
};

// Finds {table.column}; returns nothing and sets `why` when the report has no such field.
using FieldResolver = std::function<std::optional<FieldSql>(const QString& table, const QString& column, QString* why)>;

// A selection formula turned into a condition for the report's WHERE clause:
// every value a bound parameter, every field a column the report reads.
struct CompiledSelection {
    QString sql; // empty when the formula selects every row
    QVariantList params;
};

// Compiles selection formulas: {TABLE.column} fields, = <> < <= > >=, and, or, not,
// brackets, numbers, 'text', #month/day/year#, date(y,m,d), True, False. Anything
// else is refused with a message that names the position.
class SelectionFormula {
public:
    // `what` names the formula in its messages; left empty, it is the selection formula.
    static CompiledSelection compile(
        const QString& formula, const FieldResolver& resolve, Engine engine, const QString& what = QString());

    // Helpers for screens that build formulas: a text in quotes with its own
    // apostrophes doubled, and a date as #month/day/year#.
    static QString quoted(const QString& text);
    static QString dateLiteral(const QDate& date);
};

} // namespace halvern
