/*
 * Compiles a report template against the database's column catalogue into one SELECT and turns its
 * result into ReportData. The constructor resolves the from table and joins to numbered SQL
 * aliases, checks lookups, the where setting, group, tree, sort, names and labels, and compiles
 * every band. Each TABLE.column met on the way is registered once in m_fields, whose order is both
 * the SELECT's column order and the index used by rows, totals and bands. fetch then adds the
 * clinic's formulas, reads and formats the rows with their group totals, turns id lists into names
 * and, for a tree report, reorders the rows depth first.
 */
#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"

#include "data/DbError.h"
#include "reports/ReportFormat.h"

#include "data/Sql.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>

namespace halvern {

namespace {

// Captures TABLE and column separately; each part starts with a letter or underscore.
const QRegularExpression& writtenField()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)$"));
    return re;
}

const QRegularExpression& formulaName()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_]\\w*$"));
    return re;
}

// What the clinic's own row offers every report, under these formula names.
const QList<QPair<QString, QString>> clinicFormulas = {
    {QStringLiteral("clinic_name"), QStringLiteral("setup_clinic")},
    {QStringLiteral("clinic_address"), QStringLiteral("setup_address")},
    {QStringLiteral("clinic_city"), QStringLiteral("setup_city")},
    {QStringLiteral("clinic_state"), QStringLiteral("setup_mobile")},
    {QStringLiteral("clinic_country"), QStringLiteral("setup_country")},
    {QStringLiteral("clinic_pobox"), QStringLiteral("setup_pobox")},
    {QStringLiteral("clinic_phone"), QStringLiteral("setup_phone")},
    {QStringLiteral("clinic_fax"), QStringLiteral("setup_fax")},
    {QStringLiteral("clinic_email"), QStringLiteral("setup_email")},
};

QString notATable(const QString& table)
{
    return QCoreApplication::translate("ReportDefinition", "%1 is not a table of the clinic's database").arg(table);
}

QString noColumn(const QString& table, const QString& column)
{
    return QCoreApplication::translate("ReportDefinition", "%1 has no column %2").arg(table, column);
}

QString notAField(const QString& field, const QString& why)
{
    return QCoreApplication::translate("ReportDefinition", "%1 is not a field of this report: %2").arg(field, why);
}

// A name as a band writes it: {{name}}.
QString tag(const QString& name) { return QStringLiteral("{{%1}}").arg(name); }

} // namespace

