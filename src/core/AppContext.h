#pragma once

#include "core/AppGlobals.h"
#include "core/DataFolder.h"

#include <QSqlDatabase>

namespace halvern {

class Messenger;
class Navigator;
class ReportLauncher;
class Settings;

// What a screen needs from the run: the shared connection, the run's records,
// the message boxes, the main window and the report engine. One per run; tests
// make their own with a scripted Messenger and a fresh database.
class AppContext {
public:
    AppContext(QSqlDatabase db, Messenger& messenger, DataFolder folder = {});

    QSqlDatabase db() const { return m_db; }
    void setDb(QSqlDatabase db) { m_db = std::move(db); }
    Messenger& messenger() const { return *m_messenger; }
    const DataFolder& folder() const { return m_folder; }

    AppGlobals& globals() { return m_globals; }
    const AppGlobals& globals() const { return m_globals; }
    // The title every message box carries.
    const QString& title() const { return m_globals.windowTitle; }

    Navigator* navigator() const { return m_navigator; }
    void setNavigator(Navigator* navigator) { m_navigator = navigator; }
    ReportLauncher* reports() const { return m_reports; }
    void setReports(ReportLauncher* reports) { m_reports = reports; }
    Settings* settings() const { return m_settings; }
    void setSettings(Settings* settings) { m_settings = settings; }

private:
    QSqlDatabase m_db;
    Messenger* m_messenger;
    DataFolder m_folder;
    AppGlobals m_globals;
    Navigator* m_navigator = nullptr;
    ReportLauncher* m_reports = nullptr;
    Settings* m_settings = nullptr;
};

} // namespace halvern
