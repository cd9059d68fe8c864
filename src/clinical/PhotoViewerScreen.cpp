/*
 * Shows one patient's photos as thumbnails, twelve places per page in rows of three, each with its
 * date. A handover sets the patient, and loadPictures counts the photos, closes the screen when
 * there are none, and draws page 1. showPage fetches one page from the store, records an audit
 * read for each photo and fills each Place with its file name, date text and thumbnail. A click on
 * a thumbnail reaches preview through the event filter and opens the full picture from the picture
 * folder; the Print menu grabs the window and prints it scaled onto the default printer's page.
 */
#include "clinical/PhotoViewerScreen.h"

#include "clinical/PhotoPreviewDialog.h"
#include "core/Handovers.h"
#include "core/Messenger.h"
#include "core/ScreenKeys.h"
#include "data/AuditTrail.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/PictureFile.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace halvern {

PhotoViewerScreen::PhotoViewerScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::photoViewer, parent)
    , m_store(ctx.db())
    , m_pictures(ctx.folder().imagesFolder())
{
    setObjectName(QStringLiteral("frmphotos"));
    setWindowTitle(tr("Treatment Photos"));
    createLayout();
}

// Landscape gives 96x80, portrait 80x96 and square 96x96, each fitting inside the 104x104 place
// labels.
QSize PhotoViewerScreen::thumbnailSize(const QSize& picture)
{
    if (picture.width() > picture.height())
        return {96, 80};
    if (picture.width() < picture.height())
        return {80, 96};
    return {96, 96};
}

void PhotoViewerScreen::createLayout()
{
    auto* menu = new QMenuBar(this);
    QAction* print = menu->addAction(tr("Print"));
    print->setObjectName(QStringLiteral("mnuprint"));
    QAction* close = menu->addAction(tr("Close"));
    close->setObjectName(QStringLiteral("mnuclose"));
    connect(print, &QAction::triggered, this, &PhotoViewerScreen::printPage);
    connect(close, &QAction::triggered, this, &QWidget::close);

    auto* places = new QGridLayout;
    places->setHorizontalSpacing(28);
    places->setVerticalSpacing(10);
    // Place i sits at row i / 3, column i % 3: place 7 is row 2, column 1, so twelve places make
    // four rows of three.
    for (int i = 0; i < placesPerPage; ++i) {
        Place& p = m_places[size_t(i)];
        p.picture = new QLabel;
        p.picture->setObjectName(QStringLiteral("Imgpreview_%1").arg(i));
        p.picture->setFixedSize(104, 104);
        p.picture->setAlignment(Qt::AlignCenter);
        p.picture->setFrameShape(QFrame::StyledPanel);
        p.picture->setCursor(Qt::PointingHandCursor);
        // Filtering this label's events lets eventFilter turn a click on it into a preview.
        p.picture->installEventFilter(this);
        p.date = new QLabel;
        p.date->setObjectName(QStringLiteral("lbldate_%1").arg(i));
        p.date->setAlignment(Qt::AlignCenter);
        // Filling the background makes the date label paint its Window colour, which printPage
        // sets.
        p.date->setAutoFillBackground(true);
        auto* cell = new QVBoxLayout;
        cell->addWidget(p.picture, 0, Qt::AlignHCenter);
        cell->addWidget(p.date);
        places->addLayout(cell, i / 3, i % 3);
    }
    m_previousButton = form::button(tr("< Prev"), QStringLiteral("cmdprev"));
    m_nextButton = form::button(tr("Next >"), QStringLiteral("cmdnext"));
    // Both buttons stay hidden until loadPictures knows whether there is more than one page.
    m_previousButton->hide();
    m_nextButton->hide();
    connect(m_previousButton, &QPushButton::clicked, this, &PhotoViewerScreen::previousPage);
    connect(m_nextButton, &QPushButton::clicked, this, &PhotoViewerScreen::nextPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_previousButton);
    buttons->addWidget(m_nextButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addStretch();
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(places);
    centred->addStretch();
    layout->addLayout(centred);
    layout->addLayout(buttons);
    layout->addStretch();
    setAutoFillBackground(true);
}

void PhotoViewerScreen::handOver(const QVariant& argument)
{
    // An argument that is not a PhotoHandover is ignored, leaving the screen as it was.
    if (!argument.canConvert<PhotoHandover>())
        return;
    m_patientId = argument.value<PhotoHandover>().patientId;
    guarded([&] { loadPictures(); });
}

void PhotoViewerScreen::loadPictures()
{
    for (Place& p : m_places)
        p.date->clear();
    m_photoCount = m_store.countOf(m_patientId);
    // With no photos the user is told and the screen closes before any page is drawn.
    if (m_photoCount == 0) {
        m_ctx.messenger().information(tr("No Photos to View"), tr("Photos Preview"));
        close();
        return;
    }
    // Rounds up: 13 photos give (13 + 11) / 12 = 2 pages, 12 photos give 1.
    m_pageCount = (m_photoCount + placesPerPage - 1) / placesPerPage;
    m_page = 1;
    m_previousButton->hide();
    // Next shows only when there is a second page; Prev appears once Next is pressed.
    m_nextButton->setVisible(m_photoCount > placesPerPage);
    showPage(1);
}

void PhotoViewerScreen::showPage(int page)
{
    // Page p starts at offset (p - 1) * 12, so page 2 asks for the 13th to 24th photos by photo
    // number.
    const QList<PhotoRecord> photos = m_store.photosOf(m_patientId, (page - 1) * placesPerPage, placesPerPage);
    for (const PhotoRecord& photo : photos) {
        // Each photo about to be shown is logged as a read of rxphotos keyed "patientId/photoNum",
        // e.g. patient 5, photo 3 as "5/3".
        AuditTrail::record(m_ctx.db(), QStringLiteral("read"), QStringLiteral("rxphotos"),
            QStringLiteral("%1/%2").arg(photo.patientId).arg(photo.photoNum), photo.patientId);
    }
    for (int i = 0; i < placesPerPage; ++i) {
        Place& p = m_places[size_t(i)];
        p.picture->clear();
        p.date->clear();
        // Every place is cleared first, so places past the last photo of a short page stay empty
        // and preview ignores them.
        p.fileName.clear();
        p.dateText.clear();
        if (i >= photos.size())
            continue;
        const PhotoRecord& photo = photos.at(i);
        p.fileName = photo.path;
        p.dateText = photo.date.toString(QStringLiteral("dd MMM yyyy"));
        p.date->setText(p.dateText);
        // Decoded straight at thumbnail size: a page of camera pictures opens quickly.
        QImage thumbnail;
        if (!photo.path.isEmpty())
            thumbnail = picture::readFile(m_pictures.pathOf(photo.path), &PhotoViewerScreen::thumbnailSize).image;
        // A record without a file name shows a blank place; a named file that cannot be read shows
        // "Picture not found".
        if (!thumbnail.isNull()) {
            p.picture->setPixmap(QPixmap::fromImage(thumbnail));
        } else if (!photo.path.isEmpty()) {
            p.picture->setText(tr("Picture\nnot found"));
        }
    }
}

void PhotoViewerScreen::nextPage()
{
    m_previousButton->show();
    // The page number only advances while below the page count, so it never passes the last page.
    if (m_page < m_pageCount)
        guarded([&] { showPage(++m_page); });
}

void PhotoViewerScreen::previousPage()
{
    // The page number never drops below 1.
    if (m_page > 1)
        guarded([&] { showPage(--m_page); });
}

bool PhotoViewerScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only the button release opens a preview, and returning true stops the label from handling
    // it; other events and objects go on to Screen's filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < placesPerPage; ++i) {
            if (watched == m_places[size_t(i)].picture) {
                preview(i);
                return true;
            }
        }
    }
    return Screen::eventFilter(watched, event);
}

