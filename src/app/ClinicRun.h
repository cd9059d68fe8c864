#pragma once

#include "app/Cli.h"
#include "core/DataFolder.h"
#include "core/IdleWatch.h"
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
    // The time now for the automatic log-off and the login's lock (tests set a fake clock).
    void setClock(IdleWatch::Clock clock);
    IdleWatch& idleWatch() { return m_idle; }
    // Back to the login window, the open screens and what they hold kept out of sight until the
    // same account logs in again; another account gets a fresh main window. Done by itself after
    // the settings' minutes without use.
    void logOff();

Q_SIGNALS:
    // The run is over, with the process exit code.
    void ended(int code);

private:
    void showMainWindow();
    void showLogin(const QString& offeredLogin);
    void loggedIn();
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
    IdleWatch::Clock m_clock;
    IdleWatch m_idle;
    // While logged off: who was logged in, and the windows hidden from sight.
    QString m_loggedOffLogin;
    qint64 m_loggedOffEmployee = 0;
    QList<QPointer<QWidget>> m_hidden;
};

} // namespace halvern
