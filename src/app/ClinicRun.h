#pragma once

#include "app/Cli.h"
#include "core/DataFolder.h"

#include <QObject>
#include <memory>

namespace halvern {

class AppContext;
class DialogMessenger;
class MainWindow;
class ReportLauncher;
class Settings;
class SplashScreen;

// One run of the application with its windows: the splash, the start routing
// (login or straight to the main window), the main window, and the end of the run.
class ClinicRun : public QObject {
    Q_OBJECT
public:
    explicit ClinicRun(const CliOptions& options);
    ~ClinicRun() override;

    // Shows the splash; returns false when the data folder cannot be prepared.
    bool start();

private:
    void startRouting();
    void showMainWindow();

    CliOptions m_options;
    DataFolder m_folder;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<DialogMessenger> m_messenger;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<ReportLauncher> m_reports;
    std::unique_ptr<MainWindow> m_main;
    SplashScreen* m_splash = nullptr;
};

} // namespace halvern
