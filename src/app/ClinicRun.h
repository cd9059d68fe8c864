#pragma once

#include "app/Cli.h"
#include "core/DataFolder.h"
#include "users/LoginDialog.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace halvern {

class AppContext;
class MainWindow;
class Messenger;
class ReportLauncher;
class Settings;
class SplashScreen;

// One run of the application with its windows: the splash, the start routing
// (login or straight to the main window), the main window, and the end of the run.
class ClinicRun : public QObject {
    Q_OBJECT
public:
    // `messenger` shows the run's messages; without one, real message boxes.
    explicit ClinicRun(const CliOptions& options, Messenger* messenger = nullptr);
    ~ClinicRun() override;

    // Prepares the data folder and shows the splash; returns false when the folder cannot be prepared.
    bool start();
    // The data folder and settings, without the splash (start() runs it first).
    bool prepare();
    // Opens the database and shows the login or, with no account yet, the main window. A
    // database that cannot be found or opened is named in a message and ends the run.
    void startRouting();

    MainWindow* mainWindow() const { return m_main.get(); }
    LoginDialog* loginWindow() const { return m_login; }

Q_SIGNALS:
    // The run is over, with the process exit code.
    void ended(int code);

private:
    void showMainWindow();
    void end(int code);

    CliOptions m_options;
    DataFolder m_folder;
    bool m_newFolder = false;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Messenger> m_ownMessenger;
    Messenger* m_messenger = nullptr;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<ReportLauncher> m_reports;
    std::unique_ptr<MainWindow> m_main;
    QPointer<LoginDialog> m_login;
    SplashScreen* m_splash = nullptr;
};

} // namespace halvern
