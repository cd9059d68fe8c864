#include "staff/EmployeesScreen.h"

#include "core/Handovers.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace halvern {

namespace {

const QString selectText = QStringLiteral("Select");
const QString noneText = QStringLiteral("None");

// Raises a flag for the length of a handler, whichever way it ends.
class FlagUp {
public:
    explicit FlagUp(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagUp() { m_flag = false; }

private:
    bool& m_flag;
};

QComboBox* list(const QString& name, int minimumWidth)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setMinimumWidth(minimumWidth);
    c->setMaxVisibleItems(20);
    return c;
}

QLineEdit* box(const QString& name, int maxLength)
{
    auto* b = new QLineEdit;
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    b->setMinimumWidth(220);
    return b;
}

} // namespace

EmployeesScreen::EmployeesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::employees, parent), m_store(ctx.db()), m_designations(ctx.db())
{
    setWindowTitle(QStringLiteral("Doctors & Staff"));
    createLayout();
    connectSignals();
    openEmpty();
}

// The planner opens this screen on one doctor.
void EmployeesScreen::handOver(const QVariant& argument)
{
    if (!argument.canConvert<EmployeeHandover>())
        return;
    const qint64 id = argument.value<EmployeeHandover>().employeeId;
    if (id <= 0)
        return;
    guarded([&] {
        if (showEmployee(id)) {
            cmd_save->setEnabled(false);
            cmd_modify->setEnabled(true);
        }
    });
}

bool EmployeesScreen::isDoctor(const QString& designation) { return designation == QLatin1String("Doctor"); }

