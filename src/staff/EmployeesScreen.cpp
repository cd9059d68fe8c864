/*
 * Lists every employee in a grid and edits one at a time through a title, name, designation,
 * speciality and degree form backed by EmployeeStore and DesignationStore. The combo handlers copy
 * the chosen title, designation code and department into m_titleId, m_desigCode and m_deptId, and
 * save and update build an EmployeeInput from those members and the text boxes. The m_loading and
 * m_saving flags, raised with FlagUp, make applyDesignation ignore designation changes made by the
 * code itself. Choosing a row, or a handover from the planner, loads an employee with its
 * row_version, which update needs to write.
 */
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

// Both texts are compared with combo entries later, so they must be the same translated strings
// the combos were filled with.
QString selectText() { return EmployeesScreen::tr("Select"); }
QString noneText() { return EmployeesScreen::tr("None"); }

// Raises a flag for the length of a handler, whichever way it ends.
class FlagUp {
public:
    explicit FlagUp(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Because the destructor lowers the flag, an exception or early return inside the handler
    // cannot leave it raised.
    ~FlagUp() { m_flag = false; }

private:
    bool& m_flag;
};

QLineEdit* nameEdit(const QString& name)
{
    QLineEdit* b = form::lineEdit(name, 50);
    b->setMinimumWidth(220);
    return b;
}

} // namespace

EmployeesScreen::EmployeesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::employees, parent)
    , m_store(ctx.db())
    , m_designations(ctx.db())
{
    setObjectName(QStringLiteral("frm_employees"));
    setWindowTitle(tr("Doctors & Staff"));
    createLayout();
    connectSignals();
    openEmpty();
}

// The planner opens this screen on one doctor.
void EmployeesScreen::handOver(const QVariant& argument)
{
    // Anything other than an EmployeeHandover, or an id of 0 or less, is ignored and the screen
    // stays as it is.
    if (!argument.canConvert<EmployeeHandover>())
        return;
    const qint64 id = argument.value<EmployeeHandover>().employeeId;
    if (id <= 0)
        return;
    guarded([&] {
        // Buttons switch to edit mode only when the employee was found.
        if (showEmployee(id)) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
        }
    });
}

// Exact match on the designation's display text; checksPass uses a looser, case-insensitive test.
bool EmployeesScreen::isDoctor(const QString& designation) { return designation == QLatin1String("Doctor"); }

