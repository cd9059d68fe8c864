/*
 * Drives the day planner: a date bar over a PlannerView showing a PlannerModel. rebuild() reads
 * the chosen day into a new layout and keeps selection and scroll position. Releasing a selection
 * books or opens an appointment through the dialog. Drags and the context menu write moves and
 * status changes with the row version read when the day was drawn, then rebuild. A change feed,
 * when there is one, marks the day stale, and a short single-shot timer redraws it once no dialog
 * is open and no mouse button is held.
 */
#include "appointments/PlannerScreen.h"

#include "appointments/AppointmentDialog.h"
#include "appointments/BookingRules.h"
#include "appointments/PlannerDrag.h"
#include "appointments/PlannerModel.h"
#include "appointments/PlannerView.h"
#include "core/Navigator.h"
#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace halvern {

PlannerScreen::PlannerScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::planner, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_apps"));
    setWindowTitle(tr("Appointments"));
    // grd_Apps_released reaches the dialog only through this callable.
    m_openBooking = [this](AppointmentHandover& h) { openBookingDialog(h); };
    // createLayout must run first, because connectSignals wires the widgets it creates. The date
    // is set before the first rebuild reads it.
    createLayout();
    connectSignals();
    m_dateEdit->setDate(QDate::currentDate());
    rebuild();
    // Creates the refresh timer that refreshSoon starts.
    watchChanges();
}

void PlannerScreen::createLayout()
{
    m_dateEdit = new QDateEdit;
    m_dateEdit->setObjectName(QStringLiteral("s_app_date"));
    ignoreTypedInput(m_dateEdit); // the day on view, not input to keep
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dddd, dd MMM yyyy"));
    m_dateEdit->setMinimumWidth(200);
    m_todayButton = form::button(tr("Today"), QStringLiteral("cmd_today"));
    m_refreshButton = form::button(tr("Refresh"), QStringLiteral("cmd_Refresh"));
    m_printButton = form::button(tr("Print List"), QStringLiteral("cmd_applist"));
    m_undoMoveButton = form::button(tr("Undo Move"), QStringLiteral("cmd_undo_move"));
    m_undoMoveButton->setToolTip(tr("Puts the appointment moved last back where it was (Ctrl+Z)"));
    m_undoMoveButton->setEnabled(false);

    m_model = new PlannerModel(this);
    m_grid = new PlannerView(m_model);

    auto* bar = new QHBoxLayout;
    bar->addWidget(form::label(tr("Date"), m_dateEdit));
    bar->addWidget(m_dateEdit);
    bar->addWidget(m_todayButton);
    bar->addWidget(m_refreshButton);
    bar->addWidget(m_undoMoveButton);
    bar->addStretch();
    bar->addWidget(m_printButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    resize(1000, 640);
}

void PlannerScreen::connectSignals()
{
    connect(m_todayButton, &QPushButton::clicked, this, &PlannerScreen::cmd_today_clicked);
    connect(m_refreshButton, &QPushButton::clicked, this, &PlannerScreen::cmd_Refresh_clicked);
    connect(m_printButton, &QPushButton::clicked, this, &PlannerScreen::cmd_applist_clicked);
    connect(m_grid, &PlannerView::selectionReleased, this, &PlannerScreen::grd_Apps_released);
    connect(m_grid, &PlannerView::doctorHeaderClicked, this, &PlannerScreen::grd_Apps_doctorClicked);
    connect(m_grid, &PlannerView::appointmentDropped, this, [this](qint64 id, int grabRow, int row, int column) {
        moveAppointment(id, PlannerDrag::dropped(m_model->layout(), id, grabRow, row, column));
    });
    connect(m_grid, &PlannerView::appointmentStretched, this,
        [this](qint64 id, int endRow) { moveAppointment(id, PlannerDrag::stretched(m_model->layout(), id, endRow)); });
    connect(m_grid, &PlannerView::appointmentMenuRequested, this, &PlannerScreen::showAppointmentMenu);
    connect(m_undoMoveButton, &QPushButton::clicked, this, &PlannerScreen::undoLastMove);
    // Typing a date or stepping it with the arrows does not rebuild; Enter and
    // closing the calendar do.
    m_calendar = m_dateEdit->calendarWidget();
    m_dateEdit->installEventFilter(this);
    m_calendar->installEventFilter(this);
}

void PlannerScreen::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Z on the grid (a text box with the focus keeps it for its own text).
    if (event->matches(QKeySequence::Undo)) {
        // Returns without passing the key on, so Screen never sees Ctrl+Z.
        undoLastMove();
        return;
    }
    Screen::keyPressEvent(event);
}

