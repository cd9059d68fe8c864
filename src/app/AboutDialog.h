#pragma once

#include <QDialog>

class QLabel;

namespace halvern {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* lbl_halvern_title;
    QLabel* lbl_developed;
    QLabel* lbl_by;
    QLabel* lbl_orbrin;
    QLabel* lbl_www;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace halvern
