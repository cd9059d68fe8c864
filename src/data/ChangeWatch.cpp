#include "data/ChangeWatch.h"

#include <QSqlDatabase>
#include <QTimer>

namespace halvern {

ChangeWatch::ChangeWatch(const QSqlDatabase& db, const QStringList& tables, int gapMs, QObject* parent)
    : QObject(parent)
    , m_tables(tables)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(gapMs);
    connect(m_timer, &QTimer::timeout, this, &ChangeWatch::settle);
    ChangeFeed* feed = nullptr;
    try {
        feed = &ChangeFeed::of(db);
    } catch (const std::exception&) {
        return; // without a feed what is shown changes on the user's next look, as before
    }
    m_watching = feed->isWatching();
    // The feed emits on its own thread: these arrive queued, on this object's thread.
    connect(feed, &ChangeFeed::changed, this, &ChangeWatch::gather);
    connect(feed, &ChangeFeed::everythingChanged, this, [this] {
        m_everything = true;
        if (!m_timer->isActive())
            m_timer->start();
    });
}

void ChangeWatch::gather(const QList<RowChange>& changes)
{
    bool any = false;
    for (const RowChange& c : changes) {
        if (m_tables.contains(c.table)) {
            m_gathered.append(c);
            any = true;
        }
    }
    if (any && !m_timer->isActive())
        m_timer->start();
}

void ChangeWatch::settle()
{
    const QList<RowChange> changes = std::exchange(m_gathered, {});
    const bool everything = std::exchange(m_everything, false);
    if (!everything && changes.isEmpty())
        return;
    bool relevant = everything || !m_relevance;
    if (!relevant) {
        try {
            relevant = m_relevance(changes);
        } catch (const std::exception&) {
            relevant = true; // cannot tell: read again
        }
    }
    if (relevant)
        Q_EMIT due();
}

} // namespace halvern
