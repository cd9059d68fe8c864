/*
 * Runs the clinic data form: it loads the first setup row into its boxes, lets a clinic with no
 * row Save a new one and a clinic with one Edit it, and writes through SetupStore, which also
 * rebuilds the day's time slots. The constructor builds the widgets, connects the signals and only
 * then loads, so the hour boxes' textChanged handlers already exist when loadRow fills them.
 * m_loading keeps those handlers quiet during such changes made by the code itself. m_setupId and
 * m_shownVersion carry the row and its version across loads, saves and edits, so each Edit names
 * the version it last saw. Save and Edit are enabled as opposites, by whether a row exists.
 */
#include "setup/ClinicSetupScreen.h"

#include "core/KeyFilters.h"
#include "core/ScreenKeys.h"
#include "setup/TimeSlots.h"
#include "ui/widgets/FormKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace halvern {

namespace {

// Makes an hour box that takes numeric keys only and starts at "0". When no row is stored, that
// "0" is what loadRow records as the loaded text, and so it is what the appointment check puts
// back.
QLineEdit* hourBox(const QString& name)
{
    QLineEdit* b = form::lineEdit(name, 2);
    b->setText(QStringLiteral("0"));
    b->setFixedWidth(52);
    b->setAlignment(Qt::AlignRight);
    KeyFilter::attachNumeric(b);
    return b;
}

} // namespace

// createLayout must run first because it makes every widget that connectSignals and loadRow use.
// loadRow runs last, so the values shown come from the stored row.
ClinicSetupScreen::ClinicSetupScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::setup, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(tr("Clinic Data"));
    createLayout();
    connectSignals();
    loadRow();
}

