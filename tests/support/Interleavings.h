#pragma once

#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QTest>
#include <functional>
#include <optional>

namespace halvern::test {

// Two workstations and one record: what each did, in order. Both read the record first.
enum class Step { Write, Delete };

// How a store writes one record that names the version it read. `mark` is a text the change
// leaves in the record, so the test can tell whose change is stored.
struct VersionedRecord {
    std::function<qint64(const QSqlDatabase&)> version; // the record's version as read now
    std::function<sql::VersionedWrite(const QSqlDatabase&, qint64 version, const QString& mark)> write;
    std::function<sql::VersionedWrite(const QSqlDatabase&, qint64 version)> remove; // empty: never deleted
    std::function<std::optional<QString>(const QSqlDatabase&)> stored; // the mark stored; none when gone
};

// Rows "engine/read-read-write-write" ... with columns engine, first and second (Step as int).
inline void addInterleavingRows(bool withDeletes)
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    struct Row {
        const char* name;
        Step first, second;
    };
    const Row rows[] = {
        {"read-read-write-write", Step::Write, Step::Write},
        {"write-delete", Step::Write, Step::Delete},
        {"delete-write", Step::Delete, Step::Write},
        {"delete-delete", Step::Delete, Step::Delete},
    };
    for (const QString engine : {"sqlite", "postgresql"}) {
        for (const Row& r : rows) {
            if (withDeletes || (r.first == Step::Write && r.second == Step::Write))
                QTest::addRow("%s/%s", qPrintable(engine), r.name) << engine << int(r.first) << int(r.second);
        }
    }
}

namespace detail {

inline sql::VersionedWrite run(
    const VersionedRecord& r, const QSqlDatabase& db, Step step, qint64 version, const QString& mark)
{
    try {
        return step == Step::Write ? r.write(db, version, mark) : r.remove(db, version);
    } catch (const DbError&) {
        return sql::VersionedWrite::Gone; // a store that says so by throwing: refused all the same
    }
}

} // namespace detail

// Another workstation does `first`, then this one does `second` from the version both read:
// the second is refused (nothing written), the first's change stands, and once read again
// this workstation's change goes through.
inline void checkInterleaving(const TestDatabase& t, const VersionedRecord& r)
{
    QFETCH(int, first);
    QFETCH(int, second);
    const Step theirs = Step(first);
    const Step mine = Step(second);
    const qint64 read = r.version(t.db());
    {
        QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), QStringLiteral("other_workstation"));
        QCOMPARE(r.version(other), read);
        QCOMPARE(detail::run(r, other, theirs, read, QStringLiteral("theirs")), sql::VersionedWrite::Written);
    }
    Database::close(QStringLiteral("other_workstation"));
    const sql::VersionedWrite expected
        = theirs == Step::Delete ? sql::VersionedWrite::Gone : sql::VersionedWrite::ChangedElsewhere;
    QCOMPARE(detail::run(r, t.db(), mine, read, QStringLiteral("mine")), expected);
    if (theirs == Step::Delete) {
        QVERIFY(!r.stored(t.db()));
        return;
    }
    QCOMPARE(r.stored(t.db()), std::optional<QString>(QStringLiteral("theirs")));
    const qint64 now = r.version(t.db());
    QCOMPARE_GT(now, read);
    QCOMPARE(detail::run(r, t.db(), mine, now, QStringLiteral("mine")), sql::VersionedWrite::Written);
    if (mine == Step::Write)
        QCOMPARE(r.stored(t.db()), std::optional<QString>(QStringLiteral("mine")));
    else
        QVERIFY(!r.stored(t.db()));
}

} // namespace halvern::test
