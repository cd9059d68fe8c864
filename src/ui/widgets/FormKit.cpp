#include "ui/widgets/FormKit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace halvern::form {

QLabel* label(const QString& text, QWidget* buddy, bool required)
{
    auto* l = new QLabel;
    if (required) {
        l->setTextFormat(Qt::RichText);
        l->setText(text.toHtmlEscaped() + QStringLiteral(" <span style=\"color:#d00000;font-weight:bold\">*</span>"));
    } else {
        l->setText(text);
    }
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

QPushButton* button(const QString& caption, const QString& objectName)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setMinimumWidth(88);
    b->setAutoDefault(false);
    return b;
}

QFrame* panel()
{
    auto* f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    f->setObjectName(QStringLiteral("formPanel"));
    f->setStyleSheet(QStringLiteral("QFrame#formPanel { background: #ececec; border: 1px solid #b8b8b8; border-radius: 3px; }"));
    return f;
}

} // namespace halvern::form
