/*
 * Painting helpers for the menu skin, each a free function given a QPainter and geometry; those
 * that change pen, font or transform restore the painter before returning. Caption colour values
 * go through colourFromBgr. gradientRowColour and drawSideBarBackground share darkeningStep and
 * the same cumulative loop, so the colour one reports for a row matches what the other paints
 * there. fittingCaptionSize and captionFont turn a point size into the font for the rotated
 * caption that drawVerticalCaption draws.
 */
#include "ui/menus/MenuDrawing.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace halvern::menudrawing {

namespace {

// round(2 * i / height) with halves going to the even neighbour (0.5 -> 0, 1.5 -> 2).
int darkeningStep(int i, int height) { return int(std::nearbyint(2.0 * i / height)); }

} // namespace

// Red sits in the low byte: 255 gives pure red, 65280 green and 16711680 blue.
QColor colourFromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Example: back (100,100,100) with height 4 and row 2 applies the steps 0, 1 and 2 for i = 1..3,
// giving (97,97,97); row 3 is the last row and keeps the back colour.
QColor gradientRowColour(const QColor& back, int row, int height)
{
    int r = back.red();
    int g = back.green();
    int b = back.blue();
    if (height <= 0 || row >= height - 1)
        return back;
    // The steps are recomputed from the first row on each call, so the cost grows with the row
    // number.
    for (int i = 1; i <= row + 1; ++i) {
        const int step = darkeningStep(i, height);
        r = qMax(0, r - step);
        g = qMax(0, g - step);
        b = qMax(0, b - step);
    }
    return QColor(r, g, b);
}

QFont captionFont(QFont font, int size, int dpi)
{
    // Points to pixels the way the screen counts them (size * 20 twips / twips per pixel).
    font.setPixelSize(qMax(1, int(std::lround(size * double(dpi) / 72.0))));
    return font;
}

int fittingCaptionSize(const QString& caption, QFont font, int startSize, int barWidth, int barHeight, int dpi)
{
    if (caption.isEmpty())
        return 0;
    // A startSize below 4 skips the loop and gives 0.
    for (int size = startSize; size >= 4; --size) {
        const QFontMetrics fm(captionFont(font, size, dpi));
        // The caption is drawn rotated, so its advance must fit the bar's height and its line
        // height the bar's width.
        if (barHeight >= fm.horizontalAdvance(caption) && barWidth >= fm.height())
            return size;
    }
    return 0;
}

void drawSideBarBackground(QPainter* p, const QRect& bar, const QColor& back, bool gradient)
{
    // The full fill leaves the bottom row in the plain back colour, because the loop below stops
    // one row short of it.
    p->fillRect(bar, back);
    if (!gradient)
        return;
    const int h = bar.height();
    int r = back.red();
    int g = back.green();
    int b = back.blue();
    // Each row darkens the running colour by the step for row + 1, the same accumulation
    // gradientRowColour performs.
    for (int row = 0; row <= h - 2; ++row) {
        const int step = darkeningStep(row + 1, h);
        r = qMax(0, r - step);
        g = qMax(0, g - step);
        b = qMax(0, b - step);
        p->fillRect(QRect(bar.left(), bar.top() + row, bar.width(), 1), QColor(r, g, b));
    }
}

void drawVerticalCaption(QPainter* p, const QRect& bar, const QString& caption, const QFont& font, const QColor& colour)
{
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(caption);
    const int h = fm.height();
    p->save();
    p->setFont(font);
    p->setPen(colour);
    p->setBackgroundMode(Qt::TransparentMode);
    // The origin moves to the bottom-left corner of the centred text box before the -90 degree
    // turn, so the text reads upward; a 32-pixel bar with a 16-pixel line height offsets the text
    // by 8.
    p->translate(bar.left() + (bar.width() - h) / 2, bar.top() + (bar.height() - w) / 2 + w);
    p->rotate(-90);
    p->drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    p->restore();
}

