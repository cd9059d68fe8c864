/*
 * Runs the patient file screen: a form to add, show and edit one patient, beside a search panel
 * whose patient box, doctor list and insurance list choose what a paged patient list shows.
 * loadScreen fills every choice list and clears the form. Picking a patient from the box or the
 * list goes through showPatient, which records the read in the audit trail, fills every field and
 * sets m_patientId and m_shownVersion. Save and Edit build a Patient from the fields with
 * typedPatient and stop at the first failed check. They copy any chosen photo into the images
 * folder, write through m_store, and on success rerun the search and clear the form. Print
 * Patient, Recall and Who Opened act on the shown patient; Print List acts on the search filter.
 */
#include "patients/PatientFileScreen.h"
#include "patients/RecallDialog.h"

#include "core/Handovers.h"
#include "core/Navigator.h"
#include "data/AuditTrail.h"

#include "core/KeyFilters.h"
#include "core/ReportFormula.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/SeedData.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "patients/PatientImportFlow.h"
#include "patients/PatientListPager.h"
#include "patients/PatientPhotos.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/OptionalDateEdit.h"
#include "ui/widgets/RecordGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

// First entries the lists get, each carrying id 0. checksFail compares a list's current text with
// selectEntry(), so the text must stay the same translated string that fillList added.
QString selectEntry() { return PatientFileScreen::tr("Select"); }
QString allEntry() { return PatientFileScreen::tr("All"); }
QString noneEntry() { return PatientFileScreen::tr("None"); }
// Shared by savePatient and editPatient, both for the check before the write and for the store's
// own refusal.
QString fileNumberTakenMessage()
{
    return PatientFileScreen::tr("This File No Already Exists Please Enter Different File No");
}

// A named line edit that accepts at most maxLength characters; the name comes from a C string
// literal.
QLineEdit* box(const char* name, int maxLength = 100)
{
    auto* b = new QLineEdit;
    b->setObjectName(QLatin1String(name));
    b->setMaxLength(maxLength);
    return b;
}

// A named combo box at least twelve characters wide, showing twenty entries before it scrolls.
QComboBox* list(const char* name)
{
    auto* l = new QComboBox;
    l->setObjectName(QLatin1String(name));
    l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    l->setMinimumContentsLength(12);
    l->setMaxVisibleItems(20);
    return l;
}

// Empties the list, adds the optional first entry with data 0, then each store entry's name with
// its id as data, and selects index 0. With an empty first, as for countries, the first store
// entry becomes the selection.
void fillList(QComboBox* l, const QString& first, const QList<PatientStore::Entry>& entries)
{
    l->clear();
    if (!first.isEmpty())
        l->addItem(first, 0);
    for (const auto& [id, name] : entries)
        l->addItem(name, id);
    l->setCurrentIndex(0);
}

// Index -1 (an empty list) gives 0, and so does any first entry (Select, All, None), since those
// carry 0. printList and the list filter treat 0 as no choice.
qint64 chosenId(const QComboBox* l) { return l->currentIndex() >= 0 ? l->currentData().toLongLong() : 0; }

// Shows the entry of this id; one the list does not offer (a doctor who has
// since become staff, a place rather than a country, an id whose row is gone)
// is added for it, so a change stores the id the patient has, never the entry
// the list showed before.
void showEntry(QComboBox* l, qint64 id, const QString& name)
{
    // findData compares the item data, so the match is on the id, never on the name. Example: id
    // 42 with no name and no entry appends "Unlisted (42)" at the end and selects it; the added
    // entry stays until fillLists refills the list.
    int i = l->findData(id);
    if (i < 0) {
        l->addItem(name.isEmpty() ? PatientFileScreen::tr("Unlisted (%1)").arg(id) : name, id);
        i = l->count() - 1;
    }
    l->setCurrentIndex(i);
}

} // namespace

// m_store is built on the context's database before the body runs. The photo chooser and URL
// opener are kept in members; uploadPhoto and sendEmail call them only when they are set.
PatientFileScreen::PatientFileScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::patients, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_patient_registration"));
    setWindowTitle(tr("Patient File"));
    m_choosePhoto = [this] {
        return QFileDialog::getOpenFileName(this, tr("Photo Upload"), QString(),
            tr("Picture Format (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;"
               "Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG)"));
    };
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The widgets must exist before connectSignals connects to them, and before the import action
    // is added to the patient list's table.
    createLayout();
    connectSignals();
    // A clinic's list from its former program: "Import..." beside "Export..." in the list's menu.
    m_importFlow = new PatientImportFlow(ctx, this);
    auto* importAction = new QAction(tr("Import..."), m_patientList->table());
    importAction->setObjectName(QStringLiteral("importAction"));
    m_patientList->table()->addAction(importAction);
    // A successful import reruns the search so the list includes the new patients.
    connect(importAction, &QAction::triggered, this, [this] {
        guarded([&] {
            if (m_importFlow->run())
                runSearch();
        });
    });
    // Opening the screen does what Add does: fills every list and starts a clear form.
    guarded([&] { loadScreen(); });
}

QSize PatientFileScreen::sizeHint() const { return {1180, 780}; }

