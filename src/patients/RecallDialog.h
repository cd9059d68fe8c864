#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace halvern {

class AppContext;

// "Recall in…" (`frm_recall`): asks for the patient to be called back in a number of
// months, for a reason from the clinic's list, and stores the recall on Save.
class RecallDialog : public QDialog {
    Q_OBJECT
public:
    RecallDialog(AppContext& ctx, qint64 patientId, const QString& patientName, QWidget* parent = nullptr);

    qint64 savedRecall() const { return m_saved; }

private:
    void showMonth();
    void saveRecall();

    AppContext& m_ctx;
    qint64 m_patientId;
    qint64 m_saved = 0;
    QSpinBox* m_monthsBox;
    QLabel* m_monthLabel;
    QComboBox* m_reasonBox;
    QLineEdit* m_notesEdit;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
};

} // namespace halvern
