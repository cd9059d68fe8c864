#include "ui/menus/MenuSkinInstaller.h"

#include "ui/menus/MenuCaption.h"
#include "ui/menus/MenuSkin.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QMainWindow>

namespace halvern {

namespace {

// Skinned windows; exists while at least one window is skinned.
QHash<const QMainWindow*, MenuSkin*>* s_registry = nullptr;

void dropEntry(const QMainWindow* window)
{
    if (!s_registry)
        return;
    delete s_registry->take(window);
    if (s_registry->isEmpty()) {
        delete s_registry;
        s_registry = nullptr;
        MenuSkin::dropSharedFonts();
    }
}

} // namespace

MenuSkin* installMenuSkin(QMainWindow* window, const QList<QPixmap>& smallImages)
{
    if (!window)
        return nullptr;
    if (MenuSkin* existing = menuSkinOf(window))
        return existing;
    if (!s_registry)
        s_registry = new QHash<const QMainWindow*, MenuSkin*>();
    auto* record = new MenuSkin(window, smallImages);
    s_registry->insert(window, record);
    // A window that goes without removing its skin still leaves the registry.
    QObject::connect(window, &QObject::destroyed, record, [window] { dropEntry(window); });
    return record;
}

void removeMenuSkin(QMainWindow* window)
{
    if (menuSkinOf(window))
        dropEntry(window);
}

MenuSkin* menuSkinOf(const QMainWindow* window) { return s_registry ? s_registry->value(window, nullptr) : nullptr; }

int menuSkinCount() { return s_registry ? int(s_registry->size()) : 0; }

void setMenuCaption(QAction* action, const QString& rawCaption, const QList<QPixmap>& smallImages)
{
    if (!action)
        return;
    action->setProperty(MenuSkin::RawCaptionProperty, rawCaption);
    const MenuCaption caption = MenuCaption::parse(rawCaption);
    if (caption.isSideBar()) {
        action->setText(QString());
        action->setVisible(false);
        return;
    }
    action->setSeparator(caption.isSeparator());
    action->setText(MenuCaption::plainText(rawCaption));
    const int icon = caption.iconIndex(int(smallImages.size()));
    action->setIcon(icon > 0 ? QIcon(smallImages.at(icon - 1)) : QIcon());
}

} // namespace halvern
