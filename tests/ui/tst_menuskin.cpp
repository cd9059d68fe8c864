/*
 * Rendering tests for the menu skin. Each one builds a main window whose menu actions carry raw
 * captions, installs the skin, pops a menu up, grabs it as an image and checks pixels against the
 * layout the skin reports. SkinFixture sets up the actions through setMenuCaption before any skin
 * exists. installMenuSkin then attaches a MenuSkin to the window, and its accessors (panelRow,
 * item, panelHeight, sideBarWidth and others) expose the measured columns and heights that the
 * pixel checks compare with. The helper functions count or bound pixels of a colour inside a
 * rectangle. Installed skins are counted in a registry shared by the whole process, so every test
 * must remove its skin, and cleanup asserts that none remain.
 */
#include "ui/menus/MenuDrawing.h"
#include "ui/menus/MenuSkin.h"
#include "ui/menus/MenuSkinInstaller.h"
#include "ui/menus/MenuSkinStyle.h"
#include "ui/menus/SmallImages.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace halvern;

namespace {

// The first specification's back colour is read back from the screen as pure red and the second's
// as (0, 128, 128); the tests below depend on both.
const QString systemTaskBar
    = QStringLiteral("{SIDEBAR:TEXT|CAPTION:SYSTEM TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}");
const QString toolsBar
    = QStringLiteral("{SIDEBAR:TEXT|CAPTION:TOOLS|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:8421376|Gradient}");

// A main window built the way the shell builds its menus: one action per caption, shortcut keys on the
// actions, side-bar entries first.
struct SkinFixture {
    // Each menu gets its side-bar entry first. The hidden "Log Out ..." and "Solitaire" entries
    // show that hidden actions take no room. "-" and "-Games" give one plain and one captioned
    // separator.
    SkinFixture()
    {
        // installAndRemove expects this list to hold 36 pictures.
        images = menuSmallImages();
        window = std::make_unique<QMainWindow>();
        window->resize(640, 480);

        systemTask = window->menuBar()->addMenu(QStringLiteral("System Task"));
        add(systemTask, systemTaskBar);
        add(systemTask, QStringLiteral("Log Out ..."))->setVisible(false);
        // The shortcut goes on the action as a key sequence, not in the caption; the skin later
        // rejoins it with the text in its native form.
        exit = add(systemTask, QStringLiteral("Exit"), QKeySequence(QStringLiteral("Ctrl+Q")));

        tools = window->menuBar()->addMenu(QStringLiteral("Tools"));
        add(tools, toolsBar);
        separator = add(tools, QStringLiteral("-"));
        refresh = add(tools, QStringLiteral("Refresh"), QKeySequence(QStringLiteral("F5")));
        backup = add(tools, QStringLiteral("{IMG:9}Backup Database"), QKeySequence(QStringLiteral("Ctrl+B")));
        add(tools, QStringLiteral("{IMG:13}Restore Database"), QKeySequence(QStringLiteral("Ctrl+R")));
        add(tools, QStringLiteral("{IMG:10}Calculator"));
        notepad = add(tools, QStringLiteral("{IMG:8}Notepad"));
        games = add(tools, QStringLiteral("-Games"));
        add(tools, QStringLiteral("{IMG:25}Solitaire"))->setVisible(false);
        // Picture 99 lies beyond the list, so this item shows no icon but keeps its text.
        far = add(tools, QStringLiteral("{IMG:99}Far Away"));
    }

    // The action is parented to the menu, so deleting the menu deletes it too. setMenuCaption is
    // expected to give the action its text, icon, separator state and visibility from the raw
    // caption before any skin exists, as plainMenuWithoutSkin checks. A shortcut is set only if
    // one was passed.
    QAction* add(QMenu* menu, const QString& raw, const QKeySequence& key = QKeySequence())
    {
        auto* action = new QAction(menu);
        setMenuCaption(action, raw, images);
        if (!key.isEmpty())
            action->setShortcut(key);
        menu->addAction(action);
        return action;
    }

    // Kept in the fixture so a test can append pictures (pictureSideBar does) before installing
    // the skin.
    QList<QPixmap> images;
    // The menus and actions below belong to this window through its menu bar, so they go with it
    // when it is reset.
    std::unique_ptr<QMainWindow> window;
    QMenu* systemTask = nullptr;
    QMenu* tools = nullptr;
    QAction* exit = nullptr;
    QAction* separator = nullptr;
    QAction* refresh = nullptr;
    QAction* backup = nullptr;
    QAction* notepad = nullptr;
    QAction* games = nullptr;
    QAction* far = nullptr;
};

// Pops the menu up at (10, 10) and returns a null image if it is never exposed. The grab is
// converted to RGB32 so each pixel is opaque and compares directly with QColor::rgb(). Setting
// HALVERN_MENU_SHOTS also saves the image under /tmp, named after the menu title without blanks.
QImage shoot(QMenu* menu)
{
    menu->popup(QPoint(10, 10));
    if (!QTest::qWaitForWindowExposed(menu))
        return QImage();
    QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("HALVERN_MENU_SHOTS"))
        image.save(QStringLiteral("/tmp/menu-%1.png").arg(menu->title().remove(u' ')));
    return image;
}

QColor pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// A palette colour as a plain RGB value, comparable with the pixels read back.
QColor rgb(const QColor& colour) { return QColor(colour.rgb()); }

// Pixels in `area` whose colour is `colour`.
int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return n;
}

