/*
 * Lets the user pick a backup file (*.bk) through a drive list, a folder tree and a file list,
 * then runs a BackupWorker of the Restore kind on it and shows its progress. Choosing a drive or
 * folder goes through chooseFolder, which lists the folder's backups and falls back to the
 * program's drive when the folder cannot be reached. Picking a file writes its full path into
 * m_pathLabel, and that label's text is the only record of the choice that startRestore reads.
 * While the worker runs, the inputs are disabled and closing is refused. finishRestore then either
 * reloads every screen and closes, or re-enables the screen for another try.
 */
#include "backup/RestoreScreen.h"
#include "core/ScreenKeys.h"

#include "backup/BackupWorker.h"
#include "backup/DriveFolders.h"
#include "core/Navigator.h"
#include "ui/widgets/FormKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace halvern {

RestoreScreen::RestoreScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::restore, parent)
{
    setObjectName(QStringLiteral("FRM_RESTORE"));
    setWindowTitle(tr("Restore Database ...."));
    m_roots = DriveFolders::driveRoots();
    createLayout();
    m_pathLabel->clear();
    m_stepLabel->hide();
    m_progressBar->hide();
    // The program's data folder, on its drive, is where the screen starts.
    m_programFolder = DriveFolders::accessible(ctx.folder().root()) ? ctx.folder().root() : QDir::homePath();
    // Signals are connected only after this first selection, so setting up the initial drive and
    // folder cannot run changeDrive or openChosenFolder.
    backToProgramDrive();
    connectSignals();
}

RestoreScreen::~RestoreScreen() = default;

// Before the first restore there is no worker, so this is false.
bool RestoreScreen::isRunning() const { return m_worker && m_worker->isRunning(); }

void RestoreScreen::createLayout()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* picture = new QLabel;
    picture->setPixmap(DriveFolders::picture(this, 13));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_hintLabel = new QLabel(tr("Select Backed Up File and Click on  Restore Button"));
    m_hintLabel->setObjectName(QStringLiteral("Label1(2)"));
    m_driveCombo = new QComboBox;
    m_driveCombo->setObjectName(QStringLiteral("Drive1"));
    DriveFolders::fillDriveList(m_driveCombo, m_roots);
    m_folderTree = new QTreeView;
    m_folderTree->setObjectName(QStringLiteral("Dir1"));
    m_folders = new QFileSystemModel(this);
    DriveFolders::setUpFolderTree(m_folderTree, m_folders);
    m_fileList = new QListWidget;
    m_fileList->setObjectName(QStringLiteral("File1"));
    m_pathCaption = new QLabel(tr("Selected Back Up File Path"));
    m_pathCaption->setObjectName(QStringLiteral("Label1(0)"));
    m_pathLabel = new QLabel;
    m_pathLabel->setObjectName(QStringLiteral("Label1(1)"));
    m_pathLabel->setWordWrap(true);
    // Two lines of height keep a long wrapped path from resizing the fixed-size screen.
    m_pathLabel->setMinimumHeight(m_pathLabel->fontMetrics().height() * 2);
    m_stepLabel = new QLabel;
    m_stepLabel->setObjectName(QStringLiteral("Label3"));
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_restoreButton = form::button(tr("Restore It !"), QStringLiteral("CMD_RESTORE"));

    auto* lists = new QGridLayout;
    lists->addWidget(m_driveCombo, 0, 0);
    lists->addWidget(m_folderTree, 1, 0);
    // The file list spans both rows at the right, while the drive combo sits above the folder
    // tree.
    lists->addWidget(m_fileList, 0, 1, 2, 1);
    // Row 1 holds the folder tree, so it takes all the spare height.
    lists->setRowStretch(1, 1);

    auto* fields = new QVBoxLayout;
    fields->addWidget(m_hintLabel);
    fields->addLayout(lists, 1);
    fields->addWidget(m_pathCaption);
    fields->addWidget(m_pathLabel);
    fields->addWidget(m_stepLabel);
    fields->addWidget(m_progressBar);
    fields->addLayout(form::buttonRow({m_restoreButton}));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    layout->addWidget(picture);
    layout->addLayout(fields, 1);
    setFixedSize(640, 420);
}

