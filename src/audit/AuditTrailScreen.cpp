/*
 * Builds the audit trail viewer: a filter panel above a paged grid of events and a details box.
 * search checks the patient and the day range and turns the widgets into an AuditFilter. It then
 * gives the grid a pager that reads pages from a copy of the store, continuing below the last
 * event number seen. Choosing a row rereads that event by number and shows its heading and
 * changes. clearFilters and handOver reset the widgets and search again; handOver may preset the
 * patient and the read action.
 */
#include "audit/AuditTrailScreen.h"

#include "core/AppContext.h"
#include "core/Handovers.h"
#include "core/ScreenKeys.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/OptionalDateEdit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace halvern {

namespace {

const QDate earliestDay(2000, 1, 1);

// Turns stored UTC text into local time for display; text that does not parse is shown as stored.
QString localTime(const QString& utc)
{
    QDateTime t = QDateTime::fromString(utc, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!t.isValid())
        return utc;
    // fromString gives a local time, so the same clock reading is marked as UTC before converting
    // to local.
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

AuditTrailScreen::AuditTrailScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::auditTrail, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_audit_trail"));
    setWindowTitle(tr("Audit Trail"));
    createLayout();
    // The lists are filled before the first search, and both read the database once the widgets
    // exist.
    guarded([&] {
        fillLists();
        search();
    });
}

void AuditTrailScreen::createLayout()
{
    m_patientEdit = new PatientBox(PatientDirectory::of(m_ctx.db()), QStringLiteral("audit_patient"),
        QStringLiteral("audit_patient_list"),
        {{PatientBox::Column::FirstName, tr("First Name"), 110}, {PatientBox::Column::LastName, tr("Last Name"), 110},
            {PatientBox::Column::FileNumber, tr("File#"), 70}},
        {.match = PatientTextMatch::FullNameOrNumbers, .listWidth = 320});
    m_patientEdit->setMinimumWidth(220);
    m_accountCombo = form::comboBox(QStringLiteral("audit_account"), 140);
    m_tableCombo = form::comboBox(QStringLiteral("audit_table"), 160);
    m_actionCombo = form::comboBox(QStringLiteral("audit_action"), 120);
    m_fromDate = new OptionalDateEdit(earliestDay);
    m_fromDate->setObjectName(QStringLiteral("audit_from"));
    m_toDate = new OptionalDateEdit(earliestDay);
    m_toDate->setObjectName(QStringLiteral("audit_to"));
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_search"));
    m_clearButton = form::button(tr("Clear"), QStringLiteral("cmd_clear"));

    auto* panel = form::panel();
    QGridLayout* fields = form::fieldGrid(panel);
    fields->addWidget(form::label(tr("Patient"), m_patientEdit), 0, 0);
    fields->addWidget(m_patientEdit, 0, 1);
    fields->addWidget(form::label(tr("Account"), m_accountCombo), 0, 2);
    fields->addWidget(m_accountCombo, 0, 3);
    fields->addWidget(form::label(tr("From"), m_fromDate), 0, 4);
    fields->addWidget(m_fromDate, 0, 5);
    fields->addWidget(form::label(tr("Table"), m_tableCombo), 1, 0);
    fields->addWidget(m_tableCombo, 1, 1);
    fields->addWidget(form::label(tr("Action"), m_actionCombo), 1, 2);
    fields->addWidget(m_actionCombo, 1, 3);
    fields->addWidget(form::label(tr("To"), m_toDate), 1, 4);
    fields->addWidget(m_toDate, 1, 5);
    // The Search and Clear buttons span both field rows in the last column.
    fields->addLayout(form::buttonRow({m_searchButton, m_clearButton}), 0, 6, 2, 1);

    m_eventGrid = new RecordGrid(tr("AUDIT TRAIL"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "No."), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Time"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Account"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Workstation"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Action"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Table"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Record"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient")});
    m_eventGrid->setObjectName(QStringLiteral("audit_datagrid"));
    m_eventGrid->setColumnTypes({CellType::Number, CellType::Text, CellType::Text, CellType::Text, CellType::Text,
        CellType::Text, CellType::Text, CellType::Number});
    m_detailsText = new QPlainTextEdit;
    m_detailsText->setObjectName(QStringLiteral("audit_details"));
    m_detailsText->setReadOnly(true);
    m_detailsText->setMaximumHeight(140);
    ignoreTypedInput(panel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addWidget(m_eventGrid, 1);
    layout->addWidget(m_detailsText);

    connect(m_searchButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { guarded([&] { clearFilters(); }); });
    connect(m_eventGrid, &RecordGrid::rowChosen, this,
        [this](const QVariant& key) { guarded([&] { showChosenEvent(key); }); });
}

void AuditTrailScreen::fillLists()
{
    m_accountCombo->clear();
    // Each list starts with "(all)", whose data is an empty string. filter() passes that on, and
    // page skips empty parts.
    m_accountCombo->addItem(tr("(all)"), QString());
    for (const QString& a : m_store.accounts())
        m_accountCombo->addItem(a, a);
    m_tableCombo->clear();
    m_tableCombo->addItem(tr("(all)"), QString());
    for (const QString& t : m_store.tables())
        m_tableCombo->addItem(t, t);
    m_actionCombo->clear();
    m_actionCombo->addItem(tr("(all)"), QString());
    for (const QString& a : AuditEventStore::actions())
        m_actionCombo->addItem(a, a);
}

AuditFilter AuditTrailScreen::filter() const
{
    AuditFilter f;
    f.patientId = m_patientEdit->patientId();
    f.account = m_accountCombo->currentData().toString();
    f.table = m_tableCombo->currentData().toString();
    f.action = m_actionCombo->currentData().toString();
    f.from = m_fromDate->value();
    f.to = m_toDate->value();
    return f;
}

void AuditTrailScreen::search()
{
    // Typed text with no patient chosen would otherwise list every patient, since a patientId of 0
    // narrows nothing; the user must pick from the list.
    if (!m_patientEdit->text().trimmed().isEmpty() && m_patientEdit->patientId() <= 0) {
        information(tr("Choose the patient from the list."));
        m_patientEdit->setFocus();
        return;
    }
    const AuditFilter f = filter();
    // Checked only when both days are set; either one alone is an open range.
    if (f.from.isValid() && f.to.isValid() && f.from > f.to) {
        information(tr("The first day comes after the last."));
        m_fromDate->setFocus();
        return;
    }
    m_detailsText->clear();
    // Pages follow one another by event number: the next page starts below the last one shown.
    auto last = std::make_shared<qint64>(0);
    // The pager holds its own copies of the store and the filter, so changing the widgets
    // afterwards does not alter the listing until search runs again.
    AuditEventStore store = m_store;
    m_eventGrid->setPager(
        [store, f, last](int offset, int limit) {
            if (offset == 0)
                *last = 0;
            QList<GridRow> rows;
            for (const AuditEvent& e : store.page(f, *last, limit)) {
                rows.append({e.seq,
                    {QString::number(e.seq), localTime(e.time), e.account, e.workstation, e.action, e.table, e.recordId,
                        e.patientId.isNull() ? QString() : e.patientId.toString()}});
                *last = e.seq;
            }
            return rows;
        },
        100);
}

void AuditTrailScreen::clearFilters()
{
    m_patientEdit->forget();
    m_accountCombo->setCurrentIndex(0);
    m_tableCombo->setCurrentIndex(0);
    m_actionCombo->setCurrentIndex(0);
    m_fromDate->clearValue();
    m_toDate->clearValue();
    // search runs after the reset, so clearing lists every event again.
    search();
}

void AuditTrailScreen::showChosenEvent(const QVariant& key)
{
    // The row key is the event's seq; if the event is not found, the details box is cleared.
    const std::optional<AuditEvent> e = m_store.find(key.toLongLong());
    if (!e) {
        m_detailsText->clear();
        return;
    }
    QStringList lines;
    // The number fills %1 alone, and the six texts fill %2 to %7 in one arg call, so a % inside
    // them is not taken as a marker.
    lines << tr("Event %1, %2, %3 at %4: %5 %6 %7")
                 .arg(e->seq)
                 .arg(localTime(e->time), e->account, e->workstation, e->action, e->table, e->recordId);
    lines << AuditEventStore::describeChanges(*e);
    m_detailsText->setPlainText(lines.join(u'\n'));
}

void AuditTrailScreen::handOver(const QVariant& argument)
{
    // Handovers of any other type are ignored.
    if (!argument.canConvert<AuditHandover>())
        return;
    const AuditHandover h = argument.value<AuditHandover>();
    guarded([&] {
        m_patientEdit->showPatient(h.patientId, h.patientName);
        m_accountCombo->setCurrentIndex(0);
        m_tableCombo->setCurrentIndex(0);
        // readsOnly narrows the list to reads, answering who opened the patient's file.
        m_actionCombo->setCurrentIndex(h.readsOnly ? m_actionCombo->findData(QStringLiteral("read")) : 0);
        m_fromDate->clearValue();
        m_toDate->clearValue();
        // Both days are cleared so the patient's whole history is listed.
        search();
    });
}

} // namespace halvern
