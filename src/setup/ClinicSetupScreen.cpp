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

QLineEdit* box(const QString& name, int maxLength = 100)
{
    auto* b = new QLineEdit;
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    return b;
}

QLineEdit* hourBox(const QString& name)
{
    auto* b = box(name, 2);
    b->setText(QStringLiteral("0"));
    b->setFixedWidth(52);
    b->setAlignment(Qt::AlignRight);
    KeyFilter::attachNumeric(b);
    return b;
}

bool isAcceptedConsultation(double minutes)
{
    return minutes == 10 || minutes == 15 || minutes == 20 || minutes == 30 || minutes == 60;
}

const QString startBeforeCloseMessage = QStringLiteral("The Start Time should be earlier than the Close Time!!!");
const QString blankHoursMessage =
    QStringLiteral("Clinic Started time AND Closed Time AND Consultation Time should NOT be blank!!!");
const QString startRangeMessage = QStringLiteral("Clinic Started time should be between 06 & 15 !!!");
const QString closeRangeMessage = QStringLiteral("Clinic Closed time should be between 11 & 24 !!!");
const QString consultationMessage = QStringLiteral("Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!");

} // namespace

ClinicSetupScreen::ClinicSetupScreen(AppContext& ctx, QWidget* parent) : Screen(ctx, keys::setup, parent), m_store(ctx.db())
{
    setWindowTitle(QStringLiteral("Clinic Data"));
    createLayout();
    connectSignals();
    loadRow();
}

void ClinicSetupScreen::createLayout()
{
    setup_clinic = box(QStringLiteral("setup_clinic"));
    setup_phone = box(QStringLiteral("setup_phone"), 30);
    setup_fax = box(QStringLiteral("setup_fax"), 30);
    setup_address = box(QStringLiteral("setup_address"), 200);
    setup_city = box(QStringLiteral("setup_city"), 50);
    setup_mobile = box(QStringLiteral("setup_mobile"), 50);
    setup_country = box(QStringLiteral("setup_country"), 50);
    setup_pobox = box(QStringLiteral("setup_pobox"), 30);
    setup_email = box(QStringLiteral("setup_email"));
    KeyFilter::attachNumeric(setup_phone);
    KeyFilter::attachNumeric(setup_fax);
    // Carries the stored admin name through Edit; never shown.
    setup_admin_name = box(QStringLiteral("setup_admin_name"));
    setup_admin_name->setParent(this);
    setup_admin_name->setVisible(false);

    optAutoFileNo = new QRadioButton(QStringLiteral("Auto Number"));
    optAutoFileNo->setObjectName(QStringLiteral("optAutoFileNo"));
    optFileNumberText = new QRadioButton(QStringLiteral("Auto Number with Letters"));
    optFileNumberText->setObjectName(QStringLiteral("optFileNumberText"));
    txtFileNumberText = box(QStringLiteral("txtFileNumberText"), 5);
    txtFileNumberText->setFixedWidth(72);
    optManualFileNo = new QRadioButton(QStringLiteral("Manual"));
    optManualFileNo->setObjectName(QStringLiteral("optManualFileNo"));
    optAutoFileNo->setChecked(true);

    clinic_start_time = hourBox(QStringLiteral("clinic_start_time"));
    clinic_end_time = hourBox(QStringLiteral("clinic_end_time"));
    consultation_time = hourBox(QStringLiteral("consultation_time"));
    example = new QLabel(QStringLiteral("(10,15,20,30 & 60 only)"));
    example->setObjectName(QStringLiteral("example"));
    example->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));

    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));

    // The clinic's name, address and contact numbers.
    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(form::label(QStringLiteral("Clinic Name"), setup_clinic, true), 0, 0);
    fields->addWidget(setup_clinic, 0, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("Address"), setup_address), 1, 0);
    fields->addWidget(setup_address, 1, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("City"), setup_city, true), 2, 0);
    fields->addWidget(setup_city, 2, 1);
    fields->addWidget(form::label(QStringLiteral("State/Province"), setup_mobile), 2, 2);
    fields->addWidget(setup_mobile, 2, 3);
    fields->addWidget(form::label(QStringLiteral("Country"), setup_country, true), 3, 0);
    fields->addWidget(setup_country, 3, 1);
    fields->addWidget(form::label(QStringLiteral("Zip/Postal Code"), setup_pobox), 3, 2);
    fields->addWidget(setup_pobox, 3, 3);
    fields->addWidget(form::label(QStringLiteral("Phone #"), setup_phone, true), 4, 0);
    fields->addWidget(setup_phone, 4, 1);
    fields->addWidget(form::label(QStringLiteral("Fax #"), setup_fax), 4, 2);
    fields->addWidget(setup_fax, 4, 3);
    fields->addWidget(form::label(QStringLiteral("Email"), setup_email), 5, 0);
    fields->addWidget(setup_email, 5, 1, 1, 3);
    fields->setColumnMinimumWidth(1, 200);
    fields->setColumnMinimumWidth(3, 200);

    auto* fileNumbers = new QGroupBox(QStringLiteral("Patient File Number"));
    fileNumbers->setObjectName(QStringLiteral("fraFileNumber"));
    auto* fileRow = new QHBoxLayout(fileNumbers);
    fileRow->addWidget(optAutoFileNo);
    fileRow->addSpacing(16);
    fileRow->addWidget(optFileNumberText);
    fileRow->addWidget(txtFileNumberText);
    fileRow->addSpacing(16);
    fileRow->addWidget(optManualFileNo);
    fileRow->addStretch();
    fields->addWidget(fileNumbers, 6, 0, 1, 4);

    auto* hours = new QHBoxLayout;
    hours->setSpacing(8);
    hours->addWidget(form::label(QStringLiteral("Start Time"), clinic_start_time, true));
    hours->addWidget(clinic_start_time);
    hours->addSpacing(16);
    hours->addWidget(form::label(QStringLiteral("Closed Time"), clinic_end_time, true));
    hours->addWidget(clinic_end_time);
    hours->addSpacing(16);
    hours->addWidget(form::label(QStringLiteral("Consultation time"), consultation_time, true));
    hours->addWidget(consultation_time);
    hours->addWidget(example);
    hours->addStretch();
    fields->addLayout(hours, 7, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_modify);
    fields->addLayout(buttons, 8, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    // A fixed-size window: the form at its natural size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(setup_clinic, setup_address);
    setTabOrder(setup_address, setup_city);
    setTabOrder(setup_city, setup_mobile);
    setTabOrder(setup_mobile, setup_country);
    setTabOrder(setup_country, setup_pobox);
    setTabOrder(setup_pobox, setup_phone);
    setTabOrder(setup_phone, setup_fax);
    setTabOrder(setup_fax, setup_email);
    setTabOrder(setup_email, optAutoFileNo);
    setTabOrder(optAutoFileNo, optFileNumberText);
    setTabOrder(optFileNumberText, txtFileNumberText);
    setTabOrder(txtFileNumberText, optManualFileNo);
    setTabOrder(optManualFileNo, clinic_start_time);
    setTabOrder(clinic_start_time, clinic_end_time);
    setTabOrder(clinic_end_time, consultation_time);
    setTabOrder(consultation_time, cmd_save);
    setTabOrder(cmd_save, cmd_modify);
}

