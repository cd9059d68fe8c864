/*
 * Builds the modal recall dialog: a months spinner with the due month shown beside it, a reason
 * list loaded from RecallStore, and a notes line. Save checks that a reason was picked, stores the
 * recall through RecallStore::add and closes with accept, after which savedRecall() gives the new
 * recall's id. Database errors are shown through the messenger and leave the dialog open.
 */
#include "patients/RecallDialog.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "patients/RecallStore.h"
#include "ui/widgets/FormKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace halvern {

RecallDialog::RecallDialog(AppContext& ctx, qint64 patientId, const QString& patientName, QWidget* parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_patientId(patientId)
{
    setObjectName(QStringLiteral("frm_recall"));
    setWindowTitle(tr("Recall in…"));
    setModal(true);

    m_monthsBox = new QSpinBox;
    m_monthsBox->setObjectName(QStringLiteral("spn_months"));
    // Recalls run from 1 to 36 months ahead, 6 by default; showMonth turns the value into the due
    // month.
    m_monthsBox->setRange(1, 36);
    m_monthsBox->setValue(6);
    m_monthsBox->setSuffix(tr(" month(s)"));
    m_monthLabel = new QLabel;
    m_monthLabel->setObjectName(QStringLiteral("lbl_recall_month"));
    m_reasonBox = form::comboBox(QStringLiteral("cmb_reason"), 220);
    m_notesEdit = form::lineEdit(QStringLiteral("txt_recall_notes"), 200);
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_cancelButton = form::button(tr("Cancel"), QStringLiteral("cmd_cancel"));
    m_saveButton->setDefault(true);

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    auto* patient = new QLabel(patientName);
    patient->setObjectName(QStringLiteral("lbl_recall_patient"));
    fields->addWidget(form::label(tr("Patient"), patient), 0, 0);
    fields->addWidget(patient, 0, 1, 1, 2);
    fields->addWidget(form::label(tr("Recall in"), m_monthsBox, true), 1, 0);
    fields->addWidget(m_monthsBox, 1, 1);
    fields->addWidget(m_monthLabel, 1, 2);
    fields->addWidget(form::label(tr("Reason"), m_reasonBox, true), 2, 0);
    fields->addWidget(m_reasonBox, 2, 1, 1, 2);
    fields->addWidget(form::label(tr("Notes"), m_notesEdit), 3, 0);
    fields->addWidget(m_notesEdit, 3, 1, 1, 2);
    fields->addLayout(form::buttonRow({m_saveButton, m_cancelButton}), 4, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    try {
        // The placeholder carries id 0, which saveRecall rejects, so a reason has to be picked. If
        // the reasons cannot be read, the error is shown and the list keeps only this entry.
        m_reasonBox->addItem(tr("Select"), 0);
        for (const RecallReason& r : RecallStore(m_ctx.db()).reasons())
            m_reasonBox->addItem(r.name, r.id);
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
    // Filled once before the signal is connected, so the label is right when the dialog first
    // shows.
    showMonth();
    connect(m_monthsBox, &QSpinBox::valueChanged, this, &RecallDialog::showMonth);
    connect(m_saveButton, &QPushButton::clicked, this, &RecallDialog::saveRecall);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void RecallDialog::showMonth()
{
    // The current month moved on by the spinner's months, shown as month name and year in the
    // user's locale; six months from any day of March 2024 reads September 2024.
    const QDate month = RecallStore::monthIn(QDate::currentDate(), m_monthsBox->value());
    m_monthLabel->setText(QLocale().toString(month, QStringLiteral("MMMM yyyy")));
}

void RecallDialog::saveRecall()
{
    const qint64 reason = m_reasonBox->currentData().toLongLong();
    if (reason <= 0) {
        m_ctx.messenger().warning(tr("Select the reason of the recall."), m_ctx.title());
        m_reasonBox->setFocus();
        return;
    }
    try {
        // The month is worked out again from the current date at save time. The employee id is
        // passed as the maker, and add stores it as null when it is not above 0. accept runs only
        // after the insert has returned.
        m_saved = RecallStore(m_ctx.db())
                      .add(m_patientId, RecallStore::monthIn(QDate::currentDate(), m_monthsBox->value()), reason,
                          m_notesEdit->text(), m_ctx.globals().employeeId);
        accept();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), m_ctx.title());
    }
}

} // namespace halvern
