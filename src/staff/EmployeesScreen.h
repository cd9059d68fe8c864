#pragma once

#include "core/Screen.h"
#include "staff/DesignationStore.h"
#include "staff/EmployeeStore.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Doctors & Staff": adds and changes employees (never deletes one). A doctor is
// an employee of designation "Doctor" and the only one with a speciality.
class EmployeesScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeesScreen(AppContext& ctx, QWidget* parent = nullptr);
    void handOver(const QVariant& argument) override;

private:
    void createLayout();
    void loadLists();
    void connectSignals();
    // What opening the screen does: empty fields, fresh lists and grid.
    void openEmpty();
    void reloadGrid();
    bool showEmployee(qint64 id);
    void emptyFields(const QString& title);
    bool checksPass();
    static bool isDoctor(const QString& designation);

    void showChosenRow(const QVariant& key);
    void takeTitle();
    void applyDesignation();
    void takeSpeciality();
    void startNewEmployee();
    void saveEmployee();
    void updateEmployee();
    void printEmployees();

    QComboBox* m_titleCombo;
    QLineEdit* m_firstNameEdit;
    QLineEdit* m_lastNameEdit;
    QComboBox* m_designationCombo;
    QComboBox* m_specialityCombo;
    QLineEdit* m_degreeEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_printButton;
    RecordGrid* m_employeeGrid;
    EmployeeStore m_store;
    DesignationStore m_designations;
    qint64 m_empId = 0; // the employee shown; 0 = none
    qint64 m_shownVersion = 0; // its row_version as shown
    int m_titleId = 0;
    QString m_desigCode;
    int m_deptId = 0;
    // While either is set, choosing a designation does nothing.
    bool m_loading = false;
    bool m_saving = false;
};

} // namespace halvern
