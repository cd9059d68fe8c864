#pragma once

#include "clinical/MedicalRecordStore.h"
#include "core/Screen.h"

#include <QDateTime>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextDocument;
class QPlainTextEdit;
class QTimeEdit;
class QTimer;

namespace halvern {

class LimitedTextEdit;
class ReferenceTextLoader;
class PatientBox;
class RecordGrid;

// "Patient Medical Records": the record of each visit of a patient to a
// doctor, beside the disease classification reference text, over the list of
// the records of the patients that match the search.
class MedicalRecordsScreen : public Screen {
    Q_OBJECT
public:
    explicit MedicalRecordsScreen(AppContext& ctx, QWidget* parent = nullptr);

    static QString waitingText() { return QStringLiteral("Please wait while loading."); }
    // Where the clock reads the time; the system clock unless replaced (tests).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    static QString placeholderText() { return QStringLiteral("ICD-9-CM Classification of Diseases & Injuries"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { Add, Edit };
    enum class Serving { Entry, Search };

    void createLayout();
    void connectSignals();
    void loadDoctors();
    void resetScreen();
    void setButtons();
    void pickPatient(Serving serving, qint64 patientId);
    void loadRecord(const MedicalRecord& record);
    void loadGridRow(const QVariant& key);
    bool checksPass();
    MedicalRecord recordFromForm() const;
    // After an Edit or Delete refused because another workstation changed the record.
    void showStoredIfWanted(sql::VersionedWrite refused);
    void tickClock();

    void saveRecord();
    void changeRecord();
    void deleteRecord();
    void addRecord();
    void searchRecords();
    void printRecords();
    void loadReferenceText();
    void showReferenceText(QTextDocument* document);
    void showDocument(QTextDocument* document);
    void endLoading();
    void findInReferenceText();
    void copyToDiagnosis();
    void goToTop();

    MedicalRecordStore m_store;

    PatientBox* m_patientNameEdit;
    QComboBox* m_doctorCombo;
    QDateEdit* m_visitDateEdit;
    QTimeEdit* m_visitTimeEdit;
    LimitedTextEdit* m_complaintsEdit;
    LimitedTextEdit* m_testsEdit;
    LimitedTextEdit* m_resultsEdit;
    LimitedTextEdit* m_treatmentsEdit;
    LimitedTextEdit* m_prescriptionEdit;
    LimitedTextEdit* m_diagnosisEdit;
    QPlainTextEdit* m_referenceView;
    QPushButton* m_loadReferenceButton;
    QLineEdit* m_findEdit;
    QPushButton* m_findButton;
    QPushButton* m_copyButton;
    QPushButton* m_topButton;
    QLabel* m_waitingLabel;
    RecordGrid* m_recordGrid;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_deleteButton;
    QPushButton* m_printButton;
    PatientBox* m_searchNameEdit;
    QPushButton* m_searchButton;
    QTimer* m_clock;
    QTextDocument* m_loadedDocument = nullptr; // the reference text once loaded
    ReferenceTextLoader* m_referenceLoader;

    qint64 m_shownRecordId = 0;
    qint64 m_shownVersion = 0; // its row_version as shown
    Mode m_mode = Mode::Add;
    qint64 m_entryPatientId = 0; // the patient picked for the entry; 0 = none
    qint64 m_searchPatientId = 0; // the patient picked for the search (and the printout)
    qint64 m_diseaseId = 0; // the classification entry of the record shown
    int m_findStart = 0;
    bool m_busy = false; // the screen is filling the name boxes itself
    bool m_settingClock = false;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};

} // namespace halvern
