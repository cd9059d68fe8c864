/*
 * Turns the text of a report template, a file of [section] headers with settings, column lines,
 * row lines and HTML bands, into a ReportTemplate, and finds that file by name. load chooses and
 * checks the file, readText limits what is read, and parse hands the text to a Parser. Parser::run
 * makes one pass over the lines: [report] and [data] settings go to reportKey and dataKey,
 * [columns] lines go to columnLine, the row sections keep their lines, and HTML bands collect
 * their text as written. After the pass it checks each band's nesting and requires a from table
 * and either columns or a detail band. Any problem throws ReportError with the template name and a
 * 1-based line.
 */
#include "reports/ReportTemplate.h"
#include "reports/ReportError.h"

#include "core/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace halvern {

namespace {

// Names that load accepts without a .rpt file of the Reports folder; each is read from
// :/halvern/reports/NAME.rpt in the program's resources.
const char* const builtIns[] = {"EMPLOYEES", "INSURANCES", "DISEASES"};

// Resource copy of the Reports folder, searched after the data folder's own, so a template missing
// from the data folder still loads.
const QString shippedReports = QStringLiteral(":/halvern/datafolder/Reports");

// Cap of 1 MB on a template; readText checks both the size the file reports and the bytes actually
// read.
constexpr qint64 maxTemplateBytes = 1024 * 1024;
constexpr int maxHtmlDepth = 32;
constexpr double maxColumnWidth = 1000;

// None is both the state before the first header and what sectionNamed returns for an unknown
// name, which run turns into an error.
enum class Section {
    None,
    Report,
    Data,
    Header,
    PageHeader,
    PageFooter,
    GroupHeader,
    Detail,
    GroupFooter,
    Footer,
    Columns,
    GroupHeaderRow,
    GroupFooterRow,
    FooterRow
};

Section sectionNamed(const QString& name)
{
    static const QMap<QString, Section> names = {
        {QStringLiteral("report"), Section::Report},
        {QStringLiteral("data"), Section::Data},
        {QStringLiteral("header"), Section::Header},
        {QStringLiteral("page header"), Section::PageHeader},
        {QStringLiteral("page footer"), Section::PageFooter},
        {QStringLiteral("group header"), Section::GroupHeader},
        {QStringLiteral("detail"), Section::Detail},
        {QStringLiteral("group footer"), Section::GroupFooter},
        {QStringLiteral("footer"), Section::Footer},
        {QStringLiteral("columns"), Section::Columns},
        {QStringLiteral("group header row"), Section::GroupHeaderRow},
        {QStringLiteral("group footer row"), Section::GroupFooterRow},
        {QStringLiteral("footer row"), Section::FooterRow},
    };
    // Names compare after collapsing whitespace and lowering case, so "[Page   Header]" finds
    // "page header".
    return names.value(name.simplified().toLower(), Section::None);
}

// "page must be A4, A5, A3, Letter or Legal": the setting and its values as a template spells them.
QString mustBeOneOf(const QString& setting, const QString& values, const QString& last)
{
    return QCoreApplication::translate("ReportTemplate", "%1 must be %2 or %3").arg(setting, values, last);
}

// "a join is written TABLE [as NAME] on ...": the keyword and its form stay as a template spells them.
QString writtenAs(const QString& keyword, const QString& form)
{
    return QCoreApplication::translate("ReportTemplate", "a %1 is written %2").arg(keyword, form);
}

QString listOfFields(const QString& setting)
{
    return QCoreApplication::translate("ReportTemplate", "%1 is a list of %2, each optionally followed by %3")
        .arg(setting, QStringLiteral("TABLE.column"), QStringLiteral("desc"));
}

const QRegularExpression& fieldPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)\\s*$"));
    return re;
}

QString marginsProblem()
{
    return QCoreApplication::translate("ReportTemplate", "%1 are four numbers in millimetres: left top right bottom")
        .arg(QStringLiteral("margins"));
}

