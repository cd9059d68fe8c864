/*
 * Paints a composed QTextDocument onto a paged device page by page, with a page-number footer in a
 * strip reserved below each page's content.
 */
#include "reports/DocumentReport.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace halvern {

DocumentReport::DocumentReport(QString title, std::unique_ptr<QTextDocument> document, QPageLayout layout)
    : m_title(std::move(title))
    , m_document(std::move(document))
    , m_layout(std::move(layout))
{
}

void DocumentReport::applyPageLayout(QPagedPaintDevice* device) const { device->setPageLayout(m_layout); }

int DocumentReport::print(QPagedPaintDevice* device) const
{
    // Laid out afresh for the device, so the same document serves screen and paper.
    std::unique_ptr<QTextDocument> doc(m_document->clone());
    doc->documentLayout()->setPaintDevice(device);
    // The page's printable area in device pixels. A strip 0.3 inch high at the device's vertical
    // resolution is kept for the footer, for example 30 px at 100 dpi.
    const QRectF paper = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const qreal footer = device->logicalDpiY() * 0.3;
    const QSizeF page(paper.width(), paper.height() - footer);
    doc->setPageSize(page);
    // Counted after the page size is set, so the count matches this device.
    const int pages = doc->pageCount();
    QPainter painter(device);
    QFont small = doc->defaultFont();
    small.setPointSizeF(8);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device->newPage();
        painter.save();
        // Shifting up by p page heights and clipping to that band draws only page p's slice, at
        // the top of the sheet.
        painter.translate(0, -p * page.height());
        doc->drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
        painter.restore();
        // The footer goes in the reserved strip under the content, at 8 points and right-aligned.
        painter.setFont(small);
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
            QObject::tr("Page %1 of %2").arg(p + 1).arg(pages));
    }
    return pages;
}

} // namespace halvern