// Pixels in `area` for which `test` holds.
template <typename Test> int countWhere(const QImage& image, const QRect& area, Test test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(QColor(image.pixel(x, y))) ? 1 : 0;
    return n;
}

// Pixels in `area` that are neither of the given colours.
QRect inkBounds(const QImage& image, const QRect& area, const QList<QColor>& background)
{
    // Adds a 1 x 1 rectangle for each pixel that matches none of the background colours, so the
    // result is the bounding box of that ink. It is an empty QRect when every pixel is background.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::none_of(background.cbegin(), background.cend(),
                    [&](const QColor& c) { return c.rgb() == image.pixel(x, y); }))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The colour the darkening gradient gives row `row` of a bar `height` rows high.
QColor expectedGradient(QColor back, int row, int height)
{
    int r = back.red(), g = back.green(), b = back.blue();
    for (int i = 1; i <= row + 1 && row <= height - 2; ++i) {
        // nearbyint follows the current rounding mode, which by default rounds to nearest even, so
        // 0.5 becomes 0 and 1.5 becomes 2.
        const int step = int(std::nearbyint(2.0 * i / height)); // halves to even
        r = qMax(0, r - step);
        g = qMax(0, g - step);
        b = qMax(0, b - step);
    }
    return QColor(r, g, b);
}

} // namespace

class tst_MenuSkin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and fails if that test left a skin installed.
    void cleanup();

    void sideBarWidthAndGradient();
    void gradientRoundsHalvesToEven_data();
    void gradientRoundsHalvesToEven();
    void captionDrawnOnlyWhereItFits();
    void captionReadsBottomUpAndCentred();
    void pictureSideBar();
    void itemHeights();
    void iconColumnOnlyWithIcons();
    void textAndShortcutColumns();
    void highlightStartsAfterIcon();
    void disabledItemEmbossed();
    void separatorsEtchedWithCaptionCentred();
    void preparedOncePerChange();
    void installAndRemove();
    void menusAddedLaterAreSkinned();
    void destroyedWindowLeavesRegistry();
    void plainMenuWithoutSkin();
    void rightToLeftMirrored();
    void mnemonicsDrawnAsUnderlines();
};

void tst_MenuSkin::cleanup() { QCOMPARE(menuSkinCount(), 0); }

void tst_MenuSkin::sideBarWidthAndGradient()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    QVERIFY(skin);
    const QImage image = shoot(f.systemTask);
    QVERIFY(!image.isNull());

    const int fw = MenuSkinStyle::FrameWidth;
    // The painted panel is the menu height less the frame on top and bottom, and it must equal the
    // height the skin computed.
    const int height = f.systemTask->height() - 2 * fw;
    QCOMPARE(height, skin->panelHeight(f.systemTask));
    const QColor red(255, 0, 0);
    const QColor menuColour = rgb(f.systemTask->palette().color(QPalette::Window));

    // 32 pixels of bar from the frame on, then the menu colour; sampled left of the centred caption.
    const int x = fw + 1;
    QCOMPARE(pixel(image, x, fw), red);
    QCOMPARE(pixel(image, fw + 31, fw), red);
    QCOMPARE(pixel(image, fw + 32, fw), menuColour);

    // Darkening downwards, one row at a time, the last row back at the back colour.
    const QColor bottom = pixel(image, x, fw + height - 2);
    QCOMPARE(bottom, expectedGradient(red, height - 2, height));
    // By the second-to-last row, red has dropped by more than half the bar's height in steps,
    // while green, starting at 0, stays there.
    QVERIFY2(bottom.red() < 255 - height / 2, qPrintable(bottom.name()));
    QCOMPARE(bottom.green(), 0);
    QCOMPARE(pixel(image, x, fw + height / 2), expectedGradient(red, height / 2, height));
    // The last row gets no gradient steps and shows the back colour again.
    QCOMPARE(pixel(image, x, fw + height - 1), red);

    // Tools: teal (BGR 8421376 = 0, 128, 128), whose red is already 0 and stays there.
    const QImage tools = shoot(f.tools);
    const int toolsHeight = f.tools->height() - 2 * fw;
    QCOMPARE(pixel(tools, x, fw), QColor(0, 128, 128));
    QCOMPARE(
        pixel(tools, x, fw + toolsHeight - 2), expectedGradient(QColor(0, 128, 128), toolsHeight - 2, toolsHeight));
    // Removing the skin here is what lets cleanup pass.
    removeMenuSkin(f.window.get());
}

// Worked cases: with 8 rows the steps are round(0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75)
// = 0, 0, 1, 1, 1, 2, 2; with 4 rows round(0.5, 1, 1.5) = 0, 1, 2.
void tst_MenuSkin::gradientRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value");
    QTest::newRow("8 rows, row 0") << 0 << 8 << 100;
    QTest::newRow("8 rows, row 1: 0.5 goes to 0") << 1 << 8 << 100;
    QTest::newRow("8 rows, row 2") << 2 << 8 << 99;
    QTest::newRow("8 rows, row 5: 1.5 goes to 2") << 5 << 8 << 95;
    QTest::newRow("8 rows, row 6") << 6 << 8 << 93;
    QTest::newRow("8 rows, last row keeps the back colour") << 7 << 8 << 100;
    QTest::newRow("4 rows, row 0: 0.5 goes to 0") << 0 << 4 << 100;
    QTest::newRow("4 rows, row 2") << 2 << 4 << 97;
}

