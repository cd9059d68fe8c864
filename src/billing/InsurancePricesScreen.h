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
class InsurancePricesScreen : public Screen {
    Q_OBJECT
public:
    explicit InsurancePricesScreen(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {860, 580}; }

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

    void showPrice(const QVariant& key);
    void offerEmptyForm();
    void addPrice();
    void updatePrice();
    void deletePrice();
    void searchPrices();
    void printPrices();

    QComboBox* m_specialityCombo;
    QComboBox* m_treatmentCombo;
    QComboBox* m_companyCombo;
    QLineEdit* m_priceEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_deleteButton;
    QComboBox* m_searchSpecialityCombo;
    QComboBox* m_searchTreatmentCombo;
    QComboBox* m_searchCompanyCombo;
    QPushButton* m_searchButton;
    QPushButton* m_printButton;
    RecordGrid* m_priceGrid;
    qint64 m_shownVersion = 0; // row_version of the price shown

    InsurancePriceStore m_store;
    TreatmentStore m_treatments;
    InsuranceStore m_companies;
};

} // namespace halvern
