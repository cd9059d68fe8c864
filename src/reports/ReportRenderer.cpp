/*
 * Lays out and paints a report onto any paged device, such as a printer, a PDF writer or a
 * preview. ReportRenderer::print makes a throwaway Layout and runs build, paginate and paint in
 * that order. build walks the header, groups, rows and footers of ReportData and turns them into
 * measured Blocks: HTML bands, column rows or page breaks. Each band's template is rendered
 * through one ReportScope whose row, group and row number build moves along. paginate places the
 * blocks between page header and footer, repeats the caption row and splits tall HTML bands; paint
 * then draws each page's frame and blocks, using RowFont glyph runs on PDF engines and mirroring
 * rows and tables for right-to-left reports.
 */
#include "reports/ReportRenderer.h"
#include "reports/ReportError.h"
#include "reports/ReportScope.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace halvern {

namespace {

// The palette of the row bands and page frame: ink draws every cell's text, muted the frame's
// small texts, captionFill and captionRule the caption and footer rows, zebraFill the shaded
// detail rows, groupFill the group header rows, and softRule the line above a group's closing row
// and above the default page footer.
const QColor ink(0x1f, 0x2d, 0x3d);
const QColor muted(0x5b, 0x6b, 0x7b);
const QColor captionFill(0xdc, 0xe4, 0xec);
const QColor captionRule(0x45, 0x55, 0x66);
const QColor zebraFill(0xf3, 0xf6, 0xf9);
const QColor groupFill(0xea, 0xef, 0xf4);
const QColor softRule(0x9a, 0xa6, 0xb2);

// Picks a row's background and rules in paintRow, and its weight: every style but Detail is set in
// bold (isBold), and only GroupFooter rows get extra space below.
enum class RowStyle { Caption, Detail, GroupHeader, GroupFooter, Footer };

// A band's document: pictures and style sheets come through bandResource() only.
class BandDocument : public QTextDocument {
public:
    explicit BandDocument(const QString& templateFolder)
        : m_folder(templateFolder)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Every other resource type is refused here and never reaches the base class loader.
        if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
            return {};
        const QByteArray bytes = ReportRenderer::bandResource(m_folder, name);
        // An empty result, whether refused or read from an empty file, becomes a null QVariant,
        // which the document takes as no resource at all.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }

private:
    // The folder that relative names resolve against; empty for the no-record note, which leaves
    // that note only the built-in ':' resources.
    QString m_folder;
};

// One measured piece of the built report: an HTML band (doc set), a column row (cells and style
// set) or a page break. height is fixed when the block is added; keepWithNext asks paginate to
// keep it on a page with the following block, and inList marks blocks above which the column
// captions repeat when they open a page.
struct Block {
    enum class Type { Html, Row, Break };
    Type type = Type::Row;
    std::unique_ptr<QTextDocument> doc;
    RowStyle style = RowStyle::Detail;
    std::vector<QString> cells;
    // Indent steps for the first cell, each m_indent wide.
    int level = 0;
    // Zebra shading, set on every second detail row of a group.
    bool shade = false;
    bool keepWithNext = false;
    bool inList = false;
    double height = 0;
};

// The font of the row bands. Latin text is measured from cached advances and drawn
// as ready glyphs, one glyph run per row: shaping every cell of a long list again
// and again is what made large reports slow. Other scripts, and characters the font
// lacks, go through full text layout. The row fonts do not kern, so both ways agree.
class RowFont {
public:
    // The raw font is taken from the font bound to the device, so its advances are in that
    // device's pixels, like the metrics.
    RowFont(const QFont& font, QPaintDevice* device)
        : m_font(font)
        , m_fm(font, device)
        , m_raw(QRawFont::fromFont(QFont(font, device)))
    {
        // Every cacheable code unit starts unknown; known() fills its entry the first time the
        // character is met.
        m_state.fill(0);
    }

    const QFont& font() const { return m_font; }
    const QFontMetricsF& metrics() const { return m_fm; }
    const QRawFont& raw() const { return m_raw; }

    // True when every character has a glyph of its own in the cache.
    bool isSimple(const QString& text)
    {
        for (const QChar c : text) {
            if (!known(c.unicode()))
                return false;
        }
        // Empty text also reaches this line, and so counts as simple whenever the raw font is
        // usable.
        return m_raw.isValid();
    }

    // For simple text this sums the cached advances, e.g. two characters of 6.2 and 6.8 pixels
    // give 13.0; anything else is measured by shaping. The isSimple call also fills the cache that
    // append reads.
    double width(const QString& text)
    {
        if (!isSimple(text))
            return m_fm.horizontalAdvance(text);
        double w = 0;
        for (const QChar c : text)
            w += m_advance[c.unicode()];
        return w;
    }

