/*
 * Shows one decoded picture unscaled inside a scroll area, with the date text and a Close button
 * beneath it; the dialog's starting size follows the picture's size but is capped by the screen.
 */
#include "clinical/PhotoPreviewDialog.h"

#include "ui/widgets/FormKit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace halvern {

PhotoPreviewDialog::PhotoPreviewDialog(const QImage& picture, const QString& dateText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpreview"));
    setWindowTitle(tr("Preview"));
    m_pictureLabel = new QLabel;
    m_pictureLabel->setObjectName(QStringLiteral("Picture1"));
    m_pictureLabel->setPixmap(QPixmap::fromImage(picture));
    // Fixing the label to the picture's own size keeps the pixmap unscaled, so the scroll area
    // scrolls whenever the label is bigger than its viewport.
    m_pictureLabel->setFixedSize(picture.size());
    m_notesLabel = new QLabel(dateText);
    m_notesLabel->setObjectName(QStringLiteral("lblnotes"));
    auto* close = form::button(tr("Close"), QStringLiteral("cmdclose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // The picture at its own size; a picture larger than the screen scrolls.
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_pictureLabel);
    scroll->setAlignment(Qt::AlignCenter);
    // The cap is 85% of the primary screen's available area, or 1024x700 when there is no primary
    // screen.
    const QSize available = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() * 0.85
                                                             : QSize(1024, 700);
    // Example: a 4000x3000 picture on a 1920x1040 available area is bounded to 1632x884, giving a
    // minimum of 1636x888; a smaller picture gets its own size plus 4 pixels each way.
    scroll->setMinimumSize(picture.size().boundedTo(available) + QSize(4, 4));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_notesLabel);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the scroll area all extra height when the dialog is enlarged.
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);
}

} // namespace halvern