bool PlannerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dateEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guardedHere([&] { rebuild(); });
            // Consumes Enter so it goes no further than the redraw.
            return true;
        }
    } else if (watched == m_calendar && m_calendar && event->type() == QEvent::Hide) {
        guardedHere([&] { rebuild(); });
    }
    return Screen::eventFilter(watched, event);
}

void PlannerScreen::rebuild()
{
    // If showDay throws, the handover is not reset.
    guardedHere([&] {
        showDay(m_dateEdit->date());
        m_handover = AppointmentHandover {};
        // The handover's date is today, not the shown day; grd_Apps_released overwrites it with
        // the editor's date before using it.
        m_handover.appointmentDate = QDate::currentDate();
    });
}

void PlannerScreen::showDay(const QDate& date)
{
    // Read first: an error leaves the grid as it was drawn.
    PlannerDayData day = m_store.day(date);
    QSet<qint64> ids;
    for (const PlannerAppointment& a : day.appointments)
        ids.insert(a.id);

    struct Cell {
        int row, column;
    };
    // Selection, current cell and scroll are saved before setLayout, because the model reset
    // clears them.
    QList<std::pair<Cell, Cell>> selected;
    for (const QItemSelectionRange& r : m_grid->selectionModel()->selection())
        selected.append({{r.top(), r.left()}, {r.bottom(), r.right()}});
    const QModelIndex current = m_grid->currentIndex();
    const Cell currentCell {current.row(), current.column()};
    const int across = m_grid->horizontalScrollBar()->value();
    const int down = m_grid->verticalScrollBar()->value();

    // applyLayout runs after the model has its new layout.
    m_model->setLayout(PlannerLayout(std::move(day)));
    m_grid->applyLayout();
    m_shownDate = date;
    m_shownIds = std::move(ids);
    // This redraw covers any change that was pending, so the flag is cleared only after a
    // successful read.
    m_refreshPending = false;

    // What the user had chosen stays chosen where the new day still has those cells.
    auto index = [&](const Cell& c) { return m_model->index(c.row, c.column); };
    if (current.isValid() && index(currentCell).isValid())
        m_grid->selectionModel()->setCurrentIndex(index(currentCell), QItemSelectionModel::NoUpdate);
    QItemSelection kept;
    for (const auto& [from, to] : selected) {
        // A range is restored only where both corners still exist; the new day may have fewer
        // doctors or slots.
        if (index(from).isValid() && index(to).isValid())
            kept.select(index(from), index(to));
    }
    m_grid->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
    // Scroll positions are restored last, after the new layout has sized the view.
    m_grid->horizontalScrollBar()->setValue(across);
    m_grid->verticalScrollBar()->setValue(down);
}

void PlannerScreen::watchChanges()
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    // Each refreshSoon restarts the 50 ms single-shot timer, so a burst of changes gives one
    // redraw.
    m_refreshTimer->setInterval(50);
    connect(m_refreshTimer, &QTimer::timeout, this, &PlannerScreen::refreshIfPending);
    try {
        // Any std::exception from obtaining the feed is caught, so the screen works without it.
        ChangeFeed& feed = ChangeFeed::of(m_ctx.db());
        connect(&feed, &ChangeFeed::changed, this, &PlannerScreen::changesArrived);
        connect(&feed, &ChangeFeed::everythingChanged, this, &PlannerScreen::refreshSoon);
    } catch (const std::exception&) {
        // Without a feed the planner shows other workstations' changes on Refresh, as before.
    }
}

// A change to a shown appointment, a doctor or a time slot redraws. A changed appointment that was
// not shown costs one store query to see whether it falls on the shown day. A deleted appointment
// that was not shown is ignored, since it was not drawn.
void PlannerScreen::changesArrived(const QList<RowChange>& changes)
{
    bool touched = false;
    QList<qint64> unseen;
    for (const RowChange& c : changes) {
        if (c.table == QLatin1String("APPOINTMENTS")) {
            if (m_shownIds.contains(c.id))
                touched = true;
            else if (!c.deleted)
                unseen.append(c.id);
        } else if (c.table == QLatin1String("EMPLOYEES") || c.table == QLatin1String("TIMINGS")) {
            touched = true; // the columns or the rows themselves
        }
    }
    if (!touched && !unseen.isEmpty()) {
        try {
            touched = m_store.anyOnDay(unseen, m_shownDate);
        } catch (const std::exception&) {
            touched = true; // cannot tell: read the day again
        }
    }
    if (touched)
        refreshSoon();
}