    // Adds the glyphs of a simple text starting at x on the baseline.
    void append(const QString& text, double x, QList<quint32>& glyphs, QList<QPointF>& positions) const
    {
        // Whole device pixels (a 600th of an inch in a PDF) keep the page's
        // content short; nobody sees the difference.
        for (const QChar c : text) {
            // append is const and only reads the cache, so it relies on an earlier isSimple call
            // for the same text; an entry never looked up still holds glyph 0.
            glyphs.append(m_glyph[c.unicode()]);
            positions.append(QPointF(std::round(x), 0));
            // The unrounded x carries on, so rounding does not pile up along the text: advances of
            // 6.4 from x 10 give positions 10, 16 and 23.
            x += m_advance[c.unicode()];
        }
    }

private:
    // Looks each code unit up once. State 2 is set before the lookup, so a character that the raw
    // font cannot map to one non-zero glyph with an advance stays at 2 and is never tried again.
    // Controls below 0x20 and code units from 0x0370 up are never cached and always take full
    // layout.
    bool known(ushort u)
    {
        if (u >= m_state.size() || u < 0x20)
            return false;
        if (m_state[u] == 0) {
            const QChar c(u);
            quint32 glyph = 0;
            int count = 1;
            m_state[u] = 2;
            if (m_raw.glyphIndexesForChars(&c, 1, &glyph, &count) && count == 1 && glyph != 0) {
                QPointF advance;
                if (m_raw.advancesForGlyphIndexes(&glyph, &advance, 1)) {
                    m_glyph[u] = glyph;
                    m_advance[u] = advance.x();
                    m_state[u] = 1;
                }
            }
        }
        return m_state[u] == 1;
    }

    QFont m_font;
    QFontMetricsF m_fm;
    QRawFont m_raw;
    std::array<char, 0x0370> m_state; // 0 unknown, 1 has a glyph, 2 needs full layout
    // Glyph index and advance per code unit, meaningful only where m_state is 1.
    std::array<quint32, 0x0370> m_glyph {};
    std::array<double, 0x0370> m_advance {};
};

// One entry in a page's list: what to draw, and the y of its top within the page's paint area.
struct Placed {
    int block = -1; // -1: the repeated column captions
    double y = 0;
    int docPage = -1; // a slice of an HTML band taller than a page
};

// A band laid out right to left: the columns of its tables change places and a
// paragraph set to one side goes to the other (HTML's align is absolute in Qt).
void mirrorForRightToLeft(QTextDocument* doc)
{
    QList<QTextTable*> tables;
    // Recurses because childFrames lists only direct children, so tables inside table cells are
    // found too.
    std::function<void(QTextFrame*)> collect = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            if (auto* t = qobject_cast<QTextTable*>(child))
                tables.append(t);
            collect(child);
        }
    };
    collect(doc->rootFrame());
    // Only blocks set explicitly to left or right swap sides, and AlignAbsolute stops the
    // right-to-left text direction from flipping them back. Centred, justified and unaligned
    // blocks stay as they are.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
        if (h & (Qt::AlignLeft | Qt::AlignRight)) {
            f.setAlignment((f.alignment() & ~Qt::AlignHorizontal_Mask)
                | ((h & Qt::AlignLeft) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
            QTextCursor(b).setBlockFormat(f);
        }
    }
    // Inner tables first: moving an outer table's cells copies the inner ones (already
    // mirrored) and drops the originals.
    auto depth = [](const QTextTable* t) {
        // Counts the enclosing tables, so a table inside one cell has depth 1 and is mirrored
        // before its parent.
        int d = 0;
        for (const QTextFrame* f = t->parentFrame(); f; f = f->parentFrame())
            d += qobject_cast<const QTextTable*>(f) ? 1 : 0;
        return d;
    };
    std::stable_sort(
        tables.begin(), tables.end(), [&](const QTextTable* a, const QTextTable* b) { return depth(a) > depth(b); });
    for (QTextTable* t : tables) {
        const int rows = t->rows();
        const int columns = t->columns();
        bool spans = false;
        for (int r = 0; r < rows && !spans; ++r) {
            for (int c = 0; c < columns && !spans; ++c)
                spans = t->cellAt(r, c).columnSpan() > 1 || t->cellAt(r, c).rowSpan() > 1;
        }
        // A single column has nothing to swap.
        if (columns < 2 || spans)
            continue; // merged cells stay as written
        QTextTableFormat format = t->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        // Mirrors by copying. With columns A B C, appending three gives A B C _ _ _; cell
        // columns-1-c goes into column columns+c, so the row reads A B C C B A; removing the first
        // three leaves C B A.
        t->appendColumns(columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell from = t->cellAt(r, columns - 1 - c);
                const QTextTableCell to = t->cellAt(r, columns + c);
                // Selects the whole content of the source cell; the cell format is copied too, so
                // shading and padding move with the text.
                QTextCursor read = from.firstCursorPosition();
                read.setPosition(from.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                const QTextDocumentFragment content = read.selection();
                QTextTableCell target = t->cellAt(r, columns + c);
                target.setFormat(from.format());
                QTextCursor write = to.firstCursorPosition();
                write.insertFragment(content);
            }
        }
        t->removeColumns(0, columns);
        // The width constraints are reversed to follow their columns.
        std::reverse(widths.begin(), widths.end());
        format.setColumnWidthConstraints(widths);
        t->setFormat(format);
    }
}

