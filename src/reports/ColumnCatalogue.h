#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <map>

namespace halvern {

// What a column holds, as far as a report cares: how to compare it and how to print it.
enum class ColumnKind { Integer, Real, Money, Text, Date, DateTime };

struct ColumnInfo {
    QString name; // as the database spells it
    ColumnKind kind = ColumnKind::Text;
};

// The clinic's tables and their columns, read from the live database. Only the
// tables of the clinic's schema are known, so a template or a formula can never
// name anything else.
class ColumnCatalogue {
public:
    explicit ColumnCatalogue(const QSqlDatabase& db);

    // The schema's spelling of a table named in any case, or empty when unknown.
    QString tableName(const QString& anyCase) const;
    // The columns of a known table (reads them once). Throws ReportError when the
    // table is not one of the clinic's.
    const QList<ColumnInfo>& columns(const QString& table) const;
    // A column of a table named in any case; nullptr when there is none.
    const ColumnInfo* column(const QString& table, const QString& columnAnyCase) const;

private:
    QSqlDatabase m_db;
    QStringList m_tables;
    // Node-based, so references handed out stay valid while more tables are read.
    mutable std::map<QString, QList<ColumnInfo>> m_columns;
};

bool isNumeric(ColumnKind kind);
bool isDateKind(ColumnKind kind);

} // namespace halvern
