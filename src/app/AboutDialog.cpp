#include "app/AboutDialog.h"
#include "app/SplashScreen.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace halvern {

namespace {
QLabel* yellow(const QString& name, const QString& text, int pointSize = 10, bool bold = false)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}
} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Halvern Software"));
    setStyleSheet(QStringLiteral("QDialog { background: #0b1f5c; } QLabel { color: #ffd700; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    lbl_halvern_title = yellow(QStringLiteral("lbl_halvern_title"), QStringLiteral("Halvern Software"), 12, true);
    lbl_developed = yellow(QStringLiteral("lbl_developed"), QStringLiteral("Developed & Managed"));
    lbl_by = yellow(QStringLiteral("lbl_by"), QStringLiteral("By"));
    lbl_orbrin = yellow(QStringLiteral("lbl_orbrin"), maker::name, 10, true);
    lbl_www = yellow(QStringLiteral("lbl_www"), maker::webAddress, 9);
    QFont f = lbl_www->font();
    f.setUnderline(true);
    lbl_www->setFont(f);
    lbl_www->setCursor(Qt::PointingHandCursor);
    lbl_www->installEventFilter(this);
    for (QLabel* l : {lbl_halvern_title, lbl_developed, lbl_by, lbl_orbrin, lbl_www})
        layout->addWidget(l);
    layout->insertSpacing(1, 12);
    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking the address opens it in the browser.
    if (watched == lbl_www && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(maker::webAddress));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace halvern
