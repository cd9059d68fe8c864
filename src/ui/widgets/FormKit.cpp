/*
 * Small factories for the parts that every form is built from. Each returns a new widget or layout
 * without a parent for the caller to place, except fieldGrid, which installs itself on the panel
 * it is given.
 */
#include "ui/widgets/FormKit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace halvern::form {

QLabel* label(const QString& text, QWidget* buddy, bool required)
{
    auto* l = new QLabel;
    if (required) {
        l->setTextFormat(Qt::RichText);
        // The caller's text is escaped so that characters such as < show as written in the
        // rich-text label.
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
    // With autoDefault off, a button does not become the dialog's default when it takes focus.
    b->setAutoDefault(false);
    return b;
}

QFrame* panel()
{
    auto* f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    f->setObjectName(QStringLiteral("formPanel"));
    // The style sheet is scoped by object name, so frames nested inside keep their own look.
    f->setStyleSheet(
        QStringLiteral("QFrame#formPanel { background: #ececec; border: 1px solid #b8b8b8; border-radius: 3px; }"));
    return f;
}

QLineEdit* lineEdit(const QString& objectName, int maxLength)
{
    auto* b = new QLineEdit;
    b->setObjectName(objectName);
    b->setMaxLength(maxLength);
    return b;
}

QComboBox* comboBox(const QString& objectName, int minimumWidth)
{
    auto* l = new QComboBox;
    l->setObjectName(objectName);
    // A width of 0 or less leaves the list at its natural width.
    if (minimumWidth > 0)
        l->setMinimumWidth(minimumWidth);
    l->setMaxVisibleItems(20);
    return l;
}

QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QGridLayout* fieldGrid(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(10);
    return grid;
}

QLabel* bannerLabel(const QString& text, int pointSize, bool bold)
{
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    // Plain text means a message with markup characters shows exactly as written.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace halvern::form
