/*
 * Makes the password box: a FormKit line edit switched to password echo, with a style sheet that
 * sets the mask character the header describes.
 */
#include "users/PasswordBox.h"

#include "ui/widgets/FormKit.h"

#include <QLineEdit>

namespace halvern {

QLineEdit* passwordEdit(const QString& objectName, int maxLength)
{
    QLineEdit* box = form::lineEdit(objectName, maxLength);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

} // namespace halvern
