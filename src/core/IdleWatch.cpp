/*
 * Watches for user input across the whole application through an event filter on the application
 * object, while a repeating timer compares the time of the last input with the allowed minutes;
 * start() installs both, and check() emits idle() once and then stops, so a listener must call
 * start() again.
 */
#include "core/IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace halvern {

IdleWatch::IdleWatch(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_timer.setInterval(10 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &IdleWatch::check);
}

IdleWatch::~IdleWatch() { stop(); }

QDateTime IdleWatch::now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

void IdleWatch::start(int minutes)
{
    // Stopping first keeps a restart from installing the event filter twice.
    stop();
    if (minutes <= 0)
        return;
    m_minutes = minutes;
    m_lastUse = now();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_timer.start();
}

void IdleWatch::stop()
{
    if (m_minutes == 0)
        return;
    m_minutes = 0;
    m_timer.stop();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void IdleWatch::touch() { m_lastUse = now(); }

void IdleWatch::check()
{
    // With start(5), idle() fires on the first check at least 300 seconds after the last use; the
    // multiplication is done in 64 bits.
    if (m_minutes <= 0 || m_lastUse.secsTo(now()) < qint64(m_minutes) * 60)
        return;
    stop(); // once; whoever listens starts it again
    Q_EMIT idle();
}

bool IdleWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_lastUse = now();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace halvern