void ClinicSetupScreen::connectSignals()
{
    connect(clinic_start_time, &QLineEdit::textChanged, this, [this] { hourBox_changed(clinic_start_time, m_loadedStart); });
    connect(clinic_end_time, &QLineEdit::textChanged, this, [this] { hourBox_changed(clinic_end_time, m_loadedEnd); });
    connect(consultation_time, &QLineEdit::textChanged, this,
            [this] { hourBox_changed(consultation_time, m_loadedConsultation); });
    connect(optAutoFileNo, &QRadioButton::clicked, this, &ClinicSetupScreen::optLettersOff_clicked);
    connect(optManualFileNo, &QRadioButton::clicked, this, &ClinicSetupScreen::optLettersOff_clicked);
    connect(cmd_save, &QPushButton::clicked, this, &ClinicSetupScreen::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &ClinicSetupScreen::cmd_modify_clicked);
}

void ClinicSetupScreen::loadRow()
{
    m_loading = true;
    m_loadedStart = clinic_start_time->text();
    m_loadedEnd = clinic_end_time->text();
    m_loadedConsultation = consultation_time->text();
    const std::optional<ClinicSetup> row = m_store.first();
    if (row) {
        m_setupId = row->id;
        setup_clinic->setText(row->clinic);
        setup_admin_name->setText(row->adminName);
        setup_email->setText(row->email);
        setup_phone->setText(row->phone);
        setup_mobile->setText(row->mobile);
        setup_fax->setText(row->fax);
        setup_city->setText(row->city);
        setup_country->setText(row->country);
        setup_address->setText(row->address);
        setup_pobox->setText(row->pobox);
        switch (row->fileNumberScheme) {
        case ClinicSetup::AutoNumberWithLetters:
            optFileNumberText->setChecked(true);
            txtFileNumberText->setText(row->fileNumberPrefix);
            break;
        case ClinicSetup::Manual:
            optManualFileNo->setChecked(true);
            break;
        default:
            optAutoFileNo->setChecked(true);
            break;
        }
        clinic_start_time->setText(row->startTime);
        clinic_end_time->setText(row->endTime);
        consultation_time->setText(row->consultationTime);
        m_loadedStart = row->startTime;
        m_loadedEnd = row->endTime;
        m_loadedConsultation = row->consultationTime;
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
    } else {
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
    }
    m_loading = false;
}

