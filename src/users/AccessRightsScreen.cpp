#include "users/AccessRightsScreen.h"

#include "data/TextRules.h"

#include "core/KeyFilters.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/DbError.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"
#include "users/PasswordBox.h"
#include "users/Scrambler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

const QString addMode = QStringLiteral("ADD");
const QString editMode = QStringLiteral("EDIT");

PasswordHash::WorkFactor workFactor(const AppContext& ctx)
{
    return ctx.settings() ? PasswordHash::fromSettings(*ctx.settings()) : PasswordHash::interactive();
}

QCheckBox* check(const QString& caption, const QString& name)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}

} // namespace

AccessRightsScreen::AccessRightsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::rights, parent)
    , m_store(ctx.db(), workFactor(ctx))
{
    setObjectName(QStringLiteral("frmrights"));
    setWindowTitle(tr("Access Rights"));
    createLayout();
    connectSignals();
    guarded([&] {
        loadLists();
        resetScreen();
    });
}

QList<QCheckBox*> AccessRightsScreen::rightsBoxes() const
{
    return {m_mastersCheck, m_patientsCheck, m_appointmentsCheck, m_invoicesCheck, m_discountCheck, m_expensesCheck,
        m_reportsCheck};
}

void AccessRightsScreen::createLayout()
{
    m_employeeCombo = form::comboBox(QStringLiteral("cmbname"), 240);
    m_designationEdit = form::lineEdit(QStringLiteral("txtdesig"), 100);
    m_designationEdit->setReadOnly(true);
    m_designationEdit->setFocusPolicy(Qt::NoFocus);
    m_loginEdit = form::lineEdit(QStringLiteral("txtlogin"), 50);
    // Others at the desk must not read a password while it is typed.
    m_passwordEdit = passwordEdit(QStringLiteral("txtpassword"), 50);
    m_confirmEdit = passwordEdit(QStringLiteral("txtconf"), 50);
    for (QLineEdit* box : {m_designationEdit, m_loginEdit, m_passwordEdit, m_confirmEdit})
        box->setMinimumWidth(240);

    m_mastersCheck = check(tr("Masters"), QStringLiteral("chkMasters"));
    m_patientsCheck = check(tr("Patients"), QStringLiteral("chkPatients"));
    m_appointmentsCheck = check(tr("Appointments"), QStringLiteral("chkAppointments"));
    m_invoicesCheck = check(tr("Invoices"), QStringLiteral("chkInvoices"));
    m_discountCheck = check(tr("Discount"), QStringLiteral("chkDiscount"));
    m_expensesCheck = check(tr("Expenses"), QStringLiteral("chkExpenses"));
    m_reportsCheck = check(tr("Reports"), QStringLiteral("chkReports"));
    m_discountEdit = form::lineEdit(QStringLiteral("txtDiscount"), 10);
    m_discountEdit->setReadOnly(true);
    m_discountEdit->setFixedWidth(56);
    m_discountEdit->setAlignment(Qt::AlignRight);
    // Digits only, typed or pasted.
    KeyFilter::attachDigits(m_discountEdit);
    m_discountEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_discountEdit));

    m_addButton = form::button(tr("Add"), QStringLiteral("cmdadd"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmdedit"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmdsave"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmddelete"));

    auto* panel = form::panel();
    QGridLayout* fields = form::fieldGrid(panel);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(tr("Employee Name"), m_employeeCombo, true), 0, 0);
    fields->addWidget(m_employeeCombo, 0, 1);
    // The designation shows beside the name; its label stays hidden.
    fields->addWidget(m_designationEdit, 0, 2);
    fields->addWidget(form::label(tr("Login Name"), m_loginEdit, true), 1, 0);
    fields->addWidget(m_loginEdit, 1, 1);
    fields->addWidget(form::label(tr("Password"), m_passwordEdit), 2, 0);
    fields->addWidget(m_passwordEdit, 2, 1);
    fields->addWidget(form::label(tr("Confirm Password"), m_confirmEdit), 3, 0);
    fields->addWidget(m_confirmEdit, 3, 1);

    auto* modules = new QGridLayout;
    modules->setHorizontalSpacing(18);
    modules->setVerticalSpacing(6);
    modules->addWidget(m_mastersCheck, 0, 0);
    modules->addWidget(m_patientsCheck, 0, 1);
    modules->addWidget(m_appointmentsCheck, 0, 2);
    modules->addWidget(m_invoicesCheck, 0, 3);
    modules->addWidget(m_expensesCheck, 1, 0);
    modules->addWidget(m_reportsCheck, 1, 1);
    auto* discount = new QHBoxLayout;
    discount->setSpacing(6);
    discount->addWidget(m_discountCheck);
    discount->addWidget(m_discountEdit);
    discount->addWidget(new QLabel(QStringLiteral("%")));
    discount->addStretch();
    modules->addLayout(discount, 1, 2, 1, 2);
    fields->addWidget(form::label(tr("Rights"), m_mastersCheck), 4, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addLayout(modules, 4, 1, 1, 2);

    fields->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton}), 5, 0, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 1);

    m_accountGrid = new RecordGrid(QString(),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Sl"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Rights Id"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Employee Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Designation"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Login")});
    m_accountGrid->setObjectName(QStringLiteral("grd_Rights"));
    m_accountGrid->setColumnTypes({CellType::Number, CellType::Number});
    m_accountGrid->captionLabel()->hide();
    QTableView* t = m_accountGrid->table();
    // The hidden column holds the employee id of each account.
    t->setColumnHidden(1, true);
    t->setColumnWidth(0, 40);
    t->setColumnWidth(2, 200);
    t->setColumnWidth(3, 200);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_accountGrid->setMinimumSize(660, 260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(panel);
    layout->addWidget(m_accountGrid, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_employeeCombo, m_loginEdit);
    setTabOrder(m_loginEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_confirmEdit);
    setTabOrder(m_confirmEdit, m_mastersCheck);
    setTabOrder(m_mastersCheck, m_patientsCheck);
    setTabOrder(m_patientsCheck, m_appointmentsCheck);
    setTabOrder(m_appointmentsCheck, m_invoicesCheck);
    setTabOrder(m_invoicesCheck, m_expensesCheck);
    setTabOrder(m_expensesCheck, m_reportsCheck);
    setTabOrder(m_reportsCheck, m_discountCheck);
    setTabOrder(m_discountCheck, m_discountEdit);
    setTabOrder(m_discountEdit, m_addButton);
    setTabOrder(m_addButton, m_editButton);
    setTabOrder(m_editButton, m_saveButton);
    setTabOrder(m_saveButton, m_deleteButton);
}