QString noSetting(const QString& section, const QString& key)
{
    return QCoreApplication::translate("ReportTemplate", "%1 has no setting \"%2\"").arg(section, key);
}

class Parser {
public:
    Parser(const QString& name)
        : m_name(name)
    {
        m_t.name = name;
    }

    // Every parse problem leaves through here as ReportError; line is the 1-based line of the
    // template, or 1 where run has no single line to point at.
    [[noreturn]] void fail(int line, const QString& problem) const { throw ReportError::atLine(m_name, line, problem); }

    // Checks only the TABLE.column spelling and returns the trimmed text; whether the table or
    // column exists is not looked at here.
    QString field(const QString& text, int line, const QString& what) const
    {
        if (!fieldPattern().match(text).hasMatch())
            fail(line,
                QCoreApplication::translate("ReportTemplate", "%1 must be written %2, not \"%3\"")
                    .arg(what, QStringLiteral("TABLE.column"), text.trimmed()));
        return text.trimmed();
    }

    void reportKey(const QString& key, const QString& value, int line)
    {
        const QString v = value.trimmed();
        const QString lower = v.toLower();
        if (key == QLatin1String("title")) {
            m_t.title = v;
        } else if (key == QLatin1String("page")) {
            static const QMap<QString, QPageSize::PageSizeId> sizes = {{QStringLiteral("a4"), QPageSize::A4},
                {QStringLiteral("a5"), QPageSize::A5}, {QStringLiteral("a3"), QPageSize::A3},
                {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal}};
            if (!sizes.contains(lower))
                fail(line,
                    mustBeOneOf(QStringLiteral("page"), QStringLiteral("A4, A5, A3, Letter"), QStringLiteral("Legal")));
            m_t.pageSize = QPageSize(sizes.value(lower));
        } else if (key == QLatin1String("orientation")) {
            if (lower != QLatin1String("portrait") && lower != QLatin1String("landscape"))
                fail(line,
                    mustBeOneOf(
                        QStringLiteral("orientation"), QStringLiteral("portrait"), QStringLiteral("landscape")));
            m_t.orientation = lower == QLatin1String("portrait") ? QPageLayout::Portrait : QPageLayout::Landscape;
        } else if (key == QLatin1String("margins")) {
            // Pieces split on whitespace or commas and lose any "mm", so "10mm, 15 10 15" gives
            // 10, 15, 10, 15 as left, top, right, bottom; each must be finite and from 0 to 100.
            const QStringList parts = v.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            QList<double> mm;
            for (const QString& p : parts) {
                bool ok = false;
                const double d = QString(p).remove(QStringLiteral("mm")).toDouble(&ok);
                if (!ok || !std::isfinite(d) || d < 0 || d > 100)
                    fail(line, marginsProblem());
                mm << d;
            }
            // The count is checked after every piece has parsed, so "10 10 10" fails here and "10
            // 10 10 10 10" too.
            if (mm.size() != 4)
                fail(line, marginsProblem());
            m_t.marginsMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
        } else if (key == QLatin1String("font size")) {
            bool ok = false;
            // The value is stored before it is checked, but a bad one never survives because fail
            // throws; isfinite rejects "nan" and "inf".
            m_t.fontSize = v.toDouble(&ok);
            if (!ok || !std::isfinite(m_t.fontSize) || m_t.fontSize < 4 || m_t.fontSize > 48)
                fail(line,
                    QCoreApplication::translate("ReportTemplate", "%1 must be a number of points from 4 to 48")
                        .arg(QStringLiteral("font size")));
        } else if (key == QLatin1String("font")) {
            m_t.fontFamily = v;
        } else if (key == QLatin1String("date format")) {
            m_t.dateFormat = v;
        } else if (key == QLatin1String("date time format")) {
            m_t.dateTimeFormat = v;
        } else if (key == QLatin1String("window")) {
            // "as requested" is stored as 0; otherwise a percent sign is dropped, so "80%" and
            // "80" both give 80, and 20 to 100 is accepted.
            if (lower == QLatin1String("as requested")) {
                m_t.windowPercent = 0;
            } else {
                bool ok = false;
                const int p = QString(v).remove(u'%').trimmed().toInt(&ok);
                if (!ok || p < 20 || p > 100)
                    fail(line,
                        QCoreApplication::translate("ReportTemplate", "%1 must be \"%2\" or a size from 20% to 100%")
                            .arg(QStringLiteral("window"), QStringLiteral("as requested")));
                m_t.windowPercent = p;
            }
        } else if (key == QLatin1String("new page")) {
            if (lower == QLatin1String("group"))
                m_t.newPage = ReportTemplate::NewPage::Group;
            else if (lower == QLatin1String("detail"))
                m_t.newPage = ReportTemplate::NewPage::Detail;
            else if (lower == QLatin1String("none"))
                m_t.newPage = ReportTemplate::NewPage::None;
            else
                fail(line,
                    mustBeOneOf(QStringLiteral("new page"), QStringLiteral("none, group"), QStringLiteral("detail")));
        } else if (key == QLatin1String("zebra")) {
            // Any other value, including a misspelling, turns zebra off rather than failing.
            m_t.zebra = lower == QLatin1String("yes") || lower == QLatin1String("true");
        } else if (key == QLatin1String("direction")) {
            if (lower == QLatin1String("right to left"))
                m_t.direction = Qt::RightToLeft;
            else if (lower == QLatin1String("left to right"))
                m_t.direction = Qt::LeftToRight;
            else
                fail(line,
                    mustBeOneOf(
                        QStringLiteral("direction"), QStringLiteral("left to right"), QStringLiteral("right to left")));
        } else {
            fail(line, noSetting(QStringLiteral("[report]"), key));
        }
    }