void ClinicSetupScreen::restore(QLineEdit* box, const QString& text)
{
    m_loading = true;
    box->setText(text);
    m_loading = false;
}

void ClinicSetupScreen::hourBox_changed(QLineEdit* box, const QString& loadedText)
{
    if (m_loading)
        return;
    guarded([&] {
        // Appointments refer to slots by number: once one exists the hours stay.
        if (!m_store.anyAppointment())
            return;
        warning(QStringLiteral("Some appointments already entered. You can't change the Start Time & Close Time!!!"));
        restore(box, loadedText);
    });
}

void ClinicSetupScreen::optLettersOff_clicked() { txtFileNumberText->clear(); }

ClinicSetup ClinicSetupScreen::collect() const
{
    ClinicSetup s;
    s.id = m_setupId;
    s.clinic = setup_clinic->text();
    s.adminName = setup_admin_name->text();
    s.email = setup_email->text();
    s.phone = setup_phone->text();
    s.mobile = setup_mobile->text();
    s.fax = setup_fax->text();
    s.city = setup_city->text();
    s.country = setup_country->text();
    s.address = setup_address->text();
    s.pobox = setup_pobox->text();
    s.startTime = clinic_start_time->text();
    s.endTime = clinic_end_time->text();
    s.consultationTime = consultation_time->text();
    s.fileNumberScheme = optFileNumberText->isChecked() ? ClinicSetup::AutoNumberWithLetters
                         : optManualFileNo->isChecked() ? ClinicSetup::Manual
                                                        : ClinicSetup::AutoNumber;
    s.fileNumberPrefix = txtFileNumberText->text();
    return s;
}

void ClinicSetupScreen::cmd_save_clicked()
{
    guarded([&] {
        auto refuse = [&](const QString& text, QLineEdit* focus) {
            information(text);
            focus->setFocus();
        };
        if (TimeSlots::valueOf(clinic_end_time->text()) < TimeSlots::valueOf(clinic_start_time->text())) {
            warning(startBeforeCloseMessage);
            clinic_start_time->setFocus();
            return;
        }
        if (setup_clinic->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter Clinic Name!!!"), setup_clinic);
        if (setup_phone->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter Clinic Phone Number!!!"), setup_phone);
        if (setup_city->text().trimmed().isEmpty() || setup_country->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter City & Country!!!"),
                          setup_city->text().trimmed().isEmpty() ? setup_city : setup_country);
        for (QLineEdit* b : {clinic_start_time, clinic_end_time, consultation_time}) {
            if (b->text().trimmed().isEmpty())
                return refuse(blankHoursMessage, b);
        }
        const double start = TimeSlots::valueOf(clinic_start_time->text());
        if (!(start > 6) || !(start < 15))
            return refuse(startRangeMessage, clinic_start_time);
        const double close = TimeSlots::valueOf(clinic_end_time->text());
        if (!(close > 10) || !(close < 24))
            return refuse(closeRangeMessage, clinic_end_time);
        if (!isAcceptedConsultation(TimeSlots::valueOf(consultation_time->text())))
            return refuse(consultationMessage, consultation_time);

        const ClinicSetup data = collect();
        m_setupId = m_store.saveNew(data);
        // The row now exists: further changes go through Edit, which writes this
        // row back with the admin name it was given.
        setup_admin_name->setText(data.clinic);
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
    });
}

void ClinicSetupScreen::cmd_modify_clicked()
{
    guarded([&] {
        auto refuse = [&](const QString& text, QLineEdit* focus) {
            information(text);
            focus->setFocus();
        };
        if (setup_clinic->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter Clinic Name!!!"), setup_clinic);
        if (setup_phone->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter Clinic Phone Number!!!"), setup_phone);
        if (setup_city->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter City!!!"), setup_city);
        if (setup_country->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter Country!!!"), setup_country);
        for (QLineEdit* b : {clinic_start_time, clinic_end_time, consultation_time}) {
            if (b->text().trimmed().isEmpty())
                return refuse(blankHoursMessage, b);
        }
        const double start = TimeSlots::valueOf(clinic_start_time->text());
        if (!(start > 6) || !(start < 15))
            return refuse(startRangeMessage, clinic_start_time);
        const double close = TimeSlots::valueOf(clinic_end_time->text());
        if (!(close > 10) || !(close < 24))
            return refuse(closeRangeMessage, clinic_end_time);
        if (!isAcceptedConsultation(TimeSlots::valueOf(consultation_time->text())))
            return refuse(consultationMessage, consultation_time);
        // A closing hour before the start would leave the day without slots.
        if (close < start) {
            warning(startBeforeCloseMessage);
            clinic_start_time->setFocus();
            return;
        }

        m_store.saveChanges(collect());
        cmd_save->setEnabled(false);
        warning(QStringLiteral("Setup information has been Modified Successfully!!!"));
    });
}

} // namespace halvern
