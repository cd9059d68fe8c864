#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QPixmap;
class QWidget;
class QFileSystemModel;
class QTreeView;

namespace halvern {

// The drive and folder lists of the backup folder chooser and the restore screen. On this system
// the "drives" are the file system's root, the user's home folder and the mounted volumes; the
// folders of all of them hang in one tree.
class DriveFolders {
public:
    // Root first, then the other places in name order.
    static QStringList driveRoots();
    // The drive in `roots` that holds `path` (the longest root it lies below); "/" when none.
    static QString driveOf(const QString& path, const QStringList& roots);
    // True when the folder exists and its entries can be listed.
    static bool accessible(const QString& path);

    // Fills a drive list: each entry shows and carries its root path.
    static void fillDriveList(QComboBox* list, const QStringList& roots);
    // Selects the entry of `root` in a drive list without announcing it (-1 when missing).
    static int selectDrive(QComboBox* list, const QString& root);
    // A folder tree of the whole file system (folders only).
    static void setUpFolderTree(QTreeView* tree, QFileSystemModel* model);
    // Makes `path` the tree's current folder, opened and in view.
    static void showFolder(QTreeView* tree, QFileSystemModel* model, const QString& path);
    // The picture on the left of the backup and restore screens.
    static QPixmap picture(const QWidget* screen, int iconIndex);
};

} // namespace halvern
