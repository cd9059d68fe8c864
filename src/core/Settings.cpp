#include "core/Settings.h"

#include <sodium.h>

namespace halvern {

Settings::Settings(const QString& file)
    : m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

QString Settings::language() const { return m_settings->value(QStringLiteral("ui/language")).toString(); }

QString Settings::installationName() const { return m_settings->value(QStringLiteral("installation/name")).toString(); }

void Settings::setInstallationName(const QString& name)
{
    m_settings->setValue(QStringLiteral("installation/name"), name);
}

QString Settings::databaseUrl() const
{
    return m_settings->value(QStringLiteral("database/url"), QStringLiteral("sqlite:Database/clinic.db")).toString();
}

void Settings::setDatabaseUrl(const QString& url) { m_settings->setValue(QStringLiteral("database/url"), url); }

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

void Settings::sync() { m_settings->sync(); }

} // namespace halvern
