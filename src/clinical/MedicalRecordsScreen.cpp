/*
 * Runs the medical records screen: an entry form for one visit, a paged list of records, a patient
 * search, and a read-only reference text that can be searched and copied into the Diagnosis.
 * Choosing a list row or a searched patient fills the form through loadRecord, which switches it
 * to Edit mode. Save, Edit and Delete go to MedicalRecordStore and then to resetScreen, which
 * rebuilds the list's pager and returns the form to Add mode. m_busy is raised while the code
 * itself fills the boxes, so the handlers for user edits ignore those changes. A one-second clock
 * keeps the visit date and time at the present until the user sets them or a record is loaded.
 */
#include "clinical/MedicalRecordsScreen.h"

#include "clinical/LimitedTextEdit.h"
#include "clinical/ReferenceTextLoader.h"
#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/AuditTrail.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace halvern {

namespace {

// An empty document the reference view can show, with the layout a plain-text view needs.
QTextDocument* emptyReference(QObject* owner, const QFont& font)
{
    auto* document = new QTextDocument(owner);
    document->setDefaultFont(font);
    // QPlainTextEdit::setDocument refuses a document without a QPlainTextDocumentLayout, so one is
    // set here, as showReferenceText does for a loaded text.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    return document;
}

LimitedTextEdit* textBox(const char* name)
{
    // Every box holds at most MedicalRecordStore::textLimit characters, so its trimmed text never
    // exceeds what textParameters accepts.
    auto* box = new LimitedTextEdit(MedicalRecordStore::textLimit);
    box->setObjectName(QLatin1String(name));
    box->setMinimumSize(220, 58);
    box->setMaximumHeight(64);
    return box;
}

// Both name boxes: any patient whose full name, mobile or file number holds the typed text,
// blanks at its ends aside; Escape empties the box.
PatientBox* patientBox(AppContext& ctx, const char* name, const char* listName)
{
    // Both boxes share these four list columns and their widths, so the entry and search lists
    // look alike.
    return new PatientBox(PatientDirectory::of(ctx.db()), QLatin1String(name), QLatin1String(listName),
        {{PatientBox::Column::Number, MedicalRecordsScreen::tr("No"), 34},
            {PatientBox::Column::FullName, MedicalRecordsScreen::tr("Patient Name"), 134},
            {PatientBox::Column::Mobile, MedicalRecordsScreen::tr("Mobile#"), 100},
            {PatientBox::Column::FileNumber, MedicalRecordsScreen::tr("File#"), 100}},
        {.match = PatientTextMatch::FullNameOrNumbers, .trimmed = true, .escapeEmpties = true, .listWidth = 380});
}

// QTextCursor::selectedText marks paragraph and line breaks with Unicode separators rather than
// newlines. They become '\n' so the Diagnosis gets ordinary lines.
QString plainFromSelection(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

MedicalRecordsScreen::MedicalRecordsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::medicalRecords, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_rx"));
    setWindowTitle(tr("Patient Medical Records"));
    m_referenceLoader = new ReferenceTextLoader(this);
    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("Timer1"));
    m_clock->setInterval(1000);
    createLayout();
    connectSignals();
    m_clock->start();
    m_loadReferenceButton->setEnabled(true);
    // The doctors are loaded before resetScreen, which sets the combo to its first entry. The
    // clock is already running, so the visit fields follow it from the start.
    guarded([&] {
        loadDoctors();
        resetScreen();
    });
}

