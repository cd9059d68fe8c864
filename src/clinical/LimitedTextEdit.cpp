/*
 * Enforces the limit after each change: contentsChange records where the last edit went in and how
 * long it was, then the textChanged handler removes the excess. When that edit covers the excess,
 * the excess comes off the edit itself; otherwise the whole text is cut.
 */
#include "clinical/LimitedTextEdit.h"

#include "clinical/MedicalRecordStore.h"

#include <QTextCursor>
#include <QTextDocument>

namespace halvern {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_lastPosition = position;
        m_lastAdded = added;
    });
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::enforceLimit);
}

void LimitedTextEdit::enforceLimit()
{
    if (m_cutting)
        return;
    const int excess = int(toPlainText().size()) - m_maxLength;
    if (excess <= 0)
        return;
    // m_cutting stops the removal below from running this method again through its own
    // textChanged.
    m_cutting = true;
    QTextCursor c(document());
    // Example: with a limit of 255, a text of 250 and 10 characters pasted at 100, the excess is 5
    // and positions 105 to 110 are removed.
    if (m_lastAdded >= excess) {
        // Drop what did not fit of the text just typed or pasted, where it went in.
        const int end = m_lastPosition + m_lastAdded;
        c.setPosition(end - excess);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        setTextCursor(c);
    } else {
        setPlainText(MedicalRecordStore::cut(toPlainText(), m_maxLength));
        moveCursor(QTextCursor::End);
    }
    m_cutting = false;
}

} // namespace halvern
