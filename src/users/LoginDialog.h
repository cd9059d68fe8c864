#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace halvern {

class AppContext;
class Settings;

// The login window, shown by the start routing when at least one account exists.
// Accepted after a successful login (AppGlobals then holds the account's rights
// string and discount limit and the shell opens the main window); rejected by
// Cancel or by closing it, which ends the run.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(AppContext& ctx, const Settings& settings, QWidget* parent = nullptr);
    // The password box's initial text given directly (what the settings hold).
    LoginDialog(AppContext& ctx, const QString& defaultPassword, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createLayout();
    void connectSignals();
    void fillBoxes(const QString& defaultPassword);
    void logIn();
    void userNameEntered();

    AppContext& m_ctx;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_centred = false;
};

} // namespace halvern
