/*
 * Reads and writes day closes with SQL on m_db. summary() works a day's figures out live: unbilled
 * visits per doctor, the day's invoices grouped three ways, and correction lines for the invoices
 * listed in DAY_CLOSE_PENDING. close() rechecks the day under a lock inside a transaction, then
 * stores the summary as a DAY_CLOSES row with its lines. It also snapshots each invoice of the day
 * and each corrected invoice, and removes the pending entries it handled. Later corrections are
 * measured against those snapshots. readCloses, closes, closeOf and linesOf read stored closes
 * back as stored. A day is the half-open range from day to the next day, so every time within the
 * day falls inside it.
 */
#include "billing/DayCloseStore.h"

#include "data/Sql.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// Booked and waiting visits: the ones that should end in an invoice.
const QString unbilledStatuses = QStringLiteral("1, 2");

// A null or unreadable value counts as zero.
Money money(const QVariant& v) { return Money::fromVariant(v).value_or(Money()); }

// For example, sum("inv_paid") gives "CAST(COALESCE(SUM(I.inv_paid), 0) AS BIGINT)". The COALESCE
// turns a sum over no rows into 0 instead of NULL.
QString sum(const char* column)
{
    return QStringLiteral("CAST(COALESCE(SUM(I.%1), 0) AS BIGINT)").arg(QLatin1String(column));
}

} // namespace

DaySummary DayCloseStore::summary(const QDate& day) const
{
    DaySummary s;
    s.day = day;
    // Half-open range: from the day itself up to, but not including, the next day.
    const QVariantList range {day, day.addDays(1)};

    // Visits without an invoice: booked or waiting, and no invoice for the patient that day.
    {
        // range + range binds the four placeholders, first the appointment day and then the
        // invoice day. Any invoice for the patient that day counts, whichever doctor it names.
        QSqlQuery q = sql::exec(m_db,
            QStringLiteral("SELECT A.appId, A.app_doctor,"
                           " COALESCE(E.emp_firstname, '') || ' ' || COALESCE(E.emp_lastname, '') AS doctor,"
                           " F.time_value, COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, '')"
                           " FROM APPOINTMENTS A LEFT JOIN EMPLOYEES E ON E.empId = A.app_doctor"
                           " LEFT JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
                           " LEFT JOIN TIMINGS F ON F.timeId = A.app_time_from"
                           " WHERE A.app_date >= ? AND A.app_date < ? AND A.app_status IN (%1)"
                           " AND NOT EXISTS (SELECT 1 FROM INVOICES I WHERE I.inv_patient = A.app_patientId"
                           "  AND I.inv_date >= ? AND I.inv_date < ?)"
                           " ORDER BY doctor, A.app_doctor, A.app_time_from, A.appId")
                .arg(unbilledStatuses),
            range + range);
        // The rows are ordered by doctor name and then doctor id, so each doctor's visits are
        // adjacent and get one line. For example, rows for doctors 5, 5 and 9 give a count of 2
        // and a count of 1. Two doctors with the same name stay separate because their ids differ.
        // The isEmpty() test starts the first line whatever the first id is.
        qint64 doctor = -1;
        while (q.next()) {
            const qint64 id = q.value(1).toLongLong();
            const QString name = q.value(2).toString().trimmed();
            s.unbilled.append({q.value(0).toLongLong(), name, q.value(3).toString(), q.value(4).toString().trimmed()});
            if (id != doctor || s.lines.isEmpty()) {
                s.lines.append({CloseSection::Unbilled, name, day, 0, {}, {}, {}});
                doctor = id;
            }
            ++s.lines.last().count;
        }
    }

    // The day's invoices three ways; every invoice is in one line of each.
    struct Grouping {
        CloseSection section;
        const char* name;
        const char* join;
        const char* groupBy;
    };
    // Grouping by id as well as name keeps two entries with the same name on separate lines. ORDER
    // BY 1 sorts them by name.
    const Grouping groupings[] = {
        {CloseSection::PaymentMode, "COALESCE(M.mode, '')",
            "LEFT JOIN PAYMENT_MODES M ON M.modeId = I.inv_payment_type", "I.inv_payment_type, M.mode"},
        {CloseSection::Doctor, "COALESCE(E.emp_firstname, '') || ' ' || COALESCE(E.emp_lastname, '')",
            "LEFT JOIN EMPLOYEES E ON E.empId = I.inv_doctor", "I.inv_doctor, E.emp_firstname, E.emp_lastname"},
        {CloseSection::Insurance, "COALESCE(C.ins_name, '')",
            "LEFT JOIN PATIENT_INSURANCES C ON C.insId = I.inv_insurance", "I.inv_insurance, C.ins_name"},
    };
    for (const Grouping& g : groupings) {
        QSqlQuery q = sql::exec(m_db,
            QStringLiteral("SELECT %1, COUNT(*), %2, %3, %4 FROM INVOICES I %5"
                           " WHERE I.inv_date >= ? AND I.inv_date < ? GROUP BY %6 ORDER BY 1, %6")
                .arg(QLatin1String(g.name), sum("inv_charge"), sum("inv_paid"), sum("inv_balance"),
                    QLatin1String(g.join), QLatin1String(g.groupBy)),
            range);
        while (q.next()) {
            const CloseLine line {g.section, q.value(0).toString().trimmed(), day, q.value(1).toInt(),
                money(q.value(2)), money(q.value(3)), money(q.value(4))};
            s.lines.append(line);
            // The totals come from one grouping only, since every invoice appears once in each of
            // the three.
            if (g.section == CloseSection::PaymentMode) {
                s.invoices += line.count;
                s.charge += line.charge;
                s.paid += line.paid;
                s.balance += line.balance;
            }
        }
    }

    // Correction lines come after the day's own lines. s.corrections counts those lines, and add()
    // skips corrections that change nothing.
    const Corrections c = corrections(day);
    s.lines += c.lines;
    s.corrections = int(c.lines.size());
    return s;
}

