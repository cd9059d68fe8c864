#include "clinical/PhotoEntryScreen.h"

#include "clinical/CandidatePopup.h"
#include "clinical/LimitedTextEdit.h"
#include "core/Handovers.h"
#include "core/Navigator.h"
#include "core/ScreenKeys.h"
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
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

constexpr QSize pictureBox(240, 200);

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
    setWindowTitle(QStringLiteral("Photos"));
    m_chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), QString(), PictureFolder::fileFilter());
    };
    createLayout();
    connectSignals();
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
    m_patientEdit = form::lineEdit(QStringLiteral("txtpat"), 100);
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
    m_uploadButton = form::button(QStringLiteral("Upload"), QStringLiteral("cmdupload"));
    m_viewButton = form::button(QStringLiteral("View Photo"), QStringLiteral("cmdview"));
    m_addButton = form::button(QStringLiteral("Add"), QStringLiteral("cmdadd"));
    m_editButton = form::button(QStringLiteral("Edit"), QStringLiteral("cmdedit"));
    m_saveButton = form::button(QStringLiteral("Save"), QStringLiteral("cmdsave"));
    m_deleteButton = form::button(QStringLiteral("Delete"), QStringLiteral("cmddelete"));

    auto* entry = form::panel();
    auto* grid = form::fieldGrid(entry);
    grid->addWidget(form::label(QStringLiteral("Patient"), m_patientEdit, true), 0, 0);
    grid->addWidget(m_patientEdit, 0, 1);
    grid->addWidget(form::label(QStringLiteral("Date"), m_dateEdit), 1, 0);
    grid->addWidget(m_dateEdit, 1, 1, Qt::AlignLeft);
    auto* notesLabel = form::label(QStringLiteral("Notes"), m_notesEdit);
    notesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(notesLabel, 2, 0);
    grid->addWidget(m_notesEdit, 2, 1);
    grid->setRowStretch(3, 1);
    // The picture on the right, with its two buttons under it.
    auto* pictureColumn = new QVBoxLayout;
    auto* imageLabel = new QLabel(QStringLiteral("Image"));
    imageLabel->setBuddy(m_uploadButton);
    pictureColumn->addWidget(imageLabel);
    pictureColumn->addWidget(m_pictureLabel);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_uploadButton);
    pictureButtons->addWidget(m_viewButton);
    pictureColumn->addLayout(pictureButtons);
    grid->addLayout(pictureColumn, 0, 2, 5, 1);
    grid->addLayout(form::buttonRow({m_addButton, m_editButton, m_saveButton, m_deleteButton}), 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(16);

    m_searchEdit = form::lineEdit(QStringLiteral("txtsearch"), 100);
    m_searchEdit->setMinimumWidth(240);
    ignoreTypedInput(m_searchEdit); // a search, not input to keep
    m_searchButton = form::button(QStringLiteral("Search"), QStringLiteral("cmdsearch"));
    auto* search = new QGroupBox(QStringLiteral("Search"));
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(form::label(QStringLiteral("Patient"), m_searchEdit));
    searchLayout->addWidget(m_searchEdit);
    searchLayout->addWidget(m_searchButton);
    searchLayout->addStretch();

    m_photoGrid = new RecordGrid(QStringLiteral("PATIENT PHOTOS"),
        {QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Date"),
            QStringLiteral("Photo Number"), QStringLiteral("Notes")});
    m_photoGrid->setObjectName(QStringLiteral("datagrid1"));
    m_photoGrid->setMinimumSize(760, 230);
    m_photoGrid->setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(entry);
    layout->addWidget(search);
    layout->addWidget(m_photoGrid, 1);

    m_entryCandidates = new RecordGrid(QString(),
        {QStringLiteral("Firstname"), QStringLiteral("Lastname"), QStringLiteral("Mobile "), QStringLiteral("File#")},
        this);
    m_entryCandidates->setObjectName(QStringLiteral("patidatagrid"));
    candidatepopup::prepare(m_entryCandidates, {110, 110, 100, 70});
    m_searchCandidates = new RecordGrid(QString(),
        {QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Mobile "),
            QStringLiteral("reg no")},
        this);
    m_searchCandidates->setObjectName(QStringLiteral("Searchdgrid"));
    candidatepopup::prepare(m_searchCandidates, {110, 110, 100, 70});

    setTabOrder(m_patientEdit, m_dateEdit);
    setTabOrder(m_dateEdit, m_notesEdit);
    setTabOrder(m_notesEdit, m_uploadButton);
}

