#pragma once

#include <QObject>

class QLineEdit;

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

} // namespace halvern
