#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace halvern {

class AppContext;
class Screen;

// How a screen's window sits in the main window.
enum class ScreenWindow {
    Fixed, // its own size, no resizing, no minimise/maximise buttons
    Resizable, // its own size to start with, resizable
    Maximised, // fills the main window
};

// Everything the main window needs to know of a screen: how to make it, the
// rights position its menu entries test, the screens it closes when it opens,
// and its window. One entry per screen; a menu entry whose screen has none
// stays disabled.
struct ScreenEntry {
    QString key;
    std::function<Screen*(AppContext&)> make;
    int right = 0; // rights position tested before opening (0: none)
    QStringList closes; // keys of the screens closed when this one opens
    ScreenWindow window = ScreenWindow::Fixed;
};

const QList<ScreenEntry>& screenCatalog();
const ScreenEntry* findScreen(const QString& key);

// The thirteen main screens (those Refresh can reopen).
const QStringList& mainScreenKeys();
// The main screens and the yearly figures but this one: what most main screens
// close when they open.
QStringList mainScreensExcept(const QString& key);

} // namespace halvern
