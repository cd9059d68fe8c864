/*
 * Skins the drop-down menus of a main window. It hooks every drop-down it can reach from the menu
 * bar, saves each one's own style, margins and separator setting, and sets its shared
 * MenuSkinStyle on the drop-down. PrepareMenu parses each action's caption into an item row keyed
 * by the menu and action addresses, then sums the rows into a panel row that holds column widths,
 * heights and the side bar; these are the tables the skin's style reads. Event filters mark
 * drop-downs dirty, and aboutToShow prepares them again before they open. Unhooking or destroying
 * a drop-down removes its rows by address prefix and gives back the settings that were saved.
 */
#include "ui/menus/clsMyMenu.h"

#include "ui/menus/MenuSkinStyle.h"
#include "ui/menus/modDrawing.h"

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

namespace {
// Every skin instance shares this font, which is built on first use; dropSharedFonts empties it so
// that the next call builds it again.
std::optional<QFont> s_separatorFont;
} // namespace

clsMyMenu::clsMyMenu(QMainWindow *window, const QList<QPixmap> &smallImages)
    : m_parentForm(window)
    , m_images(smallImages)
    , m_style(new MenuSkinStyle(this))
{
    // The style is made with this skin as its owner and is parented to it, so it is destroyed
    // together with the skin.
    m_style->setParent(this);
    if (window)
        m_menuBar = qobject_cast<QMenuBar *>(window->menuWidget());
    // Nothing is hooked when the window has no menu widget or when that widget is not a QMenuBar.
    hookMenuBar();
}

clsMyMenu::~clsMyMenu()
{
    // Give every drop-down its own drawing back before the skin's style goes.
    const QList<QMenu *> menus = m_hooked.keys();
    // unhookMenu removes entries from m_hooked, so the keys are copied before the loop starts.
    for (QMenu *menu : menus)
        unhookMenu(menu);
    if (m_menuBar)
        m_menuBar->removeEventFilter(this);
}

void clsMyMenu::SetImageViewer(const QList<QPixmap> &smallImages)
{
    // Every hooked drop-down is marked dirty, so its icons and any picture side bar are rebuilt
    // the next time it opens.
    m_images = smallImages;
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it)
        m_dirty.insert(it.key());
}

QString clsMyMenu::itemKey(const QMenu *menu, const QAction *action)
{
    // The key is the two addresses in decimal; for example, menu 4096 and action 8192 give
    // "4096.8192". The "menu." prefix is what the removals match on, and neither address is
    // dereferenced here.
    return QString::number(quintptr(menu)) + u'.' + QString::number(quintptr(action));
}

clsMyMenu::ItemRow &clsMyMenu::SetMenuID(QMenu *menu, QAction *action)
{
    // Finds the row or default-creates it, so PrepareMenu can fill it in place; item() is the
    // lookup that never creates one.
    return m_items[itemKey(menu, action)];
}

const clsMyMenu::ItemRow *clsMyMenu::item(QMenu *menu, QAction *action) const
{
    const auto it = m_items.constFind(itemKey(menu, action));
    return it == m_items.cend() ? nullptr : &it.value();
}

void clsMyMenu::UpdatePanelID(QMenu *menu, const PanelRow &panel)
{
    // Replaces any earlier panel of the same drop-down.
    m_panels.insert(menu, panel);
}

const clsMyMenu::PanelRow *clsMyMenu::GetPanelInformation(QMenu *menu) const
{
    const auto it = m_panels.constFind(menu);
    return it == m_panels.cend() ? nullptr : &it.value();
}

QPixmap clsMyMenu::GetIconData(const ItemRow &row) const
{
    // Icon numbers are 1-based indexes into the image list. A value of 0, or any value past
    // TotalIcons, gives a null pixmap, which means no icon.
    if (row.Icon < 1 || row.Icon > TotalIcons())
        return QPixmap();
    QPixmap picture = m_images.at(row.Icon - 1);
    if (picture.isNull())
        return picture;
    // A picture of any other size is scaled into 16 x 16 and keeps its proportions, so a 32 x 16
    // picture becomes 16 x 8.
    if (picture.deviceIndependentSize().toSize() != QSize(16, 16))
        picture = picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Flag N: the bitmap is drawn as it is, its corner colour included.
    return (row.Status & MenuCaption::StatusIconN) ? picture : modDrawing::transparentCorner(picture);
}

