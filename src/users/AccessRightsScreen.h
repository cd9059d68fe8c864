#pragma once

#include "core/Screen.h"
#include "users/RightsStore.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Access Rights": binds a login name and password to an employee, ticks the
// modules the person may use and sets the discount limit. Login names are stored
// scrambled; passwords only as hashes, so a shown account's password boxes stay
// empty and Edit keeps the stored password unless a new one is typed twice.
class AccessRightsScreen : public Screen {
    Q_OBJECT
public:
    explicit AccessRightsScreen(AppContext& ctx, QWidget* parent = nullptr);

    // "ADD" or "EDIT".
    const QString& mode() const { return m_mode; }

private:
    void createLayout();
    void loadLists();
    void connectSignals();
    void resetScreen();
    QList<QCheckBox*> rightsBoxes() const;
    // The seven-character rights string from the boxes, "1" for a ticked one.
    QString rightsString() const;
    bool checksPass();
    double discountValue() const;
    qint64 chosenEmployee() const;

    void showChosenEmployee();
    void chooseAccountRow(const QVariant& key);
    void updateButtonsForLogin();
    void enableDiscount(bool ticked);
    void limitDiscount();
    void startNewAccount();
    void saveAccount();
    void updateAccount();
    void deleteAccount();

    QComboBox* m_employeeCombo;
    QLineEdit* m_designationEdit;
    QLineEdit* m_loginEdit;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_confirmEdit;
    QCheckBox* m_mastersCheck;
    QCheckBox* m_patientsCheck;
    QCheckBox* m_appointmentsCheck;
    QCheckBox* m_invoicesCheck;
    QCheckBox* m_discountCheck;
    QCheckBox* m_expensesCheck;
    QCheckBox* m_reportsCheck;
    QLineEdit* m_discountEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_deleteButton;
    RecordGrid* m_accountGrid;
    RightsStore m_store;
    QString m_mode = QStringLiteral("ADD");
    qint64 m_rightsId = 0; // the account shown
    qint64 m_shownVersion = 0; // its row_version as shown
};

} // namespace halvern
