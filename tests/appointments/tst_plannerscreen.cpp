/*
 * Drives the appointment planner screen through its real widgets: mouse drags on the grid, date
 * edits, buttons, header clicks and context menus. It then checks the model's text and colours,
 * the handovers and the database rows that result. Clinic seeds each test's database with two
 * doctors and three appointments for today. Planner wraps a shown PlannerScreen, finds its grid
 * and date edit, and records every booking handover, optionally running a callback where the
 * dialog would run. The ScreenFixture's messenger, navigator and report stubs capture what the
 * screen tells the user or opens. Layout cells count slots and doctors from 1 with row 0 for
 * headers, while model indexes count from 0.
 */
#include "AppointmentFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "appointments/AppointmentDialog.h"
#include "appointments/AppointmentStore.h"
#include "appointments/PlannerLayout.h"
#include "appointments/PlannerModel.h"
#include "appointments/PlannerScreen.h"
#include "appointments/PlannerView.h"
#include "core/Handovers.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Sql.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace halvern;
using namespace halvern::test;

namespace {

// The current date, because the screen opens on it, as showsTodaysAppointments checks.
const QDate today = QDate::currentDate();

// Eight slots; Amal (Cardiology) and Zaid (Dentistry); today Amal has Mona over
// slots 2-4 and a cancelled Ravi on slot 6, Zaid has Siobhan waiting on slot 1.
struct Clinic {
    explicit Clinic(const TestDatabase& t)
        : db(t.db())
    {
        addSlots(db, 8);
        zaid = addEmployee(db, "Zaid", "Karim", 2);
        amal = addEmployee(db, "Amal", "Haddad", 8);
        addPatient(db, 1, "Mona", "Saleh", "0501111111");
        addPatient(db, 2, "Ravi", "Menon", "0502222222");
        addPatient(db, 3, "Siobhan", "O'Brien", "0503333333");
        // Ranges are [from, to): mona covers slots 2, 3 and 4 with status 1, ravi slot 6 with
        // status 3, siobhan slot 1 with status 2.
        mona = addAppointment(db, 1, amal, 2, 5, today, 1);
        ravi = addAppointment(db, 2, amal, 6, 7, today, 3);
        siobhan = addAppointment(db, 3, zaid, 1, 2, today, 2);
    }
    QSqlDatabase db;
    // Ids of the seeded rows, used to check handovers and stored rows.
    qint64 zaid = 0, amal = 0, mona = 0, ravi = 0, siobhan = 0;
};

struct Planner {
    // The fixed size and show() give the grid real row and column positions for centre(). The
    // opener replaces the booking dialog: each handover is recorded, then passed to onBooking,
    // which may change it before the screen acts on it.
    explicit Planner(ScreenFixture& f)
        : screen(f.ctx)
    {
        screen.resize(900, 700);
        screen.show();
        grid = child<PlannerView>(&screen, "grd_Apps");
        date = child<QDateEdit>(&screen, "s_app_date");
        screen.setBookingOpener([this](AppointmentHandover& h) {
            handovers.append(h);
            if (onBooking)
                onBooking(h);
        });
    }
    const PlannerModel* model() const { return screen.model(); }
    // Layout coordinates: row is the slot id and column the doctor, with row 0 holding the doctor
    // headers.
    QString cell(int row, int column) const { return model()->layout().text(row, column); }
    // The middle of that row's own slot, also inside a merged appointment.
    QPoint centre(int row, int column) const
    {
        // Layout row and column are shifted down by one to the view's 0-based sections.
        return QPoint(grid->columnViewportPosition(column - 1) + grid->columnWidth(column - 1) / 2,
            grid->rowViewportPosition(row - 1) + grid->rowHeight(row - 1) / 2);
    }
    // A drag in the grid's own numbering, from (row, column) to (endRow, column).
    void drag(int row, int column, int endRow)
    {
        // Press and release with no move in between; with endRow equal to row this is a click on
        // one cell.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(row, column));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(endRow, column));
    }

