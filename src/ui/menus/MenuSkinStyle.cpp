#include "ui/menus/MenuSkinStyle.h"

#include "ui/menus/MenuDrawing.h"
#include "ui/menus/MenuSkin.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include <exception>

namespace halvern {

namespace {

QString signatureOf(const QStyleOptionMenuItem* mi)
{
    const QString text = mi->text.section(u'\t', 0, 0);
    return (mi->menuItemType == QStyleOptionMenuItem::Separator ? QStringLiteral("S") : QStringLiteral("I")) + text;
}

} // namespace

MenuSkinStyle::MenuSkinStyle(MenuSkin* owner)
    : m_owner(owner)
{
}

QRect MenuSkinStyle::sideBarRect(const QMenu* menu, int sideBarWidth)
{
    if (sideBarWidth <= 0)
        return QRect();
    const QRect bar(FrameWidth, FrameWidth, sideBarWidth, menu->height() - 2 * FrameWidth);
    return QStyle::visualRect(menu->layoutDirection(), menu->rect(), bar);
}

QMenu* MenuSkinStyle::skinnedMenu(const QWidget* widget) const
{
    auto* menu = qobject_cast<QMenu*>(const_cast<QWidget*>(widget));
    if (!menu || !m_owner->isSkinned(menu))
        return nullptr;
    m_owner->prepareIfNeeded(menu);
    return m_owner->panelRow(menu) ? menu : nullptr;
}

int MenuSkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (widget && (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)) {
        if (qobject_cast<const QMenu*>(widget) && m_owner->isSkinned(static_cast<const QMenu*>(widget)))
            return metric == PM_MenuPanelWidth ? FrameWidth : 0;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MenuSkinStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (type == CT_MenuItem) {
        try {
            const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            QMenu* menu = mi ? skinnedMenu(widget) : nullptr;
            const MenuSkin::PanelRow* panel = menu ? m_owner->panelRow(menu) : nullptr;
            if (panel) {
                const int height = panel->heightBySignature.value(signatureOf(mi), -1);
                if (height >= 0) {
                    // The menu adds the shortcut column it measured itself to every item's width; take it
                    // off so the panel ends up exactly as wide as its columns.
                    const int width = qMax(1, panel->itemAreaWidth - panel->platformTabWidth);
                    return QSize(width, height);
                }
            }
        } catch (const std::exception&) {
            // fall through to the platform's measuring
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuSkinStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    try {
        if (element == PE_PanelMenu) {
            if (QMenu* menu = skinnedMenu(widget); menu && paintPanel(option, painter, menu))
                return;
        } else if (element == PE_FrameMenu) {
            if (skinnedMenu(widget)) {
                qDrawWinPanel(painter, option->rect, option->palette, false);
                return;
            }
        }
    } catch (const std::exception&) {
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuSkinStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    try {
        if (element == CE_MenuItem) {
            const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            QMenu* menu = mi ? skinnedMenu(widget) : nullptr;
            if (menu && drawMenuItem(mi, painter, menu))
                return;
        } else if (element == CE_MenuEmptyArea) {
            // What the items leave free, the side bar included; the menu clips to that area.
            if (QMenu* menu = skinnedMenu(widget); menu && paintPanel(option, painter, menu))
                return;
        }
    } catch (const std::exception&) {
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool MenuSkinStyle::paintPanel(const QStyleOption* option, QPainter* p, QMenu* menu) const
{
    const MenuSkin::PanelRow* panel = m_owner->panelRow(menu);
    if (!panel)
        return false;
    const QColor menuColour = option->palette.color(QPalette::Active, QPalette::Window);
    p->save();
    p->fillRect(option->rect, menuColour);

    const QRect bar = sideBarRect(menu, panel->sideBarWidth);
    if (!bar.isEmpty()) {
        const QColor back = panel->backColor.isValid() ? panel->backColor : menuColour;
        if (panel->sideBarKindFlags & MenuSkin::SideBarText) {
            menudrawing::drawSideBarBackground(p, bar, back, panel->sideBarKindFlags & MenuSkin::SideBarGradient);
            if (panel->sideBarCaptionFits)
                menudrawing::drawVerticalCaption(p, bar, panel->sideBarCaption, panel->sideBarFont, panel->foreColor);
        } else {
            p->fillRect(bar, back);
            menudrawing::drawCentredPicture(p, bar, panel->sideBarPicture);
        }
    }
    p->restore();
    return true;
}

bool MenuSkinStyle::drawMenuItem(const QStyleOptionMenuItem* mi, QPainter* p, QMenu* menu) const
{
    const MenuSkin::PanelRow* panel = m_owner->panelRow(menu);
    QAction* action = menu->actionAt(mi->rect.center());
    const MenuSkin::ItemRow* row = (panel && action) ? m_owner->item(menu, action) : nullptr;
    if (!row)
        return false;

    const QRect r = mi->rect;
    // Everything below is placed as for a menu running left to right and mirrored
    // inside the item when it runs right to left.
    const Qt::LayoutDirection direction = menu->layoutDirection();
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(direction, r, logical); };
    const Qt::Alignment leading = QStyle::visualAlignment(direction, Qt::AlignLeft);
    // The menu's system colours, whatever the item's state; the grey text is taken from the disabled group.
    QPalette pal = mi->palette;
    pal.setCurrentColorGroup(QPalette::Active);
    const QColor menuColour = pal.color(QPalette::Window);
    const int lead = panel->sideBarWidth > 0 ? 3 : 0;
    const int textX = r.x() + lead + panel->iconColumnWidth + 5;
    const bool separator = row->status & MenuCaption::StatusSeparator;
    const bool enabled = mi->state & State_Enabled;
    const bool selected = (mi->state & State_Selected) && enabled && !separator;

    p->save();
    p->fillRect(r, menuColour);

    if (separator) {
        const int x1 = r.x() + 4;
        const int x2 = r.right() - 4;
        const int midY = r.y() + r.height() / 2 - 1;
        if (row->caption.isEmpty()) {
            menudrawing::drawEtchedLine(p, x1, x2, midY, pal);
        } else {
            const QFont font = MenuSkin::separatorFont();
            const QFontMetrics fm(font);
            const int w = fm.horizontalAdvance(row->caption);
            const int tx = x1 + ((x2 - x1 + 1) - w) / 2;
            p->setFont(font);
            p->setPen(pal.color(QPalette::Active, QPalette::Highlight));
            p->drawText(place(QRect(tx, r.y() + 3, w, fm.height())), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                row->caption);
            const QRect before = place(QRect(x1, midY, tx - 4 - x1 + 1, 1));
            const QRect after = place(QRect(tx + w + 4, midY, x2 - (tx + w + 4) + 1, 1));
            menudrawing::drawEtchedLine(p, before.left(), before.right(), midY, pal);
            menudrawing::drawEtchedLine(p, after.left(), after.right(), midY, pal);
        }
        p->restore();
        return true;
    }

    const bool hasIcon = row->icon > 0;
    if (selected) {
        const int fillX = hasIcon ? textX - 2 : r.x();
        p->fillRect(place(QRect(fillX, r.y(), r.right() - fillX + 1, r.height())),
            pal.color(QPalette::Active, QPalette::Highlight));
    }

    const QRect iconRect = place(QRect(r.x() + lead + 4, r.y() + (r.height() - 16) / 2, 16, 16));
    const QPixmap icon = hasIcon ? m_owner->iconPixmap(*row) : QPixmap();
    if (!icon.isNull()) {
        if (enabled)
            p->drawPixmap(iconRect, icon);
        else
            menudrawing::drawEmbossedPixmap(p, iconRect.topLeft(), icon, pal);
        if (mi->checked)
            menudrawing::drawFrame3D(p, iconRect.adjusted(-2, -2, 2, 2), pal, false);
        else if (selected)
            menudrawing::drawFrame3D(p, iconRect.adjusted(-2, -2, 2, 2), pal, true);
    } else if (mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked) {
        menudrawing::drawCheckMark(
            p, iconRect, pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::WindowText));
    }

    const int mnemonic = styleHint(SH_UnderlineShortcut, mi, menu) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    const int flags = int(leading) | Qt::AlignTop | Qt::TextSingleLine | mnemonic;
    const QRect logicalText(textX, r.y() + 3, qMax(0, r.right() - textX + 1), qMax(0, r.height() - 3));
    const QRect textRect = place(logicalText);
    const QRect keyRect = place(logicalText.adjusted(panel->hotKeyEdge, 0, 0, 0));
    const QString text = row->parsed.text();
    const QString key = row->parsed.shortcut();
    p->setFont(menu->font());
    if (enabled) {
        p->setPen(pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::WindowText));
        p->drawText(textRect, flags, text);
        if (!key.isEmpty())
            p->drawText(keyRect, flags, key);
    } else {
        menudrawing::drawEmbossedText(p, textRect, flags, text, pal);
        if (!key.isEmpty())
            menudrawing::drawEmbossedText(p, keyRect, flags, key, pal);
    }

    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow = *mi;
        arrow.rect = place(QRect(r.right() - 12, r.y(), 9, r.height()));
        if (selected)
            arrow.palette.setColor(QPalette::ButtonText, pal.color(QPalette::Active, QPalette::HighlightedText));
        QProxyStyle::drawPrimitive(
            direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, p, menu);
    }
    p->restore();
    return true;
}

} // namespace halvern