void MedicalRecordsScreen::createLayout()
{
    m_patientNameEdit = patientBox(m_ctx, "txt_PatientName", "grd_Search");
    m_patientNameEdit->setMinimumWidth(220);
    m_doctorCombo = form::comboBox(QStringLiteral("cmb_Doctor"), 200);
    m_doctorCombo->setEditable(false);
    m_visitDateEdit = new QDateEdit;
    m_visitDateEdit->setObjectName(QStringLiteral("dtp_DateVisited"));
    m_visitDateEdit->setCalendarPopup(true);
    m_visitDateEdit->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_visitTimeEdit = new QTimeEdit;
    m_visitTimeEdit->setObjectName(QStringLiteral("dtp_TimeVisited"));
    m_visitTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_complaintsEdit = textBox("txt_Complaints");
    m_testsEdit = textBox("txt_Tests");
    m_resultsEdit = textBox("txt_Results");
    m_treatmentsEdit = textBox("txt_Treatments");
    m_prescriptionEdit = textBox("txt_Prescription");
    m_diagnosisEdit = textBox("txt_Diagnosis");

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_Add"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmd_delete"));
    m_printButton = form::button(tr("Print"), QStringLiteral("cmd_view"));
    m_editButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    m_deleteButton->setEnabled(false);

    // The visit.
    auto* entry = form::panel();
    auto* grid = form::fieldGrid(entry);
    grid->addWidget(form::label(tr("Patient Name"), m_patientNameEdit, true), 0, 0);
    grid->addWidget(m_patientNameEdit, 0, 1);
    grid->addWidget(form::label(tr("Doctor"), m_doctorCombo, true), 0, 2);
    grid->addWidget(m_doctorCombo, 0, 3);
    grid->addWidget(form::label(tr("Date"), m_visitDateEdit), 1, 0);
    grid->addWidget(m_visitDateEdit, 1, 1, Qt::AlignLeft);
    grid->addWidget(form::label(tr("Time"), m_visitTimeEdit), 1, 2);
    grid->addWidget(m_visitTimeEdit, 1, 3, Qt::AlignLeft);
    // Each text takes two grid rows across two columns: a caption row, holding a label with the
    // box as its buddy and an optional grey note, and then the box itself. Captions go in rows 2,
    // 4 and 6 and boxes in 3, 5 and 7, which is why the buttons go in row 8.
    auto addText = [&](const QString& caption, LimitedTextEdit* box, int row, int column, const QString& note = {}) {
        auto* l = new QLabel(caption);
        l->setBuddy(box);
        auto* caps = new QHBoxLayout;
        caps->addWidget(l);
        if (!note.isEmpty()) {
            auto* n = new QLabel(note);
            n->setStyleSheet(QStringLiteral("color: #555;"));
            caps->addWidget(n);
        }
        caps->addStretch();
        grid->addLayout(caps, row, column, 1, 2);
        grid->addWidget(box, row + 1, column, 1, 2);
    };
    addText(tr("Complaints"), m_complaintsEdit, 2, 0);
    addText(tr("Tests Conducted"), m_testsEdit, 2, 2);
    addText(tr("Results"), m_resultsEdit, 4, 0);
    addText(tr("Treatments"), m_treatmentsEdit, 4, 2);
    addText(tr("Prescription"), m_prescriptionEdit, 6, 0);
    addText(tr("Diagnosis"), m_diagnosisEdit, 6, 2, tr("(Max 255 Characters)"));
    grid->addLayout(
        form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton, m_printButton}), 8, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The reference text.
    m_loadReferenceButton = new QPushButton;
    m_loadReferenceButton->setObjectName(QStringLiteral("cmd_Diseases"));
    m_loadReferenceButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_loadReferenceButton->setIconSize(QSize(22, 22));
    m_loadReferenceButton->setToolTip(tr("Show All Disease Classification ICD-9-CM"));
    m_loadReferenceButton->setAccessibleName(tr("Show All Disease Classification ICD-9-CM"));
    m_loadReferenceButton->setAutoDefault(false);
    m_findEdit = form::lineEdit(QStringLiteral("txtFindRTB"), 100);
    ignoreTypedInput(m_findEdit); // a text to find, not input to keep
    m_findButton = form::button(tr("Find"), QStringLiteral("cmdFind"));
    m_copyButton = form::button(tr("Copy"), QStringLiteral("cmd_Select"));
    m_topButton = form::button(tr("Top"), QStringLiteral("cmd_Top"));
    for (QPushButton* b : {m_findButton, m_copyButton, m_topButton})
        b->setMinimumWidth(60);
    m_waitingLabel = new QLabel(waitingText());
    m_waitingLabel->setObjectName(QStringLiteral("Text1"));
    m_waitingLabel->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    m_waitingLabel->hide();
    m_referenceView = new QPlainTextEdit;
    m_referenceView->setObjectName(QStringLiteral("rtb"));
    m_referenceView->setReadOnly(true);
    // Selection stays possible so that Copy and Find can work on the text, while read-only keeps
    // it from being changed.
    m_referenceView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_referenceView->setPlainText(placeholderText());
    m_referenceView->setMinimumWidth(380);

    auto* reference = form::panel();
    auto* refLayout = new QVBoxLayout(reference);
    refLayout->setContentsMargins(10, 10, 10, 10);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_loadReferenceButton);
    tools->addWidget(m_findEdit, 1);
    tools->addWidget(m_findButton);
    tools->addWidget(m_copyButton);
    tools->addWidget(m_topButton);
    refLayout->addLayout(tools);
    refLayout->addWidget(m_waitingLabel);
    refLayout->addWidget(m_referenceView, 1);

    // The search.
    m_searchNameEdit = patientBox(m_ctx, "txt_S_PatientName", "grd_S_Search");
    ignoreTypedInput(m_searchNameEdit); // a search, not input to keep
    m_searchNameEdit->setMinimumWidth(220);
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_search"));
    auto* search = new QGroupBox(tr("Search"));
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(form::label(tr("Patient Name"), m_searchNameEdit));
    searchLayout->addWidget(m_searchNameEdit);
    searchLayout->addWidget(m_searchButton);
    searchLayout->addStretch();

    m_recordGrid = new RecordGrid(tr("Medical Records"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "No"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Complaints"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Tests"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Results"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Treatments"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Prescription"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Diagnosis"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Disease Name")});
    m_recordGrid->setObjectName(QStringLiteral("grd_Rx"));
    m_recordGrid->setColumnTypes({CellType::Number});
    // Four rows at least: the screen fits a 1366x768 laptop; taller frames give the list the rest.
    m_recordGrid->setMinimumHeight(140);
    QTableView* table = m_recordGrid->table();
    table->setMouseTracking(true);
    // With the stretch turned off, widths stay fixed: 34 for the row number and 120 for each of
    // columns 1 to 9. Long texts are then cut in their cells and read whole in the tooltip set by
    // eventFilter.
    table->horizontalHeader()->setStretchLastSection(false);
    table->setColumnWidth(0, 34);
    for (int c = 1; c <= 9; ++c)
        table->setColumnWidth(c, 120);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(entry);
    left->addWidget(search);
    top->addLayout(left, 3);
    top->addWidget(reference, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addWidget(m_recordGrid, 1);

    // The chain runs through the visit fields and the six text boxes to Add. LimitedTextEdit
    // passes Tab on rather than typing it, so the chain also works from inside a text box.
    setTabOrder(m_patientNameEdit, m_doctorCombo);
    setTabOrder(m_doctorCombo, m_visitDateEdit);
    setTabOrder(m_visitDateEdit, m_visitTimeEdit);
    setTabOrder(m_visitTimeEdit, m_complaintsEdit);
    setTabOrder(m_complaintsEdit, m_testsEdit);
    setTabOrder(m_testsEdit, m_resultsEdit);
    setTabOrder(m_resultsEdit, m_treatmentsEdit);
    setTabOrder(m_treatmentsEdit, m_prescriptionEdit);
    setTabOrder(m_prescriptionEdit, m_diagnosisEdit);
    setTabOrder(m_diagnosisEdit, m_addButton);
}

void MedicalRecordsScreen::connectSignals()
{
    // Typing in the entry box names no patient until one is picked again; typing in the search
    // box leaves the patient picked for the search (and the printout).
    connect(m_patientNameEdit, &PatientBox::pickForgotten, this, [this] {
        // A pickForgotten raised while the code itself fills the box (m_busy) leaves
        // m_entryPatientId as it was set.
        if (m_busy)
            return;
        m_entryPatientId = 0;
        setButtons();
    });
    connect(
        m_patientNameEdit, &PatientBox::patientPicked, this, [this](qint64 id) { pickPatient(Serving::Entry, id); });
    connect(
        m_searchNameEdit, &PatientBox::patientPicked, this, [this](qint64 id) { pickPatient(Serving::Search, id); });
    connect(m_recordGrid, &RecordGrid::rowChosen, this, [this](const QVariant& key) { loadGridRow(key); });
    // The tooltip follows the pointer over the records, and goes with it.
    m_recordGrid->table()->viewport()->installEventFilter(this);
    // Save, Edit and Delete all need a doctor, so a change of doctor re-checks the buttons.
    connect(m_doctorCombo, &QComboBox::currentIndexChanged, this, [this] { setButtons(); });
    connect(m_clock, &QTimer::timeout, this, &MedicalRecordsScreen::tickClock);
    const auto userSetTheVisit = [this] {
        // The user set the date or the time: the clock stops until Add.
        if (!m_settingClock && !m_busy)
            m_clock->stop();
    };
    // m_settingClock sets the clock's own updates apart, and m_busy sets apart those of loading or
    // resetting. Only a change the user makes stops the clock.
    connect(m_visitTimeEdit, &QTimeEdit::timeChanged, this, userSetTheVisit);
    connect(m_visitDateEdit, &QDateEdit::dateChanged, this, userSetTheVisit);
    connect(m_saveButton, &QPushButton::clicked, this, &MedicalRecordsScreen::saveRecord);
    connect(m_editButton, &QPushButton::clicked, this, &MedicalRecordsScreen::changeRecord);
    connect(m_deleteButton, &QPushButton::clicked, this, &MedicalRecordsScreen::deleteRecord);
    connect(m_addButton, &QPushButton::clicked, this, &MedicalRecordsScreen::addRecord);
    connect(m_searchButton, &QPushButton::clicked, this, &MedicalRecordsScreen::searchRecords);
    connect(m_printButton, &QPushButton::clicked, this, &MedicalRecordsScreen::printRecords);
    connect(m_loadReferenceButton, &QPushButton::clicked, this, &MedicalRecordsScreen::loadReferenceText);
    connect(m_referenceLoader, &ReferenceTextLoader::loaded, this, &MedicalRecordsScreen::showReferenceText);
    // The waiting state ends before the message, so the load button is usable again after a
    // failure.
    connect(m_referenceLoader, &ReferenceTextLoader::failed, this, [this](const QString& message) {
        endLoading();
        information(message);
    });
    connect(m_findButton, &QPushButton::clicked, this, &MedicalRecordsScreen::findInReferenceText);
    // Enter in the find box finds the next place, as Find does.
    connect(m_findEdit, &QLineEdit::returnPressed, this, &MedicalRecordsScreen::findInReferenceText);
    connect(m_copyButton, &QPushButton::clicked, this, &MedicalRecordsScreen::copyToDiagnosis);
    connect(m_topButton, &QPushButton::clicked, this, &MedicalRecordsScreen::goToTop);
}

bool MedicalRecordsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (QTableView* records = m_recordGrid->table(); watched == records->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // A cell's whole text; the row numbers and the empty space below the rows have none.
            const QModelIndex index = records->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            records->setToolTip(index.isValid() && index.column() > 0 ? index.data().toString() : QString());
        } else if (event->type() == QEvent::Leave) {
            records->setToolTip(QString());
        }
    }
    // Every event still goes on to Screen's filter after the tooltip is set.
    return Screen::eventFilter(watched, event);
}

