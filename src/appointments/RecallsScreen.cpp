/*
 * Lists the recalls due in one month, lets the user record a call outcome or toggle "do not
 * contact" on the chosen recall, prints the month's list and keeps the list of reasons. fill reads
 * the month from the store into m_rows, and chosen, updateButtons and touchesShownMonth all read
 * that list. For this reason every write is followed by a fill of m_shownMonth. A change watch on
 * four tables calls refreshShown when touchesShownMonth finds a batch relevant. Writes carry the
 * row's version; a refused write shows a warning, and the list is read again either way.
 */
#include "appointments/RecallsScreen.h"

#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/ChangeWatch.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

RecallsScreen::RecallsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::recalls, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_recalls"));
    setWindowTitle(tr("Recalls"));

    m_monthEdit = new QDateEdit;
    m_monthEdit->setObjectName(QStringLiteral("dt_recall_month"));
    m_monthEdit->setDisplayFormat(QStringLiteral("MMMM yyyy"));
    m_monthEdit->setCalendarPopup(true);
    m_monthEdit->setMinimumWidth(160);
    ignoreTypedInput(m_monthEdit); // the month on view
    m_showButton = form::button(tr("Show"), QStringLiteral("cmd_show"));
    m_noAnswerButton = form::button(tr("No Answer"), QStringLiteral("cmd_no_answer"));
    m_declinedButton = form::button(tr("Declined"), QStringLiteral("cmd_declined"));
    m_bookedButton = form::button(tr("Booked"), QStringLiteral("cmd_booked"));
    m_noContactButton = form::button(tr("Do Not Contact"), QStringLiteral("cmd_no_contact"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_print"));
    // QT_TRANSLATE_NOOP only marks the headers; they are translated in the RecordGrid context.
    m_grid = new RecordGrid(QString(),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mobile #"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Reason"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Month"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Calls"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Last call"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Outcome"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Do not contact"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Status"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Notes")});
    m_grid->setObjectName(QStringLiteral("grd_recalls"));
    // One type per header, in the same order: Calls sorts as a number and Last call as a
    // dd/MM/yyyy date.
    m_grid->setColumnTypes({CellType::Text, CellType::Text, CellType::Text, CellType::Text, CellType::Number,
                               CellType::Date, CellType::Text, CellType::Text, CellType::Text, CellType::Text},
        QStringLiteral("dd/MM/yyyy"));

    m_reasonList = form::comboBox(QStringLiteral("cmb_reasons"), 180);
    m_reasonEdit = form::lineEdit(QStringLiteral("txt_reason"), 60);
    m_addReasonButton = form::button(tr("Add Reason"), QStringLiteral("cmd_add_reason"));
    m_removeReasonButton = form::button(tr("Remove Reason"), QStringLiteral("cmd_remove_reason"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(form::label(tr("Month"), m_monthEdit));
    bar->addWidget(m_monthEdit);
    bar->addWidget(m_showButton);
    bar->addStretch();
    bar->addWidget(form::label(tr("Call:"), m_noAnswerButton));
    for (QPushButton* b : {m_noAnswerButton, m_declinedButton, m_bookedButton, m_noContactButton, m_printButton})
        bar->addWidget(b);

    auto* reasons = new QHBoxLayout;
    reasons->addWidget(form::label(tr("Reasons"), m_reasonList));
    reasons->addWidget(m_reasonList);
    reasons->addWidget(m_removeReasonButton);
    reasons->addSpacing(16);
    reasons->addWidget(form::label(tr("New reason"), m_reasonEdit));
    reasons->addWidget(m_reasonEdit, 1);
    reasons->addWidget(m_addReasonButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(reasons);
    resize(1100, 560);

    // Both Show and leaving the date box read the month that the box holds.
    connect(m_showButton, &QPushButton::clicked, this, [this] { guarded([&] { showMonth(); }); });
    connect(m_monthEdit, &QDateEdit::editingFinished, this, [this] { guarded([&] { showMonth(); }); });
    connect(m_noAnswerButton, &QPushButton::clicked, this, [this] { noteAttempt(RecallStore::NoAnswer); });
    connect(m_declinedButton, &QPushButton::clicked, this, [this] { noteAttempt(RecallStore::OutcomeDeclined); });
    connect(m_bookedButton, &QPushButton::clicked, this, [this] { noteAttempt(RecallStore::OutcomeBooked); });
    connect(m_noContactButton, &QPushButton::clicked, this, [this] { guarded([&] { toggleNoContact(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([&] { printList(); }); });
    connect(m_addReasonButton, &QPushButton::clicked, this, [this] { guarded([&] { addReason(); }); });
    connect(m_removeReasonButton, &QPushButton::clicked, this, [this] { guarded([&] { removeReason(); }); });
    // Choosing a row only changes which buttons apply.
    connect(m_grid, &RecordGrid::rowChosen, this, [this](const QVariant&) { updateButtons(); });
    connect(m_reasonEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { addReason(); }); });

    auto* watch = new ChangeWatch(ctx.db(),
        {QStringLiteral("RECALLS"), QStringLiteral("RECALL_ATTEMPTS"), QStringLiteral("RECALL_REASONS"),
            QStringLiteral("PATIENT_DETAILS")},
        300, this);
    // The watch passes each batch of changes here and emits due only for the batches this accepts.
    watch->setRelevance([this](const QList<RowChange>& changes) { return touchesShownMonth(changes); });
    connect(watch, &ChangeWatch::due, this, &RecallsScreen::refreshShown);

    m_monthEdit->setDate(QDate::currentDate());
    // Both reads share one guard, so if the month fails to load, the reasons are not read either.
    guarded([&] {
        showMonth();
        showReasons();
    });
}

// The date box loses the focus while the children go, after this class's part is gone: it must
// not reach the handlers any more.
RecallsScreen::~RecallsScreen() { disconnect(m_monthEdit, nullptr, this, nullptr); }

void RecallsScreen::showMonth()
{
    // The chosen row is kept by its key across the reread, when a row was chosen.
    const QVariant kept = m_grid->currentKey();
    fill(m_monthEdit->date(), false);
    if (kept.isValid())
        m_grid->chooseKey(kept);
    updateButtons();
}

void RecallsScreen::refreshShown()
{
    if (!m_shownMonth.isValid())
        return;
    try {
        // Unlike showMonth, this rereads the month already shown, not the one in the date box, and
        // keeps the grid's place.
        fill(m_shownMonth, true);
        // Reasons are reread too, since changes to RECALL_REASONS also reach this method.
        showReasons();
        updateButtons();
    } catch (const std::exception&) {
        // The list stays as shown; the next change (or a reconnect) reads it again.
    }
}

bool RecallsScreen::touchesShownMonth(const QList<RowChange>& changes) const
{
    for (const RowChange& c : changes) {
        // A change to a patient matters only if a shown row belongs to that patient: a change to
        // patient 42 counts only when some row has patientId 42.
        if (c.table != QLatin1String("PATIENT_DETAILS"))
            return true; // a month's recalls are few: any recall, call or reason reads them again
        for (const RecallRow& r : m_rows) {
            if (r.patientId == c.id)
                return true;
        }
    }
    return false;
}

void RecallsScreen::fill(const QDate& month, bool keepPlace)
{
    // m_rows is replaced before the grid, so chosen() finds rows by the keys the grid now holds.
    m_rows = m_store.ofMonth(month);
    m_shownMonth = month;
    QList<GridRow> rows;
    rows.reserve(m_rows.size());
    for (const RecallRow& r : m_rows)
        rows.append({r.id,
            {r.patient, r.mobile, r.reason, r.month.toString(QStringLiteral("MMM yyyy")), QString::number(r.attempts),
                r.lastAttemptDate.isValid() ? r.lastAttemptDate.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                RecallStore::outcomeText(r.lastOutcome), r.noContact ? tr("Yes") : QString(),
                RecallStore::statusText(r.status), r.notes}});
    if (keepPlace)
        m_grid->setRowsKeepingPlace(rows);
    else
        m_grid->setRows(rows);
    m_grid->captionLabel()->setText(
        tr("%n recall(s) due in %1", nullptr, int(m_rows.size())).arg(month.toString(QStringLiteral("MMMM yyyy"))));
}

const RecallRow* RecallsScreen::chosen() const
{
    const QVariant key = m_grid->currentKey();
    for (const RecallRow& r : m_rows) {
        // With no row chosen the key is invalid and nullptr is returned; the pointer is valid only
        // until the next fill replaces m_rows.
        if (key.isValid() && r.id == key.toLongLong())
            return &r;
    }
    return nullptr;
}

void RecallsScreen::updateButtons()
{
    const RecallRow* r = chosen();
    // The call buttons need an open recall whose patient may be contacted; the toggle works on any
    // chosen recall, whatever its status.
    const bool open = r && r->status == RecallStore::Open;
    // A patient who asked not to be contacted is not called.
    for (QPushButton* b : {m_noAnswerButton, m_declinedButton, m_bookedButton})
        b->setEnabled(open && !r->noContact);
    m_noContactButton->setEnabled(r != nullptr);
    m_noContactButton->setText(r && r->noContact ? tr("May Contact") : tr("Do Not Contact"));
}

void RecallsScreen::noteAttempt(int outcome)
{
    guarded([&] {
        const RecallRow* r = chosen();
        if (!r)
            return;
        // r points into m_rows and is not used after fill below replaces that list.
        if (m_store.recordAttempt(r->id, r->version, outcome, m_ctx.globals().employeeId)
            != sql::VersionedWrite::Written)
            warning(tr("Another workstation changed this recall since it was shown; the list now shows it as it is."));
        // Rereads whatever the write's result, so a refused write shows the row as it is now.
        fill(m_shownMonth, true);
        updateButtons();
    });
}

void RecallsScreen::toggleNoContact()
{
    const RecallRow* r = chosen();
    if (!r)
        return;
    // Sends the opposite of the flag as last read, along with that row's version.
    if (m_store.setNoContact(r->id, r->version, !r->noContact) != sql::VersionedWrite::Written)
        warning(tr("Another workstation changed this recall since it was shown; the list now shows it as it is."));
    fill(m_shownMonth, true);
    updateButtons();
}

void RecallsScreen::printList()
{
    if (!allowed(Right::Reports)) {
        warning(notAuthorisedMessage());
        return;
    }
    const QDate d = m_monthEdit->date();
    ReportRequest request;
    request.templateName = QStringLiteral("CRT_RECALLS.rpt");
    request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
    // The selection is the first day of the date box's month: a box on the 17th selects recalls
    // whose recall_month is the 1st of that month.
    request.selection = QStringLiteral("{RECALLS.recall_month}=") + formula::date(QDate(d.year(), d.month(), 1));
    showReport(request);
}

void RecallsScreen::showReasons()
{
    const QList<RecallReason> reasons = m_store.reasons();
    // The current reason is kept by id; if it is gone, findData gives -1 and max selects the first
    // item.
    const QVariant kept = m_reasonList->currentData();
    m_reasonList->clear();
    for (const RecallReason& r : reasons)
        m_reasonList->addItem(r.name, r.id);
    if (kept.isValid())
        m_reasonList->setCurrentIndex(std::max(0, m_reasonList->findData(kept)));
}

void RecallsScreen::addReason()
{
    const QString name = m_reasonEdit->text().trimmed();
    if (name.isEmpty()) {
        warning(tr("Type the new reason first."));
        m_reasonEdit->setFocus();
        return;
    }
    // Duplicates are checked only against the list as last read, ignoring case, so "Cleaning" is
    // refused when "cleaning" is listed.
    for (int i = 0; i < m_reasonList->count(); ++i) {
        if (m_reasonList->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            warning(tr("The list has this reason already."));
            return;
        }
    }
    m_store.addReason(name);
    m_reasonEdit->clear();
    showReasons();
}

void RecallsScreen::removeReason()
{
    const qint64 id = m_reasonList->currentData().toLongLong();
    // An empty list gives invalid data, which converts to 0, so nothing is removed.
    if (id <= 0)
        return;
    if (!question(tr("Take \"%1\" off the list? Recalls made with it keep it.").arg(m_reasonList->currentText()),
            m_ctx.title()))
        return;
    // The reason is retired rather than deleted, then the list is read again.
    m_store.retireReason(id);
    showReasons();
}

} // namespace halvern