void tst_MenuSkin::gradientRoundsHalvesToEven()
{
    QFETCH(int, row);
    QFETCH(int, height);
    QFETCH(int, value);
    // A grey with equal channels lets the expected colour be written as one value.
    QCOMPARE(menudrawing::gradientRowColour(QColor(100, 100, 100), row, height), QColor(value, value, value));
}

void tst_MenuSkin::captionDrawnOnlyWhereItFits()
{
    SkinFixture f;
    // Tiny holds a single entry under a caption far too long for it. Shrink holds three entries
    // under a short caption at 24 points, which the skin must shrink.
    QMenu* tiny = f.window->menuBar()->addMenu(QStringLiteral("Tiny"));
    f.add(tiny,
        QStringLiteral(
            "{SIDEBAR:TEXT|CAPTION:A SIDE BAR CAPTION FAR TOO LONG FOR ONE ITEM|Fsize:24|Fcolor:16777215|Bcolor:255}"));
    f.add(tiny, QStringLiteral("Only"));
    QMenu* shrink = f.window->menuBar()->addMenu(QStringLiteral("Shrink"));
    f.add(shrink, QStringLiteral("{SIDEBAR:TEXT|CAPTION:MASTERS|Fsize:24|Fcolor:16777215|Bcolor:255}"));
    for (int i = 0; i < 3; ++i)
        f.add(shrink, QStringLiteral("Entry %1").arg(i));
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);

    const int fw = MenuSkinStyle::FrameWidth;
    const QColor white(255, 255, 255);

    const QImage fits = shoot(f.tools);
    QVERIFY(skin->panelRow(f.tools)->sideBarCaptionFits);
    // In the Tools bar, more than 20 white pixels mean the caption was drawn.
    QVERIFY(countColour(fits, QRect(fw, fw, 32, f.tools->height() - 2 * fw), white) > 20);

    // "SYSTEM TASK" over the single visible entry "Exit" does not fit even at 4 points.
    const QImage single = shoot(f.systemTask);
    QVERIFY(!skin->panelRow(f.systemTask)->sideBarCaptionFits);
    QCOMPARE(countColour(single, QRect(fw, fw, 32, f.systemTask->height() - 2 * fw), white), 0);

    // Too long at every size: no caption, but the bar is still painted.
    const QImage none = shoot(tiny);
    const QRect tinyBar(fw, fw, 32, tiny->height() - 2 * fw);
    QVERIFY(!skin->panelRow(tiny)->sideBarCaptionFits);
    QCOMPARE(countColour(none, tinyBar, white), 0);
    // With no Gradient attribute, every pixel of the tiny bar is exactly the back colour, which
    // shows the bar is painted even when its caption is not.
    QCOMPARE(countColour(none, tinyBar, QColor(255, 0, 0)), tinyBar.width() * tinyBar.height());

    // Too long at 24 points but fitting further down: drawn in a smaller size that fits the bar.
    const QImage smaller = shoot(shrink);
    const MenuSkin::PanelRow* panel = skin->panelRow(shrink);
    QVERIFY(panel->sideBarCaptionFits);
    // The chosen pixel size is below 24 points converted to pixels at the window's logical DPI
    // (points × dpi / 72).
    QVERIFY(panel->sideBarFont.pixelSize() < 24 * f.window->logicalDpiY() / 72);
    const QRect ink = inkBounds(smaller, QRect(fw, fw, 32, shrink->height() - 2 * fw), {QColor(255, 0, 0)});
    QVERIFY(!ink.isEmpty());
    // The caption that was drawn does not run past the panel's height.
    QVERIFY2(ink.height() <= shrink->height() - 2 * fw, qPrintable(QString::number(ink.height())));
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::captionReadsBottomUpAndCentred()
{
    SkinFixture f;
    QMenu* menu = f.window->menuBar()->addMenu(QStringLiteral("Direction"));
    // Wide letters first, a dot last: reading bottom-up puts the dot at the top.
    f.add(menu, QStringLiteral("{SIDEBAR:TEXT|CAPTION:MMMM.|Fsize:10|Fcolor:16777215|Bcolor:0}"));
    for (int i = 0; i < 5; ++i)
        f.add(menu, QStringLiteral("Entry %1").arg(i));
    installMenuSkin(f.window.get(), f.images);

    const QImage image = shoot(menu);
    const int fw = MenuSkinStyle::FrameWidth;
    const QRect bar(fw, fw, 32, menu->height() - 2 * fw);
    const QRect ink = inkBounds(image, bar, {QColor(0, 0, 0)});
    QVERIFY(!ink.isEmpty());
    // Ink taller than it is wide shows the text was turned to run along the bar.
    QVERIFY2(ink.height() > ink.width(), "the caption runs up the bar");
    QVERIFY(qAbs(ink.center().y() - bar.center().y()) <= 3);
    QVERIFY(qAbs(ink.center().x() - bar.center().x()) <= 4);

    // Width of the ink in a single pixel row of the bar, or 0 when that row is empty.
    auto rowWidth = [&](int y) {
        const QRect r = inkBounds(image, QRect(bar.left(), y, bar.width(), 1), {QColor(0, 0, 0)});
        return r.isEmpty() ? 0 : r.width();
    };
    int top = 0;
    int bottom = 0;
    // The widest of the three rows at each end stands for that end; the dot at the top must be
    // narrower than the M glyphs at the bottom.
    for (int d = 0; d < 3; ++d) {
        top = qMax(top, rowWidth(ink.top() + d));
        bottom = qMax(bottom, rowWidth(ink.bottom() - d));
    }
    QVERIFY2(top < bottom, qPrintable(QStringLiteral("top %1 bottom %2").arg(top).arg(bottom)));
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::pictureSideBar()
{
    SkinFixture f;
    // An opaque 20 x 20 bitmap: a yellow square on a green ground.
    QImage bitmap(20, 20, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 160, 0));
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            bitmap.setPixel(x, y, qRgb(255, 255, 0));
    f.images.append(QPixmap::fromImage(bitmap));
    QMenu* menu = f.window->menuBar()->addMenu(QStringLiteral("Picture"));
    f.add(menu, QStringLiteral("{SIDEBAR:37|BCOLOR:BACK|WIDTH:24}"));
    for (int i = 0; i < 4; ++i)
        f.add(menu, QStringLiteral("Entry %1").arg(i));
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    // A numeric source makes a picture bar, not a text bar.
    QVERIFY(!skin->sideBarIsText(menu));

    const QImage image = shoot(menu);
    const int fw = MenuSkinStyle::FrameWidth;
    const QRect bar(fw, fw, 24, menu->height() - 2 * fw);
    // The bar takes the picture's corner colour; the picture sits in its middle.
    QCOMPARE(pixel(image, bar.left(), bar.top()), QColor(0, 160, 0));
    QCOMPARE(pixel(image, bar.right(), bar.bottom()), QColor(0, 160, 0));
    const QRect yellow = inkBounds(image, bar, {QColor(0, 160, 0)});
    // Only the yellow square differs from the green, and its 8 x 8 size shows the bitmap is drawn
    // unscaled, centred in the bar.
    QCOMPARE(yellow.size(), QSize(8, 8));
    QVERIFY(qAbs(yellow.center().x() - bar.center().x()) <= 1);
    QVERIFY(qAbs(yellow.center().y() - bar.center().y()) <= 1);
    // The first visible entry follows the side-bar action and starts right after the 24-pixel bar.
    QCOMPARE(menu->actionGeometry(menu->actions().at(1)).left(), fw + 24);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::itemHeights()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    shoot(f.tools);

    const QFontMetrics fm(f.tools->font());
    const QFontMetrics small(MenuSkin::separatorFont());
    // A plain separator is 5 pixels high, and a captioned one is the separator font's height plus
    // 6. An item is at least 10 pixels plus 6, with or without an icon.
    QCOMPARE(f.tools->actionGeometry(f.separator).height(), 5);
    QCOMPARE(f.tools->actionGeometry(f.games).height(), small.height() + 6);
    QCOMPARE(f.tools->actionGeometry(f.refresh).height(), qMax(fm.height(), 10) + 6);
    QCOMPARE(f.tools->actionGeometry(f.backup).height(), qMax(fm.height(), 10) + 6);

    // The side-bar entry and hidden entries take no room; the panel is the sum of the rest.
    QAction* bar = skin->sideBarAction(f.tools);
    QVERIFY(bar);
    QVERIFY(f.tools->actionGeometry(bar).isEmpty());
    int sum = 0;
    for (QAction* a : f.tools->actions())
        sum += f.tools->actionGeometry(a).height();
    // The empty geometries of the side-bar and hidden entries add nothing to the sum, so the sum
    // equals the panel height.
    QCOMPARE(sum, skin->panelHeight(f.tools));
    QCOMPARE(f.tools->height(), sum + 2 * MenuSkinStyle::FrameWidth);

    // Every item as wide as the panel's columns need.
    QCOMPARE(f.tools->actionGeometry(f.refresh).width(), f.tools->actionGeometry(f.backup).width());
    // Items begin right after the frame and the 32-pixel bar.
    QVERIFY(f.tools->actionGeometry(f.refresh).left() == MenuSkinStyle::FrameWidth + 32);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::iconColumnOnlyWithIcons()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    const QImage tools = shoot(f.tools);
    const QColor menuColour = rgb(f.tools->palette().color(QPalette::Window));

    // The column is 18 pixels for icons plus 5 when any item in the menu has an icon; System Task
    // has none, so it gets only the 5.
    QCOMPARE(skin->panelRow(f.tools)->iconColumnWidth, 18 + 5);
    QCOMPARE(skin->panelRow(f.systemTask)->iconColumnWidth, 5);

    // The 16 x 16 icon area the test assumes: 3 + 4 pixels in from the row's left edge, centred
    // vertically.
    auto iconArea = [&](QAction* a) {
        const QRect r = f.tools->actionGeometry(a);
        return QRect(r.left() + 3 + 4, r.top() + (r.height() - 16) / 2, 16, 16);
    };
    QVERIFY(!inkBounds(tools, iconArea(f.backup), {menuColour}).isEmpty());
    QVERIFY(!inkBounds(tools, iconArea(f.notepad), {menuColour}).isEmpty());
    QVERIFY(inkBounds(tools, iconArea(f.refresh), {menuColour}).isEmpty());
    // A picture number beyond the image list shows no icon and keeps its text.
    QVERIFY(inkBounds(tools, iconArea(f.far), {menuColour}).isEmpty());
    const QRect farRow = f.tools->actionGeometry(f.far);
    // The text column of the row beyond the list, starting 3 + 23 + 5 pixels in, still has ink.
    QVERIFY(!inkBounds(tools, farRow.adjusted(3 + 23 + 5, 0, 0, 0), {menuColour}).isEmpty());

    // Without any icon the text moves left by the icon column's 18 pixels.
    const QImage system = shoot(f.systemTask);
    const QRect exitRow = f.systemTask->actionGeometry(f.exit);
    const QRect exitInk = inkBounds(system, exitRow, {menuColour});
    const QRect refreshInk = inkBounds(tools, f.tools->actionGeometry(f.refresh), {menuColour});
    const int exitStart = exitInk.left() - exitRow.left();
    const int refreshStart = refreshInk.left() - f.tools->actionGeometry(f.refresh).left();
    // The text of an icon-less menu starts 3 + 5 + 5 pixels in, allowing up to 3 more for the
    // glyph's side bearing.
    QVERIFY2(exitStart >= 3 + 5 + 5 && exitStart <= 3 + 5 + 5 + 3, qPrintable(QString::number(exitStart)));
    // The two rows differ only by the icon part of the column, so the text shifts by exactly 18.
    QCOMPARE(refreshStart - exitStart, 18);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::textAndShortcutColumns()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    const QImage image = shoot(f.tools);
    const QColor menuColour = rgb(f.tools->palette().color(QPalette::Window));
    const MenuSkin::PanelRow* panel = skin->panelRow(f.tools);

    const QFontMetrics fm(f.tools->font());
    const int widest = fm.horizontalAdvance(QStringLiteral("Backup Database"))
            > fm.horizontalAdvance(QStringLiteral("Restore Database"))
        ? fm.horizontalAdvance(QStringLiteral("Backup Database"))
        : fm.horizontalAdvance(QStringLiteral("Restore Database"));
    // The shortcut column starts 12 pixels past the widest item text, so it follows "Backup
    // Database" or "Restore Database", whichever is wider.
    QCOMPARE(panel->hotKeyEdge, widest + 12);

    // "Refresh" and "F5": text from the text column, the key from the shortcut column, nothing between.
    const QRect row = f.tools->actionGeometry(f.refresh);
    // The text column starts after the 3-pixel margin, the 23-pixel icon column and 5 more; the
    // key column starts hotKeyEdge further on.
    const int textX = row.left() + 3 + 23 + 5;
    const int keyX = textX + panel->hotKeyEdge;
    const QRect textInk = inkBounds(image, QRect(textX, row.top(), panel->hotKeyEdge, row.height()), {menuColour});
    const QRect keyInk = inkBounds(image, QRect(keyX, row.top(), row.right() - keyX, row.height()), {menuColour});
    QVERIFY(!textInk.isEmpty());
    QVERIFY(!keyInk.isEmpty());
    QVERIFY(keyInk.left() - keyX <= 2);
    QVERIFY(textInk.right() < textX + fm.horizontalAdvance(QStringLiteral("Refresh")) + 2);
    // The skin's caption joins the text and the action's shortcut with a blank, putting the hot
    // key at "Refresh".size() + 1 = 8.
    QCOMPARE(skin->item(f.tools, f.refresh)->caption, QStringLiteral("Refresh F5"));
    QCOMPARE(skin->item(f.tools, f.refresh)->hotKeyPos, 8);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::highlightStartsAfterIcon()
{
    SkinFixture f;
    installMenuSkin(f.window.get(), f.images);
    shoot(f.tools);
    const QColor menuColour = rgb(f.tools->palette().color(QPalette::Window));
    const QColor highlight = rgb(f.tools->palette().color(QPalette::Active, QPalette::Highlight));

    f.tools->setActiveAction(f.refresh);
    // The menu is already shown, so grabbing it again picks up the repaint for the new active
    // action.
    QImage image = f.tools->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect r = f.tools->actionGeometry(f.refresh);
    QCOMPARE(pixel(image, r.left(), r.center().y()), highlight);
    QCOMPARE(pixel(image, r.right(), r.top()), highlight);

    f.tools->setActiveAction(f.backup);
    image = f.tools->grab().toImage().convertToFormat(QImage::Format_RGB32);
    r = f.tools->actionGeometry(f.backup);
    const int textX = r.left() + 3 + 23 + 5;
    // With an icon, the highlight starts 2 pixels before the text column, and the icon area keeps
    // the menu colour.
    QCOMPARE(pixel(image, r.left(), r.top()), menuColour);
    QCOMPARE(pixel(image, textX - 3, r.top()), menuColour);
    QCOMPARE(pixel(image, textX - 2, r.top()), highlight);
    // The icon of the selected item sits in a raised frame.
    const QRect frame(r.left() + 3 + 4 - 2, r.top() + (r.height() - 16) / 2 - 2, 20, 20);
    QCOMPARE(pixel(image, frame.left(), frame.top()), rgb(f.tools->palette().color(QPalette::Light)));
    QCOMPARE(pixel(image, frame.right(), frame.bottom()), rgb(f.tools->palette().color(QPalette::Dark)));
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::disabledItemEmbossed()
{
    SkinFixture f;
    f.refresh->setEnabled(false);
    f.backup->setEnabled(false);
    installMenuSkin(f.window.get(), f.images);
    const QImage image = shoot(f.tools);
    const QPalette pal = f.tools->palette();
    const QColor grey = pal.color(QPalette::Disabled, QPalette::WindowText);
    // The embossed copy is drawn in the active HighlightedText colour, which the test expects to
    // be white in this palette.
    const QColor light = pal.color(QPalette::Active, QPalette::HighlightedText);
    const QColor text = pal.color(QPalette::Active, QPalette::WindowText);

    const QRect row = f.tools->actionGeometry(f.refresh);
    const QColor menuColour = rgb(pal.color(QPalette::Window));
    QVERIFY(countColour(image, row, grey) > 5);
    // The light copy shows below and right of the grey one, lighter than the menu itself.
    const int lighter = countWhere(image, row, [&](const QColor& c) {
        return c.red() > menuColour.red() && c.green() > menuColour.green() && c.blue() > menuColour.blue();
    });
    QVERIFY2(lighter > 5, qPrintable(QString::number(lighter)));
    QCOMPARE(light, QColor(Qt::white));
    // No ink as dark as an enabled item's text.
    auto dark = [&](const QColor& c) { return c.value() < text.value() + 60; };
    QCOMPARE(countWhere(image, row, dark), 0);
    QVERIFY(countWhere(image, f.tools->actionGeometry(f.notepad), dark) > 5);

    // A disabled icon is its shape in the button shadow colour over the button highlight.
    const QRect b = f.tools->actionGeometry(f.backup);
    // 17 x 17 rather than 16 x 16, so the area also covers the lighter copy offset by one pixel.
    const QRect icon(b.left() + 3 + 4, b.top() + (b.height() - 16) / 2, 17, 17);
    QVERIFY(countColour(image, icon, pal.color(QPalette::Dark)) > 10);
    QVERIFY(countColour(image, icon, pal.color(QPalette::Light)) > 0);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::separatorsEtchedWithCaptionCentred()
{
    SkinFixture f;
    installMenuSkin(f.window.get(), f.images);
    const QImage image = shoot(f.tools);
    const QPalette pal = f.tools->palette();
    const QColor dark = rgb(pal.color(QPalette::Dark));
    const QColor light = rgb(pal.color(QPalette::Light));

    const QRect plain = f.tools->actionGeometry(f.separator);
    // The etched line is a dark row just above the middle with a light row below it. It is inset 4
    // pixels from each end, so 3 pixels in is still the menu colour.
    const int mid = plain.top() + plain.height() / 2 - 1;
    QCOMPARE(pixel(image, plain.left() + 4, mid), dark);
    QCOMPARE(pixel(image, plain.right() - 4, mid), dark);
    QCOMPARE(pixel(image, plain.left() + 4, mid + 1), light);
    QCOMPARE(pixel(image, plain.left() + 3, mid), rgb(pal.color(QPalette::Window)));

    const QRect games = f.tools->actionGeometry(f.games);
    const int gMid = games.top() + games.height() / 2 - 1;
    // Anything that is neither menu colour nor part of the etched line belongs to the caption.
    const QRect ink = inkBounds(image, games, {rgb(pal.color(QPalette::Window)), dark, light});
    QVERIFY(!ink.isEmpty());
    // The caption is in the highlight colour (a blue in this palette).
    QCOMPARE(pal.color(QPalette::Active, QPalette::Highlight).blue() > 150, true);
    QVERIFY(countWhere(image, games, [](const QColor& c) { return c.blue() > c.red() + 40; }) > 5);
    // Centred (the caption carries two trailing blanks), the etched line stopping 4 pixels short.
    const int blanks = QFontMetrics(MenuSkin::separatorFont()).horizontalAdvance(QStringLiteral("  "));
    const int centre = (games.left() + 4 + games.right() - 4) / 2;
    // Adding the blanks' width to the span of the ink recovers the centre of the whole caption,
    // which should sit within 3 pixels of the line's midpoint.
    QVERIFY(qAbs((ink.left() + ink.right() + blanks) / 2 - centre) <= 3);
    QCOMPARE(pixel(image, games.left() + 4, gMid), dark);
    QCOMPARE(pixel(image, games.right() - 4, gMid), dark);
    // The line breaks around the caption, leaving menu colour 2 pixels before the first glyph.
    QCOMPARE(pixel(image, ink.left() - 2, gMid), rgb(pal.color(QPalette::Window)));
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::preparedOncePerChange()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    // Item data is prepared when the skin is installed or when a caption changes; showing the menu
    // again must not prepare it again.
    const int before = skin->preparedCount(f.tools);
    shoot(f.tools);
    f.tools->hide();
    shoot(f.tools);
    QCOMPARE(skin->preparedCount(f.tools), before);

    // Hiding first makes the next shoot pop the menu up afresh.
    f.tools->hide();
    f.refresh->setText(QStringLiteral("Refresh Everything"));
    // Both the action's text and its raw-caption property change, and the skin prepares the menu
    // once more as a result.
    f.refresh->setProperty(MenuSkin::RawCaptionProperty, QStringLiteral("Refresh Everything"));
    shoot(f.tools);
    QCOMPARE(skin->preparedCount(f.tools), before + 1);
    QCOMPARE(skin->item(f.tools, f.refresh)->caption, QStringLiteral("Refresh Everything F5"));
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::installAndRemove()
{
    SkinFixture f;
    QStyle* platform = f.tools->style();
    const QSize plainSize = f.tools->sizeHint();

    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    // Installing again on the same window returns the existing record instead of adding another.
    QCOMPARE(installMenuSkin(f.window.get(), f.images), skin);
    QCOMPARE(menuSkinCount(), 1);
    QCOMPARE(menuSkinOf(f.window.get()), skin);
    QCOMPARE(skin->menuBar(), f.window->menuBar());
    QCOMPARE(skin->window(), f.window.get());
    QCOMPARE(skin->iconCount(), 36);
    // Both drop-downs, System Task and Tools, are skinned. Tools gets a 32-pixel side bar as its
    // left contents margin and a style of the skin's own.
    QCOMPARE(skin->panelCount(), 2);
    QCOMPARE(skin->sideBarWidth(f.tools), 32);
    QVERIFY(skin->sideBarIsText(f.tools));
    QCOMPARE(f.tools->contentsMargins().left(), 32);
    QVERIFY(f.tools->style() != platform);

    // Removing the skin puts back the platform style and empty margins, and the size hint returns
    // to what it was before.
    removeMenuSkin(f.window.get());
    QCOMPARE(menuSkinCount(), 0);
    QCOMPARE(menuSkinOf(f.window.get()), nullptr);
    QCOMPARE(f.tools->style(), platform);
    QCOMPARE(f.tools->contentsMargins(), QMargins());
    QCOMPARE(f.tools->sizeHint(), plainSize);

    // A second window: each has its own record.
    SkinFixture g;
    MenuSkin* first = installMenuSkin(f.window.get(), f.images);
    MenuSkin* second = installMenuSkin(g.window.get(), g.images);
    QVERIFY(first != second);
    QCOMPARE(menuSkinCount(), 2);
    removeMenuSkin(f.window.get());
    QCOMPARE(menuSkinCount(), 1);
    QCOMPARE(menuSkinOf(g.window.get()), second);
    removeMenuSkin(g.window.get());
}

void tst_MenuSkin::menusAddedLaterAreSkinned()
{
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    // A menu added after installation is picked up and skinned at once.
    QMenu* help = f.window->menuBar()->addMenu(QStringLiteral("Help"));
    f.add(help, QStringLiteral("{SIDEBAR:TEXT|CAPTION:HELP|Fcolor:16777215|Bcolor:32768}"));
    f.add(help, QStringLiteral("{IMG:19}About"), QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(skin->isSkinned(help));
    const QImage image = shoot(help);
    // The Help bar's back colour reads back as (0, 128, 0).
    QCOMPARE(pixel(image, MenuSkinStyle::FrameWidth + 1, MenuSkinStyle::FrameWidth), QColor(0, 128, 0));

    // A drop-down that goes takes its rows with it.
    const int items = skin->itemCount();
    // Deleting the menu deletes its two actions, which were parented to it, and the skin drops
    // that panel and those rows.
    delete help;
    QCOMPARE(skin->panelCount(), 2);
    QCOMPARE(skin->itemCount(), items - 2);
    removeMenuSkin(f.window.get());
}

void tst_MenuSkin::destroyedWindowLeavesRegistry()
{
    SkinFixture f;
    installMenuSkin(f.window.get(), f.images);
    QCOMPARE(menuSkinCount(), 1);
    // Destroying the window is enough to take its skin out of the registry, without calling
    // removeMenuSkin.
    f.window.reset();
    QCOMPARE(menuSkinCount(), 0);
}

void tst_MenuSkin::plainMenuWithoutSkin()
{
    SkinFixture f;
    // The shell's actions read well before the skin is installed.
    QVERIFY(!f.systemTask->actions().first()->isVisible());
    QCOMPARE(f.backup->text(), QStringLiteral("Backup Database"));
    // Icon numbers start at 1, so {IMG:9} shows the ninth picture, at index 8.
    QCOMPARE(f.backup->icon().pixmap(16, 16).toImage(), f.images.at(8).toImage());
    QVERIFY(f.separator->isSeparator());
    QVERIFY(f.games->isSeparator());
    QCOMPARE(f.games->text(), QStringLiteral("Games"));
    QCOMPARE(f.far->text(), QStringLiteral("Far Away"));
    QVERIFY(f.far->icon().isNull());
    // captionOf rebuilds the caption with a Tab and the shortcut's native text.
    QCOMPARE(MenuSkin::captionOf(f.exit),
        QStringLiteral("Exit\t") + QKeySequence(QStringLiteral("Ctrl+Q")).toString(QKeySequence::NativeText));

    // Drawn by the platform: no side bar.
    const QImage image = shoot(f.systemTask);
    // No red in the first 34 columns means the platform drew the menu and no side bar was painted.
    QCOMPARE(countColour(image, QRect(0, 0, 34, image.height()), QColor(255, 0, 0)), 0);
}

// The widget tests need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(tst_MenuSkin)
#include "tst_menuskin.moc"

// Right to left (Arabic) the side bar runs down the right edge and each item's
// text starts next to it, its shortcut further left.
void tst_MenuSkin::rightToLeftMirrored()
{
    // As the program does for Arabic: the whole application, before its windows are made.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The guard puts the direction back even when a failed check returns early, so the tests after
    // this one are not mirrored.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    SkinFixture f;
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    QVERIFY(skin);
    const QImage image = shoot(f.systemTask);
    QVERIFY(!image.isNull());
    QCOMPARE(f.systemTask->layoutDirection(), Qt::RightToLeft);
    const int fw = MenuSkinStyle::FrameWidth;
    const int right = image.width() - 1 - fw;
    const QColor red(255, 0, 0);
    const QColor menuColour = rgb(f.systemTask->palette().color(QPalette::Window));
    // Mirrored, the 32-pixel bar fills the rightmost columns inside the frame, and the left edge
    // shows the menu colour.
    QCOMPARE(pixel(image, right, fw), red);
    QCOMPARE(pixel(image, right - 31, fw), red);
    QCOMPARE(pixel(image, right - 32, fw), menuColour);
    QCOMPARE(pixel(image, fw, fw), menuColour);

    // "Exit" ends where the text column begins (beside the bar); "Ctrl+Q" stands left of it.
    const MenuSkin::PanelRow* panel = skin->panelRow(f.systemTask);
    const QRect row = f.systemTask->actionGeometry(f.exit);
    // The text edge mirrors the left-to-right layout: left of the bar, the 3-pixel margin, the
    // icon column and 5 more.
    const int textEdge = right - 32 - 3 - panel->iconColumnWidth - 5;
    const QRect all = inkBounds(image, QRect(fw, row.top(), right - 32 - fw, row.height()), {menuColour});
    QVERIFY(!all.isEmpty());
    QVERIFY2(qAbs(all.right() - textEdge) <= 3, qPrintable(QStringLiteral("%1 %2").arg(all.right()).arg(textEdge)));
    // The key area runs from the frame up to hotKeyEdge short of the text edge.
    const QRect key
        = inkBounds(image, QRect(fw, row.top(), textEdge - panel->hotKeyEdge - fw + 1, row.height()), {menuColour});
    QVERIFY(!key.isEmpty());
    const QFontMetrics fm(f.systemTask->font());
    // At least the width of "Exit" lies between the right end of the text and the right end of the
    // key.
    QVERIFY(all.right() - key.right() >= fm.horizontalAdvance(QStringLiteral("Exit")));
}

// A caption's Alt letter ("Cl&ose", "{IMG:9}&Backup") is measured and drawn as the letter, underlined when
// the style underlines them, never as an ampersand; "&&" is one ampersand.
void tst_MenuSkin::mnemonicsDrawnAsUnderlines()
{
    SkinFixture f;
    // Adds a caption with an Alt letter and a shortcut, and one with an icon, a doubled ampersand
    // and an Alt letter.
    QAction* close = f.add(f.systemTask, QStringLiteral("Cl&ose Screen"), QKeySequence(QStringLiteral("Ctrl+F4")));
    QAction* both = f.add(f.systemTask, QStringLiteral("{IMG:9}Doctors && &Staff"));
    MenuSkin* skin = installMenuSkin(f.window.get(), f.images);
    const QImage image = shoot(f.systemTask);
    const QColor menuColour = rgb(f.systemTask->palette().color(QPalette::Window));
    const MenuSkin::PanelRow* panel = skin->panelRow(f.systemTask);
    const QFontMetrics fm(f.systemTask->font());

    // The parsed text keeps every ampersand; they are dropped only when the text is measured and
    // drawn.
    QCOMPARE(skin->item(f.systemTask, close)->parsed.text(), QStringLiteral("Cl&ose Screen"));
    QCOMPARE(skin->item(f.systemTask, close)->parsed.shortcut(),
        QKeySequence(QStringLiteral("Ctrl+F4")).toString(QKeySequence::NativeText));
    QCOMPARE(skin->item(f.systemTask, both)->icon, 9);
    QCOMPARE(skin->item(f.systemTask, both)->parsed.text(), QStringLiteral("Doctors && &Staff"));
    // As wide as the text shown, without the ampersands.
    auto shownWidth = [&](const QString& text) { return fm.boundingRect(QRect(), Qt::TextSingleLine, text).width(); };
    // Item width is measured on the text as shown, without the ampersands.
    QCOMPARE(skin->item(f.systemTask, close)->itemWidth, shownWidth(QStringLiteral("Close Screen")));
    QCOMPARE(skin->item(f.systemTask, both)->itemWidth, shownWidth(QStringLiteral("Doctors & Staff")));

    const QRect r = f.systemTask->actionGeometry(close);
    const int textX = r.left() + 3 + panel->iconColumnWidth + 5;
    const QRect textInk = inkBounds(image, QRect(textX, r.top(), panel->hotKeyEdge - 4, r.height()), {menuColour});
    QVERIFY(!textInk.isEmpty());
    QVERIFY2(textInk.right() <= textX + fm.horizontalAdvance(QStringLiteral("Close Screen")) + 1,
        qPrintable(QString::number(textInk.right() - textX)));

    // Below the baseline only the Alt letter's underline has ink ("Close Screen" has no descenders).
    const int baseline = r.top() + 3 + fm.ascent();
    const QRect under(textX, baseline + 1, fm.horizontalAdvance(QStringLiteral("Close Screen")), fm.descent());
    const QRect underInk = inkBounds(image, under, {menuColour});
    // Whether Alt letters are underlined depends on the style in use, so both outcomes are
    // accepted.
    const bool underlines = f.systemTask->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, f.systemTask);
    if (underlines) {
        QVERIFY(!underInk.isEmpty());
        // The underline must lie under the "o" alone, between the widths of "Cl" and "Clo", with a
        // pixel of slack on each side.
        const int oFrom = textX + fm.horizontalAdvance(QStringLiteral("Cl"));
        const int oTo = textX + fm.horizontalAdvance(QStringLiteral("Clo"));
        QVERIFY2(underInk.left() >= oFrom - 1 && underInk.right() <= oTo + 1,
            qPrintable(QStringLiteral("underline %1..%2, o at %3..%4")
                           .arg(underInk.left())
                           .arg(underInk.right())
                           .arg(oFrom)
                           .arg(oTo)));
    } else {
        QVERIFY(underInk.isEmpty());
    }
    removeMenuSkin(f.window.get());
}
