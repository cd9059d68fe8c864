#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace halvern {

class AppContext;

// "Select Path ...": the folder chooser of the backup screen, opened modally. Only Ok closes it;
// it hands back the folder shown in Label1(1).
class FolderPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderPickerDialog(AppContext& ctx, QWidget* parent = nullptr);

    QString selectedPath() const;
    // Makes `path` the current folder of the tree, as a click in it would.
    void chooseFolder(const QString& path);

public Q_SLOTS:
    // Escape and the window system's close do nothing: the folder is handed over with Ok.
    void reject() override { }

private:
    void createLayout();
    void changeDrive();
    void showChosenFolder();

    AppContext& m_ctx;
    QComboBox* m_driveCombo;
    QTreeView* m_folderTree;
    QLabel* m_pathCaption;
    QLabel* m_pathLabel; // the folder handed back
    QPushButton* m_okButton;
    QFileSystemModel* m_folders;
    QStringList m_roots;
};

} // namespace halvern
