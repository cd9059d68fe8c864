// The invoice store on both engines: what a save and a change write, the numbering,
// the nine slots, one transaction per save, the search and its pages, the patient
// search, and two workstations saving at the same time.
#include "InvoiceFixture.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include "billing/InvoiceNumber.h"
#include "billing/InvoiceStore.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

using namespace halvern;
using Clinic = test::InvoiceClinic;

namespace {

// Reads only the first row of the result into a map keyed by lower-cased column names, so the same
// keys work on both engines whatever case each reports; a query with no rows gives an empty map.
QVariantMap row(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    QSqlQuery q = sql::exec(db, statement, params);
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return m;
}

// Despite the name, it returns whatever single value the statement yields as a 64-bit integer, so
// it is also used below to read app_status and inv_spare22.
qint64 count(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(db, statement, params).toLongLong();
}

// Turns a stored amount into its text form; a value Money cannot read becomes the default Money's
// text, so the comparison fails instead of throwing.
QString money(const QVariant& v) { return Money::fromVariant(v).value_or(Money()).toString(); }

// Adds an appointment dated 5 December 2026 with app_status 1 and returns its appId; the tests
// below expect that status to read 4 once the appointment is invoiced.
qint64 addAppointment(const QSqlDatabase& db, qint64 patient, qint64 doctor)
{
    return sql::insert(db,
        QStringLiteral(
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
            " VALUES (?, ?, 1, 2, ?, 1)"),
        {patient, doctor, QDate(2026, 12, 5)}, QStringLiteral("appId"));
}

// Builds the stored treatment id list in its pipe-framed form, e.g. {3, 8} gives "|3|8|".
QString ids(std::initializer_list<qint64> list)
{
    QStringList s;
    for (qint64 id : list)
        s << QString::number(id);
    return u'|' + s.join(u'|') + u'|';
}

} // namespace