void AccessRightsScreen::loadLists()
{
    const QSignalBlocker block(m_employeeCombo);
    m_employeeCombo->clear();
    m_employeeCombo->addItem(tr("Select"), qint64(0));
    for (const auto& [empid, name] : m_store.employeeChoices())
        m_employeeCombo->addItem(name, empid);
}

void AccessRightsScreen::connectSignals()
{
    connect(m_employeeCombo, &QComboBox::currentIndexChanged, this, &AccessRightsScreen::showChosenEmployee);
    connect(m_accountGrid, &RecordGrid::rowChosen, this, &AccessRightsScreen::chooseAccountRow);
    connect(m_loginEdit, &QLineEdit::textChanged, this, &AccessRightsScreen::updateButtonsForLogin);
    connect(m_discountCheck, &QCheckBox::toggled, this, &AccessRightsScreen::enableDiscount);
    connect(m_discountEdit, &QLineEdit::textChanged, this, &AccessRightsScreen::limitDiscount);
    connect(m_addButton, &QPushButton::clicked, this, &AccessRightsScreen::startNewAccount);
    connect(m_saveButton, &QPushButton::clicked, this, &AccessRightsScreen::saveAccount);
    connect(m_editButton, &QPushButton::clicked, this, &AccessRightsScreen::updateAccount);
    connect(m_deleteButton, &QPushButton::clicked, this, &AccessRightsScreen::deleteAccount);
}