// Holds all state of one print run: sizes in device pixels taken from the template and device, the
// built blocks, and the page plan. It is used once, calling build, paginate and paint in that
// order.
class Layout {
public:
    Layout(const ReportDefinition& def, const ReportData& data, QPagedPaintDevice* device)
        : m_def(def)
        , m_data(data)
        , m_device(device)
        , m_scope(def, data)
    {
        const ReportTemplate& t = def.layout();
        // Lengths are device pixels: mm() converts with the vertical dpi, while the paint rect
        // uses the horizontal one.
        m_dpi = device->logicalDpiY();
        const QRectF paint = device->pageLayout().paintRectPixels(device->logicalDpiX());
        m_width = paint.width();
        m_height = paint.height();
        m_font = QFont(t.fontFamily);
        m_font.setPointSizeF(t.fontSize);
        m_font.setKerning(false);
        m_bold = m_font;
        m_bold.setBold(true);
        m_small = m_font;
        // Frame text is 1.5 points under the body size but never below 5 points: 10 gives 8.5, and
        // 6 gives 5.
        m_small.setPointSizeF(std::max(5.0, t.fontSize - 1.5));
        m_rowFont = std::make_unique<RowFont>(m_font, device);
        m_rowBold = std::make_unique<RowFont>(m_bold, device);
        m_line = m_rowFont->metrics().lineSpacing();
        m_padX = mm(1.5);
        // The vertical padding of each row scales with the line: 22% of a 20-pixel line is 4.4
        // pixels above and below.
        m_padY = m_line * 0.22;
        m_indent = mm(5);

        // Column widths are shares of the paint width: template widths 2, 1, 1 on an 800-pixel
        // paint rect give 400, 200, 200 starting at x 0, 400 and 600.
        double total = 0;
        for (const ReportTemplate::Column& c : t.columns)
            total += c.width;
        double x = 0;
        for (const ReportTemplate::Column& c : t.columns) {
            const double w = m_width * c.width / total;
            m_colX.push_back(x);
            m_colW.push_back(w);
            x += w;
        }
        m_styleSheet = ReportRenderer::defaultStyleSheet();
        // Right to left when the template says so, or when it leaves direction to the application
        // and the application runs right to left.
        m_rtl = t.direction == Qt::RightToLeft
            || (t.direction == Qt::LayoutDirectionAuto && QGuiApplication::layoutDirection() == Qt::RightToLeft);
    }

    // At 600 dpi, mm(1.5) is 1.5 × 600 / 25.4 ≈ 35.4 pixels.
    double mm(double v) const { return v * m_dpi / 25.4; }

    // Renders a band with whatever row, group and page the scope holds now, so callers set the
    // scope first. The device is set before the HTML so fonts are measured for it. Mirroring needs
    // the parsed document. The text width comes last so that size() gives the wrapped height.
    std::unique_ptr<QTextDocument> html(const TextTemplate& band) const
    {
        auto doc = std::make_unique<BandDocument>(m_def.layout().folder);
        doc->documentLayout()->setPaintDevice(m_device);
        doc->setDefaultFont(m_font);
        doc->setDefaultStyleSheet(m_styleSheet);
        doc->setDocumentMargin(0);
        if (m_rtl) {
            QTextOption option = doc->defaultTextOption();
            option.setTextDirection(Qt::RightToLeft);
            doc->setDefaultTextOption(option);
        }
        doc->setHtml(band.render(m_scope));
        if (m_rtl)
            mirrorForRightToLeft(doc.get());
        doc->setTextWidth(m_width);
        return doc;
    }

    void addHtml(const TextTemplate& band, bool keepWithNext, bool inList)
    {
        // Empty templates add no block; the height is fixed now, from the scope's current values.
        if (band.isEmpty())
            return;
        Block b;
        b.type = Block::Type::Html;
        b.doc = html(band);
        b.height = b.doc->size().height();
        b.keepWithNext = keepWithNext;
        b.inList = inList;
        m_blocks.push_back(std::move(b));
    }

    void addRow(RowStyle style, std::vector<QString> cells, bool shade, int level, bool keepWithNext)
    {
        Block b;
        b.type = Block::Type::Row;
        b.style = style;
        b.cells = std::move(cells);
        b.shade = shade;
        b.level = level;
        b.keepWithNext = keepWithNext;
        // Rows always count as part of the list, so the captions repeat above any page a row
        // opens.
        b.inList = true;
        b.height = rowHeight(b);
        m_blocks.push_back(std::move(b));
    }

    void addRows(RowStyle style, const std::vector<std::vector<TextTemplate>>& rows, bool keepWithNext)
    {
        // Each template row becomes one row block; all are rendered with the same scope and share
        // the same keepWithNext.
        for (const auto& row : rows) {
            std::vector<QString> cells;
            cells.reserve(row.size());
            for (const TextTemplate& c : row)
                cells.push_back(c.render(m_scope));
            addRow(style, std::move(cells), false, 0, keepWithNext);
        }
    }

    // A break has no height; paginate only uses it to start a page.
    void addBreak()
    {
        Block b;
        b.type = Block::Type::Break;
        m_blocks.push_back(std::move(b));
    }

