/*
 * Builds the small pictures used by menu captions from a fixed list of keys, rendering each key's
 * SVG resource into a 16 x 16 transparent pixmap so that picture n sits at index n - 1.
 */
#include "ui/menus/SmallImages.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace halvern {

QStringList menuSmallImageKeys()
{
    QStringList keys;
    for (int i = 1; i <= 35; ++i)
        keys.append(QStringLiteral("IMG%1").arg(i));
    keys.append(QStringLiteral("lt"));
    return keys;
}

QList<QPixmap> menuSmallImages()
{
    QList<QPixmap> images;
    const QStringList keys = menuSmallImageKeys();
    for (const QString& key : keys) {
        QSvgRenderer renderer(QStringLiteral(":/halvern/icons/%1.svg").arg(key.toLower()));
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // A missing or unreadable resource still adds a transparent entry, so every later picture
        // keeps its number.
        if (renderer.isValid()) {
            QPainter p(&image);
            renderer.render(&p);
        }
        images.append(QPixmap::fromImage(image));
    }
    return images;
}

} // namespace halvern
