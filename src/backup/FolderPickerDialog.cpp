/*
 * A modal folder chooser: a drive list above a folder tree, with the chosen folder written out in
 * a label that selectedPath returns. It starts on the program's data folder, or on the home folder
 * when that cannot be listed. A drive change moves the tree to that drive's root, falling back to
 * the first root when the drive cannot be read. Moving in the tree updates the label through
 * showChosenFolder. Both routes into the label use native separators, so the returned path does
 * too.
 */
#include "backup/FolderPickerDialog.h"

#include "backup/DriveFolders.h"
#include "core/AppContext.h"
#include "core/Messenger.h"
#include "ui/widgets/FormKit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace halvern {

// These flags leave the title bar without a close button. Together with the empty reject, this
// makes Ok the only way out.
FolderPickerDialog::FolderPickerDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_sel_path"));
    setWindowTitle(tr("Select Path ..."));
    setModal(true);
    m_roots = DriveFolders::driveRoots();
    createLayout();

    // The drive and folder of the program's data, as the starting point.
    const QString start = DriveFolders::accessible(m_ctx.folder().root()) ? m_ctx.folder().root() : QDir::homePath();
    // Set before the signals are connected, so the starting position triggers neither handler.
    DriveFolders::selectDrive(m_driveCombo, DriveFolders::driveOf(start, m_roots));
    chooseFolder(start);

    connect(m_driveCombo, &QComboBox::currentIndexChanged, this, &FolderPickerDialog::changeDrive);
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &FolderPickerDialog::showChosenFolder);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FolderPickerDialog::createLayout()
{
    m_driveCombo = new QComboBox;
    m_driveCombo->setObjectName(QStringLiteral("Drive1"));
    DriveFolders::fillDriveList(m_driveCombo, m_roots);
    m_folderTree = new QTreeView;
    m_folderTree->setObjectName(QStringLiteral("Dir1"));
    m_folders = new QFileSystemModel(this);
    DriveFolders::setUpFolderTree(m_folderTree, m_folders);
    m_pathCaption = new QLabel(tr("Current Selected Path ..."));
    m_pathCaption->setObjectName(QStringLiteral("Label1(0)"));
    m_pathLabel = new QLabel;
    m_pathLabel->setObjectName(QStringLiteral("Label1(1)"));
    m_pathLabel->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    m_pathLabel->setWordWrap(true);
    m_okButton = form::button(tr("&Ok"), QStringLiteral("cmdok"));
    // The default button, so Enter accepts the dialog with the label's folder.
    m_okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_driveCombo);
    layout->addWidget(m_folderTree, 1);
    layout->addWidget(m_pathCaption);
    layout->addWidget(m_pathLabel);
    layout->addLayout(form::buttonRow({m_okButton}));
    setFixedSize(420, 420);
}

QString FolderPickerDialog::selectedPath() const { return m_pathLabel->text(); }

void FolderPickerDialog::chooseFolder(const QString& path)
{
    DriveFolders::showFolder(m_folderTree, m_folders, path);
    // The tree may not announce a folder that was current already.
    m_pathLabel->setText(QDir::toNativeSeparators(QDir::cleanPath(path)));
}

void FolderPickerDialog::changeDrive()
{
    const QString root = m_driveCombo->currentData().toString();
    if (!DriveFolders::accessible(root)) {
        m_ctx.messenger().information(tr("Drive Can not be Accessed ..."), tr("Drive not Accessed ..."));
        // Back to the file system's root, which is always there.
        const QString fallback = m_roots.value(0, QStringLiteral("/"));
        // The quiet selection keeps changeDrive from running again for the fallback.
        DriveFolders::selectDrive(m_driveCombo, fallback);
        chooseFolder(fallback);
        return;
    }
    chooseFolder(root);
}

void FolderPickerDialog::showChosenFolder()
{
    const QString path = m_folders->filePath(m_folderTree->currentIndex());
    // An empty path leaves the label on the last folder.
    if (!path.isEmpty())
        m_pathLabel->setText(QDir::toNativeSeparators(path));
}

} // namespace halvern