// A source name, the alias or else the table, may be used once, compared without case; a second
// use of a table needs an alias, which passes the same check.
ReportDefinition::ReportDefinition(const ReportTemplate& layout, const ColumnCatalogue& catalogue, Engine engine)
    : m_layout(layout)
    , m_catalogue(catalogue)
    , m_dialect(engine)
{
    auto addSource = [&](const QString& table, const QString& alias, int line) {
        const QString schemaName = m_catalogue.tableName(table);
        if (schemaName.isEmpty())
            fail(line, notATable(table));
        const QString name = alias.isEmpty() ? table : alias;
        for (const Source& s : m_sources) {
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                fail(line,
                    QCoreApplication::translate(
                        "ReportDefinition", "%1 is used twice; give the second one a name with \"%2\"")
                        .arg(name, QStringLiteral("as")));
        }
        // The SQL alias is "s" with the count of sources before this one, so the from table is s0,
        // the first join s1 and so on.
        m_sources.push_back({schemaName, name, QStringLiteral("s%1").arg(m_sources.size())});
    };

    addSource(m_layout.from, m_layout.fromAlias, m_layout.fromLine);
    m_from = QStringLiteral("%1 s0").arg(m_sources[0].table);
    for (const ReportTemplate::Join& j : m_layout.joins) {
        // The join is added to m_sources before its ON fields are resolved, so its conditions may
        // name the joined table itself.
        addSource(j.table, j.alias, j.line);
        QStringList conditions;
        for (const auto& [a, b] : j.on) {
            const int left = fieldFor(a, j.line);
            const int right = fieldFor(b, j.line); // may grow m_fields: index only afterwards
            conditions << QStringLiteral("%1 = %2").arg(m_fields[left].sql, m_fields[right].sql);
        }
        // Example: a left join as the second source with one condition appends " LEFT JOIN <table>
        // s1 ON s0.a = s1.b", using the catalogue's table name.
        m_from += QStringLiteral(" %1 %2 %3 ON %4")
                      .arg(j.left ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"), m_sources.back().table,
                          m_sources.back().sqlAlias, conditions.join(QStringLiteral(" AND ")));
    }
    // A lookup is only checked here; its column becomes a subquery when a formula or band later
    // names its TABLE.column (see selectionField).
    for (const ReportTemplate::Lookup& l : m_layout.lookups) {
        if (m_catalogue.tableName(l.table).isEmpty())
            fail(l.line, notATable(l.table));
        if (!m_catalogue.column(l.table, l.column) || !m_catalogue.column(l.table, l.keyColumn))
            fail(l.line, noColumn(l.table, m_catalogue.column(l.table, l.column) ? l.keyColumn : l.column));
        // Resolving matchField also registers it as a SELECT column.
        fieldFor(l.matchField, l.line); // the rows' side must exist
        m_lookups.push_back(l);
    }

    if (!m_layout.where.text.isEmpty()) {
        m_where = SelectionFormula::compile(
            m_layout.where.text,
            [this](const QString& t, const QString& c, QString* why) { return selectionField(t, c, why); }, engine,
            QCoreApplication::translate("ReportDefinition", "%1 setting of %2 (line %3)")
                .arg(QStringLiteral("where"), m_layout.name, QString::number(m_layout.where.line)));
    }

    if (!m_layout.group.text.isEmpty())
        m_group = fieldFor(m_layout.group.text, m_layout.group.line);
    // A tree needs both an id and a parent field, and the two are resolved only when treeId is
    // given.
    if (!m_layout.treeId.text.isEmpty()) {
        if (m_group >= 0)
            fail(m_layout.treeId.line,
                QCoreApplication::translate("ReportDefinition", "a report is either grouped or a tree, not both"));
        m_treeId = fieldFor(m_layout.treeId.text, m_layout.treeId.line);
        m_treeParent = fieldFor(m_layout.treeParent.text, m_layout.treeParent.line);
    }
    // An order line is a field optionally followed by a word; only "desc", in any case, reverses
    // the sort, and any other word after the field is ignored.
    auto orderBy = [this](const ReportTemplate::Line& o) {
        const QStringList words = o.text.split(u' ');
        const int f = fieldFor(words[0], o.line);
        const bool desc = words.size() > 1 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        m_orderBy << m_fields[f].sql + (desc ? QStringLiteral(" DESC") : QString());
    };
    // Group sort lines come first, then the group field, then the order lines; readRows starts a
    // group whenever the group value changes, so this keeps each group's rows in one run.
    if (m_group >= 0) {
        // The group's rows must come together; its sort fields go first.
        for (const ReportTemplate::Line& o : m_layout.groupSort)
            orderBy(o);
        m_orderBy << m_fields[m_group].sql;
    } else if (!m_layout.groupSort.isEmpty()) {
        fail(m_layout.groupSort.front().line,
            QCoreApplication::translate("ReportDefinition", "%1 needs a %2")
                .arg(QStringLiteral("group sort"), QStringLiteral("group")));
    }
    for (const ReportTemplate::Line& o : m_layout.order)
        orderBy(o);
    for (const ReportTemplate::Names& n : m_layout.names) {
        const QString table = m_catalogue.tableName(n.table);
        if (table.isEmpty())
            fail(n.line, notATable(n.table));
        const ColumnInfo* name = m_catalogue.column(table, n.nameColumn);
        const ColumnInfo* id = m_catalogue.column(table, n.idColumn);
        if (!name || !id)
            fail(n.line, noColumn(n.table, name ? n.idColumn : n.nameColumn));
        // The names statement is built now from the catalogue's spelling of the id and name
        // columns and run later by showNameLists.
        m_nameLists.push_back(
            {fieldFor(n.field, n.line), QStringLiteral("SELECT %1, %2 FROM %3").arg(id->name, name->name, table)});
    }
    // Each labels entry maps a field's formatted text to another text (applied in formattedRow);
    // errors point to labelsLine.
    for (auto it = m_layout.labels.cbegin(); it != m_layout.labels.cend(); ++it)
        m_fields[fieldFor(it.key(), m_layout.labelsLine)].labels = it.value();

    const QString& n = m_layout.name;
    // Whole bands are compiled with HTML escaping; column captions, cells and the cells of the
    // rows below use no escaping.
    m_bands.header = compileBand(m_layout.header, TextTemplate::Escape::Html, n + QStringLiteral(" [header]"));
    m_bands.pageHeader
        = compileBand(m_layout.pageHeader, TextTemplate::Escape::Html, n + QStringLiteral(" [page header]"));
    m_bands.pageFooter
        = compileBand(m_layout.pageFooter, TextTemplate::Escape::Html, n + QStringLiteral(" [page footer]"));
    m_bands.groupHeader
        = compileBand(m_layout.groupHeader, TextTemplate::Escape::Html, n + QStringLiteral(" [group header]"));
    m_bands.detail = compileBand(m_layout.detail, TextTemplate::Escape::Html, n + QStringLiteral(" [detail]"));
    m_bands.groupFooter
        = compileBand(m_layout.groupFooter, TextTemplate::Escape::Html, n + QStringLiteral(" [group footer]"));
    m_bands.footer = compileBand(m_layout.footer, TextTemplate::Escape::Html, n + QStringLiteral(" [footer]"));
    for (const ReportTemplate::Column& c : m_layout.columns) {
        // A caption has no line of its own and reports errors at its cell's line.
        m_bands.captions.push_back(
            compileBand({c.caption, c.cell.line}, TextTemplate::Escape::None, n + QStringLiteral(" [columns]")));
        m_bands.cells.push_back(compileBand(c.cell, TextTemplate::Escape::None, n + QStringLiteral(" [columns]")));
    }
    for (const auto& l : m_layout.groupHeaderRow)
        m_bands.groupHeaderRows.push_back(compileRow(l, n + QStringLiteral(" [group header row]")));
    for (const auto& l : m_layout.groupFooterRow)
        m_bands.groupFooterRows.push_back(compileRow(l, n + QStringLiteral(" [group footer row]")));
    for (const auto& l : m_layout.footerRow)
        m_bands.footerRows.push_back(compileRow(l, n + QStringLiteral(" [footer row]")));
}

