/*
 * Runs a database backup into a chosen folder on a background BackupWorker, then reports its
 * outcome. The user picks a folder through m_chooseFolder, and startBackup builds the worker from
 * the database URL, the data folder and that path. The worker's progress and finished signals
 * drive showProgress and then finishBackup. finishBackup shows the message, emits backupFinished
 * and closes the screen, and closeEvent refuses to close while the worker is still running.
 */
#include "backup/BackupScreen.h"
#include "core/ScreenKeys.h"

#include "backup/BackupWorker.h"
#include "backup/DriveFolders.h"
#include "backup/FolderPickerDialog.h"
#include "ui/widgets/FormKit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace halvern {

BackupScreen::BackupScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::backup, parent)
{
    setObjectName(QStringLiteral("FRM_BACK_UP"));
    setWindowTitle(tr("Back up Database ..."));
    createLayout();
    connectSignals();
    // The progress widgets stay hidden until a backup starts.
    m_stepLabel->hide();
    m_progressBar->hide();
    // Folder choice goes through this member; by default it is a modal FolderPickerDialog whose
    // selected path is returned.
    m_chooseFolder = [this] {
        FolderPickerDialog chooser(m_ctx, window());
        chooser.exec();
        return chooser.selectedPath();
    };
}

BackupScreen::~BackupScreen() = default;

// False when no backup was ever started.
bool BackupScreen::isRunning() const { return m_worker && m_worker->isRunning(); }

void BackupScreen::createLayout()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* picture = new QLabel;
    picture->setPixmap(DriveFolders::picture(this, 9));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_hintLabel = new QLabel(tr("Select Path and Click on Create Backup."));
    m_hintLabel->setObjectName(QStringLiteral("Label2"));
    m_hintLabel->setStyleSheet(QStringLiteral("color: #d00000;"));
    m_folderCaption = new QLabel(tr("Select Path Where to Store Backup"));
    m_folderCaption->setObjectName(QStringLiteral("Label1(1)"));
    m_folderEdit = new QLineEdit;
    m_folderEdit->setObjectName(QStringLiteral("Text2"));
    // Read-only, so the path only comes from the folder picker.
    m_folderEdit->setReadOnly(true);
    m_folderEdit->setMinimumWidth(320);
    m_folderEdit->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    m_chooseFolderButton = new QPushButton(QStringLiteral("..."));
    m_chooseFolderButton->setObjectName(QStringLiteral("Command1"));
    // Off, so Enter does not trigger the folder button by default.
    m_chooseFolderButton->setAutoDefault(false);
    m_chooseFolderButton->setFixedWidth(32);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    // Matches the worker's percent values.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_stepLabel = new QLabel;
    m_stepLabel->setObjectName(QStringLiteral("Label3"));
    m_backupButton = form::button(tr("Create Backup"), QStringLiteral("but_gen_rpt"));
    m_closeButton = form::button(tr("Close"), QStringLiteral("cmd_close"));

    auto* path = new QHBoxLayout;
    path->addWidget(m_folderEdit, 1);
    path->addWidget(m_chooseFolderButton);

    auto* fields = new QVBoxLayout;
    fields->addWidget(m_hintLabel);
    fields->addSpacing(8);
    fields->addWidget(m_folderCaption);
    fields->addLayout(path);
    fields->addSpacing(8);
    fields->addWidget(m_stepLabel);
    fields->addWidget(m_progressBar);
    fields->addStretch();
    fields->addLayout(form::buttonRow({m_backupButton, m_closeButton}));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    layout->addWidget(picture);
    layout->addLayout(fields, 1);
    // Room for the progress texts that show later, so the fixed size never clips them.
    setFixedSize(sizeHint().expandedTo(QSize(480, 220)));
}

void BackupScreen::connectSignals()
{
    connect(m_chooseFolderButton, &QPushButton::clicked, this, &BackupScreen::chooseFolder);
    connect(m_backupButton, &QPushButton::clicked, this, &BackupScreen::startBackup);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape anywhere on the screen closes it, before any control sees the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void BackupScreen::chooseFolder()
{
    if (isRunning())
        return;
    guarded([&] { m_folderEdit->setText(m_chooseFolder()); });
}

void BackupScreen::startBackup()
{
    // One backup at a time: a second start while one runs is refused.
    if (isRunning())
        return;
    guarded([&] {
        // With no folder chosen, the user is told so and no worker is created.
        if (m_folderEdit->text().isEmpty()) {
            m_ctx.messenger().information(
                tr("Select Backup File Path and then Click Create Backup Button..."), tr("Select Backup Path ..."));
            return;
        }
        m_stepLabel->show();
        m_progressBar->show();
        // Both buttons stay disabled for good, because finishBackup closes the screen.
        m_backupButton->setEnabled(false);
        m_chooseFolderButton->setEnabled(false);
        // Replaces any earlier worker; that one has already finished, or isRunning would have
        // returned before this point.
        m_worker = std::make_unique<BackupWorker>(
            BackupWorker::Kind::Backup, DatabaseBackup::urlOf(m_ctx.db()), m_ctx.folder(), m_folderEdit->text());
        // Connected before start(), so no progress or finished signal can be missed.
        connect(m_worker.get(), &BackupWorker::progress, this, &BackupScreen::showProgress);
        connect(m_worker.get(), &BackupWorker::finished, this, &BackupScreen::finishBackup);
        m_worker->start();
    });
}

void BackupScreen::showProgress(int percent)
{
    m_stepLabel->setText(tr("Compressing Database"));
    m_progressBar->setValue(percent);
    // Once the bar reaches 100, the step text switches to the saving step.
    if (m_progressBar->value() == 100)
        m_stepLabel->setText(tr("Saving Compressed File ..."));
}

void BackupScreen::finishBackup()
{
    const DatabaseBackup::Outcome& o = m_worker->outcome();
    if (o.message.icon == BackupFileCodec::Message::Exclamation)
        warning(o.message.text);
    else
        information(o.message.text);
    m_progressBar->setValue(0);
    const bool ok = o.ok;
    // Emitted before close(), so listeners hear the result while the screen still exists.
    Q_EMIT backupFinished(ok);
    // Closes after a failure too: the message said what went wrong.
    close();
}

void BackupScreen::closeEvent(QCloseEvent* event)
{
    // A running backup goes on to its end; the screen closes itself then.
    if (isRunning()) {
        // Ignoring the event keeps the screen open, and with it the worker and the connections it
        // reports through.
        event->ignore();
        return;
    }
    Screen::closeEvent(event);
}

} // namespace halvern