void MedicalRecordsScreen::loadDoctors()
{
    m_doctorCombo->clear();
    // Entry 0, "Select", carries 0 as its data and means no doctor; setButtons and checksPass
    // treat index 0 as not chosen.
    m_doctorCombo->addItem(tr("Select"), 0);
    for (const DoctorChoice& d : m_store.doctors())
        m_doctorCombo->addItem(d.name, d.id);
    m_doctorCombo->setCurrentIndex(0);
}

void MedicalRecordsScreen::resetScreen()
{
    // Every box filled below happens with m_busy raised, and the rollback lowers it again on every
    // way out.
    const QScopedValueRollback busy(m_busy, true);
    const QString searchName = m_searchNameEdit->text().trimmed();
    // The pager captures the trimmed search text as it is now, so later typing in the search box
    // changes the list only at the next reset. Row numbers count on from offset: at offset 100 the
    // first row shows "101".
    m_recordGrid->setPager(
        [this, searchName](int offset, int limit) {
            QList<GridRow> rows;
            for (const MedicalRecord& r : m_store.records(searchName, offset, limit)) {
                rows.append({r.id,
                    {QString::number(offset + rows.size() + 1), r.patientName, r.doctorName, r.complaints, r.tests,
                        r.results, r.treatments, r.prescription, r.diagnosis, QString()}});
            }
            return rows;
        },
        100);
    // With no shown record, recordFromForm gives id 0 and deleteRecord does nothing.
    m_shownRecordId = 0;
    m_patientNameEdit->forget();
    m_entryPatientId = 0;
    m_doctorCombo->setCurrentIndex(0);
    for (LimitedTextEdit* box :
        {m_complaintsEdit, m_testsEdit, m_resultsEdit, m_treatmentsEdit, m_prescriptionEdit, m_diagnosisEdit})
        box->clear();
    m_diseaseId = 0;
    const QDateTime now = m_now();
    m_visitDateEdit->setDate(now.date());
    m_visitTimeEdit->setTime(now.time());
    // The form shows the current time again, so the clock runs again.
    m_clock->start();
    m_mode = Mode::Add;
    setButtons();
}

