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
class FRM_RESTORE : public Screen {
    Q_OBJECT
public:
    explicit FRM_RESTORE(AppContext& ctx, QWidget* parent = nullptr);
    ~FRM_RESTORE() override;

    QLabel* Label1[3] = {};
    QComboBox* Drive1;
    QTreeView* Dir1;
    QListWidget* File1;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QPushButton* CMD_RESTORE;

    // The folder whose backup files File1 lists.
    const QString& currentFolder() const { return m_folder; }
    // Makes `path` the current folder, as a click in Dir1 would.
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

    void Drive1_Change();
    void Dir1_Change();
    void File1_Click(QListWidgetItem* item);
    void CMD_RESTORE_Click();
    void Progress(int Procent);
    void workFinished();

    QFileSystemModel* m_folders;
    QStringList m_roots;
    QString m_programFolder;
    QString m_folder;
    bool m_falling = false; // going back to the program's drive after a failure
    std::unique_ptr<BackupWorker> m_worker;
};

} // namespace halvern