// Compares each pending invoice with its latest snapshot, the one with the highest snap_close.
// Column 10 counts the closes stored for the day the invoice now carries.
DayCloseStore::Corrections DayCloseStore::corrections(const QDate& closing) const
{
    Corrections out;
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT D.pending_invoice, I.invId, I.inv_no, I.inv_date, I.inv_charge, I.inv_paid,"
                       " S.snap_no, S.snap_day, S.snap_charge, S.snap_paid,"
                       " (SELECT COUNT(*) FROM DAY_CLOSES C WHERE C.close_day = I.inv_date)"
                       " FROM DAY_CLOSE_PENDING D LEFT JOIN INVOICES I ON I.invId = D.pending_invoice"
                       " LEFT JOIN DAY_CLOSE_INVOICES S ON S.snap_invoice = D.pending_invoice"
                       "  AND S.snap_close = (SELECT MAX(S2.snap_close) FROM DAY_CLOSE_INVOICES S2"
                       "   WHERE S2.snap_invoice = D.pending_invoice)"
                       " ORDER BY D.pending_invoice"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        out.invoices << id;
        const bool exists = !q.value(1).isNull();
        // A snapshot row exists for the invoice; an invoice that was removed still has its
        // snapshot.
        const bool closedBefore = !q.value(6).isNull() || !q.value(7).isNull();
        const QDate nowDay = sql::storedDate(q.value(3));
        // The invoice counts in a closed day's figures only while its day is closed (the day
        // being closed now counts it among its own invoices).
        const bool nowInClosedDay = exists && nowDay != closing && q.value(10).toInt() > 0;
        // A removed invoice is named by the number in its last snapshot.
        const QString number = exists ? q.value(2).toString() : q.value(6).toString();
        const Money nowCharge = money(q.value(4));
        const Money nowPaid = money(q.value(5));
        const QDate thenDay = sql::storedDate(q.value(7));
        const Money thenCharge = money(q.value(8));
        const Money thenPaid = money(q.value(9));

        auto add = [&](const QDate& day, Money charge, Money paid, const QString& note) {
            // Balance is charge minus paid, so a line with no money change is left out.
            if (charge == Money() && paid == Money())
                return;
            out.lines.append({CloseSection::Correction, note.isEmpty() ? number : number + u' ' + note, day, 1, charge,
                paid, charge - paid});
        };
        // Same closed day then and now gives one line with the difference. For example, a snapshot
        // of 100 charged and 40 paid against 120 and 60 now gives 20 charged, 20 paid and a
        // balance of 0.
        if (closedBefore && nowInClosedDay && nowDay == thenDay) {
            add(thenDay, nowCharge - thenCharge, nowPaid - thenPaid, {});
        } else {
            if (closedBefore)
                add(thenDay, -thenCharge, -thenPaid,
                    exists ? QCoreApplication::translate("DayCloseStore", "(moved to another day)")
                           : QCoreApplication::translate("DayCloseStore", "(removed)"));
            if (nowInClosedDay)
                add(nowDay, nowCharge, nowPaid, {});
        }
        // The new snapshot records where the invoice stands now, for the next comparison. When it
        // leaves the closed days, a zero snapshot on its old day takes the old figures off. None
        // is made when it now sits on the day being closed, because close() snapshots that day's
        // invoices itself.
        if (nowInClosedDay)
            out.snapshots.append({id, nowDay, number, nowCharge, nowPaid});
        else if (closedBefore && !(exists && nowDay == closing))
            out.snapshots.append({id, thenDay, number, Money(), Money()});
    }
    return out;
}

