#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace halvern {

// One value handed to a report as "name=value": 'text', a number, #m/d/y#, True/False.
struct FormulaValue {
    enum class Kind { Text, Number, Date, Bool };
    Kind kind = Kind::Text;
    QString text; // the text, or the number as written
    QDate date;
    bool flag = false;

    QString display(const QString& dateFormat) const;
    bool truthy() const;
};

// The formulas of one report run, found by name without regard to case.
class FormulaValues {
public:
    // Reads "name=value" entries. Values are only shown, never reach SQL, so a text
    // whose own apostrophe breaks the quoting ('St. Mary's') is read as meant.
    // Throws ReportError for an entry without a proper name.
    static FormulaValues parse(const QStringList& formulas);
    static FormulaValue parseValue(const QString& value);

    void set(const QString& name, const FormulaValue& value) { m_values.insert(name.toLower(), value); }
    const FormulaValue* find(const QString& name) const;
    bool contains(const QString& name) const { return m_values.contains(name.toLower()); }

private:
    QHash<QString, FormulaValue> m_values;
};

} // namespace halvern
