/*
 * Implements the two messengers: DialogMessenger opens modal message boxes over the active window,
 * and ScriptedMessenger records every message and answers questions from a queue.
 */
#include "core/Messenger.h"

#include <QApplication>
#include <QMessageBox>

namespace halvern {

namespace {

QMessageBox::Icon boxIcon(Messenger::Icon icon)
{
    switch (icon) {
    case Messenger::Icon::Information:
        return QMessageBox::Information;
    case Messenger::Icon::Warning:
        return QMessageBox::Warning;
    case Messenger::Icon::Question:
        return QMessageBox::Question;
    case Messenger::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void DialogMessenger::show(Icon icon, const QString& text, const QString& title)
{
    // exec() blocks until the user presses OK.
    QMessageBox box(boxIcon(icon), effectiveTitle(title), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool DialogMessenger::ask(Icon icon, const QString& text, const QString& title)
{
    QMessageBox box(
        boxIcon(icon), effectiveTitle(title), text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Yes is the default button, so pressing Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ScriptedMessenger::show(Icon icon, const QString& text, const QString& title)
{
    // Stores the resolved title, so tests see the application title where none was given.
    m_messages.append({icon, text, effectiveTitle(title), false});
}

bool ScriptedMessenger::ask(Icon icon, const QString& text, const QString& title)
{
    m_messages.append({icon, text, effectiveTitle(title), true});
    // Answers are used up in order; once the queue is empty, every question gets No (false).
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

QStringList ScriptedMessenger::texts() const
{
    QStringList t;
    for (const Message& m : m_messages)
        t << m.text;
    return t;
}

} // namespace halvern
