/*
 * Gathers the places a folder chooser offers as drives and wires Qt widgets to browse them.
 * driveRoots collects drive roots, the home folder and mounted volumes outside system areas.
 * driveOf maps a path to the deepest of those roots. The combo-box helpers fill and select without
 * emitting signals. The tree helpers show a read-only, folders-only file-system model and bring a
 * chosen folder into view.
 */
#include "backup/DriveFolders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

namespace halvern {

namespace {

// Volumes of the system's own plumbing, never a place for a backup.
bool isSystemPlace(const QString& path)
{
    // A path equal to or below a prefix counts as a system place, except media under /run/media/,
    // which stays on offer even though it lies under /run.
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/etc", "/usr", "/var/lib"}) {
        const QString p = QLatin1String(prefix);
        if (path == p || path.startsWith(p + u'/'))
            return !path.startsWith(QLatin1String("/run/media/"));
    }
    return false;
}

} // namespace

QStringList DriveFolders::driveRoots()
{
    QStringList places;
    for (const QFileInfo& drive : QDir::drives())
        places << QDir::cleanPath(drive.absoluteFilePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (QFileInfo(home).isDir())
        places << home;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() && !isSystemPlace(root))
            places << root;
    }
    // One folder can come from several sources, such as the home folder that is also a mounted
    // volume; paths were cleaned first, so equal folders are spelled alike.
    places.removeDuplicates();
    // "/" sorts first, and the rest follow in plain string order.
    std::sort(places.begin(), places.end(), [](const QString& a, const QString& b) {
        if ((a == QLatin1String("/")) != (b == QLatin1String("/")))
            return a == QLatin1String("/");
        return a < b;
    });
    return places;
}

QString DriveFolders::driveOf(const QString& path, const QStringList& roots)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString best;
    for (const QString& root : roots) {
        // The longest matching root wins: for /media/usb/x with the roots "/" and "/media/usb",
        // the longer one is chosen. The added '/' keeps /media/usb2 from matching /media/usb.
        const bool below = clean == root || root == QLatin1String("/") || clean.startsWith(root + u'/');
        if (below && root.size() > best.size())
            best = root;
    }
    // When no root matches, for example when the list is empty, "/" is returned.
    return best.isEmpty() ? QStringLiteral("/") : best;
}

bool DriveFolders::accessible(const QString& path)
{
    const QFileInfo info(path);
    // A folder must be executable to be entered and listed inside.
    return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

void DriveFolders::fillDriveList(QComboBox* list, const QStringList& roots)
{
    // The blocker keeps clear() and addItem() from emitting currentIndexChanged to listeners.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QString& root : roots)
        list->addItem(root, root);
}

int DriveFolders::selectDrive(QComboBox* list, const QString& root)
{
    const QSignalBlocker quiet(list);
    const int index = list->findData(root);
    // An unknown root leaves the current selection as it is and returns -1.
    if (index >= 0)
        list->setCurrentIndex(index);
    return index;
}

void DriveFolders::setUpFolderTree(QTreeView* tree, QFileSystemModel* model)
{
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    model->setRootPath(QStringLiteral("/"));
    tree->setModel(model);
    // Only the name column stays visible.
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->hide();
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Folders are read in the background: the current one comes into view once its folder is in.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree] {
        if (tree->currentIndex().isValid())
            tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void DriveFolders::showFolder(QTreeView* tree, QFileSystemModel* model, const QString& path)
{
    const QModelIndex index = model->index(QDir::cleanPath(path));
    // A path the model cannot resolve leaves the tree unchanged.
    if (!index.isValid())
        return;
    // Every ancestor is expanded first, so the folder's row can be shown.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        tree->expand(above);
    tree->setCurrentIndex(index);
    tree->expand(index);
    tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QPixmap DriveFolders::picture(const QWidget* screen, int iconIndex)
{
    // The menu's own picture of the entry when the program carries it, else the system's drive.
    const QString file = QStringLiteral(":/halvern/icons/img%1.svg").arg(iconIndex);
    // The icon is drawn at 64 by 64 pixels.
    const QIcon icon = QFile::exists(file) ? QIcon(file) : screen->style()->standardIcon(QStyle::SP_DriveHDIcon);
    return icon.pixmap(64, 64);
}

} // namespace halvern
