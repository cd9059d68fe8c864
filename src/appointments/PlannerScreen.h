#pragma once

#include "appointments/AppointmentMover.h"
#include "appointments/AppointmentStore.h"
#include "core/Handovers.h"
#include "core/Screen.h"
#include "data/ChangeFeed.h"

#include <QDate>
#include <QSet>
#include <functional>
#include <optional>

class QDateEdit;
class QPushButton;
class QTimer;

namespace halvern {

class PlannerModel;
class PlannerView;

// "Appointments" (`frm_apps`): the appointments of one day, one row per time
// slot and one column per active doctor. A click books a free slot or opens an
// appointment in the booking dialog; a doctor's header opens that doctor.
class PlannerScreen : public Screen {
    Q_OBJECT
public:
    explicit PlannerScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Opens the booking dialog for the choice in `handover` and waits until it
    // closes. Tests put a recorder in its place.
    using BookingOpener = std::function<void(AppointmentHandover&)>;
    void setBookingOpener(BookingOpener opener) { m_openBooking = std::move(opener); }

    const PlannerModel* model() const { return m_model; }

private:
    void createLayout();
    void connectSignals();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The one procedure behind loading, the date events, Today, Refresh and the
    // return from the booking dialog.
    void rebuild();
    // Reads `date` and draws it; the selection and scroll position stay where they were.
    void showDay(const QDate& date);

    // Other workstations' bookings, moves and cancellations: the day shown is read again
    // when one of its appointments or its date is named, never while the booking dialog
    // is open or a mouse button is held on the grid (then once they are done).
    void watchChanges();
    void changesArrived(const QList<halvern::RowChange>& changes);
    void refreshSoon();
    void refreshIfPending();
    void openBookingDialog(AppointmentHandover& handover);

    void cmd_today_clicked();
    void cmd_Refresh_clicked();
    void cmd_applist_clicked();
    void grd_Apps_released(int anchorRow, int anchorColumn, int endRow);
    void grd_Apps_doctorClicked(int column);

    // A drag of an appointment asks for `to`: the same record moves there, or the
    // refusal is shown and the grid stays. Ctrl+Z puts the last move back.
    void moveAppointment(qint64 id, const std::optional<Placement>& to);
    void undoLastMove();
    void showAppointmentMenu(qint64 id, const QPoint& globalPos);
    void setAppointmentStatus(qint64 id, int status);

    // Handlers of this screen show errors titled with the application title.
    template <class F> void guardedHere(F&& body)
    {
        try {
            body();
        } catch (const std::exception& e) {
            m_ctx.messenger().information(QString::fromStdString(e.what()), Messenger::applicationTitle());
        }
    }

    AppointmentStore m_store;
    AppointmentHandover m_handover;
    BookingOpener m_openBooking;
    struct LastMove {
        qint64 appointmentId = 0;
        qint64 version = 0; // what the move left
        Placement before;
    };
    std::optional<LastMove> m_lastMove;

    QDateEdit* m_dateEdit;
    QWidget* m_calendar = nullptr; // the date's drop-down calendar
    QPushButton* m_todayButton;
    QPushButton* m_refreshButton;
    QPushButton* m_printButton;
    QPushButton* m_undoMoveButton;
    PlannerModel* m_model;
    PlannerView* m_grid;

    QDate m_shownDate; // the day the grid shows (the date box may hold another, not yet entered)
    QSet<qint64> m_shownIds; // the appointments of that day
    QTimer* m_refreshTimer; // gathers a burst of changes into one read
    bool m_bookingOpen = false;
    bool m_refreshPending = false;
};

} // namespace halvern
