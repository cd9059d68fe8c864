/*
 * Skins the drop-down menus of a main window: it installs MenuSkinStyle on every QMenu reachable
 * from the menu bar, watches each one through an event filter, and keeps measurements per menu and
 * per item. hookMenu saves the menu's own style, margins and separator setting; prepareMenu then
 * parses each action's caption with MenuCaption into an ItemRow, keyed by menu and action address,
 * and builds a PanelRow per menu holding column widths, height and side-bar data. Action and font
 * changes mark a menu dirty, and aboutToShow measures a dirty or unmeasured menu again before it
 * opens. unhookMenu and the destructor put the saved state back, while menuDestroyed drops rows by
 * key alone.
 */
#include "ui/menus/MenuSkin.h"

#include "ui/menus/MenuDrawing.h"
#include "ui/menus/MenuSkinStyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <optional>

namespace halvern {

namespace {
// Shared by every skin, built on first use by separatorFont() and cleared by dropSharedFonts().
std::optional<QFont> s_separatorFont;
} // namespace

MenuSkin::MenuSkin(QMainWindow* window, const QList<QPixmap>& smallImages)
    : m_parentForm(window)
    , m_images(smallImages)
    , m_style(new MenuSkinStyle(this))
{
    // Parenting the style to the skin deletes it together with the skin, after the destructor body
    // has given each menu its own style back.
    m_style->setParent(this);
    if (window)
        m_menuBar = qobject_cast<QMenuBar*>(window->menuWidget());
    hookMenuBar();
}

MenuSkin::~MenuSkin()
{
    // Give every drop-down its own drawing back before the skin's style goes.
    const QList<QMenu*> menus = m_hooked.keys();
    for (QMenu* menu : menus)
        unhookMenu(menu);
    if (m_menuBar)
        m_menuBar->removeEventFilter(this);
}

void MenuSkin::setSmallImages(const QList<QPixmap>& smallImages)
{
    // Nothing is measured again here; each hooked menu is marked dirty and its icons and picture
    // side bar are resolved again the next time it opens.
    m_images = smallImages;
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it)
        m_dirty.insert(it.key());
}

QString MenuSkin::itemKey(const QMenu* menu, const QAction* action)
{
    // The key is "menu.action" written as decimal addresses; the dot ends the menu part, so the
    // prefix for address 12 never matches a row of menu 123.
    return QString::number(quintptr(menu)) + u'.' + QString::number(quintptr(action));
}

// operator[] inserts a default row when the pair has none yet.
MenuSkin::ItemRow& MenuSkin::itemRow(QMenu* menu, QAction* action) { return m_items[itemKey(menu, action)]; }

const MenuSkin::ItemRow* MenuSkin::item(QMenu* menu, QAction* action) const
{
    const auto it = m_items.constFind(itemKey(menu, action));
    return it == m_items.cend() ? nullptr : &it.value();
}

void MenuSkin::setPanelRow(QMenu* menu, const PanelRow& panel) { m_panels.insert(menu, panel); }

const MenuSkin::PanelRow* MenuSkin::panelRow(QMenu* menu) const
{
    const auto it = m_panels.constFind(menu);
    return it == m_panels.cend() ? nullptr : &it.value();
}

QPixmap MenuSkin::iconPixmap(const ItemRow& row) const
{
    // Icon numbers are 1-based, so anything outside 1..iconCount() gives a null pixmap.
    if (row.icon < 1 || row.icon > iconCount())
        return QPixmap();
    QPixmap picture = m_images.at(row.icon - 1);
    if (picture.isNull())
        return picture;
    if (picture.deviceIndependentSize().toSize() != QSize(16, 16))
        picture = picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Flag N: the bitmap is drawn as it is, its corner colour included.
    return (row.status & MenuCaption::StatusIconN) ? picture : menudrawing::transparentCorner(picture);
}

