#include "Widgets.h"

#include "ui/widgets/RecordGrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace halvern;

namespace {

// A list of `total` rows keyed 1..total that counts what the grid asked for.
struct CountingPager {
    int total = 0;
    QList<QPair<int, int>> asked;
    RowPager pager()
    {
        return [this](int offset, int limit) {
            asked.append({offset, limit});
            QList<GridRow> rows;
            for (int i = offset; i < qMin(total, offset + limit); ++i)
                rows.append({i + 1, {QStringLiteral("row %1").arg(i + 1), QString::number(i)}});
            return rows;
        };
    }
};

} // namespace

class TestRecordGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A long list opens with one page and grows only as the view scrolls down.
    void fetchesPagesAsTheViewScrolls()
    {
        RecordGrid grid(QStringLiteral("LIST"), {QStringLiteral("Name"), QStringLiteral("Index")});
        grid.resize(400, 300);
        CountingPager source {100000};
        grid.setPager(source.pager(), 50);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 50);
        QCOMPARE(source.asked.first(), qMakePair(0, 50));
        QCOMPARE(grid.cell(49, 0), QStringLiteral("row 50"));

        QScrollBar* bar = grid.table()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 100);
        QCOMPARE(source.asked.last(), qMakePair(50, 50));
        QCOMPARE(grid.keyAt(99), QVariant(100));
    }

    // Reloaded after other workstations' changes, the grid reads as many rows as it showed,
    // shows them as they are now, and keeps the current row (by key) and the scroll position
    // without choosing a row anew.
    void aReloadKeepsTheCurrentRowAndTheScroll()
    {
        RecordGrid grid(QStringLiteral("LIST"), {QStringLiteral("Name"), QStringLiteral("Index")});
        grid.resize(400, 300);
        QString mark = QStringLiteral("row");
        grid.setPager(
            [&mark](int offset, int limit) {
                QList<GridRow> rows;
                for (int i = offset; i < qMin(500, offset + limit); ++i)
                    rows.append({i + 1, {QStringLiteral("%1 %2").arg(mark).arg(i + 1), QString::number(i)}});
                return rows;
            },
            50);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QScrollBar* bar = grid.table()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(grid.rowCount(), 100);
        grid.chooseKey(60);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        QSignalSpy chosen(&grid, &RecordGrid::rowChosen);
        mark = QStringLiteral("changed");
        QVERIFY(grid.reloadKeepingPlace());
        QCOMPARE(grid.rowCount(), 100);
        QCOMPARE(grid.cell(59, 0), QStringLiteral("changed 60"));
        QCOMPARE(grid.currentKey(), QVariant(60));
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(chosen.count(), 0);
        // A list set whole has nothing to read again.
        RecordGrid whole(QStringLiteral("LIST"), {QStringLiteral("Name")});
        whole.setRows({{1, {QStringLiteral("one")}}});
        QVERIFY(!whole.reloadKeepingPlace());
    }

    void aShortLastPageEndsTheList()
    {
        RecordGrid grid(QStringLiteral("LIST"), {QStringLiteral("Name"), QStringLiteral("Index")});
        CountingPager source {120};
        grid.setPager(source.pager(), 50);
        while (grid.model()->canFetchMore())
            grid.model()->fetchMore();
        QCOMPARE(grid.rowCount(), 120);
        QCOMPARE(source.asked.size(), 3);
        // setRows drops the pager: nothing more is fetched.
        grid.setRows({{7, {QStringLiteral("only")}}});
        QVERIFY(!grid.model()->canFetchMore());
        QCOMPARE(grid.rowCount(), 1);
    }

    // A pager whose first page fails leaves the rows shown before.
    void aFailingFirstPageKeepsTheOldRows()
    {
        RecordGrid grid(QStringLiteral("LIST"), {QStringLiteral("Name")});
        grid.setRows({{1, {QStringLiteral("kept")}}});
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, grid.setPager([](int, int) -> QList<GridRow> { throw std::runtime_error("gone"); }));
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.cell(0, 0), QStringLiteral("kept"));
    }

    // Rows are chosen by key; a click on the current row chooses it again.
    void rowsAreChosenByKey()
    {
        RecordGrid grid(QStringLiteral("LIST"), {QStringLiteral("Name"), QStringLiteral("Index")});
        grid.resize(400, 300);
        grid.setRows({{10, {"a", "0"}}, {20, {"b", "1"}}, {30, {"c", "2"}}});
        QVERIFY(!grid.currentKey().isValid());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy chosen(&grid, &RecordGrid::rowChosen);
        QVERIFY(grid.chooseKey(20));
        QCOMPARE(grid.currentKey(), QVariant(20));
        QVERIFY(!grid.chooseKey(99));
        test::clickRow(&grid, 2);
        test::clickRow(&grid, 2);
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(0).at(0), QVariant(20));
        QCOMPARE(chosen.at(2).at(0), QVariant(30));
        // Refilling forgets the choice and says nothing.
        grid.setRows({{30, {"c", "2"}}});
        QVERIFY(!grid.currentKey().isValid());
        QCOMPARE(chosen.size(), 3);
    }
};

QTEST_MAIN(TestRecordGrid)
#include "tst_recordgrid.moc"