void PhotoViewerScreen::preview(int place)
{
    const Place& p = m_places[size_t(place)];
    if (p.fileName.isEmpty())
        return;
    // The full picture is read again from the folder by file name rather than reusing the
    // thumbnail.
    const QImage image = m_pictures.load(p.fileName);
    if (image.isNull()) {
        m_ctx.messenger().information(
            tr("The picture %1 is missing from the picture folder or cannot be read.").arg(p.fileName), QString());
        return;
    }
    auto* dialog = new PhotoPreviewDialog(image, p.dateText, this);
    // The dialog deletes itself when closed; show() opens it without blocking, so several previews
    // can be open at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void PhotoViewerScreen::printPage()
{
    try {
        // The page prints on the window's own background colour.
        const QColor background = palette().color(QPalette::Base);
        for (Place& p : m_places) {
            QPalette pal = p.date->palette();
            pal.setColor(QPalette::Window, background);
            p.date->setPalette(pal);
        }
        QPalette own = palette();
        own.setColor(QPalette::Window, background);
        setPalette(own);
        // A missing default printer, like a printer that will not start, ends as a message through
        // the catch below.
        if (QPrinterInfo::defaultPrinter().isNull())
            throw std::runtime_error(tr("No printer is set up on this computer.").toStdString());
        QPrinter printer(QPrinterInfo::defaultPrinter());
        // Grabs the whole screen widget with its child widgets as one pixmap.
        const QPixmap image = grab();
        QPainter painter;
        if (!painter.begin(&printer))
            throw std::runtime_error(tr("The printer could not be started.").toStdString());
        const QRect page = painter.viewport();
        // Fits the grab to the page keeping its aspect ratio, and setWindow maps its pixels onto
        // that area; e.g. an 800x600 grab on a 4800x6800 viewport prints as 4800x3600.
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(image.rect());
        painter.drawPixmap(0, 0, image);
        painter.end();
    } catch (const std::exception& e) {
        m_ctx.messenger().information(QString::fromStdString(e.what()), QString());
    }
}

} // namespace halvern