void AccessRightsScreen::resetScreen()
{
    guarded([&] {
        m_mode = addMode;
        QList<GridRow> rows;
        int k = 0;
        for (const AccountListRow& a : m_store.accountList()) {
            ++k;
            rows.append({a.empid,
                {QString::number(k), QString::number(a.empid), a.employeeName, a.designation,
                    Decrypt(a.scrambledLogin)}});
        }
        m_accountGrid->setRows(rows);

        {
            const QSignalBlocker block(m_employeeCombo);
            m_employeeCombo->setCurrentIndex(0);
        }
        m_loginEdit->clear();
        m_designationEdit->clear();
        m_passwordEdit->clear();
        m_confirmEdit->clear();
        m_discountEdit->clear();
        for (QCheckBox* c : rightsBoxes())
            c->setChecked(false);
        m_addButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_saveButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    });
}

QString AccessRightsScreen::rightsString() const
{
    QString rights;
    for (const QCheckBox* c : rightsBoxes())
        rights += c->isChecked() ? u'1' : u'0';
    return rights;
}

qint64 AccessRightsScreen::chosenEmployee() const { return m_employeeCombo->currentData().toLongLong(); }

double AccessRightsScreen::discountValue() const
{
    // The box takes digits only; empty counts as 0.
    return m_discountEdit->text().isEmpty() ? 0 : m_discountEdit->text().toDouble();
}

void AccessRightsScreen::showChosenEmployee()
{
    guarded([&] {
        if (m_employeeCombo->currentIndex() <= 0)
            return;
        const qint64 empid = chosenEmployee();
        m_designationEdit->setText(m_store.designationOfEmployee(empid));
        const std::optional<Account> account = m_store.accountOfEmployee(empid);
        m_passwordEdit->clear();
        m_confirmEdit->clear();
        m_shownVersion = account ? account->version : 0;
        if (!account) {
            m_loginEdit->clear();
            m_discountEdit->clear();
            for (QCheckBox* c : rightsBoxes())
                c->setChecked(false);
            return;
        }
        m_mode = editMode;
        m_rightsId = account->rightsId;
        m_loginEdit->setText(Decrypt(account->scrambledLogin));
        if (account->rights.size() < 7)
            throw DbError(tr("The rights of this account are incomplete (\"%1\"): tick its modules and "
                             "press Edit to store them again.")
                              .arg(account->rights));
        const QList<QCheckBox*> boxes = rightsBoxes();
        for (int i = 0; i < boxes.size(); ++i) {
            if (account->rights.at(i) == u'1')
                boxes[i]->setChecked(true);
            else if (account->rights.at(i) == u'0')
                boxes[i]->setChecked(false);
        }
        if (m_discountCheck->isChecked())
            m_discountEdit->setText(QString::number(account->discount));
        else
            m_discountEdit->clear();
    });
}

void AccessRightsScreen::chooseAccountRow(const QVariant& key)
{
    const int i = m_employeeCombo->findData(key.toLongLong());
    if (i < 0)
        return;
    if (i == m_employeeCombo->currentIndex())
        showChosenEmployee();
    else
        m_employeeCombo->setCurrentIndex(i);
}

void AccessRightsScreen::updateButtonsForLogin()
{
    const bool empty = m_loginEdit->text().trimmed().isEmpty();
    if (empty) {
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    } else if (m_mode == addMode) {
        m_saveButton->setEnabled(true);
    } else {
        m_editButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
    }
}

void AccessRightsScreen::enableDiscount(bool ticked)
{
    if (!ticked)
        m_discountEdit->clear();
    m_discountEdit->setReadOnly(!ticked);
}