DayCloseStore::Closing DayCloseStore::close(const QDate& day, qint64 by, const QDateTime& now)
{
    Closing result;
    // The future is refused before any transaction is opened.
    if (day > now.date()) {
        result.result = Closing::InTheFuture;
        return result;
    }
    // One close at a time, so Z numbers follow each other without a gap or a twin.
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("DAY_CLOSES"));
    // Checked again under the lock, so two workstations cannot both close the same day.
    if (const std::optional<DayClose> existing = closeOf(day)) {
        result.result = Closing::AlreadyClosed;
        result.close = *existing;
        return result;
    }
    DaySummary s = summary(day);
    // summary() keeps only the correction lines. The snapshots and pending ids come from this
    // second read inside the same transaction.
    const Corrections c = corrections(day);
    const int unbilled = int(s.unbilled.size());
    // The first close gets Z number 1, and each later one the highest stored plus one.
    const qint64 z
        = sql::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(close_z), 0) + 1 FROM DAY_CLOSES")).toLongLong();
    // by <= 0 stores a NULL employee and an empty name. The name is stored as it reads at closing
    // time, and readCloses reads that stored name back.
    const QString byName = by > 0 ? sql::scalar(m_db,
                               QStringLiteral("SELECT COALESCE(emp_firstname, '') || ' ' ||"
                                              " COALESCE(emp_lastname, '') FROM EMPLOYEES WHERE empId = ?"),
                               {by})
                                        .toString()
                                        .trimmed()
                                  : QString();
    const qint64 id = sql::insert(m_db,
        QStringLiteral("INSERT INTO DAY_CLOSES (close_z, close_day, close_at, close_by, close_by_name, close_invoices,"
                       " close_charge, close_paid, close_balance, close_unbilled, close_corrections)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {z, day, now, by > 0 ? QVariant(by) : sql::nullInt(), byName, s.invoices, s.charge.toVariant(),
            s.paid.toVariant(), s.balance.toVariant(), unbilled, s.corrections},
        QStringLiteral("closeId"));
    // line_order numbers the lines from 1 in summary order, and linesOf sorts by section and then
    // by this order.
    int order = 0;
    for (const CloseLine& l : s.lines)
        sql::exec(m_db,
            QStringLiteral("INSERT INTO DAY_CLOSE_LINES (line_close, line_section, line_order, line_name, line_day,"
                           " line_count, line_charge, line_paid, line_balance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, int(l.section), ++order, l.name, l.day, l.count, l.charge.toVariant(), l.paid.toVariant(),
                l.balance.toVariant()});
    // What each invoice of the day stands at now: a later change is measured against it.
    sql::exec(m_db,
        QStringLiteral("INSERT INTO DAY_CLOSE_INVOICES (snap_close, snap_invoice, snap_day, snap_no, snap_charge,"
                       " snap_paid) SELECT ?, invId, ?, inv_no, inv_charge, inv_paid FROM INVOICES"
                       " WHERE inv_date >= ? AND inv_date < ?"),
        {id, day, day, day.addDays(1)});
    // These rows carry the new close id, so they become each corrected invoice's latest snapshot.
    for (const Snapshot& snap : c.snapshots)
        sql::exec(m_db,
            QStringLiteral("INSERT INTO DAY_CLOSE_INVOICES (snap_close, snap_invoice, snap_day, snap_no, snap_charge,"
                           " snap_paid) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, snap.invoice, snap.day, snap.number, snap.charge.toVariant(), snap.paid.toVariant()});
    // Removes only the pending invoices read above. An entry added after that read stays for the
    // next close.
    for (qint64 invoice : c.invoices)
        sql::exec(m_db, QStringLiteral("DELETE FROM DAY_CLOSE_PENDING WHERE pending_invoice = ?"), {invoice});
    tx.commit();
    // Read back, so the caller gets the row as it was stored.
    result.close = *closeOf(day);
    return result;
}

// where is spliced into the SQL text, and params bind its placeholders.
QList<DayClose> DayCloseStore::readCloses(const QString& where, const QVariantList& params) const
{
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT closeId, close_z, close_day, close_at, close_by_name, close_invoices, close_charge,"
                       " close_paid, close_balance, close_unbilled, close_corrections FROM DAY_CLOSES %1")
            .arg(where),
        params);
    QList<DayClose> rows;
    while (q.next()) {
        DayClose c;
        c.id = q.value(0).toLongLong();
        c.zNumber = q.value(1).toInt();
        c.day = sql::storedDate(q.value(2));
        c.closedAt = q.value(3).toDateTime();
        c.closedBy = q.value(4).toString();
        c.invoices = q.value(5).toInt();
        c.charge = money(q.value(6));
        c.paid = money(q.value(7));
        c.balance = money(q.value(8));
        c.unbilled = q.value(9).toInt();
        c.corrections = q.value(10).toInt();
        rows.append(c);
    }
    return rows;
}