// Never returns, so a caller can go on as if the checked condition held.
void ReportDefinition::fail(int line, const QString& problem) const
{
    throw ReportError::atLine(m_layout.name, line, problem);
}

// Looks first for a source's own name, ignoring case, then for the catalogue table name compared
// with the lower-cased name, accepted only when exactly one source uses that table; with two
// aliased uses of one table the bare name gives -1.
int ReportDefinition::sourceIndex(const QString& name) const
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    // A table that was given another name is still found by its own, when it is there once.
    int found = -1;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].table == name.toLower()) {
            if (found >= 0)
                return -1;
            found = int(i);
        }
    }
    return found;
}

// Resolves TABLE.column for formulas and bands. A source gives alias.column with the catalogue's
// column name and kind; otherwise a declared lookup of that table and column gives a correlated
// subquery; otherwise why lists everything the report can read and the result is empty.
std::optional<FieldSql> ReportDefinition::selectionField(
    const QString& table, const QString& column, QString* why) const
{
    const int s = sourceIndex(table);
    if (s >= 0) {
        const ColumnInfo* c = m_catalogue.column(m_sources[s].table, column);
        if (!c) {
            *why = noColumn(m_sources[s].name, column);
            return std::nullopt;
        }
        return FieldSql {m_sources[s].sqlAlias + u'.' + c->name, c->kind};
    }
    for (size_t i = 0; i < m_lookups.size(); ++i) {
        const ReportTemplate::Lookup& l = m_lookups[i];
        if (l.table.compare(table, Qt::CaseInsensitive) == 0 && l.column.compare(column, Qt::CaseInsensitive) == 0) {
            const ColumnInfo* c = m_catalogue.column(l.table, l.column);
            const ColumnInfo* key = m_catalogue.column(l.table, l.keyColumn);
            const qsizetype dot = l.matchField.indexOf(u'.');
            QString inner;
            // The match field is resolved by this same method, so it may itself be a lookup's
            // column.
            const auto match = selectionField(l.matchField.left(dot), l.matchField.mid(dot + 1), &inner);
            // When any part cannot be resolved the search stops and the general message below is
            // given.
            if (!c || !key || !match)
                break;
            const QString alias = QStringLiteral("lk%1").arg(i);
            // Example: lookup 0 reading column name keyed by id and matched to s0.ref gives
            // (SELECT MIN(lk0.name) FROM <table> lk0 WHERE lk0.id = s0.ref); MIN keeps it to one
            // value when several rows share the key.
            return FieldSql {QStringLiteral("(SELECT MIN(%1.%2) FROM %3 %1 WHERE %1.%4 = %5)")
                                 .arg(alias, c->name, m_catalogue.tableName(l.table), key->name, match->sql),
                c->kind};
        }
    }
    QStringList names;
    for (const Source& src : m_sources)
        names << src.name;
    for (const auto& l : m_lookups)
        names << l.table + u'.' + l.column;
    *why
        = QCoreApplication::translate("ReportDefinition", "this report reads %1").arg(names.join(QStringLiteral(", ")));
    return std::nullopt;
}