// Collects, each only once, the drop-downs whose guarded pointer has gone null in either the panel
// table or the saved states. It then drops all their rows by key, the same way unhookMenu does,
// without touching the objects.
void clsMyMenu::PurgeObsoleteMenus()
{
    QList<QMenu *> gone;
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.value().Menu.isNull())
            gone.append(it.key());
    }
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it) {
        if (it.value().menu.isNull() && !gone.contains(it.key()))
            gone.append(it.key());
    }
    for (QMenu *menu : gone) {
        const QString prefix = QString::number(quintptr(menu)) + u'.';
        m_items.removeIf([&prefix](const auto &it) { return it.key().startsWith(prefix); });
        m_panels.remove(menu);
        m_hooked.remove(menu);
        m_dirty.remove(menu);
        m_prepareCount.remove(menu);
    }
}

int clsMyMenu::PanelWidth(QMenu *menu) const
{
    // This accessor and the two size accessors after it answer 0 for a drop-down that has no panel
    // yet.
    const PanelRow *p = GetPanelInformation(menu);
    return p ? p->PanelWidth : 0;
}

int clsMyMenu::PanelHeight(QMenu *menu) const
{
    const PanelRow *p = GetPanelInformation(menu);
    return p ? p->PanelHeight : 0;
}

int clsMyMenu::SideBarWidth(QMenu *menu) const
{
    const PanelRow *p = GetPanelInformation(menu);
    return p ? p->SideBarWidth : 0;
}

QAction *clsMyMenu::SideBarItem(QMenu *menu) const
{
    // Returns the first action whose row carries the side-bar flag; actions without a row are
    // passed over.
    if (!menu)
        return nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        const ItemRow *row = item(menu, a);
        if (row && (row->Status & MenuCaption::StatusSideBar))
            return a;
    }
    return nullptr;
}

bool clsMyMenu::SideBarIsText(QMenu *menu) const
{
    const PanelRow *p = GetPanelInformation(menu);
    return p && (p->SideBarKindFlags & SideBarText);
}

QList<QMenu *> clsMyMenu::skinnedMenus() const
{
    QList<QMenu *> menus;
    for (auto it = m_hooked.cbegin(); it != m_hooked.cend(); ++it) {
        // Lists only hooked drop-downs whose object still exists.
        if (it.value().menu)
            menus.append(it.key());
    }
    return menus;
}

bool clsMyMenu::isSkinned(const QMenu *menu) const
{
    // The const_cast only matches the hash's key type for the lookup.
    return m_hooked.contains(const_cast<QMenu *>(menu));
}

QString clsMyMenu::captionOf(const QAction *action)
{
    const QVariant raw = action->property(RawCaptionProperty);
    // The caption stored in the raw-caption property comes before the displayed text.
    QString caption = raw.isValid() ? raw.toString() : action->text();
    // The platform reports an item with a shortcut key as "text<Tab>key".
    if (!action->shortcut().isEmpty() && !caption.contains(u'\t')) {
        // Only a plain item with no shortcut of its own gets the action's shortcut appended as
        // native text. Separators, side bars and captions that already hold a tab are left as they
        // are.
        const MenuCaption parsed = MenuCaption::parse(caption);
        if (parsed.kind() == MenuCaption::Kind::Item && parsed.shortcut().isEmpty())
            caption += u'\t' + action->shortcut().toString(QKeySequence::NativeText);
    }
    return caption;
}

