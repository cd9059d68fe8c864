#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

class QAction;
class QMainWindow;

namespace halvern {

class MenuSkin;

// The menu skin's entry points for the main window.
//
// Main window load:   installMenuSkin(this, m_smallImages);   (m_smallImages = menuSmallImages())
// Main window close:  removeMenuSkin(this);
//
// Build each menu action from its caption as written in the menu definition, e.g.
//   setMenuCaption(action, "{SIDEBAR:TEXT|CAPTION:SYSTEM
//   TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}", images); setMenuCaption(action, "{IMG:9}Backup
//   Database", images);  action->setShortcut(QKeySequence("Ctrl+B")); setMenuCaption(action, "-Games", images);
// The raw caption goes into the action's "rawCaption" property, which the skin reads; the action's own
// text, icon, separator flag and visibility are set so that the menu already reads well without the skin
// (side-bar entries hidden, "{IMG:n}" as icon n, "-text" as a separator). Shortcut keys may be set on the
// action (the skin shows them in its shortcut column) or written after a Tab in the caption.

// Skins the drop-downs of the window's menu bar (menus added later are skinned as they arrive). Installing
// a window twice keeps the first installation.
MenuSkin* installMenuSkin(QMainWindow* window, const QList<QPixmap>& smallImages);
// Gives the window's drop-downs back to the platform; the last removal drops the shared fonts.
void removeMenuSkin(QMainWindow* window);

MenuSkin* menuSkinOf(const QMainWindow* window);
int menuSkinCount();

void setMenuCaption(QAction* action, const QString& rawCaption, const QList<QPixmap>& smallImages);

} // namespace halvern
