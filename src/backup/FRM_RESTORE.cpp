/*
 * Lets the user browse drives and folders for *.bk files and restore the database from one of
 * them. A drive change or a move in the folder tree goes through chooseFolder, which drops any
 * picked file, lists the folder's backups and records the folder in m_folder. A file click then
 * puts that file's full path in Label1(1), which is the only input Restore It! uses. A drive or
 * folder that cannot be read leads back to the program's data folder through backToProgramDrive,
 * and m_falling stops a second fallback. The restore runs in a BackupWorker; its finish either
 * reloads the open screens and closes, or shows the error and unlocks the inputs.
 */
#include "backup/FRM_RESTORE.h"
#include "core/ScreenKeys.h"

#include "backup/BackupWorker.h"
#include "backup/DriveFolders.h"
#include "core/Navigator.h"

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

FRM_RESTORE::FRM_RESTORE(AppContext& ctx, QWidget* parent) : Screen(ctx, keys::restore, parent)
{
    setWindowTitle(QStringLiteral("Restore Database ...."));
    // Roots are read once; the drive list and every fallback use this snapshot.
    m_roots = DriveFolders::driveRoots();
    createLayout();
    Label1[1]->clear();
    Label3->hide();
    ProgressBar1->hide();
    // The program's data folder, on its drive, is where the screen starts.
    m_programFolder = DriveFolders::accessible(ctx.folder().root()) ? ctx.folder().root() : QDir::homePath();
    // Runs before connectSignals, so setting the starting drive and folder triggers none of the
    // change handlers.
    backToProgramDrive();
    connectSignals();
}

FRM_RESTORE::~FRM_RESTORE() = default;

bool FRM_RESTORE::isRunning() const { return m_worker && m_worker->isRunning(); }

void FRM_RESTORE::createLayout()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* picture = new QLabel;
    picture->setPixmap(DriveFolders::picture(this, 13));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Label1[2] = new QLabel(QStringLiteral("Select Backed Up File and Click on  Restore Button"));
    Label1[2]->setObjectName(QStringLiteral("Label1(2)"));
    Drive1 = new QComboBox;
    Drive1->setObjectName(QStringLiteral("Drive1"));
    DriveFolders::fillDriveList(Drive1, m_roots);
    Dir1 = new QTreeView;
    Dir1->setObjectName(QStringLiteral("Dir1"));
    m_folders = new QFileSystemModel(this);
    DriveFolders::setUpFolderTree(Dir1, m_folders);
    File1 = new QListWidget;
    File1->setObjectName(QStringLiteral("File1"));
    Label1[0] = new QLabel(QStringLiteral("Selected Back Up File Path"));
    Label1[0]->setObjectName(QStringLiteral("Label1(0)"));
    Label1[1] = new QLabel;
    Label1[1]->setObjectName(QStringLiteral("Label1(1)"));
    Label1[1]->setWordWrap(true);
    // Two lines tall even while empty, so the fixed layout already has room for a wrapped path.
    Label1[1]->setMinimumHeight(Label1[1]->fontMetrics().height() * 2);
    Label3 = new QLabel;
    Label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    CMD_RESTORE = new QPushButton(QStringLiteral("Restore It !"));
    CMD_RESTORE->setObjectName(QStringLiteral("CMD_RESTORE"));
    CMD_RESTORE->setAutoDefault(false);

    auto* lists = new QGridLayout;
    lists->addWidget(Drive1, 0, 0);
    lists->addWidget(Dir1, 1, 0);
    // The file list spans both rows, beside the drive list and the tree.
    lists->addWidget(File1, 0, 1, 2, 1);
    lists->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CMD_RESTORE);

    auto* fields = new QVBoxLayout;
    fields->addWidget(Label1[2]);
    fields->addLayout(lists, 1);
    fields->addWidget(Label1[0]);
    fields->addWidget(Label1[1]);
    fields->addWidget(Label3);
    fields->addWidget(ProgressBar1);
    fields->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    layout->addWidget(picture);
    layout->addLayout(fields, 1);
    setFixedSize(640, 420);
}

