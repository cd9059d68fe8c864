/*
 * Tests of EmployeeStore against a fresh database for each engine row: insert, update, the joined
 * lists and the fixed title and speciality lists. Each test writes through the store and then
 * reads the raw EMPLOYEES row by column position, so a change to the table's column order breaks
 * these index checks. Direct SQL updates set up state that the store's own API cannot reach.
 * Optimistic versioning is checked both directly and through the shared interleaving helper.
 */
#include "Interleavings.h"
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Sql.h"
#include "staff/EmployeeStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace halvern;

namespace {

// Names are lower case so that the stored capitalisation shows. The degree holds quotes and
// SQL-looking text, which the insert test expects back unchanged.
EmployeeInput doctor()
{
    EmployeeInput in;
    in.firstName = QStringLiteral("amira");
    in.lastName = QStringLiteral("o'neil");
    in.designationCode = QStringLiteral("D");
    in.degree = QStringLiteral("MBBS; MD -- ' OR '1'='1");
    in.titleId = 4;
    in.deptId = 2;
    return in;
}

// Values come in table column order, and the list is empty when no row has that id, so indexing a
// missing row fails at once.
QVariantList rowOf(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = sql::exec(db, "SELECT * FROM EMPLOYEES WHERE empId = ?", {id});
    QVariantList values;
    if (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            values << q.value(c);
    }
    return values;
}

QStringList firstNames(const QList<Employee>& list)
{
    QStringList names;
    for (const Employee& e : list)
        names << e.firstName;
    return names;
}

} // namespace

class TestEmployeeStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertWritesEveryColumn_data() { test::addEngineRows(); }
    void insertWritesEveryColumn()
    {
        HALVERN_FRESH_DB(t);
        EmployeeStore store(t.db());
        const qint64 id = store.insert(doctor());
        const QVariantList r = rowOf(t.db(), id);
        // The table's columns come first and then row_version, which a fresh insert sets to 1.
        QCOMPARE(r.size(), 28); // the 27 columns, then row_version
        QCOMPARE(r[27].toInt(), 1);
        const QDate today = QDate::currentDate();
        QCOMPARE(r[0].toLongLong(), id);
        QCOMPARE(r[1].toString(), QString());
        QCOMPARE(r[2].toString(), QString());
        QCOMPARE(r[3].toString(), QStringLiteral("Amira"));
        QCOMPARE(r[4].toString(), QStringLiteral("O'neil"));
        QCOMPARE(r[5].toString(), QStringLiteral("D"));
        QCOMPARE(r[6].toString(), doctor().degree);
        QCOMPARE(r[7].toDate(), today);
        QCOMPARE(r[8].toDate(), today);
        for (int c = 9; c <= 12; ++c)
            QCOMPARE(r[c].toLongLong(), 0);
        QCOMPARE(r[13].toInt(), 4);
        QCOMPARE(r[14].toInt(), 203);
        for (int c = 15; c <= 21; ++c) {
            // Columns 15 to 21 must hold empty strings, not NULL.
            QVERIFY(!r[c].isNull());
            QCOMPARE(r[c].toString(), QString());
        }
        QCOMPARE(r[22].toInt(), 1);
        QCOMPARE(r[23].toInt(), 0);
        QCOMPARE(r[24].toInt(), 2);
        QCOMPARE(r[25].toDate(), today);
        QCOMPARE(r[26].toDate(), today);
    }

    void namesGetAnUpperFirstCharacter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Only the first character is upper-cased and the rest is kept as typed. A leading blank
        // has no upper case, so " ali" is stored unchanged, and an empty name stays empty.
        QTest::newRow("lower") << "john"
                               << "John";
        QTest::newRow("rest as typed") << "mcDONALD"
                                       << "McDONALD";
        QTest::newRow("leading blank") << " ali"
                                       << " ali";
        QTest::newRow("empty") << ""
                               << "";
    }
    void namesGetAnUpperFirstCharacter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(EmployeeStore::storedName(typed), stored);
    }

    void unknownTitleIsLeftEmpty_data() { test::addEngineRows(); }
    void unknownTitleIsLeftEmpty()
    {
        HALVERN_FRESH_DB(t);
        EmployeeStore store(t.db());
        EmployeeInput in = doctor();
        // Title id 0 matches no title, so column 13 is written as NULL rather than 0.
        in.titleId = 0;
        const qint64 id = store.insert(in);
        QVERIFY(rowOf(t.db(), id)[13].isNull());
        // Without a title the employee drops out of the joined lists.
        QVERIFY(!store.find(id));
        // The one listed entry is the seeded "Clinic" row that the list test also expects, not the
        // new employee.
        QCOMPARE(store.all().size(), 1);
    }

    void updateRewritesTheEmployeesOwnData_data() { test::addEngineRows(); }
    void updateRewritesTheEmployeesOwnData()
    {
        HALVERN_FRESH_DB(t);
        EmployeeStore store(t.db());
        const auto versionOf = [&](qint64 id) {
            return sql::scalar(t.db(), "SELECT row_version FROM EMPLOYEES WHERE empId = ?", {id}).toLongLong();
        };
        const qint64 id = store.insert(doctor());
        const QDate old(2020, 1, 2);
        // These columns are set by hand so that the update shows which ones it keeps and which it
        // rewrites.
        sql::exec(t.db(),
            "UPDATE EMPLOYEES SET emp_loginname = 'x', emp_dob = ?, emp_salary = 5, emp_phoneno = '555',"
            " emp_city = 'Dubai', emp_status = 0, emp_flag = 7, emp_date_created = ?,"
            " emp_date_modified = ? WHERE empId = ?",
            {old, old, old, id});
        EmployeeInput in;
        in.firstName = "nadia";
        in.lastName = "Haddad";
        in.designationCode = "SA";
        in.degree = "";
        in.titleId = 0; // no known title chosen: the stored one stays
        in.deptId = 0;
        QCOMPARE(store.update(id, in, versionOf(id)), sql::VersionedWrite::Written);
        const QVariantList r = rowOf(t.db(), id);
        const QDate today = QDate::currentDate();
        // Column 1, the flag in 23 and the creation date in 25 keep their hand-set values. Column
        // 7 comes back as today, 9 as 0, 15 and 21 as empty, and 26 as today.
        QCOMPARE(r[1].toString(), QStringLiteral("x"));
        QCOMPARE(r[3].toString(), QStringLiteral("Nadia"));
        QCOMPARE(r[5].toString(), QStringLiteral("SA"));
        QCOMPARE(r[7].toDate(), today);
        QCOMPARE(r[9].toLongLong(), 0);
        QCOMPARE(r[13].toInt(), 4);
        QCOMPARE(r[15].toString(), QString());
        QCOMPARE(r[21].toString(), QString());
        QCOMPARE(r[22].toInt(), 0);
        QCOMPARE(r[23].toInt(), 7);
        QCOMPARE(r[24].toInt(), 0);
        QCOMPARE(r[25].toDate(), old);
        QCOMPARE(r[26].toDate(), today);

        in.titleId = 2;
        QCOMPARE(store.update(id, in, versionOf(id)), sql::VersionedWrite::Written);
        QCOMPARE(rowOf(t.db(), id)[13].toInt(), 2);
        // A missing id is reported by throwing DbError, not by a VersionedWrite result.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(id + 100, in, 1));
        // From a version another workstation changed since: refused, nothing written.
        in.firstName = "Mona";
        // Passing one less than the stored version stands for a read made before another change,
        // so the update is refused and the name stays "Nadia".
        QCOMPARE(store.update(id, in, versionOf(id) - 1), sql::VersionedWrite::ChangedElsewhere);
        QCOMPARE(rowOf(t.db(), id)[3].toString(), QStringLiteral("Nadia"));
    }

    // Two workstations change the same employee: the second change is refused, nothing is lost.
    void twoWorkstationsOnOneEmployee_data() { test::addInterleavingRows(false); }
    void twoWorkstationsOnOneEmployee()
    {
        HALVERN_FRESH_DB(t);
        const qint64 id = EmployeeStore(t.db()).insert(doctor());
        test::VersionedRecord r;
        r.version = [&](const QSqlDatabase& db) { return EmployeeStore(db).find(id)->version; };
        r.write = [&](const QSqlDatabase& db, qint64 version, const QString& mark) {
            EmployeeInput in = doctor();
            // The degree carries the mark, so stored() can tell whose update won.
            in.degree = mark;
            return EmployeeStore(db).update(id, in, version);
        };
        r.stored = [&](const QSqlDatabase& db) -> std::optional<QString> {
            if (const std::optional<Employee> e = EmployeeStore(db).find(id))
                return e->degree;
            return std::nullopt;
        };
        test::checkInterleaving(t, r);
    }

    void listsJoinTitleDesignationAndSpeciality_data() { test::addEngineRows(); }
    void listsJoinTitleDesignationAndSpeciality()
    {
        HALVERN_FRESH_DB(t);
        EmployeeStore store(t.db());
        const qint64 amira = store.insert(doctor());
        EmployeeInput nurse = doctor();
        nurse.firstName = "beth";
        // Beth is left out of the lists because her designation is unknown. Carl has the same
        // department id 0 and is still listed.
        nurse.designationCode = "N"; // no such designation: not listed
        nurse.deptId = 0;
        store.insert(nurse);
        EmployeeInput admin = nurse;
        admin.firstName = "carl";
        admin.designationCode = "SA";
        admin.titleId = 1;
        const qint64 carl = store.insert(admin);
        // The names come back sorted, and the seeded "Clinic" row sorts after Carl.
        QCOMPARE(firstNames(store.all()), QStringList({"Amira", "Carl", "Clinic"}));
        const Employee a = *store.find(amira);
        QCOMPARE(a.title, QStringLiteral("Dr."));
        QCOMPARE(a.designationName, QStringLiteral("Doctor"));
        QCOMPARE(a.speciality, QStringLiteral("Dentistry"));
        QCOMPARE(a.deptId, 2);
        QCOMPARE(a.titleId, 4);
        QCOMPARE(a.lastName, QStringLiteral("O'neil"));
        // Staff without a speciality are listed through the row of id 0.
        QCOMPARE(store.find(carl)->deptId, 0);
        QVERIFY(!store.find(amira + 1000));
    }

    void referenceListsAndTreatments_data() { test::addEngineRows(); }
    void referenceListsAndTreatments()
    {
        HALVERN_FRESH_DB(t);
        EmployeeStore store(t.db());
        QStringList titles;
        for (const auto& e : store.titles())
            titles << e.second;
        // Titles are listed by name, not by id: "Dr." has id 4 but comes first.
        QCOMPARE(titles, QStringList({"Dr.", "Mr.", "Mrs.", "Ms."}));
        const auto specialities = store.specialities();
        QVERIFY(!specialities.isEmpty());
        QCOMPARE(specialities.first().second, QStringLiteral("Cardiology"));
        for (const auto& e : specialities)
            QVERIFY(e.first != 0);
        QVERIFY(!store.hasTreatmentsFor(2));
        // One treatment whose parent is speciality 2 is enough to make hasTreatmentsFor(2) true,
        // while speciality 3 stays false.
        sql::exec(t.db(),
            "INSERT INTO TREATMENTS (treat_code, treat_name, treat_price, treat_parentId, treat_status)"
            " VALUES ('T1', 'Filling', 0, 2, 1)");
        QVERIFY(store.hasTreatmentsFor(2));
        QVERIFY(!store.hasTreatmentsFor(3));
    }

    void titleIdsAreFixed()
    {
        QCOMPARE(EmployeeStore::titleIdOf("Mr."), 1);
        QCOMPARE(EmployeeStore::titleIdOf("Mrs."), 2);
        QCOMPARE(EmployeeStore::titleIdOf("Ms."), 3);
        QCOMPARE(EmployeeStore::titleIdOf("Dr."), 4);
        QCOMPARE(EmployeeStore::titleIdOf("Prof."), 0);
        // The lookup is case-sensitive: "dr." is unknown and maps to 0, like any title outside the
        // four fixed ones.
        QCOMPARE(EmployeeStore::titleIdOf("dr."), 0);
        QCOMPARE(EmployeeStore::titleOf(3), QStringLiteral("Ms."));
        // An id outside 1 to 4 gives an empty title.
        QCOMPARE(EmployeeStore::titleOf(5), QString());
    }
};

// The test runs without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEmployeeStore)
#include "tst_employeestore.moc"