void PlannerScreen::refreshSoon()
{
    m_refreshPending = true;
    m_refreshTimer->start();
}

// Returning early keeps m_refreshPending set, so the redraw is not lost. An invalid m_shownDate
// means no day has been drawn yet.
void PlannerScreen::refreshIfPending()
{
    // The dialog works on the handover of the grid as drawn, which its return reads again.
    if (!m_refreshPending || m_bookingOpen || !m_shownDate.isValid())
        return;
    // A button held is choosing cells of the grid as drawn: look again a little later.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Rechecks every 200 ms while a button stays down.
        QTimer::singleShot(200, this, &PlannerScreen::refreshIfPending);
        return;
    }
    try {
        // A failure leaves m_refreshPending true, so the next call tries again.
        showDay(m_shownDate);
    } catch (const std::exception&) {
        // The grid stays as drawn; the feed says when the database is back.
    }
}

void PlannerScreen::openBookingDialog(AppointmentHandover& handover)
{
    // Modal; the handover is passed by reference and read again after exec().
    AppointmentDialog dialog(m_ctx, handover, this);
    dialog.exec();
}

void PlannerScreen::cmd_today_clicked()
{
    m_dateEdit->setDate(QDate::currentDate());
    rebuild();
}

void PlannerScreen::cmd_Refresh_clicked() { rebuild(); }

void PlannerScreen::cmd_applist_clicked()
{
    guardedHere([&] {
        // The rights check comes before building the report.
        if (!allowed(Right::Reports)) {
            m_ctx.messenger().show(Messenger::Icon::None, notAuthorisedMessage(), Messenger::applicationTitle());
            return;
        }
        // Uses the editor's date, which may differ from the drawn day if a date was typed without
        // pressing Enter.
        const QDate d = m_dateEdit->date();
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_APP.rpt");
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
        request.selection = QStringLiteral("{Appointments.app_date}=") + formula::date(d);
        request.maximised = true;
        request.zoom = 100;
        showReport(request);
    });
}

void PlannerScreen::grd_Apps_released(int anchorRow, int anchorColumn, int endRow)
{
    guardedHere([&] {
        const PlannerLayout::Click click = m_model->layout().clickAt(anchorRow, anchorColumn, endRow);
        if (click.kind == PlannerLayout::Click::Nothing)
            return;
        if (click.kind == PlannerLayout::Click::Overlap) {
            m_ctx.messenger().warning(
                tr("The doctor already have an appointment at this time!!!"), Messenger::applicationTitle());
            return;
        }
        m_handover.appointmentId = click.appointmentId;
        m_handover.doctorId = click.doctorId;
        m_handover.appointmentDate = m_dateEdit->date();
        m_handover.timeFromId = click.timeFromId;
        m_handover.timeToId = click.timeToId;
        // Cleared so that only the dialog's answer opens the invoice screen.
        m_handover.invoiceRequested = 0;
        {
            // m_bookingOpen is true only while the dialog runs and is restored even if the
            // callable throws; refreshIfPending waits on it.
            const QScopedValueRollback open(m_bookingOpen, true);
            m_openBooking(m_handover);
        }
        if (m_handover.invoiceRequested == 1) {
            // The invoice screen takes over; the grid stays as it is.
            if (Navigator* nav = m_ctx.navigator())
                nav->openScreen(keys::invoices, QVariant::fromValue(InvoiceHandover {{}, m_handover.appointmentId}));
            return;
        }
        rebuild();
    });
    // Runs outside the guard and after every early return, applying redraws deferred while the
    // mouse or the dialog held them.
    refreshIfPending(); // what other workstations changed while the dialog or the mouse held it
}

void PlannerScreen::grd_Apps_doctorClicked(int column)
{
    guardedHere([&] {
        const qint64 doctor = m_model->layout().slotMap(0, column);
        // Also rejects the padding column of a day without doctors.
        if (doctor <= 0)
            return;
        if (Navigator* nav = m_ctx.navigator())
            nav->openScreen(keys::employees, QVariant::fromValue(EmployeeHandover {doctor}));
    });
}