void AccessRightsScreen::limitDiscount()
{
    if (discountValue() > 100) {
        information(tr("The percentage value should not exceed to 100"));
        m_discountEdit->setText(QStringLiteral("100"));
        m_discountEdit->setFocus();
    }
}

void AccessRightsScreen::startNewAccount()
{
    resetScreen();
    m_addButton->setEnabled(true);
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
}

bool AccessRightsScreen::checksPass()
{
    if (m_employeeCombo->currentIndex() <= 0) {
        information(tr("Select Name"));
        m_employeeCombo->setFocus();
        return false;
    }
    if (m_loginEdit->text().trimmed().isEmpty()) {
        m_ctx.messenger().warning(tr("Type a valid login name!!!"));
        m_loginEdit->setFocus();
        return false;
    }
    if (withoutTrailingBlanks(m_confirmEdit->text()) != withoutTrailingBlanks(m_passwordEdit->text())) {
        information(tr("Confirm password; Both must be same"));
        m_confirmEdit->setFocus();
        return false;
    }
    return true;
}

void AccessRightsScreen::saveAccount()
{
    try {
        const QString rights = rightsString();
        if (!checksPass())
            return;
        const QString login = withoutTrailingBlanks(m_loginEdit->text());
        bool taken = false;
        try {
            taken = m_store.loginTaken(login, 0);
        } catch (const std::exception& e) {
            // Without the answer the name could be a duplicate: nothing is saved.
            information(QString::fromStdString(e.what()));
            return;
        }
        if (taken) {
            m_ctx.messenger().warning(tr("The user name already exists!!!"));
            m_loginEdit->setFocus();
            return;
        }
        // Both boxes empty stores the empty password, which the login accepts.
        m_store.insertAccount(
            chosenEmployee(), login, withoutTrailingBlanks(m_passwordEdit->text()), discountValue(), rights);
        m_ctx.messenger().warning(tr("Employee Rights Saved"));
        resetScreen();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()));
    }
}

void AccessRightsScreen::updateAccount()
{
    guarded([&] {
        const QString rights = rightsString();
        if (!checksPass())
            return;
        const QString login = withoutTrailingBlanks(m_loginEdit->text());
        const qint64 empid = chosenEmployee();
        if (m_store.loginTaken(login, empid)) {
            m_ctx.messenger().warning(tr("The user name already exists!!!"));
            m_loginEdit->setFocus();
            return;
        }
        // The stored password is never shown: both boxes empty keep it.
        const QString password = withoutTrailingBlanks(m_passwordEdit->text());
        const std::optional<QString> newPassword = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
        const sql::VersionedWrite written
            = m_store.updateAccount(empid, login, newPassword, discountValue(), rights, m_shownVersion);
        if (written == sql::VersionedWrite::Gone)
            throw DbError(tr("This employee has no account to change; another workstation may have "
                             "deleted it. Press Add to make a new one."));
        if (written == sql::VersionedWrite::ChangedElsewhere) {
            if (storedRecordWanted(RecordKind::AccessRights, written))
                showChosenEmployee();
            return;
        }
        warning(tr("Employee Rights updated"));
        resetScreen();
    });
}

void AccessRightsScreen::deleteAccount()
{
    guarded([&] {
        if (m_employeeCombo->currentIndex() <= 0) {
            information(tr("Select Name"));
            m_employeeCombo->setFocus();
            return;
        }
        if (!m_ctx.messenger().ask(
                Messenger::Icon::None, tr("Are you Sure you want to delete rights...?"), tr("Confirmation")))
            return;
        const sql::VersionedWrite removed = m_store.deleteAccount(chosenEmployee(), m_shownVersion);
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            if (storedRecordWanted(RecordKind::AccessRights, removed))
                showChosenEmployee();
            return;
        }
        if (removed == sql::VersionedWrite::Gone) {
            information(goneElsewhereMessage(RecordKind::AccessRights));
            resetScreen();
            return;
        }
        warning(tr("Employee Rights Deleted"));
        resetScreen();
    });
}

} // namespace halvern
