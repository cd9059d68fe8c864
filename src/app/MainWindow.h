#pragma once

#include "app/MenuTable.h"
#include "core/Navigator.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace halvern {

class AppContext;
class Screen;
class Settings;

// The main window: the frame every screen opens in, its menus and toolbar, the
// rights test before each screen, Refresh, and the questions asked at closing.
class MainWindow : public QMainWindow, public Navigator {
    Q_OBJECT
public:
    MainWindow(AppContext& ctx, Settings* settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load: reads the clinic name, sets the title and the current
    // screen key, and opens the first screen. A failure stops at that step with
    // the error's description; the window is shown all the same.
    void load();

    // Navigator
    void closeScreens(const QStringList& keys) override;
    void openScreen(const QString& key, const QVariant& argument = {}) override;
    void reloadScreens() override;

    // The menu entry or toolbar button with this objectName.
    QAction* action(const QString& objectName) const;
    Screen* openedScreen(const QString& key) const;
    QList<Screen*> openedScreens() const;
    const QString& currentScreenKey() const { return m_currentKey; }
    bool backupWasOffered() const { return m_backupOffered; }
    // The image list the menus and the toolbar draw their icons from.
    const QList<QPixmap>& smallImages() const { return m_smallImages; }

    // How the desktop's own tools and documents are started (tests record them instead).
    using ProgramStarter = std::function<bool(const QString& program)>;
    using DocumentOpener = std::function<void(const QString& file)>;
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    void setDocumentOpener(DocumentOpener opener) { m_openDocument = std::move(opener); }

Q_SIGNALS:
    // The closing questions were answered so that the window closes.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Gives the standard editing keys to the text box that has the focus and the
    // other menu shortcuts to the menus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installExportGate();
    void createMenus();
    void createToolbar();
    void updateAvailability();
    QIcon smallImage(int index) const;

    bool isMenuShortcut(const QKeySequence& keys) const;

    void menuEntryTriggered(const MenuEntry& entry);
    void openGatedScreen(const QString& key, const QString& entryName = {});
    void runAction(const QString& name);
    void accessRights();
    void refresh();
    void startTool(const QStringList& candidates);
    // Opens the screen (or brings it to the front); false when a screen it would
    // close was kept for its typed input, and it did not open.
    bool showScreen(const QString& key, const QVariant& argument = {});
    void closeActiveScreen();
    void openMenuBar();
    // The windows of the open screens with these keys.
    QList<QMdiSubWindow*> screenWindows(const QStringList& keys) const;
    // Asks each screen that holds unsaved input; false as soon as one is to stay.
    bool mayCloseAll(const QList<QMdiSubWindow*>& windows) const;
    // Closes the windows whose screens agree to close, without asking again.
    void closeWindows(const QList<QMdiSubWindow*>& windows);
    // A screen's window no larger than the frame, and inside it.
    void fitIntoFrame(QMdiSubWindow* window);

    AppContext& m_ctx;
    Settings* m_settings;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QPixmap> m_smallImages;
    ProgramStarter m_startProgram;
    DocumentOpener m_openDocument;
    QString m_currentKey; // the current-screen key that Refresh reopens
    bool m_backupOffered = false; // true once the closing backup offer was accepted
    QHash<QString, QAction*> m_actions;
};

} // namespace halvern