void RestoreScreen::connectSignals()
{
    connect(m_driveCombo, &QComboBox::currentIndexChanged, this, &RestoreScreen::changeDrive);
    connect(
        m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &RestoreScreen::openChosenFolder);
    connect(m_fileList, &QListWidget::currentItemChanged, this, &RestoreScreen::chooseFile);
    connect(m_restoreButton, &QPushButton::clicked, this, &RestoreScreen::startRestore);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void RestoreScreen::backToProgramDrive()
{
    // m_falling stops chooseFolder from calling back here when the fallback folder is unreachable
    // too. Without it, an unreachable program folder and drive would recurse with no end.
    m_falling = true;
    const QString drive = DriveFolders::driveOf(m_programFolder, m_roots);
    DriveFolders::selectDrive(m_driveCombo, drive);
    // If the program folder is gone, its drive root is tried instead. If that fails as well,
    // chooseFolder shows its message once and leaves the lists empty.
    chooseFolder(DriveFolders::accessible(m_programFolder) ? m_programFolder : drive);
    m_falling = false;
}

void RestoreScreen::chooseFolder(const QString& path)
{
    {
        // Blocked so that moving the tree's current index to `path` does not re-enter
        // openChosenFolder and call chooseFolder again.
        const QSignalBlocker quiet(m_folderTree->selectionModel());
        DriveFolders::showFolder(m_folderTree, m_folders, path);
    }
    // The folder change itself, whether or not the tree could show it.
    m_pathLabel->clear();
    m_fileList->clear();
    // Clearing m_folder first means chooseFile ignores picks until a reachable folder is set.
    m_folder.clear();
    if (!DriveFolders::accessible(path)) {
        m_ctx.messenger().information(tr("Folder Can not be Accessed ..."), tr("Drive not Accessed ..."));
        if (!m_falling)
            backToProgramDrive();
        return;
    }
    // Cleaned, so a path such as "C:/data/../bk/" is stored as "C:/bk".
    m_folder = QDir::cleanPath(path);
    listBackups(m_folder);
}

void RestoreScreen::listBackups(const QString& folder)
{
    // Blocked so that clearing the list does not call chooseFile.
    const QSignalBlocker quiet(m_fileList);
    m_fileList->clear();
    // Only files, hidden ones included, sorted by name ignoring case. Without QDir::CaseSensitive
    // the filter also matches names like "clinic.BK".
    const QDir dir(folder, QStringLiteral("*.bk"), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Hidden);
    m_fileList->addItems(dir.entryList());
}

void RestoreScreen::changeDrive()
{
    m_pathLabel->clear();
    const QString root = m_driveCombo->currentData().toString();
    if (!DriveFolders::accessible(root)) {
        m_ctx.messenger().information(tr("Drive Can not be Accessed ..."), tr("Drive not Accessed ..."));
        backToProgramDrive();
        return;
    }
    chooseFolder(root);
}

void RestoreScreen::openChosenFolder()
{
    const QString path = m_folders->filePath(m_folderTree->currentIndex());
    if (!path.isEmpty())
        chooseFolder(path);
}

void RestoreScreen::chooseFile(QListWidgetItem* item)
{
    if (!item || m_folder.isEmpty())
        return;
    // The label's text is the chosen path, and startRestore refuses to start while it is empty.
    m_pathLabel->setText(QDir(m_folder).filePath(item->text()));
}

void RestoreScreen::startRestore()
{
    // One restore at a time: a second start while one runs is refused.
    if (isRunning())
        return;
    guarded([&] {
        if (m_pathLabel->text().isEmpty()) {
            m_ctx.messenger().information(
                tr("Select Backup File Path and then Click Restore Button..."), tr("Select Path ..."));
            return;
        }
        m_progressBar->setValue(0);
        m_progressBar->show();
        m_stepLabel->clear();
        m_stepLabel->show();
        // Disabling the inputs keeps the chosen path and folder fixed while the worker reads the
        // file.
        for (QWidget* w : {static_cast<QWidget*>(m_restoreButton), static_cast<QWidget*>(m_driveCombo),
                 static_cast<QWidget*>(m_folderTree), static_cast<QWidget*>(m_fileList)})
            w->setEnabled(false);
        // Any earlier, finished worker is destroyed here. The isRunning check above ensures none
        // is running.
        m_worker = std::make_unique<BackupWorker>(
            BackupWorker::Kind::Restore, DatabaseBackup::urlOf(m_ctx.db()), m_ctx.folder(), m_pathLabel->text());
        connect(m_worker.get(), &BackupWorker::progress, this, &RestoreScreen::showProgress);
        connect(m_worker.get(), &BackupWorker::finished, this, &RestoreScreen::finishRestore);
        m_worker->start();
    });
}

void RestoreScreen::showProgress(int percent)
{
    // Every report shows the uncompressing step until the bar reaches 100. For example, 40 shows
    // "Uncompressing Database" and 100 switches the label to the restore step.
    m_stepLabel->setText(tr("Uncompressing Database"));
    m_progressBar->setValue(percent);
    if (m_progressBar->value() == 100)
        m_stepLabel->setText(tr("Restoring Uncompressed File ..."));
}

void RestoreScreen::finishRestore()
{
    // The outcome is read from the worker that emitted finished, and that worker is still owned by
    // m_worker.
    const DatabaseBackup::Outcome o = m_worker->outcome();
    m_progressBar->setValue(0);
    if (o.ok) {
        // Every open screen shows the restored data from now on.
        if (Navigator* navigator = m_ctx.navigator())
            navigator->reloadScreens();
        Q_EMIT restoreFinished(true);
        close();
        return;
    }
    // The message comes before restoreFinished(false), so listeners see the signal after the user
    // has read it.
    information(o.description);
    // The live database is as it was; another file may be chosen.
    m_progressBar->hide();
    m_stepLabel->hide();
    for (QWidget* w : {static_cast<QWidget*>(m_restoreButton), static_cast<QWidget*>(m_driveCombo),
             static_cast<QWidget*>(m_folderTree), static_cast<QWidget*>(m_fileList)})
        w->setEnabled(true);
    Q_EMIT restoreFinished(false);
}

void RestoreScreen::closeEvent(QCloseEvent* event)
{
    // A running restore goes on to its end; the screen closes itself after a success.
    if (isRunning()) {
        // This also covers the Escape shortcut, which only calls close().
        event->ignore();
        return;
    }
    Screen::closeEvent(event);
}

} // namespace halvern
