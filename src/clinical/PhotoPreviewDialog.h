#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace halvern {

// "Preview": one photo at its own size, with its date.
class PhotoPreviewDialog : public QDialog {
    Q_OBJECT
public:
    PhotoPreviewDialog(const QImage& picture, const QString& dateText, QWidget* parent = nullptr);

private:
    QLabel* m_pictureLabel;
    QLabel* m_notesLabel;
};

} // namespace halvern