void PhotoEntryScreen::connectSignals()
{
    m_patientEdit->installEventFilter(this);
    m_searchEdit->installEventFilter(this);
    connect(m_patientEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_busy)
            guardedPhoto([&] { entryTyped(); });
    });
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_busy)
            guardedPhoto([&] { searchTyped(); });
    });
    connect(m_entryCandidates, &RecordGrid::rowChosen, this, [this](const QVariant& k) { pickEntryCandidate(k); });
    connect(m_searchCandidates, &RecordGrid::rowChosen, this, [this](const QVariant& k) { pickSearchCandidate(k); });
    connect(m_photoGrid, &RecordGrid::rowChosen, this, [this](const QVariant& k) { selectRecord(k); });
    connect(m_uploadButton, &QPushButton::clicked, this, &PhotoEntryScreen::uploadPicture);
    connect(m_saveButton, &QPushButton::clicked, this, &PhotoEntryScreen::savePhoto);
    connect(m_editButton, &QPushButton::clicked, this, &PhotoEntryScreen::changePhoto);
    connect(m_deleteButton, &QPushButton::clicked, this, &PhotoEntryScreen::deletePhoto);
    connect(m_addButton, &QPushButton::clicked, this, &PhotoEntryScreen::addPhoto);
    connect(m_searchButton, &QPushButton::clicked, this, &PhotoEntryScreen::searchPhotos);
    connect(m_viewButton, &QPushButton::clicked, this, &PhotoEntryScreen::viewPhotos);
}