    // The width a cell may use: its own, plus the empty cells to its right when it
    // is left-aligned, so a group's caption can run across the columns it does not use.
    double cellWidth(const Block& b, size_t i) const
    {
        double w = m_colW[i];
        // Only left-aligned cells of non-detail rows may widen. With widths 200, 100, 100 and
        // cells "A", "", "", the first cell may use 400 before padding; a row holding a single
        // left-aligned cell likewise runs across every column.
        if (m_def.layout().columns[int(i)].align == Qt::AlignLeft && b.style != RowStyle::Detail) {
            for (size_t k = i + 1; k < b.cells.size() && k < m_colW.size() && b.cells[k].isEmpty(); ++k)
                w += m_colW[k];
            if (b.cells.size() < m_colW.size() && i + 1 == b.cells.size()) {
                for (size_t k = b.cells.size(); k < m_colW.size(); ++k)
                    w += m_colW[k];
            }
        }
        // The first cell's indent comes out of its width: level 2 at 5 mm takes 10 mm off.
        if (i == 0)
            w -= b.level * m_indent;
        return w - 2 * m_padX;
    }

    bool isBold(RowStyle s) const { return s != RowStyle::Detail; }

    RowFont& rowFont(RowStyle s) const { return isBold(s) ? *m_rowBold : *m_rowFont; }

