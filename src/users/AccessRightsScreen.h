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

    QComboBox* cmbname;
    QLineEdit* txtdesig;
    QLineEdit* txtlogin;
    QLineEdit* txtpassword;
    QLineEdit* txtconf;
    QCheckBox* chkMasters;
    QCheckBox* chkPatients;
    QCheckBox* chkAppointments;
    QCheckBox* chkInvoices;
    QCheckBox* chkDiscount;
    QCheckBox* chkExpenses;
    QCheckBox* chkReports;
    QLineEdit* txtDiscount;
    QPushButton* cmdadd;
    QPushButton* cmdedit;
    QPushButton* cmdsave;
    QPushButton* cmddelete;
    RecordGrid* grd_Rights;

private:
    void createLayout();
    void loadLists();
    void connectSignals();
    void resetScreen();
    QList<QCheckBox*> rightsBoxes() const;
    // The seven-character rights string from the boxes, "1" for a ticked one.
    QString buildrights() const;
    bool checksPass();
    double discountValue() const;
    qint64 chosenEmployee() const;

    void cmbname_changed();
    void grd_Rights_rowChosen(const QVariant& key);
    void txtlogin_changed();
    void chkDiscount_toggled(bool ticked);
    void txtDiscount_changed();
    void cmdadd_clicked();
    void cmdsave_clicked();
    void cmdedit_clicked();
    void cmddelete_clicked();

    RightsStore m_store;
    QString m_mode = QStringLiteral("ADD");
    qint64 m_rightsId = 0; // the account shown
};

} // namespace halvern
