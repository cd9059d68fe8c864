// The expenses list over years of expenses: the first page of a ten-year search,
// a page deep in the list (by the last row shown), a search narrowed to one
// category, and the category tree of 2,000 categories. Prints the time of each.
// Goal: every step under 50 ms, whatever the number of expenses.
//   bench_expenses [--expenses N]
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "expenses/ExpenseCategoryStore.h"
#include "expenses/ExpenseStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>

using namespace halvern;

namespace {

void fill(const QSqlDatabase& db, int expenses, QList<qint64>& categories)
{
    Transaction tx(db);
    ExpenseCategoryStore categoryStore(db);
    for (int i = 0; i < 2000; ++i) {
        // Parents with larger ids than their children, as edits leave them.
        const qint64 parent = i < 20 ? 0 : categories.at((i * 7) % 20);
        categories << categoryStore.insert(QStringLiteral("Category %1").arg(i), parent);
    }
    ExpenseStore store(db);
    const QDate first = QDate::currentDate().addYears(-10);
    for (int i = 0; i < expenses; ++i) {
        Expense e;
        e.categoryId = categories.at(i % 50);
        e.details = QStringLiteral("Expense %1").arg(i);
        e.quantity = 1 + i % 5;
        e.price = Money::fromRaw(10000 + (i % 997) * 100);
        e.paymentModeId = 1 + i % 4;
        e.date = first.addDays(i % 3650);
        e.madeById = 1;
        e.status = 1 + (i % 10 == 0);
        e.supplier = QStringLiteral("Supplier %1").arg(i % 40);
        store.insert(e, e.date);
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 200000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--expenses")); i >= 0 && i + 1 < args.size())
        count = args.at(i + 1).toInt();
    QTextStream out(stdout);

    QTemporaryDir dir;
    const DatabaseUrl url
        = DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("clinic.db")), dir.path());
    QSqlDatabase db = Database::open(url, QStringLiteral("bench"));
    Schema::migrate(db);
    QList<qint64> categories;
    QElapsedTimer timer;
    timer.start();
    fill(db, count, categories);
    out << count << " expenses written in " << timer.elapsed() << " ms\n";

    ExpenseStore store(db);
    ExpenseFilter all;
    all.from = QDate::currentDate().addYears(-10);
    all.to = QDate::currentDate();
    // The best of five runs: the machine may be busy with other work.
    auto step = [&](const char* what, auto&& body) {
        qint64 best = std::numeric_limits<qint64>::max();
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            rows = body();
            best = std::min(best, timer.nsecsElapsed());
        }
        out << what << ": " << rows << " rows in " << best / 1000 / 1000.0 << " ms\n";
    };
    step("first page of ten years", [&] { return int(store.search(all, 200).size()); });
    std::optional<ExpenseListPosition> after;
    for (int page = 0; page < 250; ++page) {
        const QList<Expense> rows = store.search(all, 200, after);
        after = ExpenseListPosition {rows.last().date, rows.last().id};
    }
    step("page 251 after the last row shown", [&] { return int(store.search(all, 200, after).size()); });
    ExpenseFilter one = all;
    one.categoryId = categories.at(7);
    step("first page of one category", [&] { return int(store.search(one, 200).size()); });
    one.text = QStringLiteral("Supplier 7");
    step("one category and a supplier", [&] { return int(store.search(one, 200).size()); });
    step("category tree of 2,000", [&] { return int(arrangeCategories(ExpenseCategoryStore(db).inUse()).size()); });
    out.flush();
    return 0;
}