    // A row is as tall as its tallest cell. Cells without line breaks that fit on one line are
    // skipped cheaply through RowFont. The others are wrapped by the font metrics and counted in
    // lines, where the 0.01 absorbs rounding: a wrapped height of 2.004 lines counts as 2, not 3.
    double rowHeight(const Block& b) const
    {
        RowFont& tw = rowFont(b.style);
        const QFontMetricsF& fm = tw.metrics();
        double lines = 1;
        for (size_t i = 0; i < b.cells.size() && i < m_colW.size(); ++i) {
            const QString& text = b.cells[i];
            if (text.isEmpty())
                continue;
            const double w = cellWidth(b, i);
            if (!text.contains(u'\n') && tw.width(text) <= w)
                continue;
            const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(w, 1.0), 1e9), Qt::TextWordWrap, text);
            lines = std::max(lines, std::ceil(r.height() / m_line - 0.01));
        }
        // A little air after a group's closing row before the next group starts.
        const double after = b.style == RowStyle::GroupFooter ? m_line * 0.6 : 0;
        // With a 20-pixel line, one line gives 20 + 2 × 4.4 = 28.8, and a group footer gets 28.8 +
        // 12 = 40.8.
        return lines * m_line + 2 * m_padY + after;
    }

    // Turns the data into blocks in printing order: report header, caption row, the no-record note
    // when there are no rows, then each group's header band and rows, detail bands and rows, and
    // footer rows and band, and last the footer rows and band. The scope is moved before each band
    // so that templates see the right row, group and row number.
    void build()
    {
        const ReportDefinition::Bands& bands = m_def.bands();
        const ReportTemplate& t = m_def.layout();
        const bool hasColumns = !t.columns.empty();
        const ReportRow* first = m_data.rows.empty() ? nullptr : &m_data.rows.front();

        // The report's header and footer see the first row, or none when the data is empty, and
        // the whole data as their group.
        m_scope.row = first;
        m_scope.group = &m_data.all;
        addHtml(bands.header, false, false);
        if (hasColumns) {
            std::vector<QString> captions;
            for (const TextTemplate& c : bands.captions)
                captions.push_back(c.render(m_scope));
            // Remembered so that paginate can repeat this row on later pages; it is kept with the
            // next block so it never ends a page alone.
            m_captionBlock = int(m_blocks.size());
            addRow(RowStyle::Caption, std::move(captions), false, 0, true);
        }

        if (m_data.rows.empty()) {
            // Say so rather than hand over an empty page.
            auto doc = std::make_unique<BandDocument>(QString());
            doc->documentLayout()->setPaintDevice(m_device);
            doc->setDefaultFont(m_font);
            doc->setDefaultStyleSheet(m_styleSheet);
            doc->setDocumentMargin(0);
            doc->setHtml(QStringLiteral("<p class=\"muted\" style=\"margin-top: 6px; margin-bottom: 6px;\">")
                + QCoreApplication::translate("ReportRenderer", "No record matches this selection.").toHtmlEscaped()
                + QStringLiteral("</p>"));
            doc->setTextWidth(m_width);
            Block b;
            b.type = Block::Type::Html;
            b.height = doc->size().height();
            b.doc = std::move(doc);
            // Counts as part of the list only when there are columns, so the captions repeat if
            // the note opens a page.
            b.inList = hasColumns;
            m_blocks.push_back(std::move(b));
        }

        int groupIndex = 0;
        for (const ReportGroup& g : m_data.groups) {
            // With a page per group, a break goes before every group but the first.
            if (groupIndex > 0 && t.newPage == ReportTemplate::NewPage::Group)
                addBreak();
            m_scope.group = &g;
            // A group's header and footer bands see its first row with row number 0; detail rows
            // are numbered from 1 within each group.
            m_scope.row = &m_data.rows[size_t(g.first)];
            m_scope.rowNumber = 0;
            addHtml(bands.groupHeader, true, hasColumns);
            addRows(RowStyle::GroupHeader, bands.groupHeaderRows, true);
            for (int r = 0; r < g.count; ++r) {
                const ReportRow& row = m_data.rows[size_t(g.first + r)];
                // With a page per record, every row but the very first of the report starts a
                // page.
                if ((groupIndex > 0 || r > 0) && t.newPage == ReportTemplate::NewPage::Detail)
                    addBreak();
                m_scope.row = &row;
                m_scope.rowNumber = r + 1;
                if (!bands.detail.isEmpty())
                    addHtml(bands.detail, false, hasColumns);
                if (hasColumns) {
                    std::vector<QString> cells;
                    cells.reserve(bands.cells.size());
                    for (const TextTemplate& c : bands.cells)
                        cells.push_back(c.render(m_scope));
                    // Shades the second, fourth and later even rows of each group, counting afresh
                    // in every group.
                    addRow(RowStyle::Detail, std::move(cells), t.zebra && (r % 2 == 1), row.level, false);
                }
            }
            m_scope.row = &m_data.rows[size_t(g.first)];
            m_scope.rowNumber = 0;
            addRows(RowStyle::GroupFooter, bands.groupFooterRows, false);
            addHtml(bands.groupFooter, false, hasColumns);
            ++groupIndex;
        }
        m_scope.group = &m_data.all;
        m_scope.row = first;
        addRows(RowStyle::Footer, bands.footerRows, false);
        addHtml(bands.footer, false, false);
    }

    // Page header and footer: the template's, or a small running line of our own.
    double headerHeight(int page) const
    {
        if (!m_def.bands().pageHeader.isEmpty())
            return m_pageHeaderHeight;
        // Without a template header, the first page reserves nothing and every later page reserves
        // 1.8 lines for the running line, whether or not it carries one.
        return page == 0 ? 0 : m_line * 1.8;
    }
    double footerHeight() const
    {
        if (!m_def.bands().pageFooter.isEmpty())
            return m_pageFooterHeight;
        // Room for the rule and the printed line that paintFrame draws.
        return m_line * 2.2;
    }

    // Gives each block a page and a y, filling m_pages and m_continues for paint.
    void paginate()
    {
        if (!m_def.bands().pageHeader.isEmpty()) {
            // Measured as page 1 of 1 so that page-number fields render something. The 2 mm are
            // the space left between the band and the body.
            m_scope.page = m_scope.pages = 1;
            m_pageHeaderHeight = html(m_def.bands().pageHeader)->size().height() + mm(2);
        }
        if (!m_def.bands().pageFooter.isEmpty()) {
            m_scope.page = m_scope.pages = 1;
            m_pageFooterHeight = html(m_def.bands().pageFooter)->size().height() + mm(2);
        }
        // Left at 0 until paintFrame sets each page's own numbers.
        m_scope.page = m_scope.pages = 0;

        double y = 0;
        bool content = false;
        auto bottom = [&]() { return m_height - footerHeight(); };
        // Opens a page. A page is marked as continuing only when overflow opened it, never for the
        // first page or after a break. When the block that will open the page is in the list and
        // comes after the caption row, the captions are placed first and y moves below them.
        auto startPage = [&](int next, bool continues = true) {
            m_pages.emplace_back();
            m_continues.push_back(continues && !m_pages.empty() && m_pages.size() > 1);
            y = headerHeight(int(m_pages.size()) - 1);
            content = false;
            if (m_captionBlock >= 0 && next < int(m_blocks.size()) && next != m_captionBlock
                && m_blocks[size_t(next)].inList && next > m_captionBlock) {
                m_pages.back().push_back({-1, y, -1});
                y += m_blocks[size_t(m_captionBlock)].height;
            }
        };
        startPage(0, false);
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            Block& b = m_blocks[i];
            // A break on a page with nothing placed yet is dropped, so a group or record never
            // leaves a blank page behind.
            if (b.type == Block::Type::Break) {
                if (content)
                    startPage(int(i) + 1, false); // a new group or record: nothing continues
                continue;
            }
            double need = b.height;
            // A block kept with the next needs room for both. The next block's share is capped at
            // a later page's usable height, so that a following block taller than a page cannot
            // stop the pair from ever fitting.
            if (b.keepWithNext && i + 1 < m_blocks.size() && m_blocks[i + 1].type != Block::Type::Break)
                need += std::min(m_blocks[i + 1].height, bottom() - headerHeight(1));
            // A page with no content takes the block anyway, so a block taller than the room goes
            // on the fresh page and does not open page after page.
            if (y + need > bottom() && content)
                startPage(int(i));
            if (b.type == Block::Type::Html && y + b.height > bottom()) {
                // Taller than what is left of a fresh page: let the document break
                // itself between lines and give each of its pages a page of ours.
                // Later pages have less room (running header, repeated captions).
                double later = headerHeight(1);
                if (b.inList && m_captionBlock >= 0)
                    later += m_blocks[size_t(m_captionBlock)].height;
                // Each slice is as tall as the room below y here, or the room below a later page's
                // header and captions if that is less, so every slice fits on whichever page it
                // lands.
                b.doc->setPageSize(QSizeF(m_width, bottom() - std::max(y, later)));
                const int parts = b.doc->pageCount();
                for (int k = 0; k < parts; ++k) {
                    if (k > 0)
                        startPage(int(i));
                    m_pages.back().push_back({int(i), y, k});
                    content = true;
                }
                // y ends below the last slice: a document 2500 pixels tall, cut into 1000-pixel
                // slices, makes 3 parts, and y moves on by 2500 − 2 × 1000 = 500 from the last
                // page's start.
                y += b.doc->size().height() - (parts - 1) * b.doc->pageSize().height();
                continue;
            }
            m_pages.back().push_back({int(i), y, -1});
            y += b.height;
            content = true;
        }
    }

    // Paints a row's background and rules by its style, then its cells. Right-to-left cells go
    // into mirrored rectangles. Single-line cells that fit are positioned by hand, and the rest
    // wrap inside their rectangle.
    void paintRow(QPainter& p, const Block& b, double y)
    {
        const double h = b.height;
        switch (b.style) {
        case RowStyle::Caption:
            p.fillRect(QRectF(0, y, m_width, h), captionFill);
            p.setPen(QPen(captionRule, mm(0.3)));
            p.drawLine(QPointF(0, y + h), QPointF(m_width, y + h));
            break;
        case RowStyle::Detail:
            if (b.shade)
                p.fillRect(QRectF(0, y, m_width, h), zebraFill);
            break;
        case RowStyle::GroupHeader:
            p.fillRect(QRectF(0, y, m_width, h), groupFill);
            break;
        case RowStyle::GroupFooter:
            p.setPen(QPen(softRule, mm(0.2)));
            p.drawLine(QPointF(0, y), QPointF(m_width, y));
            break;
        case RowStyle::Footer:
            p.fillRect(QRectF(0, y, m_width, h), captionFill);
            p.setPen(QPen(captionRule, mm(0.3)));
            p.drawLine(QPointF(0, y), QPointF(m_width, y));
            p.drawLine(QPointF(0, y + h), QPointF(m_width, y + h));
            break;
        }
        RowFont& rf = rowFont(b.style);
        if (m_painterFont != &rf) { // the painter resolves a font anew on every set
            p.setFont(rf.font());
            m_painterFont = &rf;
        }
        p.setPen(ink);
        // All single-line cells of the row share this baseline, below the top padding.
        const double baseline = y + m_padY + rf.metrics().ascent();
        m_glyphs.clear();
        m_positions.clear();
        for (size_t i = 0; i < b.cells.size() && i < m_colW.size(); ++i) {
            const QString& text = b.cells[i];
            if (text.isEmpty())
                continue;
            const Qt::Alignment align = m_def.layout().columns[int(i)].align;
            const double w = cellWidth(b, i);
            // x is the cell's left edge inside its padding, after the first column's indent.
            double x = m_colX[i] + m_padX + (i == 0 ? b.level * m_indent : 0);
            if (m_rtl) {
                // The first column at the right; text set to one side of its cell goes to the other.
                const Qt::Alignment mirrored = align == Qt::AlignLeft ? Qt::AlignRight
                    : align == Qt::AlignRight                         ? Qt::AlignLeft
                                                                      : align;
                // Mirrors the left-to-right rectangle across the page: on an 800-pixel page, a
                // cell at x 10 and 180 wide is drawn from 610 to 790.
                p.drawText(QRectF(m_width - x - w, y + m_padY, w, h - 2 * m_padY),
                    int(mirrored) | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap, text);
                continue;
            }
            if (!text.contains(u'\n')) {
                const double advance = rf.width(text);
                if (advance <= w) {
                    // A right-aligned text 60 wide in a 180 cell starts 120 further on; centred,
                    // it starts 60 further on.
                    if (align == Qt::AlignRight)
                        x += w - advance;
                    else if (align == Qt::AlignHCenter)
                        x += (w - advance) / 2;
                    // Glyphs of every such cell collect into m_glyphs and are drawn as one run at
                    // the end; other texts are drawn directly at the baseline.
                    if (m_glyphRuns && rf.isSimple(text))
                        rf.append(text, x, m_glyphs, m_positions);
                    else
                        p.drawText(QPointF(x, baseline), text);
                    continue;
                }
            }
            // Text with line breaks, or wider than its cell, wraps inside the padded rectangle, as
            // rowHeight measured it.
            p.drawText(QRectF(x, y + m_padY, w, h - 2 * m_padY), int(align) | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        // Positions carry y 0, so drawing the run at the baseline seats every glyph on it. The run
        // uses the style's raw font, which every cell of the row shares.
        if (!m_glyphs.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(rf.raw());
            run.setGlyphIndexes(m_glyphs);
            run.setPositions(m_positions);
            p.drawGlyphRun(QPointF(0, baseline), run);
        }
    }

    // Draws a whole band at its y, or one slice of it. For slice 2 of 1000-pixel slices placed at
    // y 90, the painter moves by 90 − 2000 and clips to 2000–3000, so that slice lands at 90–1090.
    void paintHtml(QPainter& p, const Block& b, const Placed& at)
    {
        // The document sets the painter's font itself, so the cached row font is forgotten.
        m_painterFont = nullptr;
        p.save();
        if (at.docPage < 0) {
            p.translate(0, at.y);
            b.doc->drawContents(&p, QRectF(0, 0, m_width, b.height));
        } else {
            const double ph = b.doc->pageSize().height();
            p.translate(0, at.y - at.docPage * ph);
            b.doc->drawContents(&p, QRectF(0, at.docPage * ph, m_width, ph));
        }
        p.restore();
    }

    // Draws one page's header and footer with the scope set to this page (1-based), the page
    // total, no row and the whole data as group. Template bands are rendered afresh for each page,
    // so their page fields change from page to page.
    void paintFrame(QPainter& p, int page, int pages)
    {
        m_painterFont = nullptr;
        m_scope.page = page + 1;
        m_scope.pages = pages;
        m_scope.row = nullptr;
        m_scope.group = &m_data.all;
        const ReportDefinition::Bands& bands = m_def.bands();
        // The clinic_name formula, when present, goes before the title in the running line and in
        // the footer text.
        const FormulaValue* clinic = m_data.formulas.find(QStringLiteral("clinic_name"));
        const QString clinicName = clinic ? clinic->display(m_def.layout().dateFormat) : QString();
        if (!bands.pageHeader.isEmpty()) {
            auto doc = html(bands.pageHeader);
            doc->drawContents(&p, QRectF(0, 0, m_width, m_pageHeaderHeight));
        } else if (m_continues[size_t(page)]) {
            // A page that carries on what the one before began.
            p.setFont(m_small);
            p.setPen(muted);
            const QString left
                = clinicName.isEmpty() ? m_data.title : clinicName + QStringLiteral("  ·  ") + m_data.title;
            p.drawText(QRectF(0, 0, m_width, m_line * 1.3), Qt::AlignLeft | Qt::AlignTop, left);
            p.drawText(QRectF(0, 0, m_width, m_line * 1.3), Qt::AlignRight | Qt::AlignTop,
                QCoreApplication::translate("ReportRenderer", "(continued)"));
        }
        const double top = m_height - footerHeight();
        if (!bands.pageFooter.isEmpty()) {
            auto doc = html(bands.pageFooter);
            p.save();
            // This 2 mm gap matches the 2 mm that paginate added to the footer height.
            p.translate(0, top + mm(2));
            doc->drawContents(&p, QRectF(0, 0, m_width, m_pageFooterHeight));
            p.restore();
        } else {
            p.setPen(QPen(softRule, mm(0.2)));
            const double lineY = top + m_line * 0.6;
            p.drawLine(QPointF(0, lineY), QPointF(m_width, lineY));
            p.setFont(m_small);
            p.setPen(muted);
            const QRectF r(0, lineY + mm(0.8), m_width, m_line * 1.4);
            const QString right = QCoreApplication::translate("ReportRenderer", "Printed %1  ·  Page %2 of %3")
                                      .arg(m_data.printed.toString(m_def.layout().dateTimeFormat))
                                      .arg(page + 1)
                                      .arg(pages);
            // The right text's width plus a 4 mm gap is the space the left text must leave free;
            // the left text is elided to fit the rest.
            const double rightWidth = QFontMetricsF(m_small, m_device).horizontalAdvance(right) + mm(4);
            p.drawText(r, Qt::AlignRight | Qt::AlignTop, right);
            // A right-to-left painter swaps the non-absolute alignments, so the page text sits at
            // the left and the title's rectangle starts past it.
            const QRectF left(
                m_rtl ? r.left() + rightWidth : r.left(), r.top(), std::max(0.0, r.width() - rightWidth), r.height());
            p.drawText(left, Qt::AlignLeft | Qt::AlignTop,
                QFontMetricsF(m_small, m_device)
                    .elidedText(
                        clinicName.isEmpty() ? m_data.title : clinicName + QStringLiteral("  ·  ") + m_data.title,
                        Qt::ElideRight, std::max(0.0, r.width() - rightWidth)));
        }
    }

    // Draws every planned page, asking the device for a new page before each one but the first. A
    // device that cannot begin, or refuses a page, raises ReportError. Returns the page count.
    int paint()
    {
        QPainter p;
        if (!p.begin(m_device))
            throw ReportError(
                QCoreApplication::translate("ReportRenderer", "The report cannot be printed on this device."));
        p.setRenderHint(QPainter::Antialiasing, false);
        // Ready glyphs pay off where they are written out at once (PDF, and the
        // printers, which print through PDF); the preview records its pages and
        // shapes only those on view, and keeps plain text far smaller.
        m_glyphRuns = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
        // Right to left, text set to the left goes to the right (the page's frame texts).
        p.setLayoutDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const int pages = int(m_pages.size());
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !m_device->newPage())
                throw ReportError(QCoreApplication::translate("ReportRenderer", "The printer refused a new page."));
            paintFrame(p, page, pages);
            for (const Placed& at : m_pages[size_t(page)]) {
                if (at.block < 0) {
                    paintRow(p, m_blocks[size_t(m_captionBlock)], at.y);
                    continue;
                }
                const Block& b = m_blocks[size_t(at.block)];
                if (b.type == Block::Type::Html)
                    paintHtml(p, b, at);
                else
                    paintRow(p, b, at.y);
            }
        }
        p.end();
        return pages;
    }

