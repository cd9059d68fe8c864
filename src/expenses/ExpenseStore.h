#pragma once

#include "data/Sql.h"

#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// A row of EXPENSES, with the names a list shows beside it.
struct Expense {
    qint64 id = 0;
    qint64 categoryId = 0;
    QString details;
    double quantity = 1;
    Money price;
    Money total; // units x unit price, made by the store
    qint64 paymentModeId = 0;
    QDate date;
    qint64 madeById = 0;
    int status = 1; // 1 Paid, 2 Unpaid
    QString supplier;
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this

    // Filled when listed.
    QString categoryName;
    QString madeByFirstName;
    QString madeByLastName;
    QString paymentMode;
};

// What the search panel asks for. Ids of 0 mean "All".
struct ExpenseFilter {
    QString text; // equals the category name, the description or the supplier
    qint64 categoryId = 0;
    qint64 paymentModeId = 0;
    qint64 madeById = 0;
    QDate from;
    QDate to;
    int status = 1;
};

// Where a page of the list ends: the next page starts after this row.
struct ExpenseListPosition {
    QDate date;
    qint64 id = 0;
};

// An entry of a drop-down list: a record's id and the text shown for it.
struct NamedId {
    qint64 id = 0;
    QString name;
};

// The SQL of table EXPENSES: what the clinic spends.
class ExpenseStore {
public:
    explicit ExpenseStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The expenses the filter selects whose category, maker and payment mode all
    // exist, newest first (ties: the later entry first); at most `limit` rows,
    // after `after` when given.
    QList<Expense> search(
        const ExpenseFilter& filter, int limit, const std::optional<ExpenseListPosition>& after = std::nullopt) const;
    // The report's selection formula for the same rows.
    static QString selectionFormula(const ExpenseFilter& filter);

    // The expense as stored, with its names when they exist.
    std::optional<Expense> find(qint64 id) const;

    // Both write the total as units x unit price and `today` as the dates of
    // creation and change; both throw DbError when the total does not fit.
    qint64 insert(const Expense& expense, const QDate& today = QDate::currentDate());
    // Writes only while the expense still has expense.version (ChangedElsewhere: nothing
    // written). Throws DbError when the expense no longer exists.
    sql::VersionedWrite update(qint64 id, const Expense& expense, const QDate& today = QDate::currentDate());
    // Deletes only the version read: ChangedElsewhere or Gone when another workstation got there first.
    sql::VersionedWrite remove(qint64 id, qint64 version);

    // The payment modes by id; the employees by first and last name.
    QList<NamedId> paymentModes() const;
    QList<NamedId> makers() const;

private:
    QSqlDatabase m_db;
};

} // namespace halvern
