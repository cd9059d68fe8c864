// The SQL of the expense tables on both engines: values round-trip exactly
// (apostrophes too), the search selects what the panel asks for, the list pages
// without gaps or repeats, and a category never moves under its own subtree.
#include "ExpenseFixture.h"
#include "Interleavings.h"
#include "TestDatabase.h"

#include "data/DbError.h"
#include "expenses/ExpenseCategoryStore.h"
#include "expenses/ExpenseStore.h"

#include <QTest>

using namespace halvern;

namespace {

// Exercises ExpenseStore and ExpenseCategoryStore directly against a fresh database for each
// engine row, seeded by addExpenseClinic, whose ids (categories, makers, sample expenses) the
// tests use by name. details() reduces a result list to its descriptions, so one QCOMPARE checks
// both which rows came back and their order. march() is the date range the paging test searches.
// The concurrency case hands checkInterleaving four callbacks (read the version, write, remove,
// read back what is stored) and leaves the order of the two workstations to it. Category tests
// cover name normalising, the in-use and by-name lists, and refusal of moves under a category's
// own subtree.
QStringList details(const QList<Expense>& rows)
{
    QStringList list;
    for (const Expense& e : rows)
        list << e.details;
    return list;
}

// Only the dates are set; the other fields keep their defaults. The paging test expects 233 rows
// from this filter: its 230 inserted rows plus the three the search table lists for "march, paid".
ExpenseFilter march()
{
    ExpenseFilter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

} // namespace

class TestExpenseStores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertFindUpdateRemove_data() { test::addEngineRows(); }
    void insertFindUpdateRemove()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        ExpenseStore store(t.db());

        Expense e = test::expense(
            c.ward, "Crayons for O'Malley's room", 3, "0.1", 2, {2024, 2, 29}, c.omar, 2, "Kids' Corner");
        const qint64 id = store.insert(e, QDate(2026, 3, 12));
        std::optional<Expense> got = store.find(id);
        QVERIFY(got);
        QCOMPARE(got->details, e.details);
        QCOMPARE(got->supplier, e.supplier);
        // These three names are not fields of e: find joins them from the category, employee and
        // payment-mode tables. Mode 2 must come back as "Card".
        QCOMPARE(got->categoryName, QStringLiteral("Children's ward"));
        QCOMPARE(got->madeByLastName, QStringLiteral("O'Neil"));
        QCOMPARE(got->paymentMode, QStringLiteral("Card"));
        QCOMPARE(got->quantity, 3.0);
        // Money keeps four decimals as an integer, so 0.1 is raw 1000. The total 3 × 1000 = 3000
        // is then exact, with no binary rounding.
        QCOMPARE(got->price.raw(), 1000);
        QCOMPARE(got->total.raw(), 3000); // exactly 0.30, not 0.30000000000000004
        QCOMPARE(got->date, QDate(2024, 2, 29));
        QCOMPARE(got->status, 2);
        QCOMPARE(sql::scalar(t.db(), "SELECT exp_date_created FROM EXPENSES WHERE expId = ?", {id}).toDate(),
            QDate(2026, 3, 12));

        e.details = "Crayons";
        e.quantity = 2.5;
        e.price = Money::parse("4").value();
        e.status = 1;
        // The update is checked against the version find returned, so it must be the current one
        // for the write to go through.
        e.version = got->version;
        QCOMPARE(store.update(id, e, QDate(2026, 3, 13)), sql::VersionedWrite::Written);
        got = store.find(id);
        QCOMPARE(got->details, QStringLiteral("Crayons"));
        // 2.5 × 4 = 10.00, which is raw 100000 at the same scale as 0.1 → 1000.
        QCOMPARE(got->total.raw(), 100000);
        QCOMPARE(got->status, 1);
        QCOMPARE(sql::scalar(t.db(), "SELECT exp_date_modified FROM EXPENSES WHERE expId = ?", {id}).toDate(),
            QDate(2026, 3, 13));

