#include "app/SplashScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace halvern {

namespace {
QLabel* yellow(const QString& text, int pointSize = 10, bool bold = false)
{
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}
} // namespace

SplashScreen::SplashScreen(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Halvern Software"));
    setStyleSheet(QStringLiteral("QDialog { background: #0b1f5c; } QLabel { color: #ffd700; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    layout->addWidget(yellow(QStringLiteral("Halvern Software"), 12, true));
    layout->addSpacing(12);
    layout->addWidget(yellow(QStringLiteral("Developed & Managed")));
    layout->addWidget(yellow(QStringLiteral("By")));
    layout->addWidget(yellow(maker::name, 10, true));
    layout->addWidget(yellow(maker::webAddress, 9));

    cmdContinue = new QPushButton(QStringLiteral("Continue..."), this);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setVisible(false);
    cmdContinue->setAutoDefault(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        close();
        Q_EMIT timeUp();
    });
    Timer1->start();

    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
}

void SplashScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Timer1->stop();
        close();
        Q_EMIT escaped();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace halvern
