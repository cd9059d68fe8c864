#pragma once

#include "billing/InsuranceStore.h"
#include "billing/InvoiceSearchDates.h"
#include "billing/InvoiceStore.h"
#include "core/Screen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvern {

class PatientBox;
class RecordGrid;

// "Invoices": the entry form of one invoice (patient, doctor, insurance,
// treatments priced by the company or the clinic, discount within the user's
// limit, payment, status, made by, notes) above a search panel and the grid of
// invoices. Save writes a new invoice, a picked row is changed with Edit, and
// three buttons print the invoice, the list and the balances.
class InvoicesScreen : public Screen {
    Q_OBJECT
public:
    explicit InvoicesScreen(AppContext& ctx, QWidget* parent = nullptr);

    // {"new"} from the main window; {{}, appointmentId} from the planner: the
    // appointment's patient and doctor, and the save marks it invoiced.
    void handOver(const QVariant& argument) override;
    QSize sizeHint() const override { return {1320, 800}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createLayout();
    QWidget* createEntryForm();
    QWidget* createSearchPanel();
    void connectSignals();
    // What opening the screen does; Add does it again.
    void loadScreen();
    void loadDoctors(qint64 onlyDoctorId);
    void takeAppointment(qint64 appointmentId);

    // Entry form
    void takePatient(qint64 patientId);
    void fillInsurance(const QList<InvoiceListEntry>& entries);
    void doctorChosen();
    void insuranceChosen();
    void fillTreatments(bool inUseOnly = false);
    void treatmentsChanged();
    void calculateFee();
    void recalculate();
    void showStatus(int statusId);
    void discountEdited();
    void netFeeClicked();
    void clearForm(bool keepInsurance);
    std::optional<InvoiceDraft> checkedDraft(bool forChange);
    QList<qint64> selectedTreatments() const;
    void saveInvoice();
    void changeInvoice();
    void loadInvoice(const QVariant& key);

    // Search panel and printing
    void searchPatientPicked();
    void showInvoices(const InvoiceFilter& filter, QList<InvoiceRow> firstPage = {});
    void showTodaysInvoices();
    void refreshAfterWrite();
    InvoiceFilter panelFilter(const QDate& from, const QDate& to) const;
    void searchInvoices();
    QString selectionFormula() const;
    void printInvoice();
    void printList(bool balance);

    void tell(Messenger::Icon icon, const QString& text, QWidget* focus = nullptr);
    DateBoxes fromBoxes() const;
    DateBoxes toBoxes() const;
    void setDateBoxes(const QDate& date);

    InvoiceStore m_store;
    InsuranceStore m_companies;

    PatientBox* m_patientNameEdit;
    QComboBox* m_doctorList;
    QComboBox* m_insuranceList;
    QLineEdit* m_insuranceNoEdit;
    QListWidget* m_treatmentList;
    QLineEdit* m_feeEdit;
    QLineEdit* m_discountEdit;
    QLineEdit* m_netFeeEdit;
    QLineEdit* m_paidEdit;
    QLineEdit* m_balanceEdit;
    QDateEdit* m_dateEdit;
    QComboBox* m_paymentList;
    QLineEdit* m_statusEdit;
    QComboBox* m_statusList;
    QComboBox* m_madeByList;
    QLineEdit* m_notesEdit;
    QPushButton* m_addButton;
    QPushButton* m_saveButton;
    QPushButton* m_editButton;
    QPushButton* m_viewButton;

    PatientBox* m_searchPatientEdit;
    QLineEdit* m_searchFirstNameEdit;
    QLineEdit* m_searchLastNameEdit;
    QComboBox* m_searchDoctorList;
    QComboBox* m_searchInsuranceList;
    QComboBox* m_searchPaymentList;
    QComboBox* m_searchStatusList;
    QComboBox* m_fromDayList;
    QComboBox* m_fromMonthList;
    QComboBox* m_fromYearList;
    QComboBox* m_toDayList;
    QComboBox* m_toMonthList;
    QComboBox* m_toYearList;
    QPushButton* m_searchButton;
    QPushButton* m_printButton;
    QPushButton* m_balanceButton;
    RecordGrid* m_invoiceGrid;

    qint64 m_patientId = 0;
    qint64 m_doctorId = 0;
    qint64 m_deptId = 0;
    qint64 m_insuranceId = 0;
    qint64 m_appointmentId = 0;
    qint64 m_invoiceId = 0; // the invoice picked from the grid
    qint64 m_shownVersion = 0; // its row_version as shown
    QString m_setAsideInsuranceNo; // the number while "None" is chosen
    // The panel lists' last chosen entries: typed text filters by them.
    qint64 m_searchDoctorId = 0;
    qint64 m_searchInsuranceId = 0;
    qint64 m_searchPaymentId = 0;
    qint64 m_searchStatusId = 0;
    bool m_loading = false; // lists are being filled: choices look nothing up
    bool m_saving = false; // a save, change or pick sets the form: no cascades
    std::optional<InvoiceFilter> m_lastSearch; // what the grid shows, when not today's invoices
};

} // namespace halvern
