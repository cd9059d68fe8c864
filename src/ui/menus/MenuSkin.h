#pragma once

#include "ui/menus/MenuCaption.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QMenuBar>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>

class QAction;
class QMenu;
class QStyle;

namespace halvern {

class MenuSkinStyle;

// What the menu skin knows about one skinned window: its menu bar, its image list, one row per
// drop-down item and one row per drop-down (the panel).
//
// How the skin works on Qt: every drop-down reachable from the window's menu bar gets a QProxyStyle
// (MenuSkinStyle) of its own window, which answers the measuring and drawing of the menu items, the panel
// and the frame from these tables, and this object watches the drop-downs through an event filter: a
// drop-down is prepared (captions parsed, texts measured, side bar laid out) before it first opens and
// again only after one of its actions changed, so opening the same drop-down twice does not prepare it
// twice. The side bar is the drop-down's left contents margin. Whatever the style cannot answer from the
// tables goes to the platform's own style, so a failure shows a plain platform menu, never a broken one.
//
// Captions: an action's raw caption (with {SIDEBAR:...}, {IMG:n}, "-text" and an optional Tab before the
// shortcut text) is read from its dynamic property "rawCaption" when that is set, otherwise from its
// text(). An action with a shortcut key and no Tab in its caption gets "<Tab>" plus the shortcut's text
// appended, as the platform reports such items. setMenuCaption() in MenuSkinInstaller.h fills an action so that it
// reads well without the skin too.
class MenuSkin : public QObject {
    Q_OBJECT

public:
    static constexpr const char* RawCaptionProperty = "rawCaption";

    // Item table row (one per drop-down item).
    struct ItemRow {
        QString originalCaption; // as written, before the shortcut key was appended
        QString caption; // what is drawn: text and shortcut joined by one blank
        int hotKeyPos = 0; // 1-based start of the shortcut text in Caption, 0 for none
        int itemHeight = 0;
        int itemWidth = 0; // measured width of the text part
        int icon = 0; // picture number in the image list, 0 for none
        int status = 0; // MenuCaption::StatusFlag bits
        MenuCaption parsed;
        int shortcutWidth = 0;
        bool visible = true;
    };

    // Side-bar kind flags of a panel row.
    enum SideBarKind { SideBarPicture = 2, SideBarText = 4, SideBarBitmap = 8, SideBarIcon = 16, SideBarGradient = 32 };

    // Panel table row (one per drop-down).
    struct PanelRow {
        int panelHeight = 0; // sum of the item heights
        int panelWidth = 0;
        int hotKeyEdge = 0; // x offset of the shortcut column from the text start
        int sideBarWidth = 0;
        int iconColumnWidth = 0;
        int sideBarKindFlags = 0;
        QString sideBarCaption;
        QColor foreColor;
        QColor backColor; // invalid: the menu colour
        QFont sideBarFont;
        bool sideBarCaptionFits = false;
        QPixmap sideBarPicture; // picture side bars, already scaled to fit
        QPointer<QMenu> menu;

        int itemAreaWidth = 0; // width of an item right of the side bar
        int platformTabWidth = 0; // the width the menu adds on its own for shortcut texts
        QHash<QString, int> heightBySignature;
    };

    MenuSkin(QMainWindow* window, const QList<QPixmap>& smallImages);
    ~MenuSkin() override;

    QMenuBar* menuBar() const { return m_menuBar; }
    QMainWindow* window() const { return m_parentForm; }

    void setSmallImages(const QList<QPixmap>& smallImages);
    const QList<QPixmap>& smallImages() const { return m_images; }
    int iconCount() const { return int(m_images.size()); }

    // Select or create the item row of one action of a drop-down.
    ItemRow& itemRow(QMenu* menu, QAction* action);
    const ItemRow* item(QMenu* menu, QAction* action) const;
    // Store a drop-down's panel row (after preparing it).
    void setPanelRow(QMenu* menu, const PanelRow& panel);
    const PanelRow* panelRow(QMenu* menu) const;
    // The picture of an item row's icon (null without one), ready to draw.
    QPixmap iconPixmap(const ItemRow& row) const;
    bool hasPanelRow(QMenu* menu) const { return m_panels.contains(menu); }
    // Drop the rows of drop-downs that no longer exist.
    void purgeObsoleteMenus();

    int panelCount() const { return int(m_panels.size()); }
    int itemCount() const { return int(m_items.size()); }
    int panelWidth(QMenu* menu) const;
    int panelHeight(QMenu* menu) const;
    int sideBarWidth(QMenu* menu) const;
    QAction* sideBarAction(QMenu* menu) const;
    bool sideBarIsText(QMenu* menu) const;

    // Menus under the skin, and how often each was prepared (a drop-down opened again without changes is
    // not prepared again).
    QList<QMenu*> skinnedMenus() const;
    bool isSkinned(const QMenu* menu) const;
    int preparedCount(QMenu* menu) const { return m_prepareCount.value(menu); }

    // Parse, measure and lay out one drop-down now.
    void prepareMenu(QMenu* menu);
    void prepareIfNeeded(QMenu* menu);

    // The caption the skin reads for an action (property "rawCaption" or text, plus the shortcut key).
    static QString captionOf(const QAction* action);

    // Shared fonts: the separator captions' 7.5 pt "Tahoma" (or the nearest font available).
    static QFont separatorFont();
    static void dropSharedFonts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SavedMenuState {
        QPointer<QMenu> menu;
        QPointer<QStyle> style; // the style the menu had set on itself, if any
        QMargins margins;
        bool separatorsCollapsible = true;
    };

    void hookMenuBar();
    void hookMenu(QMenu* menu);
    void unhookMenu(QMenu* menu);
    void menuDestroyed(QMenu* gone);
    void resolveSideBar(QMenu* menu, const ItemRow& row, PanelRow& panel) const;

    static QString itemKey(const QMenu* menu, const QAction* action);

    QPointer<QMainWindow> m_parentForm;
    QPointer<QMenuBar> m_menuBar;
    QList<QPixmap> m_images;
    MenuSkinStyle* m_style = nullptr;

    QHash<QString, ItemRow> m_items; // key: drop-down + "." + item
    QHash<QMenu*, PanelRow> m_panels; // key: drop-down
    QHash<QMenu*, SavedMenuState> m_hooked;
    QSet<QMenu*> m_dirty;
    QHash<QMenu*, int> m_prepareCount;
    bool m_preparing = false;
};

} // namespace halvern
