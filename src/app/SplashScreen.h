#pragma once

#include <QDialog>

class QTimer;
class QPushButton;

namespace halvern {

// The window every run starts with. After two seconds it closes and asks for the
// start routing; Escape closes it at once and ends the run.
class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

Q_SIGNALS:
    void timeUp();
    void escaped();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer* m_timer;
    QPushButton* m_continueButton; // "Continue..." never shows and does nothing
};

// The maker's texts shared by the splash and the About box.
namespace maker {
inline const QString name = QStringLiteral("Orbrin Computer");
inline const QString webAddress = QStringLiteral("https://orbrin.example");
} // namespace maker

} // namespace halvern
