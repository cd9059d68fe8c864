/*
 * Builds the list of one day's appointments, with a day box, a grid and a print button. The
 * constructor opens on the store's next working day. Show, or leaving the day box on a new day,
 * calls fill. fill reads the rows, fills the grid, and records the day, appointment ids and
 * patient ids shown. A ChangeWatch asks touchesShownDay whether a batch of changes concerns that
 * day; if so, refreshShownDay refills it and keeps the place. printList reports on the day
 * recorded.
 */
#include "appointments/TomorrowScreen.h"

#include "appointments/AppointmentStore.h"
#include "appointments/BookingRules.h"
#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/ChangeWatch.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

TomorrowScreen::TomorrowScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::tomorrow, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_tomorrow"));
    setWindowTitle(tr("Tomorrow's Appointments"));

    m_dayEdit = new QDateEdit;
    m_dayEdit->setObjectName(QStringLiteral("dt_day"));
    m_dayEdit->setCalendarPopup(true);
    m_dayEdit->setDisplayFormat(QStringLiteral("dddd, dd MMM yyyy"));
    m_dayEdit->setMinimumWidth(200);
    ignoreTypedInput(m_dayEdit); // the day on view
    m_showButton = form::button(tr("Show"), QStringLiteral("cmd_show"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));
    m_grid = new RecordGrid(QString(),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "From"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "To"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mobile #"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "File #"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Status")});
    m_grid->setObjectName(QStringLiteral("grd_tomorrow"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(form::label(tr("Day"), m_dayEdit));
    bar->addWidget(m_dayEdit);
    bar->addWidget(m_showButton);
    bar->addStretch();
    bar->addWidget(m_printButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    resize(900, 560);

    connect(m_showButton, &QPushButton::clicked, this, [this] { guarded([&] { showDay(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([&] { printList(); }); });
    // Enter in the day shows it.
    connect(m_dayEdit, &QDateEdit::editingFinished, this, [this] {
        // Only a different day reloads, so leaving the box on the day already shown does not
        // refill the grid and lose the chosen row.
        if (m_dayEdit->date() != m_shown)
            guarded([&] { showDay(); });
    });

    // Each table feeds the grid: appointments the rows, patients the name and mobile, employees
    // the doctor, and timings the From and To times.
    auto* watch = new ChangeWatch(ctx.db(),
        {QStringLiteral("APPOINTMENTS"), QStringLiteral("PATIENT_DETAILS"), QStringLiteral("EMPLOYEES"),
            QStringLiteral("TIMINGS")},
        300, this);
    watch->setRelevance([this](const QList<RowChange>& changes) { return touchesShownDay(changes); });
    connect(watch, &ChangeWatch::due, this, &TomorrowScreen::refreshShownDay);

    guarded([&] {
        // The screen opens on the store's next working day after today, which need not be today
        // plus one.
        m_dayEdit->setDate(m_store.nextWorkingDay(QDate::currentDate()));
        showDay();
    });
}

// The date box loses the focus while the children go, after this class's part is gone: it must
// not reach the handlers any more.
TomorrowScreen::~TomorrowScreen() { disconnect(m_dayEdit, nullptr, this, nullptr); }

void TomorrowScreen::showDay() { fill(m_dayEdit->date(), false); }

void TomorrowScreen::refreshShownDay()
{
    // Before any fill has succeeded there is no day to reread, so a change arriving then is
    // ignored.
    if (!m_shown.isValid())
        return;
    // Unlike the button handlers, this is not wrapped in guarded: a failure while rereading after
    // a background change is swallowed here.
    try {
        fill(m_shown, true);
    } catch (const std::exception&) {
        // The list stays as shown; the next change (or a reconnect) reads it again.
    }
}

// An appointment already in the grid, a patient shown, or any change to another table decides at
// once. Other appointments are collected and checked with one anyOnDay query, only if nothing
// decided earlier. Deleted ones not shown are dropped, since they were not on the grid. For
// example, changes {APPOINTMENTS 7 not shown, PATIENT_DETAILS 12 not shown} give unseen = [7] and
// return anyOnDay([7], day).
bool TomorrowScreen::touchesShownDay(const QList<RowChange>& changes) const
{
    QList<qint64> unseen;
    for (const RowChange& c : changes) {
        if (c.table == QLatin1String("APPOINTMENTS")) {
            if (m_shownIds.contains(c.id))
                return true;
            if (!c.deleted)
                unseen.append(c.id);
        } else if (c.table == QLatin1String("PATIENT_DETAILS")) {
            if (m_shownPatients.contains(c.id))
                return true;
        } else {
            return true; // a doctor's name or a slot's time
        }
    }
    return !unseen.isEmpty() && m_shown.isValid() && AppointmentStore(m_ctx.db()).anyOnDay(unseen, m_shown);
}

void TomorrowScreen::fill(const QDate& day, bool keepPlace)
{
    const QList<DayListRow> rows = m_store.appointmentsOf(day);
    QList<GridRow> grid;
    grid.reserve(rows.size());
    // The id sets are rebuilt along with the rows, so touchesShownDay compares against what this
    // fill put in the grid.
    m_shownIds.clear();
    m_shownPatients.clear();
    for (const DayListRow& r : rows) {
        grid.append(
            {r.id, {r.doctor, r.from, r.to, r.patient, r.mobile, r.fileNumber, BookingRules::statusName(r.status)}});
        m_shownIds.insert(r.id);
        m_shownPatients.insert(r.patientId);
    }
    // keepPlace is true only from refreshShownDay; Show and Enter start the grid from the top.
    if (keepPlace)
        m_grid->setRowsKeepingPlace(grid);
    else
        m_grid->setRows(grid);
    // m_shown changes only after the rows were read, so a failed read leaves the previous day as
    // the one refreshed and printed.
    m_shown = day;
    // The %n form picks the plural by the row count, so 1 gives "1 appointment" and 3 gives "3
    // appointments".
    m_grid->captionLabel()->setText(
        tr("%n appointment(s) on %1", nullptr, int(rows.size())).arg(QLocale().toString(day, QLocale::LongFormat)));
}

void TomorrowScreen::printList()
{
    // Printing needs the Reports right; without it only a warning is shown.
    if (!allowed(Right::Reports)) {
        warning(notAuthorisedMessage());
        return;
    }
    ReportRequest request;
    request.templateName = QStringLiteral("CRT_TOMORROW.rpt");
    request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
    // The report is narrowed to the day on view in the grid (m_shown), not to whatever is in the
    // day box.
    request.selection = QStringLiteral("{APPOINTMENTS.app_date}=") + formula::date(m_shown);
    showReport(request);
}

} // namespace halvern
