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
    const QString& currentScreenKey() const { return file_name; }
    bool backupWasOffered() const { return backupOffered; }

    // Where the desktop's own tools are started; replaced in tests.
    std::function<bool(const QString& program)> startProgram;
    std::function<void(const QString& file)> openDocument;

    QMdiArea* mdiArea;
    QToolBar* Toolbar1;
    QList<QPixmap> SmallImages;

Q_SIGNALS:
    // The closing questions were answered so that the window closes.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void updateAvailability();
    QIcon smallImage(int index) const;

    void menuEntryTriggered(const MenuEntry& entry);
    void gatedEntry(const MenuEntry& entry);
    void runAction(const QString& name);
    void accessRights();
    void refresh();
    void startTool(const QStringList& candidates);
    void showScreen(const QString& key, const QVariant& argument = {});

    AppContext& m_ctx;
    Settings* m_settings;
    QString file_name;           // the current-screen key that Refresh reopens
    bool backupOffered = false;  // true once the closing backup offer was accepted
    QHash<QString, QAction*> m_actions;
};

} // namespace halvern