void MedicalRecordsScreen::setButtons()
{
    // Example: in Edit mode with the doctor left at "Select", Save, Edit and Delete are all
    // disabled. Save needs Add mode, while Edit and Delete need a loaded record.
    const bool ready = m_entryPatientId > 0 && m_doctorCombo->currentIndex() > 0;
    m_saveButton->setEnabled(ready && m_mode == Mode::Add);
    m_editButton->setEnabled(ready && m_mode == Mode::Edit);
    m_deleteButton->setEnabled(ready && m_mode == Mode::Edit);
}

// A patient picked in either box is shown in the entry box. A pick in the search box also rebuilds
// the list from the search text, loads that patient's first record, and selects its row when the
// grid finds it.
void MedicalRecordsScreen::pickPatient(Serving serving, qint64 patientId)
{
    if (patientId <= 0)
        return;
    guarded([&] {
        const PatientBox* box = serving == Serving::Entry ? m_patientNameEdit : m_searchNameEdit;
        // The name is read from the box that raised the pick, so the entry box shows the same text
        // the user chose.
        const QString name = box->text();
        {
            const QScopedValueRollback busy(m_busy, true);
            m_patientNameEdit->showPatient(patientId, name);
            m_entryPatientId = patientId;
        }
        if (serving == Serving::Search) {
            m_searchPatientId = patientId;
            resetScreen();
            if (const auto first = m_store.firstOf(patientId)) {
                loadRecord(*first);
                // The grid's signals are blocked while the row is selected, so the selection does
                // not come back through loadGridRow.
                const QSignalBlocker quiet(m_recordGrid);
                const int gridRow = m_recordGrid->rowOfKey(first->id);
                if (gridRow >= 0)
                    m_recordGrid->table()->selectRow(gridRow);
            }
        }
        setButtons();
    });
}