void ClinicSetupScreen::createLayout()
{
    m_clinicEdit = form::lineEdit(QStringLiteral("setup_clinic"));
    m_phoneEdit = form::lineEdit(QStringLiteral("setup_phone"), 30);
    m_faxEdit = form::lineEdit(QStringLiteral("setup_fax"), 30);
    m_addressEdit = form::lineEdit(QStringLiteral("setup_address"), 200);
    m_cityEdit = form::lineEdit(QStringLiteral("setup_city"), 50);
    // This box is filled from and collected into the mobile field of ClinicSetup, even though its
    // label reads State/Province.
    m_stateEdit = form::lineEdit(QStringLiteral("setup_mobile"), 50);
    m_countryEdit = form::lineEdit(QStringLiteral("setup_country"), 50);
    m_postalCodeEdit = form::lineEdit(QStringLiteral("setup_pobox"), 30);
    m_emailEdit = form::lineEdit(QStringLiteral("setup_email"));
    KeyFilter::attachNumeric(m_phoneEdit);
    KeyFilter::attachNumeric(m_faxEdit);
    // Carries the stored admin name through Edit; never shown.
    m_adminNameEdit = form::lineEdit(QStringLiteral("setup_admin_name"));
    // The hidden box sits in no layout, so it is parented to the screen directly, which owns it
    // and deletes it with the screen.
    m_adminNameEdit->setParent(this);
    m_adminNameEdit->setVisible(false);

    m_autoNumberOption = new QRadioButton(tr("Auto Number"));
    m_autoNumberOption->setObjectName(QStringLiteral("optAutoFileNo"));
    m_lettersOption = new QRadioButton(tr("Auto Number with Letters"));
    m_lettersOption->setObjectName(QStringLiteral("optFileNumberText"));
    // Holds the prefix for scheme 2. collect takes its text whatever option is checked, and
    // SetupStore::storedPrefix drops it for the other schemes.
    m_lettersEdit = form::lineEdit(QStringLiteral("txtFileNumberText"), 5);
    m_lettersEdit->setFixedWidth(72);
    m_manualOption = new QRadioButton(tr("Manual"));
    m_manualOption->setObjectName(QStringLiteral("optManualFileNo"));
    // Auto Number stays the choice shown until loadRow reads a stored scheme.
    m_autoNumberOption->setChecked(true);

    m_startHourEdit = hourBox(QStringLiteral("clinic_start_time"));
    m_closingHourEdit = hourBox(QStringLiteral("clinic_end_time"));
    m_consultationEdit = hourBox(QStringLiteral("consultation_time"));
    // The hint lists the only consultation lengths that checkHours accepts and TimeSlots::perHour
    // can divide the hour by.
    m_consultationHint = new QLabel(tr("(10,15,20,30 & 60 only)"));
    m_consultationHint->setObjectName(QStringLiteral("example"));
    m_consultationHint->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));

    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));

    // The clinic's name, address and contact numbers.
    auto* panel = form::panel();
    QGridLayout* fields = form::fieldGrid(panel);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(tr("Clinic Name"), m_clinicEdit, true), 0, 0);
    fields->addWidget(m_clinicEdit, 0, 1, 1, 3);
    fields->addWidget(form::label(tr("Address"), m_addressEdit), 1, 0);
    fields->addWidget(m_addressEdit, 1, 1, 1, 3);
    fields->addWidget(form::label(tr("City"), m_cityEdit, true), 2, 0);
    fields->addWidget(m_cityEdit, 2, 1);
    fields->addWidget(form::label(tr("State/Province"), m_stateEdit), 2, 2);
    fields->addWidget(m_stateEdit, 2, 3);
    fields->addWidget(form::label(tr("Country"), m_countryEdit, true), 3, 0);
    fields->addWidget(m_countryEdit, 3, 1);
    fields->addWidget(form::label(tr("Zip/Postal Code"), m_postalCodeEdit), 3, 2);
    fields->addWidget(m_postalCodeEdit, 3, 3);
    fields->addWidget(form::label(tr("Phone #"), m_phoneEdit, true), 4, 0);
    fields->addWidget(m_phoneEdit, 4, 1);
    fields->addWidget(form::label(tr("Fax #"), m_faxEdit), 4, 2);
    fields->addWidget(m_faxEdit, 4, 3);
    fields->addWidget(form::label(tr("Email"), m_emailEdit), 5, 0);
    fields->addWidget(m_emailEdit, 5, 1, 1, 3);
    fields->setColumnMinimumWidth(1, 200);
    fields->setColumnMinimumWidth(3, 200);

    // The scheme options share one group box, so checking one unchecks the others. The box spans
    // all four grid columns in row 6.
    auto* fileNumbers = new QGroupBox(tr("Patient File Number"));
    fileNumbers->setObjectName(QStringLiteral("fraFileNumber"));
    auto* fileRow = new QHBoxLayout(fileNumbers);
    fileRow->addWidget(m_autoNumberOption);
    fileRow->addSpacing(16);
    fileRow->addWidget(m_lettersOption);
    fileRow->addWidget(m_lettersEdit);
    fileRow->addSpacing(16);
    fileRow->addWidget(m_manualOption);
    fileRow->addStretch();
    fields->addWidget(fileNumbers, 6, 0, 1, 4);

    auto* hours = new QHBoxLayout;
    hours->setSpacing(8);
    hours->addWidget(form::label(tr("Start Time"), m_startHourEdit, true));
    hours->addWidget(m_startHourEdit);
    hours->addSpacing(16);
    hours->addWidget(form::label(tr("Closed Time"), m_closingHourEdit, true));
    hours->addWidget(m_closingHourEdit);
    hours->addSpacing(16);
    hours->addWidget(form::label(tr("Consultation time"), m_consultationEdit, true));
    hours->addWidget(m_consultationEdit);
    hours->addWidget(m_consultationHint);
    hours->addStretch();
    fields->addLayout(hours, 7, 0, 1, 4);

    fields->addLayout(form::buttonRow({m_saveButton, m_editButton}), 8, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    // A fixed-size window: the form at its natural size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order follows the visible rows, then the file-number options, the hours and the
    // buttons. The hidden admin name box is left out.
    setTabOrder(m_clinicEdit, m_addressEdit);
    setTabOrder(m_addressEdit, m_cityEdit);
    setTabOrder(m_cityEdit, m_stateEdit);
    setTabOrder(m_stateEdit, m_countryEdit);
    setTabOrder(m_countryEdit, m_postalCodeEdit);
    setTabOrder(m_postalCodeEdit, m_phoneEdit);
    setTabOrder(m_phoneEdit, m_faxEdit);
    setTabOrder(m_faxEdit, m_emailEdit);
    setTabOrder(m_emailEdit, m_autoNumberOption);
    setTabOrder(m_autoNumberOption, m_lettersOption);
    setTabOrder(m_lettersOption, m_lettersEdit);
    setTabOrder(m_lettersEdit, m_manualOption);
    setTabOrder(m_manualOption, m_startHourEdit);
    setTabOrder(m_startHourEdit, m_closingHourEdit);
    setTabOrder(m_closingHourEdit, m_consultationEdit);
    setTabOrder(m_consultationEdit, m_saveButton);
    setTabOrder(m_saveButton, m_editButton);
}