QList<DayClose> DayCloseStore::closes(int limit) const
{
    // Newest Z first, at most limit rows.
    return readCloses(QStringLiteral("ORDER BY close_z DESC LIMIT ?"), {limit});
}

std::optional<DayClose> DayCloseStore::closeOf(const QDate& day) const
{
    const QList<DayClose> rows = readCloses(QStringLiteral("WHERE close_day = ?"), {day});
    if (rows.isEmpty())
        return std::nullopt;
    // A day has at most one close, guarded by close(); the first row is taken.
    return rows.first();
}

// True when any of the given appointment ids falls on that day.
bool DayCloseStore::anyVisitOn(const QList<qint64>& appointmentIds, const QDate& day) const
{
    return sql::existsAmong(m_db,
        QStringLiteral("SELECT appId FROM APPOINTMENTS WHERE app_date >= ? AND app_date < ? AND appId IN (%1)"),
        {day, day.addDays(1)}, appointmentIds);
}

QList<CloseLine> DayCloseStore::linesOf(qint64 closeId) const
{
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT line_section, line_name, line_day, line_count, line_charge, line_paid, line_balance"
                       " FROM DAY_CLOSE_LINES WHERE line_close = ? ORDER BY line_section, line_order"),
        {closeId});
    QList<CloseLine> lines;
    // The section is stored as its integer value and converted back as it stands.
    while (q.next())
        lines.append({CloseSection(q.value(0).toInt()), q.value(1).toString(), sql::storedDate(q.value(2)),
            q.value(3).toInt(), money(q.value(4)), money(q.value(5)), money(q.value(6))});
    return lines;
}

} // namespace halvern
