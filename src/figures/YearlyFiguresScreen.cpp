/*
 * Screen that shows one year's sales, expenses and profit, each on a tab with a chart above a grid
 * of monthly amounts. Changing the year or the comparison box reruns showFigures, which asks the
 * store for that year (and the year before when comparing), derives profit from those results
 * without further queries, and rebuilds the chart and rows of every tab. Print renders the current
 * tab's chart into a fixed-size image and builds an HTML page from it and the grid's cells, which
 * is handed to a preview dialog. Each action runs inside guarded(...).
 */
#include "figures/YearlyFiguresScreen.h"

#include "core/Handovers.h"
#include "core/ScreenKeys.h"
#include "reports/DocumentReport.h"
#include "reports/ReportPreviewDialog.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>

namespace halvern {

namespace {

// Short month names: an Arabic locale uses its own names, and every other locale uses the C
// locale's English names.
QStringList monthNames()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names
            << (QLocale().language() == QLocale::Arabic ? QLocale() : QLocale::c()).monthName(m, QLocale::ShortFormat);
    return names;
}

// Fourteen columns: the line name, twelve months and the year total.
QStringList tableHeaders() { return QStringList {QObject::tr("Line")} << monthNames() << QObject::tr("Total"); }

// Two decimals rounded as Money rounds (half away from zero), thousands grouped.
QString amount(Money m)
{
    // Commas go in every three digits left of the decimal point, stopping before a leading minus.
    // For "-1234567.89" the point is at 8, so commas go in at 5 and then 2, giving
    // "-1,234,567.89".
    QString text = m.toString(2);
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (int i = int(text.indexOf(QLatin1Char('.'))) - 3; i > start; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

// One grid row: the name, twelve month amounts and their year total; the key tells the rows apart.
GridRow moneyRow(int key, const QString& name, const MonthlyMoney& months)
{
    QStringList cells {name};
    for (Money m : months)
        cells << amount(m);
    cells << amount(yearTotal(months));
    return {key, cells};
}

QBarSet* barSet(const QString& name, const MonthlyMoney& months)
{
    // Created without a parent; the series it is appended to takes ownership.
    auto* set = new QBarSet(name);
    for (Money m : months)
        *set << m.toDouble();
    return set;
}

// The year before, drawn over the bars. The theme would give the line the colour of the next
// series, which is also a bar's: it takes a near-black dashed pen of its own instead.
const QColor comparisonColour(0x22, 0x22, 0x22);

QLineSeries* lineSeries(const QString& name, const MonthlyMoney& months)
{
    auto* line = new QLineSeries;
    line->setName(name);
    // The x value is the month index 0 to 11, the positions of the bar categories.
    for (int m = 0; m < 12; ++m)
        line->append(m, months[m].toDouble());
    return line;
}

// After the chart has applied its theme to the series.
void markComparison(QLineSeries* line)
{
    // The width and dashes keep the line visible over the bars, and points mark each month; each
    // show method calls this only after addSeries.
    QPen pen(comparisonColour);
    pen.setWidthF(2.5);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    line->setPointsVisible(true);
}

// Month axis below, amounts at the left (from zero or below for losses).
void attachAxes(QChart* chart, const QList<QAbstractSeries*>& series)
{
    auto* months = new QBarCategoryAxis;
    months->append(monthNames());
    auto* amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    // Right to left, the months run from the right and the amounts stand at the right.
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    months->setReverse(rightToLeft);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(amounts, rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // Both ends start at zero, so the axis always includes zero.
    qreal low = 0;
    qreal high = 0;
    for (QAbstractSeries* s : series) {
        s->attachAxis(months);
        s->attachAxis(amounts);
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            // A stacked series stacks positives upward and negatives downward, so each sign is
            // summed separately; in a grouped series only the tallest and the lowest bar count.
            // Sets of 200 and 100 give 300 stacked but 200 grouped.
            const bool stacked = qobject_cast<QStackedBarSeries*>(s) != nullptr;
            for (int m = 0; m < 12; ++m) {
                qreal up = 0;
                qreal down = 0;
                for (QBarSet* set : bars->barSets()) {
                    const qreal v = set->at(m);
                    if (stacked)
                        (v >= 0 ? up : down) += v;
                    else
                        up = std::max(up, v), down = std::min(down, v);
                }
                high = std::max(high, up);
                low = std::min(low, down);
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
            for (const QPointF& p : line->points())
                high = std::max(high, p.y()), low = std::min(low, p.y());
        }
    }
    // With all values zero, high equals low, so the range becomes 0 to 1 instead of an empty
    // range; nice numbers then round the ends.
    amounts->setRange(low, high > low ? high : low + 1);
    amounts->applyNiceNumbers();
}

QChart* freshChart(QChartView* view, const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // setChart releases the previous chart without deleting it, so it is deleted here together
    // with the series and axes it owns.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    return chart;
}

} // namespace

YearlyFiguresScreen::YearlyFiguresScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::yearlyFigures, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_yearly_figures"));
    setWindowTitle(tr("Yearly Figures"));
    createLayout();
    // The first load; the signals connected in createLayout do not fire for the initial year
    // choice.
    guarded([&] { showFigures(); });
}

void YearlyFiguresScreen::createLayout()
{
    m_yearList = form::comboBox(QStringLiteral("cmb_year"), 90);
    const int thisYear = QDate::currentDate().year();
    // Next year back to 1990, each item carrying its year as data, which year() reads.
    for (int y = thisYear + 1; y >= 1990; --y)
        m_yearList->addItem(QString::number(y), y);
    // Done before the signals are connected, so this selection does not trigger a query.
    m_yearList->setCurrentIndex(m_yearList->findData(thisYear));
    m_compareBox = new QCheckBox(tr("Compare with the year before"));
    m_compareBox->setObjectName(QStringLiteral("chk_compare"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* top = new QHBoxLayout;
    top->addWidget(form::label(tr("Year"), m_yearList));
    top->addWidget(m_yearList);
    top->addSpacing(16);
    top->addWidget(m_compareBox);
    top->addStretch();
    top->addWidget(m_printButton);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    auto makeTab = [this](Tab& tab, const QString& title, const char* gridName) {
        tab.chart = new QChartView;
        tab.chart->setRenderHint(QPainter::Antialiasing);
        tab.chart->setMinimumHeight(260);
        tab.grid = new RecordGrid(QString(), tableHeaders());
        tab.grid->setObjectName(QLatin1String(gridName));
        tab.grid->captionLabel()->hide();
        // One text column for the name, then thirteen money columns for the months and the total.
        QList<CellType> types {CellType::Text};
        for (int c = 0; c < 13; ++c)
            types << CellType::Money;
        tab.grid->setColumnTypes(types);
        tab.grid->table()->setColumnWidth(0, 200);
        for (int c = 1; c <= 13; ++c) {
            tab.grid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            tab.grid->table()->setColumnWidth(c, 78);
        }
        auto* split = new QSplitter(Qt::Vertical);
        split->addWidget(tab.chart);
        split->addWidget(tab.grid);
        // The chart gets three fifths of the tab's height.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        m_tabs->addTab(split, title);
    };
    makeTab(m_sales, tr("Sales"), "grd_sales");
    makeTab(m_expenses, tr("Expenses"), "grd_expenses");
    // The doubled ampersand shows a literal & in the tab title; currentPage turns it back into
    // one.
    makeTab(m_profit, tr("Profit && Loss"), "grd_profit");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    connect(m_yearList, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { showFigures(); }); });
    connect(m_compareBox, &QCheckBox::toggled, this, [this] { guarded([&] { showFigures(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([&] { printCurrentTab(); }); });
}

void YearlyFiguresScreen::handOver(const QVariant& argument)
{
    // Any other argument leaves the current tab unchanged.
    if (argument.canConvert<FiguresHandover>())
        m_tabs->setCurrentIndex(int(argument.value<FiguresHandover>().tab));
}

int YearlyFiguresScreen::year() const { return m_yearList->currentData().toInt(); }

// Comparing doubles the store queries; profit for both years is computed from the results already
// fetched.
void YearlyFiguresScreen::showFigures()
{
    const int y = year();
    const bool compare = m_compareBox->isChecked();
    const YearSales sales = m_store.sales(y);
    const YearExpenses expenses = m_store.expenses(y);
    std::optional<YearSales> salesBefore;
    std::optional<YearExpenses> expensesBefore;
    if (compare) {
        salesBefore = m_store.sales(y - 1);
        expensesBefore = m_store.expenses(y - 1);
    }
    showSales(sales, salesBefore ? &*salesBefore : nullptr);
    showExpenses(expenses, expensesBefore ? &*expensesBefore : nullptr);
    const YearProfit profit = YearlyFiguresStore::profit(sales, expenses);
    std::optional<YearProfit> profitBefore;
    // Safe to dereference because both previous-year values are set under the same compare flag.
    if (compare)
        profitBefore = YearlyFiguresStore::profit(*salesBefore, *expensesBefore);
    showProfit(profit, profitBefore ? &*profitBefore : nullptr);
}

void YearlyFiguresScreen::showSales(const YearSales& s, const YearSales* before)
{
    QChart* chart = freshChart(m_sales.chart, tr("Sales %1").arg(s.year));
    // Net fees and paid amounts stand side by side each month; the year before is a line of its
    // net fees only.
    auto* bars = new QBarSeries;
    bars->append(barSet(tr("Net fees %1").arg(s.year), s.net));
    bars->append(barSet(tr("Paid %1").arg(s.year), s.paid));
    chart->addSeries(bars);
    QList<QAbstractSeries*> series {bars};
    if (before) {
        QLineSeries* line = lineSeries(tr("Net fees %1").arg(before->year), before->net);
        chart->addSeries(line);
        markComparison(line);
        series << line;
    }
    attachAxes(chart, series);

    // Keys 0 to 3 are the total rows, and keys from 100 upward number the doctor lines and then
    // the insurer lines.
    QList<GridRow> rows {moneyRow(0, tr("Net fees"), s.net), moneyRow(1, tr("Paid"), s.paid)};
    if (before) {
        rows << moneyRow(2, tr("Net fees %1").arg(before->year), before->net)
             << moneyRow(3, tr("Paid %1").arg(before->year), before->paid);
    }
    int key = 100;
    for (const FiguresLine& l : s.byDoctor)
        rows << moneyRow(key++, tr("Doctor: %1").arg(l.name), l.months);
    for (const FiguresLine& l : s.byInsurance)
        rows << moneyRow(key++, tr("Insurance: %1").arg(l.name), l.months);
    m_sales.grid->setRows(rows);
}

void YearlyFiguresScreen::showExpenses(const YearExpenses& e, const YearExpenses* before)
{
    QChart* chart = freshChart(m_expenses.chart, tr("Expenses %1").arg(e.year));
    // One stacked set per top-level category, so each month's stack height is that month's total.
    auto* stack = new QStackedBarSeries;
    for (const FiguresLine& l : e.byCategory)
        stack->append(barSet(l.name, l.months));
    chart->addSeries(stack);
    QList<QAbstractSeries*> series {stack};
    if (before) {
        QLineSeries* line = lineSeries(tr("Expenses %1").arg(before->year), before->total);
        chart->addSeries(line);
        markComparison(line);
        series << line;
    }
    attachAxes(chart, series);

    QList<GridRow> rows;
    int key = 100;
    for (const FiguresLine& l : e.byCategory)
        rows << moneyRow(key++, l.name, l.months);
    // The total row goes below the categories and the previous year's total below it.
    rows << moneyRow(0, tr("Total"), e.total);
    if (before)
        rows << moneyRow(1, tr("Total %1").arg(before->year), before->total);
    m_expenses.grid->setRows(rows);
}

void YearlyFiguresScreen::showProfit(const YearProfit& p, const YearProfit* before)
{
    QChart* chart = freshChart(m_profit.chart, tr("Profit & Loss %1").arg(p.year));
    auto* bars = new QBarSeries;
    // Losses are negative bars, and attachAxes extends the axis below zero for them.
    QBarSet* result = barSet(tr("Profit %1").arg(p.year), p.profit);
    bars->append(result);
    chart->addSeries(bars);
    QList<QAbstractSeries*> series {bars};
    if (before) {
        QLineSeries* line = lineSeries(tr("Profit %1").arg(before->year), before->profit);
        chart->addSeries(line);
        markComparison(line);
        series << line;
    }
    attachAxes(chart, series);

    QList<GridRow> rows {moneyRow(0, tr("Sales"), p.sales), moneyRow(1, tr("Expenses"), p.expenses),
        moneyRow(2, tr("Profit"), p.profit)};
    if (before)
        rows << moneyRow(3, tr("Profit %1").arg(before->year), before->profit);
    m_profit.grid->setRows(rows);
}

std::unique_ptr<QTextDocument> YearlyFiguresScreen::currentPage() const
{
    const Tab* tabs[] = {&m_sales, &m_expenses, &m_profit};
    // Clamped so that an index of -1 when no tab is current still picks a tab.
    const Tab& tab = *tabs[qBound(0, m_tabs->currentIndex(), 2)];
    // The chart drawn at a fixed size, whatever the window's size.
    QImage picture(1600, 700, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        tab.chart->render(&painter, QRectF(picture.rect()), tab.chart->viewport()->rect());
    }
    auto doc = std::make_unique<QTextDocument>();
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figures://chart")), picture);
    // The clinic name and tab title are escaped, and the second arg fills %3 with the year.
    QString html = QStringLiteral("<h3 align=\"center\">%1</h3><h2 align=\"center\">%2 %3</h2>")
                       .arg(m_ctx.globals().clinicName.toHtmlEscaped(),
                           m_tabs->tabText(m_tabs->currentIndex())
                               .replace(QLatin1String("&&"), QLatin1String("&"))
                               .toHtmlEscaped())
                       .arg(year());
    html += QStringLiteral("<p align=\"center\"><img src=\"figures://chart\" width=\"640\" height=\"280\"></p>");
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" style=\"font-size:7pt\"><tr>");
    const QStringList headers = tableHeaders();
    for (const QString& h : headers)
        html += QStringLiteral("<th bgcolor=\"#dce4ec\">%1</th>").arg(h.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int r = 0; r < tab.grid->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        // Every row gets one cell per header; the name column is left-aligned and the amounts are
        // right-aligned.
        for (int c = 0; c < headers.size(); ++c) {
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(c == 0 ? QString() : QStringLiteral(" align=\"right\""),
                            tab.grid->cell(r, c).toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    doc->setHtml(html);
    return doc;
}

void YearlyFiguresScreen::printCurrentTab()
{
    // Printing needs the reports right; without it, only a message is shown.
    if (!allowed(Right::Reports)) {
        information(notAuthorisedMessage());
        return;
    }
    const QString title = tr("Yearly Figures %1").arg(year());
    auto report = std::make_unique<DocumentReport>(title, currentPage(),
        QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    report->applyPageLayout(printer.get());
    printer->setDocName(title);
    // The dialog takes the report and the printer and deletes itself when closed.
    auto* preview = new ReportPreviewDialog(std::move(report), std::move(printer), &m_ctx.messenger(), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->present();
}

} // namespace halvern
