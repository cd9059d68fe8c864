#pragma once

#include <QList>
#include <QPixmap>
#include <QStringList>

namespace halvern {

// The main window's image list of small pictures: "IMG1" to "IMG35" and "lt", 16 x 16 each, in that
// order, so picture n of a menu caption's {IMG:n} is entry n - 1.
QList<QPixmap> menuSmallImages();
QStringList menuSmallImageKeys();

} // namespace halvern