// Fields are kept unique by their SQL, so two spellings that reach the same alias.column share one
// index, and the written name keeps the first spelling; returns -1 with why set when the name does
// not resolve.
int ReportDefinition::fieldFor(const QString& source, const QString& column, QString* why)
{
    const std::optional<FieldSql> f = selectionField(source, column, why);
    if (!f)
        return -1;
    auto it = m_fieldIndex.constFind(f->sql);
    if (it != m_fieldIndex.constEnd())
        return *it;
    m_fields.push_back({source + u'.' + column, f->sql, f->kind, {}});
    m_fieldIndex.insert(f->sql, int(m_fields.size() - 1));
    return int(m_fields.size() - 1);
}

// For template settings: a malformed name or unknown field throws with the setting's line instead
// of returning -1.
int ReportDefinition::fieldFor(const QString& written, int line)
{
    const auto m = writtenField().match(written.trimmed());
    if (!m.hasMatch())
        fail(line,
            QCoreApplication::translate("ReportDefinition", "%1 must be written %2")
                .arg(written.trimmed(), QStringLiteral("TABLE.column")));
    QString why;
    const int f = fieldFor(m.captured(1), m.captured(2), &why);
    if (f < 0)
        fail(line, notAField(written.trimmed(), why));
    return f;
}

// Binds a {{name}} of a band: the special names in any case, then total.TABLE.column, then
// TABLE.column, then any other identifier as a formula name; on failure error is set and a default
// BoundName is returned.
BoundName ReportDefinition::bind(const QString& name, QString* error)
{
    static const QMap<QString, int> specials = {
        {QStringLiteral("count"), CountName},
        {QStringLiteral("row_number"), RowNumberName},
        {QStringLiteral("level"), LevelName},
        {QStringLiteral("page"), PageName},
        {QStringLiteral("pages"), PagesName},
        {QStringLiteral("title"), TitleName},
        {QStringLiteral("printed"), PrintedName},
    };
    const QString lower = name.toLower();
    if (specials.contains(lower))
        return {specials.value(lower), -1, lower};
    QString why;
    if (lower.startsWith(QLatin1String("total."))) {
        // mid(6) drops the "total." prefix while keeping the case of the rest.
        const auto m = writtenField().match(name.mid(6));
        if (!m.hasMatch()) {
            *error = QCoreApplication::translate("ReportDefinition", "%1: a total is written %2")
                         .arg(tag(name), QStringLiteral("total.TABLE.column"));
            return {};
        }
        const int f = fieldFor(m.captured(1), m.captured(2), &why);
        if (f < 0) {
            *error = tag(name) + QStringLiteral(": ") + notAField(m.captured(1) + u'.' + m.captured(2), why);
            return {};
        }
        if (!isNumeric(m_fields[f].kind)) {
            *error = QCoreApplication::translate("ReportDefinition", "%1: only numbers and amounts have totals")
                         .arg(tag(name));
            return {};
        }
        // A repeated total of the same field reuses its slot, so m_totals holds each field once
        // and every group's sums line up with it.
        for (size_t t = 0; t < m_totals.size(); ++t) {
            if (m_totals[t] == f)
                return {TotalName, int(t), name};
        }
        m_totals.push_back(f);
        return {TotalName, int(m_totals.size() - 1), name};
    }
    const auto m = writtenField().match(name);
    if (m.hasMatch()) {
        const int f = fieldFor(m.captured(1), m.captured(2), &why);
        if (f < 0) {
            *error = notAField(tag(name), why);
            return {};
        }
        return {FieldName, f, name};
    }
    // A formula name is accepted whether or not the run supplies it, and is bound lower-cased like
    // the keys of FormulaValues.
    if (formulaName().match(name).hasMatch())
        return {FormulaName, -1, lower};
    *error = QCoreApplication::translate(
        "ReportDefinition", "%1 is neither a field (%2), a total (%3), a formula's name nor one of %4")
                 .arg(tag(name), QStringLiteral("TABLE.column"), QStringLiteral("total.TABLE.column"),
                     QStringLiteral("count, row_number, level, page, pages, title, printed"));
    return {};
}

