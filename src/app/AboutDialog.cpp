/*
 * Builds a fixed-size About dialog of yellow labels on a dark blue ground that closes on Escape.
 * The dialog filters the events of its own web address label, so a mouse release on that label
 * opens the maker's address with the desktop's handler.
 */
#include "app/AboutDialog.h"
#include "app/SplashScreen.h"
#include "ui/widgets/FormKit.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace halvern {

namespace {
QLabel* yellow(const QString& name, const QString& text, int pointSize = 10, bool bold = false)
{
    // The banner label sets the size and weight; the default is 10 points and not bold.
    QLabel* l = form::bannerLabel(text, pointSize, bold);
    l->setObjectName(name);
    return l;
}
} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("Halvern Software"));
    setStyleSheet(QStringLiteral("QDialog { background: #0b1f5c; } QLabel { color: #ffd700; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    m_titleLabel = yellow(QStringLiteral("lbl_halvern_title"), tr("Halvern Software"), 12, true);
    m_developedLabel = yellow(QStringLiteral("lbl_developed"), tr("Developed & Managed"));
    m_byLabel = yellow(QStringLiteral("lbl_by"), tr("By"));
    m_makerLabel = yellow(QStringLiteral("lbl_orbrin"), maker::name, 10, true);
    m_webAddressLabel = yellow(QStringLiteral("lbl_www"), maker::webAddress, 9);
    QFont f = m_webAddressLabel->font();
    f.setUnderline(true);
    m_webAddressLabel->setFont(f);
    m_webAddressLabel->setCursor(Qt::PointingHandCursor);
    // The dialog watches the label, and eventFilter tells the label apart by comparing against
    // m_webAddressLabel.
    m_webAddressLabel->installEventFilter(this);
    for (QLabel* l : {m_titleLabel, m_developedLabel, m_byLabel, m_makerLabel, m_webAddressLabel})
        layout->addWidget(l);
    // Index 1 puts the 12-pixel gap between the title and the next line; it works only because the
    // labels are already in the layout.
    layout->insertSpacing(1, 12);
    // The preferred size, but never less than 420 by 240, becomes the dialog's only size.
    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape calls close(); every other key gets QDialog's own handling.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking the address opens it in the browser.
    if (watched == m_webAddressLabel && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(maker::webAddress));
        // Returning true keeps the release from reaching the label itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace halvern
