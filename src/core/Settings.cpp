/*
 * Reads and writes the installation's settings in an INI file through one owned QSettings. Getters
 * read each key with a default. Setters also mark the object changed, so the next sync, or
 * destruction, narrows the written file to owner-only permissions.
 */
#include "core/Settings.h"

#include "data/PrivateFiles.h"

#include <QFile>
#include <algorithm>
#include <sodium.h>

namespace halvern {

Settings::Settings(const QString& file)
    : m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

// Flushes pending setter values to disk and applies the owner-only mode before the object goes
// away.
Settings::~Settings() { sync(); }

QString Settings::language() const { return m_settings->value(QStringLiteral("ui/language")).toString(); }

QString Settings::installationName() const { return m_settings->value(QStringLiteral("installation/name")).toString(); }

void Settings::setInstallationName(const QString& name)
{
    m_settings->setValue(QStringLiteral("installation/name"), name);
    m_changed = true;
}

QString Settings::databaseUrl() const
{
    return m_settings->value(QStringLiteral("database/url"), QStringLiteral("sqlite:Database/clinic.db")).toString();
}

void Settings::setDatabaseUrl(const QString& url)
{
    m_settings->setValue(QStringLiteral("database/url"), url);
    m_changed = true;
}

int Settings::autoLogOffMinutes() const
{
    bool ok = false;
    const int minutes = m_settings->value(QStringLiteral("security/autoLogOffMinutes"), 15).toInt(&ok);
    // An unreadable value gives 15 and a negative one is clamped: "-5" gives 0 (never log off),
    // "abc" gives 15.
    return ok ? std::max(0, minutes) : 15;
}

QString Settings::loginDefaultPassword() const
{
    return m_settings->value(QStringLiteral("login/defaultPassword"), QStringLiteral("7359")).toString();
}

quint64 Settings::passwordOpsLimit() const
{
    return m_settings->value(QStringLiteral("security/passwordOpsLimit"), quint64(crypto_pwhash_OPSLIMIT_INTERACTIVE))
        .toULongLong();
}

quint64 Settings::passwordMemLimit() const
{
    return m_settings->value(QStringLiteral("security/passwordMemLimit"), quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE))
        .toULongLong();
}

void Settings::sync()
{
    m_settings->sync();
    // The file QSettings writes gets the usual mode; one this program wrote is the owner's
    // alone (later writes keep the mode of the file they replace).
    if (m_changed && m_settings->status() == QSettings::NoError && QFile::exists(m_settings->fileName())) {
        QFile::setPermissions(m_settings->fileName(), files::ownerOnly);
        m_changed = false;
    }
}

} // namespace halvern
