#pragma once

#include "clinical/DiseaseStore.h"
#include "core/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Diseases": the clinic's list of diseases, categories at the root level and
// diseases below them. Unlike the other master screens it leaves the other
// screens open.
class frm_diseases : public Screen {
    Q_OBJECT
public:
    explicit frm_diseases(AppContext& ctx, QWidget* parent = nullptr);


    QComboBox* disease_parentId;
    QLineEdit* disease_code;
    QLineEdit* disease_name;
    QPushButton* cmd_save;
    QPushButton* cmd_modify;
    QPushButton* cmd_delete;
    QPushButton* cmd_print;
    RecordGrid* disease_datagrid;

    static QString rootLevel() { return QStringLiteral("ROOT LEVEL"); }

private:
    void createLayout();
    void loadLists();
    void connectSignals();
    void reloadGrid();
    void emptyBoxes();
    // The category and name checks; writing adds the check that the chosen
    // category still exists.
    bool checksPass(bool writing);
    bool codeIsANumber();
    int entryOf(const Disease& parent) const;

    void disease_parentId_chosen(int index);
    void disease_datagrid_rowChosen(const QVariant& key);
    void cmd_save_clicked();
    void cmd_modify_clicked();
    void cmd_delete_clicked();
    void cmd_print_clicked();

    DiseaseStore m_store;
    qint64 m_diseaseId = 0;    // the disease shown; 0 = none
    qint64 m_selDiseaseId = 0; // the chosen category; 0 = root level
};

} // namespace halvern
