#pragma once

#include "core/Rights.h"

#include <QList>
#include <QString>

namespace halvern {

// One entry of the main window's menu bar. `caption` is the full caption with
// the menu skin's instructions ({SIDEBAR:...}, {IMG:n}, "-text" separators).
struct MenuEntry {
    enum class Kind {
        SideBar, // the coloured bar at the left of each menu; does nothing
        Screen, // opens the screen `key` after its catalogue entry's rights test
        Separator,
        Action, // a command of the main window itself (`key` names it)
        Inert, // shown or hidden, but opens nothing
    };
    Kind kind;
    QString name; // objectName, e.g. mnu_setup
    QString caption; // "&" before its Alt letter, "&&" for one ampersand
    QString shortcut; // as QKeySequence text, e.g. "Ctrl+E", "F3"
    int right = 0; // rights position a command tests (About), 0 for none; a
                   // screen's comes from its catalogue entry (ScreenEntry::right)
    QString key; // screen key or action name
    bool hidden = false;
};

struct MenuDef {
    QString name; // objectName of the menu, e.g. mnu_admin
    QString caption;
    bool hidden = false;
    QList<MenuEntry> entries;
};

// The menu bar, in order.
const QList<MenuDef>& mainMenuTable();

// Main-window commands named by MenuEntry::key for Kind::Action.
namespace actions {
inline const QString exit = QStringLiteral("exit");
inline const QString closeScreen = QStringLiteral("closescreen");
inline const QString logOut = QStringLiteral("logout");
inline const QString refresh = QStringLiteral("refresh");
inline const QString backup = QStringLiteral("backup");
inline const QString restore = QStringLiteral("restore");
inline const QString calculator = QStringLiteral("calc");
inline const QString notepad = QStringLiteral("notepad");
inline const QString help = QStringLiteral("help");
inline const QString about = QStringLiteral("about");
inline const QString accessRights = QStringLiteral("setpass");
} // namespace actions

} // namespace halvern
