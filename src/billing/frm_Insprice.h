#pragma once

#include "billing/InsurancePriceStore.h"
#include "billing/InsuranceStore.h"
#include "core/Screen.h"
#include "treatments/TreatmentStore.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Insurance Price": what each insurance company pays for each treatment. Adds,
// changes and deletes prices, searches the list and prints it. A picked price
// keeps its treatment and company; only the amount changes.
class frm_Insprice : public Screen {
    Q_OBJECT
public:
    explicit frm_Insprice(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {860, 580}; }

    QComboBox* cmbSpeciality;
    QComboBox* cmbTname;
    QComboBox* cmbinsure;
    QLineEdit* txtprice;
    QPushButton* cmdadd;
    QPushButton* cmdedit;
    QPushButton* cmdsave;
    QPushButton* cmddelete;
    QComboBox* cmbSrchSpeciality;
    QComboBox* cmbSrchTreatment;
    QComboBox* cmbSrchInsurance;
    QPushButton* cmdsearch;
    QPushButton* cmdprint;
    RecordGrid* MSHFlexGrid1;

private:
    struct Entry {
        qint64 code;
        QString name;
    };

    void createLayout();
    void connectSignals();
    void loadLists();
    // Fills a list: the first entry (number 0) and the rows with their numbers,
    // the first entry selected; no rows leave the list empty.
    void fillList(QComboBox* list, const QList<Entry>& rows, const QString& firstEntry);
    void fillTreatments(QComboBox* speciality, QComboBox* treatments, const QString& firstEntry);
    void showPrices(const PriceFilter& filter = {});
    void reset();
    void setButtons(bool add, bool save, bool edit, bool remove);
    void plain(const QString& text);
    // A list stands at an entry other than its first.
    static bool chosen(const QComboBox* list);
    static qint64 codeOf(const QComboBox* list);
    // The price box's number, or nullopt (with the message shown) when too large.
    std::optional<Money> typedPrice();
    // The checks of Edit and Delete.
    bool pickedPairChosen();

    void MSHFlexGrid1_rowChosen(const QVariant& key);
    void cmdadd_clicked();
    void cmdsave_clicked();
    void cmdedit_clicked();
    void cmddelete_clicked();
    void cmdsearch_clicked();
    void cmdprint_clicked();

    InsurancePriceStore m_store;
    TreatmentStore m_treatments;
    InsuranceStore m_companies;
};

} // namespace halvern
