#pragma once

#include "core/Screen.h"
#include "treatments/TreatmentStore.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Treatments": the clinic's catalogue of treatments by speciality with their
// standard prices. Adds and changes treatments, searches and prints; never deletes.
class TreatmentsScreen : public Screen {
    Q_OBJECT
public:
    explicit TreatmentsScreen(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {820, 560}; }

private:
    // The filters of the latest Search, re-run after a save or an edit.
    struct Search {
        QString text;
        std::optional<qint64> specialityId;
    };

    void createLayout();
    void connectSignals();
    void loadScreen();
    void loadLists();
    void showRows(const QList<Treatment>& rows);
    void reloadGrid();
    void resetEntry();
    // The message boxes of this screen's checks.
    void refuse(const QString& text, QWidget* focus);
    void succeed(const QString& text);
    // The entry list's speciality, or nullopt at "Select".
    std::optional<Speciality> entrySpeciality() const;
    // The search list's filter: nullopt at "All" or an empty text.
    std::optional<qint64> searchSpecialityId() const;
    // Checks shared by Save and Edit; the input to store when they pass.
    std::optional<TreatmentInput> checkedInput(const QString& missingSpecialityText);

    void showTreatment(const QVariant& key);
    void offerEmptyForm();
    void addTreatment();
    void updateTreatment();
    void searchTreatments();
    void printList();

    QComboBox* m_specialityCombo;
    QLineEdit* m_nameEdit;
    QLineEdit* m_priceEdit;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QLineEdit* m_searchTextEdit;
    QComboBox* m_searchSpecialityCombo;
    QPushButton* m_searchButton;
    QPushButton* m_printButton;
    RecordGrid* m_treatmentGrid;

    TreatmentStore m_store;
    qint64 m_treatId = 0; // the treatment chosen in the grid; 0 = none
    qint64 m_shownVersion = 0; // its row_version as shown
    std::optional<QString> m_heldCode; // its code, kept for the next Edit
    std::optional<Search> m_lastSearch; // none until the first Search
};

} // namespace halvern
