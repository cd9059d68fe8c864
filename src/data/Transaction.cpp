#include "data/Transaction.h"
#include "data/Dialect.h"
#include "data/Sql.h"

#include <QHash>
#include <QSqlQuery>

namespace halvern {

namespace {

// Open transactions per connection. A connection is used only by the thread
// that opened it (backups run on a worker thread with their own), so each
// thread keeps its own table.
QHash<QString, int>& openLevels()
{
    static thread_local QHash<QString, int> levels;
    return levels;
}

} // namespace

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    int& level = openLevels()[m_db.connectionName()];
    m_level = level;
    sql::exec(m_db, m_level == 0 ? Dialect::of(m_db).beginWrite() : QStringLiteral("SAVEPOINT ") + savepoint());
    ++level;
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    QSqlQuery q(m_db);
    if (m_level == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint());
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint());
    }
    --openLevels()[m_db.connectionName()];
}

QString Transaction::savepoint() const { return QStringLiteral("halvern_sp%1").arg(m_level); }

void Transaction::lockForNewId(const QString& table)
{
    const QString lock = Dialect::of(m_db).lockForNewId(table);
    if (!lock.isEmpty())
        sql::exec(m_db, lock);
}

void Transaction::commit()
{
    sql::exec(m_db, m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint());
    m_open = false;
    --openLevels()[m_db.connectionName()];
}

} // namespace halvern
