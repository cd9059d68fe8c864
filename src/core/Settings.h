#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace halvern {

// The installation's settings, kept in halvern.conf in the data folder.
class Settings {
public:
    explicit Settings(const QString& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Follows "Halvern Software - " in the window title; empty for none.
    QString installationName() const;
    void setInstallationName(const QString& name);

    // sqlite:<file> (relative to the data folder) or postgresql://host:port/db?user=...
    QString databaseUrl() const;
    void setDatabaseUrl(const QString& url);

    // The password box's initial text on the login screen.
    QString loginDefaultPassword() const;

    // Argon2id work factor for password hashes (libsodium's interactive level by default).
    quint64 passwordOpsLimit() const;
    quint64 passwordMemLimit() const;

    // Minutes without use before the program logs off by itself (15 unless set; 0: never).
    int autoLogOffMinutes() const;

    // "ar" or "en"; empty: the desktop's language.
    QString language() const;

    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_changed = false;
};

} // namespace halvern
