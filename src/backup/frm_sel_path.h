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
class frm_sel_path : public QDialog {
    Q_OBJECT
public:
    explicit frm_sel_path(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* Drive1;
    QTreeView* Dir1;
    QLabel* Label1[2] = {};
    QPushButton* cmdok;

    QString selectedPath() const;
    // Makes `path` the current folder of Dir1, as a click in the tree would.
    void chooseFolder(const QString& path);

public Q_SLOTS:
    // Escape and the window system's close do nothing: the folder is handed over with Ok.
    void reject() override {}

private:
    void createLayout();
    void Drive1_Change();
    void Dir1_Change();
    void cmdok_Click();

    AppContext& m_ctx;
    QFileSystemModel* m_folders;
    QStringList m_roots;
};

} // namespace halvern