void MenuSkin::purgeObsoleteMenus()
{
    QList<QMenu*> gone;
    // The menus to drop are gathered first so that no hash is changed while it is being iterated.
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.value().menu.isNull())
            gone.append(it.key());
    }
    // A menu whose guarded pointer has gone null in either hash is dropped from every table.
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it) {
        if (it.value().menu.isNull() && !gone.contains(it.key()))
            gone.append(it.key());
    }
    for (QMenu* menu : gone) {
        const QString prefix = QString::number(quintptr(menu)) + u'.';
        m_items.removeIf([&prefix](const auto& it) { return it.key().startsWith(prefix); });
        m_panels.remove(menu);
        m_hooked.remove(menu);
        m_dirty.remove(menu);
        m_prepareCount.remove(menu);
    }
}

int MenuSkin::panelWidth(QMenu* menu) const
{
    const PanelRow* p = panelRow(menu);
    return p ? p->panelWidth : 0;
}

int MenuSkin::panelHeight(QMenu* menu) const
{
    const PanelRow* p = panelRow(menu);
    return p ? p->panelHeight : 0;
}

int MenuSkin::sideBarWidth(QMenu* menu) const
{
    const PanelRow* p = panelRow(menu);
    return p ? p->sideBarWidth : 0;
}

QAction* MenuSkin::sideBarAction(QMenu* menu) const
{
    if (!menu)
        return nullptr;
    // The rows come from the last prepareMenu; the first action flagged as a side bar, in action
    // order, is the one returned.
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        const ItemRow* row = item(menu, a);
        if (row && (row->status & MenuCaption::StatusSideBar))
            return a;
    }
    return nullptr;
}

bool MenuSkin::sideBarIsText(QMenu* menu) const
{
    const PanelRow* p = panelRow(menu);
    return p && (p->sideBarKindFlags & SideBarText);
}

QList<QMenu*> MenuSkin::skinnedMenus() const
{
    QList<QMenu*> menus;
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it) {
        // Only menus whose guarded pointer is still alive are listed.
        if (it.value().menu)
            menus.append(it.key());
    }
    return menus;
}

bool MenuSkin::isSkinned(const QMenu* menu) const { return m_hooked.contains(const_cast<QMenu*>(menu)); }

QString MenuSkin::captionOf(const QAction* action)
{
    // The raw caption property, when set, takes precedence over the action's text.
    const QVariant raw = action->property(RawCaptionProperty);
    QString caption = raw.isValid() ? raw.toString() : action->text();
    // The platform reports an item with a shortcut key as "text<Tab>key".
    if (!action->shortcut().isEmpty() && !caption.contains(u'\t')) {
        const MenuCaption parsed = MenuCaption::parse(caption);
        if (parsed.kind() == MenuCaption::Kind::Item && parsed.shortcut().isEmpty())
            caption += u'\t' + action->shortcut().toString(QKeySequence::NativeText);
    }
    return caption;
}

