#include "core/KeyFilters.h"
#include "data/TextRules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace halvern {

namespace {
int digitsOnly(int code) { return (code == 8 || (code >= '0' && code <= '9')) ? code : 0; }
} // namespace

KeyFilter::KeyFilter(Rule rule, QObject* parent)
    : QObject(parent)
    , m_rule(rule)
{
}

void KeyFilter::attachNumeric(QLineEdit* box) { box->installEventFilter(new KeyFilter(&numericKeyFilter, box)); }
void KeyFilter::attachName(QLineEdit* box) { box->installEventFilter(new KeyFilter(&nameKeyFilter, box)); }
void KeyFilter::attachDigits(QLineEdit* box) { box->installEventFilter(new KeyFilter(&digitsOnly, box)); }

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Editing and moving keys (Delete, Backspace, arrows, Home/End, Tab, Enter) carry control
    // characters or no text at all: they are not typed characters and always pass.
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    return m_rule(text.at(0).unicode()) == 0;
}

} // namespace halvern
