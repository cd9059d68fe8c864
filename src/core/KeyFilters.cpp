/*
 * Filters typed characters per line edit and classifies text boxes and their editing keys. A
 * KeyFilter is an event filter owned by its box; it passes each printable typed character to a
 * rule and swallows the ones the rule refuses. The free functions tell text boxes apart, find the
 * outermost one in a window, read their text and recognise editing keys.
 */
#include "core/KeyFilters.h"
#include "data/TextRules.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace halvern {

namespace {
// Returns code 8 (backspace) and the digits unchanged and 0 for anything else, which eventFilter
// reads as refused.
int digitsOnly(int code) { return (code == 8 || (code >= '0' && code <= '9')) ? code : 0; }
} // namespace

KeyFilter::KeyFilter(Rule rule, QObject* parent)
    : QObject(parent)
    , m_rule(rule)
{
}

// The filter is parented to the box, so it is deleted along with it.
void KeyFilter::attachNumeric(QLineEdit* box) { box->installEventFilter(new KeyFilter(&numericKeyFilter, box)); }
void KeyFilter::attachName(QLineEdit* box) { box->installEventFilter(new KeyFilter(&nameKeyFilter, box)); }
void KeyFilter::attachDigits(QLineEdit* box) { box->installEventFilter(new KeyFilter(&digitsOnly, box)); }

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Pastes, and any chord with Ctrl or Alt, pass unfiltered, so shortcuts keep working.
    if (key->matches(QKeySequence::Paste) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Editing and moving keys (Delete, Backspace, arrows, Home/End, Tab, Enter) carry control
    // characters or no text at all: they are not typed characters and always pass.
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    // Returning true swallows the key press; a rule result of 0 means the character is refused.
    return m_rule(text.at(0).unicode()) == 0;
}

bool isTextBox(const QWidget* widget)
{
    // Read-only boxes count here; takesTyping is the check that leaves them out.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool takesTyping(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    // An editable drop-down takes its typing through its line edit, so that edit's read-only flag
    // decides.
    return combo && combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
}

QWidget* textBoxAt(QWidget* widget)
{
    QWidget* box = nullptr;
    // Walks up to the window and keeps the last match, so a spin box wins over the line edit
    // inside it.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (isTextBox(w))
            box = w;
        if (w->isWindow())
            break;
    }
    return box;
}

QString textBoxText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return {};
}

bool isStandardEditingKey(const QKeyEvent* key)
{
    // The platform's bindings are checked first, because they may differ from the Ctrl letters
    // below.
    static const QKeySequence::StandardKey platformKeys[] = {QKeySequence::SelectAll, QKeySequence::Copy,
        QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo};
    for (QKeySequence::StandardKey k : platformKeys) {
        if (key->matches(k))
            return true;
    }
    // The keypad modifier is dropped, so keypad arrows and Delete count like the main ones.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
    case Qt::Key_Y:
        // Each letter counts with Ctrl alone, and Z also with Ctrl+Shift as a redo.
        return modifiers == Qt::ControlModifier
            || (key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Shift and Ctrl are allowed alone or together; Alt or Meta makes it no editing key.
        return (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier;
    default:
        return false;
    }
}

} // namespace halvern
