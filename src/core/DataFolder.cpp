/*
 * Locates the program's data folder and builds the paths below it. resolve picks the root from the
 * given option first, then HALVERN_HOME, then the platform's generic data location plus
 * "/halvern". ensureLayout makes the folders, then copies in each shipped resource file that is
 * missing, so a file the clinic has changed is never overwritten.
 */
#include "core/DataFolder.h"

#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace halvern {

namespace {
// A target path is the root plus whatever follows this prefix. For example,
// ":/halvern/datafolder/Reports/a.rpt" becomes root + "/Reports/a.rpt".
const QString shippedRoot = QStringLiteral(":/halvern/datafolder");
}

DataFolder::DataFolder(const QString& root)
    : m_root(QDir(root).absolutePath())
{
}

DataFolder DataFolder::resolve(const QString& homeOption)
{
    if (!homeOption.isEmpty())
        return DataFolder(homeOption);
    const QString env = qEnvironmentVariable("HALVERN_HOME");
    if (!env.isEmpty())
        return DataFolder(env);
    return DataFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/halvern"));
}

QString DataFolder::databaseFolder() const { return m_root + QStringLiteral("/Database"); }
QString DataFolder::defaultDatabaseFile() const { return databaseFolder() + QStringLiteral("/clinic.db"); }
QString DataFolder::referenceTextFile() const { return databaseFolder() + QStringLiteral("/Dtab06.rtf"); }
QString DataFolder::reportsFolder() const { return m_root + QStringLiteral("/Reports"); }
QString DataFolder::imagesFolder() const { return m_root + QStringLiteral("/Images"); }
QString DataFolder::helpFile() const { return m_root + QStringLiteral("/Help/index.html"); }
QString DataFolder::settingsFile() const { return m_root + QStringLiteral("/halvern.conf"); }

bool DataFolder::isUnused() const
{
    const QDir dir(m_root);
    // A missing folder counts as unused, and so does one with no entries at all, hidden and system
    // files included.
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool DataFolder::openToOthers() const { return files::openToOthers(m_root); }

void DataFolder::ensureLayout() const
{
    // Folders made here are the owner's alone; one that exists keeps the access it was given.
    for (const QString& dir : {m_root, databaseFolder(), reportsFolder(), imagesFolder()}) {
        if (!files::makePrivateFolder(dir))
            throw std::runtime_error(
                QCoreApplication::translate("DataFolder", "Cannot create the folder %1").arg(dir).toStdString());
    }
    QDirIterator it(shippedRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = m_root + source.mid(shippedRoot.size());
        // An existing file is kept as it is, even if it differs from the shipped copy.
        if (QFile::exists(target))
            continue;
        // The result is not checked; a missing folder shows up as a failed copy just below.
        files::makePrivateFolder(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw std::runtime_error(
                QCoreApplication::translate("DataFolder", "Cannot copy %1").arg(target).toStdString());
        // Resource files come read-only; the clinic may adapt its copies.
        QFile::setPermissions(target, files::ownerOnly);
    }
}

} // namespace halvern
