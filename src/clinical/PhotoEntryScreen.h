#pragma once

#include "clinical/PhotoRecordStore.h"
#include "clinical/PictureFolder.h"
#include "core/Messenger.h"
#include "core/Screen.h"

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace halvern {

class LimitedTextEdit;
class PatientBox;
class RecordGrid;

// "Photos": photo records of patients, each a picture with a date and notes.
// Pictures are copied into the clinic's picture folder; the viewer shows one
// patient's photos as thumbnails.
class PhotoEntryScreen : public Screen {
    Q_OBJECT
public:
    explicit PhotoEntryScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Asks the user for a picture file; the file dialog unless replaced (tests).
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    struct RecordKey {
        qint64 patientId = 0;
        int photoNum = 0;
        qint64 version = 0; // row_version as shown
    };

    void createLayout();
    void connectSignals();
    void resetEntry();
    void fillList(qint64 patientId);
    void showPicture(const QImage& image, const QString& missingText = {});
    void pickEntryPatient(qint64 id);
    void pickSearchPatient(qint64 id);
    void selectRecord(const QVariant& key);
    bool patientChosen();

    void uploadPicture();
    void savePhoto();
    void changePhoto();
    // After an Edit or Delete refused because another workstation changed the record.
    void showStoredIfWanted(sql::VersionedWrite refused);
    void deletePhoto();
    void addPhoto();
    void searchPhotos();
    void viewPhotos();

    // Messages of these windows: an OK button, no icon, the application title.
    void tell(const QString& text) { m_ctx.messenger().show(Messenger::Icon::None, text, QString()); }
    template <class F> void guardedPhoto(F&& body)
    {
        try {
            body();
        } catch (const std::exception& e) {
            m_ctx.messenger().information(QString::fromStdString(e.what()), QString());
        }
    }

    PhotoRecordStore m_store;
    PictureFolder m_pictures;
    FileChooser m_chooseFile;

    PatientBox* m_patientEdit;
    LimitedTextEdit* m_notesEdit;
    QDateEdit* m_dateEdit;
    QLabel* m_pictureLabel;
    QPushButton* m_uploadButton;
    QPushButton* m_viewButton;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_saveButton;
    QPushButton* m_deleteButton;
    PatientBox* m_searchEdit;
    QPushButton* m_searchButton;
    RecordGrid* m_photoGrid;

    enum class PickedIn { Entry, Search };
    qint64 m_currentPatientId = 0; // picked in either list or by selecting a record (View Photo)
    PickedIn m_currentFrom = PickedIn::Entry; // the box that shows him
    std::optional<RecordKey> m_shown; // the record selected from the list
    QString m_imageText; // the picked file's path, or the shown record's file name
    QString m_imageName; // the file name stored with the record
    PickedPicture m_picked; // a picture uploaded since the last reset
    bool m_recordLoaded = false;
};

} // namespace halvern