void FRM_RESTORE::connectSignals()
{
    connect(Drive1, &QComboBox::currentIndexChanged, this, &FRM_RESTORE::Drive1_Change);
    // Follows the tree's current item rather than clicks, so keyboard moves change the folder too.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &FRM_RESTORE::Dir1_Change);
    // This also fires with a null item when chooseFolder clears the list; File1_Click ignores that
    // case.
    connect(File1, &QListWidget::currentItemChanged, this, &FRM_RESTORE::File1_Click);
    connect(CMD_RESTORE, &QPushButton::clicked, this, &FRM_RESTORE::CMD_RESTORE_Click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Escape goes straight to close, so closeEvent decides whether a running restore blocks it.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void FRM_RESTORE::backToProgramDrive()
{
    // Marks the fallback pass, so a failure inside chooseFolder does not call back here again and
    // loop.
    m_falling = true;
    // For example, with roots "/" and "/home/u", the folder "/home/u/app" gives "/home/u".
    const QString drive = DriveFolders::driveOf(m_programFolder, m_roots);
    DriveFolders::selectDrive(Drive1, drive);
    // If the program folder has become unreadable, its drive root is tried instead. If that fails
    // too, chooseFolder shows the message and stops, leaving the lists empty.
    chooseFolder(DriveFolders::accessible(m_programFolder) ? m_programFolder : drive);
    m_falling = false;
}

void FRM_RESTORE::chooseFolder(const QString& path)
{
    {
        // Blocked so that moving the tree does not re-enter chooseFolder through Dir1_Change.
        const QSignalBlocker quiet(Dir1->selectionModel());
        DriveFolders::showFolder(Dir1, m_folders, path);
    }
    // The folder change itself, whether or not the tree could show it.
    Label1[1]->clear();
    File1->clear();
    m_folder.clear();
    // m_folder stays empty on failure, so File1_Click ignores items until a readable folder is
    // chosen.
    if (!DriveFolders::accessible(path)) {
        m_ctx.messenger().information(QStringLiteral("Folder Can not be Accessed ..."), QStringLiteral("Drive not Accessed ..."));
        // Only outside a fallback; during one, the recursion ends here.
        if (!m_falling)
            backToProgramDrive();
        return;
    }
    // Cleaned for File1_Click to join with a name, e.g. "/data/./bk/" becomes "/data/bk".
    m_folder = QDir::cleanPath(path);
    listBackups(m_folder);
}

void FRM_RESTORE::listBackups(const QString& folder)
{
    // Blocked so that clearing and refilling the list does not fire File1_Click.
    const QSignalBlocker quiet(File1);
    File1->clear();
    // Only files are listed, hidden ones included, sorted by name without regard to case.
    const QDir dir(folder, QStringLiteral("*.bk"), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Hidden);
    File1->addItems(dir.entryList());
}

void FRM_RESTORE::Drive1_Change()
{
    // Any chosen file is dropped at once, even when the drive then turns out to be unreadable.
    Label1[1]->clear();
    const QString root = Drive1->currentData().toString();
    if (!DriveFolders::accessible(root)) {
        m_ctx.messenger().information(QStringLiteral("Drive Can not be Accessed ..."), QStringLiteral("Drive not Accessed ..."));
        // Also reselects the program's drive entry quietly, so this handler does not run again.
        backToProgramDrive();
        return;
    }
    chooseFolder(root);
}

void FRM_RESTORE::Dir1_Change()
{
    const QString path = m_folders->filePath(Dir1->currentIndex());
    // An empty path is ignored and leaves the current folder as it is.
    if (!path.isEmpty())
        chooseFolder(path);
}

void FRM_RESTORE::File1_Click(QListWidgetItem* item)
{
    if (!item || m_folder.isEmpty())
        return;
    // For example, folder "/data/bk" and item "a.bk" give "/data/bk/a.bk".
    Label1[1]->setText(QDir(m_folder).filePath(item->text()));
}

void FRM_RESTORE::CMD_RESTORE_Click()
{
    // One restore at a time: a second start while one runs is refused.
    if (isRunning())
        return;
    guarded([&] {
        if (Label1[1]->text().isEmpty()) {
            m_ctx.messenger().information(QStringLiteral("Select Backup File Path and then Click Restore Button..."),
                                          QStringLiteral("Select Path ..."));
            return;
        }
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        Label3->clear();
        Label3->show();
        // All four inputs are locked, so the file cannot change under the running worker.
        // workFinished unlocks them only after a failure.
        for (QWidget* w : {static_cast<QWidget*>(CMD_RESTORE), static_cast<QWidget*>(Drive1),
                           static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
            w->setEnabled(false);
        // Each start makes a fresh worker, which destroys the previous, finished one.
        m_worker = std::make_unique<BackupWorker>(BackupWorker::Kind::Restore, DatabaseBackup::urlOf(m_ctx.db()),
                                                  m_ctx.folder(), Label1[1]->text());
        connect(m_worker.get(), &BackupWorker::Progress, this, &FRM_RESTORE::Progress);
        connect(m_worker.get(), &BackupWorker::finished, this, &FRM_RESTORE::workFinished);
        m_worker->start();
    });
}

void FRM_RESTORE::Progress(int Procent)
{
    // At 100 the decoding is over and the text moves on to the restore step; the test reads the
    // bar, not Procent.
    Label3->setText(QStringLiteral("Uncompressing Database"));
    ProgressBar1->setValue(Procent);
    if (ProgressBar1->value() == 100)
        Label3->setText(QStringLiteral("Restoring Uncompressed File ..."));
}

void FRM_RESTORE::workFinished()
{
    const DatabaseBackup::Outcome o = m_worker->outcome();
    ProgressBar1->setValue(0);
    if (o.ok) {
        // Every open screen shows the restored data from now on.
        if (Navigator* navigator = m_ctx.navigator())
            navigator->reloadScreens();
        // Emitted after the screens were asked to reload and before the screen closes; a success
        // shows no message here.
        Q_EMIT restoreFinished(true);
        close();
        return;
    }
    // Failures show the outcome's description and keep the screen open.
    information(o.description);
    // The live database is as it was; another file may be chosen.
    ProgressBar1->hide();
    Label3->hide();
    for (QWidget* w : {static_cast<QWidget*>(CMD_RESTORE), static_cast<QWidget*>(Drive1),
                       static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
        w->setEnabled(true);
    // Emitted only after the inputs are usable again.
    Q_EMIT restoreFinished(false);
}

void FRM_RESTORE::closeEvent(QCloseEvent* event)
{
    // A running restore goes on to its end; the screen closes itself after a success.
    if (isRunning()) {
        event->ignore();
        return;
    }
    Screen::closeEvent(event);
}

} // namespace halvern
