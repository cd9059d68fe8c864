#pragma once

#include "core/Screen.h"
#include "patients/PatientPhotos.h"
#include "patients/PatientStore.h"

#include <QUrl>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvern {

class OptionalDateEdit;
class PatientBox;
class RecordGrid;

// "Patient File" (frm_patient_registration): registers and changes patients,
// finds them as their name, mobile or file number is typed, lists them by doctor
// and insurance company and prints the list or one patient's file.
class PatientImportFlow;

class PatientFileScreen : public Screen {
    Q_OBJECT
public:
    explicit PatientFileScreen(AppContext& ctx, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // How Photo Upload asks for a file and the e-mail button opens the mail
    // program; tests put their own in place.
    void setPhotoChooser(std::function<QString()> chooser) { m_choosePhoto = std::move(chooser); }
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // "Import..." in the patient list's context menu.
    PatientImportFlow* importFlow() const { return m_importFlow; }

private:
    enum class ShownFrom { SearchList, PatientList };

    void createLayout();
    void connectSignals();
    void loadScreen();
    void fillLists();
    void fillDiseases(bool activeOnly);
    void makeFileNumber();
    void clearForm();
    void clearPhoto();
    PatientPhotos::Shown showPhoto(const QString& file);
    void showPatient(qint64 id, ShownFrom from);
    Patient typedPatient() const;
    QList<qint64> chosenDiseases() const;
    // The first failing check of a save or change: its message shown and the
    // focus moved; false when all pass.
    bool checksFail(bool forEdit);
    // The photo's name in Images/ for a save or change (copied there now).
    QString storedPhoto();

    void runSearch();

    void savePatient();
    void editPatient();
    void uploadPhoto();
    void sendEmail();
    void chooseSearchPatient(qint64 id);
    void choosePatientRow(const QVariant& key);
    void printList();
    void printPatient();
    // "Recall in…": the patient shown is to be called back in some months.
    void recallPatient();
    void showWhoOpened();

    PatientStore m_store;
    FileNumberPlan m_plan;
    qint64 m_patientId = 0; // the patient shown, 0 when none
    qint64 m_shownVersion = 0; // its row_version as shown
    qint64 m_searchPatientId = 0; // the patient chosen in the search list
    QString m_photoPath;
    QString m_imageName;
    std::function<QString()> m_choosePhoto;
    PatientImportFlow* m_importFlow = nullptr;
    std::function<bool(const QUrl&)> m_openUrl;

    QLineEdit* m_firstName;
    QLineEdit* m_lastName;
    QLineEdit* m_fileNumber;
    QComboBox* m_sex;
    QComboBox* m_title;
    OptionalDateEdit* m_dateOfBirth;
    QComboBox* m_doctor;
    QLineEdit* m_phone;
    QLineEdit* m_fax;
    QComboBox* m_insurance;
    QLineEdit* m_mobile;
    QLineEdit* m_email;
    QLineEdit* m_insuranceNumber;
    QLineEdit* m_address;
    QLineEdit* m_city;
    QLineEdit* m_comments;
    QLineEdit* m_state;
    QComboBox* m_nationality;
    QListWidget* m_diseases;
    QLineEdit* m_pobox;
    QLineEdit* m_employer;
    QLineEdit* m_occupation;
    QLineEdit* m_employerPhone;
    QLineEdit* m_employerAddress;
    QLineEdit* m_employerPobox;
    QLineEdit* m_employerCity;
    QGroupBox* m_photoFrame;
    QLabel* m_photo;
    QPushButton* m_uploadButton;
    QPushButton* m_addButton;
    QPushButton* m_saveButton;
    QPushButton* m_editButton;
    QPushButton* m_emailButton;

    PatientBox* m_searchBox;
    QComboBox* m_searchDoctor;
    QComboBox* m_searchInsurance;
    QPushButton* m_searchButton;
    RecordGrid* m_patientList;
    QPushButton* m_printListButton;
    QPushButton* m_printPatientButton;
    QPushButton* m_recallButton;
    QPushButton* m_whoOpenedButton;
};

} // namespace halvern
