/*
 * Reads and writes EXPENSE_CATEGORY rows and turns them into a tree that can be shown.
 * arrangeCategories lists the rows depth first, siblings by name without regard to case and then
 * by id, and hangs any row whose parent is zero, itself or not among the rows under the root, then
 * opens stored parent loops, so each row appears once. wouldBeOwnAncestor walks parent links to
 * refuse a move that would close a loop; update repeats that test inside a transaction before a
 * versioned write and commits only a Written result.
 */
#include "expenses/ExpenseCategoryStore.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "data/TextRules.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace halvern {

QList<CategoryNode> arrangeCategories(const QList<ExpenseCategory>& categories)
{
    QHash<qint64, QList<const ExpenseCategory*>> children;
    QSet<qint64> known;
    for (const ExpenseCategory& c : categories)
        known.insert(c.id);
    for (const ExpenseCategory& c : categories) {
        // A parent of 0 or less, the row itself, or an id not in the list, such as a category left
        // out by inUse's status test, puts the row under the root.
        const bool underRoot = c.parentId <= 0 || c.parentId == c.id || !known.contains(c.parentId);
        children[underRoot ? 0 : c.parentId].append(&c);
    }
    for (auto& list : children) {
        std::stable_sort(list.begin(), list.end(), [](const ExpenseCategory* a, const ExpenseCategory* b) {
            const int byName = QString::compare(a->name, b->name, Qt::CaseInsensitive);
            // Equal names fall back to id, so the order is the same on every read.
            return byName != 0 ? byName < 0 : a->id < b->id;
        });
    }

    QList<CategoryNode> nodes;
    nodes.reserve(categories.size());
    QSet<qint64> placed;
    // Depth first without recursion, so a deep chain cannot exhaust the stack.
    auto placeUnder = [&](qint64 rootId, const QList<const ExpenseCategory*>& top, int topDepth) {
        struct Pending {
            const ExpenseCategory* category;
            qint64 parentId;
            int depth;
        };
        QList<Pending> stack;
        // Pushed in reverse so that takeLast pops the first by name first.
        for (auto it = top.crbegin(); it != top.crend(); ++it)
            stack.append({*it, rootId, topDepth});
        while (!stack.isEmpty()) {
            const Pending p = stack.takeLast();
            // Skips a row already listed, which happens when a walk started inside a loop comes
            // back round to its start.
            if (placed.contains(p.category->id))
                continue;
            placed.insert(p.category->id);
            nodes.append({p.category->id, p.category->name, p.parentId, p.depth});
            const QList<const ExpenseCategory*> below = children.value(p.category->id);
            for (auto it = below.crbegin(); it != below.crend(); ++it)
                stack.append({*it, p.category->id, p.depth + 1});
        }
    };
    // Top-level categories get depth 1; the root itself is not a node of the list.
    placeUnder(0, children.value(0), 1);

    // What is left lies on a loop of parents that never reaches the root: each
    // loop is opened at its first category by name and hung under the root.
    QList<const ExpenseCategory*> stranded;
    for (const ExpenseCategory& c : categories) {
        if (!placed.contains(c.id))
            stranded.append(&c);
    }
    std::stable_sort(stranded.begin(), stranded.end(), [](const ExpenseCategory* a, const ExpenseCategory* b) {
        return QString::compare(a->name, b->name, Qt::CaseInsensitive) < 0;
    });
    // With "Fuel" under "Rent" and "Rent" under "Fuel", Fuel goes under the root at depth 1 and
    // Rent below it at depth 2; Rent's own turn is then skipped as placed.
    for (const ExpenseCategory* c : stranded) {
        if (!placed.contains(c->id))
            placeUnder(0, {c}, 1);
    }
    return nodes;
}

bool wouldBeOwnAncestor(const QList<ExpenseCategory>& categories, qint64 categoryId, qint64 newParentId)
{
    QHash<qint64, qint64> parentOf;
    for (const ExpenseCategory& c : categories)
        parentOf.insert(c.id, c.parentId);
    QSet<qint64> seen;
    // Walk up from the new parent; reaching the category means a loop. A loop that
    // is already stored ends the walk without reaching it.
    for (qint64 at = newParentId; at > 0 && !seen.contains(at); at = parentOf.value(at, 0)) {
        if (at == categoryId)
            return true;
        seen.insert(at);
    }
    return false;
}

// Insert and update both store names this way.
QString ExpenseCategoryStore::storedName(const QString& typed) { return firstUpper(typed.trimmed()); }

QList<ExpenseCategory> ExpenseCategoryStore::list(const QString& statement) const
{
    QList<ExpenseCategory> rows;
    QSqlQuery q = sql::exec(m_db, statement);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
    return rows;
}

QList<ExpenseCategory> ExpenseCategoryStore::inUse() const
{
    // Only rows with exp_status = 1 are listed.
    return list(QStringLiteral("SELECT exp_catId, exp_name, exp_parentid FROM EXPENSE_CATEGORY WHERE exp_status = 1"
                               " ORDER BY exp_parentid, exp_name, exp_catId"));
}

QList<ExpenseCategory> ExpenseCategoryStore::allByName() const
{
    return list(QStringLiteral("SELECT exp_catId, exp_name, exp_parentid FROM EXPENSE_CATEGORY"
                               " ORDER BY exp_name, exp_catId"));
}

std::optional<ExpenseCategory> ExpenseCategoryStore::find(qint64 id) const
{
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT exp_catId, exp_name, exp_parentid, row_version FROM EXPENSE_CATEGORY WHERE exp_catId = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return ExpenseCategory {
        q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()};
}

bool ExpenseCategoryStore::placesUnderItself(qint64 id, qint64 parentId) const
{
    // Reads every row whatever its status, so a parent chain through an inactive category still
    // counts.
    return wouldBeOwnAncestor(
        list(QStringLiteral("SELECT exp_catId, exp_name, exp_parentid FROM EXPENSE_CATEGORY")), id, parentId);
}

qint64 ExpenseCategoryStore::insert(const QString& name, qint64 parentId)
{
    // New rows start with exp_status 1, so inUse lists them.
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO EXPENSE_CATEGORY (exp_name, exp_parentid, exp_status) VALUES (?, ?, 1)"),
        {storedName(name), parentId}, QStringLiteral("exp_catId"));
}

sql::VersionedWrite ExpenseCategoryStore::update(qint64 id, const QString& name, qint64 parentId, qint64 version)
{
    // The check reads the whole tree and the write follows it in one transaction,
    // so two workstations cannot each make half of a loop.
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("EXPENSE_CATEGORY"));
    if (placesUnderItself(id, parentId))
        throw DbError(QCoreApplication::translate("ExpenseCategoryStore",
            "A category cannot be placed under itself or under one of its own"
            " sub-categories."));
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("EXPENSE_CATEGORY"),
        QStringLiteral("exp_name = ?, exp_parentid = ?"), {storedName(name), parentId}, QStringLiteral("exp_catId"), id,
        version);
    // Throws before any commit, so nothing of this call is kept.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "ExpenseCategoryStore", "The category no longer exists; another workstation may have changed it."));
    // Only a Written result is committed; any other result is returned to the caller uncommitted.
    if (written == sql::VersionedWrite::Written)
        tx.commit();
    return written;
}

} // namespace halvern
