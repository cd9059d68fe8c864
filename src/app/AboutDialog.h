#pragma once

#include <QDialog>

class QLabel;

namespace halvern {

// The About box: who makes the program and where to find them; Escape closes it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_titleLabel;
    QLabel* m_developedLabel;
    QLabel* m_byLabel;
    QLabel* m_makerLabel;
    QLabel* m_webAddressLabel;
};

} // namespace halvern