    // An appointment picked up at (row, column) and carried to (toRow, toColumn).
    void carry(int row, int column, int toRow, int toColumn) { carry(centre(row, column), toRow, toColumn); }
    void carry(QPoint from, int toRow, int toColumn)
    {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        const QPoint to = centre(toRow, toColumn);
        // Two moves while the button is held, halfway and then onto the target, give the view
        // motion between press and release.
        QTest::mouseMove(grid->viewport(), (from + to) / 2);
        QTest::mouseMove(grid->viewport(), to);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    }
    // The bottom edge of an appointment whose last row is `lastRow`.
    QPoint bottomEdge(int lastRow, int column) const
    {
        // Two pixels above the row's lower boundary, still inside the appointment's last row,
        // where dragReschedules grabs the edge to change its length.
        return QPoint(
            centre(lastRow, column).x(), grid->rowViewportPosition(lastRow - 1) + grid->rowHeight(lastRow - 1) - 2);
    }

    PlannerScreen screen;
    PlannerView* grid;
    QDateEdit* date;
    QList<AppointmentHandover> handovers;
    // Called after the handover is recorded; tests use it to write rows meanwhile or to set
    // invoiceRequested.
    std::function<void(AppointmentHandover&)> onBooking;
};

} // namespace

class TestPlannerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The feed of each test's database looks often in the tests that wait for it.
    void init()
    {
        // Only tests whose names start with these prefixes wait for live changes, so only they get
        // the 50 ms interval; the rest use 300.
        const QByteArray name = QTest::currentTestFunction();
        ChangeFeed::setDefaultInterval(
            name.startsWith("anotherWorkstations") || name.startsWith("noRefresh") ? 50 : 300);
    }

    // Another workstation books, moves and cancels: the day shown follows within 2 s while
    // the user's chosen cell stays chosen; a change of another day leaves the grid alone.
    void anotherWorkstationsChangesShowLive_data() { addEngineRows(); }
    void anotherWorkstationsChangesShowLive()
    {
        HALVERN_FRESH_DB(t);
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // Model index (7,1) is slot 8 of the second doctor; it must stay current and selected
        // through every refresh below.
        const QModelIndex chosen = p.grid->model()->index(7, 1);
        p.grid->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
        const PlannerModel* before = p.model();
        int resets = 0;
        // Counts resets of the model shown now; the change on another day must cause none.
        connect(before, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            AppointmentStore there(other);
            AppointmentInput in;
            in.patientId = 2;
            in.doctorId = c.zaid;
            in.timeFrom = 5;
            in.timeTo = 6;
            in.date = today.addDays(1);
            in.status = 1;
            QCOMPARE(there.insert(in), AppointmentStore::Outcome::Saved); // another day
            // Several 50 ms polling intervals, long enough for a refresh to have happened if the
            // other day's booking caused one.
            QTest::qWait(300);
            QCOMPARE(resets, 0);
            in.date = today;
            QCOMPARE(there.insert(in), AppointmentStore::Outcome::Saved); // a booking
            const Appointment mona = *there.find(c.mona);
            in.patientId = 1;
            in.doctorId = c.amal;
            in.timeFrom = 7;
            in.timeTo = 8;
            QCOMPARE(there.update(c.mona, in, mona.version), AppointmentStore::Outcome::Saved); // a move
        }
        Database::close("other_workstation");
        // The new booking shows in slot 5 of the second column; the moved mona sits in slot 7 of
        // the first, and her old slot 2 is empty.
        QTRY_COMPARE_WITH_TIMEOUT(p.cell(5, 2), QStringLiteral("Ravi Menon\n Mob:0502222222"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(p.cell(7, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"), 2000);
        QVERIFY(p.cell(2, 1).isEmpty());
        QCOMPARE(p.grid->currentIndex(), chosen);
        QVERIFY(p.grid->selectionModel()->isSelected(chosen));
        // A doctor another workstation adds gets a column.
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            // A third doctor added through another connection; the grid grows from two columns to
            // three while the chosen index stays.
            addEmployee(other, "Zoe", "Nasser", 8);
        }
        Database::close("other_workstation");
        QTRY_COMPARE_WITH_TIMEOUT(p.grid->model()->columnCount(), 3, 2000);
        QCOMPARE(p.grid->currentIndex(), chosen);
        // None of the live refreshes reported an error.
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // While the booking dialog is open the grid under it stays as drawn; once it closes the
    // day is read again with what changed meanwhile.
    void noRefreshUnderAnOpenDialog()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        bool seenWhileOpen = false;
        // Runs while the screen waits on its booking dialog: it writes a row through another
        // connection and waits well past a polling interval.
        p.onBooking = [&](AppointmentHandover& h) {
            {
                QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
                addAppointment(other, 2, c.zaid, 5, 6, today, 1);
            }
            Database::close("other_workstation");
            QTest::qWait(400);
            // Whether slot 5 of the second column is filled shows whether the grid was redrawn
            // while the dialog was still open.
            seenWhileOpen = !p.cell(5, 2).isEmpty();
            h.invoiceRequested = 1; // the grid is not rebuilt by the dialog's return
        };
        // A click inside mona's appointment starts the dialog path.
        p.drag(3, 1, 3);
        QVERIFY(!seenWhileOpen);
        // After the callback returns the day is read again even though invoiceRequested was set,
        // and the other workstation's row appears.
        QTRY_COMPARE_WITH_TIMEOUT(p.cell(5, 2), QStringLiteral("Ravi Menon\n Mob:0502222222"), 2000);
    }

    void showsTodaysAppointments()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        QCOMPARE(p.screen.objectName(), QStringLiteral("frm_apps"));
        QCOMPARE(p.screen.windowTitle(), QStringLiteral("Appointments"));
        QCOMPARE(p.date->date(), today);
        const QAbstractItemModel* m = p.grid->model();
        QCOMPARE(m->rowCount(), 8);
        QCOMPARE(m->columnCount(), 2);
        // Header text is name, speciality in parentheses, then the day's appointment count; amal's
        // 2 includes the cancelled one.
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Amal Haddad\n(Cardiology) (2)"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Zaid Karim\n(Dentistry) (1)"));
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 128));
        // Vertical section 2 is slot 3; slot labels step by 15 minutes from 9:00.
        QCOMPARE(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("9:30"));
        QCOMPARE(m->headerData(2, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192));
        QCOMPARE(child<QLabel>(&p.screen, "lbl_timing")->text(), QStringLiteral("Timing"));
        // Mona over rows 2-4, in light green and bold; a cancelled one in light red.
        const QModelIndex mona = m->index(2, 0);
        QCOMPARE(m->data(mona).toString(), QStringLiteral("Mona Saleh\n Mob:0501111111"));
        QCOMPARE(m->data(mona, Qt::ToolTipRole).toString(), m->data(mona).toString());
        QCOMPARE(m->data(mona, Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 255, 128));
        QVERIFY(m->data(mona, Qt::FontRole).value<QFont>().bold());
        // Model row 5 is slot 6, the cancelled appointment; model (0,1) is slot 1 of the second
        // doctor, the waiting one.
        QCOMPARE(m->data(m->index(5, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 128, 128));
        QCOMPARE(m->data(m->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 255, 255));
        // A free cell has no tooltip and an appointment id of 0.
        QVERIFY(!m->data(m->index(0, 0), Qt::ToolTipRole).isValid());
        QCOMPARE(m->data(m->index(4, 0), PlannerModel::AppointmentIdRole).toLongLong(), 0);
        // The width is given in twips and converted with the grid's logical DPI.
        QCOMPARE(p.grid->columnWidth(0), PlannerLayout::twipsToPixels(2200, p.grid->logicalDpiX()));

        // Merging starts off and is on from the first release of the button.
        QVERIFY(!p.grid->merging());
        // Model (1,0) is slot 2, where mona's span starts; it spans one row until the first
        // release and three after it.
        QCOMPARE(p.grid->rowSpan(1, 0), 1);
        p.drag(3, 1, 3);
        QVERIFY(p.grid->merging());
        QCOMPARE(p.grid->rowSpan(1, 0), 3);
        QVERIFY(f.messenger.texts().isEmpty());
    }

    void aDoctorWithManyAppointmentsGetsAWiderColumn()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        for (int i = 0; i < 10; ++i)
            addAppointment(c.db, 1, c.zaid, 7, 8, today, 9); // not drawn, but counted
        Planner p(f);
        QCOMPARE(
            p.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Zaid Karim\n(Dentistry) (11)"));
        // With 11 appointments the column is 2350 twips instead of 2200.
        QCOMPARE(p.grid->columnWidth(1), PlannerLayout::twipsToPixels(2350, p.grid->logicalDpiX()));
        QVERIFY(p.cell(7, 2).isEmpty());
    }

    void dateEventsRebuildTheGrid()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        const QDate tomorrow = today.addDays(1);
        addAppointment(c.db, 2, c.zaid, 3, 4, tomorrow, 1);

        // Changing the date alone does not rebuild; Enter does.
        p.date->setFocus();
        // The arrow key and setDate change only the editor; the model's day stays today until
        // Return.
        QTest::keyClick(p.date, Qt::Key_Up); // steps the day
        p.date->setDate(tomorrow);
        QCOMPARE(p.model()->layout().day().date, today);
        QTest::keyClick(p.date, Qt::Key_Return);
        QCOMPARE(p.model()->layout().day().date, tomorrow);
        QCOMPARE(p.cell(3, 2), QStringLiteral("Ravi Menon\n Mob:0502222222"));
        QVERIFY(p.cell(2, 1).isEmpty());

        // Today goes back to today.
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_today"), Qt::LeftButton);
        QCOMPARE(p.date->date(), today);
        QCOMPARE(p.cell(2, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));

        // Closing the calendar rebuilds.
        p.date->setDate(tomorrow);
        // Showing and hiding the calendar popup acts as the user closing it, which rebuilds with
        // the date in the editor.
        QWidget* popup = p.date->calendarWidget()->window();
        popup->show();
        popup->hide();
        QCOMPARE(p.model()->layout().day().date, tomorrow);

        // Refresh shows what another workstation booked meanwhile.
        addAppointment(c.db, 1, c.amal, 7, 9, tomorrow, 2);
        // Written straight to the database, so the grid does not show it yet.
        QVERIFY(p.cell(7, 1).isEmpty());
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_Refresh"), Qt::LeftButton);
        // The new appointment covers slots 7 and 8; its text is read at slot 8.
        QCOMPARE(p.cell(8, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));
        QVERIFY(f.messenger.texts().isEmpty());
    }

    void clicksHandOverTheChoice()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // A free cell: that slot alone.
        p.drag(1, 1, 1);
        QCOMPARE(p.handovers.size(), 1);
        // A free cell hands over appointment id 0 and one slot: from its slot id to the next one.
        QCOMPARE(p.handovers.last().appointmentId, 0);
        QCOMPARE(p.handovers.last().doctorId, c.amal);
        QCOMPARE(p.handovers.last().appointmentDate, today);
        QCOMPARE(p.handovers.last().timeFromId, 1);
        QCOMPARE(p.handovers.last().timeToId, 2);
        // Three free rows of Zaid: those three slots.
        p.drag(2, 2, 4);
        QCOMPARE(p.handovers.last().doctorId, c.zaid);
        QCOMPARE(p.handovers.last().timeFromId, 2);
        // The upper bound is one past the last row dragged over: rows 2 to 4 give 2 to 5.
        QCOMPARE(p.handovers.last().timeToId, 5);
        // Mona's appointment, clicked on its middle row: its stored range.
        p.drag(3, 1, 3);
        QCOMPARE(p.handovers.last().appointmentId, c.mona);
        QCOMPARE(p.handovers.last().timeFromId, 2);
        // Clicking inside an appointment hands over its stored range, not the clicked row.
        QCOMPARE(p.handovers.last().timeToId, 5);
        // The cancelled one opens too.
        p.drag(6, 1, 6);
        QCOMPARE(p.handovers.last().appointmentId, c.ravi);
        // The last row: the last one-slot range.
        p.drag(8, 2, 8);
        // Slot 8 has no following slot to end on, so the handover is 7 to 8 instead.
        QCOMPARE(p.handovers.last().timeFromId, 7);
        QCOMPARE(p.handovers.last().timeToId, 8);
        QCOMPARE(p.handovers.size(), 5);

        // Running into another appointment: the warning, and nothing opens.
        p.drag(5, 1, 7);
        QCOMPARE(p.handovers.size(), 5);
        QCOMPARE(f.messenger.texts(), QStringList {"The doctor already have an appointment at this time!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
    }

    void afterTheDialogTheGridIsRebuiltOrTheInvoiceOpens()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // What the dialog saved shows at once.
        p.onBooking = [&](AppointmentHandover&) { addAppointment(c.db, 2, c.zaid, 5, 6, today, 1); };
        // The callback's insert plays the part of a saved dialog; the grid is rebuilt after it and
        // shows the row at once.
        p.drag(5, 2, 5);
        QCOMPARE(p.cell(5, 2), QStringLiteral("Ravi Menon\n Mob:0502222222"));
        QVERIFY(f.navigator.opened.isEmpty());

        // Closed by Invoice: the invoice screen gets the appointment; the grid stays.
        p.onBooking = [&](AppointmentHandover& h) {
            addAppointment(c.db, 3, c.zaid, 7, 8, today, 1);
            h.invoiceRequested = 1;
        };
        // With invoiceRequested set, the screen opens the invoices screen with the appointment and
        // skips the rebuild, so the row the callback added in slot 7 stays hidden.
        p.drag(3, 1, 3);
        QCOMPARE(f.navigator.opened, QStringList {"invoices"});
        QVERIFY(f.navigator.arguments.first().canConvert<InvoiceHandover>());
        const InvoiceHandover handover = f.navigator.arguments.first().value<InvoiceHandover>();
        QCOMPARE(handover.appointmentId, c.mona);
        // An empty command is expected in this handover.
        QVERIFY(handover.command.isEmpty());
        QVERIFY(p.cell(7, 2).isEmpty());
    }

    void bookingThroughTheDialog()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        PlannerScreen screen(f.ctx);
        screen.resize(900, 700);
        screen.show();
        auto* grid = child<PlannerView>(&screen, "grd_Apps");
        bool seen = false;
        // Queued before the drag: the dialog runs modally inside the mouse release, and this timer
        // fires within its event loop to fill it in and save.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<AppointmentDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            // Model rows 5 and 6 are slots 6 and 7; the end box shows slot 8, one past the last
            // row.
            QCOMPARE(child<QComboBox>(dialog, "app_time_from")->currentText(), QStringLiteral("10:15"));
            QCOMPARE(child<QComboBox>(dialog, "app_time_to")->currentText(), QStringLiteral("10:45"));
            QTest::keyClicks(child<QLineEdit>(dialog, "app_patient_name"), "Siobhan O'Brien");
            QTest::mouseClick(child<QPushButton>(dialog, "cmd_save"), Qt::LeftButton);
        });
        const QPoint from = grid->visualRect(grid->model()->index(5, 1)).center();
        const QPoint to = grid->visualRect(grid->model()->index(6, 1)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(seen);
        // After saving, slots 6 and 7 of the second column map to the same appointment, and the
        // header count rises to 2.
        QCOMPARE(screen.model()->layout().slotMap(6, 2), screen.model()->layout().slotMap(7, 2));
        QCOMPARE(screen.model()->layout().text(7, 2), QStringLiteral("Siobhan O'Brien\n Mob:0503333333"));
        QCOMPARE(screen.model()->layout().text(0, 2), QStringLiteral("Zaid Karim\n(Dentistry) (2)"));
        QVERIFY(f.messenger.texts().isEmpty());
    }

    void doctorHeaderOpensTheDoctor()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        QHeaderView* header = p.grid->horizontalHeader();
        // Section 1 is the second doctor's column; 20 pixels in keeps the click inside it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
        QCOMPARE(f.navigator.opened, QStringList {"employees"});
        QCOMPARE(f.navigator.arguments.first().value<EmployeeHandover>().employeeId, c.zaid);
        // A header click opens the employee screen and hands over no booking.
        QVERIFY(p.handovers.isEmpty());
    }

    void printListHandsTheDayToTheReport()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        // The name contains an apostrophe, which the report formula doubles inside its quotes.
        f.ctx.globals().clinicName = QStringLiteral("St. Mary's Clinic");
        Planner p(f);
        p.date->setDate(QDate(2026, 3, 4));
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_applist"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        const ReportRequest& r = f.reports.requests.first();
        QCOMPARE(r.templateName, QStringLiteral("CRT_APP.rpt"));
        QCOMPARE(r.formulas, QStringList {"clinic_name='St. Mary''s Clinic'"});
        // The selection formula carries the date set in the editor, not today.
        QCOMPARE(r.selection, QStringLiteral("{Appointments.app_date}=date(2026,3,4)"));
        QCOMPARE(r.zoom, 100);

        // With this rights string the button refuses: no new report request, only the message.
        f.ctx.globals().rightsString = QStringLiteral("1111110");
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_applist"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.messenger.texts(), QStringList {"You are not authorised to open this module"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::None);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
    }

    void emptyClinicDays()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        // No slots, no doctors: the header row and one empty column.
        Planner p(f);
        QCOMPARE(p.grid->model()->rowCount(), 0);
        // Even with no doctors the model keeps one column, whose header is empty.
        QCOMPARE(p.grid->model()->columnCount(), 1);
        QCOMPARE(p.grid->model()->headerData(0, Qt::Horizontal).toString(), QString());
        QVERIFY(f.messenger.texts().isEmpty());
    }

    void aDatabaseErrorKeepsTheGrid()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // Renaming the timings table makes the next read fail with an error naming it.
        sql::exec(c.db, "ALTER TABLE TIMINGS RENAME TO TIMINGS_GONE");
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_Refresh"), Qt::LeftButton);
        QCOMPARE(f.messenger.messages().size(), 1);
        QVERIFY2(f.messenger.lastText().contains("TIMINGS"), qPrintable(f.messenger.lastText()));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, QStringLiteral("Halvern Software"));
        // The failed refresh leaves the grid as it was drawn.
        QCOMPARE(p.grid->model()->rowCount(), 8);
        QCOMPARE(p.cell(2, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));
    }

    // Dragging moves the same record; a refusal names who is in the way and moves
    // nothing; Ctrl+Z puts the last move back; the bottom edge changes the length.
    void dragReschedules()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // Reads doctor, from, to, patient and status of one row, so each step is checked against
        // the database and not only the grid.
        auto placed = [&](qint64 id) {
            QSqlQuery q = sql::exec(c.db,
                "SELECT app_doctor, app_time_from, app_time_to, app_patientId, app_status FROM APPOINTMENTS"
                " WHERE appId = ?",
                {id});
            q.next();
            return QList<qint64> {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                q.value(3).toLongLong(), q.value(4).toLongLong()};
        };
        // Mona (Amal, slots 2-5), picked up by her second row, to Zaid's row 4.
        p.carry(3, 1, 4, 2);
        QVERIFY2(f.messenger.texts().isEmpty(), qPrintable(f.messenger.lastText()));
        // Picked up by its second row and dropped on row 4, the three-slot appointment keeps that
        // offset: under zaid it runs from slot 3 to 6.
        QCOMPARE(placed(c.mona), (QList<qint64> {c.zaid, 3, 6, 1, 1}));
        QCOMPARE(p.cell(3, 2), QStringLiteral("Mona Saleh\n Mob:0501111111"));
        QCOMPARE(p.cell(2, 1), QString());
        QVERIFY(p.handovers.isEmpty()); // a drag opens no dialog
        // The record moved; no copy was added.
        QCOMPARE(appointmentCount(c.db), 3);

        // Ctrl+Z: back where she was.
        p.grid->setFocus();
        // Ctrl+Z puts back both doctor and slots.
        QTest::keyClick(p.grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(placed(c.mona), (QList<qint64> {c.amal, 2, 5, 1, 1}));
        QCOMPARE(p.cell(2, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));
        // Nothing more to undo.
        QTest::keyClick(p.grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(placed(c.mona), (QList<qint64> {c.amal, 2, 5, 1, 1}));
        // With nothing left to undo, the undo button is disabled and a second Ctrl+Z changes
        // nothing.
        QVERIFY(!child<QPushButton>(&p.screen, "cmd_undo_move")->isEnabled());

        // Onto Siobhan: refused, named, nothing moves.
        p.carry(2, 1, 1, 2);
        // Dropping row 2 onto slot 1 of zaid would cover siobhan's slot 1; the message names her
        // and her times.
        QCOMPARE(f.messenger.texts(),
            QStringList {"The doctor already have an appointment at this time!!!\n"
                         "In the way: Siobhan O'Brien, 9:00 to 9:15."});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(placed(c.mona), (QList<qint64> {c.amal, 2, 5, 1, 1}));

        // Her bottom edge down one row: one slot longer, up to Ravi's start.
        p.carry(p.bottomEdge(4, 1), 5, 1);
        QCOMPARE(placed(c.mona), (QList<qint64> {c.amal, 2, 6, 1, 1}));
        QCOMPARE(p.cell(5, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));

        // Invoiced: it stays.
        sql::exec(c.db, "UPDATE APPOINTMENTS SET app_status = 4 WHERE appId = ?", {c.mona});
        // The refresh lets the grid draw the new status before the drag.
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_Refresh"), Qt::LeftButton);
        p.carry(2, 1, 1, 2);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("An invoiced appointment cannot be moved."));
        QCOMPARE(placed(c.mona), (QList<qint64> {c.amal, 2, 6, 1, 4}));
    }

    // The context menu of an appointment marks it as a no-show (and back), drawn in
    // its own colour; an invoiced one cannot become one.
    void contextMenuMarksANoShow()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // The timer fires once the menu's event loop runs: it finds the popup, triggers the named
        // action only if enabled, and closes the menu. Sending the context menu event to the
        // viewport opens that menu.
        auto choose = [&](int row, int column, const char* action) {
            QTimer::singleShot(0, [action] {
                QWidget* popup = QApplication::activePopupWidget();
                QVERIFY(popup);
                QAction* a = popup->findChild<QAction*>(QLatin1String(action));
                QVERIFY(a);
                if (a->isEnabled())
                    a->trigger();
                popup->close();
            });
            QContextMenuEvent e(QContextMenuEvent::Mouse, p.centre(row, column),
                p.grid->viewport()->mapToGlobal(p.centre(row, column)));
            QApplication::sendEvent(p.grid->viewport(), &e);
        };
        auto status = [&](qint64 id) {
            return sql::scalar(c.db, "SELECT app_status FROM APPOINTMENTS WHERE appId = ?", {id}).toInt();
        };
        choose(3, 1, "act_noshow");
        // act_noshow writes status 5.
        QCOMPARE(status(c.mona), 5);
        QCOMPARE(p.model()->layout().status(2, 1), 5);
        // Model (1,0) is slot 2 of the first column, now in the no-show colour.
        QCOMPARE(p.grid->model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 170, 255));
        choose(3, 1, "act_booked");
        QCOMPARE(status(c.mona), 1);
        sql::exec(c.db, "UPDATE APPOINTMENTS SET app_status = 4 WHERE appId = ?", {c.siobhan});
        QTest::mouseClick(child<QPushButton>(&p.screen, "cmd_Refresh"), Qt::LeftButton);
        choose(1, 2, "act_noshow");
        // On the invoiced appointment the no-show choice leaves status 4 and shows no message.
        QCOMPARE(status(c.siobhan), 4);
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Another workstation changed the appointment after the planner drew it: the
    // drag is refused and the grid shows the change.
    void aDragOfAStaleAppointmentIsRefused()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t);
        Planner p(f);
        // Written behind the planner's back, so its drawn copy of mona is stale.
        sql::exec(c.db, "UPDATE APPOINTMENTS SET app_time_from = 3 WHERE appId = ?", {c.mona});
        p.carry(3, 1, 4, 2);
        QVERIFY2(f.messenger.lastText().startsWith("Another workstation changed this appointment"),
            qPrintable(f.messenger.lastText()));
        // The refused drag leaves the row with its first doctor.
        QCOMPARE(
            sql::scalar(c.db, "SELECT app_doctor FROM APPOINTMENTS WHERE appId = ?", {c.mona}).toLongLong(), c.amal);
        QCOMPARE(p.cell(2, 1), QString()); // redrawn from slot 3
        QCOMPARE(p.cell(3, 1), QStringLiteral("Mona Saleh\n Mob:0501111111"));
    }
};

// The planner tests show widgets, so they need a full QApplication.
QTEST_MAIN(TestPlannerScreen)
#include "tst_plannerscreen.moc"