TextTemplate ReportDefinition::compileBand(
    const ReportTemplate::Line& band, TextTemplate::Escape escape, const QString& what)
{
    // A band that is blank or only whitespace gives an empty TextTemplate without compiling.
    if (band.text.trimmed().isEmpty())
        return {};
    return TextTemplate::compile(
        band.text, [this](const QString& n, QString* e) { return bind(n, e); }, escape, what, band.line);
}

std::vector<TextTemplate> ReportDefinition::compileRow(const ReportTemplate::Line& line, const QString& what)
{
    // Cells are split at '|' and trimmed; a row may have fewer cells than the report has columns
    // but not more.
    const QStringList cells = line.text.split(u'|');
    if (cells.size() > qsizetype(m_layout.columns.size()))
        fail(line.line,
            QCoreApplication::translate("ReportDefinition", "this row has %1 cells but the report has %2 columns")
                .arg(cells.size())
                .arg(m_layout.columns.size()));
    std::vector<TextTemplate> out;
    for (const QString& c : cells)
        out.push_back(compileBand({c.trimmed(), line.line}, TextTemplate::Escape::None, what));
    return out;
}

CompiledSelection ReportDefinition::compileSelection(const QString& formula) const
{
    return SelectionFormula::compile(
        formula, [this](const QString& t, const QString& c, QString* why) { return selectionField(t, c, why); },
        m_dialect.engine());
}

// Selects every field in m_fields order, so q.value(i) is field i, or the constant 1 when the
// template uses none; the where setting and the run's selection are joined by AND, and their
// parameters are appended in the same order as their conditions.
QString ReportDefinition::statement(const CompiledSelection& selection, QVariantList* params) const
{
    QStringList columns;
    for (const Field& f : m_fields)
        columns << f.sql;
    if (columns.isEmpty())
        columns << QStringLiteral("1");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), m_from);
    QStringList conditions;
    params->clear();
    if (!m_where.sql.isEmpty()) {
        conditions << m_where.sql;
        *params += m_where.params;
    }
    if (!selection.sql.isEmpty()) {
        conditions << selection.sql;
        *params += selection.params;
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy.join(QStringLiteral(", "));
    return sql;
}

// The run's title wins when not empty; clinic formulas fill only the names the run did not give;
// name lists and tree order apply after all rows are read.
ReportData ReportDefinition::fetch(
    const QSqlDatabase& db, const QString& selectionFormula, const FormulaValues& formulas, const QString& title) const
{
    const CompiledSelection selection = compileSelection(selectionFormula);
    ReportData data;
    data.formulas = formulas;
    data.title = title.isEmpty() ? m_layout.title : title;
    data.printed = QDateTime::currentDateTime();
    addClinicFormulas(db, data.formulas);
    readRows(db, selection, data);
    showNameLists(db, data.rows);
    if (m_treeId >= 0)
        orderAsTree(data.rows);
    return data;
}

