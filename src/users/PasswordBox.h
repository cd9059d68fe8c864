#pragma once

#include <QString>

class QLineEdit;

namespace halvern {

// A text box for a password: every character shows as "*" (not the platform's
// own dot), so nobody beside the desk reads what is typed.
QLineEdit* passwordEdit(const QString& objectName, int maxLength);

} // namespace halvern