private:
    const ReportDefinition& m_def;
    const ReportData& m_data;
    QPagedPaintDevice* m_device;
    ReportScope m_scope;
    double m_dpi = 96;
    double m_width = 0;
    double m_height = 0;
    QFont m_font, m_bold, m_small;
    std::unique_ptr<RowFont> m_rowFont, m_rowBold;
    // The row font the painter currently holds, or null after HTML or frame painting has changed
    // it.
    const RowFont* m_painterFont = nullptr;
    bool m_glyphRuns = false;
    bool m_rtl = false; // the report runs right to left
    QList<quint32> m_glyphs; // reused by every row
    QList<QPointF> m_positions;
    double m_line = 0, m_padX = 0, m_padY = 0, m_indent = 0;
    std::vector<double> m_colX, m_colW;
    QString m_styleSheet;
    std::vector<Block> m_blocks;
    // -1 when the report has no columns, which turns caption repeating off.
    int m_captionBlock = -1;
    // Measured once in paginate and used on every page.
    double m_pageHeaderHeight = 0, m_pageFooterHeight = 0;
    // For each page, what to draw and where, in drawing order.
    std::vector<std::vector<Placed>> m_pages;
    std::vector<char> m_continues; // per page: carries on from the page before
};

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition& definition, const ReportData& data)
    : m_def(definition)
    , m_data(data)
{
}