void MedicalRecordsScreen::loadRecord(const MedicalRecord& record)
{
    const QScopedValueRollback busy(m_busy, true);
    m_shownRecordId = record.id;
    m_shownVersion = record.version;
    m_entryPatientId = record.patientId;
    // The search patient follows the loaded record, so Print then selects this patient's records.
    m_searchPatientId = record.patientId;
    const int doctor = m_doctorCombo->findData(record.doctorId);
    // A doctor missing from the combo gives -1 from findData and falls back to "Select", which
    // keeps Edit and Delete disabled until a doctor is chosen.
    m_doctorCombo->setCurrentIndex(doctor > 0 ? doctor : 0);
    m_diseaseId = record.diseaseId;
    m_patientNameEdit->showPatient(record.patientId, record.patientName.trimmed());
    m_complaintsEdit->setPlainText(record.complaints.trimmed());
    m_testsEdit->setPlainText(record.tests.trimmed());
    m_resultsEdit->setPlainText(record.results.trimmed());
    m_treatmentsEdit->setPlainText(record.treatments.trimmed());
    m_prescriptionEdit->setPlainText(record.prescription.trimmed());
    m_diagnosisEdit->setPlainText(record.diagnosis.trimmed());
    // The stored visit, so an Edit keeps it unless the user changes it.
    m_clock->stop();
    // A visit stored as null leaves the pickers at what they showed, with the clock already
    // stopped.
    if (record.visited.isValid()) {
        m_visitDateEdit->setDate(record.visited.date());
        m_visitTimeEdit->setTime(record.visited.time());
    }
    m_mode = Mode::Edit;
    setButtons();
}

void MedicalRecordsScreen::loadGridRow(const QVariant& key)
{
    guarded([&] {
        // A key of 0 or less names no record, so the form is reset.
        if (key.toLongLong() <= 0) {
            resetScreen();
            return;
        }
        const auto record = m_store.find(key.toLongLong());
        if (!record) {
            // Deleted by another workstation: show the list as it is now.
            resetScreen();
            return;
        }
        // The read is audited only once the record has been found, and before it is shown.
        AuditTrail::recordRead(m_ctx.db(), QStringLiteral("rx"), record->id, record->patientId);
        loadRecord(*record);
    });
}

