#pragma once

#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace halvern {

class DataFolder;

// One report template (.rpt): how the page looks, where the rows come from, and
// the bands that are printed. The format is described in docs/reports.md.
struct ReportTemplate {
    struct Line {
        QString text;
        int line = 0;
    };
    struct Join {
        bool left = false;
        QString table;
        QString alias;
        QList<QPair<QString, QString>> on; // pairs of "SOURCE.column"
        int line = 0;
    };
    struct Lookup {
        QString table;
        QString column;
        QString keyColumn; // column of the looked-up table
        QString matchField; // "SOURCE.column" of the report's rows
        int line = 0;
    };
    struct Column {
        QString caption;
        double width = 1;
        Qt::Alignment align = Qt::AlignLeft;
        Line cell;
    };
    enum class NewPage { None, Group, Detail };

    QString name;
    // The folder the template was read from; pictures of its bands come only from there or the
    // program's own resources.
    QString folder;

    // [report]
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = QMarginsF(15, 12, 15, 12); // left, top, right, bottom
    double fontSize = 9;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    QString dateFormat = QStringLiteral("dd MMM yyyy");
    QString dateTimeFormat = QStringLiteral("dd MMM yyyy hh:mm");
    int windowPercent = 0; // 0: as large as the screen allows; else a centred window of that size
    NewPage newPage = NewPage::None;
    bool zebra = true;
    // "direction = right to left" for an Arabic template; by default the report runs
    // the way the program's windows do.
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;

    // [data]
    QString from;
    QString fromAlias;
    int fromLine = 0;
    QList<Join> joins;
    Line where;
    QList<Line> order; // "SOURCE.column [desc]"
    Line group; // "SOURCE.column"
    QList<Line> groupSort; // fields ordered before the group field, e.g. a patient's name
    QList<Lookup> lookups;
    QMap<QString, QMap<QString, QString>> labels; // field (lower case) -> value -> text
    int labelsLine = 0;
    Line treeId;
    Line treeParent;
    struct Names {
        QString field; // "SOURCE.column" holding ids separated by commas or bars
        QString table; // the table whose names replace them
        QString nameColumn;
        QString idColumn;
        int line = 0;
    };
    QList<Names> names;

    // Bands
    Line header, pageHeader, pageFooter, groupHeader, detail, groupFooter, footer;
    QList<Column> columns;
    QList<Line> groupHeaderRow, groupFooterRow, footerRow; // cells separated by |

    // Reads a template's text; throws ReportError naming the line of a fault.
    static ReportTemplate parse(const QString& text, const QString& name);
    // Loads a built-in report (EMPLOYEES, INSURANCES, DISEASES) or a NAME.rpt from
    // the data folder's Reports, falling back to the copy shipped with the program.
    // A template must be a regular file inside Reports (links followed) of at most 1 MB.
    static ReportTemplate load(const QString& name, const DataFolder& folder);
    static QStringList builtInNames();
    static bool isBuiltIn(const QString& name);
};

} // namespace halvern
