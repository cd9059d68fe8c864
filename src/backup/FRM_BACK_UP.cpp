/*
 * Runs a database backup from a fixed-size screen: the user picks a target folder through
 * choosePath, then Create Backup passes the database's address, the program folder and that target
 * to a BackupWorker and starts it. The worker's Progress signal drives the bar and the status
 * text. Its finished signal leads to workFinished, which shows the outcome's message, emits
 * backupFinished and closes the screen. While the worker runs, isRunning makes the path button,
 * the start button and every close request do nothing, so a run can neither be replaced nor cut
 * short from the screen.
 */
#include "backup/FRM_BACK_UP.h"
#include "core/ScreenKeys.h"

#include "backup/BackupWorker.h"
#include "backup/DriveFolders.h"
#include "backup/frm_sel_path.h"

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

FRM_BACK_UP::FRM_BACK_UP(AppContext& ctx, QWidget* parent) : Screen(ctx, keys::backup, parent)
{
    setWindowTitle(QStringLiteral("Back up Database ..."));
    createLayout();
    connectSignals();
    // The progress text and bar stay hidden until a backup starts; but_gen_rpt_Click shows them.
    Label3->hide();
    ProgressBar1->hide();
    // The default chooser runs the folder dialog modally over the top-level window and returns the
    // path it ends on. Because the lambda can be replaced, Command1_Click does not depend on the
    // dialog itself.
    choosePath = [this] {
        frm_sel_path chooser(m_ctx, window());
        chooser.exec();
        return chooser.selectedPath();
    };
}

FRM_BACK_UP::~FRM_BACK_UP() = default;

// False before the first start and once the worker has ended. The worker object is kept until the
// next start replaces it.
bool FRM_BACK_UP::isRunning() const { return m_worker && m_worker->isRunning(); }

void FRM_BACK_UP::createLayout()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* picture = new QLabel;
    picture->setPixmap(DriveFolders::picture(this, 9));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Label2 = new QLabel(QStringLiteral("Select Path and Click on Create Backup."));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #d00000;"));
    Label1[1] = new QLabel(QStringLiteral("Select Path Where to Store Backup"));
    Label1[1]->setObjectName(QStringLiteral("Label1(1)"));
    Text2 = new QLineEdit;
    Text2->setObjectName(QStringLiteral("Text2"));
    // Read-only, so the path comes only from the chooser and never from typing.
    Text2->setReadOnly(true);
    Text2->setMinimumWidth(320);
    Text2->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    Command1 = new QPushButton(QStringLiteral("..."));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setFixedWidth(32);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the percentages the worker reports. Progress compares against its top end,
    // 100.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label3 = new QLabel;
    Label3->setObjectName(QStringLiteral("Label3"));
    but_gen_rpt = new QPushButton(QStringLiteral("Create Backup"));
    but_gen_rpt->setObjectName(QStringLiteral("but_gen_rpt"));
    but_gen_rpt->setAutoDefault(false);
    cmd_close = new QPushButton(QStringLiteral("Close"));
    cmd_close->setObjectName(QStringLiteral("cmd_close"));
    cmd_close->setAutoDefault(false);

    auto* path = new QHBoxLayout;
    path->addWidget(Text2, 1);
    path->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(but_gen_rpt);
    buttons->addWidget(cmd_close);

    auto* fields = new QVBoxLayout;
    fields->addWidget(Label2);
    fields->addSpacing(8);
    fields->addWidget(Label1[1]);
    fields->addLayout(path);
    fields->addSpacing(8);
    fields->addWidget(Label3);
    fields->addWidget(ProgressBar1);
    fields->addStretch();
    fields->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    layout->addWidget(picture);
    layout->addLayout(fields, 1);
    // Room for the progress texts that show later, so the fixed size never clips them.
    setFixedSize(sizeHint().expandedTo(QSize(480, 220)));
}

void FRM_BACK_UP::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FRM_BACK_UP::Command1_Click);
    connect(but_gen_rpt, &QPushButton::clicked, this, &FRM_BACK_UP::but_gen_rpt_Click);
    connect(cmd_close, &QPushButton::clicked, this, &FRM_BACK_UP::cmd_close_Click);
    // Escape anywhere on the screen closes it, before any control sees the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limited to this screen and its children, so Escape pressed in another window leaves this one
    // open.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through cmd_close_Click and so through closeEvent, which refuses while a backup runs.
    connect(escape, &QShortcut::activated, this, &FRM_BACK_UP::cmd_close_Click);
}

void FRM_BACK_UP::Command1_Click()
{
    // Besides the disabled button, this keeps a direct call from changing the path during a run.
    if (isRunning())
        return;
    // An empty return clears the path, and the next start then asks for one.
    guarded([&] { Text2->setText(choosePath()); });
}

void FRM_BACK_UP::but_gen_rpt_Click()
{
    // One backup at a time: a second start while one runs is refused.
    if (isRunning())
        return;
    guarded([&] {
        // Text2 is the only source of the target folder. An empty one stops here, before anything
        // is shown or disabled.
        if (Text2->text().isEmpty()) {
            m_ctx.messenger().information(QStringLiteral("Select Backup File Path and then Click Create Backup Button..."),
                                          QStringLiteral("Select Backup Path ..."));
            return;
        }
        Label3->show();
        ProgressBar1->show();
        // These are never re-enabled here, because workFinished closes the screen instead.
        but_gen_rpt->setEnabled(false);
        Command1->setEnabled(false);
        // Each start builds a fresh worker. Assigning m_worker destroys the previous, finished
        // one.
        m_worker = std::make_unique<BackupWorker>(BackupWorker::Kind::Backup, DatabaseBackup::urlOf(m_ctx.db()),
                                                  m_ctx.folder(), Text2->text());
        // Both connections are made before start, so no progress or finish signal can be missed.
        connect(m_worker.get(), &BackupWorker::Progress, this, &FRM_BACK_UP::Progress);
        connect(m_worker.get(), &BackupWorker::finished, this, &FRM_BACK_UP::workFinished);
        m_worker->start();
    });
}

// Procent runs from 0 to 100. For example, 57 shows "Compressing Database", and once the bar reads
// 100 the text moves on to the save step. The test reads the bar's value, not Procent.
void FRM_BACK_UP::Progress(int Procent)
{
    Label3->setText(QStringLiteral("Compressing Database"));
    ProgressBar1->setValue(Procent);
    if (ProgressBar1->value() == 100)
        Label3->setText(QStringLiteral("Saving Compressed File ..."));
}

void FRM_BACK_UP::workFinished()
{
    const DatabaseBackup::Outcome& o = m_worker->outcome();
    // Exclamation messages go out as warnings; every other icon is shown as information.
    if (o.message.icon == clsHuffman::Message::Exclamation)
        warning(o.message.text);
    else
        information(o.message.text);
    ProgressBar1->setValue(0);
    const bool ok = o.ok;
    // Listeners learn the result only after the message has been shown.
    Q_EMIT backupFinished(ok);
    // Closes after a failure too: the message said what went wrong.
    close();
}

void FRM_BACK_UP::cmd_close_Click() { close(); }

void FRM_BACK_UP::closeEvent(QCloseEvent* event)
{
    // A running backup goes on to its end; the screen closes itself then.
    if (isRunning()) {
        event->ignore();
        return;
    }
    Screen::closeEvent(event);
}

} // namespace halvern
