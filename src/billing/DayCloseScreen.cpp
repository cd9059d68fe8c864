/*
 * Builds the Day Close screen: a date box with Show, Close and Print buttons, a grid of the day's
 * figures by section, a grid of visits without an invoice, and a grid of stored closes. fill()
 * reads a day from its stored close when there is one, and otherwise live from
 * DayCloseStore::summary. It remembers the day shown, its close and the ids of the unbilled
 * appointments listed. touchesShownDay uses those three fields to decide whether a database change
 * concerns what is on screen. When it does, the ChangeWatch on invoices, appointments and closes
 * calls refreshShown, which reads everything again while keeping each grid's row and scroll. The
 * button handlers run inside guarded(), while the refresh catches std::exception itself.
 */
#include "billing/DayCloseScreen.h"

#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/ChangeWatch.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

// An unlisted value falls through to an empty name.
QString sectionName(CloseSection s)
{
    switch (s) {
    case CloseSection::Unbilled:
        return DayCloseScreen::tr("Visits without an invoice");
    case CloseSection::PaymentMode:
        return DayCloseScreen::tr("By payment mode");
    case CloseSection::Doctor:
        return DayCloseScreen::tr("By doctor");
    case CloseSection::Insurance:
        return DayCloseScreen::tr("By insurance company");
    case CloseSection::Correction:
        return DayCloseScreen::tr("Corrections of days closed before");
    }
    return {};
}

// An invalid date, meaning a line without a day, shows as an empty cell.
QString shortDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

