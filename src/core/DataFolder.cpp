#include "core/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace halvern {

namespace {
const QString shippedRoot = QStringLiteral(":/halvern/datafolder");
}

DataFolder::DataFolder(const QString& root) : m_root(QDir(root).absolutePath()) {}

DataFolder DataFolder::resolve(const QString& homeOption)
{
    if (!homeOption.isEmpty())
        return DataFolder(homeOption);
    const QString env = qEnvironmentVariable("HALVERN_HOME");
    if (!env.isEmpty())
        return DataFolder(env);
    return DataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/halvern"));
}

QString DataFolder::databaseFolder() const { return m_root + QStringLiteral("/Database"); }
QString DataFolder::defaultDatabaseFile() const { return databaseFolder() + QStringLiteral("/clinic.db"); }
QString DataFolder::referenceTextFile() const { return databaseFolder() + QStringLiteral("/Dtab06.rtf"); }
QString DataFolder::reportsFolder() const { return m_root + QStringLiteral("/Reports"); }
QString DataFolder::imagesFolder() const { return m_root + QStringLiteral("/Images"); }
QString DataFolder::helpFile() const { return m_root + QStringLiteral("/Help/index.html"); }
QString DataFolder::settingsFile() const { return m_root + QStringLiteral("/halvern.conf"); }

void DataFolder::ensureLayout() const
{
    for (const QString& dir : {m_root, databaseFolder(), reportsFolder(), imagesFolder()}) {
        if (!QDir().mkpath(dir))
            throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(dir).toStdString());
    }
    QDirIterator it(shippedRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = m_root + source.mid(shippedRoot.size());
        if (QFile::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw std::runtime_error(QStringLiteral("Cannot copy %1").arg(target).toStdString());
        // Resource files come read-only; the clinic may adapt its copies.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace halvern