void ClinicSetupScreen::connectSignals()
{
    // Each hour box is checked on every text change against the text it had when loaded, so a
    // refused change can restore that text.
    connect(m_startHourEdit, &QLineEdit::textChanged, this,
        [this] { keepHoursOnceBooked(m_startHourEdit, m_loadedStart); });
    connect(m_closingHourEdit, &QLineEdit::textChanged, this,
        [this] { keepHoursOnceBooked(m_closingHourEdit, m_loadedEnd); });
    connect(m_consultationEdit, &QLineEdit::textChanged, this,
        [this] { keepHoursOnceBooked(m_consultationEdit, m_loadedConsultation); });
    // Choosing Auto Number or Manual empties the prefix box; choosing letters leaves its text as
    // it is.
    connect(m_autoNumberOption, &QRadioButton::clicked, this, &ClinicSetupScreen::clearLetters);
    connect(m_manualOption, &QRadioButton::clicked, this, &ClinicSetupScreen::clearLetters);
    connect(m_saveButton, &QPushButton::clicked, this, &ClinicSetupScreen::saveClinic);
    connect(m_editButton, &QPushButton::clicked, this, &ClinicSetupScreen::updateClinic);
}

void ClinicSetupScreen::loadRow()
{
    // m_loading stays true for the whole load, so the setText calls on the hour boxes below don't
    // trigger the appointment check.
    m_loading = true;
    // The boxes' current texts are recorded first. With no stored row, the texts restored later
    // are the ones already shown.
    m_loadedStart = m_startHourEdit->text();
    m_loadedEnd = m_closingHourEdit->text();
    m_loadedConsultation = m_consultationEdit->text();
    const std::optional<ClinicSetup> row = m_store.first();
    if (row) {
        m_setupId = row->id;
        m_shownVersion = row->version;
        m_clinicEdit->setText(row->clinic);
        m_adminNameEdit->setText(row->adminName);
        m_emailEdit->setText(row->email);
        m_phoneEdit->setText(row->phone);
        m_stateEdit->setText(row->mobile);
        m_faxEdit->setText(row->fax);
        m_cityEdit->setText(row->city);
        m_countryEdit->setText(row->country);
        m_addressEdit->setText(row->address);
        m_postalCodeEdit->setText(row->pobox);
        // Any scheme other than 2 or 3, including 1 and any unknown stored number, is shown as
        // Auto Number.
        switch (row->fileNumberScheme) {
        case ClinicSetup::AutoNumberWithLetters:
            m_lettersOption->setChecked(true);
            m_lettersEdit->setText(row->fileNumberPrefix);
            break;
        case ClinicSetup::Manual:
            m_manualOption->setChecked(true);
            break;
        default:
            m_autoNumberOption->setChecked(true);
            break;
        }
        m_startHourEdit->setText(row->startTime);
        m_closingHourEdit->setText(row->endTime);
        m_consultationEdit->setText(row->consultationTime);
        m_loadedStart = row->startTime;
        m_loadedEnd = row->endTime;
        m_loadedConsultation = row->consultationTime;
        // With a row on file only Edit is offered; with none, only Save.
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
    } else {
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
    }
    m_loading = false;
}

void ClinicSetupScreen::putBack(QLineEdit* box, const QString& text)
{
    // Setting the text raises textChanged again. With m_loading true, that nested call returns at
    // once instead of warning a second time.
    m_loading = true;
    box->setText(text);
    m_loading = false;
}

// Runs on each change in any of the three hour boxes and queries the store every time. If any
// appointment exists, it warns and restores the loaded text, so the hours can't be altered. If
// none is stored, the typed text stays.
void ClinicSetupScreen::keepHoursOnceBooked(QLineEdit* box, const QString& loadedText)
{
    if (m_loading)
        return;
    guarded([&] {
        // Appointments refer to slots by number: once one exists the hours stay.
        if (!m_store.anyAppointment())
            return;
        warning(tr("Some appointments already entered. You can't change the Start Time & Close Time!!!"));
        putBack(box, loadedText);
    });
}

void ClinicSetupScreen::clearLetters() { m_lettersEdit->clear(); }

// Builds the record to write from the boxes, with the id and version this screen last saw. The
// scheme comes from the checked option, and Auto Number is used when neither of the other two is
// checked.
ClinicSetup ClinicSetupScreen::collect() const
{
    ClinicSetup s;
    s.id = m_setupId;
    s.version = m_shownVersion;
    s.clinic = m_clinicEdit->text();
    s.adminName = m_adminNameEdit->text();
    s.email = m_emailEdit->text();
    s.phone = m_phoneEdit->text();
    s.mobile = m_stateEdit->text();
    s.fax = m_faxEdit->text();
    s.city = m_cityEdit->text();
    s.country = m_countryEdit->text();
    s.address = m_addressEdit->text();
    s.pobox = m_postalCodeEdit->text();
    s.startTime = m_startHourEdit->text();
    s.endTime = m_closingHourEdit->text();
    s.consultationTime = m_consultationEdit->text();
    s.fileNumberScheme = m_lettersOption->isChecked() ? ClinicSetup::AutoNumberWithLetters
        : m_manualOption->isChecked()                 ? ClinicSetup::Manual
                                                      : ClinicSetup::AutoNumber;
    s.fileNumberPrefix = m_lettersEdit->text();
    return s;
}