void EmployeesScreen::createLayout()
{
    cmb_emp_sex = list(QStringLiteral("cmb_emp_sex"), 120);
    emp_firstname = box(QStringLiteral("emp_firstname"), 50);
    emp_lastname = box(QStringLiteral("emp_lastname"), 50);
    cmb_emp_designation = list(QStringLiteral("cmb_emp_designation"), 220);
    emp_dept = list(QStringLiteral("emp_dept"), 220);
    emp_degree = box(QStringLiteral("emp_degree"), 50);

    cmd_add = form::button(QStringLiteral("Add"), QStringLiteral("cmd_add"));
    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    cmd_print = form::button(QStringLiteral("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(QStringLiteral("Title"), cmb_emp_sex, true), 0, 0);
    fields->addWidget(cmb_emp_sex, 0, 1, Qt::AlignLeft);
    fields->addWidget(form::label(QStringLiteral("First Name"), emp_firstname, true), 1, 0);
    fields->addWidget(emp_firstname, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Last Name"), emp_lastname, true), 2, 0);
    fields->addWidget(emp_lastname, 2, 1);
    fields->setColumnMinimumWidth(2, 24);
    fields->addWidget(form::label(QStringLiteral("Designation"), cmb_emp_designation, true), 0, 3);
    fields->addWidget(cmb_emp_designation, 0, 4);
    fields->addWidget(form::label(QStringLiteral("Speciality"), emp_dept, true), 1, 3);
    fields->addWidget(emp_dept, 1, 4);
    fields->addWidget(form::label(QStringLiteral("Degree"), emp_degree), 2, 3);
    fields->addWidget(emp_degree, 2, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_add);
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_modify);
    buttons->addWidget(cmd_print);
    fields->addLayout(buttons, 3, 0, 1, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);

    emp_datagrid = new RecordGrid(QStringLiteral("EMPLOYEES"),
                                  {QStringLiteral("Title"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                   QStringLiteral("Designation"), QStringLiteral("Specialty"), QStringLiteral("Degree")});
    emp_datagrid->setObjectName(QStringLiteral("emp_datagrid"));
    emp_datagrid->setMinimumSize(780, 320);
    QTableView* t = emp_datagrid->table();
    const int widths[] = {60, 150, 150, 150, 140};
    for (int c = 0; c < 5; ++c)
        t->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(panel);
    layout->addWidget(emp_datagrid, 1);
    // A fixed-size window: the form at its natural size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cmb_emp_sex, emp_firstname);
    setTabOrder(emp_firstname, emp_lastname);
    setTabOrder(emp_lastname, cmb_emp_designation);
    setTabOrder(cmb_emp_designation, emp_dept);
    setTabOrder(emp_dept, emp_degree);
    setTabOrder(emp_degree, cmd_add);
    setTabOrder(cmd_add, cmd_save);
    setTabOrder(cmd_save, cmd_modify);
    setTabOrder(cmd_modify, cmd_print);
}

void EmployeesScreen::loadLists()
{
    {
        const QSignalBlocker block(cmb_emp_sex);
        cmb_emp_sex->clear();
        cmb_emp_sex->addItem(selectText, 0);
        for (const auto& [id, title] : m_store.titles())
            cmb_emp_sex->addItem(title, id);
    }
    {
        const QSignalBlocker block(cmb_emp_designation);
        cmb_emp_designation->clear();
        cmb_emp_designation->addItem(selectText, QString());
        for (const Designation& d : m_designations.active())
            cmb_emp_designation->addItem(d.name, d.code);
    }
    {
        // "None" stands for the speciality row of id 0.
        const QSignalBlocker block(emp_dept);
        emp_dept->clear();
        emp_dept->addItem(noneText, 0);
        for (const auto& [id, name] : m_store.specialities())
            emp_dept->addItem(name, id);
    }
    emp_dept->setEnabled(false);
}

void EmployeesScreen::connectSignals()
{
    connect(emp_datagrid, &RecordGrid::rowChosen, this, &EmployeesScreen::emp_datagrid_rowChosen);
    connect(cmb_emp_sex, &QComboBox::currentIndexChanged, this, &EmployeesScreen::cmb_emp_sex_changed);
    connect(cmb_emp_designation, &QComboBox::currentIndexChanged, this, &EmployeesScreen::cmb_emp_designation_changed);
    connect(emp_dept, &QComboBox::currentIndexChanged, this, &EmployeesScreen::emp_dept_changed);
    connect(cmd_add, &QPushButton::clicked, this, &EmployeesScreen::cmd_add_clicked);
    connect(cmd_save, &QPushButton::clicked, this, &EmployeesScreen::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &EmployeesScreen::cmd_modify_clicked);
    connect(cmd_print, &QPushButton::clicked, this, &EmployeesScreen::cmd_print_clicked);
}

void EmployeesScreen::openEmpty()
{
    guarded([&] {
        FlagUp loading(m_loading);
        m_empId = 0;
        m_titleId = 0;
        m_desigCode.clear();
        m_deptId = 0;
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        reloadGrid();
        loadLists();
        emp_firstname->clear();
        emp_lastname->clear();
        emp_degree->clear();
    });
}

void EmployeesScreen::reloadGrid()
{
    QList<GridRow> rows;
    for (const Employee& e : m_store.all())
        rows.append({e.id, {e.title, e.firstName, e.lastName, e.designationName, e.speciality, e.degree}});
    emp_datagrid->setRows(rows);
}

bool EmployeesScreen::showEmployee(qint64 id)
{
    const std::optional<Employee> e = m_store.find(id);
    if (!e)
        return false;
    m_empId = e->id;
    emp_firstname->setText(e->firstName);
    emp_lastname->setText(e->lastName);
    const int title = cmb_emp_sex->findData(e->titleId);
    cmb_emp_sex->setCurrentIndex(title >= 0 ? title : 0);
    m_titleId = e->titleId > 0 ? e->titleId : 0;
    const int designation = cmb_emp_designation->findData(e->designationCode);
    {
        const QSignalBlocker block(cmb_emp_designation);
        cmb_emp_designation->setCurrentIndex(designation >= 0 ? designation : 0);
    }
    // Doctors may change their speciality; everyone else stays on "None".
    cmb_emp_designation_changed();
    m_desigCode = e->designationCode;
    emp_degree->setText(e->degree);
    const int dept = emp_dept->findData(e->deptId);
    emp_dept->setCurrentIndex(dept >= 0 ? dept : 0);
    m_deptId = e->deptId;
    return true;
}

void EmployeesScreen::emptyFields(const QString& title)
{
    emp_firstname->clear();
    emp_lastname->clear();
    emp_degree->clear();
    cmb_emp_designation->setCurrentIndex(0);
    cmb_emp_sex->setCurrentIndex(qMax(0, cmb_emp_sex->findText(title)));
    emp_dept->setCurrentIndex(0);
    m_deptId = 0;
}

void EmployeesScreen::emp_datagrid_rowChosen(const QVariant& key)
{
    guarded([&] {
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
        showEmployee(key.toLongLong());
    });
}

void EmployeesScreen::cmb_emp_sex_changed()
{
    const int id = EmployeeStore::titleIdOf(cmb_emp_sex->currentText());
    if (id > 0)
        m_titleId = id;
}

void EmployeesScreen::cmb_emp_designation_changed()
{
    if (m_loading || m_saving)
        return;
    if (cmb_emp_designation->currentIndex() > 0)
        m_desigCode = cmb_emp_designation->currentData().toString();
    if (isDoctor(cmb_emp_designation->currentText())) {
        emp_dept->setEnabled(true);
    } else {
        emp_dept->setCurrentIndex(0);
        emp_dept->setEnabled(false);
    }
}

void EmployeesScreen::emp_dept_changed() { m_deptId = emp_dept->currentData().toInt(); }

bool EmployeesScreen::checksPass()
{
    const QString title = cmb_emp_sex->currentText();
    if (title.isEmpty() || title == selectText) {
        warning(QStringLiteral("Please select employee Title!!!"));
        cmb_emp_sex->setFocus();
        return false;
    }
    if (emp_firstname->text().trimmed().isEmpty()) {
        warning(QStringLiteral("Please enter employee first name"));
        emp_firstname->setFocus();
        return false;
    }
    if (emp_lastname->text().trimmed().isEmpty()) {
        warning(QStringLiteral("Please enter employee last name"));
        emp_lastname->setFocus();
        return false;
    }
    const QString designation = cmb_emp_designation->currentText();
    if (designation.isEmpty() || designation == selectText) {
        warning(QStringLiteral("Please select employee designation"));
        cmb_emp_designation->setFocus();
        return false;
    }
    const bool doctor = designation.trimmed().toUpper() == QLatin1String("DOCTOR");
    const bool noSpeciality = emp_dept->currentText() == noneText;
    if (doctor && noSpeciality) {
        information(QStringLiteral("Please select the Speciality"));
        emp_dept->setFocus();
        return false;
    }
    if (!doctor && !noSpeciality) {
        information(QStringLiteral("The Speciality is allowed only for Doctors"));
        emp_dept->setCurrentIndex(0);
        emp_dept->setFocus();
        return false;
    }
    return true;
}

void EmployeesScreen::cmd_add_clicked() { openEmpty(); }

void EmployeesScreen::cmd_save_clicked()
{
    guarded([&] {
        const FlagUp saving(m_saving);
        cmd_modify->setEnabled(false);
        if (!checksPass())
            return;
        const bool doctor = isDoctor(cmb_emp_designation->currentText());
        if (doctor && emp_degree->text().isEmpty()) {
            information(QStringLiteral("Please Enter Degree"));
            emp_degree->setFocus();
            return;
        }
        EmployeeInput in;
        in.firstName = emp_firstname->text();
        in.lastName = emp_lastname->text();
        in.designationCode = m_desigCode;
        in.degree = emp_degree->text();
        in.titleId = EmployeeStore::titleIdOf(cmb_emp_sex->currentText());
        in.deptId = m_deptId;
        m_store.insert(in);
        reloadGrid();
        // Invoices list a doctor's treatments by speciality.
        if (doctor && !m_store.hasTreatmentsFor(in.deptId))
            information(QStringLiteral("Please Create Treatment for This Speciality"));
        emptyFields(selectText);
        warning(QStringLiteral("New Employee has been added Successfully!!!"));
    });
}

void EmployeesScreen::cmd_modify_clicked()
{
    guarded([&] {
        const FlagUp saving(m_saving);
        // Edit stays off after a failed check until a row is chosen again.
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        if (!checksPass())
            return;
        EmployeeInput in;
        in.firstName = emp_firstname->text();
        in.lastName = emp_lastname->text();
        in.designationCode = m_desigCode;
        in.degree = emp_degree->text();
        in.titleId = m_titleId;
        in.deptId = m_deptId;
        m_store.update(m_empId, in);
        reloadGrid();
        emptyFields(QStringLiteral("Mr."));
        warning(QStringLiteral("Selected Employee information has been Updated Successfully!!!"));
    });
}

void EmployeesScreen::cmd_print_clicked()
{
    guarded([&] {
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("EMPLOYEES");
        showReport(request);
    });
}

} // namespace halvern
