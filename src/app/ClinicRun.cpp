#include "app/ClinicRun.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "core/AppContext.h"
#include "core/ClinicDatabase.h"
#include "core/Messenger.h"
#include "core/ReportRequest.h"
#include "core/Settings.h"
#include "data/Database.h"

#include "demo/DemoData.h"
#include "reports/PreviewReportLauncher.h"
#include "reports/ReportPreviewDialog.h"
#include "users/RightsStore.h"
#include "users/LoginDialog.h"

#include <QApplication>
#include <QTimer>
#include <exception>

namespace halvern {

ClinicRun::ClinicRun(const CliOptions& options)
    : m_options(options), m_folder(DataFolder::resolve(options.home)), m_messenger(std::make_unique<DialogMessenger>())
{
}

ClinicRun::~ClinicRun()
{
    m_main.reset();
    m_ctx.reset();
    if (QSqlDatabase::contains(QString::fromLatin1(Database::sharedConnectionName)))
        Database::close();
}

bool ClinicRun::start()
{
    try {
        m_folder.ensureLayout();
    } catch (const std::exception& e) {
        m_messenger->information(QString::fromStdString(e.what()), {});
        return false;
    }
    m_settings = std::make_unique<Settings>(m_folder.settingsFile());
    // Windows come and go between the splash and the main window; the run ends
    // by Escape on the splash, Cancel on the login, or the main window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    m_splash = new SplashScreen;
    connect(m_splash, &SplashScreen::escaped, qApp, [] { QApplication::exit(0); });
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_splash, &SplashScreen::timeUp, this, [this] {
        // Let the splash go before the next window opens.
        QTimer::singleShot(0, this, &ClinicRun::startRouting);
    });
    m_splash->show();
    return true;
}

void ClinicRun::startRouting()
{
    m_splash = nullptr;
    QSqlDatabase db;
    bool created = false;
    try {
        db = openClinicDatabase(m_folder, *m_settings, QString::fromLatin1(Database::sharedConnectionName), &created);
        if (created && m_options.demo)
            DemoData::fill(db, m_folder);
    } catch (const std::exception& e) {
        // A database that cannot be opened ends the run with its description.
        m_messenger->information(QString::fromStdString(e.what()), {});
        QApplication::exit(1);
        return;
    }
    m_ctx = std::make_unique<AppContext>(db, *m_messenger, m_folder);
    m_ctx->setSettings(m_settings.get());
    m_reports = std::make_unique<PreviewReportLauncher>(*m_ctx);
    m_ctx->setReports(m_reports.get());

    try {
        if (RightsStore(db).hasAnyAccount()) {
            auto* login = new LoginDialog(*m_ctx, *m_settings);
            login->setAttribute(Qt::WA_DeleteOnClose);
            connect(login, &QDialog::accepted, this, &ClinicRun::showMainWindow);
            connect(login, &QDialog::rejected, qApp, [] { QApplication::exit(0); });
            login->show();
            return;
        }
    } catch (const std::exception& e) {
        m_messenger->information(QString::fromStdString(e.what()), {});
        QApplication::exit(1);
        return;
    }
    // No account yet: nobody logs in, and the rights string stays empty.
    showMainWindow();
}

void ClinicRun::showMainWindow()
{
    m_main = std::make_unique<MainWindow>(*m_ctx, m_settings.get());
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    m_main->load();
    m_main->showMaximized();
    QApplication::setQuitOnLastWindowClosed(true);
    // With the main window gone the run ends, whatever other window is open.
    connect(m_main.get(), &MainWindow::closed, qApp, [] { QApplication::exit(0); });
}

} // namespace halvern