    void dataKey(const QString& key, const QString& value, int line)
    {
        const QString v = value.trimmed();
        if (key == QLatin1String("from")) {
            // One table, optionally "as NAME"; the alias is empty when absent, and fromLine is
            // kept so later checks can point at this line.
            static const QRegularExpression re(QStringLiteral("^([A-Za-z_]\\w*)(?:\\s+as\\s+([A-Za-z_]\\w*))?$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(v);
            if (!m.hasMatch())
                fail(line,
                    QCoreApplication::translate("ReportTemplate", "%1 names one table, optionally \"%2\"")
                        .arg(QStringLiteral("from"), QStringLiteral("as NAME")));
            m_t.from = m.captured(1);
            m_t.fromAlias = m.captured(2);
            m_t.fromLine = line;
        } else if (key == QLatin1String("join") || key == QLatin1String("left join")) {
            // The conditions are split on "and", then each at its first '=', so "VISITS as v on
            // v.patient = P.id and v.site = P.site" gives two pairs; join and left join differ
            // only in j.left.
            static const QRegularExpression re(
                QStringLiteral("^([A-Za-z_]\\w*)(?:\\s+as\\s+([A-Za-z_]\\w*))?\\s+on\\s+(.+)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(v);
            if (!m.hasMatch())
                fail(line,
                    writtenAs(
                        QStringLiteral("join"), QStringLiteral("TABLE [as NAME] on A.column = B.column [and ...]")));
            ReportTemplate::Join j;
            j.left = key == QLatin1String("left join");
            j.table = m.captured(1);
            j.alias = m.captured(2);
            j.line = line;
            static const QRegularExpression andSplit(
                QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption);
            for (const QString& part : m.captured(3).split(andSplit)) {
                const qsizetype eq = part.indexOf(u'=');
                if (eq < 0)
                    fail(line,
                        QCoreApplication::translate("ReportTemplate", "a %1 condition is %2")
                            .arg(QStringLiteral("join"), QStringLiteral("A.column = B.column")));
                const QString what
                    = QCoreApplication::translate("ReportTemplate", "a %1 field").arg(QStringLiteral("join"));
                // Both sides of a condition must be spelled TABLE.column, and each join line
                // appends a new join, so several joins keep their written order.
                j.on.append({field(part.left(eq), line, what), field(part.mid(eq + 1), line, what)});
            }
            m_t.joins.append(j);
        } else if (key == QLatin1String("where")) {
            // The where text is kept raw with its line; nothing here checks its contents.
            m_t.where = {v, line};
        } else if (key == QLatin1String("order")) {
            // Entries are comma separated, each one field with an optional asc or desc;
            // simplified() leaves single spaces, so " P.name   desc" is stored as "P.name desc".
            // Each line appends, so repeated order lines add keys.
            for (const QString& part : v.split(u',', Qt::SkipEmptyParts)) {
                const QStringList words = part.simplified().split(u' ');
                if (words.size() > 2
                    || (words.size() == 2 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0
                        && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0))
                    fail(line, listOfFields(QStringLiteral("order")));
                field(words[0], line,
                    QCoreApplication::translate("ReportTemplate", "an %1 field").arg(QStringLiteral("order")));
                m_t.order.append({part.simplified(), line});
            }
        } else if (key == QLatin1String("group")) {
            // Only one group field is kept; a later group line replaces an earlier one.
            m_t.group
                = {field(v, line,
                       QCoreApplication::translate("ReportTemplate", "the %1 field").arg(QStringLiteral("group"))),
                    line};
        } else if (key == QLatin1String("group sort")) {
            for (const QString& part : v.split(u',', Qt::SkipEmptyParts)) {
                const QStringList words = part.simplified().split(u' ');
                if (words.size() > 2
                    || (words.size() == 2 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0
                        && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0))
                    fail(line, listOfFields(QStringLiteral("group sort")));
                field(words[0], line,
                    QCoreApplication::translate("ReportTemplate", "a %1 field").arg(QStringLiteral("group sort")));
                m_t.groupSort.append({part.simplified(), line});
            }
        } else if (key == QLatin1String("names")) {
            // The table of the name column and of the id column must be the same table, compared
            // without case; the stored entry keeps the source field, that table, the name column
            // and the id column.
            static const QRegularExpression re(
                QStringLiteral("^(\\w+\\.\\w+)\\s+from\\s+(\\w+)\\.(\\w+)\\s+by\\s+(\\w+)\\.(\\w+)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(v);
            if (!m.hasMatch() || m.captured(2).compare(m.captured(4), Qt::CaseInsensitive) != 0)
                fail(line,
                    QCoreApplication::translate("ReportTemplate", "%1 is written %2")
                        .arg(QStringLiteral("names"), QStringLiteral("SOURCE.column from TABLE.name by TABLE.id")));
            m_t.names.append({m.captured(1), m.captured(2), m.captured(3), m.captured(5), line});
        } else if (key == QLatin1String("tree")) {
            // Exactly one comma: "A.id, A.parent" passes, while one field or three fail; each side
            // must be TABLE.column.
            const QStringList parts = v.split(u',');
            if (parts.size() != 2)
                fail(line,
                    QCoreApplication::translate("ReportTemplate", "%1 is written %2")
                        .arg(QStringLiteral("tree"), QStringLiteral("ID-FIELD, PARENT-FIELD")));
            const QString tree = QStringLiteral("tree");
            m_t.treeId
                = {field(parts[0], line, QCoreApplication::translate("ReportTemplate", "the %1's id field").arg(tree)),
                    line};
            m_t.treeParent = {
                field(parts[1], line, QCoreApplication::translate("ReportTemplate", "the %1's parent field").arg(tree)),
                line};
        } else if (key == QLatin1String("lookup")) {
            static const QRegularExpression re(
                QStringLiteral("^(\\w+\\.\\w+)\\s+where\\s+(\\w+\\.\\w+)\\s*=\\s*(\\w+\\.\\w+)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(v);
            if (!m.hasMatch())
                fail(line,
                    writtenAs(
                        QStringLiteral("lookup"), QStringLiteral("TABLE.column where TABLE.key = SOURCE.column")));
            ReportTemplate::Lookup l;
            const QStringList shown = m.captured(1).split(u'.');
            const QStringList key2 = m.captured(2).split(u'.');
            // The key must be a column of the table whose column is shown, so "T.name where T.id =
            // S.x" passes and "T.name where U.id = S.x" fails.
            if (shown[0].compare(key2[0], Qt::CaseInsensitive) != 0)
                fail(line,
                    QCoreApplication::translate(
                        "ReportTemplate", "a %1's key must be a column of the looked-up table %2")
                        .arg(QStringLiteral("lookup"), shown[0]));
            l.table = shown[0];
            l.column = shown[1];
            l.keyColumn = key2[1];
            l.matchField = m.captured(3);
            l.line = line;
            m_t.lookups.append(l);
        } else if (key == QLatin1String("label")) {
            const qsizetype colon = v.indexOf(u':');
            if (colon < 0)
                fail(line,
                    QCoreApplication::translate("ReportTemplate", "a %1 line is written %2")
                        .arg(QStringLiteral("label"), QStringLiteral("TABLE.column: 1=Text, 2=Text")));
            // The field is lowered to serve as the key of labels, so a second label line for the
            // same field, in any case, replaces the first.
            const QString f
                = field(v.left(colon), line, QCoreApplication::translate("ReportTemplate", "the labelled field"))
                      .toLower();
            QMap<QString, QString> map;
            for (const QString& pair : v.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
                const qsizetype eq = pair.indexOf(u'=');
                if (eq < 0)
                    fail(line,
                        QCoreApplication::translate("ReportTemplate", "each %1 is written %2")
                            .arg(QStringLiteral("label"), QStringLiteral("value=Text")));
                // A pair splits at its first '=', so the text may itself hold '='; a repeated
                // value keeps its last text. labelsLine ends up holding only the last label line.
                map.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
            }
            m_t.labels.insert(f, map);
            m_t.labelsLine = line;
        } else {
            fail(line, noSetting(QStringLiteral("[data]"), key));
        }
    }

    void columnLine(const QString& text, int line)
    {
        // The cell is everything from the fourth piece on, joined again, so a cell may contain
        // '|': "Name | 30 | left | a|b" gives the cell "a|b".
        const QStringList parts = text.split(u'|');
        if (parts.size() < 4)
            fail(line,
                QCoreApplication::translate("ReportTemplate", "a column is written %1")
                    .arg(QStringLiteral("Caption | width | left, right or center | cell")));
        ReportTemplate::Column c;
        c.caption = parts[0].trimmed();
        bool ok = false;
        // A percent sign is removed, so "30%" and "30" both give 30; 0, negatives and values above
        // maxColumnWidth fail.
        c.width = QString(parts[1]).remove(u'%').trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(c.width) || c.width <= 0 || c.width > maxColumnWidth)
            fail(line,
                QCoreApplication::translate("ReportTemplate", "a column's width is a number above 0 and up to %1")
                    .arg(maxColumnWidth));
        const QString align = parts[2].trimmed().toLower();
        if (align == QLatin1String("left"))
            c.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            c.align = Qt::AlignRight;
        else if (align == QLatin1String("center") || align == QLatin1String("centre"))
            c.align = Qt::AlignHCenter;
        else
            fail(line,
                QCoreApplication::translate("ReportTemplate", "a column is aligned %1, %2 or %3")
                    .arg(QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center")));
        c.cell = {parts.mid(3).join(u'|').trimmed(), line};
        m_t.columns.append(c);
    }

    ReportTemplate run(const QString& text)
    {
        // Splitting on '\n' and chopping a trailing '\r' reads files with either line ending, and
        // line numbers stay the same in both.
        const QStringList lines = text.split(u'\n');
        Section section = Section::None;
        ReportTemplate::Line* band = nullptr;
        // Only letters and spaces may stand between the brackets; a line such as "[a1]" is not a
        // header and is handled as ordinary text of the current section.
        static const QRegularExpression header(QStringLiteral("^\\[([A-Za-z ]+)\\]\\s*$"));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(u'\r'))
                line.chop(1);
            const int number = i + 1;
            const auto m = header.match(line);
            if (m.hasMatch()) {
                section = sectionNamed(m.captured(1));
                if (section == Section::None)
                    fail(number,
                        QCoreApplication::translate("ReportTemplate", "unknown section [%1]").arg(m.captured(1)));
                // Only the HTML band sections give a band; the others leave it null, so their
                // following lines are parsed by the switch below.
                band = bandOf(section);
                if (band) {
                    // A band whose line is already set has been seen before. The line is set to
                    // the next line because the band's text starts there.
                    if (band->line != 0)
                        fail(number,
                            QCoreApplication::translate("ReportTemplate", "the section [%1] appears twice")
                                .arg(m.captured(1).simplified()));
                    band->line = number + 1;
                }
                continue;
            }
            // Inside a band every line is kept as written, including blank lines and lines
            // starting with ';' or '#', until the next header line.
            if (band) {
                if (band->text.isEmpty() && line.trimmed().isEmpty())
                    band->line = number + 1; // leading blank lines do not count
                else
                    band->text += line + u'\n';
                continue;
            }
            const QString trimmed = line.trimmed();
            // Blank lines and ';' or '#' comments are skipped only outside bands.
            if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
                continue;
            switch (section) {
            case Section::None:
                // fail never returns, so this case does not fall through into the settings case.
                fail(number, QCoreApplication::translate("ReportTemplate", "text before the first [section]"));
            case Section::Report:
            case Section::Data: {
                const qsizetype eq = trimmed.indexOf(u'=');
                if (eq < 0)
                    fail(number,
                        QCoreApplication::translate("ReportTemplate", "a setting is written %1")
                            .arg(QStringLiteral("name = value")));
                // Keys are lowered and their inner spaces collapsed, so "Font   Size" reaches
                // reportKey as "font size".
                const QString key = trimmed.left(eq).simplified().toLower();
                if (section == Section::Report)
                    reportKey(key, trimmed.mid(eq + 1), number);
                else
                    dataKey(key, trimmed.mid(eq + 1), number);
                break;
            }
            case Section::Columns:
                columnLine(trimmed, number);
                break;
            case Section::GroupHeaderRow:
                // Row sections keep each trimmed line with its number, unparsed.
                m_t.groupHeaderRow.append({trimmed, number});
                break;
            case Section::GroupFooterRow:
                m_t.groupFooterRow.append({trimmed, number});
                break;
            case Section::FooterRow:
                m_t.footerRow.append({trimmed, number});
                break;
            default:
                break;
            }
        }
        // Nesting is checked only after the whole file is read, since a band's text is complete
        // only then.
        for (ReportTemplate::Line* b : {&m_t.header, &m_t.pageHeader, &m_t.pageFooter, &m_t.groupHeader, &m_t.detail,
                 &m_t.groupFooter, &m_t.footer})
            checkNesting(*b);
        if (m_t.from.isEmpty())
            fail(1,
                QCoreApplication::translate(
                    "ReportTemplate", "the %1 section must name the table the rows come from (%2)")
                    .arg(QStringLiteral("[data]"), QStringLiteral("from = TABLE")));
        // A detail band holding only whitespace counts as absent.
        if (m_t.columns.isEmpty() && m_t.detail.text.trimmed().isEmpty())
            fail(1,
                QCoreApplication::translate("ReportTemplate", "a report needs %1 or a %2 band")
                    .arg(QStringLiteral("[columns]"), QStringLiteral("[detail]")));
        return m_t;
    }

private:
    // The HTML of a band is nested at most maxHtmlDepth elements deep: the document reader
    // recurses on nesting, and a template is no place for thousands of levels.
    void checkNesting(const ReportTemplate::Line& band) const
    {
        // Void elements never take a closing tag, so they do not open a level.
        static const QStringList empty = {"br", "hr", "img", "meta", "link", "input", "col", "area", "base", "wbr"};
        const QString& t = band.text;
        int depth = 0;
        int line = band.line;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'\n')
                ++line;
            // A '<' as the last character cannot start a tag and is passed over.
            if (t[i] != u'<' || i + 1 >= t.size())
                continue;
            // Comments are skipped whole, counting the line breaks inside them; an unclosed
            // comment ends the scan.
            if (t.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = t.indexOf(QLatin1String("-->"), i + 4);
                if (end < 0)
                    break;
                line += int(QStringView(t).mid(i, end - i).count(u'\n'));
                i = end + 2;
                continue;
            }
            const bool closing = t[i + 1] == u'/';
            qsizetype j = i + (closing ? 2 : 1);
            const qsizetype nameStart = j;
            while (j < t.size() && (t[j].isLetterOrNumber()))
                ++j;
            // '<' followed by no letter or digit, as in "< 5" or "<!DOCTYPE", opens nothing.
            if (j == nameStart)
                continue;
            const QString name = t.mid(nameStart, j - nameStart).toLower();
            const qsizetype end = t.indexOf(u'>', j);
            // With no '>' after the name, end is -1 and the tag counts as opening a level.
            const bool selfClosing = end > 0 && t[end - 1] == u'/';
            // A closing tag drops one level but never below 0, so a stray closing tag does not
            // hide later depth; "<div><p>x</p></div>" peaks at 2.
            if (closing)
                depth = std::max(0, depth - 1);
            else if (!selfClosing && !empty.contains(name) && ++depth > maxHtmlDepth)
                fail(line,
                    QCoreApplication::translate(
                        "ReportTemplate", "the band's HTML is nested more than %1 elements deep")
                        .arg(maxHtmlDepth));
        }
    }

    ReportTemplate::Line* bandOf(Section s)
    {
        switch (s) {
        case Section::Header:
            return &m_t.header;
        case Section::PageHeader:
            return &m_t.pageHeader;
        case Section::PageFooter:
            return &m_t.pageFooter;
        case Section::GroupHeader:
            return &m_t.groupHeader;
        case Section::Detail:
            return &m_t.detail;
        case Section::GroupFooter:
            return &m_t.groupFooter;
        case Section::Footer:
            return &m_t.footer;
        default:
            return nullptr;
        }
    }

    QString m_name;
    ReportTemplate m_t;
};

QString tooLarge(const QString& name)
{
    // The limit is shown in KB: 1048576 / 1024 gives 1024.
    return QCoreApplication::translate("ReportTemplate", "The report template %1 is larger than %2 KB.")
        .arg(name, QString::number(maxTemplateBytes / 1024));
}

// Reads a template that `path` names inside `folder`: a regular file (no device or pipe, which
// would never end), within the folder once links are followed, and of a template's size.
QString readText(const QString& path, const QString& name, const QString& folder)
{
    const QFileInfo info(path);
    // Resource paths, starting with ':', skip the folder and regular-file checks.
    if (!path.startsWith(u':')) {
        // The trailing '/' keeps a sibling such as "Reports2" from passing as inside "Reports". A
        // path that does not exist has an empty canonical path, so it fails here as lying outside.
        const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
        if (!info.canonicalFilePath().startsWith(inside))
            throw ReportError(
                QCoreApplication::translate("ReportTemplate", "The report template %1 lies outside the Reports folder.")
                    .arg(name));
        if (!info.isFile())
            throw ReportError(
                QCoreApplication::translate("ReportTemplate", "The report template %1 is not a regular file.")
                    .arg(name));
    }
    // The size is checked before opening, and read below takes at most one byte over the cap, so a
    // file that grows or misreports its size is still caught.
    if (info.size() > maxTemplateBytes)
        throw ReportError(tooLarge(name));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QCoreApplication::translate("ReportTemplate", "The report template %1 cannot be read: %2")
                              .arg(name, f.errorString()));
    const QByteArray bytes = f.read(maxTemplateBytes + 1);
    if (bytes.size() > maxTemplateBytes)
        throw ReportError(tooLarge(name));
    // Template bytes are decoded as UTF-8.
    return QString::fromUtf8(bytes);
}

// A file of `dir` whose name equals `name` without regard to case.
QString findIn(const QString& dir, const QString& name)
{
    const QString exact = dir + u'/' + name;
    // The exact name is tried first; a link is returned even if its target is missing, and
    // readText then rejects it.
    if (QFileInfo(exact).exists() || QFileInfo(exact).isSymLink())
        return exact;
    // System entries are listed too, so links and special files are found and left for readText to
    // reject; the first entry matching without case wins.
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::System);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + u'/' + e;
    }
    return {};
}

} // namespace

ReportTemplate ReportTemplate::parse(const QString& text, const QString& name) { return Parser(name).run(text); }

QStringList ReportTemplate::builtInNames()
{
    QStringList names;
    for (const char* n : builtIns)
        names << QString::fromLatin1(n);
    return names;
}

bool ReportTemplate::isBuiltIn(const QString& name)
{
    // Built-in names match trimmed and without regard to case, so " employees" counts.
    return builtInNames().contains(name.trimmed(), Qt::CaseInsensitive);
}

ReportTemplate ReportTemplate::load(const QString& requested, const DataFolder& folder)
{
    const QString name = requested.trimmed();
    if (isBuiltIn(name)) {
        const QString upper = name.toUpper();
        // Resource paths skip the folder check, so no folder is passed.
        ReportTemplate t = parse(readText(QStringLiteral(":/halvern/reports/%1.rpt").arg(upper), upper, {}), upper);
        t.folder = QStringLiteral(":/halvern/reports");
        return t;
    }
    // Only a plain file name of the Reports folder: never a path elsewhere.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*\\.rpt$"), QRegularExpression::CaseInsensitiveOption);
    // The pattern allows dots within the name, so ".." is refused separately. "Monthly visits.rpt"
    // passes; "sub/x.rpt" and "x.txt" fail.
    if (!plain.match(name).hasMatch() || name.contains(QLatin1String("..")))
        throw ReportError(QCoreApplication::translate("ReportTemplate",
            "\"%1\" is not a report: give a template of the Reports folder (%2) or one of the built-in reports %3.")
                              .arg(name, QStringLiteral("NAME.rpt"), builtInNames().join(QStringLiteral(", "))));
    // While the windows speak Arabic, a template of Reports/ar/ comes before the English one.
    const QString language = QLocale().language() == QLocale::Arabic ? QStringLiteral("/ar") : QString();
    QString dir;
    QString path;
    // The search order is Reports/ar, Reports, shipped ar, then shipped, with the Arabic folders
    // only while the locale is Arabic. The data folder is skipped when it has no root; the loops
    // stop once a path is found, and dir keeps the folder it was found in.
    for (const QString& base : {folder.root().isEmpty() ? QString() : folder.reportsFolder(), shippedReports}) {
        // a clinic that lost its copy still prints from the shipped one
        for (const QString& candidate : {base + language, base}) {
            if (base.isEmpty() || !path.isEmpty())
                break;
            path = findIn(candidate, name);
            dir = candidate;
        }
    }
    // The message names the data folder's Reports folder even when only the shipped folder was
    // searched.
    if (path.isEmpty())
        throw ReportError(QCoreApplication::translate("ReportTemplate", "The report template %1 was not found in %2.")
                              .arg(name, folder.reportsFolder()));
    // Passing dir makes readText require the file to lie within the folder it was found in, and
    // the template records that folder.
    ReportTemplate t = parse(readText(path, name, dir), name);
    t.folder = dir;
    return t;
}

} // namespace halvern