QFont MenuSkin::separatorFont()
{
    if (!s_separatorFont) {
        QFont font(QStringLiteral("Tahoma"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(7.5);
        s_separatorFont = font;
    }
    return *s_separatorFont;
}

void MenuSkin::dropSharedFonts() { s_separatorFont.reset(); }

void MenuSkin::hookMenuBar()
{
    if (!m_menuBar)
        return;
    // The filter on the bar sees top-level menus added later; the ones already there are hooked
    // straight away.
    m_menuBar->installEventFilter(this);
    const QList<QAction*> actions = m_menuBar->actions();
    for (QAction* a : actions) {
        if (a->menu())
            hookMenu(a->menu());
    }
}

void MenuSkin::hookMenu(QMenu* menu)
{
    // A menu is hooked only once, which also stops the recursion if a submenu leads back to a menu
    // already hooked.
    if (!menu || m_hooked.contains(menu))
        return;
    SavedMenuState saved;
    saved.menu = menu;
    // A style is recorded only when the menu had one set of its own.
    if (menu->testAttribute(Qt::WA_SetStyle))
        saved.style = menu->style();
    saved.margins = menu->contentsMargins();
    saved.separatorsCollapsible = menu->separatorsCollapsible();
    m_hooked.insert(menu, saved);

    // Every separator of the caption list shows, the leading one of a drop-down included.
    menu->setSeparatorsCollapsible(false);
    menu->setStyle(m_style);
    menu->installEventFilter(this);
    // The menu is measured again just before it opens if it is dirty or has never been measured.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { prepareIfNeeded(menu); });
    // The pointer is taken while the drop-down is whole; on destruction it serves as a key only.
    connect(menu, &QObject::destroyed, this, [this, menu] { menuDestroyed(menu); });

    // Submenus are hooked recursively before this menu is measured.
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        if (a->menu())
            hookMenu(a->menu());
    }
    // Marked dirty and then prepared at once, so a panel row exists before the first opening.
    m_dirty.insert(menu);
    prepareMenu(menu);
}

void MenuSkin::unhookMenu(QMenu* menu)
{
    const auto it = m_hooked.constFind(menu);
    if (it == m_hooked.cend())
        return;
    const SavedMenuState saved = it.value();
    // Widget state is restored only while the menu object is still alive; its rows are dropped
    // either way.
    if (saved.menu) {
        menu->removeEventFilter(this);
        // Removes every connection from the menu to the skin, the aboutToShow and destroyed
        // handlers included.
        disconnect(menu, nullptr, this, nullptr);
        menu->setStyle(saved.style);
        menu->setContentsMargins(saved.margins);
        menu->setSeparatorsCollapsible(saved.separatorsCollapsible);
    }
    const QString prefix = QString::number(quintptr(menu)) + u'.';
    m_items.removeIf([&prefix](const auto& row) { return row.key().startsWith(prefix); });
    m_panels.remove(menu);
    m_hooked.remove(menu);
    m_dirty.remove(menu);
    m_prepareCount.remove(menu);
}

void MenuSkin::menuDestroyed(QMenu* gone)
{
    // Called while the drop-down is being destroyed: its rows go by key, the object is not touched.
    const QString prefix = QString::number(quintptr(gone)) + u'.';
    m_items.removeIf([&prefix](const auto& row) { return row.key().startsWith(prefix); });
    m_panels.remove(gone);
    m_hooked.remove(gone);
    m_dirty.remove(gone);
    m_prepareCount.remove(gone);
    // The purge then clears any other menus whose guarded pointers have gone null.
    purgeObsoleteMenus();
}

void MenuSkin::prepareIfNeeded(QMenu* menu)
{
    if (m_hooked.contains(menu) && (m_dirty.contains(menu) || !m_panels.contains(menu)))
        prepareMenu(menu);
}

bool MenuSkin::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved: {
        QAction* action = static_cast<QActionEvent*>(event)->action();
        // A submenu added or changed later is hooked here; a removed one stays hooked.
        if (event->type() != QEvent::ActionRemoved && action && action->menu())
            hookMenu(action->menu());
        // m_preparing keeps prepareMenu's own change, hiding the side-bar action, from marking the
        // menu dirty again straight after it was measured.
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && m_hooked.contains(menu) && !m_preparing)
            m_dirty.insert(menu);
        break;
    }
    case QEvent::FontChange:
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && m_hooked.contains(menu))
            m_dirty.insert(menu);
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void MenuSkin::prepareMenu(QMenu* menu)
{
    if (!menu || !m_hooked.contains(menu))
        return;
    // Must be set before any action is touched, because hiding the side-bar action below raises
    // ActionChanged.
    m_preparing = true;

    PanelRow panel;
    panel.menu = menu;
    const QFontMetrics fm(menu->font());
    const QFontMetrics sfm(separatorFont());
    const int textFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

    int widestText = 0;
    int widestShortcut = 0;
    int height = 0;
    bool iconColumn = false;
    // A copy, not a pointer: the next itemRow() may grow m_items and move every row.
    std::optional<ItemRow> sideBarRow;
    QAction* sideBarAction = nullptr;

    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        ItemRow& row = itemRow(menu, action);
        const QVariant raw = action->property(RawCaptionProperty);
        row.originalCaption = raw.isValid() ? raw.toString() : action->text();

        MenuCaption parsed = MenuCaption::parse(captionOf(action));
        if (!parsed.isSideBar() && !parsed.isSeparator() && action->isSeparator()) {
            // A separator of the platform's own; a section title becomes its caption.
            parsed = MenuCaption::parse(u'-' + action->text());
        }
        row.parsed = parsed;
        row.status = parsed.status();
        row.visible = action->isVisible();

        // A side-bar entry gets no size, icon or shortcut, and only the first one, in action
        // order, describes the bar.
        if (parsed.isSideBar()) {
            row.caption.clear();
            row.hotKeyPos = 0;
            row.itemHeight = 0;
            row.itemWidth = 0;
            row.icon = 0;
            row.shortcutWidth = 0;
            if (!sideBarRow) {
                sideBarRow = row;
                sideBarAction = action;
            }
            continue;
        }

        row.caption = parsed.caption();
        row.hotKeyPos = parsed.hotKeyPos();
        // An icon number beyond the image list gives 0.
        row.icon = parsed.isSeparator() ? 0 : parsed.iconIndex(iconCount());
        row.shortcutWidth = 0;
        switch (parsed.kind()) {
        case MenuCaption::Kind::Separator:
            row.itemWidth = 0;
            // A plain separator is 5 pixels high, a captioned one is the separator font height
            // plus 6, and an item is the menu font height (at least 10) plus 6: a height of 13
            // gives 19.
            row.itemHeight = 5;
            break;
        case MenuCaption::Kind::CaptionedSeparator:
            row.itemWidth = sfm.horizontalAdvance(row.caption);
            row.itemHeight = sfm.height() + 6;
            break;
        default:
            // Measured with TextShowMnemonic so an '&' marker adds no width.
            row.itemWidth = fm.boundingRect(QRect(), textFlags, parsed.text()).width();
            row.shortcutWidth = parsed.shortcut().isEmpty() ? 0 : fm.horizontalAdvance(parsed.shortcut());
            row.itemHeight = qMax(fm.height(), 10) + 6;
            break;
        }

        // Hidden rows are measured but add nothing to the panel's width or height.
        if (!row.visible)
            continue;
        widestText = qMax(widestText, row.itemWidth);
        widestShortcut = qMax(widestShortcut, row.shortcutWidth);
        height += row.itemHeight;
        // A check mark needs the icon column as much as an icon does.
        iconColumn = iconColumn || row.icon > 0 || (action->isCheckable() && !parsed.isSeparator());
        // The key is "S" or "I" plus the text before any Tab; rows of the same kind and text share
        // one entry, and the later row overwrites it.
        const QString signature
            = (action->isSeparator() ? QStringLiteral("S") : QStringLiteral("I")) + action->text().section(u'\t', 0, 0);
        panel.heightBySignature.insert(signature, row.itemHeight);

        // What the menu itself adds for shortcut texts, measured as it measures them.
        if (!action->isSeparator() && !action->menu()) {
            const QString text = action->text();
            const qsizetype tab = text.indexOf(u'\t');
            if (tab >= 0)
                panel.platformTabWidth = qMax(panel.platformTabWidth, fm.horizontalAdvance(text.mid(tab + 1)));
            else if (action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty())
                panel.platformTabWidth = qMax(panel.platformTabWidth,
                    fm.horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText)));
        }
    }

    // A side-bar entry takes no room and is never offered as an item.
    if (sideBarAction && sideBarAction->isVisible())
        sideBarAction->setVisible(false);

    // Example: widest text 80, widest shortcut 40, an icon column and a side bar 32 wide give
    // textColumn 92, iconColumnWidth 23, panelWidth 187, and itemAreaWidth 163 plus RightPadding.
    const int textColumn = widestText + 12;
    panel.iconColumnWidth = (iconColumn ? 18 : 0) + 5;
    panel.sideBarWidth = sideBarRow ? sideBarRow->parsed.sideBar().width : 0;
    panel.hotKeyEdge = textColumn;
    panel.panelWidth = textColumn + widestShortcut + panel.iconColumnWidth + panel.sideBarWidth;
    panel.panelHeight = height;
    panel.itemAreaWidth = (panel.sideBarWidth > 0 ? 3 : 0) + panel.iconColumnWidth + 5 + textColumn + widestShortcut
        + MenuSkinStyle::RightPadding;
    // Runs after panelHeight is set, because fitting the caption and the picture depends on it.
    if (sideBarRow)
        resolveSideBar(menu, *sideBarRow, panel);

    // Built from the margins saved at hook time, so repeated preparing never adds the side-bar
    // width twice.
    const QMargins saved = m_hooked.value(menu).margins;
    // The side bar takes the menu's leading edge: the left, or the right when the menu runs right to left.
    const bool rightToLeft = menu->layoutDirection() == Qt::RightToLeft;
    const QMargins margins(saved.left() + (rightToLeft ? 0 : panel.sideBarWidth), saved.top(),
        saved.right() + (rightToLeft ? panel.sideBarWidth : 0), saved.bottom());
    // Set only on a change, so an unchanged menu is not given new margins again.
    if (menu->contentsMargins() != margins)
        menu->setContentsMargins(margins);

    setPanelRow(menu, panel);
    m_dirty.remove(menu);
    ++m_prepareCount[menu];
    m_preparing = false;
}

