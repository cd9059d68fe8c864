#include "app/MainWindow.h"

#include "app/ScreenCatalog.h"
#include "app/AboutDialog.h"
#include "core/AppContext.h"
#include "core/Handovers.h"
#include "core/Messenger.h"
#include "core/Rights.h"
#include "core/Screen.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "setup/SetupStore.h"
#include "users/RightsStore.h"
#include "ui/menus/MenuSkinInstaller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <exception>

namespace halvern {

namespace {

// The order in which Refresh compares the current-screen key.


const QStringList calculators = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
const QStringList textEditors = {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma",
                                 "xed", "featherpad", "leafpad", "xedit"};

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

} // namespace

MainWindow::MainWindow(AppContext& ctx, Settings* settings, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_settings(settings)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Halvern Software"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QBrush(QColor(0xc0, 0xc0, 0xc0)));
    setCentralWidget(mdiArea);

    for (int i = 1; i <= 35; ++i) {
        const QString file = QStringLiteral(":/halvern/icons/img%1.svg").arg(i);
        SmallImages.append(QFile::exists(file) ? QIcon(file).pixmap(16, 16) : QPixmap());
    }
    const QString lt = QStringLiteral(":/halvern/icons/lt.svg");
    SmallImages.append(QFile::exists(lt) ? QIcon(lt).pixmap(16, 16) : QPixmap());

    startProgram = [](const QString& program) {
        const QString path = QStandardPaths::findExecutable(program);
        return !path.isEmpty() && QProcess::startDetached(path, {});
    };
    openDocument = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    createMenus();
    createToolbar();
    updateAvailability();
    m_ctx.setNavigator(this);
}

MainWindow::~MainWindow()
{
    if (m_ctx.navigator() == this)
        m_ctx.setNavigator(nullptr);
}

QIcon MainWindow::smallImage(int index) const
{
    if (index < 1 || index > SmallImages.size() || SmallImages.at(index - 1).isNull())
        return {};
    return QIcon(SmallImages.at(index - 1));
}

void MainWindow::createMenus()
{
    for (const MenuDef& def : mainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(QString(def.caption).replace(QLatin1String("&&"), QLatin1String("&&")));
        menu->setObjectName(def.name);
        menu->menuAction()->setVisible(!def.hidden);
        for (const MenuEntry& entry : def.entries) {
            int icon = 0;
            auto* a = new QAction(plainCaption(entry.caption, &icon), this);
            a->setObjectName(entry.name);
            a->setProperty("rawCaption", entry.caption);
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
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        int right;
        QString screen;
        int icon;
    };
    const Button buttons[] = {{"Patients", 2, keys::patients, 1},
                              {"Appointments", 3, keys::planner, 4},
                              {"Invoices", 4, keys::invoices, 5},
                              {"Expenses", 6, keys::expenses, 29}};
    for (const Button& b : buttons) {
        auto* a = Toolbar1->addAction(smallImage(b.icon), QLatin1String(b.key));
        a->setObjectName(QLatin1String(b.key));
        m_actions.insert(QLatin1String(b.key), a);
        const MenuEntry entry{MenuEntry::Kind::Screen, QLatin1String(b.key), QLatin1String(b.key), {}, b.right, b.screen};
        connect(a, &QAction::triggered, this, [this, entry] { menuEntryTriggered(entry); });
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
    for (const char* key : {"Patients", "Appointments", "Invoices", "Expenses"}) {
        static const QHash<QString, QString> screens = {{"Patients", keys::patients},
                                                        {"Appointments", keys::planner},
                                                        {"Invoices", keys::invoices},
                                                        {"Expenses", keys::expenses}};
        m_actions.value(QLatin1String(key))->setEnabled(available(screens.value(QLatin1String(key))));
    }
}

QAction* MainWindow::action(const QString& objectName) const { return m_actions.value(objectName); }

void MainWindow::load()
{
    installMenuSkin(this, SmallImages);
    try {
        const QSqlDatabase db = m_ctx.db();
        if (!db.isOpen())
            throw std::runtime_error("The clinic database is not open.");
        const std::optional<ClinicSetup> clinic = SetupStore(db).first();
        m_ctx.globals().clinicName = clinic ? clinic->clinic : QString();
        file_name = keys::planner;
        const QString installation = m_settings ? m_settings->installationName().trimmed() : QString();
        if (!installation.isEmpty()) {
            m_ctx.globals().windowTitle = QStringLiteral("Halvern Software - ") + installation;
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
        gatedEntry(entry);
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

void MainWindow::gatedEntry(const MenuEntry& entry)
{
    if (!rightAllowed(m_ctx.globals().rightsString, Right(entry.right))) {
        m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
        return;
    }
    if (mainScreenKeys().contains(entry.key))
        file_name = entry.key;
    QVariant argument;
    if (entry.key == keys::invoices)
        argument = QVariant::fromValue(InvoiceHandover{QStringLiteral("new")});
    showScreen(entry.key, argument);
}

void MainWindow::runAction(const QString& name)
{
    if (name == actions::exit) {
        close();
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
            openDocument(help);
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
            file_name = keys::rights;
            showScreen(keys::rights);
        } else {
            m_ctx.messenger().information(notAuthorisedMessage(), m_ctx.title());
        }
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
}

// Closes the current screen and opens it again, so it reloads its lists.
void MainWindow::refresh()
{
    if (!mainScreenKeys().contains(file_name) || !findScreen(file_name))
        return;
    if (Screen* s = openedScreen(file_name)) {
        QWidget* sub = s->parentWidget();
        s->close();
        if (auto* window = qobject_cast<QMdiSubWindow*>(sub))
            mdiArea->removeSubWindow(window), window->deleteLater();
    }
    showScreen(file_name);
}

void MainWindow::startTool(const QStringList& candidates)
{
    for (const QString& program : candidates) {
        if (startProgram(program))
            return;
    }
}

void MainWindow::showScreen(const QString& key, const QVariant& argument)
{
    try {
        if (Screen* open = openedScreen(key)) {
            mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
            if (argument.isValid())
                open->handOver(argument);
            return;
        }
        const ScreenEntry* entry = findScreen(key);
        if (!entry)
            return;
        Screen* screen = entry->make(m_ctx);
        closeScreens(entry->closes);
        QMdiSubWindow* window = mdiArea->addSubWindow(screen);
        window->setAttribute(Qt::WA_DeleteOnClose);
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
            break;
        case ScreenWindow::Fixed:
            // A title and a close button only: no minimise, maximise or resizing.
            window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowCloseButtonHint);
            window->move(0, 0);
            window->show();
            window->adjustSize();
            window->setFixedSize(window->size());
            break;
        }
        if (argument.isValid())
            screen->handOver(argument);
        screen->setFocus();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
}

// Screens opened by other screens leave the key Refresh reopens as it was: only
// menu entries and toolbar buttons set it.
void MainWindow::openScreen(const QString& key, const QVariant& argument) { showScreen(key, argument); }

// After a restore every open screen is opened again, so none shows rows of the replaced database.
void MainWindow::reloadScreens()
{
    QStringList keys;
    for (Screen* s : openedScreens()) {
        if (s->screenKey() != keys::backup && s->screenKey() != keys::restore)
            keys << s->screenKey();
    }
    closeScreens(keys);
    for (const QString& key : keys)
        showScreen(key);
}

Screen* MainWindow::openedScreen(const QString& key) const
{
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        if (auto* s = qobject_cast<Screen*>(w->widget()); s && s->screenKey() == key)
            return s;
    }
    return nullptr;
}

QList<Screen*> MainWindow::openedScreens() const
{
    QList<Screen*> screens;
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        if (auto* s = qobject_cast<Screen*>(w->widget()))
            screens.append(s);
    }
    return screens;
}

void MainWindow::closeScreens(const QStringList& keys)
{
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        auto* s = qobject_cast<Screen*>(w->widget());
        if (s && keys.contains(s->screenKey())) {
            mdiArea->removeSubWindow(w);
            w->close();
            w->deleteLater();
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QString title = m_ctx.title();
    if (!backupOffered) {
        if (m_ctx.messenger().question(QStringLiteral("Do you want to BACKUP you database now???"), title)) {
            showScreen(keys::backup);
            backupOffered = true;
            event->ignore();
            return;
        }
    }
    if (m_ctx.messenger().question(QStringLiteral("Do you want to exit the program?"), title)) {
        removeMenuSkin(this);
        mdiArea->closeAllSubWindows();
        event->accept();
        Q_EMIT closed();
        return;
    }
    event->ignore();
}

} // namespace halvern
