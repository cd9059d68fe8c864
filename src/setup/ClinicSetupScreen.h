#pragma once

#include "core/Screen.h"
#include "setup/SetupStore.h"
#include "setup/TimeSlots.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace halvern {

// "Clinic Data": the clinic's name and address, the patient file-number scheme
// and the opening hours, from which the day's time slots are made.
class ClinicSetupScreen : public Screen {
    Q_OBJECT
public:
    explicit ClinicSetupScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void createLayout();
    void connectSignals();
    void loadRow();
    ClinicSetup collect() const;
    // Puts a box's text back without the appointment check seeing it.
    void putBack(QLineEdit* box, const QString& text);

    void keepHoursOnceBooked(QLineEdit* box, const QString& loadedText);
    void clearLetters();
    void saveClinic();
    void updateClinic();
    // Shows a problem of the hours and puts the focus on its box.
    void refuseHours(const HoursProblem& problem, bool asWarning);

    QLineEdit* m_clinicEdit;
    QLineEdit* m_phoneEdit;
    QLineEdit* m_faxEdit;
    QLineEdit* m_addressEdit;
    QLineEdit* m_cityEdit;
    QLineEdit* m_stateEdit;
    QLineEdit* m_countryEdit;
    QLineEdit* m_postalCodeEdit;
    QLineEdit* m_emailEdit;
    QLineEdit* m_adminNameEdit;
    QRadioButton* m_autoNumberOption;
    QRadioButton* m_lettersOption;
    QLineEdit* m_lettersEdit;
    QRadioButton* m_manualOption;
    QLineEdit* m_startHourEdit;
    QLineEdit* m_closingHourEdit;
    QLineEdit* m_consultationEdit;
    QLabel* m_consultationHint;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    SetupStore m_store;
    qint64 m_setupId = 0; // the row Edit writes: the one loaded or the one Save added
    qint64 m_shownVersion = 0; // that row's row_version as shown or last written here
    bool m_loading = false;
    QString m_loadedStart;
    QString m_loadedEnd;
    QString m_loadedConsultation;
};

} // namespace halvern