void PatientFileScreen::createLayout()
{
    // The numbers are each field's maximum length in characters.
    m_firstName = box("patient_first_name", 50);
    m_lastName = box("patient_last_name", 50);
    m_fileNumber = box("patient_reg_no", 20);
    KeyFilter::attachName(m_firstName);
    KeyFilter::attachName(m_lastName);
    m_sex = list("cmb_patient_sex");
    m_title = list("cmb_patient_title");
    m_dateOfBirth = new OptionalDateEdit(QDate(1900, 1, 1));
    m_dateOfBirth->setObjectName(QStringLiteral("DTPicker1"));
    m_dateOfBirth->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_doctor = list("cmb_patient_doctor");
    m_phone = box("patient_phoneno", 30);
    m_fax = box("patient_fax", 30);
    m_insurance = list("cmb_patient_insurance");
    m_mobile = box("patient_mobileno", 30);
    m_email = box("patient_email", 100);
    m_insuranceNumber = box("patient_insurance_no", 40);
    m_address = box("patient_address", 200);
    m_city = box("patient_city", 50);
    m_comments = box("patient_comments", 255);
    m_state = box("patient_referby", 50);
    m_nationality = list("cmb_patient_nationality");
    m_pobox = box("patient_pobox", 20);
    m_employer = box("patient_employer", 100);
    m_occupation = box("patient_occupation", 60);
    m_employerPhone = box("patient_emp_phone", 30);
    m_employerAddress = box("patient_emp_Address", 200);
    m_employerPobox = box("patient_emp_pobox", 20);
    m_employerCity = box("patient_emp_city", 50);
    // Phone, fax, mobile and postal code fields get the numeric key filter; the names get the name
    // filter above.
    for (QLineEdit* b : {m_phone, m_fax, m_mobile, m_pobox, m_employerPhone, m_employerPobox})
        KeyFilter::attachNumeric(b);
    m_diseases = new QListWidget;
    m_diseases->setObjectName(QStringLiteral("patient_disease"));
    // In multi selection each click toggles one item, so several diseases can be chosen without
    // modifier keys.
    m_diseases->setSelectionMode(QAbstractItemView::MultiSelection);
    m_diseases->setMinimumWidth(250);

    m_photoFrame = new QGroupBox(tr("Patient Photo"));
    m_photoFrame->setObjectName(QStringLiteral("frm_photo"));
    m_photo = new QLabel;
    m_photo->setObjectName(QStringLiteral("Image1"));
    // The frame is 170 by 190; showPhoto decodes at most twice that, 340 by 380, and scaled
    // contents stretches the pixmap to fill the frame.
    m_photo->setFixedSize(170, 190);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setScaledContents(true);
    m_photo->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #b8b8b8; }"));
    m_uploadButton = form::button(tr("Photo Upload"), QStringLiteral("cmd_upload"));
    auto* photoLayout = new QVBoxLayout(m_photoFrame);
    photoLayout->addWidget(m_photo, 0, Qt::AlignHCenter);
    photoLayout->addWidget(m_uploadButton, 0, Qt::AlignHCenter);

    m_addButton = form::button(tr("Add"), QStringLiteral("cmd_add"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_Save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_emailButton = form::button(tr("Email"), QStringLiteral("btnemail"));
    m_emailButton->setMinimumWidth(60);

    // The patient's own data, three pairs of label and field to a row.
    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(12, 10, 12, 10);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // Each pair takes two grid columns: its label at column pair*2 and its field from pair*2+1
    // across span*2-1 columns. With span 3, as for Address, the field starts at column 1 and
    // covers five columns, so it fills the row to the end of column 5.
    auto put = [&](int row, int pair, const QString& text, QWidget* field, bool required = false, int span = 1) {
        fields->addWidget(form::label(text, field, required), row, pair * 2);
        fields->addWidget(field, row, pair * 2 + 1, 1, span * 2 - 1);
    };
    put(0, 0, tr("First Name"), m_firstName, true);
    put(0, 1, tr("Last Name"), m_lastName, true);
    put(0, 2, tr("File #"), m_fileNumber, true);
    put(1, 0, tr("Title"), m_title);
    put(1, 1, tr("Sex"), m_sex);
    put(1, 2, tr("Date of Birth"), m_dateOfBirth);
    put(2, 0, tr("Doctor"), m_doctor, true);
    put(2, 1, tr("Insurance Company"), m_insurance);
    put(2, 2, tr("Insurance #"), m_insuranceNumber);
    put(3, 0, tr("Mobile #"), m_mobile, true);
    put(3, 1, tr("Phone #"), m_phone);
    put(3, 2, tr("Fax #"), m_fax);
    // Email takes the place of two pairs: its label at column 0 and the box with its button from
    // column 1 across three columns, so Country still sits in the third pair's columns 4 and 5.
    auto* emailRow = new QWidget;
    auto* emailLayout = new QHBoxLayout(emailRow);
    emailLayout->setContentsMargins(0, 0, 0, 0);
    emailLayout->addWidget(m_email, 1);
    emailLayout->addWidget(m_emailButton);
    fields->addWidget(form::label(tr("Email"), m_email), 4, 0);
    fields->addWidget(emailRow, 4, 1, 1, 3);
    put(4, 2, tr("Country"), m_nationality);
    put(5, 0, tr("Address"), m_address, false, 3);
    put(6, 0, tr("City"), m_city);
    put(6, 1, tr("State/Province"), m_state);
    put(6, 2, tr("Zip/Postal Code "), m_pobox);
    put(7, 0, tr("Medication Using"), m_comments, false, 3);

    auto* employer = new QGroupBox(tr("Employer"));
    auto* employerFields = new QGridLayout(employer);
    employerFields->setHorizontalSpacing(8);
    employerFields->addWidget(form::label(tr("Employer Name"), m_employer), 0, 0);
    employerFields->addWidget(m_employer, 0, 1);
    employerFields->addWidget(form::label(tr("Occupation"), m_occupation), 0, 2);
    employerFields->addWidget(m_occupation, 0, 3);
    employerFields->addWidget(form::label(tr("Phone #"), m_employerPhone), 0, 4);
    employerFields->addWidget(m_employerPhone, 0, 5);
    employerFields->addWidget(form::label(tr("Address"), m_employerAddress), 1, 0);
    employerFields->addWidget(m_employerAddress, 1, 1);
    employerFields->addWidget(form::label(tr("Zip/Postal Code"), m_employerPobox), 1, 2);
    employerFields->addWidget(m_employerPobox, 1, 3);
    employerFields->addWidget(form::label(tr("City"), m_employerCity), 1, 4);
    employerFields->addWidget(m_employerCity, 1, 5);
    // Only the field columns stretch, so labels keep their own width as the window grows.
    for (int c : {1, 3, 5})
        employerFields->setColumnStretch(c, 1);
    // The employer group takes row 8 across all six columns of the patient grid.
    fields->addWidget(employer, 8, 0, 1, 6);
    for (int c : {1, 3, 5})
        fields->setColumnStretch(c, 1);

    auto* diseaseColumn = new QVBoxLayout;
    auto* diseaseLabel = new QLabel(tr("Disease"));
    diseaseLabel->setBuddy(m_diseases);
    diseaseColumn->addWidget(diseaseLabel);
    diseaseColumn->addWidget(m_diseases, 1);
    auto* sideColumn = new QVBoxLayout;
    sideColumn->addWidget(m_photoFrame);
    sideColumn->addStretch();

    auto* note = new QLabel(tr("Note  <span style=\"color:#d00000;font-weight:bold\">*</span> Necessary Field"));
    note->setTextFormat(Qt::RichText);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_editButton);

    auto* formColumn = new QVBoxLayout;
    formColumn->addWidget(panel);
    formColumn->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(formColumn, 1);
    top->addLayout(diseaseColumn);
    top->addLayout(sideColumn);

    // Search panel: the search list follows the typing; the patient list follows Search.
    m_searchBox = new PatientBox(PatientDirectory::of(m_ctx.db()), QStringLiteral("s_first_last_name"),
        QStringLiteral("s_patient_grid"),
        {{PatientBox::Column::FirstName, tr("Firstname"), 160}, {PatientBox::Column::LastName, tr("Lastname"), 180},
            {PatientBox::Column::Mobile, tr("Mobile #"), 130}, {PatientBox::Column::FileNumber, tr("File #"), 100}},
        {.match = PatientTextMatch::EachText, .knownDoctor = true, .knownInsurance = true, .listWidth = 620});
    m_searchBox->setMaxLength(60);
    m_searchBox->setPlaceholderText(tr("name, mobile or file number"));
    m_searchDoctor = list("s_patient_doctor");
    m_searchInsurance = list("cmbinsure");
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmd_search"));
    m_printListButton = form::button(tr("Print List"), QStringLiteral("cmd_report"));
    m_printPatientButton = form::button(tr("Print Patient"), QStringLiteral("cmd_view"));
    m_recallButton = form::button(tr("Recall in…"), QStringLiteral("cmd_recall"));
    m_whoOpenedButton = form::button(tr("Who Opened"), QStringLiteral("cmd_who_opened"));
    m_whoOpenedButton->setToolTip(tr("Who opened this patient's file, from the audit trail"));
    // QT_TRANSLATE_NOOP only marks the header texts for translation under RecordGrid's context;
    // the texts passed here are untranslated.
    m_patientList = new RecordGrid(tr("PATIENTS"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "File "), QT_TRANSLATE_NOOP("halvern::RecordGrid", "First Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Last Name"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Phone "), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Mobile "),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "City"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Insurance")});
    m_patientList->setObjectName(QStringLiteral("patient_datagrid"));
    // Patients other workstations add or change show as they are, where the user left the list.
    m_patientList->followChanges(m_ctx.db(), {QStringLiteral("PATIENT_DETAILS")});
    // Seven widths for eight columns: the last column, Insurance, keeps its default width.
    const int widths[] = {80, 130, 150, 110, 100, 110, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_patientList->table()->setColumnWidth(c, widths[c]);
    // The patient list stays hidden until runSearch shows it.
    m_patientList->hide();

    auto* searchFrame = new QGroupBox(tr("Search"));
    // Search criteria are not input that asks before the screen closes.
    ignoreTypedInput(searchFrame);
    auto* searchLayout = new QVBoxLayout(searchFrame);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(form::label(tr("Patient"), m_searchBox));
    searchRow->addWidget(m_searchBox, 2);
    searchRow->addWidget(form::label(tr("Doctor"), m_searchDoctor));
    searchRow->addWidget(m_searchDoctor, 1);
    searchRow->addWidget(form::label(tr("Insurance"), m_searchInsurance));
    searchRow->addWidget(m_searchInsurance, 1);
    searchRow->addWidget(m_searchButton);
    searchRow->addStretch();
    searchRow->addWidget(m_printListButton);
    searchRow->addWidget(m_printPatientButton);
    searchRow->addWidget(m_recallButton);
    searchRow->addWidget(m_whoOpenedButton);
    searchLayout->addLayout(searchRow);
    // The list's stretch factor of 1000 against the trailing stretch of 1 gives it nearly all the
    // height once it is shown.
    searchLayout->addWidget(m_patientList, 1000);
    searchLayout->addStretch(1); // holds the search row up while the lists are hidden

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addWidget(searchFrame, 1);

    // Tab order follows the grid row by row, then the employer fields, diseases, photo, form
    // buttons and the search row; each widget is chained to the one before it.
    QWidget* order[] = {m_firstName, m_lastName, m_fileNumber, m_title, m_sex, m_dateOfBirth, m_doctor, m_insurance,
        m_insuranceNumber, m_mobile, m_phone, m_fax, m_email, m_emailButton, m_nationality, m_address, m_city, m_state,
        m_pobox, m_comments, m_employer, m_occupation, m_employerPhone, m_employerAddress, m_employerPobox,
        m_employerCity, m_diseases, m_uploadButton, m_addButton, m_saveButton, m_editButton, m_searchBox,
        m_searchDoctor, m_searchInsurance, m_searchButton, m_printListButton, m_printPatientButton, m_recallButton,
        m_whoOpenedButton};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PatientFileScreen::connectSignals()
{
    // Add reloads the whole screen rather than just clearing the form, so the lists are read from
    // the store again.
    connect(m_addButton, &QPushButton::clicked, this, [this] { guarded([&] { loadScreen(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, &PatientFileScreen::savePatient);
    connect(m_editButton, &QPushButton::clicked, this, &PatientFileScreen::editPatient);
    connect(m_uploadButton, &QPushButton::clicked, this, &PatientFileScreen::uploadPhoto);
    connect(m_emailButton, &QPushButton::clicked, this, &PatientFileScreen::sendEmail);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { guarded([&] { runSearch(); }); });
    connect(m_printListButton, &QPushButton::clicked, this, &PatientFileScreen::printList);
    connect(m_printPatientButton, &QPushButton::clicked, this, &PatientFileScreen::printPatient);
    connect(m_recallButton, &QPushButton::clicked, this, &PatientFileScreen::recallPatient);
    connect(m_whoOpenedButton, &QPushButton::clicked, this, &PatientFileScreen::showWhoOpened);
    connect(m_searchBox, &PatientBox::patientPicked, this, &PatientFileScreen::chooseSearchPatient);
    connect(m_patientList, &RecordGrid::rowChosen, this, &PatientFileScreen::choosePatientRow);
    // The doctor list's tooltip follows its current text, which shows a name too long for the box.
    connect(m_doctor, &QComboBox::currentTextChanged, m_doctor, &QComboBox::setToolTip);
}

// What opening the screen does; Add does it again, so every box and list starts afresh.
void PatientFileScreen::loadScreen()
{
    // With m_patientId at 0, Edit, Print Patient, Recall and Who Opened refuse to act; with
    // m_searchPatientId at 0, the search is over every patient.
    m_patientId = 0;
    m_searchPatientId = 0;
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    // The lists are filled before clearForm, which picks entries by index, text and id in the
    // lists just filled.
    fillLists();
    clearForm();
    m_sex->setCurrentIndex(0); // a new screen asks for the sex; a cleared form offers "Male"
    m_searchBox->forget();
    m_patientList->clear();
    m_patientList->hide();
}

void PatientFileScreen::fillLists()
{
    // Doctors and companies are read once for both sets of lists: the form's lists start with
    // Select or None, the search lists with All, all carrying id 0.
    const auto doctors = m_store.doctors();
    const auto companies = m_store.companies();
    fillList(m_doctor, selectEntry(), doctors);
    fillList(m_insurance, noneEntry(), companies);
    fillList(m_searchDoctor, allEntry(), doctors);
    fillList(m_searchInsurance, allEntry(), companies);
    // The country list has no first entry; clearForm then selects the default nationality by its
    // id.
    fillList(m_nationality, {}, m_store.countries());
    fillList(m_sex, selectEntry(), m_store.sexes());
    fillList(m_title, selectEntry(), m_store.titles());
}

// clearForm asks for every disease and showPatient for the active ones only. Each item keeps its
// id in Qt::UserRole, which chosenDiseases and showPatient read back.
void PatientFileScreen::fillDiseases(bool activeOnly)
{
    m_diseases->clear();
    for (const auto& [id, name] : m_store.diseases(activeOnly)) {
        auto* item = new QListWidgetItem(name, m_diseases);
        item->setData(Qt::UserRole, id);
    }
}

// The plan is kept in m_plan: savePatient checks its scheme and passes it to insert, editPatient
// passes its scheme to update.
void PatientFileScreen::makeFileNumber()
{
    // makeFileNumber runs last in clearForm, so the "0" written into the file number box is always
    // replaced by the planned number.
    m_plan = m_store.nextFileNumber();
    m_fileNumber->setText(m_plan.number);
    // Typed by hand only in the manual scheme.
    m_fileNumber->setReadOnly(!m_plan.editable);
}

void PatientFileScreen::clearForm()
{
    for (QLineEdit* b :
        {m_firstName, m_lastName, m_phone, m_mobile, m_fax, m_email, m_address, m_pobox, m_city, m_comments, m_state,
            m_employer, m_occupation, m_employerPhone, m_employerAddress, m_employerPobox, m_employerCity})
        b->clear();
    m_fileNumber->setText(QStringLiteral("0"));
    m_doctor->setCurrentIndex(0);
    m_insurance->setCurrentIndex(0);
    // Male when the list has an entry with that text, else index 0; loadScreen then sets index 0
    // again for a new screen.
    m_sex->setCurrentIndex(std::max(0, m_sex->findText(QStringLiteral("Male"))));
    m_title->setCurrentIndex(0);
    m_dateOfBirth->clearValue();
    // Passing the default id through showEntry adds it as an unlisted entry when the country list
    // lacks it.
    showEntry(m_nationality, SeedData::defaultNationality, {});
    fillDiseases(false);
    m_insuranceNumber->setText(QStringLiteral("0"));
    clearPhoto();
    makeFileNumber();
}

// Both the path and the name are emptied, so typedPatient and storedPhoto see no photo until one
// is chosen or shown.
void PatientFileScreen::clearPhoto()
{
    m_photoPath.clear();
    m_imageName.clear();
    m_photo->clear();
}

PatientPhotos::Shown PatientFileScreen::showPhoto(const QString& file)
{
    // Decoded at twice the frame's size at most: a camera photo shows without its full weight.
    PatientPhotos::Shown shown = PatientPhotos::show(file, m_photo->size() * 2);
    if (!shown.image.isNull())
        m_photo->setPixmap(QPixmap::fromImage(shown.image));
    return shown;
}

// The id and the version shown go with the fields, so update can tell when another workstation
// changed the row since showPatient read it. The image field is replaced by storedPhoto before
// either write.
Patient PatientFileScreen::typedPatient() const
{
    Patient p;
    p.id = m_patientId;
    p.version = m_shownVersion;
    p.firstName = m_firstName->text();
    p.lastName = m_lastName->text();
    p.fileNumber = m_fileNumber->text();
    p.doctorId = chosenId(m_doctor);
    p.insuranceId = chosenId(m_insurance);
    p.dateOfBirth = m_dateOfBirth->value();
    p.mobile = m_mobile->text();
    p.phone = m_phone->text();
    p.fax = m_fax->text();
    p.email = m_email->text();
    p.address = m_address->text();
    p.pobox = m_pobox->text();
    p.city = m_city->text();
    p.sex = int(chosenId(m_sex));
    p.nationalityId = chosenId(m_nationality);
    // No country chosen stores the default nationality, never 0.
    if (p.nationalityId == 0)
        p.nationalityId = SeedData::defaultNationality;
    p.comments = m_comments->text();
    p.title = int(chosenId(m_title));
    p.diseases = PatientStore::diseaseList(chosenDiseases());
    p.insuranceNumber = m_insuranceNumber->text();
    p.state = m_state->text();
    p.employer = m_employer->text();
    p.occupation = m_occupation->text();
    p.employerPhone = m_employerPhone->text();
    p.employerAddress = m_employerAddress->text();
    p.employerPobox = m_employerPobox->text();
    p.employerCity = m_employerCity->text();
    p.image = m_imageName;
    return p;
}

// Ids of the selected disease items, in list order, read from Qt::UserRole.
QList<qint64> PatientFileScreen::chosenDiseases() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_diseases->count(); ++i) {
        if (m_diseases->item(i)->isSelected())
            ids << m_diseases->item(i)->data(Qt::UserRole).toLongLong();
    }
    return ids;
}

// Goes through the checks in list order; the first failed one shows its message, as a warning when
// exclamation is set and as information otherwise, puts the focus on its field when it has one,
// and returns true. Example: a new patient with a blank first name and Select as sex gets only the
// first name message. For an edit the file number comes first, and sex and title are not checked.
bool PatientFileScreen::checksFail(bool forEdit)
{
    struct Check {
        bool failed;
        QString message;
        bool exclamation;
        QWidget* focus;
    };
    const Check fileNumber {
        m_fileNumber->text().trimmed().isEmpty(), tr("File Number Cannot be blank"), false, nullptr};
    // A name of blanks is as empty as no name: it would be stored empty.
    const Check first {
        m_firstName->text().trimmed().isEmpty(), tr("Please enter Patient First Name"), true, m_firstName};
    const Check last {m_lastName->text().trimmed().isEmpty(), tr("Please enter Patient Last Name"), true, m_lastName};
    const Check sex {m_sex->currentText() == selectEntry(), tr("Please Select Sex"), false, m_sex};
    const Check title {m_title->currentText() == selectEntry(), tr("Please Select Title"), false, m_title};
    const Check doctor {m_doctor->currentText() == selectEntry(), tr("Please select the Doctor!!!"), true, m_doctor};
    // Unlike the names, the mobile is not trimmed: a mobile of blanks passes.
    const Check mobile {m_mobile->text().isEmpty(), tr("Please enter Patient Mobile No."), true, m_mobile};
    const QDate dateOfBirth = m_dateOfBirth->value();
    // No date gives an invalid QDate, which passes; only a date after today fails.
    const Check born {dateOfBirth.isValid() && dateOfBirth > QDate::currentDate(),
        tr("Date of Birth cannot be in the future"), false, m_dateOfBirth};
    const QList<Check> checks = forEdit ? QList<Check> {fileNumber, first, last, doctor, mobile, born}
                                        : QList<Check> {first, last, fileNumber, sex, title, doctor, mobile, born};
    for (const Check& c : checks) {
        if (!c.failed)
            continue;
        if (c.exclamation)
            warning(c.message);
        else
            information(c.message);
        if (c.focus)
            c.focus->setFocus();
        return true;
    }
    return false;
}

// No path or a refused name gives no photo name and clears the photo. Otherwise the photo is shown
// again and copied into the images folder, and the name PatientPhotos::store returns becomes
// m_imageName. Both writes call it only after their checks pass, so a refused save copies nothing.
QString PatientFileScreen::storedPhoto()
{
    if (m_photoPath.isEmpty() || !PatientPhotos::acceptedName(m_photoPath)) {
        clearPhoto();
        return {};
    }
    showPhoto(m_photoPath);
    m_imageName = PatientPhotos::store(m_ctx.folder().imagesFolder(), m_photoPath);
    return m_imageName;
}

// The file number, insurance number and similar patient checks run before the write; insert can
// still refuse a number, as another workstation may take it between the check and the write.
void PatientFileScreen::savePatient()
{
    guarded([&] {
        if (checksFail(false))
            return;
        // Edit stays off while a new patient is saved; only showPatient turns it on.
        m_editButton->setEnabled(false);
        Patient p = typedPatient();
        const bool automatic
            = m_plan.scheme == FileNumberPlan::AutoNumber || m_plan.scheme == FileNumberPlan::AutoNumberWithLetters;
        if (m_store.fileNumberTaken(automatic ? m_fileNumber->text() : p.fileNumber)) {
            information(fileNumberTakenMessage());
            m_fileNumber->setFocus();
            return;
        }
        if (m_store.insuranceNumberTaken(p.insuranceNumber, p.insuranceId)) {
            information(tr("Duplication In Insurance Number"));
            m_insuranceNumber->setFocus();
            return;
        }
        // A similar patient only asks: Yes goes on to the write, No leaves the form as typed.
        if (const auto similar = m_store.similarPatient(p)) {
            if (!question(tr("A patient with these details already exists (File # %1). Save anyway?").arg(*similar),
                    m_ctx.title()))
                return;
        }
        p.image = storedPhoto();
        switch (m_store.insert(p, m_plan)) {
        case PatientWrite::FileNumberTaken:
            information(fileNumberTakenMessage());
            m_fileNumber->setFocus();
            return;
        case PatientWrite::InsuranceNumberTaken:
            information(tr("Duplication In Insurance Number"));
            m_insuranceNumber->setFocus();
            return;
        case PatientWrite::Written:
        case PatientWrite::ChangedElsewhere: // a new row: no other workstation can have changed it
            break;
        }
        m_firstName->setText(m_firstName->text().trimmed());
        m_lastName->setText(m_lastName->text().trimmed());
        // The search reruns before the form is cleared; it reads the search panel and
        // m_searchPatientId, not the form's fields.
        runSearch();
        clearForm();
        information(tr("New Patient information has been added successfully!!!"));
    });
}

void PatientFileScreen::editPatient()
{
    guarded([&] {
        // An edit needs a shown patient; without one nothing is checked or written.
        if (m_patientId == 0 || checksFail(true))
            return;
        Patient p = typedPatient();
        // Only the manual scheme checks the typed file number here, leaving out the shown
        // patient's own row.
        if (m_plan.scheme == FileNumberPlan::Manual && m_store.fileNumberTaken(p.fileNumber, m_patientId)) {
            information(fileNumberTakenMessage());
            m_fileNumber->setFocus();
            return;
        }
        // The buttons are set for the cleared form before the write; a change made elsewhere sets
        // them back so the user can edit again.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        p.image = storedPhoto();
        switch (m_store.update(p, m_plan.scheme)) {
        case PatientWrite::FileNumberTaken:
            information(fileNumberTakenMessage());
            return;
        case PatientWrite::ChangedElsewhere:
            // Nothing was written; what was typed stays until the user chooses.
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            if (question(tr("This patient was changed at another workstation since you opened it."
                            " Show the new details?"),
                    m_ctx.title()))
                showPatient(m_patientId, ShownFrom::PatientList);
            return;
        case PatientWrite::Written:
        case PatientWrite::InsuranceNumberTaken:
            break;
        }
        runSearch();
        // After a write the form no longer belongs to a patient, so Edit cannot write the cleared
        // form over it.
        m_patientId = 0;
        clearForm();
        information(tr("Selected Patient information has been Updated Successfully!!!"));
    });
}

void PatientFileScreen::showPatient(qint64 id, ShownFrom from)
{
    // A patient that is gone throws; the callers run this inside guarded.
    const std::optional<Patient> found = m_store.find(id);
    if (!found)
        throw std::runtime_error(
            tr("The patient no longer exists; another workstation may have removed the file.").toStdString());
    const Patient& p = *found;
    // Who opened the file is recorded before anything of it is shown.
    AuditTrail::recordRead(m_ctx.db(), QStringLiteral("PATIENT_DETAILS"), p.id, p.id);
    m_saveButton->setEnabled(false);
    m_editButton->setEnabled(true);
    clearPhoto();
    m_patientId = p.id;
    m_shownVersion = p.version;
    m_firstName->setText(p.firstName);
    m_lastName->setText(p.lastName);
    m_fileNumber->setText(p.fileNumber);
    if (p.doctorId > 0)
        showEntry(m_doctor, p.doctorId, p.doctorName);
    else
        m_doctor->setCurrentIndex(0);
    if (p.insuranceId > 0)
        showEntry(m_insurance, p.insuranceId, p.insuranceName);
    else
        m_insurance->setCurrentIndex(0);
    // No stored date shows as none, never as the date the box showed before.
    m_dateOfBirth->setValue(p.dateOfBirth);
    m_mobile->setText(p.mobile);
    m_phone->setText(p.phone);
    m_fax->setText(p.fax);
    m_email->setText(p.email);
    m_address->setText(p.address);
    m_pobox->setText(p.pobox);
    m_city->setText(p.city);
    // findData looks for the stored sex among the entries' ids; no match gives -1 and max makes it
    // index 0.
    m_sex->setCurrentIndex(std::max(0, m_sex->findData(p.sex))); // "Select" for none
    if (p.nationalityId > 0)
        showEntry(m_nationality, p.nationalityId, p.nationalityName);
    else
        showEntry(m_nationality, SeedData::defaultNationality, {});
    m_comments->setText(p.comments);
    const int title = m_title->findData(p.title);
    // Only a stored title from 1 to 4 that the list offers is shown; any other value shows the
    // first entry.
    m_title->setCurrentIndex(p.title >= 1 && p.title <= 4 && title >= 0 ? title : 0);
    // The patient's disease ids are matched against the refilled list; an id that the list no
    // longer holds selects nothing.
    fillDiseases(true);
    const QList<qint64> diseases = PatientStore::diseaseIds(p.diseases);
    for (int i = 0; i < m_diseases->count(); ++i)
        m_diseases->item(i)->setSelected(diseases.contains(m_diseases->item(i)->data(Qt::UserRole).toLongLong()));
    m_insuranceNumber->setText(p.insuranceNumber);
    m_state->setText(p.state);
    m_employer->setText(p.employer);
    m_occupation->setText(p.occupation);
    m_employerPhone->setText(p.employerPhone);
    m_employerAddress->setText(p.employerAddress);
    m_employerPobox->setText(p.employerPobox);
    m_employerCity->setText(p.employerCity);
    // The stored name and its path are kept before showing, so a following Edit finds the path in
    // storedPhoto and copies the photo again.
    if (!p.image.isEmpty()) {
        // A stored name counts only as a file name inside Images/.
        const QString file = PatientPhotos::storedPath(m_ctx.folder().imagesFolder(), p.image);
        m_imageName = p.image;
        m_photoPath = file;
        if (file.isEmpty() || showPhoto(file).image.isNull()) {
            information(
                from == ShownFrom::SearchList ? tr("Picture Cannot be found") : tr("Image not found at location"));
            // The message says whether the patient came from the search box or the patient list.
            return;
        }
    }
}

// Cancelling the chooser, or having none, changes nothing. A refused name or an image that does
// not decode clears the path and says why. Otherwise the path is kept and the name becomes the
// file name in capitals, so "scan.jpg" becomes "SCAN.JPG" until storedPhoto gives the stored name
// at save.
void PatientFileScreen::uploadPhoto()
{
    guarded([&] {
        const QString chosen = m_choosePhoto ? m_choosePhoto() : QString();
        if (chosen.isEmpty())
            return;
        if (!PatientPhotos::acceptedName(chosen)) {
            m_photoPath.clear();
            information(tr("Select a image file!!!"));
            m_uploadButton->setFocus();
            return;
        }
        if (const PatientPhotos::Shown shown = showPhoto(chosen); shown.image.isNull()) {
            m_photoPath.clear();
            information(PatientPhotos::refusal(shown));
            m_uploadButton->setFocus();
            return;
        }
        m_photoPath = chosen;
        m_imageName = QFileInfo(chosen).fileName().toUpper();
    });
}

// A box of blanks passes the first check, is trimmed to nothing and is then refused for having no
// "@".
void PatientFileScreen::sendEmail()
{
    guarded([&] {
        if (m_email->text().isEmpty()) {
            information(tr(" Email Address Blank "));
            return;
        }
        const QString address = m_email->text().trimmed();
        if (!address.contains(u'@')) {
            information(tr("Email address is not in the correct format"));
            return;
        }
        // The address goes into the path, percent-encoded where it must be, so
        // nothing in it can add headers or a second recipient.
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(address);
        if (m_openUrl)
            m_openUrl(url);
    });
}

// An empty patient box drops the chosen patient, so clearing it and pressing Search lists every
// patient for the chosen doctor and insurance.
void PatientFileScreen::runSearch()
{
    if (m_searchBox->text().isEmpty())
        m_searchPatientId = 0;
    const PatientListFilter filter {m_searchPatientId, chosenId(m_searchDoctor), chosenId(m_searchInsurance)};
    // One row at offset 0 is read first to learn whether anything matches; with none the message
    // shows and the pager is left as it was.
    if (m_store.list(filter, 0, 1).isEmpty()) {
        information(tr("No Results found"));
        m_patientList->show();
        return;
    }
    m_patientList->setPager(patientListPager(m_ctx.db(), filter), 100);
    m_patientList->show();
}

// Sets the filter before showing, so the search that follows lists just this patient within the
// chosen doctor and insurance.
void PatientFileScreen::chooseSearchPatient(qint64 id)
{
    // The box shows the patient's name and has closed its list.
    guarded([&] {
        m_searchPatientId = id;
        showPatient(id, ShownFrom::SearchList);
        runSearch();
    });
}

void PatientFileScreen::choosePatientRow(const QVariant& key)
{
    // A choice with no valid key, such as no row, is ignored.
    if (!key.isValid())
        return;
    guarded([&] {
        clearPhoto();
        showPatient(key.toLongLong(), ShownFrom::PatientList);
    });
}

// The selection is written in the report's formula syntax and ends up, for instance, as
// "{Patient_Details.patientId} > 0  and {patient_details.patient_doctor} = 7" for every patient of
// doctor 7. The right is checked only after it is built, and nothing is shown before.
void PatientFileScreen::printList()
{
    guarded([&] {
        QString selection = m_searchPatientId == 0
            ? QStringLiteral("{Patient_Details.patientId} > 0 ")
            : QStringLiteral("{Patient_Details.patientId} = ") + QString::number(m_searchPatientId);
        if (const qint64 doctor = chosenId(m_searchDoctor))
            selection += QStringLiteral(" and {patient_details.patient_doctor} = ") + QString::number(doctor);
        if (const qint64 company = chosenId(m_searchInsurance))
            selection += QStringLiteral(" and {patient_details.patient_insurance}=") + QString::number(company);
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_patients.rpt");
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName),
            QStringLiteral("chk_insurance=True")};
        request.selection = selection;
        showReport(request);
    });
}

// The audit trail's reads of the shown patient's file; the trail is the administrator's (Masters).
void PatientFileScreen::showWhoOpened()
{
    guarded([&] {
        if (!allowed(Right::Masters)) {
            information(notAuthorisedMessage());
            return;
        }
        if (m_patientId == 0) {
            information(tr("Select the Patient to View"));
            return;
        }
        // Without a navigator nothing opens. The handover carries the shown patient's id and the
        // trimmed full name typed in the form.
        if (Navigator* navigator = m_ctx.navigator()) {
            const QString name = m_firstName->text().trimmed() + u' ' + m_lastName->text().trimmed();
            navigator->openScreen(keys::auditTrail, QVariant::fromValue(AuditHandover {m_patientId, name, true}));
        }
    });
}

// The right is checked first, then that a patient is shown; the report selects that patient's id
// alone.
void PatientFileScreen::printPatient()
{
    guarded([&] {
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        if (m_patientId == 0) {
            information(tr("Select the Patient to View"));
            return;
        }
        ReportRequest request;
        request.templateName = QStringLiteral("CRT_PATIENT.rpt");
        request.formulas = {formula::assignText(QStringLiteral("clinic_name"), m_ctx.globals().clinicName),
            QStringLiteral("chk_insurance=True")};
        request.selection = QStringLiteral("{Patient_Details.patientId} = ") + QString::number(m_patientId);
        showReport(request);
    });
}

void PatientFileScreen::recallPatient()
{
    guarded([&] {
        if (m_patientId == 0) {
            information(tr("Select the Patient to View"));
            return;
        }
        // The dialog is modal and gets the shown id with the untrimmed first and last name; the
        // screen waits until it closes.
        RecallDialog dialog(m_ctx, m_patientId, m_firstName->text() + u' ' + m_lastName->text(), this);
        dialog.exec();
    });
}

} // namespace halvern
