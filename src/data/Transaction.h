#pragma once

#include <QSqlDatabase>
#include <QString>

namespace halvern {

// Begins a write transaction; rolls it back on destruction unless commit() was
// called. Wraps every save of more than one statement and every "largest + 1" id.
// A Transaction begun while another is open on the same connection becomes a
// savepoint inside it, so a store's own transaction can be part of a larger one
// and everything still stands or falls together.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes sure no other workstation inserts into `table` until this one commits.
    void lockForNewId(const QString& table);
    void commit();
    bool isNested() const { return m_level > 0; }

private:
    QString savepoint() const;

    QSqlDatabase m_db;
    int m_level = 0;
    bool m_open = false;
};

} // namespace halvern
