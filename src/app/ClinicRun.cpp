#include "app/ClinicRun.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "backup/DatabaseBackup.h"
#include "core/AppContext.h"
#include "core/ClinicDatabase.h"
#include "core/Messenger.h"
#include "core/ReportRequest.h"
#include "core/Settings.h"
#include "data/AuditTrail.h"
#include "data/Database.h"

#include "demo/DemoData.h"
#include "patients/PatientDirectory.h"
#include "reports/PreviewReportLauncher.h"
#include "reports/ReportPreviewDialog.h"
#include "users/LoginDialog.h"
#include "users/RightsStore.h"

#include <QApplication>
#include <QTimer>
#include <exception>

namespace halvern {

namespace {

// How many of the newest audit events each start checks.
constexpr qint64 startupSample = 1000;

} // namespace

ClinicRun::ClinicRun(const CliOptions& options, Messenger* messenger)
    : m_options(options)
    , m_folder(DataFolder::resolve(options.home))
    , m_messenger(messenger)
{
    if (!m_messenger) {
        m_ownMessenger = std::make_unique<DialogMessenger>();
        m_messenger = m_ownMessenger.get();
    }
    // The run ends by Escape on the splash, Cancel on the login, a database that cannot be
    // opened, or the main window closing.
    connect(this, &ClinicRun::ended, qApp, [](int code) { QApplication::exit(code); });
    connect(&m_idle, &IdleWatch::idle, this, &ClinicRun::logOff);
}

void ClinicRun::setClock(IdleWatch::Clock clock)
{
    m_clock = clock;
    m_idle.setClock(std::move(clock));
}

ClinicRun::~ClinicRun()
{
    delete m_login;
    m_main.reset();
    m_ctx.reset();
    if (QSqlDatabase::contains(QString::fromLatin1(Database::sharedConnectionName)))
        Database::close();
}

void ClinicRun::end(int code) { Q_EMIT ended(code); }

bool ClinicRun::prepare()
{
    // Only a folder that has never held anything may get a new, empty clinic.
    m_newFolder = m_folder.isUnused();
    try {
        m_folder.ensureLayout();
    } catch (const std::exception& e) {
        m_messenger->information(QString::fromStdString(e.what()), {});
        return false;
    }
    if (m_folder.openToOthers()) {
        m_messenger->warning(tr("The data folder %1 can be read by other accounts of this computer, "
                                "and it holds patient data. Make it private to the clinic's account "
                                "(for example: chmod 700 \"%1\").")
                                 .arg(m_folder.root()),
            {});
    }
    DatabaseBackup::removeStaleWork(m_folder);
    m_settings = std::make_unique<Settings>(m_folder.settingsFile());
    return true;
}

bool ClinicRun::start()
{
    if (!prepare())
        return false;
    // Windows come and go between the splash and the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    m_splash = new SplashScreen;
    connect(m_splash, &SplashScreen::escaped, this, [this] { end(0); });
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
        db = openClinicDatabase(m_folder, *m_settings, QString::fromLatin1(Database::sharedConnectionName),
            m_newFolder ? MissingDatabase::Create : MissingDatabase::Refuse, &created);
        if (created && m_options.demo)
            DemoData::fill(db, m_folder);
    } catch (const std::exception& e) {
        // A database that cannot be found or opened ends the run with its description; it is
        // never replaced by a new, empty clinic.
        m_messenger->information(QString::fromStdString(e.what()), {});
        end(1);
        return;
    }
    // A sample of the audit trail: its newest events must follow one from another.
    try {
        const AuditCheck check = AuditTrail::verify(db, startupSample);
        if (!check.ok()) {
            m_messenger->warning(tr("The audit trail is broken at event %1: %2\nSomeone changed or removed events "
                                    "outside the program; \"halvern audit verify\" checks the whole trail.")
                                     .arg(*check.brokenAt)
                                     .arg(check.problem),
                {});
        }
    } catch (const std::exception& e) {
        m_messenger->warning(tr("The audit trail cannot be checked: %1").arg(QString::fromStdString(e.what())), {});
    }
    m_ctx = std::make_unique<AppContext>(db, *m_messenger, m_folder);
    m_ctx->setSettings(m_settings.get());
    m_reports = std::make_unique<PreviewReportLauncher>(*m_ctx);
    m_ctx->setReports(m_reports.get());

    try {
        if (RightsStore(db).hasAnyAccount()) {
            showLogin({});
            return;
        }
    } catch (const std::exception& e) {
        m_messenger->information(QString::fromStdString(e.what()), {});
        end(1);
        return;
    }
    // No account yet: nobody logs in, and the rights string stays empty.
    showMainWindow();
}

void ClinicRun::showLogin(const QString& offeredLogin)
{
    m_login = new LoginDialog(*m_ctx, *m_settings);
    m_login->setClock(m_clock);
    if (!offeredLogin.isEmpty())
        m_login->offerLogin(offeredLogin);
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_login, &QDialog::accepted, this, &ClinicRun::loggedIn);
    connect(m_login, &QDialog::rejected, this, [this] { end(0); });
    m_login->show();
}

void ClinicRun::loggedIn()
{
    m_login = nullptr; // it deletes itself
    if (!m_main) {
        showMainWindow();
        return;
    }
    const AppGlobals& who = m_ctx->globals();
    if (who.loginName == m_loggedOffLogin && who.employeeId == m_loggedOffEmployee) {
        // The same account finds its screens as it left them, typed input and all.
        for (const QPointer<QWidget>& w : std::as_const(m_hidden)) {
            if (w)
                w->show();
        }
        m_hidden.clear();
        QApplication::setQuitOnLastWindowClosed(true);
        m_idle.start(m_settings->autoLogOffMinutes());
        return;
    }
    // Another account: what the last one typed is not for it. The main window goes without its
    // closing questions, and with it every screen.
    m_hidden.clear();
    m_main.reset();
    showMainWindow();
}

void ClinicRun::logOff()
{
    if (!m_main || (m_login && m_login->isVisible()))
        return;
    m_idle.stop();
    m_loggedOffLogin = m_ctx->globals().loginName;
    m_loggedOffEmployee = m_ctx->globals().employeeId;
    try {
        AuditTrail::record(m_ctx->db(), QStringLiteral("log-off"), {}, {});
    } catch (const std::exception& e) {
        qWarning("The log-off could not be recorded: %s", e.what());
    }
    QApplication::setQuitOnLastWindowClosed(false);
    m_hidden.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            m_hidden.append(w);
            w->hide();
        }
    }
    showLogin(m_loggedOffLogin);
}

void ClinicRun::showMainWindow()
{
    // Every patient box finds patients in one copy, read from now on in the background.
    try {
        PatientDirectory::of(m_ctx->db());
    } catch (const std::exception& e) {
        // The boxes then ask the database until the copy can be read.
        qWarning("The patient directory cannot start: %s", e.what());
    }
    m_main = std::make_unique<MainWindow>(*m_ctx, m_settings.get());
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    m_main->load();
    m_main->showMaximized();
    QApplication::setQuitOnLastWindowClosed(true);
    // With the main window gone the run ends, whatever other window is open.
    connect(m_main.get(), &MainWindow::closed, this, [this] { end(0); });
    // Only a clinic with accounts has someone to log off.
    if (!m_ctx->globals().loginName.isEmpty())
        m_idle.start(m_settings->autoLogOffMinutes());
}

} // namespace halvern
