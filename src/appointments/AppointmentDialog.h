#pragma once

#include "appointments/AppointmentStore.h"
#include "core/Handovers.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace halvern {

class AppContext;
class PatientBox;

// The booking dialog `frm_appointments` ("Appointments"), opened modally by the
// planner on its hand-over: books a new appointment, changes one, books a
// follow-up from one, or hands one to the invoice screen (invoiceRequested).
class AppointmentDialog : public QDialog {
    Q_OBJECT
public:
    AppointmentDialog(AppContext& ctx, AppointmentHandover& handover, QWidget* parent = nullptr);

    enum class Mode { Add, Edit };
    Mode mode() const { return m_mode; }
    // The patient chosen (0 = none).
    qint64 patientId() const { return m_patientId; }

private:
    void createLayout();
    void connectSignals();
    void load();
    void placeOverParent();
    // Moves the dialog back inside the screen's free area, buttons included.
    void keepOnScreen();
    void resizeEvent(QResizeEvent* event) override;

    void patientChosen(qint64 id);
    // The chosen patient's no-shows, beside the status.
    void showNoShows();
    void cmb_Doctor_changed(int index);
    void app_time_from_changed(int index);
    void app_time_to_changed(int index);
    void cmd_save_clicked();
    void cmd_followup_clicked();
    void cmd_modify_clicked();
    void cmd_invoice_clicked();
    void cmd_recall_clicked();

    void updateButtons();
    // Shows the appointment as stored now (after another workstation changed it).
    void showStored();
    void setTimes(int from, int to);
    // The checks of Save, Follow Up and Edit, then the write; true when it was stored.
    bool writeAppointment(bool update);
    void warning(const QString& text);
    void information(const QString& text);
    template <class F> void guarded(F&& body);

    AppContext& m_ctx;
    AppointmentHandover& m_handover;
    AppointmentStore m_store;
    Mode m_mode = Mode::Add;
    bool m_loading = false;
    bool m_invoiced = false; // loaded with status 4: never invoiced again
    qint64 m_patientId = 0;
    qint64 m_shownVersion = 0; // row_version of the appointment shown for Edit

    PatientBox* m_nameEdit;
    QDateEdit* m_dateEdit;
    QComboBox* m_timeFrom;
    QComboBox* m_timeTo;
    QComboBox* m_doctor;
    QComboBox* m_status;
    QLabel* m_noShowLabel;
    QPushButton* m_saveButton;
    QPushButton* m_followUpButton;
    QPushButton* m_editButton;
    QPushButton* m_invoiceButton;
    QPushButton* m_recallButton;
};

} // namespace halvern