// Lays the report out afresh on each call, for this device's page size and resolution. The order
// build, paginate, paint is required because each step reads what the one before produced. May
// throw ReportError.
int ReportRenderer::print(QPagedPaintDevice* device) const
{
    Layout layout(m_def, m_data, device);
    layout.build();
    layout.paginate();
    return layout.paint();
}

// Turns a band's resource name into bytes, or returns empty to refuse it. qrc names map to ':'
// resource paths, file URLs and names without a scheme map to file paths, and other schemes are
// refused.
QByteArray ReportRenderer::bandResource(const QString& templateFolder, const QUrl& name)
{
    constexpr qint64 maxBytes = 8 * 1024 * 1024;
    QString path;
    if (name.scheme() == QLatin1String("qrc"))
        path = u':' + name.path();
    else if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty())
        path = name.path();
    else
        return {};
    if (path.startsWith(u':')) {
        // Built-in resources are limited to the ':/halvern/' tree.
        if (!path.startsWith(QLatin1String(":/halvern/")))
            return {};
    } else {
        // Files need a real template folder to resolve against.
        if (templateFolder.isEmpty() || templateFolder.startsWith(u':'))
            return {};
        // A relative name resolves inside the folder. The canonical path, with links and '..'
        // followed, must still start with the folder's canonical path and a slash:
        // 'images/logo.png' passes and '../x.png' does not. It must also be a regular file of at
        // most 8 MiB.
        const QFileInfo info(QDir(templateFolder).absoluteFilePath(path));
        const QString inside = QFileInfo(templateFolder).canonicalFilePath() + u'/';
        if (!info.isFile() || !info.canonicalFilePath().startsWith(inside) || info.size() > maxBytes)
            return {};
        path = info.canonicalFilePath();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most maxBytes, which also bounds built-in resources.
    return f.read(maxBytes);
}

// The default style sheet of every band document, including the muted class of the no-record note;
// its body colour is the same as the ink used for row text.
QString ReportRenderer::defaultStyleSheet()
{
    return QStringLiteral(
        "body { color: #1f2d3d; }"
        "h1 { font-size: 17pt; font-weight: bold; color: #12395b; margin-top: 0px; margin-bottom: 2px; }"
        "h2 { font-size: 13pt; font-weight: bold; color: #12395b; margin-top: 8px; margin-bottom: 3px; }"
        "h3 { font-size: 11pt; font-weight: bold; color: #12395b; margin-top: 6px; margin-bottom: 2px; }"
        "p { margin-top: 0px; margin-bottom: 3px; }"
        ".clinic { font-size: 16pt; font-weight: bold; color: #12395b; }"
        ".title { font-size: 13pt; font-weight: bold; color: #1f2d3d; }"
        ".muted { color: #5b6b7b; }"
        ".small { font-size: 7.5pt; color: #5b6b7b; }"
        ".amount { text-align: right; }"
        ".label { color: #5b6b7b; }"
        "th { background-color: #dce4ec; color: #1f2d3d; font-weight: bold; text-align: left; }"
        "td.total, th.total { font-weight: bold; }");
}

} // namespace halvern
