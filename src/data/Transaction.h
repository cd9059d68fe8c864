#pragma once

#include <QSqlDatabase>
#include <QString>

namespace halvern {

// Begins a write transaction; rolls it back on destruction unless commit() was
// called. Wraps every save of more than one statement and every "largest + 1" id.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes sure no other workstation inserts into `table` until this one commits.
    void lockForNewId(const QString& table);
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace halvern
