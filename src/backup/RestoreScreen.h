#pragma once

#include "core/Screen.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace halvern {

class BackupWorker;

// "Restore Database ....": puts a chosen backup file (*.bk) in place of the live database, after
// the whole backup has been decoded and checked.
class RestoreScreen : public Screen {
    Q_OBJECT
public:
    explicit RestoreScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~RestoreScreen() override;

    // The folder whose backup files the file list (File1) shows.
    const QString& currentFolder() const { return m_folder; }
    // Makes `path` the current folder, as a click in the folder tree (Dir1) would.
    void chooseFolder(const QString& path);
    bool isRunning() const;

Q_SIGNALS:
    // The restore ended (after its message, if any).
    void restoreFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createLayout();
    void connectSignals();
    void backToProgramDrive();
    void listBackups(const QString& folder);

    void changeDrive();
    void openChosenFolder();
    void chooseFile(QListWidgetItem* item);
    void startRestore();
    void showProgress(int percent);
    void finishRestore();

    QLabel* m_hintLabel;
    QComboBox* m_driveCombo;
    QTreeView* m_folderTree;
    QListWidget* m_fileList;
    QLabel* m_pathCaption;
    QLabel* m_pathLabel; // the chosen backup file
    QLabel* m_stepLabel;
    QProgressBar* m_progressBar;
    QPushButton* m_restoreButton;

    QFileSystemModel* m_folders;
    QStringList m_roots;
    QString m_programFolder;
    QString m_folder;
    bool m_falling = false; // going back to the program's drive after a failure
    std::unique_ptr<BackupWorker> m_worker;
};

} // namespace halvern
