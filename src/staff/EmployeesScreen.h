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


    QComboBox* cmb_emp_sex;
    QLineEdit* emp_firstname;
    QLineEdit* emp_lastname;
    QComboBox* cmb_emp_designation;
    QComboBox* emp_dept;
    QLineEdit* emp_degree;
    QPushButton* cmd_add;
    QPushButton* cmd_modify;
    QPushButton* cmd_save;
    QPushButton* cmd_print;
    RecordGrid* emp_datagrid;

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

    void emp_datagrid_rowChosen(const QVariant& key);
    void cmb_emp_sex_changed();
    void cmb_emp_designation_changed();
    void emp_dept_changed();
    void cmd_add_clicked();
    void cmd_save_clicked();
    void cmd_modify_clicked();
    void cmd_print_clicked();

    EmployeeStore m_store;
    DesignationStore m_designations;
    qint64 m_empId = 0;     // the employee shown; 0 = none
    int m_titleId = 0;
    QString m_desigCode;
    int m_deptId = 0;
    // While either is set, choosing a designation does nothing.
    bool m_loading = false;
    bool m_saving = false;
};

} // namespace halvern
