#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Painting primitives of the menu skin: colours from caption values, the side bar with its gradient and
// vertical caption, etched lines, embossed text and icons, 3D frames around icons, the check mark.
namespace halvern::menudrawing {

// A caption colour value is blue * 65536 + green * 256 + red.
QColor colourFromBgr(int bgr);

// The colour of row `row` (0-based) of a darkening gradient `height` rows high: before each row i
// (1-based) red, green and blue go down by round(2 * i / height) (halves to the even
// neighbour), cumulatively, never below 0. The last
// row keeps the back colour.
QColor gradientRowColour(const QColor& back, int row, int height);

// Font size in points for the vertical caption: from `startSize` down to 4, the first size at which the
// caption is no longer than `barHeight` and no higher than `barWidth`. Returns 0 when nothing fits.
int fittingCaptionSize(const QString& caption, QFont font, int startSize, int barWidth, int barHeight, int dpi);
QFont captionFont(QFont font, int size, int dpi);

void drawSideBarBackground(QPainter* p, const QRect& bar, const QColor& back, bool gradient);
// Reads bottom-up, centred in the bar both ways.
void drawVerticalCaption(
    QPainter* p, const QRect& bar, const QString& caption, const QFont& font, const QColor& colour);
void drawCentredPicture(QPainter* p, const QRect& bar, const QPixmap& picture);
// Scaled down proportionally when larger than the bar, never up.
QPixmap fitPicture(const QPixmap& picture, const QSize& bar);

// Shadow above, highlight below.
void drawEtchedLine(QPainter* p, int x1, int x2, int y, const QPalette& palette);
// First in the highlight-text colour, then in the grey-text colour one pixel up and left.
void drawEmbossedText(QPainter* p, const QRect& rect, int flags, const QString& text, const QPalette& palette);
void drawEmbossedPixmap(QPainter* p, const QPoint& at, const QPixmap& pixmap, const QPalette& palette);
void drawFrame3D(QPainter* p, const QRect& rect, const QPalette& palette, bool raised);
void drawCheckMark(QPainter* p, const QRect& box, const QColor& colour);

// A picture without an alpha channel is a bitmap: the colour of its top-left pixel becomes transparent.
QPixmap transparentCorner(const QPixmap& bitmap);

} // namespace halvern::menudrawing
