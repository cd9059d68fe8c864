/*
 * Keeps photos of patients: a picture file in the pictures folder and a row in the photo store
 * holding its patient, date, notes and file name. The entry panel fills a record, the search box
 * filters the paged grid, and choosing a grid row loads that record back into the panel for Edit
 * or Delete. Edit and Delete send the version of the record as shown, and a refused write lets the
 * user reload the stored record. Both patient boxes feed m_currentPatientId, which View Photo
 * hands to the photo viewer screen. Each action runs inside guardedPhoto.
 */
#include "clinical/PhotoEntryScreen.h"

#include "clinical/LimitedTextEdit.h"
#include "core/Handovers.h"
#include "core/Navigator.h"
#include "core/ScreenKeys.h"
#include "data/AuditTrail.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

// The label is fixed at this size, and showPicture scales pictures to 4 pixels less each way (236
// by 196) so they sit inside the box frame.
constexpr QSize pictureBox(240, 200);

// An invalid date shows as an empty grid cell.
QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd MMM yyyy")) : QString();
}

} // namespace

PhotoEntryScreen::PhotoEntryScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::photos, parent)
    , m_store(ctx.db())
    , m_pictures(ctx.folder().imagesFolder())
{
    setObjectName(QStringLiteral("frm_photoentry"));
    setWindowTitle(tr("Photos"));
    // The chooser is held in m_chooseFile, and uploadPicture calls it through that member.
    m_chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, tr("Open"), QString(), PictureFolder::fileFilter());
    };
    createLayout();
    connectSignals();
    // Until a record is chosen from the grid only Add is usable. Save waits for a patient pick in
    // the entry box.
    m_addButton->setEnabled(true);
    m_editButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    guardedPhoto([&] {
        resetEntry();
        fillList(0);
    });
}

