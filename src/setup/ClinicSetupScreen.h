#pragma once

#include "core/Screen.h"
#include "setup/SetupStore.h"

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


    QLineEdit* setup_clinic;
    QLineEdit* setup_phone;
    QLineEdit* setup_fax;
    QLineEdit* setup_address;
    QLineEdit* setup_city;
    QLineEdit* setup_mobile;
    QLineEdit* setup_country;
    QLineEdit* setup_pobox;
    QLineEdit* setup_email;
    QLineEdit* setup_admin_name;
    QRadioButton* optAutoFileNo;
    QRadioButton* optFileNumberText;
    QLineEdit* txtFileNumberText;
    QRadioButton* optManualFileNo;
    QLineEdit* clinic_start_time;
    QLineEdit* clinic_end_time;
    QLineEdit* consultation_time;
    QLabel* example;
    QPushButton* cmd_modify;
    QPushButton* cmd_save;

private:
    void createLayout();
    void connectSignals();
    void loadRow();
    ClinicSetup collect() const;
    // Puts a box's text back without the appointment check seeing it.
    void restore(QLineEdit* box, const QString& text);

    void hourBox_changed(QLineEdit* box, const QString& loadedText);
    void optLettersOff_clicked();
    void cmd_save_clicked();
    void cmd_modify_clicked();

    SetupStore m_store;
    qint64 m_setupId = 0; // the row Edit writes: the one loaded or the one Save added
    bool m_loading = false;
    QString m_loadedStart;
    QString m_loadedEnd;
    QString m_loadedConsultation;
};

} // namespace halvern
