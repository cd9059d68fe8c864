#include "users/AccessRightsScreen.h"

#include "core/KeyFilters.h"
#include "core/ScreenKeys.h"
#include "core/Settings.h"
#include "data/DbError.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"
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
const QString selectText = QStringLiteral("Select");

PasswordHash::WorkFactor workFactor(const AppContext& ctx)
{
    return ctx.settings() ? PasswordHash::fromSettings(*ctx.settings()) : PasswordHash::interactive();
}

QLineEdit* box(const QString& name, int maxLength)
{
    auto* b = new QLineEdit;
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    b->setMinimumWidth(240);
    return b;
}

QCheckBox* check(const QString& caption, const QString& name)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}

} // namespace

AccessRightsScreen::AccessRightsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::rights, parent), m_store(ctx.db(), workFactor(ctx))
{
    setWindowTitle(QStringLiteral("Access Rights"));
    createLayout();
    connectSignals();
    guarded([&] {
        loadLists();
        resetScreen();
    });
}

QList<QCheckBox*> AccessRightsScreen::rightsBoxes() const
{
    return {chkMasters, chkPatients, chkAppointments, chkInvoices, chkDiscount, chkExpenses, chkReports};
}

void AccessRightsScreen::createLayout()
{
    cmbname = new QComboBox;
    cmbname->setObjectName(QStringLiteral("cmbname"));
    cmbname->setMinimumWidth(240);
    cmbname->setMaxVisibleItems(20);
    txtdesig = box(QStringLiteral("txtdesig"), 100);
    txtdesig->setReadOnly(true);
    txtdesig->setFocusPolicy(Qt::NoFocus);
    txtlogin = box(QStringLiteral("txtlogin"), 50);
    txtpassword = box(QStringLiteral("txtpassword"), 50);
    txtconf = box(QStringLiteral("txtconf"), 50);

    chkMasters = check(QStringLiteral("Masters"), QStringLiteral("chkMasters"));
    chkPatients = check(QStringLiteral("Patients"), QStringLiteral("chkPatients"));
    chkAppointments = check(QStringLiteral("Appointments"), QStringLiteral("chkAppointments"));
    chkInvoices = check(QStringLiteral("Invoices"), QStringLiteral("chkInvoices"));
    chkDiscount = check(QStringLiteral("Discount"), QStringLiteral("chkDiscount"));
    chkExpenses = check(QStringLiteral("Expenses"), QStringLiteral("chkExpenses"));
    chkReports = check(QStringLiteral("Reports"), QStringLiteral("chkReports"));
    txtDiscount = new QLineEdit;
    txtDiscount->setObjectName(QStringLiteral("txtDiscount"));
    txtDiscount->setReadOnly(true);
    txtDiscount->setFixedWidth(56);
    txtDiscount->setAlignment(Qt::AlignRight);
    // Digits only, typed or pasted.
    KeyFilter::attachDigits(txtDiscount);
    txtDiscount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtDiscount));

    cmdadd = form::button(QStringLiteral("Add"), QStringLiteral("cmdadd"));
    cmdedit = form::button(QStringLiteral("Edit"), QStringLiteral("cmdedit"));
    cmdsave = form::button(QStringLiteral("Save"), QStringLiteral("cmdsave"));
    cmddelete = form::button(QStringLiteral("Delete"), QStringLiteral("cmddelete"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(QStringLiteral("Employee Name"), cmbname, true), 0, 0);
    fields->addWidget(cmbname, 0, 1);
    // The designation shows beside the name; its label stays hidden.
    fields->addWidget(txtdesig, 0, 2);
    fields->addWidget(form::label(QStringLiteral("Login Name"), txtlogin, true), 1, 0);
    fields->addWidget(txtlogin, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Password"), txtpassword), 2, 0);
    fields->addWidget(txtpassword, 2, 1);
    fields->addWidget(form::label(QStringLiteral("Confirm Password"), txtconf), 3, 0);
    fields->addWidget(txtconf, 3, 1);

    auto* modules = new QGridLayout;
    modules->setHorizontalSpacing(18);
    modules->setVerticalSpacing(6);
    modules->addWidget(chkMasters, 0, 0);
    modules->addWidget(chkPatients, 0, 1);
    modules->addWidget(chkAppointments, 0, 2);
    modules->addWidget(chkInvoices, 0, 3);
    modules->addWidget(chkExpenses, 1, 0);
    modules->addWidget(chkReports, 1, 1);
    auto* discount = new QHBoxLayout;
    discount->setSpacing(6);
    discount->addWidget(chkDiscount);
    discount->addWidget(txtDiscount);
    discount->addWidget(new QLabel(QStringLiteral("%")));
    discount->addStretch();
    modules->addLayout(discount, 1, 2, 1, 2);
    fields->addWidget(form::label(QStringLiteral("Rights"), chkMasters), 4, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addLayout(modules, 4, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdadd);
    buttons->addWidget(cmdedit);
    buttons->addWidget(cmdsave);
    buttons->addWidget(cmddelete);
    fields->addLayout(buttons, 5, 0, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 1);

    grd_Rights = new RecordGrid(QString(), {QStringLiteral("Sl"), QStringLiteral("Rights Id"), QStringLiteral("Employee Name"),
                                            QStringLiteral("Designation"), QStringLiteral("Login")});
    grd_Rights->setObjectName(QStringLiteral("grd_Rights"));
    grd_Rights->captionLabel()->hide();
    QTableView* t = grd_Rights->table();
    // The hidden column holds the employee id of each account.
    t->setColumnHidden(1, true);
    t->setColumnWidth(0, 40);
    t->setColumnWidth(2, 200);
    t->setColumnWidth(3, 200);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grd_Rights->setMinimumSize(660, 260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(panel);
    layout->addWidget(grd_Rights, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cmbname, txtlogin);
    setTabOrder(txtlogin, txtpassword);
    setTabOrder(txtpassword, txtconf);
    setTabOrder(txtconf, chkMasters);
    setTabOrder(chkMasters, chkPatients);
    setTabOrder(chkPatients, chkAppointments);
    setTabOrder(chkAppointments, chkInvoices);
    setTabOrder(chkInvoices, chkExpenses);
    setTabOrder(chkExpenses, chkReports);
    setTabOrder(chkReports, chkDiscount);
    setTabOrder(chkDiscount, txtDiscount);
    setTabOrder(txtDiscount, cmdadd);
    setTabOrder(cmdadd, cmdedit);
    setTabOrder(cmdedit, cmdsave);
    setTabOrder(cmdsave, cmddelete);
}

void AccessRightsScreen::loadLists()
{
    const QSignalBlocker block(cmbname);
    cmbname->clear();
    cmbname->addItem(selectText, qint64(0));
    for (const auto& [empid, name] : m_store.employeeChoices())
        cmbname->addItem(name, empid);
}

void AccessRightsScreen::connectSignals()
{
    connect(cmbname, &QComboBox::currentIndexChanged, this, &AccessRightsScreen::cmbname_changed);
    connect(grd_Rights, &RecordGrid::rowChosen, this, &AccessRightsScreen::grd_Rights_rowChosen);
    connect(txtlogin, &QLineEdit::textChanged, this, &AccessRightsScreen::txtlogin_changed);
    connect(chkDiscount, &QCheckBox::toggled, this, &AccessRightsScreen::chkDiscount_toggled);
    connect(txtDiscount, &QLineEdit::textChanged, this, &AccessRightsScreen::txtDiscount_changed);
    connect(cmdadd, &QPushButton::clicked, this, &AccessRightsScreen::cmdadd_clicked);
    connect(cmdsave, &QPushButton::clicked, this, &AccessRightsScreen::cmdsave_clicked);
    connect(cmdedit, &QPushButton::clicked, this, &AccessRightsScreen::cmdedit_clicked);
    connect(cmddelete, &QPushButton::clicked, this, &AccessRightsScreen::cmddelete_clicked);
}

void AccessRightsScreen::resetScreen()
{
    guarded([&] {
        m_mode = addMode;
        QList<GridRow> rows;
        int k = 0;
        for (const AccountListRow& a : m_store.accountList()) {
            ++k;
            rows.append({a.empid, {QString::number(k), QString::number(a.empid), a.employeeName, a.designation,
                                   Decrypt(a.scrambledLogin)}});
        }
        grd_Rights->setRows(rows);

        {
            const QSignalBlocker block(cmbname);
            cmbname->setCurrentIndex(0);
        }
        txtlogin->clear();
        txtdesig->clear();
        txtpassword->clear();
        txtconf->clear();
        txtDiscount->clear();
        for (QCheckBox* c : rightsBoxes())
            c->setChecked(false);
        cmdadd->setEnabled(true);
        cmdedit->setEnabled(false);
        cmdsave->setEnabled(false);
        cmddelete->setEnabled(false);
    });
}

QString AccessRightsScreen::buildrights() const
{
    QString rights;
    for (const QCheckBox* c : rightsBoxes())
        rights += c->isChecked() ? u'1' : u'0';
    return rights;
}

qint64 AccessRightsScreen::chosenEmployee() const { return cmbname->currentData().toLongLong(); }

double AccessRightsScreen::discountValue() const
{
    // The box takes digits only; empty counts as 0.
    return txtDiscount->text().isEmpty() ? 0 : txtDiscount->text().toDouble();
}

void AccessRightsScreen::cmbname_changed()
{
    guarded([&] {
        if (cmbname->currentIndex() <= 0)
            return;
        const qint64 empid = chosenEmployee();
        txtdesig->setText(m_store.designationOfEmployee(empid));
        const std::optional<Account> account = m_store.accountOfEmployee(empid);
        txtpassword->clear();
        txtconf->clear();
        if (!account) {
            txtlogin->clear();
            txtDiscount->clear();
            for (QCheckBox* c : rightsBoxes())
                c->setChecked(false);
            return;
        }
        m_mode = editMode;
        m_rightsId = account->rightsId;
        txtlogin->setText(Decrypt(account->scrambledLogin));
        if (account->rights.size() < 7)
            throw DbError(QStringLiteral("The rights of this account are incomplete (\"%1\"): tick its modules and "
                                         "press Edit to store them again.")
                              .arg(account->rights));
        const QList<QCheckBox*> boxes = rightsBoxes();
        for (int i = 0; i < boxes.size(); ++i) {
            if (account->rights.at(i) == u'1')
                boxes[i]->setChecked(true);
            else if (account->rights.at(i) == u'0')
                boxes[i]->setChecked(false);
        }
        if (chkDiscount->isChecked())
            txtDiscount->setText(QString::number(account->discount));
        else
            txtDiscount->clear();
    });
}

void AccessRightsScreen::grd_Rights_rowChosen(const QVariant& key)
{
    const int i = cmbname->findData(key.toLongLong());
    if (i < 0)
        return;
    if (i == cmbname->currentIndex())
        cmbname_changed();
    else
        cmbname->setCurrentIndex(i);
}

void AccessRightsScreen::txtlogin_changed()
{
    const bool empty = txtlogin->text().trimmed().isEmpty();
    if (empty) {
        cmdsave->setEnabled(false);
        cmdedit->setEnabled(false);
        cmddelete->setEnabled(false);
    } else if (m_mode == addMode) {
        cmdsave->setEnabled(true);
    } else {
        cmdedit->setEnabled(true);
        cmddelete->setEnabled(true);
    }
}

void AccessRightsScreen::chkDiscount_toggled(bool ticked)
{
    if (!ticked)
        txtDiscount->clear();
    txtDiscount->setReadOnly(!ticked);
}

void AccessRightsScreen::txtDiscount_changed()
{
    if (discountValue() > 100) {
        information(QStringLiteral("The percentage value should not exceed to 100"));
        txtDiscount->setText(QStringLiteral("100"));
        txtDiscount->setFocus();
    }
}

void AccessRightsScreen::cmdadd_clicked()
{
    resetScreen();
    cmdadd->setEnabled(true);
    cmdsave->setEnabled(true);
    cmdedit->setEnabled(false);
    cmddelete->setEnabled(false);
}

bool AccessRightsScreen::checksPass()
{
    if (cmbname->currentIndex() <= 0) {
        information(QStringLiteral("Select Name"));
        cmbname->setFocus();
        return false;
    }
    if (txtlogin->text().trimmed().isEmpty()) {
        m_ctx.messenger().warning(QStringLiteral("Type a valid login name!!!"));
        txtlogin->setFocus();
        return false;
    }
    if (txtconf->text().trimmed() != txtpassword->text().trimmed()) {
        information(QStringLiteral("Confirm password; Both must be same"));
        txtconf->setFocus();
        return false;
    }
    return true;
}

void AccessRightsScreen::cmdsave_clicked()
{
    try {
        const QString rights = buildrights();
        if (!checksPass())
            return;
        const QString login = txtlogin->text().trimmed();
        bool taken = false;
        try {
            taken = m_store.loginTaken(login, 0);
        } catch (const std::exception& e) {
            // Without the answer the name could be a duplicate: nothing is saved.
            information(QString::fromStdString(e.what()));
            return;
        }
        if (taken) {
            m_ctx.messenger().warning(QStringLiteral("The user name already exists!!!"));
            txtlogin->setFocus();
            return;
        }
        // Both boxes empty stores the empty password, which the login accepts.
        m_store.insertAccount(chosenEmployee(), login, txtpassword->text().trimmed(), discountValue(), rights);
        m_ctx.messenger().warning(QStringLiteral("Employee Rights Saved"));
        resetScreen();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()));
    }
}

void AccessRightsScreen::cmdedit_clicked()
{
    guarded([&] {
        const QString rights = buildrights();
        if (!checksPass())
            return;
        const QString login = txtlogin->text().trimmed();
        const qint64 empid = chosenEmployee();
        if (m_store.loginTaken(login, empid)) {
            m_ctx.messenger().warning(QStringLiteral("The user name already exists!!!"));
            txtlogin->setFocus();
            return;
        }
        // The stored password is never shown: both boxes empty keep it.
        const QString password = txtpassword->text().trimmed();
        const std::optional<QString> newPassword =
            password.isEmpty() ? std::nullopt : std::optional<QString>(password);
        if (m_store.updateAccount(empid, login, newPassword, discountValue(), rights) == 0)
            throw DbError(QStringLiteral("This employee has no account to change; another workstation may have "
                                         "deleted it. Press Add to make a new one."));
        warning(QStringLiteral("Employee Rights updated"));
        resetScreen();
    });
}

void AccessRightsScreen::cmddelete_clicked()
{
    guarded([&] {
        if (cmbname->currentIndex() <= 0) {
            information(QStringLiteral("Select Name"));
            cmbname->setFocus();
            return;
        }
        if (!m_ctx.messenger().ask(Messenger::Icon::None, QStringLiteral("Are you Sure you want to delete rights...?"),
                                   QStringLiteral("Confirmation")))
            return;
        m_store.deleteAccount(chosenEmployee());
        warning(QStringLiteral("Employee Rights Deleted"));
        resetScreen();
    });
}

} // namespace halvern
