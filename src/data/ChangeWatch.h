#pragma once

#include "data/ChangeFeed.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QSqlDatabase;
class QTimer;

namespace halvern {

// What a screen showing rows of some tables hears from the change feed: the changes of those
// tables gathered over a short gap, so a burst (another workstation's save of many rows) makes
// one reload. Lives on the thread that made it, which is where due() arrives.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    // Decides, once per gap, whether the changes gathered touch what is shown (a screen may
    // look in the database for rows it does not show). An exception counts as yes.
    using Relevance = std::function<bool(const QList<RowChange>&)>;

    // Without a feed (a database only this connection sees) the watch stays silent.
    ChangeWatch(const QSqlDatabase& db, const QStringList& tables, int gapMs = 300, QObject* parent = nullptr);

    void setRelevance(Relevance relevance) { m_relevance = std::move(relevance); }
    bool isWatching() const { return m_watching; }

Q_SIGNALS:
    // Something shown may have changed (or everything may have: a restore, a lost connection).
    void due();

private:
    void gather(const QList<RowChange>& changes);
    void settle();

    QStringList m_tables;
    Relevance m_relevance;
    QTimer* m_timer;
    QList<RowChange> m_gathered;
    bool m_everything = false;
    bool m_watching = false;
};

} // namespace halvern