QFont clsMyMenu::separatorFont()
{
    // The font is built once at 7.5 points with a sans-serif fallback hint and is returned by
    // copy.
    if (!s_separatorFont) {
        QFont font(QStringLiteral("Tahoma"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(7.5);
        s_separatorFont = font;
    }
    return *s_separatorFont;
}

void clsMyMenu::dropSharedFonts()
{
    s_separatorFont.reset();
}

void clsMyMenu::hookMenuBar()
{
    if (!m_menuBar)
        return;
    // The bar is watched so that drop-downs added to it later get hooked; hookMenu descends into
    // submenus by itself.
    m_menuBar->installEventFilter(this);
    const QList<QAction *> actions = m_menuBar->actions();
    for (QAction *a : actions) {
        if (a->menu())
            hookMenu(a->menu());
    }
}

void clsMyMenu::hookMenu(QMenu *menu)
{
    // Returning early for a drop-down that is already hooked stops the recursion and avoids
    // connecting it twice when it is reached again.
    if (!menu || m_hooked.contains(menu))
        return;
    SavedMenuState saved;
    saved.menu = menu;
    // Only a style set on the drop-down itself is saved; otherwise the saved style stays null.
    if (menu->testAttribute(Qt::WA_SetStyle))
        saved.style = menu->style();
    saved.margins = menu->contentsMargins();
    saved.separatorsCollapsible = menu->separatorsCollapsible();
    m_hooked.insert(menu, saved);

    // Every separator of the caption list shows, the leading one of a drop-down included.
    menu->setSeparatorsCollapsible(false);
    menu->setStyle(m_style);
    menu->installEventFilter(this);
    // The drop-down is rebuilt before it shows only when prepareIfNeeded finds a reason.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { prepareIfNeeded(menu); });
    connect(menu, &QObject::destroyed, this, &clsMyMenu::menuDestroyed);

    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (a->menu())
            hookMenu(a->menu());
    }
    // The drop-down is marked dirty and then prepared at once, so it has its panel and its widened
    // margin before it first shows.
    m_dirty.insert(menu);
    PrepareMenu(menu);
}

void clsMyMenu::unhookMenu(QMenu *menu)
{
    const auto it = m_hooked.constFind(menu);
    if (it == m_hooked.cend())
        return;
    const SavedMenuState saved = it.value();
    // Settings are given back only while the object still exists; the rows are removed either way.
    if (saved.menu) {
        menu->removeEventFilter(this);
        disconnect(menu, nullptr, this, nullptr);
        menu->setStyle(saved.style);
        menu->setContentsMargins(saved.margins);
        menu->setSeparatorsCollapsible(saved.separatorsCollapsible);
    }
    const QString prefix = QString::number(quintptr(menu)) + u'.';
    m_items.removeIf([&prefix](const auto &row) { return row.key().startsWith(prefix); });
    m_panels.remove(menu);
    m_hooked.remove(menu);
    m_dirty.remove(menu);
    m_prepareCount.remove(menu);
}

void clsMyMenu::menuDestroyed(QObject *menu)
{
    // Called while the drop-down is being destroyed: its rows go by key, the object is not touched.
    auto *gone = static_cast<QMenu *>(menu);
    const QString prefix = QString::number(quintptr(gone)) + u'.';
    m_items.removeIf([&prefix](const auto &row) { return row.key().startsWith(prefix); });
    m_panels.remove(gone);
    m_hooked.remove(gone);
    m_dirty.remove(gone);
    m_prepareCount.remove(gone);
    // Also sweeps up any other drop-down whose guarded pointer has already cleared.
    PurgeObsoleteMenus();
}

void clsMyMenu::prepareIfNeeded(QMenu *menu)
{
    // A hooked drop-down is prepared when it is dirty or has no panel yet; a drop-down that is not
    // hooked is ignored.
    if (m_hooked.contains(menu) && (m_dirty.contains(menu) || !m_panels.contains(menu)))
        PrepareMenu(menu);
}

bool clsMyMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The filter never consumes an event. It only hooks new submenus and marks drop-downs dirty.
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved: {
        QAction *action = static_cast<QActionEvent *>(event)->action();
        // The submenu of a removed action is not hooked again.
        if (event->type() != QEvent::ActionRemoved && action && action->menu())
            hookMenu(action->menu());
        // While m_preparing is set, changes made by PrepareMenu itself, such as hiding the
        // side-bar action, are not counted, so preparing never marks its own drop-down dirty.
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && m_hooked.contains(menu) && !m_preparing)
            m_dirty.insert(menu);
        break;
    }
    case QEvent::FontChange:
        // A new font changes every measurement, so the drop-down has to be measured again.
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && m_hooked.contains(menu))
            m_dirty.insert(menu);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void clsMyMenu::PrepareMenu(QMenu *menu)
{
    // Builds a fresh panel from every action and replaces the old one, so an item that was removed
    // leaves no trace in the widths or the height.
    if (!menu || !m_hooked.contains(menu))
        return;
    m_preparing = true;

    PanelRow panel;
    panel.Menu = menu;
    const QFontMetrics fm(menu->font());
    const QFontMetrics sfm(separatorFont());
    const int textFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

    int widestText = 0;
    int widestShortcut = 0;
    int height = 0;
    bool iconColumn = false;
    const ItemRow *sideBarRow = nullptr;
    QAction *sideBarAction = nullptr;

    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        ItemRow &row = SetMenuID(menu, action);
        const QVariant raw = action->property(RawCaptionProperty);
        // OriginalCaption keeps the stored or displayed text, before any shortcut is appended to
        // it.
        row.OriginalCaption = raw.isValid() ? raw.toString() : action->text();

        MenuCaption parsed = MenuCaption::parse(captionOf(action));
        if (!parsed.isSideBar() && !parsed.isSeparator() && action->isSeparator()) {
            // A separator of the platform's own; a section title becomes its caption.
            parsed = MenuCaption::parse(u'-' + action->text());
        }
        row.parsed = parsed;
        row.Status = parsed.status();
        row.visible = action->isVisible();

        // Side-bar entries get zeroed sizes and no icon; only the first one found supplies the
        // side bar.
        if (parsed.isSideBar()) {
            row.Caption.clear();
            row.HotKeyPos = 0;
            row.ItemHeight = 0;
            row.ItemWidth = 0;
            row.Icon = 0;
            row.shortcutWidth = 0;
            if (!sideBarRow) {
                sideBarRow = &row;
                sideBarAction = action;
            }
            continue;
        }

        row.Caption = parsed.caption();
        row.HotKeyPos = parsed.hotKeyPos();
        // Separators never carry an icon.
        row.Icon = parsed.isSeparator() ? 0 : parsed.iconIndex(TotalIcons());
        row.shortcutWidth = 0;
        // Worked heights: with a 13 px font an item is max(13, 10) + 6 = 19 px high, a plain
        // separator is 5 px, and a captioned separator is the small font's height + 6.
        switch (parsed.kind()) {
        case MenuCaption::Kind::Separator:
            row.ItemWidth = 0;
            row.ItemHeight = 5;
            break;
        case MenuCaption::Kind::CaptionedSeparator:
            row.ItemWidth = sfm.horizontalAdvance(row.Caption);
            row.ItemHeight = sfm.height() + 6;
            break;
        default:
            // The text is measured with mnemonics handled, so "&Open" takes the width of "Open".
            row.ItemWidth = fm.boundingRect(QRect(), textFlags, parsed.text()).width();
            row.shortcutWidth = parsed.shortcut().isEmpty() ? 0 : fm.horizontalAdvance(parsed.shortcut());
            row.ItemHeight = qMax(fm.height(), 10) + 6;
            break;
        }

        // A hidden item keeps its measured row but adds nothing to the widths, the height or the
        // icon column.
        if (!row.visible)
            continue;
        widestText = qMax(widestText, row.ItemWidth);
        widestShortcut = qMax(widestShortcut, row.shortcutWidth);
        height += row.ItemHeight;
        // A check mark needs the icon column as much as an icon does.
        iconColumn = iconColumn || row.Icon > 0 || (action->isCheckable() && !parsed.isSeparator());
        // Heights are also filed under "S" or "I" plus the text before any tab; when two
        // signatures are equal, the later height wins.
        const QString signature = (action->isSeparator() ? QStringLiteral("S") : QStringLiteral("I"))
                                  + action->text().section(u'\t', 0, 0);
        panel.heightBySignature.insert(signature, row.ItemHeight);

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

    // Worked example: a widest text of 80, a widest shortcut of 40, an icon column and a 20 px
    // side bar give a text column of 92, an icon column of 23, a panel width of 92 + 40 + 23 + 20
    // = 175 and an item area of 3 + 23 + 5 + 92 + 40 + 8 = 171.
    const int textColumn = widestText + 12;
    panel.IconColumnWidth = (iconColumn ? 18 : 0) + 5;
    panel.SideBarWidth = sideBarRow ? sideBarRow->parsed.sideBar().width : 0;
    panel.HotKeyEdge = textColumn;
    panel.PanelWidth = textColumn + widestShortcut + panel.IconColumnWidth + panel.SideBarWidth;
    panel.PanelHeight = height;
    panel.itemAreaWidth = (panel.SideBarWidth > 0 ? 3 : 0) + panel.IconColumnWidth + 5 + textColumn + widestShortcut
                          + MenuSkinStyle::RightPadding;
    // This call comes after PanelHeight and SideBarWidth are set, because fitting the caption or
    // picture uses both.
    if (sideBarRow)
        resolveSideBar(menu, *sideBarRow, panel);

    const SavedMenuState &saved = m_hooked[menu];
    // The side-bar width is added to the saved left margin, not to the current one, so preparing
    // again never widens the margin twice.
    const QMargins margins(saved.margins.left() + panel.SideBarWidth, saved.margins.top(), saved.margins.right(),
                           saved.margins.bottom());
    // The margins are left untouched when nothing has changed.
    if (menu->contentsMargins() != margins)
        menu->setContentsMargins(margins);

    UpdatePanelID(menu, panel);
    m_dirty.remove(menu);
    // Counts how many times each drop-down has been prepared.
    ++m_prepareCount[menu];
    m_preparing = false;
}