void ClinicSetupScreen::refuseHours(const HoursProblem& problem, bool asWarning)
{
    // Order problems come as a warning and range problems as information. The focus then moves to
    // the box the problem names.
    if (asWarning)
        warning(problem.message);
    else
        information(problem.message);
    switch (problem.field) {
    case HoursProblem::Field::Start:
        m_startHourEdit->setFocus();
        break;
    case HoursProblem::Field::Closing:
        m_closingHourEdit->setFocus();
        break;
    case HoursProblem::Field::Consultation:
        m_consultationEdit->setFocus();
        break;
    }
}

// Save checks the hour order first, then the required text fields, then the hour ranges. Each
// failure shows one message and returns before anything is written. checkOrder reads a blank box
// as 0, so a start of 9 with a blank closing box fails here already, because 0 < 9.
void ClinicSetupScreen::saveClinic()
{
    guarded([&] {
        auto refuse = [&](const QString& text, QLineEdit* focus) {
            information(text);
            focus->setFocus();
        };
        if (const auto problem = TimeSlots::checkOrder(m_startHourEdit->text(), m_closingHourEdit->text()))
            return refuseHours(*problem, true);
        // The text is trimmed first, so a box holding only spaces counts as empty.
        if (m_clinicEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter Clinic Name!!!"), m_clinicEdit);
        if (m_phoneEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter Clinic Phone Number!!!"), m_phoneEdit);
        // One message covers both boxes. The focus goes to City when it is blank, and otherwise to
        // Country.
        if (m_cityEdit->text().trimmed().isEmpty() || m_countryEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter City & Country!!!"),
                m_cityEdit->text().trimmed().isEmpty() ? m_cityEdit : m_countryEdit);
        if (const auto problem
            = TimeSlots::checkHours(m_startHourEdit->text(), m_closingHourEdit->text(), m_consultationEdit->text()))
            return refuseHours(*problem, false);

        const ClinicSetup data = collect();
        // If saveNew throws, the lines below don't run, so m_shownVersion and the buttons stay as
        // they were and Save is still offered.
        m_setupId = m_store.saveNew(data);
        m_shownVersion = 1; // a new row's first version
        // The row now exists: further changes go through Edit, which writes this
        // row back with the admin name it was given.
        m_adminNameEdit->setText(data.clinic);
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        // The form stays on view with what was saved.
        markInputSaved();
    });
}

// Edit checks each text field with its own message. It then checks the hour ranges before the hour
// order, the reverse of Save. If the store refuses the write, nothing is written, and the screen
// reloads the stored row only when storedRecordWanted says so.
void ClinicSetupScreen::updateClinic()
{
    guarded([&] {
        auto refuse = [&](const QString& text, QLineEdit* focus) {
            information(text);
            focus->setFocus();
        };
        if (m_clinicEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter Clinic Name!!!"), m_clinicEdit);
        if (m_phoneEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter Clinic Phone Number!!!"), m_phoneEdit);
        if (m_cityEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter City!!!"), m_cityEdit);
        if (m_countryEdit->text().trimmed().isEmpty())
            return refuse(tr("Please enter Country!!!"), m_countryEdit);
        if (const auto problem
            = TimeSlots::checkHours(m_startHourEdit->text(), m_closingHourEdit->text(), m_consultationEdit->text()))
            return refuseHours(*problem, false);
        // Because the ranges come first, a start of 14 with a close of 11 passes both range checks
        // and fails only here, with a warning on Start.
        if (const auto problem = TimeSlots::checkOrder(m_startHourEdit->text(), m_closingHourEdit->text()))
            return refuseHours(*problem, true);

        // collect carries m_shownVersion. If the row's version has moved on since this screen read
        // or wrote it, the result is not Written.
        const sql::VersionedWrite written = m_store.saveChanges(collect());
        if (written != sql::VersionedWrite::Written) {
            // When storedRecordWanted answers true, loadRow replaces the boxes, the id and the
            // version with the stored row.
            if (storedRecordWanted(RecordKind::ClinicData, written))
                loadRow();
            return;
        }
        ++m_shownVersion; // this write's, so the next Edit names it
        markInputSaved();
        // Save stays disabled, and Edit stays enabled from the load or the earlier Save for
        // further changes.
        m_saveButton->setEnabled(false);
        warning(tr("Setup information has been Modified Successfully!!!"));
    });
}

} // namespace halvern
