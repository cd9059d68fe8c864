#pragma once

#include "core/Screen.h"
#include "staff/DesignationStore.h"

class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "DESIGNATIONS": the job titles employees hold. The doctor ("D") and super
// administrator ("SA") codes cannot be edited here.
class DesignationsScreen : public Screen {
    Q_OBJECT
public:
    explicit DesignationsScreen(AppContext& ctx, QWidget* parent = nullptr);


    QLineEdit* desig_code;
    QLineEdit* desig_name;
    QPushButton* cmd_save;
    QPushButton* cmd_modify;
    QPushButton* cmd_delete;
    RecordGrid* desig_datagrid;

private:
    void createLayout();
    void connectSignals();
    void reloadGrid();
    void emptyBoxes();

    void desig_datagrid_rowChosen(const QVariant& key);
    void cmd_save_clicked();
    void cmd_modify_clicked();
    void cmd_delete_clicked();

    DesignationStore m_store;
    qint64 m_desigId = 0; // the designation shown; 0 = none
};

} // namespace halvern
