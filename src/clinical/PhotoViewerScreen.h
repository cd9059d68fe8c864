#pragma once

#include "clinical/PhotoRecordStore.h"
#include "clinical/PictureFolder.h"
#include "core/Screen.h"

#include <array>

class QLabel;
class QPushButton;

namespace halvern {

// "Treatment Photos": one patient's photos as thumbnails, twelve to a page,
// each with its date; a click previews the photo at its own size.
class PhotoViewerScreen : public Screen {
    Q_OBJECT
public:
    static constexpr int placesPerPage = 12;

    explicit PhotoViewerScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Takes a PhotoHandover: the patient whose photos to show.
    void handOver(const QVariant& argument) override;

    // The thumbnail size for a picture of this size.
    static QSize thumbnailSize(const QSize& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QLabel* picture = nullptr;
        QLabel* date = nullptr;
        QString fileName;
        QString dateText;
    };

    void createLayout();
    void loadPictures();
    void showPage(int page);
    void nextPage();
    void previousPage();
    void preview(int place);
    void printPage();

    PhotoRecordStore m_store;
    PictureFolder m_pictures;
    std::array<Place, placesPerPage> m_places;
    QPushButton* m_previousButton;
    QPushButton* m_nextButton;
    qint64 m_patientId = 0;
    int m_photoCount = 0;
    int m_pageCount = 0;
    int m_page = 1;
};

} // namespace halvern