void ReportDefinition::addClinicFormulas(const QSqlDatabase& db, FormulaValues& formulas) const
{
    QStringList columns;
    for (const auto& [formula, column] : clinicFormulas)
        columns << column;
    // Only the first setup row by setupId is read, by position in clinicFormulas' order; with no
    // row every clinic formula is empty text.
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT %1 FROM setup ORDER BY setupId").arg(columns.join(u',')));
    const bool any = q.next();
    for (int i = 0; i < clinicFormulas.size(); ++i) {
        if (!formulas.contains(clinicFormulas[i].first)) {
            FormulaValue v;
            v.text = any ? q.value(i).toString() : QString();
            formulas.set(clinicFormulas[i].first, v);
        }
    }
}

void ReportDefinition::readRows(const QSqlDatabase& db, const CompiledSelection& selection, ReportData& data) const
{
    QVariantList params;
    QSqlQuery q;
    try {
        // A statement the database refuses is reported as a problem of the selection formula, with
        // the database's message.
        q = sql::exec(db, statement(selection, &params), params);
    } catch (const DbError& e) {
        // The statement went to the log; the user hears about the formula.
        throw ReportError(QCoreApplication::translate(
            "ReportDefinition", "The selection formula cannot be used: the database refused it (%1).")
                              .arg(e.message()));
    }
    // Sums are sized before any row, so an empty result gives no groups and zero totals.
    data.all.sums.resize(m_totals.size());
    QHash<QString, QString> dates;
    QString lastGroup;
    data.rows.reserve(4096);
    while (q.next()) {
        ReportRow row = formattedRow(q, dates);
        const int index = int(data.rows.size());
        // Without a group field the whole report is one group.
        if (index == 0 || (m_group >= 0 && row.values[m_group] != lastGroup)) {
            ReportGroup g;
            g.first = index;
            g.sums.resize(m_totals.size());
            data.groups.push_back(std::move(g));
        }
        if (m_group >= 0)
            lastGroup = row.values[m_group];
        addToTotals(q, data.groups.back(), data.all);
        data.rows.push_back(std::move(row));
    }
}

// Each field is formatted by its kind and the template's date formats, its truth noted before any
// label replaces the text.
ReportRow ReportDefinition::formattedRow(const QSqlQuery& q, QHash<QString, QString>& dates) const
{
    const size_t nf = m_fields.size();
    const QString& df = m_layout.dateFormat;
    const QString& dtf = m_layout.dateTimeFormat;
    ReportRow row;
    row.values.resize(nf);
    row.truthy.resize(nf);
    for (size_t i = 0; i < nf; ++i) {
        bool yes = false;
        QString text;
        const QVariant v = q.value(int(i));
        // The date cache is keyed by the raw value's text and lives for one readRows, so each
        // distinct day is formatted once.
        if (m_fields[i].kind == ColumnKind::Date && !v.isNull()) {
            // Long lists hold few distinct days; format each once.
            const QString key = v.toString();
            auto cached = dates.constFind(key);
            if (cached == dates.constEnd())
                cached = dates.insert(key, ReportFormat::value(v, ColumnKind::Date, df, dtf));
            text = *cached;
            yes = !text.isEmpty();
        } else {
            text = ReportFormat::value(v, m_fields[i].kind, df, dtf, &yes);
        }
        if (!m_fields[i].labels.isEmpty()) {
            auto it = m_fields[i].labels.constFind(text);
            if (it != m_fields[i].labels.constEnd())
                text = *it;
        }
        row.values[i] = std::move(text);
        row.truthy[i] = yes;
    }
    return row;
}

// Every row counts, even with null totals; the sums read the raw column by field index, not the
// formatted text.
void ReportDefinition::addToTotals(const QSqlQuery& q, ReportGroup& group, ReportGroup& all) const
{
    ++group.count;
    ++all.count;
    for (size_t t = 0; t < m_totals.size(); ++t) {
        // The unformatted value: money in ten-thousandths, reals as they are.
        const QVariant v = q.value(m_totals[t]);
        if (v.isNull())
            continue;
        if (m_fields[m_totals[t]].kind == ColumnKind::Real) {
            group.sums[t].real += v.toDouble();
            all.sums[t].real += v.toDouble();
        } else {
            group.sums[t].whole += v.toLongLong();
            all.sums[t].whole += v.toLongLong();
        }
    }
}

