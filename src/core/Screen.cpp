#include "core/Screen.h"

#include "core/KeyFilters.h"

#include <QApplication>
#include <QCloseEvent>

namespace halvern {

namespace {

const char* const ignoredProperty = "halvernIgnoredInput";

} // namespace

// Sees the user's own input (keys, mouse, wheel, input method, drops) before any
// text box of a screen does, and tells the screen which box is about to be typed
// into, while it still holds the text from before.
class TypedInputWatcher : public QObject {
public:
    using QObject::QObject;

    static void ensure()
    {
        static QPointer<TypedInputWatcher> watcher;
        if (!watcher) {
            watcher = new TypedInputWatcher(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (watched->isWidgetType())
                noteInput(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The screen holding the text box at or above the widget; nothing inside an
    // ignored box.
    static void noteInput(QWidget* widget)
    {
        QWidget* box = textBoxAt(widget);
        if (!box)
            return;
        for (QWidget* w = box; w; w = w->parentWidget()) {
            if (w->property(ignoredProperty).toBool())
                return;
            if (auto* screen = qobject_cast<Screen*>(w)) {
                screen->noteTyping(box);
                return;
            }
            if (w->isWindow())
                return;
        }
    }
};

Screen::Screen(AppContext& ctx, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_key(key)
{
    setObjectName(key);
    setAttribute(Qt::WA_DeleteOnClose);
    TypedInputWatcher::ensure();
}

void Screen::ignoreTypedInput(QWidget* box) { box->setProperty(ignoredProperty, true); }

void Screen::noteTyping(QWidget* box)
{
    if (!takesTyping(box))
        return;
    for (const Typed& t : std::as_const(m_typed)) {
        if (t.box == box)
            return;
    }
    m_typed.append({box, textBoxText(box)});
}

bool Screen::hasUnsavedInput() const
{
    for (const Typed& t : m_typed) {
        if (t.box && takesTyping(t.box) && textBoxText(t.box) != t.before)
            return true;
    }
    return false;
}

bool Screen::mayClose()
{
    if (m_closeAnswered || !hasUnsavedInput())
        return true;
    return question(
        tr("%1 holds input that has not been saved.\nClose it and lose that input?").arg(windowTitle()), m_ctx.title());
}

void Screen::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    m_closeAnswered = true;
    QWidget::closeEvent(event);
}

Screen::HandlerScope::HandlerScope(Screen& screen)
    : m_screen(screen)
{
    if (m_screen.m_handlerDepth++ > 0)
        return;
    for (const Typed& t : std::as_const(m_screen.m_typed))
        m_texts.append(t.box ? textBoxText(t.box) : QString());
}

Screen::HandlerScope::~HandlerScope()
{
    if (--m_screen.m_handlerDepth > 0)
        return;
    // Typing that the handler overwrote (a record shown, the form cleared) is gone
    // on purpose; boxes it left alone keep what was typed.
    QList<Typed>& typed = m_screen.m_typed;
    for (qsizetype i = qMin(typed.size(), m_texts.size()) - 1; i >= 0; --i) {
        if (!typed.at(i).box || textBoxText(typed.at(i).box) != m_texts.at(i))
            typed.removeAt(i);
    }
}

} // namespace halvern