void PhotoEntryScreen::createLayout()
{
    // The entry box finds a patient by full name, mobile or file number; the search box by
    // first name, last name, mobile or file number.
    PatientDirectory& directory = PatientDirectory::of(m_ctx.db());
    m_patientEdit = new PatientBox(directory, QStringLiteral("txtpat"), QStringLiteral("patidatagrid"),
        {{PatientBox::Column::FirstName, tr("Firstname"), 110}, {PatientBox::Column::LastName, tr("Lastname"), 110},
            {PatientBox::Column::Mobile, tr("Mobile "), 100}, {PatientBox::Column::FileNumber, tr("File#"), 70}},
        {.match = PatientTextMatch::FullNameOrNumbers, .listWidth = 400});
    m_patientEdit->setMinimumWidth(240);
    m_notesEdit = new LimitedTextEdit(PhotoRecordStore::notesLimit);
    m_notesEdit->setObjectName(QStringLiteral("txtnotes"));
    m_notesEdit->setFixedHeight(90);
    m_dateEdit = new QDateEdit;
    m_dateEdit->setObjectName(QStringLiteral("dtp1"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_pictureLabel = new QLabel;
    m_pictureLabel->setObjectName(QStringLiteral("img_Photo"));
    m_pictureLabel->setFixedSize(pictureBox);
    m_pictureLabel->setFrameShape(QFrame::Box);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setStyleSheet(QStringLiteral("QLabel#img_Photo { background: white; color: #777; }"));
    m_uploadButton = form::button(tr("Upload"), QStringLiteral("cmdupload"));
    m_viewButton = form::button(tr("View Photo"), QStringLiteral("cmdview"));
    m_addButton = form::button(tr("Add"), QStringLiteral("cmdadd"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmdedit"));
    m_saveButton = form::button(tr("Save"), QStringLiteral("cmdsave"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmddelete"));

    auto* entry = form::panel();
    auto* grid = form::fieldGrid(entry);
    grid->addWidget(form::label(tr("Patient"), m_patientEdit, true), 0, 0);
    grid->addWidget(m_patientEdit, 0, 1);
    grid->addWidget(form::label(tr("Date"), m_dateEdit), 1, 0);
    grid->addWidget(m_dateEdit, 1, 1, Qt::AlignLeft);
    auto* notesLabel = form::label(tr("Notes"), m_notesEdit);
    notesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(notesLabel, 2, 0);
    grid->addWidget(m_notesEdit, 2, 1);
    grid->setRowStretch(3, 1);
    // The picture on the right, with its two buttons under it.
    auto* pictureColumn = new QVBoxLayout;
    auto* imageLabel = new QLabel(tr("Image"));
    imageLabel->setBuddy(m_uploadButton);
    pictureColumn->addWidget(imageLabel);
    pictureColumn->addWidget(m_pictureLabel);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_uploadButton);
    pictureButtons->addWidget(m_viewButton);
    pictureColumn->addLayout(pictureButtons);
    // The picture column spans the first five grid rows in column 2. The button row spans the
    // label and field columns on row 4 beside it.
    grid->addLayout(pictureColumn, 0, 2, 5, 1);
    grid->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton}), 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(16);

    m_searchEdit = new PatientBox(directory, QStringLiteral("txtsearch"), QStringLiteral("Searchdgrid"),
        {{PatientBox::Column::FirstName, tr("First Name"), 110}, {PatientBox::Column::LastName, tr("Last Name"), 110},
            {PatientBox::Column::Mobile, tr("Mobile "), 100}, {PatientBox::Column::FileNumber, tr("reg no"), 70}},
        {.match = PatientTextMatch::EachText, .listWidth = 400});
    m_searchEdit->setMinimumWidth(240);
    ignoreTypedInput(m_searchEdit); // a search, not input to keep
    m_searchButton = form::button(tr("Search"), QStringLiteral("cmdsearch"));
    auto* search = new QGroupBox(tr("Search"));
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(form::label(tr("Patient"), m_searchEdit));
    searchLayout->addWidget(m_searchEdit);
    searchLayout->addWidget(m_searchButton);
    searchLayout->addStretch();

    m_photoGrid = new RecordGrid(tr("PATIENT PHOTOS"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "First Name"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Last Name"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Date"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Photo Number"),
            QT_TRANSLATE_NOOP("halvern::RecordGrid", "Notes")});
    m_photoGrid->setObjectName(QStringLiteral("datagrid1"));
    // The Date column uses the same display format as the date edit. Photo Number is typed as a
    // number and right aligned below.
    m_photoGrid->setColumnTypes({CellType::Text, CellType::Text, CellType::Date, CellType::Number, CellType::Text},
        QStringLiteral("dd MMM yyyy"));
    m_photoGrid->setMinimumSize(760, 230);
    m_photoGrid->setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(entry);
    layout->addWidget(search);
    layout->addWidget(m_photoGrid, 1);

    // Tab runs from patient to date, then notes, then Upload, in reading order.
    setTabOrder(m_patientEdit, m_dateEdit);
    setTabOrder(m_dateEdit, m_notesEdit);
    setTabOrder(m_notesEdit, m_uploadButton);
}

void PhotoEntryScreen::connectSignals()
{
    // Typing in the entry box holds Save back until a patient is picked again.
    connect(m_patientEdit, &QLineEdit::textEdited, this, [this] { m_saveButton->setEnabled(false); });
    connect(m_patientEdit, &PatientBox::patientPicked, this, &PhotoEntryScreen::pickEntryPatient);
    connect(m_searchEdit, &PatientBox::patientPicked, this, &PhotoEntryScreen::pickSearchPatient);
    // A patient whose name was typed over is no longer the one View Photo shows.
    connect(m_patientEdit, &PatientBox::pickForgotten, this, [this] {
        if (m_currentFrom == PickedIn::Entry)
            m_currentPatientId = 0;
    });
    connect(m_searchEdit, &PatientBox::pickForgotten, this, [this] {
        if (m_currentFrom == PickedIn::Search)
            m_currentPatientId = 0;
    });
    // The key is the QVariantList {patientId, photoNum} that fillList gives each row.
    connect(m_photoGrid, &RecordGrid::rowChosen, this, [this](const QVariant& k) { selectRecord(k); });
    connect(m_uploadButton, &QPushButton::clicked, this, &PhotoEntryScreen::uploadPicture);
    connect(m_saveButton, &QPushButton::clicked, this, &PhotoEntryScreen::savePhoto);
    connect(m_editButton, &QPushButton::clicked, this, &PhotoEntryScreen::changePhoto);
    connect(m_deleteButton, &QPushButton::clicked, this, &PhotoEntryScreen::deletePhoto);
    connect(m_addButton, &QPushButton::clicked, this, &PhotoEntryScreen::addPhoto);
    connect(m_searchButton, &QPushButton::clicked, this, &PhotoEntryScreen::searchPhotos);
    connect(m_viewButton, &QPushButton::clicked, this, &PhotoEntryScreen::viewPhotos);
}

// Returns the panel to a blank new entry. It clears the shown record key and any picked picture,
// so Edit and Delete have nothing to act on. It also opens the patient list again, which
// selectRecord closes.
void PhotoEntryScreen::resetEntry()
{
    m_patientEdit->forget();
    m_patientEdit->setListAllowed(true);
    m_saveButton->setEnabled(false);
    m_notesEdit->clear();
    m_dateEdit->setDate(QDate::currentDate());
    showPicture({});
    m_recordLoaded = false;
    m_imageText.clear();
    m_imageName.clear();
    m_picked = {};
    m_shown.reset();
}

// patientId is captured by value, so every page of one list uses the same filter. Pages are
// fetched 100 rows at a time.
void PhotoEntryScreen::fillList(qint64 patientId)
{
    m_photoGrid->setPager(
        [this, patientId](int offset, int limit) {
            QList<GridRow> rows;
            for (const PhotoRecord& p : m_store.list(patientId, offset, limit)) {
                rows.append({QVariantList {p.patientId, p.photoNum},
                    {p.firstName, p.lastName, dateText(p.date), QString::number(p.photoNum), p.notes}});
            }
            return rows;
        },
        100);
}

// A null image clears the pixmap and shows missingText instead. Otherwise the aspect ratio is
// kept, so a 1000 by 500 picture becomes 236 by 118.
void PhotoEntryScreen::showPicture(const QImage& image, const QString& missingText)
{
    if (image.isNull()) {
        m_pictureLabel->setPixmap(QPixmap());
        m_pictureLabel->setText(missingText);
        return;
    }
    m_pictureLabel->setPixmap(
        QPixmap::fromImage(image.scaled(pictureBox - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Only a pick in the entry box enables Save. Typing in that box disables it again.
void PhotoEntryScreen::pickEntryPatient(qint64 id)
{
    m_currentPatientId = id;
    m_currentFrom = PickedIn::Entry;
    m_saveButton->setEnabled(true);
}

void PhotoEntryScreen::pickSearchPatient(qint64 id)
{
    m_currentPatientId = id;
    m_currentFrom = PickedIn::Search;
}

void PhotoEntryScreen::selectRecord(const QVariant& key)
{
    guardedPhoto([&] {
        const QVariantList parts = key.toList();
        // A key without exactly two parts is ignored.
        if (parts.size() != 2)
            return;
        const auto record = m_store.find(parts.at(0).toLongLong(), parts.at(1).toInt());
        if (!record) {
            // Deleted by another workstation: show the list as it is now.
            resetEntry();
            fillList(0);
            m_editButton->setEnabled(false);
            m_deleteButton->setEnabled(false);
            return;
        }
        // Each opened record is logged as a read, keyed "patientId/photoNum" such as "42/3".
        AuditTrail::record(m_ctx.db(), QStringLiteral("read"), QStringLiteral("rxphotos"),
            QStringLiteral("%1/%2").arg(record->patientId).arg(record->photoNum), record->patientId);
        m_recordLoaded = true;
        m_editButton->setEnabled(true);
        m_addButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
        m_saveButton->setEnabled(false);
        m_currentPatientId = record->patientId;
        m_currentFrom = PickedIn::Entry;
        m_shown = RecordKey {record->patientId, record->photoNum, record->version};
        // The picked picture is dropped, so Edit without a new upload keeps the stored file name
        // held in m_imageName.
        m_picked = {};
        if (record->path.isEmpty()) {
            m_imageText.clear();
            m_imageName.clear();
            showPicture({});
        } else {
            m_imageText = m_imageName = record->path;
            // A missing picture shows as missing, never as the picture shown before.
            showPicture(m_pictures.load(record->path), tr("Picture not found"));
        }
        // The list stays closed while a record is shown.
        m_patientEdit->showPatient(record->patientId, record->firstName + u' ' + record->lastName);
        m_patientEdit->setListAllowed(false);
        // With no valid stored date the date edit keeps the value it had.
        if (record->date.isValid())
            m_dateEdit->setDate(record->date);
        m_notesEdit->setPlainText(record->notes);
    });
}

bool PhotoEntryScreen::patientChosen()
{
    // Text alone is not enough: a name that was typed but never picked gives an id of 0 or below.
    if (m_patientEdit->text().isEmpty() || m_patientEdit->patientId() <= 0) {
        tell(tr("Select Patient"));
        m_patientEdit->setFocus();
        return false;
    }
    return true;
}

void PhotoEntryScreen::uploadPicture()
{
    guardedPhoto([&] {
        const QString path = m_chooseFile(this);
        // An empty path means the dialog was cancelled, and the current picture stays.
        if (path.isEmpty())
            return;
        // Checked here, so an unreadable file never reaches the record.
        m_picked = PictureFolder::pick(path);
        showPicture(m_picked.image);
        // m_imageText keeps the full path chosen, while m_imageName keeps only the file name.
        m_imageText = path;
        m_imageName = QFileInfo(path).fileName();
    });
}

void PhotoEntryScreen::savePhoto()
{
    guardedPhoto([&] {
        if (!patientChosen())
            return;
        if (m_picked.isNull()) {
            m_imageName.clear();
            tell(tr("Please upload then photo selected"));
            return;
        }
        // The patient the entry box shows, whichever list was used last.
        const qint64 patientId = m_patientEdit->patientId();
        // The store insert runs as the callback of storeWithRecord with the stored file name. The
        // record is therefore written with the name the folder gave the picture.
        m_pictures.storeWithRecord(m_picked, [&](const QString& stored) {
            m_store.insert(patientId, m_dateEdit->date(), m_notesEdit->toPlainText(), stored);
        });
        tell(tr("Photo saved"));
        // After a save the panel is blanked and the grid shows the unfiltered list again.
        resetEntry();
        fillList(0);
        m_addButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    });
}

void PhotoEntryScreen::changePhoto()
{
    guardedPhoto([&] {
        if (!patientChosen() || !m_shown)
            return;
        // Thrown out of the picture's store, so a picture saved for a refused change goes again.
        struct Refused {
            sql::VersionedWrite outcome;
        };
        // Every outcome other than Written is thrown as Refused, leaving the success steps below
        // unreached.
        const auto update = [&](const QString& fileName) {
            const sql::VersionedWrite written = m_store.update(m_shown->patientId, m_shown->photoNum, m_shown->version,
                m_dateEdit->date(), m_notesEdit->toPlainText(), fileName);
            if (written != sql::VersionedWrite::Written)
                throw Refused {written};
        };
        try {
            if (!m_picked.isNull()) {
                // With a new picture, m_imageName takes the name returned by storeWithRecord.
                m_imageName = m_pictures.storeWithRecord(m_picked, update);
            } else {
                // Without a new picture the record keeps its own, old .pnt pictures included.
                if (!PictureFolder::keepableName(m_imageName))
                    m_imageName.clear();
                update(m_imageName);
            }
        } catch (const Refused& refused) {
            // After a refusal the panel keeps the typed values and no success message is shown.
            showStoredIfWanted(refused.outcome);
            return;
        }
        tell(tr("Photo Updated"));
        resetEntry();
        fillList(0);
        m_addButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
    });
}

void PhotoEntryScreen::deletePhoto()
{
    guardedPhoto([&] {
        if (!patientChosen() || !m_shown)
            return;
        if (!m_ctx.messenger().ask(
                Messenger::Icon::None, tr("Are You Sure You want to delete the Record?"), tr("Delete")))
            return;
        // Only the record shown; its picture file stays in the folder.
        const sql::VersionedWrite removed = m_store.remove(m_shown->patientId, m_shown->photoNum, m_shown->version);
        // Only a concurrent change offers the reload. A record already gone is treated as deleted,
        // with its own message in place of "Photo Deleted".
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            showStoredIfWanted(removed);
            return;
        }
        resetEntry();
        fillList(0);
        tell(
            removed == sql::VersionedWrite::Gone ? goneElsewhereMessage(RecordKind::PhotoRecord) : tr("Photo Deleted"));
        m_addButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        m_saveButton->setEnabled(false);
    });
}

// Callers only reach this with m_shown set. Reloading goes through selectRecord with the same key,
// so the stored version replaces the shown one.
void PhotoEntryScreen::showStoredIfWanted(sql::VersionedWrite refused)
{
    // Nothing was written; the entry keeps what was typed unless the stored record is wanted.
    if (storedRecordWanted(RecordKind::PhotoRecord, refused))
        selectRecord(QVariantList {m_shown->patientId, m_shown->photoNum});
}

// The grid is left as it is; only the panel is blanked.
void PhotoEntryScreen::addPhoto()
{
    guardedPhoto([&] {
        resetEntry();
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        m_addButton->setEnabled(true);
    });
}

void PhotoEntryScreen::searchPhotos()
{
    guardedPhoto([&] {
        // The patient picked in the search box; a typed name without one lists nothing, as no
        // patient has id -1.
        fillList(m_searchEdit->text().isEmpty() ? 0 : (m_searchEdit->patientId() > 0 ? m_searchEdit->patientId() : -1));
        // Emptied after the search, the box leaves View Photo its patient.
        const qint64 current = m_currentPatientId;
        m_searchEdit->forget();
        m_currentPatientId = current;
    });
}

void PhotoEntryScreen::viewPhotos()
{
    guardedPhoto([&] {
        // Both conditions must hold: some text in either box and a positive current patient id.
        if ((m_patientEdit->text().isEmpty() && m_searchEdit->text().isEmpty()) || m_currentPatientId <= 0) {
            tell(tr("Please select patient"));
            return;
        }
        // With no navigator nothing opens and nothing is shown.
        if (Navigator* navigator = m_ctx.navigator())
            navigator->openScreen(keys::photoViewer, QVariant::fromValue(PhotoHandover {m_currentPatientId}));
    });
}

} // namespace halvern
