/*
 * Tests the day close against a clinic built here with raw SQL. Clinic seeds doctors, insurers,
 * patients and time slots; add writes invoices and remembers them; fill writes 90 pseudo-random
 * invoices over three days. Each test compares the store's DaySummary or a close with figures
 * worked out here from the remembered invoices, not with the store's own queries. The screen tests
 * drive DayCloseScreen through its named child widgets and ScreenFixture's messenger and report
 * stubs, and one opens a second connection to act as another workstation.
 */
#include "ScreenFixture.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include "billing/DayCloseScreen.h"
#include "billing/DayCloseStore.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

// A fixed Monday anchors every day the tests use; fill spreads invoices over it and the two days
// after.
const QDate monday(2026, 3, 9);
// Passed to close as the current time, a week after monday at 21:00; a day after evening's date
// therefore counts as a day to come.
const QDateTime evening(monday.addDays(7), QTime(21, 0));

// One invoice as the test meant it, kept so expected sums can be built without reading the
// database back; patient defaults to 1.
struct Invoice {
    qint64 doctor;
    qint64 insurance;
    int mode;
    qint64 charge; // raw ten-thousandths
    qint64 paid;
    QDate day;
    qint64 patient = 1;
};

// Three doctors, two insurance companies besides "None", patients 1-9.
struct Clinic {
    // `seed` false: only adds invoices to a clinic made before (another workstation's view).
    explicit Clinic(const QSqlDatabase& db, bool seed = true)
        : db(db)
    {
        // A second Clinic over an already-seeded database skips seeding, because the fixed-id
        // patients, insurers and time slots would be inserted again; doctors then stays empty.
        if (!seed)
            return;
        for (const char* name : {"Ahmed Karim", "Sara Lewis", "Omar Nasser"}) {
            const QStringList parts = QString::fromLatin1(name).split(u' ');
            // Doctors are kept in insertion order, which doctorName relies on to map an id back to
            // a name.
            doctors << sql::insert(db,
                "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_status, emp_dept)"
                " VALUES (?, ?, 'D', 1, 2)",
                {parts.at(0), parts.at(1)}, "empId");
        }
        // Insurance ids 1 and 2 line up with the companies list in the sums test, where 0 stands
        // for None.
        for (qint64 id : {1, 2})
            sql::exec(db, "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_company_status) VALUES (?, ?, 1)",
                {id, id == 1 ? QStringLiteral("Axa") : QStringLiteral("Daman")});
        for (qint64 id = 1; id <= 9; ++id)
            sql::exec(db,
                "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_status)"
                " VALUES (?, ?, 'Patient', 1)",
                {id, QStringLiteral("P%1").arg(id)});
        // Time slots 1 to 8 read 9:05 to 9:40; slot 3, for example, is 9:15, which the unbilled
        // test expects.
        for (int i = 1; i <= 8; ++i)
            sql::exec(db, "INSERT INTO TIMINGS (timeId, time_value) VALUES (?, ?)",
                {i, QStringLiteral("9:%1").arg(i * 5, 2, 10, QLatin1Char('0'))});
    }
    qint64 add(const Invoice& in)
    {
        // The number is written after the insert because it is built from the new id: id 7 becomes
        // INV00007.
        const qint64 id = sql::insert(db,
            "INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_insurance, inv_charge, inv_paid,"
            " inv_balance, inv_payment_type, inv_status, inv_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
            {QString(), in.patient, in.doctor, in.insurance, in.charge, in.paid, in.charge - in.paid, in.mode, in.day},
            "invId");
        sql::exec(db, "UPDATE INVOICES SET inv_no = ? WHERE invId = ?",
            {QStringLiteral("INV%1").arg(id, 5, 10, QLatin1Char('0')), id});
        // Remembered under its id for the tests' own tallies.
        invoices.insert(id, in);
        return id;
    }
    QSqlDatabase db;
    QList<qint64> doctors;
    QMap<qint64, Invoice> invoices;
};

