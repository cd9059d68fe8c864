#pragma once

#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

struct ExpenseCategory {
    qint64 id = 0;
    QString name;
    qint64 parentId = 0; // 0: directly under the root
    qint64 version = 0; // row_version as read by find(): a change writes only while it is still this
};

// One category as a tree shows it: its place in the tree may differ from the
// stored parent when that parent cannot be shown (see arrangeCategories).
struct CategoryNode {
    qint64 id = 0;
    QString name;
    qint64 parentId = 0; // the node it hangs under; 0 = the root
    int depth = 1; // 1 = directly under the root
};

// The categories in the order a tree is built: every parent before its children,
// siblings by name, whatever the order of the ids. A category whose parent is not
// among them (missing, or out of use), or that lies on a loop of parents, hangs
// under the root, so no category in use is ever left out.
QList<CategoryNode> arrangeCategories(const QList<ExpenseCategory>& categories);

// True when making `newParentId` the parent of `categoryId` would place the
// category under itself: the new parent is the category or one of its descendants.
bool wouldBeOwnAncestor(const QList<ExpenseCategory>& categories, qint64 categoryId, qint64 newParentId);

// The SQL of table EXPENSE_CATEGORY: the tree of categories expenses are booked
// under. Categories are added and changed, never deleted.
class ExpenseCategoryStore {
public:
    explicit ExpenseCategoryStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    static QString rootName() { return QStringLiteral("ROOT LEVEL"); }
    // Trimmed, first character in upper case.
    static QString storedName(const QString& typed);

    // The categories in use (status 1), by parent and name.
    QList<ExpenseCategory> inUse() const;
    // Every category whatever its status, by name (the search panel's list).
    QList<ExpenseCategory> allByName() const;
    std::optional<ExpenseCategory> find(qint64 id) const;
    // True when `parentId` is the category itself or one of its descendants.
    bool placesUnderItself(qint64 id, qint64 parentId) const;

    qint64 insert(const QString& name, qint64 parentId);
    // Throws DbError when the category no longer exists, or when the new parent is
    // the category itself or one of its descendants (it would drop out of the tree).
    // Only while the category still has the version read (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 id, const QString& name, qint64 parentId, qint64 version);

private:
    QList<ExpenseCategory> list(const QString& statement) const;
    QSqlDatabase m_db;
};

} // namespace halvern