        e.version = got->version;
        QCOMPARE(store.remove(id, got->version), sql::VersionedWrite::Written);
        QVERIFY(!store.find(id));
        // The same remove again finds no row and reports Gone instead of throwing.
        QCOMPARE(store.remove(id, got->version), sql::VersionedWrite::Gone);
        // An update of a row that no longer exists (the two-argument overload) throws DbError
        // rather than returning a VersionedWrite.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id, e));
    }

    // Two workstations change or delete the same expense: the second is refused, nothing is lost.
    void twoWorkstationsOnOneExpense_data() { test::addInterleavingRows(true); }
    void twoWorkstationsOnOneExpense()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        const qint64 id = c.toys;
        // Each callback opens its own ExpenseStore on the connection it is given, so
        // checkInterleaving can run them on two connections in the order each data row sets.
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) { return ExpenseStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            // As the screen shows it (the expense may be gone by now).
            Expense e = test::expense(c.ward, "Toys", 3, "20", test::ExpenseClinic::card, {2026, 3, 4}, c.admin, 1, "");
            e.version = version;
            // The supplier carries the mark of the write, so stored() shows whose write, if any,
            // ended up in the table.
            e.supplier = mark;
            return ExpenseStore(db).update(id, e);
        };
        r.remove = [&](const QSqlDatabase& db, qint64 version) { return ExpenseStore(db).remove(id, version); };
        // Returns nullopt when the expense is gone, so a deletion can be told apart from an
        // expense with an empty supplier.
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<Expense> e = ExpenseStore(db).find(id))
                return e->supplier;
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void search_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category"); // "" = All
        // 0 means any payment mode, as the rows at 127–155 use it.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("maker"); // "" = All
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("found"); // newest first
        const QDate mar1(2026, 3, 1), mar31(2026, 3, 31), feb1(2026, 2, 1);
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                // The tag is prefixed with the engine, so each case runs once on SQLite and once
                // on PostgreSQL with its own name.
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // The expense of a category that does not exist is never listed.
            row("march, paid") << ""
                               << "" << qint64(0) << "" << mar1 << mar31 << 1
                               << QStringList {"Toys", "O'Brien's latex", "March rent"};
            // Unpaid is status 2. Only one March expense has it, and it is missing from the paid
            // list above.
            row("march, unpaid") << ""
                                 << "" << qint64(0) << "" << mar1 << mar31 << 2 << QStringList {"Gloves box"};
            row("supplier, paid") << "MedSupply"
                                  << "" << qint64(0) << "" << feb1 << mar31 << 1 << QStringList {"Gloves box"};
            // Text matches whole values (the next case but one finds nothing for "Gloves b"), so
            // this hit comes from the category name, not from the description "Gloves box".
            row("category name as text") << "Gloves"
                                         << "" << qint64(0) << "" << feb1 << mar31 << 2 << QStringList {"Gloves box"};
            row("description with apostrophe")
                << "O'Brien's latex"
                << "" << qint64(0) << "" << mar1 << mar31 << 1 << QStringList {"O'Brien's latex"};
            row("supplier with apostrophe")
                << "St. John's Supply"
                << "" << qint64(0) << "" << mar1 << mar31 << 1 << QStringList {"O'Brien's latex"};
            // A prefix of a description does not match: the text is compared with whole fields,
            // not searched inside them.
            row("part of a description finds nothing") << "Gloves b"
                                                       << "" << qint64(0) << "" << feb1 << mar31 << 2 << QStringList {};
            row("category") << ""
                            << "Gloves" << qint64(0) << "" << feb1 << mar31 << 1 << QStringList {"Gloves box"};
            row("payment mode") << ""
                                << "" << qint64(2) << "" << mar1 << mar31 << 1
                                << QStringList {"Toys", "O'Brien's latex"};
            row("maker") << ""
                         << "" << qint64(0) << "Omar" << mar1 << mar31 << 1 << QStringList {"O'Brien's latex"};
            // The range is one day each side of the new year. It finds the December expense only
            // if the bounds are compared as whole dates, years included.
            row("years decide") << ""
                                << "" << qint64(0) << "" << QDate(2025, 12, 31) << QDate(2026, 1, 1) << 1
                                << QStringList {"December rent"};
            // Every filter is set at once and both rents still match. They are listed newest
            // first: March before December.
            row("everything at once") << "Creek Estates"
                                      << "Rent" << qint64(3) << "Clinic" << QDate(2025, 1, 1) << mar31 << 1
                                      << QStringList {"March rent", "December rent"};
        }
    }
    void search()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(qint64, mode);
        QFETCH(QString, maker);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, status);
        QFETCH(QStringList, found);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        ExpenseFilter f;
        f.text = text;
        // The table uses names, so the test maps them to fixture ids: "Gloves" to the gloves
        // category, any other non-empty name to rent. Makers work the same way: "Omar" or else the
        // administrator.
        f.categoryId = category.isEmpty() ? 0 : category == "Gloves" ? c.gloves : c.rent;
        f.paymentModeId = mode;
        f.madeById = maker.isEmpty() ? 0 : maker == "Omar" ? c.omar : c.admin;
        f.from = from;
        f.to = to;
        f.status = status;
        // A limit of 100 is above any expected count, so the limit never cuts a result here.
        QCOMPARE(details(ExpenseStore(t.db()).search(f, 100)), found);
    }

    // Pages follow one another by the last row: together they are the whole list,
    // newest first, each row once, even with many rows on one day.
    void pagesJoinWithoutGapsOrRepeats_data() { test::addEngineRows(); }
    void pagesJoinWithoutGapsOrRepeats()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        ExpenseStore store(t.db());
        // i % 7 spreads the 230 rows over 1–7 March, about 33 a day. Pages of 50 therefore end
        // inside a day, and the id must break the tie on date.
        for (int i = 0; i < 230; ++i) {
            store.insert(test::expense(
                c.rent, QStringLiteral("Item %1").arg(i), 1, "1", 1, QDate(2026, 3, 1).addDays(i % 7), c.admin, 1, ""));
        }
        ExpenseFilter f = march();
        const QList<Expense> whole = store.search(f, 1000);
        QCOMPARE(whole.size(), 233);
        QList<Expense> paged;
        std::optional<ExpenseListPosition> after;
        // Pages of 50 over 233 rows give 50, 50, 50, 50 and 33. The short fifth page ends the
        // loop. If the total were a multiple of 50, one extra empty page would end it.
        for (;;) {
            const QList<Expense> page = store.search(f, 50, after);
            paged += page;
            if (page.size() < 50)
                break;
            // The next page starts after the last row's (date, id) key, not at an offset, so it
            // neither skips nor repeats rows.
            after = ExpenseListPosition {page.last().date, page.last().id};
        }
        QCOMPARE(details(paged), details(whole));
        // Checks the order the pages follow: date descending, then id descending within a day.
        for (int i = 1; i < whole.size(); ++i) {
            const bool ordered = whole[i - 1].date > whole[i].date
                || (whole[i - 1].date == whole[i].date && whole[i - 1].id > whole[i].id);
            QVERIFY2(ordered, qPrintable(QString::number(i)));
        }
    }

    void paymentModesAndMakers_data() { test::addEngineRows(); }
    void paymentModesAndMakers()
    {
        HALVERN_FRESH_DB(t);
        test::addExpenseClinic(t.db());
        ExpenseStore store(t.db());
        QStringList modes, makers;
        for (const NamedId& m : store.paymentModes())
            modes << m.name;
        for (const NamedId& m : store.makers())
            makers << m.name;
        // Compared as exact lists, so the order the store returns is part of what is tested, not
        // just the set of names.
        QCOMPARE(modes, QStringList({"Cash", "Card", "Cheque", "Bank Transfer", "Insurance"}));
        QCOMPARE(makers, QStringList({"Clinic Administrator", "Nora Hale", "Omar O'Neil"}));
    }

    void categories_data() { test::addEngineRows(); }
    void categories()
    {
        HALVERN_FRESH_DB(t);
        const test::ExpenseClinic c = test::addExpenseClinic(t.db());
        ExpenseCategoryStore store(t.db());

        const qint64 id = store.insert("  women's health  ", c.supplies);
        const std::optional<ExpenseCategory> added = store.find(id);
        QCOMPARE(added->name, QStringLiteral("Women's health"));
        QCOMPARE(added->parentId, c.supplies);
        QCOMPARE(sql::scalar(t.db(), "SELECT exp_status FROM EXPENSE_CATEGORY WHERE exp_catId = ?", {id}).toInt(), 1);

        QStringList inUse, all;
        for (const ExpenseCategory& e : store.inUse())
            inUse << e.name;
        for (const ExpenseCategory& e : store.allByName())
            all << e.name;
        QVERIFY(!inUse.contains("Old things"));
        // allByName lists seven names. inUse leaves out "Old things", which leaves six.
        QCOMPARE(inUse.size(), 6);
        QCOMPARE(all,
            QStringList(
                {"Children's ward", "Gloves", "Latex gloves", "Old things", "Rent", "Supplies", "Women's health"}));

        // Under itself or its own descendants: refused, nothing changes.
        for (const qint64 parent : {c.supplies, c.gloves, c.latex}) {
            QVERIFY(store.placesUnderItself(c.supplies, parent));
            QVERIFY_THROWS_EXCEPTION(
                DbError, store.update(c.supplies, "Supplies", parent, store.find(c.supplies)->version));
        }
        // Parent 0 is the top level. After the three refusals Supplies is still there.
        QCOMPARE(store.find(c.supplies)->parentId, 0);
        // Moving a branch elsewhere is fine.
        const qint64 read = store.find(c.gloves)->version;
        QCOMPARE(store.update(c.gloves, "gloves", c.rent, read), sql::VersionedWrite::Written);
        QCOMPARE(store.find(c.gloves)->parentId, c.rent);
        QCOMPARE(store.find(c.gloves)->name, QStringLiteral("Gloves"));
        // A second change from the same read would undo the move: refused.
        QCOMPARE(store.update(c.gloves, "Gloves", 0, read), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(store.find(c.gloves)->parentId, c.rent);
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(9999, "Nothing", 0, 1));
    }
};

QTEST_GUILESS_MAIN(TestExpenseStores)
#include "tst_expensestores.moc"