void EmployeesScreen::createLayout()
{
    m_titleCombo = form::comboBox(QStringLiteral("cmb_emp_sex"), 120);
    m_firstNameEdit = nameEdit(QStringLiteral("emp_firstname"));
    m_lastNameEdit = nameEdit(QStringLiteral("emp_lastname"));
    m_designationCombo = form::comboBox(QStringLiteral("cmb_emp_designation"), 220);
    m_specialityCombo = form::comboBox(QStringLiteral("emp_dept"), 220);
    m_degreeEdit = nameEdit(QStringLiteral("emp_degree"));

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    QGridLayout* fields = form::fieldGrid(panel);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(tr("Title"), m_titleCombo, true), 0, 0);
    fields->addWidget(m_titleCombo, 0, 1, Qt::AlignLeft);
    fields->addWidget(form::label(tr("First Name"), m_firstNameEdit, true), 1, 0);
    fields->addWidget(m_firstNameEdit, 1, 1);
    fields->addWidget(form::label(tr("Last Name"), m_lastNameEdit, true), 2, 0);
    fields->addWidget(m_lastNameEdit, 2, 1);
    // Column 2 is an empty 24-pixel gap between the left and right field pairs.
    fields->setColumnMinimumWidth(2, 24);
    fields->addWidget(form::label(tr("Designation"), m_designationCombo, true), 0, 3);
    fields->addWidget(m_designationCombo, 0, 4);
    fields->addWidget(form::label(tr("Speciality"), m_specialityCombo, true), 1, 3);
    fields->addWidget(m_specialityCombo, 1, 4);
    fields->addWidget(form::label(tr("Degree"), m_degreeEdit), 2, 3);
    fields->addWidget(m_degreeEdit, 2, 4);
    fields->addLayout(form::buttonRow({m_addButton, m_saveButton, m_editButton, m_printButton}), 3, 0, 1, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);

    m_employeeGrid = new RecordGrid(tr("EMPLOYEES"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Title"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "First Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Last Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Designation"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Specialty"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Degree")});
    m_employeeGrid->setObjectName(QStringLiteral("emp_datagrid"));
    m_employeeGrid->setMinimumSize(780, 320);
    QTableView* t = m_employeeGrid->table();
    // Only the first five columns get a width; Degree keeps the grid's default.
    const int widths[] = {60, 150, 150, 150, 140};
    for (int c = 0; c < 5; ++c)
        t->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(panel);
    layout->addWidget(m_employeeGrid, 1);
    // A fixed-size window: the form at its natural size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_titleCombo, m_firstNameEdit);
    setTabOrder(m_firstNameEdit, m_lastNameEdit);
    setTabOrder(m_lastNameEdit, m_designationCombo);
    setTabOrder(m_designationCombo, m_specialityCombo);
    setTabOrder(m_specialityCombo, m_degreeEdit);
    setTabOrder(m_degreeEdit, m_addButton);
    setTabOrder(m_addButton, m_saveButton);
    setTabOrder(m_saveButton, m_editButton);
    setTabOrder(m_editButton, m_printButton);
}

void EmployeesScreen::loadLists()
{
    {
        // Signals are blocked while refilling, so takeTitle, applyDesignation and takeSpeciality
        // do not run for the cleared and re-added items.
        const QSignalBlocker block(m_titleCombo);
        m_titleCombo->clear();
        // Entry 0 is the Select placeholder, with data 0 for titles and an empty code for
        // designations.
        m_titleCombo->addItem(selectText(), 0);
        for (const auto& [id, title] : m_store.titles())
            m_titleCombo->addItem(title, id);
    }
    {
        const QSignalBlocker block(m_designationCombo);
        m_designationCombo->clear();
        m_designationCombo->addItem(selectText(), QString());
        // Only active designations can be chosen, keyed by their code, the value the joins compare
        // with emp_designation.
        for (const Designation& d : m_designations.active())
            m_designationCombo->addItem(d.name, d.code);
    }
    {
        // "None" stands for the speciality row of id 0.
        const QSignalBlocker block(m_specialityCombo);
        m_specialityCombo->clear();
        m_specialityCombo->addItem(noneText(), 0);
        for (const auto& [id, name] : m_store.specialities())
            m_specialityCombo->addItem(name, id);
    }
    // The speciality box starts disabled; applyDesignation turns it on for a doctor.
    m_specialityCombo->setEnabled(false);
}

void EmployeesScreen::connectSignals()
{
    connect(m_employeeGrid, &RecordGrid::rowChosen, this, &EmployeesScreen::showChosenRow);
    // currentIndexChanged also fires when code sets the index, which is why the flags and blockers
    // elsewhere matter.
    connect(m_titleCombo, &QComboBox::currentIndexChanged, this, &EmployeesScreen::takeTitle);
    connect(m_designationCombo, &QComboBox::currentIndexChanged, this, &EmployeesScreen::applyDesignation);
    connect(m_specialityCombo, &QComboBox::currentIndexChanged, this, &EmployeesScreen::takeSpeciality);
    connect(m_addButton, &QPushButton::clicked, this, &EmployeesScreen::startNewEmployee);
    connect(m_saveButton, &QPushButton::clicked, this, &EmployeesScreen::saveEmployee);
    connect(m_editButton, &QPushButton::clicked, this, &EmployeesScreen::updateEmployee);
    connect(m_printButton, &QPushButton::clicked, this, &EmployeesScreen::printEmployees);
}

void EmployeesScreen::openEmpty()
{
    guarded([&] {
        // While m_loading is up, applyDesignation ignores any change the reload causes.
        FlagUp loading(m_loading);
        m_empId = 0;
        m_titleId = 0;
        m_desigCode.clear();
        m_deptId = 0;
        // A fresh form is ready for Save; Edit waits for a chosen row.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        reloadGrid();
        loadLists();
        m_firstNameEdit->clear();
        m_lastNameEdit->clear();
        m_degreeEdit->clear();
    });
}

void EmployeesScreen::reloadGrid()
{
    QList<GridRow> rows;
    for (const Employee& e : m_store.all())
        rows.append({e.id, {e.title, e.firstName, e.lastName, e.designationName, e.speciality, e.degree}});
    m_employeeGrid->setRows(rows);
}

// Returns false and leaves the form as it was when no listed employee has this id.
bool EmployeesScreen::showEmployee(qint64 id)
{
    const std::optional<Employee> e = m_store.find(id);
    if (!e)
        return false;
    m_empId = e->id;
    m_shownVersion = e->version;
    m_firstNameEdit->setText(e->firstName);
    m_lastNameEdit->setText(e->lastName);
    const int title = m_titleCombo->findData(e->titleId);
    // A title id not found in the combo, such as 0, falls back to the Select entry.
    m_titleCombo->setCurrentIndex(title >= 0 ? title : 0);
    // Set after the combo, so the value takeTitle stored when setCurrentIndex fired is replaced by
    // the employee's own.
    m_titleId = e->titleId > 0 ? e->titleId : 0;
    const int designation = m_designationCombo->findData(e->designationCode);
    {
        const QSignalBlocker block(m_designationCombo);
        // Blocked so the move alone does not run applyDesignation; it is called once, explicitly,
        // below.
        m_designationCombo->setCurrentIndex(designation >= 0 ? designation : 0);
    }
    // Doctors may change their speciality; everyone else stays on "None".
    applyDesignation();
    // Set after applyDesignation, which copies the combo's code only for an index above 0; an
    // employee whose designation is inactive or missing keeps its stored code while the combo
    // shows Select.
    m_desigCode = e->designationCode;
    m_degreeEdit->setText(e->degree);
    const int dept = m_specialityCombo->findData(e->deptId);
    // This fires takeSpeciality, but m_deptId is then set from the employee, so it holds the
    // stored department even when the combo has no such entry.
    m_specialityCombo->setCurrentIndex(dept >= 0 ? dept : 0);
    m_deptId = e->deptId;
    return true;
}

void EmployeesScreen::emptyFields(const QString& title)
{
    m_firstNameEdit->clear();
    m_lastNameEdit->clear();
    m_degreeEdit->clear();
    m_designationCombo->setCurrentIndex(0);
    // findText returns -1 for an unknown title, which qMax turns into the Select entry; e.g.
    // emptyFields("Mr.") shows Mr. when TITLES has that text.
    m_titleCombo->setCurrentIndex(qMax(0, m_titleCombo->findText(title)));
    m_specialityCombo->setCurrentIndex(0);
    m_deptId = 0;
}

void EmployeesScreen::showChosenRow(const QVariant& key)
{
    guarded([&] {
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        showEmployee(key.toLongLong());
    });
}

void EmployeesScreen::takeTitle()
{
    // Only the four fixed titles change m_titleId: picking "Dr." stores 4, while Select or any
    // other text leaves the previous value.
    const int id = EmployeeStore::titleIdOf(m_titleCombo->currentText());
    if (id > 0)
        m_titleId = id;
}

void EmployeesScreen::applyDesignation()
{
    if (m_loading || m_saving)
        return;
    // Select leaves the previous m_desigCode in place.
    if (m_designationCombo->currentIndex() > 0)
        m_desigCode = m_designationCombo->currentData().toString();
    if (isDoctor(m_designationCombo->currentText())) {
        m_specialityCombo->setEnabled(true);
    } else {
        // Moving to None fires takeSpeciality, so m_deptId drops to 0 for every non-doctor.
        m_specialityCombo->setCurrentIndex(0);
        m_specialityCombo->setEnabled(false);
    }
}

// None carries data 0, the department row that stands for no speciality.
void EmployeesScreen::takeSpeciality() { m_deptId = m_specialityCombo->currentData().toInt(); }

bool EmployeesScreen::checksPass()
{
    const QString title = m_titleCombo->currentText();
    // Checks run in form order and stop at the first failure, focusing the field to fix.
    if (title.isEmpty() || title == selectText()) {
        warning(tr("Please select employee Title!!!"));
        m_titleCombo->setFocus();
        return false;
    }
    if (m_firstNameEdit->text().trimmed().isEmpty()) {
        warning(tr("Please enter employee first name"));
        m_firstNameEdit->setFocus();
        return false;
    }
    if (m_lastNameEdit->text().trimmed().isEmpty()) {
        warning(tr("Please enter employee last name"));
        m_lastNameEdit->setFocus();
        return false;
    }
    const QString designation = m_designationCombo->currentText();
    if (designation.isEmpty() || designation == selectText()) {
        warning(tr("Please select employee designation"));
        m_designationCombo->setFocus();
        return false;
    }
    // Trimmed and upper-cased, so "doctor " also counts as a doctor here.
    const bool doctor = designation.trimmed().toUpper() == QLatin1String("DOCTOR");
    const bool noSpeciality = m_specialityCombo->currentText() == noneText();
    if (doctor && noSpeciality) {
        information(tr("Please select the Speciality"));
        m_specialityCombo->setFocus();
        return false;
    }
    if (!doctor && !noSpeciality) {
        information(tr("The Speciality is allowed only for Doctors"));
        // Resetting to None also fires takeSpeciality, clearing m_deptId before the user tries
        // again.
        m_specialityCombo->setCurrentIndex(0);
        m_specialityCombo->setFocus();
        return false;
    }
    return true;
}

void EmployeesScreen::startNewEmployee() { openEmpty(); }

void EmployeesScreen::saveEmployee()
{
    guarded([&] {
        // m_saving stops applyDesignation from reacting while checksPass and emptyFields move the
        // combos.
        const FlagUp saving(m_saving);
        m_editButton->setEnabled(false);
        if (!checksPass())
            return;
        const bool doctor = isDoctor(m_designationCombo->currentText());
        // A degree is required only when adding a doctor; updateEmployee does not ask for it.
        if (doctor && m_degreeEdit->text().isEmpty()) {
            information(tr("Please Enter Degree"));
            m_degreeEdit->setFocus();
            return;
        }
        EmployeeInput in;
        in.firstName = m_firstNameEdit->text();
        in.lastName = m_lastNameEdit->text();
        // The code comes from m_desigCode, kept by applyDesignation and showEmployee, not straight
        // from the combo.
        in.designationCode = m_desigCode;
        in.degree = m_degreeEdit->text();
        // Title is read from the combo text here, while updateEmployee uses m_titleId.
        in.titleId = EmployeeStore::titleIdOf(m_titleCombo->currentText());
        in.deptId = m_deptId;
        m_store.insert(in);
        reloadGrid();
        // Invoices list a doctor's treatments by speciality.
        if (doctor && !m_store.hasTreatmentsFor(in.deptId))
            information(tr("Please Create Treatment for This Speciality"));
        // The title resets to Select, ready for another new employee.
        emptyFields(selectText());
        warning(tr("New Employee has been added Successfully!!!"));
    });
}

void EmployeesScreen::updateEmployee()
{
    guarded([&] {
        const FlagUp saving(m_saving);
        // Edit stays off after a failed check until a row is chosen again.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        if (!checksPass())
            return;
        EmployeeInput in;
        in.firstName = m_firstNameEdit->text();
        in.lastName = m_lastNameEdit->text();
        in.designationCode = m_desigCode;
        in.degree = m_degreeEdit->text();
        // m_titleId is 0 unless a title was shown or picked, and 0 makes the store keep the stored
        // title.
        in.titleId = m_titleId;
        in.deptId = m_deptId;
        // m_empId and m_shownVersion are those of the last employee shown; if the row changed
        // since, nothing is written.
        const sql::VersionedWrite written = m_store.update(m_empId, in, m_shownVersion);
        // When nothing was written the screen returns to edit mode; if storedRecordWanted agrees,
        // showEmployee reads the row again so its new version is used on the next Edit.
        if (written != sql::VersionedWrite::Written) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Employee, written))
                showEmployee(m_empId);
            return;
        }
        reloadGrid();
        // After an update the title resets to Mr. rather than Select.
        emptyFields(QStringLiteral("Mr."));
        warning(tr("Selected Employee information has been Updated Successfully!!!"));
    });
}

void EmployeesScreen::printEmployees()
{
    guarded([&] {
        // Printing needs the Reports right; without it only a message is shown.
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
