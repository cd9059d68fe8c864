#include "data/Transaction.h"
#include "data/Dialect.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace halvern {

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    sql::exec(m_db, Dialect::of(m_db).beginWrite());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::lockForNewId(const QString& table)
{
    const QString lock = Dialect::of(m_db).lockForNewId(table);
    if (!lock.isEmpty())
        sql::exec(m_db, lock);
}

void Transaction::commit()
{
    sql::exec(m_db, QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace halvern
