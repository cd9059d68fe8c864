#include "users/LoginDialog.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Settings.h"
#include "ui/widgets/FormKit.h"
#include "users/RightsStore.h"
#include "users/Scrambler.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <exception>

namespace halvern {

namespace {

const QString adminLogin = QStringLiteral("admin");

// VB's RTrim: trailing blanks go, leading blanks stay.
QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace

LoginDialog::LoginDialog(AppContext& ctx, const Settings& settings, QWidget* parent)
    : LoginDialog(ctx, settings.loginDefaultPassword(), parent)
{
}

LoginDialog::LoginDialog(AppContext& ctx, const QString& defaultPassword, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Login"));
    createLayout();
    connectSignals();
    Form_Load(defaultPassword);
}

void LoginDialog::createLayout()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x1f, 0x5c));
    setPalette(pal);

    txtusr = new QLineEdit;
    txtusr->setObjectName(QStringLiteral("txtusr"));
    txtpass = new QLineEdit;
    txtpass->setObjectName(QStringLiteral("txtpass"));
    txtpass->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : {txtusr, txtpass})
        box->setMinimumWidth(220);

    Label1 = form::label(QStringLiteral("User Name"), txtusr);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = form::label(QStringLiteral("Password"), txtpass);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(lp);
    }

    cmdsave = form::button(QStringLiteral("OK"), QStringLiteral("cmdsave"));
    cmdcancel = form::button(QStringLiteral("Cancel"), QStringLiteral("cmdcancel"));
    // Enter logs in from the password box only, so no button may take it.
    for (QPushButton* b : {cmdsave, cmdcancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtusr, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtpass, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdsave);
    buttons->addWidget(cmdcancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 20);
    outer->setSpacing(18);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtusr, txtpass);
    setTabOrder(txtpass, cmdsave);
    setTabOrder(cmdsave, cmdcancel);
}

void LoginDialog::connectSignals()
{
    connect(cmdsave, &QPushButton::clicked, this, &LoginDialog::cmdsave_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &LoginDialog::cmdcancel_Click);
    connect(txtpass, &QLineEdit::returnPressed, this, &LoginDialog::cmdsave_Click);
}

void LoginDialog::Form_Load(const QString& defaultPassword)
{
    // The name box offers "admin" and the password box the installation's default
    // text. A stored password is never shown: only its hash is kept.
    txtusr->setText(adminLogin);
    txtpass->setText(defaultPassword);
    bool firstIsAdmin = false;
    try {
        const std::optional<Account> first = RightsStore(m_ctx.db()).firstAccount();
        firstIsAdmin = first && Decrypt1(first->scrambledLogin) == adminLogin;
    } catch (const std::exception&) {
        // A damaged first row only loses the pre-fill; the login itself reports errors.
    }
    // With the administrator's name already right, the password is what is typed.
    if (firstIsAdmin) {
        txtpass->setFocus();
        txtpass->selectAll();
    } else {
        txtusr->setFocus();
        txtusr->selectAll();
    }
}

void LoginDialog::cmdsave_Click()
{
    const QString login = withoutTrailingBlanks(txtusr->text());
    const QString password = withoutTrailingBlanks(txtpass->text());
    bool found = false;
    try {
        found = RightsStore(m_ctx.db()).loadrights(login, password, m_ctx.globals());
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
        return;
    }
    if (!found) {
        m_ctx.messenger().show(Messenger::Icon::None, QStringLiteral("Invalid User name or Password;Try again"), {});
        return;
    }
    accept();
}

void LoginDialog::cmdcancel_Click() { reject(); }

void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_centred || parentWidget())
        return;
    m_centred = true;
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

} // namespace halvern
