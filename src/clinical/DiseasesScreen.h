#pragma once

#include "clinical/DiseaseStore.h"
#include "core/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Diseases": the clinic's list of diseases, categories at the root level and
// diseases below them. Unlike the other master screens it leaves the other
// screens open.
class DiseasesScreen : public Screen {
    Q_OBJECT
public:
    explicit DiseasesScreen(AppContext& ctx, QWidget* parent = nullptr);

    static QString rootLevel() { return tr("ROOT LEVEL"); }

private:
    void createLayout();
    void loadLists();
    void connectSignals();
    void reloadGrid();
    void emptyBoxes();
    // The category and name checks; writing adds the check that the chosen
    // category still exists.
    bool checksPass(bool writing);
    bool codeIsANumber();
    int entryOf(const Disease& parent) const;

    void chooseCategory(int index);
    void showDisease(const QVariant& key);
    void addDisease();
    void updateDisease();
    void deleteDisease();
    void printList();

    QComboBox* m_categoryCombo;
    QLineEdit* m_codeEdit;
    QLineEdit* m_nameEdit;
    QPushButton* m_saveButton;
    QPushButton* m_editButton;
    QPushButton* m_deleteButton;
    QPushButton* m_printButton;
    RecordGrid* m_diseaseGrid;

    DiseaseStore m_store;
    qint64 m_diseaseId = 0; // the disease shown; 0 = none
    qint64 m_shownVersion = 0; // its row_version as shown
    qint64 m_categoryId = 0; // the chosen category; 0 = root level
};

} // namespace halvern
