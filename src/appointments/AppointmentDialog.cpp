/*
 * Runs the booking dialog against a hand-over record that the caller owns. The constructor builds
 * the widgets and connects them, then load fills the doctor and slot lists. It picks Edit when the
 * hand-over's appointment id still finds a stored row, else Add, and applies the hand-over's date,
 * doctor and times. While the dialog is open, the chosen doctor and slot ids are written back into
 * the hand-over. Save and Follow Up insert and Edit updates, all through writeAppointment. Invoice
 * writes nothing and only raises invoiceRequested. Exceptions thrown inside guarded bodies end as
 * information messages.
 */
#include "appointments/AppointmentDialog.h"

#include "appointments/BookingRules.h"
#include "core/AppContext.h"
#include "core/ChangedElsewhere.h"
#include "core/Messenger.h"
#include "data/DbError.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "patients/RecallDialog.h"
#include "ui/widgets/FormKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>

namespace halvern {

namespace {

// Column widths of the patient list, in twips.
constexpr int listColumnTwips = 1500;

// Raises a flag for the length of a scope, whichever way it ends.
class FlagUp {
public:
    // Clears the flag in the destructor, so m_loading falls back to false even when load throws
    // inside guarded.
    explicit FlagUp(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagUp() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

AppointmentDialog::AppointmentDialog(AppContext& ctx, AppointmentHandover& handover, QWidget* parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_handover(handover)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_appointments"));
    setWindowTitle(tr("Appointments"));
    setModal(true);
    createLayout();
    connectSignals();
    load();
}

// Only std::exception and its subclasses are caught; their what() text is shown as information and
// the dialog stays open.
template <class F> void AppointmentDialog::guarded(F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        information(QString::fromStdString(e.what()));
    }
}

void AppointmentDialog::warning(const QString& text) { m_ctx.messenger().warning(text, m_ctx.title()); }
void AppointmentDialog::information(const QString& text) { m_ctx.messenger().information(text, m_ctx.title()); }

void AppointmentDialog::createLayout()
{
    // Active patients by their full name; a name typed in full that one patient has is his.
    const int listColumn = listColumnTwips * logicalDpiX() / 1440;
    // A twip is 1/1440 inch, so at 96 dpi each column is 1500 * 96 / 1440 = 100 pixels, and the
    // list is 40 + 4 * 100 + 24 = 464 pixels wide.
    m_nameEdit = new PatientBox(PatientDirectory::of(m_ctx.db()), QStringLiteral("app_patient_name"),
        QStringLiteral("patient_grid"),
        {{PatientBox::Column::Number, tr("No"), 40}, {PatientBox::Column::Id, tr("Patient Id"), 0, true},
            {PatientBox::Column::FirstName, tr("First Name"), listColumn},
            {PatientBox::Column::LastName, tr("Last name"), listColumn},
            {PatientBox::Column::Mobile, tr("Mobile No"), listColumn},
            {PatientBox::Column::FileNumber, QStringLiteral("RegNo"), listColumn}},
        {.match = PatientTextMatch::FullName,
            .activeOnly = true,
            .pickExactName = true,
            .listWidth = 40 + 4 * listColumn + 24});
    m_nameEdit->setMinimumWidth(320);
    m_nameEdit->setPlaceholderText(tr("Type the patient's name"));

    m_dateEdit = new QDateEdit;
    m_dateEdit->setObjectName(QStringLiteral("app_date"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_timeFrom = form::comboBox(QStringLiteral("app_time_from"), 180);
    m_timeTo = form::comboBox(QStringLiteral("app_time_to"), 180);
    m_doctor = form::comboBox(QStringLiteral("cmb_Doctor"), 180);
    m_status = form::comboBox(QStringLiteral("cmb_Status"), 180);
    // Each item carries its status code; "No-show" has the next free one.
    m_status->addItem(tr("Select"), int(BookingRules::NoStatus));
    // load uses a row index of this combo as the status code for Booked and Waiting, and
    // writeAppointment hands the current index to BookingRules::check, so these rows must stay in
    // code order.
    m_status->addItem(tr("Booked"), int(BookingRules::Booked));
    m_status->addItem(tr("Waiting"), int(BookingRules::Waiting));
    m_status->addItem(tr("Cancelled"), int(BookingRules::Cancelled));
    m_status->addItem(tr("No-show"), int(BookingRules::NoShow));
    m_noShowLabel = new QLabel;
    m_noShowLabel->setObjectName(QStringLiteral("lbl_noshows"));

    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_followUpButton = form::button(tr("Follow Up"), QStringLiteral("cmd_followup"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_invoiceButton = form::button(tr("Invoice"), QStringLiteral("cmd_invoice"));
    m_recallButton = form::button(tr("Recall in…"), QStringLiteral("cmd_recall"));
    // Every button starts disabled until updateButtons sees a patient; turning autoDefault off
    // keeps Enter in a field from pressing one.
    for (QPushButton* b : {m_saveButton, m_followUpButton, m_editButton, m_invoiceButton, m_recallButton}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
    }

    auto* panel = form::panel();
    auto* fields = form::fieldGrid(panel);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(tr("Patient name"), m_nameEdit, true), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1, 1, 3);
    fields->addWidget(form::label(tr("Date"), m_dateEdit), 2, 0);
    fields->addWidget(m_dateEdit, 2, 1);
    fields->addWidget(form::label(tr("Doctors"), m_doctor), 2, 2);
    fields->addWidget(m_doctor, 2, 3);
    fields->addWidget(form::label(tr("Time From"), m_timeFrom), 3, 0);
    fields->addWidget(m_timeFrom, 3, 1);
    fields->addWidget(form::label(tr("Time To"), m_timeTo), 3, 2);
    fields->addWidget(m_timeTo, 3, 3);
    fields->addWidget(form::label(tr("Status"), m_status), 4, 0);
    fields->addWidget(m_status, 4, 1);
    fields->addWidget(m_noShowLabel, 4, 2, 1, 2);

    fields->addLayout(
        form::buttonRow({m_saveButton, m_followUpButton, m_editButton, m_invoiceButton, m_recallButton}), 5, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(panel);
    // The dialog takes its layout's size and follows it when the content grows, which is what
    // sends it through resizeEvent.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_nameEdit, m_dateEdit);
    setTabOrder(m_dateEdit, m_doctor);
    setTabOrder(m_doctor, m_timeFrom);
    setTabOrder(m_timeFrom, m_timeTo);
    setTabOrder(m_timeTo, m_status);
    setTabOrder(m_status, m_saveButton);
}

void AppointmentDialog::connectSignals()
{
    connect(m_nameEdit, &PatientBox::patientPicked, this, &AppointmentDialog::patientChosen);
    // A name typed over the chosen one chooses nobody until a patient is picked again.
    connect(m_nameEdit, &PatientBox::pickForgotten, this, [this] { patientChosen(0); });
    // Only the two time combos go through BookingRules; the doctor combo just writes its id to the
    // hand-over.
    connect(m_doctor, &QComboBox::currentIndexChanged, this, &AppointmentDialog::cmb_Doctor_changed);
    connect(m_timeFrom, &QComboBox::currentIndexChanged, this, &AppointmentDialog::app_time_from_changed);
    connect(m_timeTo, &QComboBox::currentIndexChanged, this, &AppointmentDialog::app_time_to_changed);
    connect(m_saveButton, &QPushButton::clicked, this, &AppointmentDialog::cmd_save_clicked);
    connect(m_followUpButton, &QPushButton::clicked, this, &AppointmentDialog::cmd_followup_clicked);
    connect(m_editButton, &QPushButton::clicked, this, &AppointmentDialog::cmd_modify_clicked);
    connect(m_invoiceButton, &QPushButton::clicked, this, &AppointmentDialog::cmd_invoice_clicked);
    connect(m_recallButton, &QPushButton::clicked, this, &AppointmentDialog::cmd_recall_clicked);
}

void AppointmentDialog::load()
{
    guarded([&] {
        const FlagUp loading(m_loading);
        // Cleared on every load, so a request left from an earlier opening is not read as a new
        // one.
        m_handover.invoiceRequested = 0;
        placeOverParent();

        {
            // Blocked so that filling the lists and clearing their selection fires none of the
            // change handlers that write into the hand-over.
            const QSignalBlocker a(m_doctor);
            const QSignalBlocker b(m_timeFrom);
            const QSignalBlocker c(m_timeTo);
            for (const ListEntry& e : m_store.activeEmployees())
                m_doctor->addItem(e.name, e.id);
            for (const TimeSlot& s : m_store.timeSlots()) {
                m_timeFrom->addItem(s.value, s.id);
                m_timeTo->addItem(s.value, s.id);
            }
            m_doctor->setCurrentIndex(-1);
            m_timeFrom->setCurrentIndex(-1);
            m_timeTo->setCurrentIndex(-1);
        }

        std::optional<Appointment> shown;
        // Edit needs both a positive hand-over id and a row found for it; a positive id with no
        // row still opens in Add.
        if (m_handover.appointmentId > 0)
            shown = m_store.find(m_handover.appointmentId);
        if (shown) {
            m_mode = Mode::Edit;
            // The appointment keeps its own patient, even when another has the same name.
            m_nameEdit->showPatient(shown->patientId, shown->patientFirstName + u' ' + shown->patientLastName);
            m_patientId = shown->patientId;
            m_shownVersion = shown->version;
            showNoShows();
            // Set before updateButtons so Invoice starts disabled for an invoiced appointment; the
            // switch below then sets Invoice on its own for each status.
            m_invoiced = shown->status == BookingRules::Invoiced;
            updateButtons();
            switch (shown->status) {
            case BookingRules::Invoiced:
                // Shown as "Booked"; its status stays invoiced whatever else is changed.
                m_status->setCurrentIndex(BookingRules::Booked);
                m_status->setEnabled(false);
                m_invoiceButton->setEnabled(false);
                break;
            case BookingRules::Booked:
            case BookingRules::Waiting:
                m_status->setCurrentIndex(shown->status);
                m_invoiceButton->setEnabled(true);
                break;
            default:
                // Any other status is looked up by its item data; a status not in the list leaves
                // the combo at -1.
                m_status->setCurrentIndex(m_status->findData(shown->status));
                m_invoiceButton->setEnabled(false);
                break;
            }
        } else {
            m_mode = Mode::Add;
            // Index 0 (Select) when an id was given but not found, so the status has to be chosen;
            // Booked for a plain new booking.
            m_status->setCurrentIndex(m_handover.appointmentId > 0 ? 0 : int(BookingRules::Booked));
        }

        m_dateEdit->setDate(m_handover.appointmentDate.isValid() ? m_handover.appointmentDate : QDate::currentDate());
        // This call is not blocked: when the id is found, cmb_Doctor_changed writes the same id
        // back, and when it is not, the index is -1 and the hand-over keeps its id.
        m_doctor->setCurrentIndex(m_doctor->findData(m_handover.doctorId));
        // findData gives -1 for a slot id the lists lack. proposedRange turns the pair and the
        // slot count into the indexes shown, and setTimes stores any non-negative ones back in the
        // hand-over.
        const BookingRules::Range range = BookingRules::proposedRange(
            m_timeFrom->findData(m_handover.timeFromId), m_timeTo->findData(m_handover.timeToId), m_timeFrom->count());
        setTimes(range.from, range.to);
    });
}

// adjustSize runs first so that width() and height() are the laid-out size. 1200 twips is 80
// pixels at 96 dpi, so a 300-pixel dialog over a planner with its top at 100 and 600 high goes to
// y = 100 + 80 + 300 - 150 = 330. A negative y is raised to 0, then keepOnScreen pulls the dialog
// into the free area.
void AppointmentDialog::placeOverParent()
{
    QWidget* planner = parentWidget();
    if (!planner)
        return;
    adjustSize();
    const QRect p(planner->mapToGlobal(QPoint(0, 0)), planner->size());
    // A little below the middle of the planner, as the grid's header takes the top.
    const int below = 1200 * logicalDpiY() / 1440;
    move(p.left() + p.width() / 2 - width() / 2, std::max(0, p.top() + below + p.height() / 2 - height() / 2));
    keepOnScreen();
}

void AppointmentDialog::keepOnScreen()
{
    // Before the dialog is shown, screen() can be null, so the primary screen is used; with
    // neither, the dialog stays where it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    // Right and bottom edges first, so a dialog larger than the screen keeps its top left in view.
    QPoint to = frame.topLeft();
    // On an area 1920 wide, a 500-wide frame at x 1600 moves to min(1600, 1420) = 1420. A
    // 2000-wide frame at x 100 gets min(100, -80) = -80, then max(0, -80) = 0.
    to.setX(std::max(area.left(), std::min(to.x(), area.right() + 1 - frame.width())));
    to.setY(std::max(area.top(), std::min(to.y(), area.bottom() + 1 - frame.height())));
    if (to != frame.topLeft())
        move(pos() + (to - frame.topLeft()));
}

// The dialog grows downwards when the candidate list shows: its buttons stay on the screen.
void AppointmentDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    keepOnScreen();
}

// Both indexes are set with signals blocked, so the check handlers never see a half-changed pair.
// An index of -1 clears the combo but leaves the hand-over's earlier id in place.
void AppointmentDialog::setTimes(int from, int to)
{
    {
        const QSignalBlocker a(m_timeFrom);
        const QSignalBlocker b(m_timeTo);
        m_timeFrom->setCurrentIndex(from);
        m_timeTo->setCurrentIndex(to);
    }
    if (from >= 0)
        m_handover.timeFromId = m_timeFrom->itemData(from).toLongLong();
    if (to >= 0)
        m_handover.timeToId = m_timeTo->itemData(to).toLongLong();
}

// Save is only for a new booking; Edit, Follow Up and Invoice are only for a loaded one, and
// Invoice not once it is invoiced. Recall works in either mode. All of them need a patient.
void AppointmentDialog::updateButtons()
{
    const bool patient = m_patientId > 0;
    const bool adding = m_mode == Mode::Add;
    m_saveButton->setEnabled(patient && adding);
    m_editButton->setEnabled(patient && !adding);
    m_followUpButton->setEnabled(patient && !adding);
    m_invoiceButton->setEnabled(patient && !adding && !m_invoiced);
    m_recallButton->setEnabled(patient);
}

// An id of 0 disables every button and clears the no-show line.
void AppointmentDialog::patientChosen(qint64 id)
{
    m_patientId = id;
    updateButtons();
    showNoShows();
}

void AppointmentDialog::showNoShows()
{
    guarded([&] {
        // Without a patient no query runs, and the label is empty and unstyled.
        const int count = m_patientId > 0 ? m_store.noShowCount(m_patientId) : 0;
        m_noShowLabel->setText(m_patientId > 0 ? tr("No-shows: %1").arg(count) : QString());
        // A patient who has missed appointments before stands out.
        m_noShowLabel->setStyleSheet(count > 0 ? QStringLiteral("color: #a00000; font-weight: bold;") : QString());
    });
}

// Index -1 keeps the id already in the hand-over, and writeAppointment takes the doctor from
// there, not from the combo.
void AppointmentDialog::cmb_Doctor_changed(int index)
{
    if (index >= 0)
        m_handover.doctorId = m_doctor->itemData(index).toLongLong();
}

// m_loading stops this handler during load. With no correction, the chosen slot's id goes to the
// hand-over. Otherwise the user is warned, both combos take the corrected range, and focus returns
// here.
void AppointmentDialog::app_time_from_changed(int index)
{
    if (m_loading)
        return;
    const auto correction = BookingRules::afterTimeFromChosen(index, m_timeTo->currentIndex(), m_timeFrom->count());
    if (!correction) {
        m_handover.timeFromId = m_timeFrom->itemData(index).toLongLong();
        return;
    }
    warning(correction->warning);
    setTimes(correction->range.from, correction->range.to);
    m_timeFrom->setFocus();
}

void AppointmentDialog::app_time_to_changed(int index)
{
    if (m_loading)
        return;
    const auto correction = BookingRules::afterTimeToChosen(m_timeFrom->currentIndex(), index, m_timeTo->count());
    if (!correction) {
        m_handover.timeToId = m_timeTo->itemData(index).toLongLong();
        return;
    }
    warning(correction->warning);
    setTimes(correction->range.from, correction->range.to);
    m_timeTo->setFocus();
}

// BookingRules::check sees combo indexes (-1 when nothing is chosen) and the status row, not
// stored ids. Only after it passes are the slot ids and the status code read from the items' data.
// An update is sent with m_shownVersion, so a row changed since load comes back as
// ChangedElsewhere.
bool AppointmentDialog::writeAppointment(bool update)
{
    const auto failure = BookingRules::check(
        {m_patientId, m_timeFrom->currentIndex(), m_timeTo->currentIndex(), m_status->currentIndex()});
    auto show = [&](const BookingRules::CheckFailure& f) {
        if (f.warning)
            warning(f.text);
        else
            information(f.text);
        switch (f.focus) {
        case BookingRules::Field::PatientName:
            m_nameEdit->setFocus();
            break;
        case BookingRules::Field::TimeFrom:
            m_timeFrom->setFocus();
            break;
        case BookingRules::Field::TimeTo:
            m_timeTo->setFocus();
            break;
        case BookingRules::Field::Status:
            m_status->setFocus();
            break;
        }
    };
    if (failure) {
        show(*failure);
        return false;
    }
    AppointmentInput in;
    in.patientId = m_patientId;
    in.doctorId = m_handover.doctorId;
    in.timeFrom = m_timeFrom->currentData().toLongLong();
    in.timeTo = m_timeTo->currentData().toLongLong();
    in.date = m_dateEdit->date();
    in.status = m_status->currentData().toInt();
    const AppointmentStore::Outcome outcome
        = update ? m_store.update(m_handover.appointmentId, in, m_shownVersion) : m_store.insert(in);
    if (outcome == AppointmentStore::Outcome::Overlaps) {
        show(BookingRules::overlapFailure());
        return false;
    }
    if (outcome == AppointmentStore::Outcome::ChangedElsewhere) {
        // Nothing was written; the choices stay on screen unless the stored ones are wanted.
        if (askToShowStored(
                m_ctx.messenger(), m_ctx.title(), RecordKind::Appointment, sql::VersionedWrite::ChangedElsewhere))
            showStored();
        return false;
    }
    return true;
}

// A row deleted elsewhere throws DbError with the "gone" message. Otherwise the stored doctor,
// date and times go into the hand-over and load runs again, which reads the new version into
// m_shownVersion and keeps Edit mode.
void AppointmentDialog::showStored()
{
    const std::optional<Appointment> stored = m_store.find(m_handover.appointmentId);
    if (!stored)
        throw DbError(goneElsewhereMessage(RecordKind::Appointment));
    m_handover.doctorId = stored->doctorId;
    m_handover.appointmentDate = stored->date;
    m_handover.timeFromId = stored->timeFrom;
    m_handover.timeToId = stored->timeTo;
    load();
}

void AppointmentDialog::cmd_save_clicked()
{
    guarded([&] {
        if (writeAppointment(false))
            accept();
    });
}

void AppointmentDialog::cmd_followup_clicked()
{
    // A second appointment for the patient from the values on the screen; the
    // appointment shown stays as it is.
    guarded([&] {
        if (writeAppointment(false))
            accept();
    });
}

void AppointmentDialog::cmd_modify_clicked()
{
    guarded([&] {
        if (writeAppointment(true))
            accept();
    });
}

// Needs a patient; the recall dialog gets the name as it stands in the box.
void AppointmentDialog::cmd_recall_clicked()
{
    // The booking stays open: a recall is asked for beside it, not instead of it.
    guarded([&] {
        if (m_patientId <= 0)
            return;
        RecallDialog dialog(m_ctx, m_patientId, m_nameEdit->text(), this);
        dialog.exec();
    });
}

void AppointmentDialog::cmd_invoice_clicked()
{
    // There is no check and no write here: the caller reads invoiceRequested = 1 after accept,
    // along with the doctor and slot ids this dialog has left in the hand-over.
    m_handover.invoiceRequested = 1;
    accept();
}

} // namespace halvern
