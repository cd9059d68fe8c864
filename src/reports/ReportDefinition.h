#pragma once

#include "reports/ColumnCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportTemplate.h"
#include "reports/SelectionFormula.h"
#include "reports/TextTemplate.h"

#include "data/Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <vector>

class QSqlQuery;

namespace halvern {

// A template checked against the database: its tables, joins and fields exist, its
// bands are compiled, and its query is built from the schema's own names. Fetches
// the rows a selection formula chooses.
class ReportDefinition {
public:
    enum NameKind {
        FieldName = 1,
        TotalName,
        CountName,
        RowNumberName,
        LevelName,
        PageName,
        PagesName,
        TitleName,
        PrintedName,
        FormulaName
    };
    struct Field {
        QString key; // as the template wrote it, e.g. INVOICES.inv_no
        QString sql; // e.g. s0.inv_no
        ColumnKind kind = ColumnKind::Text;
        QMap<QString, QString> labels;
    };
    struct Bands {
        TextTemplate header, pageHeader, pageFooter, groupHeader, detail, groupFooter, footer;
        std::vector<TextTemplate> captions, cells; // one per column
        std::vector<std::vector<TextTemplate>> groupHeaderRows, groupFooterRows, footerRows;
    };

    // Throws ReportError naming the template's line for an unknown table, field or
    // a malformed band.
    ReportDefinition(const ReportTemplate& layout, const ColumnCatalogue& catalogue, Engine engine);

    const ReportTemplate& layout() const { return m_layout; }
    const Bands& bands() const { return m_bands; }
    const std::vector<Field>& fields() const { return m_fields; }

    // {TABLE.column} of a selection formula; only the report's own tables.
    std::optional<FieldSql> selectionField(const QString& table, const QString& column, QString* why) const;
    CompiledSelection compileSelection(const QString& formula) const;
    // The query with the selection's condition; `params` receives every bound value.
    QString statement(const CompiledSelection& selection, QVariantList* params) const;

    // Runs the query and groups the rows. The clinic's own data (clinic_name,
    // clinic_address ...) fill in the formulas the run did not give; id lists show
    // as names; a tree report comes in tree order.
    ReportData fetch(const QSqlDatabase& db, const QString& selectionFormula, const FormulaValues& formulas,
        const QString& title) const;

    QString formatTotal(const ReportSum& sum, int total) const;
    bool totalIsZero(const ReportSum& sum, int total) const;

private:
    struct Source {
        QString table; // the schema's name (lower case)
        QString name; // alias or table as written
        QString sqlAlias;
    };
    int sourceIndex(const QString& name) const;
    int fieldFor(const QString& source, const QString& column, QString* why);
    int fieldFor(const QString& written, int line);
    BoundName bind(const QString& name, QString* error);
    TextTemplate compileBand(const ReportTemplate::Line& band, TextTemplate::Escape escape, const QString& what);
    std::vector<TextTemplate> compileRow(const ReportTemplate::Line& line, const QString& what);
    [[noreturn]] void fail(int line, const QString& problem) const;

    // The steps of fetch().
    void addClinicFormulas(const QSqlDatabase& db, FormulaValues& formulas) const;
    void readRows(const QSqlDatabase& db, const CompiledSelection& selection, ReportData& data) const;
    ReportRow formattedRow(const QSqlQuery& q, QHash<QString, QString>& dates) const;
    void addToTotals(const QSqlQuery& q, ReportGroup& group, ReportGroup& all) const;
    void showNameLists(const QSqlDatabase& db, std::vector<ReportRow>& rows) const;
    void orderAsTree(std::vector<ReportRow>& rows) const;

    ReportTemplate m_layout;
    const ColumnCatalogue& m_catalogue;
    Dialect m_dialect;
    std::vector<Source> m_sources;
    std::vector<ReportTemplate::Lookup> m_lookups;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex; // "sN.column" or "lkN" -> field
    std::vector<int> m_totals; // field of each total
    QString m_from; // FROM ... JOIN ...
    CompiledSelection m_where;
    QStringList m_orderBy;
    int m_group = -1;
    int m_treeId = -1;
    int m_treeParent = -1;
    struct NameList {
        int field = -1;
        QString statement; // SELECT id, name FROM table
    };
    std::vector<NameList> m_nameLists;
    Bands m_bands;
};

} // namespace halvern
