#pragma once

#include "core/Screen.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace halvern {

class BackupWorker;

// "Back up Database ...": compresses a snapshot of the live database into clinic_backup.bk in a
// folder picked with the folder chooser.
class FRM_BACK_UP : public Screen {
    Q_OBJECT
public:
    explicit FRM_BACK_UP(AppContext& ctx, QWidget* parent = nullptr);
    ~FRM_BACK_UP() override;

    QLabel* Label2;
    QLabel* Label1[2] = {};   // only Label1(1) exists on this screen
    QLineEdit* Text2;
    QPushButton* Command1;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QPushButton* but_gen_rpt;
    QPushButton* cmd_close;

    // Opens the folder chooser and gives the folder it hands back; tests put their own in its place.
    std::function<QString()> choosePath;

    bool isRunning() const;

Q_SIGNALS:
    // The backup ended and its message was shown.
    void backupFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createLayout();
    void connectSignals();

    void Command1_Click();
    void but_gen_rpt_Click();
    void cmd_close_Click();
    void Progress(int Procent);
    void workFinished();

    std::unique_ptr<BackupWorker> m_worker;
};

} // namespace halvern
