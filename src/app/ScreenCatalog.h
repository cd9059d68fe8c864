#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace halvern {

class AppContext;
class Screen;

// Every screen the main window can open, by key. A menu entry whose screen is
// not in the catalogue stays disabled.
struct ScreenEntry {
    QString key;
    std::function<Screen*(AppContext&)> make;
};

const QList<ScreenEntry>& screenCatalog();
const ScreenEntry* findScreen(const QString& key);

} // namespace halvern
