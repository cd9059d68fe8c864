#pragma once

#include <QProxyStyle>

class QMenu;
class QStyleOptionMenuItem;

namespace halvern {

class MenuSkin;

// The measuring and drawing half of the menu skin. One instance per skinned window, set on each of that
// window's drop-downs. For a drop-down the window has prepared it answers:
//   - the item sizes (plain separator 5 px, captioned separator text height + 6, other items text height,
//     at least 10, + 6; all items as wide as the panel's columns need),
//   - the panel (menu colour plus the side bar in the left contents margin: back colour, darkening
//     gradient, vertical caption or picture) and a raised 3D frame,
//   - every item: highlight, icon column, text and shortcut column, embossed when disabled, etched
//     separators with their caption centred.
// Anything else, and anything it cannot answer from the window's tables, goes to the platform's style.
class MenuSkinStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int FrameWidth = 2;
    // The platform gives every owner-drawn item room for a check mark on top of the measured width.
    static constexpr int RightPadding = 8;

    explicit MenuSkinStyle(MenuSkin* owner);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

    // The rectangle of a drop-down's side bar in its own coordinates (empty without a side bar).
    static QRect sideBarRect(const QMenu* menu, int sideBarWidth);

private:
    QMenu* skinnedMenu(const QWidget* widget) const;
    bool paintPanel(const QStyleOption* option, QPainter* painter, QMenu* menu) const;
    bool drawMenuItem(const QStyleOptionMenuItem* option, QPainter* painter, QMenu* menu) const;

    MenuSkin* m_owner;
};

} // namespace halvern
