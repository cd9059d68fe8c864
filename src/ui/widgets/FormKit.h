#pragma once

#include <QString>

class QLabel;
class QWidget;
class QPushButton;
class QFrame;

namespace halvern::form {

// A field label; required fields carry the red "*" mark after their text.
QLabel* label(const QString& text, QWidget* buddy, bool required = false);
// A push button with a consistent minimum size and its objectName.
QPushButton* button(const QString& caption, const QString& objectName);
// A titled panel for a group of fields (the grey frame of the older screens).
QFrame* panel();

} // namespace halvern::form
