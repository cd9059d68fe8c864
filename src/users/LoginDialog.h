#pragma once

#include "users/LoginThrottle.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace halvern {

class AppContext;
class Settings;

// The login window, shown by the start routing when at least one account exists and after an
// automatic log-off. Accepted after a successful login (AppGlobals then holds the account, its
// rights string and discount limit, and the connection names it in the audit trail); rejected
// by Cancel or by closing it, which ends the run. Failed logins are counted per name
// (LoginThrottle) and recorded in the trail.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(AppContext& ctx, const Settings& settings, QWidget* parent = nullptr);
    // The password box's initial text given directly (what the settings hold).
    LoginDialog(AppContext& ctx, const QString& defaultPassword, QWidget* parent = nullptr);

    // The clock of the failed-login lock (tests set a fake one).
    void setClock(LoginThrottle::Clock clock) { m_clock = std::move(clock); }
    // The name box's text offered at the start (the account that was logged off).
    void offerLogin(const QString& login);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createLayout();
    void connectSignals();
    void fillBoxes(const QString& defaultPassword);
    void logIn();
    void userNameEntered();
    void recordAttempt(const QString& action, const QString& login);

    AppContext& m_ctx;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_centred = false;
    LoginThrottle::Clock m_clock;
};

} // namespace halvern