void clsMyMenu::resolveSideBar(QMenu *menu, const ItemRow &row, PanelRow &panel) const
{
    // Fills the side-bar part of the panel from the side-bar row, using the width and height that
    // PrepareMenu has already set.
    const MenuCaption::SideBar &bar = row.parsed.sideBar();
    panel.ForeColor = modDrawing::colourFromBgr(bar.foreColor);
    // An invalid colour stands for no explicit back colour; corner mode may fill it in further
    // down.
    panel.BackColor = bar.backMode == MenuCaption::BackMode::Value ? modDrawing::colourFromBgr(bar.backColor) : QColor();

    if (bar.source == MenuCaption::SideBarSource::Text) {
        panel.SideBarKindFlags = SideBarText | (bar.gradient ? SideBarGradient : 0);
        panel.SideBarCaption = bar.caption;
        QFont font(bar.fontName);
        font.setStyleHint(QFont::SansSerif);
        font.setBold(bar.bold);
        font.setItalic(bar.italic);
        font.setUnderline(bar.underline);
        const int dpi = menu->logicalDpiY();
        const int size = modDrawing::fittingCaptionSize(bar.caption, font, bar.fontSize, panel.SideBarWidth,
                                                        panel.PanelHeight, dpi);
        // A size of 0 or less means the caption cannot fit the bar at any size; then no font is
        // set and SideBarCaptionFits is false.
        panel.SideBarCaptionFits = size > 0;
        if (size > 0)
            panel.SideBarFont = modDrawing::captionFont(font, size, dpi);
        return;
    }

    // Picture side bars: a picture of the image list by number, or the picture a control of the window shows.
    panel.SideBarKindFlags = SideBarPicture | SideBarBitmap;
    QPixmap picture;
    if (bar.source == MenuCaption::SideBarSource::PictureNumber) {
        if (bar.pictureNumber >= 1 && bar.pictureNumber <= TotalIcons())
            picture = m_images.at(bar.pictureNumber - 1);
    } else if (m_parentForm) {
        // The control is found by object name among all the window's descendants. A negative index
        // takes the first match, and an index past the matches finds nothing, leaving the picture
        // null.
        const QList<QWidget *> named = m_parentForm->findChildren<QWidget *>(bar.controlName);
        const int index = bar.controlIndex < 0 ? 0 : bar.controlIndex;
        QWidget *control = index < named.size() ? named.at(index) : nullptr;
        // Only labels and buttons supply a picture; any other control leaves it null.
        if (auto *label = qobject_cast<QLabel *>(control))
            picture = label->pixmap();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            picture = button->icon().pixmap(button->iconSize());
    }
    // Corner mode takes the picture's top-left pixel as the back colour.
    if (bar.backMode == MenuCaption::BackMode::PictureCorner && !picture.isNull())
        panel.BackColor = picture.toImage().pixelColor(0, 0);
    panel.SideBarPicture = modDrawing::fitPicture(picture, QSize(panel.SideBarWidth, panel.PanelHeight));
}
