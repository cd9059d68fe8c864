#pragma once

#include "billing/InsuranceStore.h"
#include "core/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Insurance Companies": adds and changes the companies that pay for patients'
// treatments and prints their list; never deletes one. The "None" company
// (no insurance) cannot be changed, and no company can be renamed to "None".
class frm_insurance : public Screen {
    Q_OBJECT
public:
    explicit frm_insurance(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {980, 600}; }

    // The contact name box's filter: letters a-z and A-Z, the full stop and backspace.
    static int contactNameKeyFilter(int keyCode);

    QLineEdit* ins_name;
    QLineEdit* ins_phoneno;
    QLineEdit* ins_faxno;
    QLineEdit* ins_address;
    QLineEdit* ins_city;
    QLineEdit* ins_pobox;
    QLineEdit* ins_url;
    QComboBox* ins_country;
    QLineEdit* ins_email;
    QLineEdit* ins_contact_person;
    QLineEdit* ins_mobileno;
    QLineEdit* ins_notes;
    QPushButton* cmd_add;
    QPushButton* cmd_modify;
    QPushButton* cmd_save;
    QPushButton* cmd_print;
    RecordGrid* Ins_datagrid;

private:
    void createLayout();
    void connectSignals();
    void loadScreen();
    void reloadGrid();
    void emptyBoxes();
    void selectCountry(qint64 countryId);
    InsuranceCompany typedCompany() const;

    void Ins_datagrid_rowChosen(const QVariant& key);
    void cmd_add_clicked();
    void cmd_save_clicked();
    void cmd_modify_clicked();
    void cmd_print_clicked();

    InsuranceStore m_store;
    qint64 m_insId = InsuranceStore::noneId; // the company picked in the grid
};

} // namespace halvern
