/*
 * Checks on a 1366x768 offscreen screen that the application's windows fit where a user can work
 * with them. Catalogue screens must sit inside the main window's MDI area, never be squeezed below
 * their form's size, and scroll only in a small window. Dialogs must stay on the screen with every
 * button reachable, and report previews must show a whole page width. The helpers walk the widget
 * tree: windowOf finds a screen's sub-window, and unreachableButtons scrolls each button into view
 * before testing it against the visible frame. main writes the screen configuration before the
 * QApplication exists, because the platform reads it then.
 */
#include "AppointmentFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/ScreenCatalog.h"
#include "app/SplashScreen.h"
#include "appointments/AppointmentDialog.h"
#include "backup/FolderPickerDialog.h"
#include "clinical/PhotoPreviewDialog.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/Sql.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreviewDialog.h"
#include "users/LoginDialog.h"

#include "ui/widgets/RecordGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>

using namespace halvern;

namespace {

// A maximised main window on a 1366x768 screen, less its title bar and a desktop panel.
const QSize mainWindowSize(1366, 700);

// Walks up the parent chain to the nearest QMdiSubWindow. It returns null when the widget is null
// or no ancestor is a sub-window.
QMdiSubWindow* windowOf(QWidget* w)
{
    while (w && !qobject_cast<QMdiSubWindow*>(w))
        w = w->parentWidget();
    return qobject_cast<QMdiSubWindow*>(w);
}

// Formats a rectangle for failure messages. For example, QRect(10, 20, 300, 200) gives "300x200 at
// 10,20".
QString describe(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Each button of a window, where the user can reach it: inside the window and,
// once a scroll area around it has scrolled there, inside what the frame shows.
QStringList unreachableButtons(QWidget* top, const QRect& shown, QWidget* shownIn)
{
    // Names of the buttons that cannot be reached; the list is empty when all of them pass.
    QStringList lost;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        // Skips buttons hidden relative to top, and buttons that live in another top-level window
        // such as a popup. That separate window is judged on its own.
        if (!b->isVisibleTo(top) || b->window() != top->window())
            continue;
        // Only the innermost scroll area that has a content widget is scrolled, with zero margins.
        // Outer scroll areas keep their position.
        for (QWidget* w = b->parentWidget(); w; w = w->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
                scroll->ensureWidgetVisible(b, 0, 0);
                break;
            }
        }
        // The button's rectangle in the coordinates of shownIn, so it can be compared with shown.
        const QRect at(b->mapTo(shownIn, QPoint(0, 0)), b->size());
        // A button counts as seen only if shown holds it whole. A button cut off by even one pixel
        // is reported.
        bool seen = shown.contains(at);
        // Nothing between the button and the frame cuts it off.
        for (QWidget* w = b->parentWidget(); seen && w && w != shownIn; w = w->parentWidget())
            seen = QRect(w->mapTo(shownIn, QPoint(0, 0)), w->size()).contains(at);
        // Each entry gives the object name, the text and the rectangle, so a failure message
        // points at the button directly.
        if (!seen)
            lost << QStringLiteral("%1 \"%2\" (%3)").arg(b->objectName(), b->text(), describe(at));
    }
    return lost;
}

// A report of one A4 page of the given orientation and window size.
class PageReport : public PrintableReport {
public:
    // orientation selects the page orientation. percent and zoom are returned unchanged as the
    // report's window size and zoom, so each test row can drive the preview's sizing.
    PageReport(QPageLayout::Orientation orientation, int percent, int zoom)
        : m_orientation(orientation)
        , m_percent(percent)
        , m_zoom(zoom)
    {
    }
    QString windowTitle() const override { return QStringLiteral("A page"); }
    void applyPageLayout(QPagedPaintDevice* device) const override
    {
        // A4 with 10-unit margins on each side. The units are points, because the QPageLayout
        // constructor's unit argument is left at its default.
        device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(10, 10, 10, 10)));
    }
    // Draws nothing and reports one page. The preview only needs the page's geometry.
    int print(QPagedPaintDevice*) const override { return 1; }
    int windowPercent() const override { return m_percent; }
    int zoom() const override { return m_zoom; }

