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
class frm_treatments : public Screen {
    Q_OBJECT
public:
    explicit frm_treatments(AppContext& ctx, QWidget* parent = nullptr);

    // The size the main window opens it at.
    QSize sizeHint() const override { return {820, 560}; }

    QComboBox* cmb_treat_catId;
    QLineEdit* txt_treat_name;
    QLineEdit* txt_treat_price;
    QPushButton* cmd_add;
    QPushButton* cmd_modify;
    QPushButton* cmd_save;
    QLineEdit* s_txt_searchString;
    QComboBox* s_treat_catId;
    QPushButton* cmd_search;
    QPushButton* cmd_print;
    RecordGrid* treat_datagrid;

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

    void treat_datagrid_rowChosen(const QVariant& key);
    void cmd_add_clicked();
    void cmd_save_clicked();
    void cmd_modify_clicked();
    void cmd_search_clicked();
    void cmd_print_clicked();

    TreatmentStore m_store;
    qint64 m_treatId = 0;                 // the treatment chosen in the grid; 0 = none
    std::optional<QString> m_heldCode;    // its code, kept for the next Edit
    std::optional<Search> m_lastSearch;   // none until the first Search
};

} // namespace halvern
