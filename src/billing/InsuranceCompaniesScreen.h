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
class InsuranceCompaniesScreen : public Screen {
    Q_OBJECT
public:
    explicit InsuranceCompaniesScreen(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {980, 600}; }

    // The contact name box's filter: letters a-z and A-Z, the full stop and backspace.
    static int contactNameKeyFilter(int keyCode);

private:
    void createLayout();
    void connectSignals();
    void loadScreen();
    void reloadGrid();
    void emptyBoxes();
    void selectCountry(qint64 countryId);
    InsuranceCompany typedCompany() const;
    // The box a refusal of the store's rules points at.
    QWidget* fieldBox(InsuranceField field) const;

    void showCompany(const QVariant& key);
    void offerEmptyForm();
    void addCompany();
    void updateCompany();
    void printList();

    QLineEdit* m_nameEdit;
    QLineEdit* m_phoneEdit;
    QLineEdit* m_faxEdit;
    QLineEdit* m_addressEdit;
    QLineEdit* m_cityEdit;
    QLineEdit* m_postalCodeEdit;
    QLineEdit* m_stateEdit;
    QComboBox* m_countryCombo;
    QLineEdit* m_emailEdit;
    QLineEdit* m_contactNameEdit;
    QLineEdit* m_mobileEdit;
    QLineEdit* m_notesEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_printButton;
    RecordGrid* m_companyGrid;

    InsuranceStore m_store;
    qint64 m_companyId = InsuranceStore::noneId; // the company picked in the grid
    qint64 m_shownVersion = 0; // its row_version as shown
};

} // namespace halvern