private:
    QPageLayout::Orientation m_orientation;
    int m_percent;
    int m_zoom;
};

} // namespace

class TestScreenSizes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every size check below assumes the configured laptop screen. If the offscreen configuration
    // did not take effect, the run fails here first.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768)); }

    // Each screen of the catalogue opens with its window inside the main window's
    // frame, not squeezed below what its form needs, every button reachable: on
    // the laptop without scrolling, in a smaller window by scrolling.
    void catalogueWindowsFit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("mayScroll");
        // Two rows per catalogue entry: the maximised laptop window, where scrolling is not
        // allowed, and an 800x480 window, where reaching buttons by scrolling is allowed.
        for (const ScreenEntry& e : screenCatalog()) {
            QTest::newRow(qPrintable(e.key)) << e.key << mainWindowSize << false;
            QTest::newRow(qPrintable(e.key + QStringLiteral(", small window"))) << e.key << QSize(800, 480) << true;
        }
    }
    void catalogueWindowsFit()
    {
        QFETCH(QString, key);
        QFETCH(QSize, size);
        QFETCH(bool, mayScroll);
        test::TestDatabase t("sqlite");
        // A clinic row makes load skip the clinic data screen that an empty setup opens (see
        // firstScreenFitsOnceTheWindowShows).
        sql::exec(t.db(), "INSERT INTO setup (setup_clinic) VALUES ('Al Noor Clinic')");
        test::ScreenFixture fx(t);
        Settings settings(t.folder() + "/halvern.conf");
        MainWindow main(fx.ctx, &settings);
        main.resize(size);
        main.load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Closes the screens load opened, then delivers the pending deferred deletions. This way
        // only the screen under test is left in the MDI area when it opens.
        main.closeScreens(mainScreenKeys());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.openScreen(key);
        QApplication::processEvents();
        Screen* screen = main.openedScreen(key);
        QVERIFY(screen);
        QMdiSubWindow* window = windowOf(screen);
        QVERIFY(window);
        QWidget* area = test::child<QMdiArea>(&main, "mdiArea")->viewport();
        // The MDI viewport's own rectangle is the room a sub-window may take, in viewport
        // coordinates.
        const QRect room = area->rect();
        // With a 700-pixel-high window the area must keep at least 610 pixels; menus and toolbar
        // may take no more than 90.
        QVERIFY2(room.height() >= size.height() - 90, qPrintable(describe(room))); // menus and toolbar take the rest
        QVERIFY2(room.contains(window->geometry()),
            qPrintable(QStringLiteral("window %1 in %2").arg(describe(window->geometry()), describe(room))));
        // The larger of the size hint and the set minimum in each dimension. A screen narrower or
        // shorter than this has been squeezed.
        const QSize needed = screen->minimumSizeHint().expandedTo(screen->minimumSize());
        QVERIFY2(screen->width() >= needed.width() && screen->height() >= needed.height(),
            qPrintable(QStringLiteral("%1 squeezed below %2x%3")
                           .arg(describe(screen->geometry()))
                           .arg(needed.width())
                           .arg(needed.height())));
        if (!mayScroll) {
            // The sub-window's widget is expected to be a scroll area that wraps the screen.
            auto* viewport = qobject_cast<QScrollArea*>(window->widget());
            QVERIFY(viewport);
            QVERIFY2(!viewport->verticalScrollBar()->isVisible() && !viewport->horizontalScrollBar()->isVisible(),
                qPrintable(QStringLiteral("%1 scrolls in %2").arg(describe(screen->geometry()), describe(room))));
        }
        // Buttons are checked against the room in the viewport's coordinates. Buttons outside the
        // sub-window's visible part or the MDI area are reported.
        const QStringList lost = unreachableButtons(screen, room, area);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u", ")));
    }

    // A screen opened before the main window has its size (the first one, at
    // start-up) is fitted once the frame is laid out.
    void firstScreenFitsOnceTheWindowShows()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture fx(t);
        Settings settings(t.folder() + "/halvern.conf");
        MainWindow main(fx.ctx, &settings);
        main.load(); // no clinic yet: the clinic data screen
        // The screen already exists before the window has been given any size or shown.
        Screen* screen = main.openedScreen(keys::setup);
        QVERIFY(screen);
        // 640x400 is smaller than the screen's form, so the fitted sub-window must scroll.
        main.resize(QSize(640, 400));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::processEvents();
        QMdiSubWindow* window = windowOf(screen);
        auto* viewport = qobject_cast<QScrollArea*>(window->widget());
        QVERIFY(viewport);
        const QRect room = test::child<QMdiArea>(&main, "mdiArea")->viewport()->rect();
        QVERIFY2(room.contains(window->geometry()), qPrintable(describe(window->geometry())));
        QVERIFY(viewport->verticalScrollBar()->isVisible() || viewport->horizontalScrollBar()->isVisible());
        // And back to its own size, scrolling no more, when the frame has room again.
        const QSize small = window->size();
        // Growing the frame must grow the sub-window back and drop the scroll bars. The
        // sub-window's minimum and maximum size must stay equal.
        main.resize(QSize(1800, 1100));
        QApplication::processEvents();
        QVERIFY(window->width() > small.width() || window->height() > small.height());
        QVERIFY(!viewport->verticalScrollBar()->isVisible() && !viewport->horizontalScrollBar()->isVisible());
        QCOMPARE(window->minimumSize(), window->maximumSize()); // still a fixed window
    }

    // The dialogs open inside the screen, every button on it.
    void dialogsFit_data()
    {
        QTest::addColumn<QString>("dialog");
        // One row per dialog. "booking with candidates" is the booking dialog after a name search
        // has opened its patient list.
        for (const char* d : {"login", "booking", "booking with candidates", "folder", "photo", "about", "splash"})
            QTest::newRow(d) << d;
    }
    void dialogsFit()
    {
        QFETCH(QString, dialog);
        test::TestDatabase t("sqlite");
        test::ScreenFixture fx(t);
        // Twelve patients whose first names all start with Mona, so typing "mona" matches every
        // one of them and fills the candidate list.
        test::addSlots(t.db(), 9);
        for (int i = 1; i <= 12; ++i)
            test::addPatient(t.db(), i, QStringLiteral("Mona%1").arg(i), QStringLiteral("Saleh"));
        // The planner the booking dialog opens over, low on the screen as a maximised one would be.
        QWidget planner;
        // The planner stands in for a maximised window placed 60 pixels down. The booking dialog,
        // its parent, may position itself relative to it.
        planner.setGeometry(0, 60, 1366, 700);
        AppointmentHandover handover;
        handover.appointmentDate = QDate(2026, 3, 14);
        std::unique_ptr<QWidget> w;
        if (dialog == "login")
            w = std::make_unique<LoginDialog>(fx.ctx, QStringLiteral("7359"));
        else if (dialog.startsWith("booking"))
            w = std::make_unique<AppointmentDialog>(fx.ctx, handover, &planner);
        else if (dialog == "folder")
            w = std::make_unique<FolderPickerDialog>(fx.ctx);
        else if (dialog == "photo")
            w = std::make_unique<PhotoPreviewDialog>(QImage(4000, 3000, QImage::Format_RGB32), "14 Mar 2026");
        else if (dialog == "about")
            w = std::make_unique<AboutDialog>();
        else
            w = std::make_unique<SplashScreen>();
        // The planner is shown only for the booking rows, because only the booking dialog is its
        // child.
        if (dialog.startsWith("booking"))
            planner.show();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (dialog == "booking with candidates") {
            auto* name = test::child<QLineEdit>(w.get(), "app_patient_name");
            QTest::keyClicks(name, "mona");
            // Typing shows the candidate grid asynchronously, so the check retries until the table
            // becomes visible.
            QTRY_VERIFY(test::child<RecordGrid>(w.get(), "patient_grid")->table()->isVisible());
        }
        QApplication::processEvents();
        const QRect screen = w->screen()->availableGeometry();
        if (dialog == "booking with candidates") {
            // The candidates float in a window of their own: it is on the screen too.
            const QWidget* list = test::child<RecordGrid>(w.get(), "patient_grid")->window();
            QVERIFY2(screen.contains(list->frameGeometry()), qPrintable(describe(list->frameGeometry())));
        }
        QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(describe(w->frameGeometry())));
        // First pass: each button lies inside the dialog's own rectangle.
        const QStringList lost = unreachableButtons(w.get(), w->rect(), w.get());
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u", ")));
        // Second pass: the screen's available area, mapped into the dialog's coordinates. A button
        // inside the dialog that hangs off the screen is caught here.
        const QStringList offScreen
            = unreachableButtons(w.get(), QRect(w->mapFromGlobal(screen.topLeft()), screen.size()), w.get());
        QVERIFY2(offScreen.isEmpty(), qPrintable(offScreen.join(u", ")));
    }

    // A preview shows a whole page width: in a window of the report's own size
    // where the screen has room for the page, else as large as the screen allows.
    void previewsShowAWholePageWidth_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("maximised");
        // percent 0 means the report has no size of its own, so the preview is expected to open
        // maximised.
        QTest::newRow("portrait, no size of its own") << int(QPageLayout::Portrait) << 0 << 100 << true;
        QTest::newRow("landscape, no size of its own") << int(QPageLayout::Landscape) << 0 << 100 << true;
        QTest::newRow("portrait in 7/10") << int(QPageLayout::Portrait) << 70 << 100 << false;
        QTest::newRow("landscape in 7/10, widened") << int(QPageLayout::Landscape) << 70 << 100 << false;
        QTest::newRow("portrait at 150% in 7/10, widened") << int(QPageLayout::Portrait) << 70 << 150 << false;
        // At 150% a landscape page is too wide for 70% of the screen, so the preview falls back to
        // maximised.
        QTest::newRow("landscape at 150%: too wide") << int(QPageLayout::Landscape) << 70 << 150 << true;
    }
    void previewsShowAWholePageWidth()
    {
        QFETCH(int, orientation);
        QFETCH(int, percent);
        QFETCH(int, zoom);
        QFETCH(bool, maximised);
        // The layout is applied to the printer before both move into the dialog, which owns them
        // from then on.
        auto report = std::make_unique<PageReport>(QPageLayout::Orientation(orientation), percent, zoom);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        report->applyPageLayout(printer.get());
        ReportPreviewDialog preview(std::move(report), std::move(printer), nullptr);
        preview.present();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QApplication::processEvents();
        const QRect screen = preview.screen()->availableGeometry();
        QCOMPARE(preview.isMaximized(), maximised);
        QVERIFY(screen.contains(preview.frameGeometry()));
        // With percent 70, the height must equal 768*70/100 = 537. The width must be at least
        // 1366*70/100 = 956 and may be wider so a page fits.
        if (!maximised && percent > 0) {
            QVERIFY(preview.height() == screen.height() * percent / 100);
            QVERIFY(preview.width() >= screen.width() * percent / 100);
        }
        auto* view = preview.findChild<QPrintPreviewWidget*>();
        QVERIFY(view);
        const int page = preview.pageWidthOnScreen();
        // A page drawn on screen is expected to exceed 700 pixels at 100% zoom. At 150% zoom the
        // bound is 1050.
        QVERIFY(page > 700 * zoom / 100);
        // A full page width is required only when the page plus the dialog's allowance fits the
        // screen's width. The view's width can settle after layout, hence the retrying check.
        if (page + ReportPreviewDialog::pageAllowance <= screen.width()) {
            QTRY_VERIFY2(view->width() >= page,
                qPrintable(QStringLiteral("page %1 in a view %2 wide").arg(page).arg(view->width())));
        }
    }
};

// The tests run on a screen of 1366x768, as a small laptop's.
int main(int argc, char** argv)
{
    // The file stays open until main returns. The temporary file is removed only when it goes out
    // of scope, so it outlives the tests that use it.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/halvern-screen-XXXXXX.json"));
    if (!config.open())
        return 2;
    // One 1366x768 screen at 96 dpi and device pixel ratio 1 for the offscreen platform.
    config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
        "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    config.flush();
    // The platform plugin and its configuration are read when QApplication is constructed, so the
    // variable must be set before that.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenSizes tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_screensizes.moc"
