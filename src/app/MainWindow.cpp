#include "app/MainWindow.h"
#include "ui/widgets/ConnectionStatus.h"

#include "app/AboutDialog.h"
#include "app/ScreenCatalog.h"
#include "core/AppContext.h"
#include "core/Handovers.h"
#include "core/KeyFilters.h"
#include "core/Messenger.h"
#include "core/Rights.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/AuditTrail.h"
#include "setup/SetupStore.h"
#include "ui/menus/MenuSkinInstaller.h"
#include "ui/widgets/RecordGrid.h"
#include "users/RightsStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QToolBar>
#include <QUrl>
#include <exception>

namespace halvern {

namespace {

const QStringList calculators = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
const QStringList textEditors
    = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad", "leafpad", "xedit"};

// The caption as shown until the menu skin draws it: side bars are not shown,
// "{IMG:n}" becomes icon n, "&&" one ampersand.
QString plainCaption(const QString& caption, int* iconIndex)
{
    static const QRegularExpression img(QStringLiteral("^\\{IMG:(\\d+)\\}"), QRegularExpression::CaseInsensitiveOption);
    QString text = caption;
    *iconIndex = 0;
    const auto m = img.match(text);
    if (m.hasMatch()) {
        *iconIndex = m.captured(1).toInt();
        text = text.mid(m.capturedLength());
    }
    return text;
}

// The toolbar's buttons: the key (also the objectName), the screen it opens, the picture.
struct ToolbarButton {
    const char* key;
    const QString& screen;
    int icon;
};
const ToolbarButton toolbarButtons[] = {{QT_TRANSLATE_NOOP("MenuTable", "Patients"), keys::patients, 1},
    {QT_TRANSLATE_NOOP("MenuTable", "Appointments"), keys::planner, 4},
    {QT_TRANSLATE_NOOP("MenuTable", "Invoices"), keys::invoices, 5},
    {QT_TRANSLATE_NOOP("MenuTable", "Expenses"), keys::expenses, 29}};

// The silver frame behind the screens, with the clinic's picture in its middle.
class BackdropArea : public QMdiArea {
public:
    explicit BackdropArea(QWidget* parent)
        : QMdiArea(parent)
        , m_picture(QStringLiteral(":/halvern/app/backdrop.svg"))
    {
        setBackground(QBrush(QColor(0xc0, 0xc0, 0xc0)));
    }
    // Called after the frame has changed its size.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiArea::resizeEvent(event);
        if (resized)
            resized();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        QPainter painter(viewport());
        const QSize room = viewport()->size();
        QSize size = m_picture.defaultSize();
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
        if (m_picture.isValid() && !size.isEmpty())
            m_picture.render(&painter,
                QRectF(QPointF((room.width() - size.width()) / 2.0, (room.height() - size.height()) / 2.0), size));
    }

private:
    QSvgRenderer m_picture;
};

// What a screen's window holds: the screen at its own size, scrolled when the
// frame is smaller than the screen needs. Closing it is closing the screen.
class ScreenViewport : public QScrollArea {
public:
    explicit ScreenViewport(Screen* screen)
    {
        setObjectName(QStringLiteral("screenViewport"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(screen);
        setWindowTitle(screen->windowTitle());
    }
    Screen* screen() const { return qobject_cast<Screen*>(widget()); }

    QSize sizeHint() const override
    {
        const QWidget* w = widget();
        if (!w)
            return QScrollArea::sizeHint();
        QSize size = w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
        // Wrapped labels need more height at the width they get.
        if (w->hasHeightForWidth())
            size.setHeight(qMax(size.height(), w->heightForWidth(size.width())));
        return size;
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (Screen* s = screen(); s && !s->close()) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

Screen* screenIn(const QMdiSubWindow* window)
{
    if (const auto* viewport = dynamic_cast<const ScreenViewport*>(window->widget()))
        return viewport->screen();
    return qobject_cast<Screen*>(window->widget());
}

// The size a screen's window takes when the frame has room for it, and whether
// the user may change it.
const char* const naturalSizeProperty = "halvernNaturalSize";
const char* const fixedSizeProperty = "halvernFixedSize";

} // namespace

MainWindow::MainWindow(AppContext& ctx, Settings* settings, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(tr("Halvern Software"));
    auto* area = new BackdropArea(this);
    area->resized = [this] {
        for (QMdiSubWindow* w : m_mdiArea->subWindowList())
            fitIntoFrame(w);
    };
    m_mdiArea = area;
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // A maximised screen leaves the next one as its catalogue entry has it.
    m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_mdiArea);
    // The database and its connection at the right end of the menu bar: a status bar of its own
    // would take a line from every screen at 1366x768.
    auto* connection = new ConnectionStatus(ctx.db(), ctx.messenger(), this);
    connection->setContentsMargins(8, 0, 8, 0);
    menuBar()->setCornerWidget(connection, Qt::TopRightCorner);

    for (int i = 1; i <= 35; ++i) {
        const QString file = QStringLiteral(":/halvern/icons/img%1.svg").arg(i);
        m_smallImages.append(QFile::exists(file) ? QIcon(file).pixmap(16, 16) : QPixmap());
    }
    const QString lt = QStringLiteral(":/halvern/icons/lt.svg");
    m_smallImages.append(QFile::exists(lt) ? QIcon(lt).pixmap(16, 16) : QPixmap());

    m_startProgram = [](const QString& program) {
        const QString path = QStandardPaths::findExecutable(program);
        return !path.isEmpty() && QProcess::startDetached(path, {});
    };
    m_openDocument = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    createMenus();
    createToolbar();
    // F10 opens the menu bar, as on other desktops.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, &MainWindow::openMenuBar);
    addAction(menuKey);
    m_actions.insert(menuKey->objectName(), menuKey);
    updateAvailability();
    m_ctx.setNavigator(this);
    qApp->installEventFilter(this);
    installExportGate();
}

// A list taken out of the program is the screen's list printed: the same right, and an event.
void MainWindow::installExportGate()
{
    auto screenOf = [](const RecordGrid& grid) -> Screen* {
        for (QWidget* w = grid.parentWidget(); w; w = w->parentWidget()) {
            if (auto* screen = qobject_cast<Screen*>(w))
                return screen;
        }
        return nullptr;
    };
    RecordGrid::setExportGate({
        [this, screenOf](const RecordGrid& grid) {
            const Screen* screen = screenOf(grid);
            if (!screen || rightAllowed(m_ctx.globals().rightsString, screen->listPrintRight()))
                return true;
            m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
            return false;
        },
        [this, screenOf](const RecordGrid& grid, qint64 rows) {
            const Screen* screen = screenOf(grid);
            const QString list = screen ? screen->objectName() + u'/' + grid.objectName() : grid.objectName();
            AuditTrail::recordExport(m_ctx.db(), QStringLiteral("export"), list, rows);
        },
    });
}

MainWindow::~MainWindow()
{
    RecordGrid::setExportGate({});
    if (m_ctx.navigator() == this)
        m_ctx.setNavigator(nullptr);
}

QIcon MainWindow::smallImage(int index) const
{
    if (index < 1 || index > m_smallImages.size() || m_smallImages.at(index - 1).isNull())
        return {};
    return QIcon(m_smallImages.at(index - 1));
}

void MainWindow::createMenus()
{
    for (const MenuDef& def : mainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("MenuTable", def.caption.toUtf8()));
        menu->setObjectName(def.name);
        menu->menuAction()->setVisible(!def.hidden);
        for (const MenuEntry& entry : def.entries) {
            int icon = 0;
            // The skin draws the raw caption: translated, with its {IMG:n} and {SIDEBAR:...} marks kept.
            const QString caption = QCoreApplication::translate("MenuTable", entry.caption.toUtf8());
            auto* a = new QAction(plainCaption(caption, &icon), this);
            a->setObjectName(entry.name);
            a->setProperty("rawCaption", caption);
            if (icon > 0)
                a->setIcon(smallImage(icon));
            if (entry.kind == MenuEntry::Kind::Separator)
                a->setSeparator(true);
            // Side bars wait for the menu skin; hidden entries are never shown or reachable.
            const bool visible = !entry.hidden && entry.kind != MenuEntry::Kind::SideBar;
            a->setVisible(visible);
            if (visible && !entry.shortcut.isEmpty())
                a->setShortcut(QKeySequence(entry.shortcut));
            if (entry.kind == MenuEntry::Kind::Inert || !visible)
                a->setEnabled(false);
            menu->addAction(a);
            m_actions.insert(entry.name, a);
            const MenuEntry copy = entry;
            connect(a, &QAction::triggered, this, [this, copy] { menuEntryTriggered(copy); });
        }
    }
}

void MainWindow::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    for (const ToolbarButton& b : toolbarButtons) {
        auto* a = m_toolbar->addAction(smallImage(b.icon), QCoreApplication::translate("MenuTable", b.key));
        a->setObjectName(QLatin1String(b.key));
        m_actions.insert(QLatin1String(b.key), a);
        const QString screen = b.screen;
        connect(a, &QAction::triggered, this, [this, screen] { openGatedScreen(screen); });
    }
}

// Entries whose screen is not part of this build stay disabled.
void MainWindow::updateAvailability()
{
    auto available = [](const QString& key) { return findScreen(key) != nullptr; };
    for (const MenuDef& def : mainMenuTable()) {
        for (const MenuEntry& entry : def.entries) {
            QAction* a = m_actions.value(entry.name);
            if (!a || !a->isVisible())
                continue;
            if (entry.kind == MenuEntry::Kind::Screen)
                a->setEnabled(available(entry.key));
            else if (entry.kind == MenuEntry::Kind::Action && entry.key == actions::accessRights)
                a->setEnabled(available(keys::rights));
            else if (entry.kind == MenuEntry::Kind::Action && entry.key == actions::backup)
                a->setEnabled(available(keys::backup));
            else if (entry.kind == MenuEntry::Kind::Action && entry.key == actions::restore)
                a->setEnabled(available(keys::restore));
        }
    }
    for (const ToolbarButton& b : toolbarButtons)
        m_actions.value(QLatin1String(b.key))->setEnabled(available(b.screen));
}

QAction* MainWindow::action(const QString& objectName) const { return m_actions.value(objectName); }

void MainWindow::load()
{
    installMenuSkin(this, m_smallImages);
    try {
        const QSqlDatabase db = m_ctx.db();
        if (!db.isOpen())
            throw std::runtime_error(tr("The clinic database is not open.").toStdString());
        const std::optional<ClinicSetup> clinic = SetupStore(db).first();
        m_ctx.globals().clinicName = clinic ? clinic->clinic : QString();
        m_currentKey = keys::planner;
        const QString installation = m_settings ? m_settings->installationName().trimmed() : QString();
        if (!installation.isEmpty()) {
            m_ctx.globals().windowTitle = tr("Halvern Software - %1").arg(installation);
            setWindowTitle(m_ctx.globals().windowTitle);
        }
        const QString first = clinic ? keys::planner : keys::setup;
        if (findScreen(first))
            showScreen(first);
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
}

void MainWindow::menuEntryTriggered(const MenuEntry& entry)
{
    switch (entry.kind) {
    case MenuEntry::Kind::Screen:
        openGatedScreen(entry.key, entry.name);
        break;
    case MenuEntry::Kind::Action:
        runAction(entry.key);
        break;
    case MenuEntry::Kind::SideBar:
    case MenuEntry::Kind::Separator:
    case MenuEntry::Kind::Inert:
        break;
    }
}

// A menu entry or toolbar button: the rights position of the screen's catalogue
// entry first; the current-screen key changes only when the screen may open.
void MainWindow::openGatedScreen(const QString& key, const QString& entryName)
{
    const ScreenEntry* entry = findScreen(key);
    if (!entry)
        return;
    if (!rightAllowed(m_ctx.globals().rightsString, Right(entry->right))) {
        m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
        return;
    }
    QVariant argument;
    if (key == keys::invoices)
        argument = QVariant::fromValue(InvoiceHandover {QStringLiteral("new")});
    if (key == keys::yearlyFigures) {
        // The Reports menu has an entry for each tab of the yearly figures.
        static const QHash<QString, FiguresHandover::Tab> tabs
            = {{QStringLiteral("mnu_planner"), FiguresHandover::Sales},
                {QStringLiteral("mnu_yearly_expenses"), FiguresHandover::Expenses},
                {QStringLiteral("mnu_profitloss"), FiguresHandover::ProfitAndLoss}};
        argument = QVariant::fromValue(FiguresHandover {tabs.value(entryName)});
    }
    // A screen kept open for its typed input keeps Refresh on it as well.
    if (showScreen(key, argument) && mainScreenKeys().contains(key))
        m_currentKey = key;
}

void MainWindow::runAction(const QString& name)
{
    if (name == actions::exit) {
        close();
    } else if (name == actions::closeScreen) {
        closeActiveScreen();
    } else if (name == actions::logOut) {
        // Hidden entry: the closing questions are asked, then the run ends whatever the answers.
        close();
        QApplication::exit(0);
    } else if (name == actions::refresh) {
        refresh();
    } else if (name == actions::backup) {
        showScreen(keys::backup);
    } else if (name == actions::restore) {
        showScreen(keys::restore);
    } else if (name == actions::calculator) {
        startTool(calculators);
    } else if (name == actions::notepad) {
        startTool(textEditors);
    } else if (name == actions::help) {
        // Nothing is reported when the manual is missing.
        const QString help = m_ctx.folder().helpFile();
        if (QFile::exists(help))
            m_openDocument(help);
    } else if (name == actions::about) {
        if (!rightAllowed(m_ctx.globals().rightsString, Right::Masters)) {
            m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
            return;
        }
        auto* about = new AboutDialog;
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    } else if (name == actions::accessRights) {
        accessRights();
    }
}

// Access Rights opens while no account exists, so the first one can be made.
void MainWindow::accessRights()
{
    try {
        const bool noAccount = !RightsStore(m_ctx.db()).hasAnyAccount();
        if (noAccount || rightAllowed(m_ctx.globals().rightsString, Right::Masters)) {
            if (showScreen(keys::rights))
                m_currentKey = keys::rights;
        } else {
            m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
        }
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
}

// Closes the current screen and opens it again, so it reloads its lists; a screen
// with unsaved input asks first, and "No" leaves it as it is.
void MainWindow::refresh()
{
    if (!mainScreenKeys().contains(m_currentKey) || !findScreen(m_currentKey))
        return;
    const QList<QMdiSubWindow*> current = screenWindows({m_currentKey});
    if (!mayCloseAll(current))
        return;
    closeWindows(current);
    showScreen(m_currentKey);
}

void MainWindow::closeActiveScreen()
{
    if (QMdiSubWindow* window = m_mdiArea->currentSubWindow())
        window->close();
}

void MainWindow::openMenuBar()
{
    for (QAction* menu : menuBar()->actions()) {
        if (menu->isVisible() && menu->isEnabled()) {
            menuBar()->setActiveAction(menu);
            return;
        }
    }
}

void MainWindow::startTool(const QStringList& candidates)
{
    for (const QString& program : candidates) {
        if (m_startProgram(program))
            return;
    }
}

bool MainWindow::showScreen(const QString& key, const QVariant& argument)
{
    try {
        if (Screen* open = openedScreen(key)) {
            for (QMdiSubWindow* w : screenWindows({key}))
                m_mdiArea->setActiveSubWindow(w);
            if (argument.isValid())
                open->handOver(argument);
            return true;
        }
        const ScreenEntry* entry = findScreen(key);
        if (!entry)
            return true;
        // A screen that is to close first asks about its unsaved input; "No" keeps
        // it, and this one does not open.
        const QList<QMdiSubWindow*> closing = screenWindows(entry->closes);
        if (!mayCloseAll(closing))
            return false;
        Screen* screen = entry->make(m_ctx);
        closeWindows(closing);
        QMdiSubWindow* window = m_mdiArea->addSubWindow(new ScreenViewport(screen));
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The sub-window's own menu takes Ctrl+W, Ctrl+F4 and others for itself,
        // which would swallow the main window's shortcuts (Ctrl+W is Access Rights).
        if (QMenu* systemMenu = window->systemMenu()) {
            for (QAction* a : systemMenu->actions())
                a->setShortcuts({});
        }
        window->setWindowTitle(screen->windowTitle());
        connect(screen, &QObject::destroyed, window, [window] { window->close(); });
        switch (entry->window) {
        case ScreenWindow::Maximised:
            window->showMaximized();
            break;
        case ScreenWindow::Resizable:
            window->move(0, 0);
            window->show();
            window->adjustSize();
            window->setProperty(naturalSizeProperty, window->size());
            fitIntoFrame(window);
            break;
        case ScreenWindow::Fixed:
            // A title and a close button only: no minimise, maximise or resizing.
            window->setWindowFlags(
                Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
            window->move(0, 0);
            window->show();
            window->adjustSize();
            window->setProperty(naturalSizeProperty, window->size());
            window->setProperty(fixedSizeProperty, true);
            window->setFixedSize(window->size());
            fitIntoFrame(window);
            break;
        }
        if (argument.isValid())
            screen->handOver(argument);
        screen->setFocus();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
    return true;
}

// A window larger than the frame (a small screen) is cut down to the frame and
// scrolls; a fixed window gets back its own size when the frame grows again.
void MainWindow::fitIntoFrame(QMdiSubWindow* window)
{
    const QSize room = m_mdiArea->viewport()->size();
    const QSize natural = window->property(naturalSizeProperty).toSize();
    if (window->isMaximized() || room.isEmpty() || !natural.isValid())
        return;
    if (window->property(fixedSizeProperty).toBool()) {
        window->setFixedSize(natural.boundedTo(room));
    } else if (window->width() > room.width() || window->height() > room.height()) {
        window->resize(window->size().boundedTo(room));
    }
    const QPoint inside(qBound(0, window->x(), qMax(0, room.width() - window->width())),
        qBound(0, window->y(), qMax(0, room.height() - window->height())));
    if (inside != window->pos())
        window->move(inside);
}

// Screens opened by other screens leave the key Refresh reopens as it was: only
// menu entries and toolbar buttons set it.
void MainWindow::openScreen(const QString& key, const QVariant& argument) { showScreen(key, argument); }

// After a restore every open screen is opened again, so none shows rows of the replaced database.
// Typed input goes with them: it belonged to the database that was replaced.
void MainWindow::reloadScreens()
{
    QStringList keys;
    for (Screen* s : openedScreens()) {
        if (s->screenKey() != keys::backup && s->screenKey() != keys::restore) {
            keys << s->screenKey();
            s->closeWithoutQuestion();
        }
    }
    closeWindows(screenWindows(keys));
    for (const QString& key : keys)
        showScreen(key);
}

Screen* MainWindow::openedScreen(const QString& key) const
{
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (Screen* s = screenIn(w); s && s->screenKey() == key)
            return s;
    }
    return nullptr;
}

QList<Screen*> MainWindow::openedScreens() const
{
    QList<Screen*> screens;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (Screen* s = screenIn(w))
            screens.append(s);
    }
    return screens;
}

QList<QMdiSubWindow*> MainWindow::screenWindows(const QStringList& keys) const
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (Screen* s = screenIn(w); s && keys.contains(s->screenKey()))
            windows.append(w);
    }
    return windows;
}

bool MainWindow::mayCloseAll(const QList<QMdiSubWindow*>& windows) const
{
    for (QMdiSubWindow* w : windows) {
        if (Screen* s = screenIn(w); s && !s->mayClose())
            return false;
    }
    return true;
}

void MainWindow::closeWindows(const QList<QMdiSubWindow*>& windows)
{
    for (QMdiSubWindow* w : windows) {
        if (Screen* s = screenIn(w))
            s->closeWithoutQuestion();
        w->close();
    }
}

// A screen asked to close by another screen asks about its unsaved input too.
void MainWindow::closeScreens(const QStringList& keys)
{
    const QList<QMdiSubWindow*> windows = screenWindows(keys);
    if (mayCloseAll(windows))
        closeWindows(windows);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QString title = m_ctx.title();
    if (!m_backupOffered) {
        if (m_ctx.messenger().question(tr("Do you want to BACKUP you database now???"), title)) {
            showScreen(keys::backup);
            m_backupOffered = true;
            event->ignore();
            return;
        }
    }
    if (m_ctx.messenger().question(tr("Do you want to exit the program?"), title)) {
        // Typed input is not lost without a question of its own.
        const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
        if (!mayCloseAll(windows)) {
            event->ignore();
            return;
        }
        for (QMdiSubWindow* w : windows) {
            if (Screen* s = screenIn(w))
                s->closeWithoutQuestion();
        }
        removeMenuSkin(this);
        m_mdiArea->closeAllSubWindows();
        event->accept();
        Q_EMIT closed();
        return;
    }
    event->ignore();
}

bool MainWindow::isMenuShortcut(const QKeySequence& keys) const
{
    for (const QAction* a : std::as_const(m_actions)) {
        if (a->isVisible() && a->isEnabled() && a->shortcuts().contains(keys))
            return true;
    }
    return false;
}

// The standard editing keys (Ctrl+A, C, V, X, Z, Y, Delete, Home/End, arrows)
// belong to the text box that has the focus, even where a menu entry has the
// same key (Ctrl+A About, Ctrl+X Expense Category). Every other menu shortcut
// wins over a text box's own use of it (Ctrl+E, Ctrl+D ...), as the menus show.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (textBoxAt(widget) && isStandardEditingKey(key)) {
                key->accept();
                return true;
            }
            if (isMenuShortcut(QKeySequence(key->keyCombination())))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace halvern