bool PhotoEntryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // Down moves into the open candidate list, where Enter or a click picks.
        RecordGrid* list = watched == m_patientEdit ? m_entryCandidates
            : watched == m_searchEdit               ? m_searchCandidates
                                                    : nullptr;
        if (list && list->isVisible() && list->rowCount() > 0) {
            list->table()->setFocus();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void PhotoEntryScreen::resetEntry()
{
    {
        const QScopedValueRollback busy(m_busy, true);
        m_patientEdit->clear();
    }
    m_entryCandidates->hide();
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

void PhotoEntryScreen::entryTyped()
{
    m_saveButton->setEnabled(false);
    const QString typed = m_patientEdit->text();
    if (typed.isEmpty() || m_recordLoaded) {
        m_entryCandidates->hide();
        return;
    }
    QList<GridRow> rows;
    for (const PatientCandidate& c : m_store.entryCandidates(typed))
        rows.append({c.id, {c.firstName, c.lastName, c.mobile, c.fileNo}});
    m_entryCandidates->setRows(rows);
    candidatepopup::showUnder(m_entryCandidates, m_patientEdit, 400);
}

void PhotoEntryScreen::searchTyped()
{
    const QString typed = m_searchEdit->text();
    if (typed.isEmpty()) {
        m_searchCandidates->hide();
        return;
    }
    QList<GridRow> rows;
    for (const PatientCandidate& c : m_store.searchCandidates(typed))
        rows.append({c.id, {c.firstName, c.lastName, c.mobile, c.fileNo}});
    m_searchCandidates->setRows(rows);
    candidatepopup::showUnder(m_searchCandidates, m_searchEdit, 400);
}

void PhotoEntryScreen::pickEntryCandidate(const QVariant& key)
{
    const int row = m_entryCandidates->rowOfKey(key);
    if (row < 0)
        return;
    {
        const QScopedValueRollback busy(m_busy, true);
        m_patientEdit->setText(m_entryCandidates->cell(row, 0) + u' ' + m_entryCandidates->cell(row, 1));
    }
    m_currentPatientId = key.toLongLong();
    m_saveButton->setEnabled(true);
    m_entryCandidates->hide();
}

void PhotoEntryScreen::pickSearchCandidate(const QVariant& key)
{
    const int row = m_searchCandidates->rowOfKey(key);
    if (row < 0)
        return;
    if (!m_searchCandidates->cell(row, 0).isEmpty()) {
        const QScopedValueRollback busy(m_busy, true);
        m_searchEdit->setText(m_searchCandidates->cell(row, 0) + u' ' + m_searchCandidates->cell(row, 1));
    }
    m_currentPatientId = key.toLongLong();
    m_searchCandidates->hide();
}

void PhotoEntryScreen::selectRecord(const QVariant& key)
{
    guardedPhoto([&] {
        const QVariantList parts = key.toList();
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
        m_recordLoaded = true;
        m_editButton->setEnabled(true);
        m_addButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
        m_saveButton->setEnabled(false);
        m_currentPatientId = record->patientId;
        m_shown = RecordKey {record->patientId, record->photoNum};
        m_picked = {};
        if (record->path.isEmpty()) {
            m_imageText.clear();
            m_imageName.clear();
            showPicture({});
        } else {
            m_imageText = m_imageName = record->path;
            // A missing picture shows as missing, never as the picture shown before.
            showPicture(m_pictures.load(record->path), QStringLiteral("Picture not found"));
        }
        {
            const QScopedValueRollback busy(m_busy, true);
            m_patientEdit->setText(record->firstName + u' ' + record->lastName);
        }
        m_entryCandidates->hide();
        if (record->date.isValid())
            m_dateEdit->setDate(record->date);
        m_notesEdit->setPlainText(record->notes);
    });
}

bool PhotoEntryScreen::patientChosen()
{
    if (m_patientEdit->text().isEmpty() || m_currentPatientId <= 0) {
        tell(QStringLiteral("Select Patient"));
        m_patientEdit->setFocus();
        return false;
    }
    return true;
}

void PhotoEntryScreen::uploadPicture()
{
    guardedPhoto([&] {
        const QString path = m_chooseFile(this);
        if (path.isEmpty())
            return;
        // Checked here, so an unreadable file never reaches the record.
        m_picked = PictureFolder::pick(path);
        showPicture(m_picked.image);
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
            tell(QStringLiteral("Please upload then photo selected"));
            return;
        }
        const QString stored = m_pictures.store(m_picked);
        m_store.insert(m_currentPatientId, m_dateEdit->date(), m_notesEdit->toPlainText(), stored);
        tell(QStringLiteral("Photo saved"));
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
        if (!m_picked.isNull())
            m_imageName = m_pictures.store(m_picked);
        else if (!PictureFolder::hasPictureExtension(m_imageName))
            m_imageName.clear();
        m_store.update(
            m_shown->patientId, m_shown->photoNum, m_dateEdit->date(), m_notesEdit->toPlainText(), m_imageName);
        tell(QStringLiteral("Photo Updated"));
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
        if (!m_ctx.messenger().ask(Messenger::Icon::None, QStringLiteral("Are You Sure You want to delete the Record?"),
                QStringLiteral("Delete")))
            return;
        // Only the record shown; its picture file stays in the folder.
        m_store.remove(m_shown->patientId, m_shown->photoNum);
        resetEntry();
        fillList(0);
        tell(QStringLiteral("Photo Deleted"));
        m_addButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        m_saveButton->setEnabled(false);
    });
}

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
        // A typed name without a picked patient lists nothing, as no patient has id 0.
        fillList(m_searchEdit->text().isEmpty() ? 0 : (m_currentPatientId > 0 ? m_currentPatientId : -1));
        const QScopedValueRollback busy(m_busy, true);
        m_searchEdit->clear();
        m_searchCandidates->hide();
    });
}

void PhotoEntryScreen::viewPhotos()
{
    guardedPhoto([&] {
        if ((m_patientEdit->text().isEmpty() && m_searchEdit->text().isEmpty()) || m_currentPatientId <= 0) {
            tell(QStringLiteral("Please select patient"));
            return;
        }
        if (Navigator* navigator = m_ctx.navigator())
            navigator->openScreen(keys::photoViewer, QVariant::fromValue(PhotoHandover {m_currentPatientId}));
    });
}

} // namespace halvern
