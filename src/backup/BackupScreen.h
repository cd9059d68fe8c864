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
class BackupScreen : public Screen {
    Q_OBJECT
public:
    explicit BackupScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~BackupScreen() override;

    // What opens the folder chooser and gives the folder it hands back; tests put their own here.
    void setFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }

    bool isRunning() const;

Q_SIGNALS:
    // The backup ended and its message was shown.
    void backupFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createLayout();
    void connectSignals();

    void chooseFolder();
    void startBackup();
    void showProgress(int percent);
    void finishBackup();

    QLabel* m_hintLabel;
    QLabel* m_folderCaption;
    QLineEdit* m_folderEdit;
    QPushButton* m_chooseFolderButton;
    QProgressBar* m_progressBar;
    QLabel* m_stepLabel;
    QPushButton* m_backupButton;
    QPushButton* m_closeButton;

    std::function<QString()> m_chooseFolder;
    std::unique_ptr<BackupWorker> m_worker;
};

} // namespace halvern