// Compares against the layout as drawn and passes the drawn row version to the mover. A
// ChangedElsewhere or Gone result redraws so the grid shows the current state.
void PlannerScreen::moveAppointment(qint64 id, const std::optional<Placement>& to)
{
    guardedHere([&] {
        const PlannerAppointment* shown = m_model->layout().appointment(id);
        if (!shown)
            return;
        if (!to) {
            m_ctx.messenger().warning(
                AppointmentMover::refusalText(AppointmentMover::Result::Invalid), Messenger::applicationTitle());
            return;
        }
        // Returns without a write when the drop changes nothing.
        if (to->doctorId == shown->doctorId && to->timeFrom == shown->timeFrom && to->timeTo == shown->timeTo)
            return; // dropped where it was
        const AppointmentMover::Outcome out = AppointmentMover(m_ctx.db()).move(id, shown->version, *to);
        if (out.result == AppointmentMover::Result::Moved) {
            // Keeps only the latest successful move, with the version after it and the placement
            // before it; a new move replaces it.
            m_lastMove = LastMove {id, out.newVersion, out.before};
            m_undoMoveButton->setEnabled(true);
            rebuild();
            return;
        }
        m_ctx.messenger().warning(AppointmentMover::refusalText(out), Messenger::applicationTitle());
        if (out.result == AppointmentMover::Result::ChangedElsewhere || out.result == AppointmentMover::Result::Gone)
            rebuild();
    });
}

void PlannerScreen::undoLastMove()
{
    guardedHere([&] {
        if (!m_lastMove)
            return;
        const LastMove last = *m_lastMove;
        // Moves back with the version the move wrote, so any change since is refused rather than
        // overwritten.
        const AppointmentMover::Outcome out
            = AppointmentMover(m_ctx.db()).move(last.appointmentId, last.version, last.before);
        if (out.result == AppointmentMover::Result::Moved || out.result == AppointmentMover::Result::ChangedElsewhere
            || out.result == AppointmentMover::Result::Gone) {
            // Undone, or no longer ours to undo.
            m_lastMove.reset();
            m_undoMoveButton->setEnabled(false);
        }
        if (out.result != AppointmentMover::Result::Moved)
            m_ctx.messenger().warning(AppointmentMover::refusalText(out), Messenger::applicationTitle());
        // Redraws whatever the outcome.
        rebuild();
    });
}

void PlannerScreen::showAppointmentMenu(qint64 id, const QPoint& globalPos)
{
    const PlannerAppointment* shown = m_model->layout().appointment(id);
    if (!shown)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnu_appointment_status"));
    // No-show is offered unless the appointment is invoiced or already a no-show; Booked only
    // restores a no-show.
    QAction* noShow = menu.addAction(tr("No-show"));
    noShow->setObjectName(QStringLiteral("act_noshow"));
    noShow->setEnabled(shown->status != BookingRules::Invoiced && shown->status != BookingRules::NoShow);
    QAction* booked = menu.addAction(tr("Booked"));
    booked->setObjectName(QStringLiteral("act_booked"));
    booked->setEnabled(shown->status == BookingRules::NoShow);
    // The actions capture only the id, and setAppointmentStatus looks the appointment up again.
    connect(noShow, &QAction::triggered, this, [this, id] { setAppointmentStatus(id, BookingRules::NoShow); });
    connect(booked, &QAction::triggered, this, [this, id] { setAppointmentStatus(id, BookingRules::Booked); });
    menu.exec(globalPos);
}

void PlannerScreen::setAppointmentStatus(qint64 id, int status)
{
    guardedHere([&] {
        const PlannerAppointment* shown = m_model->layout().appointment(id);
        if (!shown)
            return;
        // Writes with the version drawn. Conflict and Gone are reported, and every outcome,
        // success included, redraws.
        const sql::VersionedWrite written = m_store.setStatus(id, shown->version, status);
        if (written == sql::VersionedWrite::ChangedElsewhere)
            m_ctx.messenger().warning(AppointmentMover::refusalText(AppointmentMover::Result::ChangedElsewhere),
                Messenger::applicationTitle());
        else if (written == sql::VersionedWrite::Gone)
            m_ctx.messenger().warning(
                AppointmentMover::refusalText(AppointmentMover::Result::Gone), Messenger::applicationTitle());
        rebuild();
    });
}

} // namespace halvern
