/*
 * Modal folder picker: a drive combo box above a folder tree, with the chosen folder shown in
 * Label1(1) and returned by selectedPath(). The constructor collects the drive roots, builds the
 * widgets and starts at the drive and folder of the program's data root, or the home folder when
 * that root is not accessible. The change handlers are connected only after the start is set, so
 * setting it runs none of them. A drive change moves the tree to that root, or to the first root
 * with a message when the drive cannot be accessed, and a tree selection updates the label.
 * reject() is empty, so only Ok closes the dialog.
 */
#include "backup/frm_sel_path.h"

#include "backup/DriveFolders.h"
#include "core/AppContext.h"
#include "core/Messenger.h"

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

frm_sel_path::frm_sel_path(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_sel_path"));
    setWindowTitle(QStringLiteral("Select Path ..."));
    setModal(true);
    // Must come before createLayout(), which fills the drive list from m_roots.
    m_roots = DriveFolders::driveRoots();
    createLayout();

    // The drive and folder of the program's data, as the starting point.
    const QString start = DriveFolders::accessible(m_ctx.folder().root()) ? m_ctx.folder().root() : QDir::homePath();
    DriveFolders::selectDrive(Drive1, DriveFolders::driveOf(start, m_roots));
    chooseFolder(start);

    // Connected after the start has been set, so the initial selection triggers no handler.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &frm_sel_path::Drive1_Change);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, &frm_sel_path::Dir1_Change);
    connect(cmdok, &QPushButton::clicked, this, &frm_sel_path::cmdok_Click);
}

void frm_sel_path::createLayout()
{
    Drive1 = new QComboBox;
    Drive1->setObjectName(QStringLiteral("Drive1"));
    DriveFolders::fillDriveList(Drive1, m_roots);
    Dir1 = new QTreeView;
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // Parented to the dialog, so it is deleted with it.
    m_folders = new QFileSystemModel(this);
    DriveFolders::setUpFolderTree(Dir1, m_folders);
    Label1[0] = new QLabel(QStringLiteral("Current Selected Path ..."));
    Label1[0]->setObjectName(QStringLiteral("Label1(0)"));
    Label1[1] = new QLabel;
    Label1[1]->setObjectName(QStringLiteral("Label1(1)"));
    Label1[1]->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    Label1[1]->setWordWrap(true);
    cmdok = new QPushButton(QStringLiteral("&Ok"));
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);
    layout->addWidget(Label1[0]);
    layout->addWidget(Label1[1]);
    layout->addLayout(buttons);
    setFixedSize(420, 420);
}

// Returns the label's text, which is the cleaned path with native separators rather than a model
// index.
QString frm_sel_path::selectedPath() const { return Label1[1]->text(); }

void frm_sel_path::chooseFolder(const QString& path)
{
    DriveFolders::showFolder(Dir1, m_folders, path);
    // The tree may not announce a folder that was current already.
    Label1[1]->setText(QDir::toNativeSeparators(QDir::cleanPath(path)));
}

void frm_sel_path::Drive1_Change()
{
    // The item's data is used as the drive's root path.
    const QString root = Drive1->currentData().toString();
    if (!DriveFolders::accessible(root)) {
        m_ctx.messenger().information(QStringLiteral("Drive Can not be Accessed ..."), QStringLiteral("Drive not Accessed ..."));
        // Back to the file system's root, which is always there.
        const QString fallback = m_roots.value(0, QStringLiteral("/"));
        DriveFolders::selectDrive(Drive1, fallback);
        chooseFolder(fallback);
        return;
    }
    chooseFolder(root);
}

void frm_sel_path::Dir1_Change()
{
    const QString path = m_folders->filePath(Dir1->currentIndex());
    // An invalid index gives an empty path, and then the label keeps its last folder.
    if (!path.isEmpty())
        Label1[1]->setText(QDir::toNativeSeparators(path));
}

void frm_sel_path::cmdok_Click() { accept(); }

} // namespace halvern
