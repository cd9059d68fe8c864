/*
 * Builds the opening dialog: a column of banner labels and a single-shot timer that starts in the
 * constructor, so the two-second count begins when the dialog is made, not when it is shown. When
 * the timer fires, the dialog closes and emits timeUp. Escape stops the timer first, then closes
 * the dialog and emits escaped, so timeUp cannot follow it.
 */
#include "app/SplashScreen.h"
#include "ui/widgets/FormKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace halvern {

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(tr("Halvern Software"));
    setStyleSheet(QStringLiteral("QDialog { background: #0b1f5c; } QLabel { color: #ffd700; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    layout->addWidget(form::bannerLabel(tr("Halvern Software"), 12, true));
    layout->addSpacing(12);
    layout->addWidget(form::bannerLabel(tr("Developed & Managed")));
    layout->addWidget(form::bannerLabel(tr("By")));
    layout->addWidget(form::bannerLabel(maker::name, 10, true));
    layout->addWidget(form::bannerLabel(maker::webAddress, 9));

    m_continueButton = new QPushButton(tr("Continue..."), this);
    m_continueButton->setObjectName(QStringLiteral("cmdContinue"));
    m_continueButton->setVisible(false);
    m_continueButton->setAutoDefault(false);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(2000);
    m_timer->setSingleShot(true);
    // Closing before emitting means handlers of timeUp already find the dialog closed.
    connect(m_timer, &QTimer::timeout, this, [this] {
        close();
        Q_EMIT timeUp();
    });
    m_timer->start();

    // The dialog is at least 420 by 240, and larger when the labels need more room.
    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
}

void SplashScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_timer->stop();
        close();
        Q_EMIT escaped();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace halvern