// Runs after readRows, so group breaks and totals were taken on the ids. Each row's text is split
// at commas or bars and each trimmed id replaced by its name, unknown ids kept: "3,7,12," with
// names for 3 and 7 only shows "<name of 3>, <name of 7>, 12". Keys are the ids as integers turned
// to text, and truthy follows the new text.
void ReportDefinition::showNameLists(const QSqlDatabase& db, std::vector<ReportRow>& rows) const
{
    for (const NameList& list : m_nameLists) {
        // A list of ids such as "3,7,12," becomes their names.
        QHash<QString, QString> names;
        QSqlQuery nq = sql::exec(db, list.statement);
        while (nq.next())
            names.insert(QString::number(nq.value(0).toLongLong()), nq.value(1).toString());
        static const QRegularExpression separators(QStringLiteral("[,|]"));
        for (ReportRow& row : rows) {
            QString& text = row.values[size_t(list.field)];
            QStringList shown;
            for (const QString& id : text.split(separators, Qt::SkipEmptyParts)) {
                const QString key = id.trimmed();
                if (!key.isEmpty())
                    shown << names.value(key, key);
            }
            text = shown.join(QStringLiteral(", "));
            row.truthy[size_t(list.field)] = !text.isEmpty();
        }
    }
}

// Roots are rows whose parent is empty, "0" or no row's id; children are pushed in reverse so
// siblings keep the query's order, each one level deeper than its parent.
void ReportDefinition::orderAsTree(std::vector<ReportRow>& rows) const
{
    if (rows.empty())
        return;
    // Depth first from the top categories; rows that hang nowhere (a parent that
    // is missing, or a loop) follow at the top level, so none is lost.
    QHash<QString, int> byId;
    // When two rows share an id, the later one is the one byId finds.
    for (size_t i = 0; i < rows.size(); ++i)
        byId.insert(rows[i].values[m_treeId], int(i));
    QHash<QString, QList<int>> children;
    QList<int> roots;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& parent = rows[i].values[m_treeParent];
        if (parent.isEmpty() || parent == QLatin1String("0") || !byId.contains(parent))
            roots << int(i);
        else
            children[parent] << int(i);
    }
    std::vector<ReportRow> ordered;
    std::vector<char> placed(rows.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (auto r = roots.crbegin(); r != roots.crend(); ++r)
        stack.push_back({*r, 0});
    auto drain = [&]() {
        while (!stack.empty()) {
            const auto [i, level] = stack.back();
            stack.pop_back();
            // placed keeps a row reached twice, through a loop or a shared id, from appearing
            // twice.
            if (placed[i])
                continue;
            placed[i] = 1;
            rows[i].level = level;
            const QList<int> kids = children.value(rows[i].values[m_treeId]);
            for (auto k = kids.crbegin(); k != kids.crend(); ++k)
                stack.push_back({*k, level + 1});
            ordered.push_back(rows[i]);
        }
    };
    drain();
    // Rows never reached from a root, such as those in a loop, each start a walk at level 0 in
    // their original order, taking their unplaced descendants along.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!placed[i]) {
            stack.push_back({int(i), 0});
            drain();
        }
    }
    rows = std::move(ordered);
}

// Money sums are ten-thousandths passed to ReportFormat::money, Real uses the double, and any
// other numeric kind prints the whole sum as an integer.
QString ReportDefinition::formatTotal(const ReportSum& sum, int total) const
{
    switch (m_fields[m_totals[total]].kind) {
    case ColumnKind::Money:
        return ReportFormat::money(sum.whole);
    case ColumnKind::Real:
        return ReportFormat::real(sum.real);
    default:
        return QString::number(sum.whole);
    }
}

bool ReportDefinition::totalIsZero(const ReportSum& sum, int total) const
{
    // Looks at the same part of the sum that formatTotal prints for the field's kind.
    return m_fields[m_totals[total]].kind == ColumnKind::Real ? sum.real == 0.0 : sum.whole == 0;
}

} // namespace halvern