DayCloseScreen::DayCloseScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::dayClose, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_day_close"));
    setWindowTitle(tr("Day Close"));

    m_dayEdit = new QDateEdit;
    m_dayEdit->setObjectName(QStringLiteral("dt_close_day"));
    m_dayEdit->setCalendarPopup(true);
    m_dayEdit->setDisplayFormat(QStringLiteral("dddd, dd MMM yyyy"));
    m_dayEdit->setMinimumWidth(200);
    ignoreTypedInput(m_dayEdit); // the day on view
    m_showButton = form::button(tr("Show"), QStringLiteral("cmd_show"));
    m_closeButton = form::button(tr("Close the day"), QStringLiteral("cmd_close_day"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));
    m_stateLabel = new QLabel;
    m_stateLabel->setObjectName(QStringLiteral("lbl_close_state"));

    m_linesGrid = new RecordGrid(tr("The day's figures"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Part"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Day"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Count"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Net Fee"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Paid"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Balance")});
    m_linesGrid->setObjectName(QStringLiteral("grd_close_lines"));
    m_linesGrid->setColumnTypes({CellType::Text, CellType::Text, CellType::Date, CellType::Number, CellType::Money,
                                    CellType::Money, CellType::Money},
        QStringLiteral("dd/MM/yyyy"));
    // Right-aligns Count, Net Fee, Paid and Balance, the numeric and money columns.
    for (int c : {3, 4, 5, 6})
        m_linesGrid->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // One width per header, in column order.
    const int widths[] = {210, 220, 90, 60, 100, 100, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_linesGrid->table()->setColumnWidth(c, widths[c]);
    m_unbilledGrid = new RecordGrid(tr("Visits without an invoice"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Time"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient")});
    m_unbilledGrid->setObjectName(QStringLiteral("grd_unbilled"));
    m_closesGrid = new RecordGrid(tr("Days closed"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Z #"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Day"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Closed at"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "By"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Invoices"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Net Fee"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Paid"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Balance"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Corrections")});
    m_closesGrid->setObjectName(QStringLiteral("grd_closes"));
    m_closesGrid->setColumnTypes({CellType::Number, CellType::Date, CellType::Text, CellType::Text, CellType::Number,
                                     CellType::Money, CellType::Money, CellType::Money, CellType::Number},
        QStringLiteral("dd/MM/yyyy"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(form::label(tr("Day"), m_dayEdit));
    bar->addWidget(m_dayEdit);
    bar->addWidget(m_showButton);
    bar->addSpacing(12);
    bar->addWidget(m_stateLabel, 1);
    bar->addWidget(m_closeButton);
    bar->addWidget(m_printButton);

    auto* upper = new QSplitter(Qt::Horizontal);
    upper->addWidget(m_linesGrid);
    upper->addWidget(m_unbilledGrid);
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 1);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(upper);
    split->addWidget(m_closesGrid);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(1100, 620);

    // Each handler's work runs through guarded().
    connect(m_showButton, &QPushButton::clicked, this, [this] { guarded([&] { showDay(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { guarded([&] { closeTheDay(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([&] { printClose(); }); });
    connect(m_dayEdit, &QDateEdit::editingFinished, this, [this] { guarded([&] { showDay(); }); });
    connect(m_closesGrid, &RecordGrid::rowChosen, this,
        [this](const QVariant& key) { guarded([&] { closeChosen(key); }); });

    // touchesShownDay is handed to the watch as its relevance check, and refreshShown is connected
    // to its due signal.
    auto* watch = new ChangeWatch(ctx.db(),
        {QStringLiteral("INVOICES"), QStringLiteral("APPOINTMENTS"), QStringLiteral("DAY_CLOSES")}, 300, this);
    watch->setRelevance([this](const QList<RowChange>& changes) { return touchesShownDay(changes); });
    connect(watch, &ChangeWatch::due, this, &DayCloseScreen::refreshShown);

    // The date is set before the first showDay(), so the screen opens on today. The closes list is
    // filled here, after a close, and on refresh.
    m_dayEdit->setDate(QDate::currentDate());
    guarded([&] {
        showDay();
        showStoredCloses();
    });
}

// The date box loses the focus while the children go, after this class's part is gone: it must
// not reach the handlers any more.
DayCloseScreen::~DayCloseScreen() { disconnect(m_dayEdit, nullptr, this, nullptr); }

// Expects the lines of one section to be adjacent, because each run of equal sections gets its own
// subtotal. For example, with unbilled lines Dr A (2) and Dr B (1) followed by payment mode Cash
// (3 invoices), the rows are key 1 Dr A, key 2 Dr B, a Subtotal of 3, key 3 Cash, a Subtotal of 3,
// then the Grand total. Keys keep counting across sections.
void DayCloseScreen::showLines(
    const QList<CloseLine>& lines, int invoices, Money charge, Money paid, Money balance, bool keepPlace)
{
    // Each part with its lines and a subtotal, then the day's grand total. Keys: line
    // number (subtotals and the total have none).
    QList<GridRow> rows;
    int key = 0;
    for (int i = 0; i < lines.size();) {
        const CloseSection section = lines.at(i).section;
        int count = 0;
        Money c, p, b;
        for (; i < lines.size() && lines.at(i).section == section; ++i) {
            const CloseLine& l = lines.at(i);
            // Unbilled lines count visits and carry no money, so their amount cells stay blank.
            const bool amounts = section != CloseSection::Unbilled;
            rows.append({++key,
                // A correction names the closed day it changes; the other lines are the day's own.
                {sectionName(section), l.name, section == CloseSection::Correction ? shortDate(l.day) : QString(),
                    QString::number(l.count), amounts ? l.charge.toString() : QString(),
                    amounts ? l.paid.toString() : QString(), amounts ? l.balance.toString() : QString()}});
            count += l.count;
            c += l.charge;
            p += l.paid;
            b += l.balance;
        }
        const bool amounts = section != CloseSection::Unbilled;
        rows.append({QVariant(),
            {sectionName(section), tr("Subtotal"), QString(), QString::number(count),
                amounts ? c.toString() : QString(), amounts ? p.toString() : QString(),
                amounts ? b.toString() : QString()}});
    }
    // The grand total comes from the figures passed in, not from the rows. Each invoice appears
    // once in every grouping, so summing the rows would count it several times.
    rows.append({QVariant(),
        {tr("Grand total"), tr("Invoices of the day"), QString(), QString::number(invoices), charge.toString(),
            paid.toString(), balance.toString()}});
    if (keepPlace)
        m_linesGrid->setRowsKeepingPlace(rows);
    else
        m_linesGrid->setRows(rows);
}

// Reads the date box and resets each grid's place.
void DayCloseScreen::showDay() { fill(m_dayEdit->date(), false); }

void DayCloseScreen::refreshShown()
{
    // Does nothing before the first fill. It rereads m_shownDay rather than the date box, so a
    // date picked but not yet shown is not loaded.
    if (!m_shownDay.isValid())
        return;
    try {
        fill(m_shownDay, true);
        showStoredCloses(true);
    } catch (const std::exception&) {
        // The figures stay as shown; the next change (or a reconnect) reads them again.
    }
}

// A change to any table other than APPOINTMENTS counts as relevant. An appointment counts when it
// is listed already, and a deleted one not on the list is dropped because it was never in the
// figures. The rest are checked in one query against the shown day. For example, with changes to
// 12 (kept) and 15 (deleted) and only 7 listed, just 12 is looked up.
bool DayCloseScreen::touchesShownDay(const QList<RowChange>& changes) const
{
    QList<qint64> unseen;
    for (const RowChange& c : changes) {
        if (c.table != QLatin1String("APPOINTMENTS"))
            return true; // any invoice may be the day's or a correction of a closed one
        if (m_shownVisits.contains(c.id))
            return true;
        if (!c.deleted)
            unseen.append(c.id);
    }
    return !unseen.isEmpty() && m_shownDay.isValid() && m_store.anyVisitOn(unseen, m_shownDay);
}

void DayCloseScreen::fill(const QDate& day, bool keepPlace)
{
    // The close is read first, because it decides below whether the lines come from storage or
    // live.
    m_shownClose = m_store.closeOf(day);
    const DaySummary live = m_store.summary(day);
    QList<GridRow> unbilled;
    m_shownVisits.clear();
    // The unbilled grid and m_shownVisits always come from the live summary, even for a closed
    // day.
    for (const UnbilledVisit& v : live.unbilled) {
        unbilled.append({v.appointmentId, {v.doctor, v.time, v.patient}});
        m_shownVisits.append(v.appointmentId);
    }
    if (keepPlace)
        m_unbilledGrid->setRowsKeepingPlace(unbilled);
    else
        m_unbilledGrid->setRows(unbilled);
    m_shownDay = day;
    if (m_shownClose) {
        // A closed day shows what was stored, not what its invoices say today.
        const DayClose& c = *m_shownClose;
        showLines(m_store.linesOf(c.id), c.invoices, c.charge, c.paid, c.balance, keepPlace);
        m_stateLabel->setText(tr("Closed: Z %1, %2 by %3")
                                  .arg(c.zNumber)
                                  .arg(QLocale().toString(c.closedAt, QLocale::ShortFormat),
                                      c.closedBy.isEmpty() ? tr("nobody logged in") : c.closedBy));
    } else {
        showLines(live.lines, live.invoices, live.charge, live.paid, live.balance, keepPlace);
        m_stateLabel->setText(
            day > QDate::currentDate() ? tr("Not closed: the day has not come yet") : tr("Not closed yet"));
    }
    // Closing is offered only for a day not yet closed that has already come; printing is offered
    // only for a stored close.
    m_closeButton->setEnabled(!m_shownClose && day <= QDate::currentDate());
    m_printButton->setEnabled(m_shownClose.has_value());
}

void DayCloseScreen::closeTheDay()
{
    // Uses the date box, not m_shownDay. The store rechecks the future and already-closed cases
    // inside its lock, so a close made meanwhile at another workstation is reported as
    // AlreadyClosed.
    const QDate day = m_dayEdit->date();
    if (!question(tr("Close the day %1? Its figures are stored under the next Z number and can be printed again,"
                     " but never changed.")
                      .arg(QLocale().toString(day, QLocale::LongFormat)),
            m_ctx.title()))
        return;
    const DayCloseStore::Closing done = m_store.close(day, m_ctx.globals().employeeId);
    switch (done.result) {
    case DayCloseStore::Closing::Closed:
        information(tr("The day is closed: Z %1.").arg(done.close.zNumber));
        break;
    case DayCloseStore::Closing::AlreadyClosed:
        warning(tr("This day was closed already (Z %1).").arg(done.close.zNumber));
        break;
    case DayCloseStore::Closing::InTheFuture:
        warning(tr("A day can be closed only once it has come."));
        break;
    }
    // Both the day and the list of closes are shown again, so the new Z number appears in each.
    showDay();
    showStoredCloses();
}

void DayCloseScreen::printClose()
{
    // Only a stored close is printed, and the report selects its lines by the close id.
    if (!m_shownClose)
        return;
    if (!allowed(Right::Reports)) {
        warning(notAuthorisedMessage());
        return;
    }
    ReportRequest request;
    request.templateName = QStringLiteral("CRT_DAY_CLOSE.rpt");
    request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
    request.selection = QStringLiteral("{DAY_CLOSE_LINES.line_close}=%1").arg(m_shownClose->id);
    showReport(request);
}

void DayCloseScreen::showStoredCloses(bool keepPlace)
{
    QList<GridRow> rows;
    // The key of each row is the close id, which closeChosen receives.
    for (const DayClose& c : m_store.closes())
        rows.append({c.id,
            {QString::number(c.zNumber), shortDate(c.day), QLocale().toString(c.closedAt, QLocale::ShortFormat),
                c.closedBy, QString::number(c.invoices), c.charge.toString(), c.paid.toString(), c.balance.toString(),
                QString::number(c.corrections)}});
    if (keepPlace)
        m_closesGrid->setRowsKeepingPlace(rows);
    else
        m_closesGrid->setRows(rows);
}

void DayCloseScreen::closeChosen(const QVariant& key)
{
    // Looks the key up in a fresh read of the closes, so a key that is no longer listed does
    // nothing.
    for (const DayClose& c : m_store.closes()) {
        if (c.id == key.toLongLong()) {
            m_dayEdit->setDate(c.day);
            showDay();
            return;
        }
    }
}

} // namespace halvern