bool MedicalRecordsScreen::checksPass()
{
    if (m_entryPatientId <= 0) {
        information(tr("Select the Patient Name"));
        m_patientNameEdit->setFocus();
        return false;
    }
    if (m_doctorCombo->currentIndex() <= 0) {
        information(tr("Select the Doctor"));
        m_doctorCombo->setFocus();
        return false;
    }
    return true;
}

// In Add mode id and version are 0; in Edit mode they are those of the record loaded, which update
// checks.
MedicalRecord MedicalRecordsScreen::recordFromForm() const
{
    MedicalRecord r;
    r.id = m_shownRecordId;
    r.version = m_shownVersion;
    r.patientId = m_entryPatientId;
    r.doctorId = m_doctorCombo->currentData().toLongLong();
    r.complaints = m_complaintsEdit->toPlainText().trimmed();
    r.tests = m_testsEdit->toPlainText().trimmed();
    r.results = m_resultsEdit->toPlainText().trimmed();
    r.treatments = m_treatmentsEdit->toPlainText().trimmed();
    r.prescription = m_prescriptionEdit->toPlainText().trimmed();
    r.diagnosis = m_diagnosisEdit->toPlainText().trimmed();
    r.diseaseId = m_diseaseId;
    // The day from the date picker and the clock time from the time picker.
    const QTime time = m_visitTimeEdit->time();
    // Milliseconds are dropped: a time of 10:15:30.750 is stored as 10:15:30.
    r.visited = QDateTime(m_visitDateEdit->date(), QTime(time.hour(), time.minute(), time.second()));
    return r;
}

void MedicalRecordsScreen::tickClock()
{
    // Date and time together, so a visit entered after midnight carries its own day.
    const QScopedValueRollback setting(m_settingClock, true);
    const QDateTime now = m_now();
    m_visitDateEdit->setDate(now.date());
    m_visitTimeEdit->setTime(now.time());
}

void MedicalRecordsScreen::saveRecord()
{
    guarded([&] {
        if (!checksPass())
            return;
        // After the insert, resetScreen clears the form, reloads the list and restarts the clock.
        m_store.insert(recordFromForm());
        resetScreen();
    });
}

void MedicalRecordsScreen::changeRecord()
{
    guarded([&] {
        if (!checksPass())
            return;
        const sql::VersionedWrite written = m_store.update(recordFromForm());
        // A record that is gone arrives as DbError from update, so this branch is a record changed
        // elsewhere; nothing was written and the form keeps what was typed.
        if (written != sql::VersionedWrite::Written) {
            showStoredIfWanted(written);
            return;
        }
        resetScreen();
    });
}

void MedicalRecordsScreen::deleteRecord()
{
    guarded([&] {
        // Delete with no record shown does nothing.
        if (m_shownRecordId <= 0)
            return;
        const sql::VersionedWrite removed = m_store.remove(m_shownRecordId, m_shownVersion);
        // ChangedElsewhere means the row changed since it was read and nothing was removed. Gone
        // means it had already been removed; the user is told and the form resets.
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            showStoredIfWanted(removed);
            return;
        }
        if (removed == sql::VersionedWrite::Gone)
            information(goneElsewhereMessage(RecordKind::MedicalRecord));
        resetScreen();
    });
}

void MedicalRecordsScreen::showStoredIfWanted(sql::VersionedWrite refused)
{
    // Nothing was written; the form keeps what was typed unless the stored record is wanted.
    if (!storedRecordWanted(RecordKind::MedicalRecord, refused))
        return;
    // When the record has gone by now, find returns nothing and the form stays as typed.
    if (const std::optional<MedicalRecord> stored = m_store.find(m_shownRecordId))
        loadRecord(*stored);
}

void MedicalRecordsScreen::addRecord()
{
    guarded([&] { resetScreen(); });
}

// Search works through resetScreen, whose new pager takes the search box's current text.
void MedicalRecordsScreen::searchRecords()
{
    guarded([&] { resetScreen(); });
}

