#pragma once

#include <QPlainTextEdit>

namespace halvern {

// A multi-line text box that holds at most maxLength() characters: typing
// stops there and pasted text is cut, as a one-line box with a maximum length
// does. Tab moves the focus on rather than typing a tab.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int maxLength() const { return m_maxLength; }

private:
    void enforceLimit();

    int m_maxLength;
    bool m_cutting = false;
    int m_lastPosition = 0;
    int m_lastAdded = 0;
};

} // namespace halvern