void MenuSkin::resolveSideBar(QMenu* menu, const ItemRow& row, PanelRow& panel) const
{
    const MenuCaption::SideBar& bar = row.parsed.sideBar();
    panel.foreColor = menudrawing::colourFromBgr(bar.foreColor);
    panel.backColor
        = bar.backMode == MenuCaption::BackMode::Value ? menudrawing::colourFromBgr(bar.backColor) : QColor();

    if (bar.source == MenuCaption::SideBarSource::Text) {
        panel.sideBarKindFlags = SideBarText | (bar.gradient ? SideBarGradient : 0);
        panel.sideBarCaption = bar.caption;
        QFont font(bar.fontName);
        font.setStyleHint(QFont::SansSerif);
        font.setBold(bar.bold);
        font.setItalic(bar.italic);
        font.setUnderline(bar.underline);
        const int dpi = menu->logicalDpiY();
        // The bar width and the panel height are the limits; when nothing fits, sideBarCaptionFits
        // is false and no font is stored.
        const int size = menudrawing::fittingCaptionSize(
            bar.caption, font, bar.fontSize, panel.sideBarWidth, panel.panelHeight, dpi);
        panel.sideBarCaptionFits = size > 0;
        if (size > 0)
            panel.sideBarFont = menudrawing::captionFont(font, size, dpi);
        return;
    }

    // Picture side bars: a picture of the image list by number, or the picture a control of the window shows.
    panel.sideBarKindFlags = SideBarPicture | SideBarBitmap;
    QPixmap picture;
    if (bar.source == MenuCaption::SideBarSource::PictureNumber) {
        if (bar.pictureNumber >= 1 && bar.pictureNumber <= iconCount())
            picture = m_images.at(bar.pictureNumber - 1);
    } else if (m_parentForm) {
        // Children are matched by object name; the index picks the i-th match, and an index past
        // the end gives no control and so no picture.
        const QList<QWidget*> named = m_parentForm->findChildren<QWidget*>(bar.controlName);
        const int index = bar.controlIndex < 0 ? 0 : bar.controlIndex;
        QWidget* control = index < named.size() ? named.at(index) : nullptr;
        // Only a label's pixmap or a button's icon at its icon size is used; any other widget
        // gives none.
        if (auto* label = qobject_cast<QLabel*>(control))
            picture = label->pixmap();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            picture = button->icon().pixmap(button->iconSize());
    }
    // The corner colour is read from the picture before it is fitted to the bar.
    if (bar.backMode == MenuCaption::BackMode::PictureCorner && !picture.isNull())
        panel.backColor = picture.toImage().pixelColor(0, 0);
    // An empty bar size, such as zero width or zero height, gives a null picture.
    panel.sideBarPicture = menudrawing::fitPicture(picture, QSize(panel.sideBarWidth, panel.panelHeight));
}

} // namespace halvern