// The _data twins supply an engine column, as numberFollowsLargestId_data and slotsAndIdList_data
// do with sqlite and postgresql, so each case runs once per engine on the database
// HALVERN_FRESH_DB opens.
class TestInvoiceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertWritesInvoiceAndSlots_data() { test::addEngineRows(); }
    void insertWritesInvoiceAndSlots()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        // The two slot prices, 200.10 and 100.00, add up to the 300.10 fee given here.
        InvoiceDraft d = c.draft({c.filling, c.scaling}, "300.10");
        d.discount = Percent::leading("10");
        d.paid = *Money::parse("100");
        const QDate today(2026, 12, 13);
        // today sets the created and modified dates, while inv_date comes from the draft (5
        // December), as the checks below show.
        const SavedInvoice saved = store.insert(d, today);
        QCOMPARE(saved.number, QStringLiteral("INV001"));

        const QVariantMap inv = row(t.db(), "SELECT * FROM INVOICES WHERE invId = ?", {saved.id});
        QCOMPARE(inv.value("inv_no").toString(), QStringLiteral("INV001"));
        QCOMPARE(inv.value("inv_patient").toLongLong(), c.smith);
        QCOMPARE(inv.value("inv_doctor").toLongLong(), c.karim);
        QCOMPARE(inv.value("inv_treatments").toString(), ids({c.filling, c.scaling}));
        QCOMPARE(inv.value("inv_insurance").toLongLong(), 0);
        QCOMPARE(inv.value("inv_insurance_no").toString(), QStringLiteral("0"));
        QCOMPARE(money(inv.value("inv_fees")), QStringLiteral("300.10"));
        QCOMPARE(inv.value("inv_discount").toDouble(), 10.0);
        // 10% off 300.10 is 30.01, so the charge is 270.09; minus the 100 paid, that leaves the
        // 170.09 balance.
        QCOMPARE(money(inv.value("inv_charge")), QStringLiteral("270.09"));
        QCOMPARE(money(inv.value("inv_paid")), QStringLiteral("100.00"));
        QCOMPARE(money(inv.value("inv_balance")), QStringLiteral("170.09"));
        QVERIFY(inv.value("inv_ins_premium").isNull());
        QCOMPARE(inv.value("inv_spare15").toInt(), 0);
        QCOMPARE(inv.value("inv_payment_type").toInt(), 1);
        QCOMPARE(inv.value("inv_status").toInt(), 2);
        QCOMPARE(inv.value("inv_record_state").toInt(), 1);
        QCOMPARE(inv.value("inv_madeby").toLongLong(), c.nora);
        QCOMPARE(inv.value("inv_date").toDate(), QDate(2026, 12, 5));
        QCOMPARE(inv.value("inv_notes").toString(), QStringLiteral("Thank You!"));
        QVERIFY(inv.value("inv_spare22").isNull());
        QCOMPARE(inv.value("inv_date_created").toDate(), today);
        QCOMPARE(inv.value("inv_date_modified").toDate(), today);

        // Slots are read back by position: the two chosen treatments fill the first two and the
        // other seven stay empty, seen here in slot 2's empty name and slot 8's zero price.
        const TreatmentSlots slots = store.storedSlots(saved.id);
        QCOMPARE(slots.names[0], QStringLiteral("Filling"));
        QCOMPARE(slots.prices[0].toString(), QStringLiteral("200.10"));
        QCOMPARE(slots.names[1], QStringLiteral("Scaling"));
        QCOMPARE(slots.prices[1].toString(), QStringLiteral("100.00"));
        QCOMPARE(slots.names[2], QString());
        QCOMPARE(slots.prices[8], Money());
    }

    // The number follows the largest id present, six-digit ids included.
    void numberFollowsLargestId_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<QString>("number");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/9")) << engine << qint64(9) << "INV000010";
            QTest::newRow(qPrintable(engine + "/999")) << engine << qint64(999) << "INV001000";
            QTest::newRow(qPrintable(engine + "/123456")) << engine << qint64(123456) << "INV123457";
        }
    }
    // The old invoice is written with an explicit id, and the new number follows it even at six
    // digits: 123456 gives id 123457 and INV123457, while 9 gives INV000010.
    void numberFollowsLargestId()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(qint64, largest);
        QFETCH(QString, number);
        const Clinic c = Clinic::add(t.db());
        sql::exec(t.db(), "INSERT INTO INVOICES (invId, inv_no, inv_date) VALUES (?, 'OLD', ?)",
            {largest, QDate(2026, 1, 1)});
        // PostgreSQL does not move a serial column's sequence when an id is given explicitly, so
        // setval puts it at largest and the next id is largest + 1 on both engines.
        if (t.engine() == Engine::PostgreSQL)
            sql::exec(t.db(), "SELECT setval(pg_get_serial_sequence('invoices', 'invid'), ?)", {largest});
        const SavedInvoice saved = InvoiceStore(t.db()).insert(c.draft({}, "50"));
        QCOMPARE(saved.number, number);
        QCOMPARE(saved.id, largest + 1);
        QCOMPARE(sql::scalar(t.db(), "SELECT inv_no FROM INVOICES WHERE invId = ?", {saved.id}).toString(), number);
    }

    // Many invoices at once (a clinic's past entered together) are the rows insert() would
    // have written one after another: the same numbers, figures, slots and appointment
    // marks; and the next insert() goes on after them.
    void insertManyWritesWhatInsertWould_data() { test::addEngineRows(); }
    void insertManyWritesWhatInsertWould()
    {
        // one receives the drafts through insert() one at a time and many through a single
        // insertMany(); both start with the same clinic, old invoice, counter and appointment.
        HALVERN_FRESH_DB(one);
        test::TestDatabase many(engine);
        QVERIFY(many.isOpen());
        QList<InvoiceDraft> drafts;
        Clinic c;
        for (const test::TestDatabase* t : {&one, &many}) {
            // Both passes rebuild drafts from the Clinic of the database at hand, and the list
            // from the second pass is used for both, so the row comparison relies on Clinic::add
            // giving both databases the same ids.
            c = Clinic::add(t->db());
            // An invoice made earlier, and a counter that has run ahead of it.
            sql::exec(t->db(), "INSERT INTO INVOICES (invId, inv_no, inv_date) VALUES (7, 'INV00007', ?)",
                {QDate(2026, 1, 1)});
            // The counter is set to 9 while the largest id is 7, so the first new invoice gets id
            // 10 but its number follows 7, the largest id present, as checked below.
            if (t->engine() == Engine::PostgreSQL)
                sql::exec(t->db(), "SELECT setval(pg_get_serial_sequence('invoices', 'invid'), 9)");
            else
                sql::exec(t->db(), "UPDATE sqlite_sequence SET seq = 9 WHERE lower(name) = 'invoices'");
            sql::exec(t->db(),
                "INSERT INTO APPOINTMENTS (appId, app_patientId, app_doctor, app_time_from, app_time_to, app_date,"
                " app_status) VALUES (41, 1, ?, 1, 2, ?, 1)",
                {c.karim, QDate(2026, 12, 5)});
            drafts.clear();
            drafts << c.draft({c.filling, c.scaling}, "300.10") << c.draft({c.scaling, c.whitening}, "120", c.axa)
                   << c.draft({}, "0") << c.draft(c.dentistry.mid(0, 9), "10");
            drafts[0].discount = Percent::leading("12.5");
            drafts[0].paid = *Money::parse("20");
            // Only the second draft names appointment 41, so the change to its status is part of
            // what both databases must agree on.
            drafts[1].appointmentId = 41;
            drafts[1].date = QDate(2026, 12, 6);
            drafts[3].paid = Money::fromUnits(50);
        }
        // Each draft is inserted with its own date as today, so the dated columns can compare
        // equal with what insertMany writes.
        for (const InvoiceDraft& d : drafts)
            InvoiceStore(one.db()).insert(d, d.date);
        const QList<SavedInvoice> saved = InvoiceStore(many.db()).insertMany(drafts);
        QCOMPARE(saved.size(), drafts.size());
        // Ids run from 10 to 13, and each number follows the largest id before it, so the last
        // number is invoiceNumberAfter(12).
        QCOMPARE(saved.first().id, qint64(10));
        QCOMPARE(saved.first().number, invoiceNumberAfter(7));
        QCOMPARE(saved.last().number, invoiceNumberAfter(12));
        const QString invoices = "SELECT * FROM INVOICES ORDER BY invId";
        const QString slots = "SELECT * FROM INV_TREATMENTS ORDER BY treat_invId";
        const QString appointments = "SELECT appId, app_status FROM APPOINTMENTS ORDER BY appId";
        // Reads every row of a statement as maps with lower-cased keys, so whole tables can be
        // compared across the two databases.
        auto rows = [](const QSqlDatabase& db, const QString& statement) {
            QList<QVariantMap> out;
            QSqlQuery q = sql::exec(db, statement);
            while (q.next()) {
                QVariantMap m;
                for (int i = 0; i < q.record().count(); ++i)
                    m.insert(q.record().fieldName(i).toLower(), q.value(i));
                out << m;
            }
            return out;
        };
        for (const QString& statement : {invoices, slots, appointments}) {
            const QList<QVariantMap> expected = rows(one.db(), statement);
            // Each table must have rows in the one-by-one database, so that two empty tables
            // cannot pass by comparing equal.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(rows(many.db(), statement), expected);
        }
        QCOMPARE(sql::scalar(many.db(), "SELECT app_status FROM APPOINTMENTS WHERE appId = 41").toInt(), 4);
        // A batch naming an appointment already invoiced is refused whole.
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceStore(many.db()).insertMany({drafts[0], drafts[1]}));
        QCOMPARE(sql::scalar(many.db(), "SELECT COUNT(*) FROM INVOICES").toInt(), drafts.size() + 1);
        // The screen's next save follows the batch.
        const SavedInvoice next = InvoiceStore(many.db()).insert(c.draft({}, "5"));
        QCOMPARE(next.id, saved.last().id + 1);
        QCOMPARE(next.number, invoiceNumberAfter(saved.last().id));
    }

    // Slots by list position; a treatment the company has no price for leaves its
    // slot empty, and without a first slot no INV_TREATMENTS row is written.
    void slotsAndIdList_data()
    {
        // Each row gives whether Axa pays, the treatments chosen, the expected id list as
        // lower-case names ("0" for none) and the expected text of each slot by position, where an
        // empty string means an empty slot.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("insured");
        QTest::addColumn<QStringList>("treatments");
        QTest::addColumn<QString>("idList");
        QTest::addColumn<QStringList>("slots");
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Returns the new row so that the other columns can be chained after the engine.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("none selected") << false << QStringList {} << "0" << QStringList {};
            row("clinic prices") << false << QStringList {"Filling", "Whitening"} << "filling whitening"
                                 << QStringList {"Filling 200.10", "Whitening 0.20"};
            // Axa has no price for Whitening, so it leaves slot 2 empty and is dropped from the id
            // list, leaving only the filling and scaling ids.
            row("company prices, a gap") << true << QStringList {"Filling", "Whitening", "Scaling"} << "filling scaling"
                                         << QStringList {"Filling 180.55", "", "Scaling 120.00"};
            // With the first treatment unpriced, slot 1 would be empty, so no INV_TREATMENTS row
            // is written even though Scaling is priced and still listed.
            row("first unpriced: no row")
                << true << QStringList {"Whitening", "Scaling"} << "scaling" << QStringList {};
        }
    }
    void slotsAndIdList()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, insured);
        QFETCH(QStringList, treatments);
        QFETCH(QString, idList);
        QFETCH(QStringList, slots);
        const Clinic c = Clinic::add(t.db());
        const QHash<QString, qint64> byName {
            {"Filling", c.filling}, {"Whitening", c.whitening}, {"Scaling", c.scaling}};
        QList<qint64> chosen;
        for (const QString& n : treatments)
            chosen << byName.value(n);
        QStringList expectedIds;
        // Turns each lower-case name back into its hash key by upper-casing the first letter, e.g.
        // "scaling" becomes "Scaling".
        for (const QString& n : idList.split(u' ', Qt::SkipEmptyParts))
            expectedIds << (n == "0" ? QStringLiteral("0")
                                     : QString::number(byName.value(n.at(0).toUpper() + n.mid(1))));
        InvoiceStore store(t.db());
        const SavedInvoice saved = store.insert(c.draft(chosen, "10", insured ? c.axa : 0));
        const QString stored
            = sql::scalar(t.db(), "SELECT inv_treatments FROM INVOICES WHERE invId = ?", {saved.id}).toString();
        QCOMPARE(stored, idList == "0" ? QStringLiteral("0") : u'|' + expectedIds.join(u'|') + u'|');
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS WHERE treat_invId = ?", {saved.id}),
            slots.isEmpty() ? 0 : 1);
        const TreatmentSlots s = store.storedSlots(saved.id);
        for (int k = 0; k < slots.size(); ++k)
            QCOMPARE(s.names[k].isEmpty() ? QString() : s.names[k] + u' ' + s.prices[k].toString(), slots.at(k));
        // An empty slot is empty text and a price of 0, never NULL.
        for (int k = 1; k <= InvoiceStore::maxTreatments && !slots.isEmpty(); ++k) {
            if (k <= slots.size() && !slots.at(k - 1).isEmpty())
                continue;
            // Column names are built from the slot number, e.g. k = 3 reads treat_name3 and
            // treat_price3.
            const QVariantMap slot = row(t.db(),
                QStringLiteral("SELECT treat_name%1 AS name, treat_price%1 AS price FROM INV_TREATMENTS"
                               " WHERE treat_invId = ?")
                    .arg(k),
                {saved.id});
            QVERIFY2(!slot.value("name").isNull() && slot.value("name").toString().isEmpty(),
                qPrintable(QString::number(k)));
            QCOMPARE(money(slot.value("price")), QStringLiteral("0.00"));
        }
    }

    void tenthTreatmentIsRefused_data() { test::addEngineRows(); }
    // Ten treatments exceed the nine slots. The refused insert writes no invoice, nine treatments
    // fill the last slot (index 8), and an update to ten is refused as well.
    void tenthTreatmentIsRefused()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(c.draft(c.dentistry.mid(0, 10), "10")));
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 0);
        const SavedInvoice nine = store.insert(c.draft(c.dentistry.mid(0, 9), "10"));
        QVERIFY(!store.storedSlots(nine.id).names[8].isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(nine.id, c.draft(c.dentistry.mid(0, 10), "10"), 1));
    }

    // The appointment is marked invoiced in the save's own transaction; a save that
    // fails half-way leaves no invoice behind.
    void saveIsOneTransaction_data() { test::addEngineRows(); }
    void saveIsOneTransaction()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        const qint64 app = addAppointment(t.db(), c.smith, c.karim);
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.appointmentId = app;
        // A stray slot row for the id the next invoice gets makes its second insert fail.
        sql::exec(t.db(), "INSERT INTO INV_TREATMENTS (treat_invId, treat_name1) VALUES (1, 'stray')");
        QVERIFY_THROWS_EXCEPTION(DbError, store.insert(d));
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 0);
        // The status is still 1, so the appointment mark was undone together with the invoice: all
        // of the save's writes share one transaction.
        QCOMPARE(count(t.db(), "SELECT app_status FROM APPOINTMENTS WHERE appId = ?", {app}), 1);

        // With the stray row gone, the same draft saves, marks the appointment 4 and writes one
        // slot row.
        sql::exec(t.db(), "DELETE FROM INV_TREATMENTS");
        const SavedInvoice saved = store.insert(d);
        QCOMPARE(count(t.db(), "SELECT app_status FROM APPOINTMENTS WHERE appId = ?", {app}), 4);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS WHERE treat_invId = ?", {saved.id}), 1);
    }

    // An appointment gets one invoice: a second save for it is refused with nothing
    // written, also when two workstations save for it at the same moment.
    void anAppointmentIsInvoicedOnce_data() { test::addEngineRows(); }
    void anAppointmentIsInvoicedOnce()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.appointmentId = addAppointment(t.db(), c.smith, c.karim);
        store.insert(d);
        // A second save for the same appointment must throw a DbError whose message contains
        // "already been invoiced"; any other outcome fails the test.
        try {
            store.insert(d);
            QFAIL("a second invoice for the appointment was saved");
        } catch (const DbError& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains("already been invoiced"), e.what());
        }
        // The refused save leaves neither an invoice nor a slot row behind.
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 1);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS"), 1);

        // Two workstations, one appointment each round: one invoice per appointment.
        constexpr int rounds = 6;
        QList<qint64> appointments;
        for (int r = 0; r < rounds; ++r)
            appointments << addAppointment(t.db(), c.obrien, c.karim);
        QStringList refusals;
        QMutex lock;
        // Both stations walk the same list of appointments, so each appointment is tried twice;
        // refusals are collected under the mutex because both stations may append at once.
        const QStringList errors = test::runAsWorkstations(t, 2, [&](const QSqlDatabase& db, int) {
            InvoiceStore station(db);
            for (const qint64 app : appointments) {
                InvoiceDraft mine = d;
                mine.patientId = c.obrien;
                mine.appointmentId = app;
                try {
                    station.insert(mine);
                } catch (const DbError& e) {
                    // Errors other than the expected refusal are rethrown so that they appear in
                    // the list runAsWorkstations returns.
                    if (!QString::fromStdString(e.what()).contains("already been invoiced"))
                        throw;
                    const QMutexLocker locked(&lock);
                    refusals << QString::fromStdString(e.what());
                }
            }
        });
        QCOMPARE(errors, QStringList());
        // Exactly one refusal per round means exactly one station won each appointment; the status
        // count also includes the appointment invoiced at the start.
        QCOMPARE(refusals.size(), rounds);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES WHERE inv_patient = ?", {c.obrien}), rounds);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_status = 4"), rounds + 1);
    }

    // A change keeps number and creation date, marks the row changed and writes the
    // slots as they now stand.
    void updateRewritesInvoice_data() { test::addEngineRows(); }
    void updateRewritesInvoice()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        // Saved on 1 December with no treatments, so no slot row exists yet.
        const SavedInvoice saved = store.insert(c.draft({}, "100"), QDate(2026, 12, 1));
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS"), 0);

        InvoiceDraft d = c.draft({c.filling, c.scaling}, "300.65", c.axa);
        d.paid = *Money::parse("350");
        d.date = QDate(2026, 12, 2);
        // The version read through find() is passed back; a matching version gives Written.
        QCOMPARE(store.update(saved.id, d, store.find(saved.id)->version, QDate(2026, 12, 13)),
            sql::VersionedWrite::Written);
        const std::optional<StoredInvoice> s = store.find(saved.id);
        QVERIFY(s);
        QCOMPARE(s->number, QStringLiteral("INV001"));
        QCOMPARE(s->created, QDate(2026, 12, 1));
        QCOMPARE(s->modified, QDate(2026, 12, 13));
        // recordState goes from the 1 an insert writes to 2, and inv_spare22, which is NULL after
        // an insert, reads back below as a non-NULL 0.
        QCOMPARE(s->recordState, 2);
        QCOMPARE(s->insuranceId, c.axa);
        QCOMPARE(s->insuranceName, QStringLiteral("Axa"));
        QCOMPARE(s->insuranceNo, QStringLiteral("AXA-77"));
        // Paying 350 on a fee of 300.65 leaves a balance of -49.35.
        QCOMPARE(s->balance.toString(), QStringLiteral("-49.35"));
        QCOMPARE(s->status, 4);
        QCOMPARE(s->date, QDate(2026, 12, 2));
        QCOMPARE(count(t.db(), "SELECT inv_spare22 FROM INVOICES WHERE invId = ?", {saved.id}), 0);
        QVERIFY(!sql::scalar(t.db(), "SELECT inv_spare22 FROM INVOICES WHERE invId = ?", {saved.id}).isNull());
        TreatmentSlots slots = store.storedSlots(saved.id);
        // Under Axa the slots take the company prices, 180.55 and 120.00, not the clinic's 200.10
        // and 100.00.
        QCOMPARE(slots.names[0] + ' ' + slots.prices[0].toString(), QStringLiteral("Filling 180.55"));
        QCOMPARE(slots.names[1] + ' ' + slots.prices[1].toString(), QStringLiteral("Scaling 120.00"));

        // Changing back to no treatments removes the slot row and stores "0" as the id list.
        QCOMPARE(store.update(saved.id, c.draft({}, "100"), s->version), sql::VersionedWrite::Written);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS"), 0);
        QCOMPARE(store.find(saved.id)->treatments, QStringLiteral("0"));

        // An id with no invoice throws rather than returning a result.
        QVERIFY_THROWS_EXCEPTION(DbError, store.update(saved.id + 100, d, 1));
    }

    // Search by range and criteria, newest first, page by page without gaps or repeats.
    // Two workstations change the same invoice: the second change, made from the version both
    // read, writes nothing (neither the invoice nor its printed rows); read again, it goes through.
    void aChangeFromAnOldVersionIsRefused_data() { test::addEngineRows(); }
    void aChangeFromAnOldVersionIsRefused()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore here(t.db());
        const SavedInvoice saved = here.insert(c.draft({c.filling}, "180.55"));
        // The version is read here, before the other workstation changes the row.
        const qint64 read = here.find(saved.id)->version;
        {
            // A second named connection to the same database acts as the other workstation; it is
            // closed before this one writes again.
            QSqlDatabase other = Database::open(DatabaseUrl::parse(t.url(), {}), "other_workstation");
            InvoiceStore there(other);
            InvoiceDraft paid = c.draft({c.filling}, "180.55");
            paid.paid = *Money::parse("180.55");
            QCOMPARE(there.update(saved.id, paid, there.find(saved.id)->version), sql::VersionedWrite::Written);
        }
        Database::close("other_workstation");
        const InvoiceDraft mine = c.draft({c.scaling}, "120");
        // The stale version is refused: paid, version and slots stay as the other workstation left
        // them, with the version at read + 1.
        QCOMPARE(here.update(saved.id, mine, read), sql::VersionedWrite::ChangedElsewhere);
        const StoredInvoice now = *here.find(saved.id);
        QCOMPARE(now.paid.toString(), QStringLiteral("180.55"));
        QCOMPARE(now.version, read + 1);
        QCOMPARE(here.storedSlots(saved.id).names[0], QStringLiteral("Filling"));
        // With the current version the same change is written, and the version rises again to read
        // + 2.
        QCOMPARE(here.update(saved.id, mine, now.version), sql::VersionedWrite::Written);
        QCOMPARE(here.storedSlots(saved.id).names[0], QStringLiteral("Scaling"));
        QCOMPARE(here.find(saved.id)->version, read + 2);
    }

    void listFiltersAndPages_data() { test::addEngineRows(); }
    void listFiltersAndPages()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        // i runs from 0 to 24, so the dates are 1 to 25 November. O'Brien is on multiples of 3,
        // Lewis on odd i, Axa on multiples of 5, payment mode 2 on multiples of 4, and nothing is
        // paid on multiples of 7.
        for (int i = 0; i < 25; ++i) {
            InvoiceDraft d = c.draft({}, "10");
            d.date = QDate(2026, 11, 1).addDays(i % 30);
            d.patientId = i % 3 == 0 ? c.obrien : c.smith;
            d.doctorId = i % 2 ? c.lewis : c.karim;
            d.insuranceId = i % 5 == 0 ? c.axa : 0;
            d.paymentModeId = i % 4 == 0 ? 2 : 1;
            d.paid = i % 7 == 0 ? Money() : d.fee;
            store.insert(d);
        }
        // Missing patient: listed nowhere.
        InvoiceDraft orphan = c.draft({}, "10");
        // Patient 99 does not exist, so the full list must give 25 rows, not 26.
        orphan.patientId = 99;
        store.insert(orphan);

        InvoiceFilter all;
        all.from = QDate(2026, 11, 1);
        all.to = QDate(2026, 12, 31);
        QList<InvoiceRow> rows;
        std::optional<InvoiceCursor> after;
        // Pages of four are fetched until one comes back empty, and each next page starts after
        // the last row's date and id.
        while (true) {
            const QList<InvoiceRow> page = store.list(all, after, 4);
            if (page.isEmpty())
                break;
            rows += page;
            after = InvoiceCursor {page.last().date, page.last().id};
        }
        QCOMPARE(rows.size(), 25);
        // Order that strictly descends by date and then by id shows that no row was repeated
        // across pages.
        for (int i = 1; i < rows.size(); ++i) {
            QVERIFY(
                rows[i - 1].date > rows[i].date || (rows[i - 1].date == rows[i].date && rows[i - 1].id > rows[i].id));
        }
        const InvoiceRow& first = rows.first();
        // The newest row is i = 24: a multiple of 3 and of 4 but not of 5 or 7, and even, so it is
        // O'Brien's, payment mode 2, uninsured, paid in full and Karim's.
        QCOMPARE(first.date, QDate(2026, 11, 25));
        QCOMPARE(first.paymentMode, QStringLiteral("Card"));
        QCOMPARE(first.status, QStringLiteral("Paid"));
        QCOMPARE(first.insurance, QStringLiteral("None"));
        QCOMPARE(first.doctorFirstName, QStringLiteral("Ahmed"));

        auto counted = [&](const InvoiceFilter& f) { return int(store.list(f, std::nullopt, 1000).size()); };
        InvoiceFilter f = all;
        // These counts follow from the rules above: 3 November is only i = 2; O'Brien has 9 rows,
        // Lewis 12, Axa 5 and mode 2 has 7.
        f.from = f.to = QDate(2026, 11, 3);
        QCOMPARE(counted(f), 1);
        f = all;
        f.patientFirstName = "Mary";
        f.patientLastName = "O'Brien";
        QCOMPARE(counted(f), 9);
        f = all;
        f.doctorId = c.lewis;
        QCOMPARE(counted(f), 12);
        f = all;
        f.insuranceId = c.axa;
        QCOMPARE(counted(f), 5);
        f = all;
        f.paymentModeId = 2;
        QCOMPARE(counted(f), 7);
        f = all;
        // statusId 3 matches the four rows with nothing paid, i = 0, 7, 14 and 21; of those, only
        // 0 and 14 are Karim's.
        f.statusId = 3;
        QCOMPARE(counted(f), 4);
        f.doctorId = c.karim;
        QCOMPARE(counted(f), 2);
    }

    // What is typed is found as typed: apostrophes and LIKE's wildcards included.
    // The patient the form takes when one is picked: his company and number.
    void patientForTheForm_data() { test::addEngineRows(); }
    void patientForTheForm()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        // The patient lookup carries the company name and number with it; an id with no patient
        // gives an empty optional.
        const std::optional<InvoicePatient> smith = InvoiceStore(t.db()).patient(c.smith);
        QVERIFY(smith);
        QCOMPARE(smith->insuranceName, QStringLiteral("Axa"));
        QCOMPARE(smith->insuranceNo, QStringLiteral("AXA-77"));
        QVERIFY(!InvoiceStore(t.db()).patient(c.smith + 1000));
    }

    void listsForTheForm_data() { test::addEngineRows(); }
    void listsForTheForm()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        QStringList doctors;
        for (const InvoicePerson& p : store.doctors())
            doctors << p.name;
        // Old Doctor is absent from doctors() but present in employees(), and doctors(c.gone) is
        // empty, so the doctor lists leave that record out while the staff list keeps it.
        QCOMPARE(doctors, (QStringList {"Ahmed Karim", "Sara Lewis"}));
        QCOMPARE(store.doctors(c.lewis).size(), 1);
        QCOMPARE(store.doctors(c.lewis).first().deptId, Clinic::cardiologyId);
        QCOMPARE(store.doctors(c.gone).size(), 0);
        QStringList staff;
        for (const InvoicePerson& p : store.employees())
            staff << p.name;
        QCOMPARE(staff, (QStringList {"Ahmed Karim", "Clinic Administrator", "Nora Hale", "Old Doctor", "Sara Lewis"}));
        QCOMPARE(store.paymentModes().first().name, QStringLiteral("Cash"));
        QCOMPARE(store.paymentStates().size(), 4);
        QStringList axa;
        for (const OfferedTreatment& o : store.offeredTreatments(c.axa, Clinic::dentistryId))
            axa << o.name + u' ' + o.price->toString();
        QCOMPARE(axa, (QStringList {"Filling 180.55", "Scaling 120.00"}));
        // With company 0, dentistry offers 11 treatments, while Axa prices only Filling and
        // Scaling.
        QCOMPARE(store.offeredTreatments(0, Clinic::dentistryId).size(), 11);
        QVERIFY(store.specialityHasTreatments(Clinic::cardiologyId));
        QVERIFY(!store.specialityHasTreatments(5));
        const qint64 app = addAppointment(t.db(), c.obrien, c.lewis);
        const std::optional<InvoiceAppointment> a = store.appointment(app);
        QVERIFY(a);
        QCOMPARE(a->doctorId, c.lewis);
        QCOMPARE(a->patientLastName, QStringLiteral("O'Brien"));
        // app + 1 names no appointment, so the result is an empty optional.
        QVERIFY(!store.appointment(app + 1));
    }

    // Two workstations saving at once: every save lands whole, with its own id and
    // its own number, and the numbers follow the ids.
    void twoWorkstationsSaveAtOnce_data() { test::addEngineRows(); }
    void twoWorkstationsSaveAtOnce()
    {
        HALVERN_FRESH_DB(t);
        const Clinic c = Clinic::add(t.db());
        const InvoiceDraft d = c.draft({c.scaling, c.filling}, "300.10");
        constexpr int perStation = 25;
        // Both stations save the same draft 25 times each on their own connections.
        const QStringList errors = test::runAsWorkstations(t, 2, [&](const QSqlDatabase& db, int) {
            InvoiceStore store(db);
            for (int i = 0; i < perStation; ++i)
                store.insert(d);
        });
        QCOMPARE(errors, QStringList());
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 2 * perStation);
        // 50 rows, 50 distinct numbers and exactly one slot row per invoice show that no save
        // landed half-written or shared a number.
        QCOMPARE(count(t.db(), "SELECT COUNT(DISTINCT inv_no) FROM INVOICES"), 2 * perStation);
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INV_TREATMENTS T, INVOICES I WHERE T.treat_invId = I.invId"),
            2 * perStation);
        // Walking in id order, each number must follow the id before it, and the first follows
        // none.
        QSqlQuery q = sql::exec(t.db(), "SELECT invId, inv_no FROM INVOICES ORDER BY invId");
        std::optional<qint64> previous;
        while (q.next()) {
            QCOMPARE(q.value(1).toString(), invoiceNumberAfter(previous));
            previous = q.value(0).toLongLong();
        }
    }
};

QTEST_GUILESS_MAIN(TestInvoiceStore)
#include "tst_invoicestore.moc"
