#pragma once

#include <QString>

#include <QList>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace halvern::form {

// A field label; required fields carry the red "*" mark after their text.
QLabel* label(const QString& text, QWidget* buddy, bool required = false);
// A push button with a consistent minimum size and its objectName.
QPushButton* button(const QString& caption, const QString& objectName);
// A titled panel for a group of fields (the grey frame of the older screens).
QFrame* panel();
// A text box with its objectName and the length its column holds.
QLineEdit* lineEdit(const QString& objectName, int maxLength = 100);
// A drop-down list with its objectName, at least this wide, showing 20 entries.
QComboBox* comboBox(const QString& objectName, int minimumWidth = 0);
// The buttons of a form in a row, pushed to the right.
QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons);
// A centred line of plain text in its own size, as the splash and About windows show them.
QLabel* bannerLabel(const QString& text, int pointSize = 10, bool bold = false);
// The field grid of a panel: margins and spacing of every form.
QGridLayout* fieldGrid(QWidget* panel);

} // namespace halvern::form
