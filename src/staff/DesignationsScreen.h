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

private:
    void createLayout();
    void connectSignals();
    void reloadGrid();
    void emptyBoxes();

    void showChosenRow(const QVariant& key);
    void saveDesignation();
    void updateDesignation();
    void deleteDesignation();

    QLineEdit* m_codeEdit;
    QLineEdit* m_nameEdit;
    QPushButton* m_saveButton;
    QPushButton* m_editButton;
    QPushButton* m_deleteButton;
    RecordGrid* m_designationGrid;
    DesignationStore m_store;
    qint64 m_desigId = 0; // the designation shown; 0 = none
    qint64 m_shownVersion = 0; // its row_version as shown
};

} // namespace halvern