QPixmap fitPicture(const QPixmap& picture, const QSize& bar)
{
    if (picture.isNull() || bar.isEmpty())
        return QPixmap();
    // A picture that already fits is returned unchanged and is never enlarged.
    if (picture.width() <= bar.width() && picture.height() <= bar.height())
        return picture;
    return picture.scaled(bar, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void drawCentredPicture(QPainter* p, const QRect& bar, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    // The logical size is used so that a high-density pixmap centres by the room it actually
    // covers.
    const QSize s = picture.deviceIndependentSize().toSize();
    p->drawPixmap(bar.left() + (bar.width() - s.width()) / 2, bar.top() + (bar.height() - s.height()) / 2, picture);
}

void drawEtchedLine(QPainter* p, int x1, int x2, int y, const QPalette& palette)
{
    // x2 is inclusive, giving a width of x2 - x1 + 1; a reversed range draws nothing.
    if (x2 < x1)
        return;
    p->fillRect(QRect(x1, y, x2 - x1 + 1, 1), palette.color(QPalette::Dark));
    p->fillRect(QRect(x1, y + 1, x2 - x1 + 1, 1), palette.color(QPalette::Light));
}

void drawEmbossedText(QPainter* p, const QRect& rect, int flags, const QString& text, const QPalette& palette)
{
    p->save();
    p->setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    p->drawText(rect, flags, text);
    p->setPen(palette.color(QPalette::Disabled, QPalette::WindowText));
    // The second pass sits one pixel up and to the left, leaving the first showing as a light edge
    // below and to the right.
    p->drawText(rect.translated(-1, -1), flags, text);
    p->restore();
}

namespace {
QPixmap tinted(const QPixmap& pixmap, const QColor& colour)
{
    // SourceIn keeps each pixel's alpha but replaces its colour, turning the pixmap into a
    // one-colour silhouette.
    QImage shape = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tp(&shape);
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(shape.rect(), colour);
    tp.end();
    QPixmap out = QPixmap::fromImage(shape);
    // The ratio is carried over so the silhouette draws at the same logical size as the source.
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}
} // namespace

void drawEmbossedPixmap(QPainter* p, const QPoint& at, const QPixmap& pixmap, const QPalette& palette)
{
    if (pixmap.isNull())
        return;
    // The light silhouette is offset by (1,1) and drawn first, so the dark one covers it except
    // along its lower-right edge.
    p->drawPixmap(at + QPoint(1, 1), tinted(pixmap, palette.color(QPalette::Light)));
    p->drawPixmap(at, tinted(pixmap, palette.color(QPalette::Dark)));
}

void drawFrame3D(QPainter* p, const QRect& rect, const QPalette& palette, bool raised)
{
    const QColor topLeft = palette.color(raised ? QPalette::Light : QPalette::Dark);
    const QColor bottomRight = palette.color(raised ? QPalette::Dark : QPalette::Light);
    p->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    p->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    // Bottom and right are painted last, so they take the top-right and bottom-left corner pixels.
    p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    p->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

void drawCheckMark(QPainter* p, const QRect& box, const QColor& colour)
{
    // Three short strokes, each two pixels thick, like the platform's own mark.
    const int x = box.left() + (box.width() - 7) / 2;
    // The 7 by 7 mark is centred in the box; each pass of d moves both strokes down one row.
    const int y = box.top() + (box.height() - 7) / 2;
    p->save();
    p->setPen(colour);
    for (int d = 0; d < 3; ++d) {
        p->drawLine(x, y + 2 + d, x + 2, y + 4 + d);
        p->drawLine(x + 2, y + 4 + d, x + 6, y + d);
    }
    p->restore();
}

QPixmap transparentCorner(const QPixmap& bitmap)
{
    // A pixmap with alpha is returned as it is; otherwise every pixel matching the top-left
    // colour, wherever it lies, is masked out.
    if (bitmap.isNull() || bitmap.hasAlphaChannel())
        return bitmap;
    const QImage image = bitmap.toImage();
    QPixmap out = bitmap;
    out.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskOutColor)));
    return out;
}

} // namespace halvern::menudrawing