void MedicalRecordsScreen::printRecords()
{
    guarded([&] {
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_DISEASES.rpt");
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName)};
        // m_searchPatientId is set by a search pick or a loaded record and is not cleared by
        // resetScreen, so the printout keeps to the last patient chosen.
        if (m_searchPatientId > 0)
            request.selection = formula::Selection()
                                    .equals(QStringLiteral("PATIENT_DETAILS.patientid"), m_searchPatientId)
                                    .toString();
        request.title = tr("PATIENT MEDICAL RECORD");
        request.maximised = true;
        request.zoom = 100;
        showReport(request);
    });
}

// The file is read on a thread of its own while the screen stays usable; the waiting text
// shows until the text arrives (showReferenceText) or the reason it cannot.
void MedicalRecordsScreen::loadReferenceText()
{
    guarded([&] {
        // The view is emptied first, so the earlier text cannot be searched while the new one
        // loads, and Find starts from the top again. The button stays disabled until endLoading,
        // so only one load runs at a time.
        showDocument(emptyReference(this, m_referenceView->font()));
        m_findStart = 0;
        m_waitingLabel->show();
        m_loadReferenceButton->setEnabled(false);
        m_referenceView->viewport()->setCursor(Qt::BusyCursor);
        m_referenceLoader->start(m_ctx.folder().referenceTextFile());
    });
}

void MedicalRecordsScreen::showReferenceText(QTextDocument* document)
{
    // The screen becomes the document's owner, so showDocument can delete it when the next one is
    // shown.
    document->setParent(this);
    document->setDefaultFont(m_referenceView->font());
    // The plain-text layout lays out only what is on view, so a long text
    // opens, scrolls and finds quickly; it still shows bold, italics and underlining.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    showDocument(document);
    m_findStart = 0;
    endLoading();
}

void MedicalRecordsScreen::showDocument(QTextDocument* document)
{
    // The view frees the document it began with; a loaded one is this screen's.
    m_referenceView->setDocument(document);
    // The old document is deleted only after the view holds the new one, so the view never shows a
    // deleted document.
    delete m_loadedDocument;
    m_loadedDocument = document;
}

void MedicalRecordsScreen::endLoading()
{
    m_waitingLabel->hide();
    m_loadReferenceButton->setEnabled(true);
    m_referenceView->viewport()->unsetCursor();
}

void MedicalRecordsScreen::findInReferenceText()
{
    guarded([&] {
        const QString wanted = m_findEdit->text().trimmed();
        // m_findStart moves past each match, so repeated Finds step through the text. Example:
        // "fever" found at 120 selects 120 to 125, and the next Find starts at 125. After the last
        // match the message shows and m_findStart stays where it was.
        const qsizetype at = findIgnoringCase(*m_referenceView->document(), wanted, m_findStart);
        if (at < 0) {
            information(tr("Search not found"));
            if (m_findStart > 0)
                m_referenceView->setFocus();
            else
                m_findEdit->setFocus();
            return;
        }
        QTextCursor cursor(m_referenceView->document());
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + wanted.size()), QTextCursor::KeepAnchor);
        m_referenceView->setTextCursor(cursor);
        m_referenceView->centerCursor();
        m_findStart = int(at + wanted.size());
        m_referenceView->setFocus();
    });
}

void MedicalRecordsScreen::copyToDiagnosis()
{
    guarded([&] {
        const QString selected = plainFromSelection(m_referenceView->textCursor().selectedText());
        // Example: a 300-character selection puts its first 255 characters, or 254 when unit 255
        // would split a character, into the Diagnosis, and the message names 300. The Diagnosis
        // text is replaced, not added to; an empty selection empties it.
        if (selected.size() > MedicalRecordStore::textLimit) {
            m_diagnosisEdit->setPlainText(MedicalRecordStore::cut(selected));
            information(tr("The selected text has %1 characters; the Diagnosis holds at most 255, "
                           "so only its first 255 characters were copied.")
                            .arg(selected.size()));
            return;
        }
        m_diagnosisEdit->setPlainText(selected);
    });
}

void MedicalRecordsScreen::goToTop()
{
    // Moving to the start also clears any selection. m_findStart is not changed, so Find still
    // continues after the last match.
    QTextCursor cursor = m_referenceView->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_referenceView->setTextCursor(cursor);
    m_referenceView->setFocus();
}

} // namespace halvern