// Amounts with cents that do not add up to round figures by chance.
void fill(Clinic& c)
{
    // A fixed seed and a linear congruential step give the same 90 invoices on every run; next
    // drops the low 8 bits before taking the remainder.
    quint32 seed = 7;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 90; ++i) {
        // The charge runs from 5.00 to 404.99 in whole cents. For example, 12 from next(400) and
        // 34 from next(100) give raw 173400, which is 17.34.
        const qint64 charge = 10000 * (5 + qint64(next(400))) + 100 * qint64(next(100)); // x.yy
        // One time in three the invoice is paid in full; otherwise up to 29.99 is left unpaid.
        const qint64 paid = next(3) == 0 ? charge : charge - 100 * qint64(next(3000));
        // The braced arguments call next left to right: doctor, insurance 0 to 2, mode 1 to 4, a
        // day 0 to 2 after monday, then patient 1 to 9.
        c.add({c.doctors.at(int(next(3))), qint64(next(3)), 1 + int(next(4)), charge, paid,
            monday.addDays(int(next(3))), 1 + qint64(next(9))});
    }
}

// The id must be one of the clinic's doctors; its index picks the name seeded in the same
// position.
QString doctorName(const Clinic& c, qint64 id)
{
    return QStringList {"Ahmed Karim", "Sara Lewis", "Omar Nasser"}.at(int(c.doctors.indexOf(id)));
}

qint64 addVisit(const QSqlDatabase& db, qint64 patient, qint64 doctor, const QDate& day)
{
    // A booked visit (status 1) in slots 1 to 2; returns the new appointment id.
    return sql::insert(db,
        "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
        " VALUES (?, ?, 1, 2, ?, 1)",
        {patient, doctor, day}, "appId");
}

// Keeps the summary's order, so tests can check which line comes first.
QList<CloseLine> section(const QList<CloseLine>& lines, CloseSection s)
{
    QList<CloseLine> out;
    for (const CloseLine& l : lines) {
        if (l.section == s)
            out << l;
    }
    return out;
}

} // namespace

class TestDayClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each part of the close against sums made here from the fixture's own amounts.
    void theSumsAreTheInvoicesSums_data() { addEngineRows(); }
    void theSumsAreTheInvoicesSums()
    {
        HALVERN_FRESH_DB(t);
        Clinic c(t.db());
        fill(c);
        const QDate day = monday.addDays(1);
        const QStringList modes {"", "Cash", "Card", "Cheque", "Bank Transfer"};
        const QStringList companies {"None", "Axa", "Daman"};
        // name -> {count, charge, paid, balance} per part
        QMap<QString, QList<qint64>> byMode, byDoctor, byCompany;
        qint64 count = 0, charge = 0, paid = 0;
        for (const Invoice& in : c.invoices) {
            if (in.day != day)
                continue;
            // The first time a name is seen its list is grown to four zeros; it then holds count,
            // charge, paid and balance, the order the CloseLine fields are compared in below.
            auto tally = [&](QMap<QString, QList<qint64>>& map, const QString& name) {
                QList<qint64>& s = map[name];
                s.resize(4);
                s[0] += 1;
                s[1] += in.charge;
                s[2] += in.paid;
                s[3] += in.charge - in.paid;
            };
            // Mode 1 to 4 indexes modes directly, which is why its first entry is empty; insurance
            // 0 maps to None.
            tally(byMode, modes.at(in.mode));
            tally(byDoctor, doctorName(c, in.doctor));
            tally(byCompany, companies.at(in.insurance));
            ++count;
            charge += in.charge;
            paid += in.paid;
        }
        // Ensures the compared day holds enough invoices for the sums to mean something.
        QVERIFY(count > 20);
        const DaySummary s = DayCloseStore(t.db()).summary(day);
        QCOMPARE(s.invoices, count);
        QCOMPARE(s.charge.raw(), charge);
        QCOMPARE(s.paid.raw(), paid);
        QCOMPARE(s.balance.raw(), charge - paid);
        const QList<std::pair<CloseSection, QMap<QString, QList<qint64>>*>> parts {{CloseSection::PaymentMode, &byMode},
            {CloseSection::Doctor, &byDoctor}, {CloseSection::Insurance, &byCompany}};
        for (const auto& [part, expected] : parts) {
            const QList<CloseLine> lines = section(s.lines, part);
            // Equal sizes, plus every store line being found in the tally, mean no name is missing
            // or extra.
            QCOMPARE(lines.size(), expected->size());
            for (const CloseLine& l : lines) {
                QVERIFY2(expected->contains(l.name), qPrintable(l.name));
                const QList<qint64> e = expected->value(l.name);
                QCOMPARE(QList<qint64>({l.count, l.charge.raw(), l.paid.raw(), l.balance.raw()}), e);
            }
        }
        // Nothing has been closed, so there is nothing to correct.
        QCOMPARE(s.corrections, 0);
    }

    // Booked and waiting visits of the day whose patient has no invoice that day, by doctor.
    void visitsWithoutAnInvoice_data() { addEngineRows(); }
    void visitsWithoutAnInvoice()
    {
        HALVERN_FRESH_DB(t);
        Clinic c(t.db());
        const qint64 karim = c.doctors.at(0), lewis = c.doctors.at(1);
        auto visit = [&](qint64 patient, qint64 doctor, int from, int status, const QDate& day = monday) {
            sql::exec(t.db(),
                "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date,"
                " app_status) VALUES (?, ?, ?, ?, ?, ?)",
                {patient, doctor, from, from + 1, day, status});
        };
        // Per the notes, status 1 is booked, 2 waiting, 3 cancelled, 4 invoiced and 5 no-show;
        // only booked and waiting visits without an invoice count.
        visit(1, karim, 1, 1); // unbilled
        visit(2, karim, 3, 2); // waiting, unbilled
        visit(3, karim, 4, 1); // billed below
        visit(4, karim, 5, 4); // invoiced
        visit(5, lewis, 1, 3); // cancelled
        visit(6, lewis, 2, 5); // no-show
        visit(7, lewis, 3, 1); // unbilled
        visit(8, lewis, 3, 1, monday.addDays(1)); // another day
        // Patient 3's invoice on monday makes the third visit billed, although its appointment
        // keeps status 1.
        c.add({karim, 0, 1, 100000, 100000, monday, 3});
        const DaySummary s = DayCloseStore(t.db()).summary(monday);
        // Three are expected: Karim's patients 1 and 2, then Lewis's patient 7. Patient 2's slot 3
        // reads 9:15, and patient 8's visit falls on the next day.
        QCOMPARE(s.unbilled.size(), 3);
        QCOMPARE(s.unbilled.at(0).doctor, QStringLiteral("Ahmed Karim"));
        QCOMPARE(s.unbilled.at(0).patient, QStringLiteral("P1 Patient"));
        QCOMPARE(s.unbilled.at(1).time, QStringLiteral("9:15"));
        QCOMPARE(s.unbilled.at(2).patient, QStringLiteral("P7 Patient"));
        const QList<CloseLine> lines = section(s.lines, CloseSection::Unbilled);
        // One Unbilled line per doctor carrying its count: Karim 2, Lewis 1.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).name, QStringLiteral("Ahmed Karim"));
        QCOMPARE(lines.at(0).count, 2);
        QCOMPARE(lines.at(1).count, 1);
    }

    // A close gets the next Z number and keeps its lines; a day closes once; a day
    // to come does not close; the database refuses to change or remove a close.
    void aCloseIsNumberedAndNeverChanged_data() { addEngineRows(); }
    void aCloseIsNumberedAndNeverChanged()
    {
        HALVERN_FRESH_DB(t);
        Clinic c(t.db());
        fill(c);
        DayCloseStore store(t.db());
        // Taken before closing, so the close's stored lines can be checked against what was on
        // show.
        const DaySummary before = store.summary(monday);
        const auto first = store.close(monday, c.doctors.at(1), evening);
        QCOMPARE(first.result, DayCloseStore::Closing::Closed);
        QCOMPARE(first.close.zNumber, 1);
        QCOMPARE(first.close.closedBy, QStringLiteral("Sara Lewis"));
        QCOMPARE(first.close.charge, before.charge);
        QCOMPARE(first.close.invoices, before.invoices);
        QCOMPARE(store.linesOf(first.close.id), before.lines);

        // A second close of the same day returns the existing Z 1 close rather than making a new
        // one.
        const auto again = store.close(monday, 0, evening);
        QCOMPARE(again.result, DayCloseStore::Closing::AlreadyClosed);
        QCOMPARE(again.close.zNumber, 1);
        // A day after evening's date is later than the time passed in, so it cannot be closed.
        QCOMPARE(store.close(evening.date().addDays(1), 0, evening).result, DayCloseStore::Closing::InTheFuture);
        // Z numbers continue from the last close, not per day: the day two after monday gets Z 2.
        const auto second = store.close(monday.addDays(2), 0, evening);
        QCOMPARE(second.close.zNumber, 2);
        QCOMPARE(second.close.closedBy, QString());
        // Who closed: the employee, or nobody when no one is logged in (never an employee 0).
        QCOMPARE(
            sql::scalar(t.db(), "SELECT close_by FROM DAY_CLOSES WHERE close_z = 1").toLongLong(), c.doctors.at(1));
        QVERIFY(sql::scalar(t.db(), "SELECT close_by FROM DAY_CLOSES WHERE close_z = 2").isNull());
        QCOMPARE(store.closes().size(), 2);
        QCOMPARE(store.closes().first().zNumber, 2);

        // Each statement must be refused with the database's own message, whether it targets the
        // close, its lines or the invoice snapshots.
        for (const char* change : {"UPDATE DAY_CLOSES SET close_charge = 0", "DELETE FROM DAY_CLOSES",
                 "UPDATE DAY_CLOSE_LINES SET line_charge = 0", "DELETE FROM DAY_CLOSE_LINES",
                 "UPDATE DAY_CLOSE_INVOICES SET snap_charge = 0"}) {
            bool refused = false;
            try {
                sql::exec(t.db(), QString::fromLatin1(change));
            } catch (const DbError& e) {
                refused = QString::fromStdString(e.what()).contains("A day close is never changed.");
            }
            QVERIFY2(refused, change);
        }
        QCOMPARE(store.linesOf(first.close.id), before.lines);
        QCOMPARE(store.closeOf(monday)->charge, before.charge);
    }

    // Changes to the invoices of a closed day after its close: the next close lists
    // each as a correction of that day, once.
    void laterChangesAreCorrections_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("charge");
        QTest::addColumn<qint64>("paid");
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            // Rows are named engine:case and carry the expected name, charge and paid of the
            // single correction, as raw units divided by 10.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u':' + QLatin1String(name))) << engine;
            };
            row("paid more") << "pay"
                             << "INV00001" << qint64(0) << qint64(25500);
            row("amount lowered") << "lower"
                                  << "INV00001" << qint64(-10100) << qint64(0);
            // A removed invoice takes back everything the close saw: charge 1234000 and paid
            // 1000000, which divided by 10 are the -123400 and -100000 here.
            row("removed") << "delete"
                           << "INV00001 (removed)" << qint64(-123400) << qint64(-100000);
            row("moved to the day being closed")
                << "move"
                << "INV00001 (moved to another day)" << qint64(-123400) << qint64(-100000);
            // Invoice 3, because invoices 1 and 2 are written first in the test.
            row("written later for the closed day") << "backdate"
                                                    << "INV00003" << qint64(50000) << qint64(50000);
            // An empty name means no correction is expected, since the invoice ends as the close
            // saw it.
            row("changed and changed back") << "back"
                                            << "" << qint64(0) << qint64(0);
        }
    }
    void laterChangesAreCorrections()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, change);
        Clinic c(t.db());
        const qint64 karim = c.doctors.at(0);
        // Invoice 1 falls on monday and invoice 2 on the day after; monday is closed before any
        // change.
        const qint64 first = c.add({karim, 1, 1, 1234000, 1000000, monday});
        c.add({karim, 0, 2, 20000, 20000, monday.addDays(1)});
        DayCloseStore store(t.db());
        QCOMPARE(store.close(monday, 0, evening).result, DayCloseStore::Closing::Closed);
        // Dear invoices are dear: ten-thousandths to the cent.
        if (change == "pay")
            sql::exec(t.db(), "UPDATE INVOICES SET inv_paid = inv_paid + 255000 WHERE invId = ?", {first});
        else if (change == "lower")
            sql::exec(t.db(), "UPDATE INVOICES SET inv_charge = inv_charge - 101000 WHERE invId = ?", {first});
        else if (change == "delete")
            sql::exec(t.db(), "DELETE FROM INVOICES WHERE invId = ?", {first});
        else if (change == "move")
            sql::exec(t.db(), "UPDATE INVOICES SET inv_date = ? WHERE invId = ?", {monday.addDays(1), first});
        else if (change == "backdate")
            c.add({karim, 0, 1, 500000, 500000, monday});
        else if (change == "back") {
            // Paid drops to 0 and then returns to the 1000000 the close saw.
            sql::exec(t.db(), "UPDATE INVOICES SET inv_paid = 0 WHERE invId = ?", {first});
            sql::exec(t.db(), "UPDATE INVOICES SET inv_paid = 1000000 WHERE invId = ?", {first});
        }
        // Corrections show up in the summary of the next day being closed and are dated to monday.
        const DaySummary s = store.summary(monday.addDays(1));
        const QList<CloseLine> lines = section(s.lines, CloseSection::Correction);
        QFETCH(QString, name);
        QCOMPARE(lines.size(), name.isEmpty() ? 0 : 1);
        QCOMPARE(s.corrections, lines.size());
        if (!name.isEmpty()) {
            QCOMPARE(lines.first().name, name);
            QCOMPARE(lines.first().day, monday);
            // Divided by 10 to match the data's figures: the pay case adds 255000 raw and expects
            // 25500.
            QTEST(qint64(lines.first().charge.raw() / 10), "charge");
            QTEST(qint64(lines.first().paid.raw() / 10), "paid");
            QCOMPARE(lines.first().balance, lines.first().charge - lines.first().paid);
        }
        // The day being closed counts a moved invoice among its own.
        QCOMPARE(s.invoices, change == "move" ? 2 : 1);
        // Once closed, they are not listed again.
        const auto closed = store.close(monday.addDays(1), 0, evening);
        QCOMPARE(closed.close.corrections, int(lines.size()));
        // The day after shows no corrections, since the previous close already took them up.
        QCOMPARE(section(store.summary(monday.addDays(2)).lines, CloseSection::Correction).size(), 0);
        // A further change is measured against what the last close saw.
        if (change == "pay") {
            // Adding 100 raw after the second close yields a correction of just 100, not 255100.
            sql::exec(t.db(), "UPDATE INVOICES SET inv_paid = inv_paid + 100 WHERE invId = ?", {first});
            const QList<CloseLine> more = section(store.summary(monday.addDays(2)).lines, CloseSection::Correction);
            QCOMPARE(more.size(), 1);
            QCOMPARE(more.first().paid.raw(), qint64(100));
        }
    }

    // Another workstation invoices, books a visit of the day shown and closes the day: the
    // figures, the visits without an invoice and the closes follow within 2 s, the chosen visit
    // stays chosen, and a booking of another day reads nothing again.
    void anotherWorkstationsChangesShowLive_data() { addEngineRows(); }
    void anotherWorkstationsChangesShowLive()
    {
        HALVERN_FRESH_DB(t);
        // Polling every 50 ms lets the screen see the other connection's writes well within the 2
        // s waits; the default of 300 is restored at the end.
        ChangeFeed::setDefaultInterval(50);
        ScreenFixture f(t);
        Clinic c(t.db());
        const QDate today = QDate::currentDate();
        // Today's only invoice: charge 12.34 (raw 123400), paid 10.00.
        c.add({c.doctors.at(0), 1, 1, 123400, 100000, today});
        const qint64 waiting = addVisit(t.db(), 4, c.doctors.at(1), today);
        DayCloseScreen screen(f.ctx);
        screen.show();
        auto* lines = child<RecordGrid>(&screen, "grd_close_lines");
        auto* unbilled = child<RecordGrid>(&screen, "grd_unbilled");
        auto* closes = child<RecordGrid>(&screen, "grd_closes");
        QCOMPARE(lines->cell(lines->rowCount() - 1, 4), QStringLiteral("12.34"));
        QCOMPARE(unbilled->rowCount(), 1);
        // The waiting visit is chosen so the test can check that a reload keeps the choice.
        unbilled->chooseKey(waiting);
        int resets = 0;
        // Counting model resets shows whether the screen reloaded at all.
        connect(lines->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            // A visit booked for tomorrow must not cause a reload: after 500 ms there are still no
            // resets.
            addVisit(other, 5, c.doctors.at(2), today.addDays(1));
            QTest::qWait(500);
            QCOMPARE(resets, 0);
            // With seed false only the invoice is added; its doctor id comes from the first
            // Clinic.
            Clinic there(other, false);
            there.add({c.doctors.at(1), 0, 2, 55500, 55500, today});
            // Patient 6's visit today has no invoice, so the unbilled grid grows from 1 row to 2.
            addVisit(other, 6, c.doctors.at(2), today);
        }
        // The handle's scope ends before the name is closed, so no copy of the connection is alive
        // at that point.
        Database::close("other_workstation");
        // 12.34 plus the other workstation's 5.55 makes 17.89.
        QTRY_COMPARE_WITH_TIMEOUT(lines->cell(lines->rowCount() - 1, 4), QStringLiteral("17.89"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(unbilled->rowCount(), 2, 2000);
        QCOMPARE(unbilled->currentKey().toLongLong(), waiting);
        QVERIFY(child<QPushButton>(&screen, "cmd_close_day")->isEnabled());
        {
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            // The close is made on the other connection, so the screen can learn of it only
            // through polling.
            QCOMPARE(DayCloseStore(other).close(today, 0).result, DayCloseStore::Closing::Closed);
        }
        Database::close("other_workstation");
        QTRY_COMPARE_WITH_TIMEOUT(closes->rowCount(), 1, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(&screen, "lbl_close_state")->text().startsWith("Closed: Z 1"), 2000);
        QVERIFY(!child<QPushButton>(&screen, "cmd_close_day")->isEnabled());
        QVERIFY(child<QPushButton>(&screen, "cmd_print")->isEnabled());
        // The live updates must come with no question or notice.
        QVERIFY(f.messenger.texts().isEmpty());
        ChangeFeed::setDefaultInterval(300);
    }

    // The screen shows the day with subtotals and the grand total, closes it after a
    // question, then shows and prints what was stored even when an invoice changes.
    void theScreenClosesAndPrints()
    {
        TestDatabase t("sqlite");
        ScreenFixture f(t);
        Clinic c(t.db());
        const QDate today = QDate::currentDate();
        const qint64 id = c.add({c.doctors.at(0), 1, 1, 123400, 100000, today});
        c.add({c.doctors.at(1), 0, 2, 55500, 55500, today});
        // Set so the close records Omar Nasser, the third doctor, as the one who closed the day.
        f.ctx.globals().employeeId = c.doctors.at(2);
        DayCloseScreen screen(f.ctx);
        auto* lines = child<RecordGrid>(&screen, "grd_close_lines");
        const int last = lines->rowCount() - 1;
        QCOMPARE(lines->cell(last, 0), QStringLiteral("Grand total"));
        QCOMPARE(lines->cell(last, 3), QStringLiteral("2"));
        // Charges of 12.34 and 5.55 make 17.89; paid amounts of 10.00 and 5.55 make 15.55.
        QCOMPARE(lines->cell(last, 4), QStringLiteral("17.89"));
        QCOMPARE(lines->cell(last, 5), QStringLiteral("15.55"));
        // By payment mode: Cash, Card, then its subtotal.
        QCOMPARE(lines->cell(0, 1), QStringLiteral("Card"));
        // Card and Cash, with one invoice each, fill rows 0 and 1, so the mode subtotal sits at
        // row 2.
        QCOMPARE(lines->cell(2, 1), QStringLiteral("Subtotal"));
        QCOMPARE(lines->cell(2, 4), QStringLiteral("17.89"));
        // Printing needs a stored close, so it stays off until the day is closed.
        QVERIFY(!child<QPushButton>(&screen, "cmd_print")->isEnabled());

        // "No" closes nothing.
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_close_day"), Qt::LeftButton);
        QVERIFY(!DayCloseStore(t.db()).closeOf(today));
        // The next question is answered yes, so this click closes the day as Z 1.
        f.messenger.answer({true});
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_close_day"), Qt::LeftButton);
        QCOMPARE(f.messenger.lastText(), QStringLiteral("The day is closed: Z 1."));
        QVERIFY(!child<QPushButton>(&screen, "cmd_close_day")->isEnabled());
        QVERIFY(child<QLabel>(&screen, "lbl_close_state")->text().contains("Omar Nasser"));
        QCOMPARE(child<RecordGrid>(&screen, "grd_closes")->rowCount(), 1);

        // After this change the screen still shows the stored close, so the grand total stays
        // 17.89.
        sql::exec(t.db(), "UPDATE INVOICES SET inv_charge = 999999 WHERE invId = ?", {id});
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_show"), Qt::LeftButton);
        QCOMPARE(lines->cell(lines->rowCount() - 1, 4), QStringLiteral("17.89"));
        QTest::mouseClick(child<QPushButton>(&screen, "cmd_print"), Qt::LeftButton);
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(f.reports.requests.first().templateName, QStringLiteral("CRT_DAY_CLOSE.rpt"));
        // The report is limited to this close's lines by its id.
        QCOMPARE(f.reports.requests.first().selection,
            QStringLiteral("{DAY_CLOSE_LINES.line_close}=%1").arg(DayCloseStore(t.db()).closeOf(today)->id));
    }
};

QTEST_MAIN(TestDayClose)
#include "tst_dayclose.moc"
