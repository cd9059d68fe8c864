#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace halvern {

// Applies a key-code filter to what is typed into a box. Only typed characters
// are filtered; pasted text and editing keys (arrows, Delete) pass unchanged.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Rule = int (*)(int keyCode);
    KeyFilter(Rule rule, QObject* parent);

    static void attachNumeric(QLineEdit* box);
    static void attachName(QLineEdit* box);
    // Only the digits 0-9 and backspace.
    static void attachDigits(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Rule m_rule;
};

// Text boxes and the keys that belong to them, for whoever decides where a key
// goes (the main window's shortcuts) or whether a screen holds typed input.

// A box text is typed into: a line edit, a text edit, a spin or date box, a
// drop-down that takes typing. Read-only ones count: they still select and copy.
bool isTextBox(const QWidget* widget);
// A text box that is not read-only, so what it holds may have been typed.
bool takesTyping(const QWidget* widget);
// The outermost text box at or above the widget, within its window (a spin box
// rather than the line edit inside it, a text edit rather than its viewport).
QWidget* textBoxAt(QWidget* widget);
// What a text box shows; empty for anything else.
QString textBoxText(const QWidget* widget);
// Ctrl+A, C, V, X, Z, Y, Delete, Backspace, Home/End and the arrows (with Shift
// or Ctrl as well), and the platform's own keys for select all, copy, cut,
// paste, undo and redo: the keys a text box keeps for editing.
bool isStandardEditingKey(const QKeyEvent* key);

} // namespace halvern
