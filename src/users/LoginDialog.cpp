#include "users/LoginDialog.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Settings.h"
#include "data/AuditTrail.h"
#include "data/TextRules.h"
#include "ui/widgets/FormKit.h"
#include "users/PasswordBox.h"
#include "users/RightsStore.h"
#include "users/Scrambler.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <exception>

namespace halvern {

namespace {

const QString adminLogin = QStringLiteral("admin");

} // namespace

LoginDialog::LoginDialog(AppContext& ctx, const Settings& settings, QWidget* parent)
    : LoginDialog(ctx, settings.loginDefaultPassword(), parent)
{
}

LoginDialog::LoginDialog(AppContext& ctx, const QString& defaultPassword, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(tr("Login"));
    createLayout();
    connectSignals();
    fillBoxes(defaultPassword);
}

void LoginDialog::createLayout()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x1f, 0x5c));
    setPalette(pal);

    m_userNameEdit = form::lineEdit(QStringLiteral("txtusr"));
    m_passwordEdit = passwordEdit(QStringLiteral("txtpass"), 100);
    for (QLineEdit* box : {m_userNameEdit, m_passwordEdit})
        box->setMinimumWidth(220);

    m_userNameLabel = form::label(tr("User Name"), m_userNameEdit);
    m_userNameLabel->setObjectName(QStringLiteral("Label1"));
    m_passwordLabel = form::label(tr("Password"), m_passwordEdit);
    m_passwordLabel->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {m_userNameLabel, m_passwordLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(lp);
    }

    m_okButton = form::button(tr("OK"), QStringLiteral("cmdsave"));
    m_cancelButton = form::button(tr("Cancel"), QStringLiteral("cmdcancel"));
    // Enter is the boxes' own (see connectSignals), so no button may take it.
    for (QPushButton* b : {m_okButton, m_cancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_userNameLabel, 0, 0);
    grid->addWidget(m_userNameEdit, 0, 1);
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1);

    QHBoxLayout* buttons = form::buttonRow({m_okButton, m_cancelButton});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 20);
    outer->setSpacing(18);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_userNameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
}

void LoginDialog::connectSignals()
{
    connect(m_okButton, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(m_cancelButton, &QPushButton::clicked, this, &LoginDialog::reject);
    connect(m_passwordEdit, &QLineEdit::returnPressed, this, &LoginDialog::logIn);
    connect(m_userNameEdit, &QLineEdit::returnPressed, this, &LoginDialog::userNameEntered);
}

// Enter in the name box goes on to the password, or logs in when both are filled.
void LoginDialog::userNameEntered()
{
    if (m_userNameEdit->text().isEmpty())
        return;
    if (m_passwordEdit->text().isEmpty()) {
        m_passwordEdit->setFocus();
        return;
    }
    logIn();
}

void LoginDialog::fillBoxes(const QString& defaultPassword)
{
    // The name box offers "admin" and the password box the installation's default
    // text. A stored password is never shown: only its hash is kept.
    m_userNameEdit->setText(adminLogin);
    m_passwordEdit->setText(defaultPassword);
    bool firstIsAdmin = false;
    try {
        const std::optional<Account> first = RightsStore(m_ctx.db()).firstAccount();
        firstIsAdmin = first && Decrypt1(first->scrambledLogin) == adminLogin;
    } catch (const std::exception&) {
        // A damaged first row only loses the pre-fill; the login itself reports errors.
    }
    // With the administrator's name already right, the password is what is typed.
    if (firstIsAdmin) {
        m_passwordEdit->setFocus();
        m_passwordEdit->selectAll();
    } else {
        m_userNameEdit->setFocus();
        m_userNameEdit->selectAll();
    }
}

void LoginDialog::offerLogin(const QString& login)
{
    m_userNameEdit->setText(login);
    m_passwordEdit->clear();
    m_passwordEdit->setFocus();
}

void LoginDialog::logIn()
{
    const QString login = withoutTrailingBlanks(m_userNameEdit->text());
    const QString password = withoutTrailingBlanks(m_passwordEdit->text());
    const LoginThrottle throttle(m_ctx.db(), m_clock);
    // The lock names its end rounded up to the minute, so trying at that minute succeeds.
    auto lockedMessage = [&](const QDateTime& until) {
        const QDateTime shown = until.addSecs(59).toLocalTime();
        return tr("This account is locked after %1 failed logins. Try again at %2.")
            .arg(LoginThrottle::allowedFailures)
            .arg(QLocale().toString(shown.time(), QStringLiteral("HH:mm")));
    };
    bool found = false;
    try {
        if (const std::optional<QDateTime> until = throttle.lockedUntil(login)) {
            recordAttempt(QStringLiteral("login refused"), login);
            m_ctx.messenger().show(Messenger::Icon::None, lockedMessage(*until), {});
            return;
        }
        found = RightsStore(m_ctx.db()).loadrights(login, password, m_ctx.globals());
        if (found) {
            throttle.recordSuccess(login);
            const AuditIdentity who {login, m_ctx.globals().employeeId, AuditTrail::thisWorkstation()};
            AuditTrail::setDefaultIdentity(who);
            AuditTrail::setIdentity(m_ctx.db(), who);
            AuditTrail::record(m_ctx.db(), QStringLiteral("login"), {}, {});
        } else {
            recordAttempt(QStringLiteral("login failed"), login);
            if (const std::optional<QDateTime> until = throttle.recordFailure(login)) {
                m_ctx.messenger().show(Messenger::Icon::None, lockedMessage(*until), {});
                return;
            }
        }
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
        return;
    }
    if (!found) {
        m_ctx.messenger().show(Messenger::Icon::None, tr("Invalid User name or Password;Try again"), {});
        return;
    }
    accept();
}

// A refused login names the account tried when one has that name; other text typed in the name
// box (a password typed there by mistake) never enters the trail.
void LoginDialog::recordAttempt(const QString& action, const QString& login)
{
    const bool known = !login.isEmpty() && RightsStore(m_ctx.db()).loginTaken(login, 0);
    AuditTrail::setIdentity(
        m_ctx.db(), {known ? login : QStringLiteral("(unknown name)"), 0, AuditTrail::thisWorkstation()});
    AuditTrail::record(m_ctx.db(), action, {}, {});
}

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
