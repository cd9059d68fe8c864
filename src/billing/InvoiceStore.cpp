/*
 * Reads and writes invoices, together with the lookup rows their form needs, on the connection
 * m_db. A save passes the draft through figuresOf for the payment figures and through
 * priceTreatments or slotsOf for the treatment slots. It then writes one INVOICES row, plus one
 * INV_TREATMENTS row when the first slot is filled. New invoices lock the table for new ids, mark
 * any appointment as invoiced and take numbers from the largest invId, all inside one transaction
 * that commits last. find and storedSlots read a single invoice back for editing, and list pages
 * through search results newest first.
 */
#include "billing/InvoiceStore.h"

#include "billing/InvoiceNumber.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

namespace halvern {

namespace {

// This is an inner join with the insurance table, so patient() finds no patient whose insurance id
// has no row there.
const QString patientColumns = QStringLiteral(
    "SELECT P.patientId, P.patient_firstname, P.patient_lastname, P.patient_mobileno, P.patient_regno,"
    " P.patient_insurance, I.ins_name, P.patient_insurance_no FROM PATIENT_DETAILS P, PATIENT_INSURANCES I"
    " WHERE P.patient_insurance = I.insId");

// The column positions follow the SELECT order of patientColumns, so a change to one needs the
// same change in the other.
InvoicePatient patientOf(const QSqlQuery& q)
{
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
        q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toString(), q.value(7).toString()};
}

// The grid's columns; the five inner joins leave out an invoice whose patient,
// doctor, company, payment mode or status row is missing, as every list does.
const QString rowColumns = QStringLiteral(
    "SELECT I.invId, I.inv_no, I.inv_date, E.emp_firstname, P.patient_firstname, P.patient_lastname, I.inv_fees,"
    " I.inv_discount, I.inv_charge, I.inv_ins_premium, I.inv_paid, I.inv_balance, M.mode, S.payment_status,"
    " Ins.ins_name"
    " FROM INVOICES I, PATIENT_DETAILS P, PATIENT_INSURANCES Ins, EMPLOYEES E, PAYMENT_MODES M, PAYMENT_STATUS S"
    " WHERE I.inv_patient = P.patientId AND I.inv_doctor = E.empId AND I.inv_insurance = Ins.insId"
    " AND I.inv_payment_type = M.modeId AND I.inv_status = S.payment_statusId AND I.invId > 0");

// A NULL or unreadable amount reads as zero. The premium fields instead keep Money::fromVariant's
// own result.
Money moneyOf(const QVariant& v) { return Money::fromVariant(v).value_or(Money()); }

// A blank insurance number is stored as "0". Any other text is stored untrimmed.
QString insuranceNoOf(const QString& typed) { return typed.trimmed().isEmpty() ? QStringLiteral("0") : typed; }

// This runs before any transaction opens, so an over-long treatment list takes no lock and writes
// nothing.
void requireAtMostNine(const InvoiceDraft& d)
{
    if (d.treatmentIds.size() > InvoiceStore::maxTreatments)
        throw DbError(QCoreApplication::translate("InvoiceStore", "An invoice holds at most nine treatments."));
}

} // namespace

std::optional<InvoicePatient> InvoiceStore::patient(qint64 patientId) const
{
    // patientColumns already ends in a WHERE clause, so the id is added with AND.
    QSqlQuery q = sql::exec(m_db, patientColumns + QStringLiteral(" AND P.patientId = ?"), {patientId});
    if (!q.next())
        return std::nullopt;
    return patientOf(q);
}

std::optional<InvoiceAppointment> InvoiceStore::appointment(qint64 appointmentId) const
{
    // Because of the inner join, an appointment whose patient row is missing is reported as
    // absent.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT A.appId, A.app_patientId, A.app_doctor, P.patient_firstname, P.patient_lastname"
                       " FROM APPOINTMENTS A, PATIENT_DETAILS P WHERE A.app_patientId = P.patientId AND A.appId = ?"),
        {appointmentId});
    if (!q.next())
        return std::nullopt;
    return InvoiceAppointment {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
        q.value(3).toString(), q.value(4).toString()};
}

QList<InvoicePerson> InvoiceStore::doctors(qint64 doctorId) const
{
    QString statement
        = QStringLiteral("SELECT E.empId, E.emp_firstname, E.emp_lastname, E.emp_dept FROM EMPLOYEES E, DEPARTMENTS D"
                         " WHERE E.emp_dept = D.deptId AND E.emp_designation = 'D' AND E.emp_status = 1");
    QVariantList params;
    // A positive id narrows the list to that one doctor, who must still pass the active-doctor
    // conditions. An id of 0 or less lists every such doctor with a positive id.
    if (doctorId > 0) {
        statement += QStringLiteral(" AND E.empId = ?");
        params << doctorId;
    } else {
        statement += QStringLiteral(" AND E.empId > 0");
    }
    // empId breaks ties between equal names, so the order stays the same from call to call.
    statement += QStringLiteral(" ORDER BY E.emp_firstname, E.emp_lastname, E.empId");
    QList<InvoicePerson> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append(
            {q.value(0).toLongLong(), q.value(1).toString() + u' ' + q.value(2).toString(), q.value(3).toLongLong()});
    return rows;
}

QList<InvoicePerson> InvoiceStore::employees() const
{
    QList<InvoicePerson> rows;
    // Unlike doctors(), this applies no status, designation or department filter. COALESCE keeps a
    // NULL first or last name from making the whole sort key NULL.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT empId, emp_firstname, emp_lastname, emp_dept FROM EMPLOYEES"
                       " ORDER BY COALESCE(emp_firstname, '') || ' ' || COALESCE(emp_lastname, ''), empId"));
    while (q.next())
        rows.append(
            {q.value(0).toLongLong(), q.value(1).toString() + u' ' + q.value(2).toString(), q.value(3).toLongLong()});
    return rows;
}

QList<InvoiceListEntry> InvoiceStore::paymentModes() const
{
    QList<InvoiceListEntry> rows;
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT modeId, mode FROM PAYMENT_MODES ORDER BY modeId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QList<InvoiceListEntry> InvoiceStore::paymentStates() const
{
    QList<InvoiceListEntry> rows;
    QSqlQuery q = sql::exec(
        m_db, QStringLiteral("SELECT payment_statusId, payment_status FROM PAYMENT_STATUS ORDER BY payment_statusId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

bool InvoiceStore::specialityHasTreatments(qint64 deptId) const
{
    // The speciality id is matched against treat_parentId.
    return sql::exists(m_db, QStringLiteral("SELECT 1 FROM TREATMENTS WHERE treat_parentId = ?"), {deptId});
}

QList<OfferedTreatment> InvoiceStore::offeredTreatments(qint64 companyId, qint64 deptId, bool inUseOnly) const
{
    QString statement;
    QVariantList params;
    // A positive company id prices from that company's ins_price rows, so a treatment that company
    // has no row for is left out. Otherwise the list price from TREATMENTS is used.
    if (companyId > 0) {
        statement = QStringLiteral("SELECT T.treatId, T.treat_name, I.price FROM ins_price I, TREATMENTS T"
                                   " WHERE I.treat_code = T.treatId AND I.ins_compid = ? AND T.treat_parentId = ?");
        params << companyId << deptId;
    } else {
        statement = QStringLiteral(
            "SELECT T.treatId, T.treat_name, T.treat_price FROM TREATMENTS T WHERE T.treat_parentId = ?");
        params << deptId;
    }
    if (inUseOnly)
        statement += QStringLiteral(" AND T.treat_status = 1");
    statement += QStringLiteral(" ORDER BY T.treat_name, T.treatId");
    QList<OfferedTreatment> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), Money::fromVariant(q.value(2))});
    return rows;
}

TreatmentSlots InvoiceStore::priceTreatments(qint64 companyId, qint64 deptId, const QList<qint64>& treatmentIds) const
{
    // No ids means no query, and every slot stays empty.
    if (treatmentIds.isEmpty())
        return {};
    QHash<qint64, OfferedTreatment> priced;
    // It is called with two arguments, so inUseOnly takes its declared default.
    for (const OfferedTreatment& t : offeredTreatments(companyId, deptId))
        priced.insert(t.id, t);
    return slotsOf(priced, treatmentIds);
}

TreatmentSlots InvoiceStore::slotsOf(const QHash<qint64, OfferedTreatment>& priced, const QList<qint64>& treatmentIds)
{
    TreatmentSlots slots;
    QStringList ids;
    // Slot k holds the k-th requested id, so an id with no price leaves a gap instead of moving
    // later ids up. For ids 3, 99, 7 with 99 unpriced, slots 0 and 2 are filled and idList is
    // "|3|7|". Ids past maxTreatments are ignored, and a repeated id fills two slots.
    for (int k = 0; k < treatmentIds.size() && k < maxTreatments; ++k) {
        const auto it = priced.constFind(treatmentIds.at(k));
        if (it == priced.constEnd())
            continue; // no price row any more: the slot stays empty
        slots.names[k] = it->name;
        slots.prices[k] = it->price.value_or(Money());
        ids << QString::number(it->id);
    }
    // The list is wrapped in bars at both ends, so every id sits between two bars. With no priced
    // id, idList keeps its default value.
    if (!ids.isEmpty())
        slots.idList = u'|' + ids.join(u'|') + u'|';
    return slots;
}

void InvoiceStore::writeSlots(qint64 invoiceId, const TreatmentSlots& slots, bool replace)
{
    // On replace the old slot row is deleted first. An edit whose first slot is empty therefore
    // ends with no slot row at all.
    if (replace)
        sql::exec(m_db, QStringLiteral("DELETE FROM INV_TREATMENTS WHERE treat_invId = ?"), {invoiceId});
    // When hasFirst() is false, no row is written, even if later slots hold names.
    if (!slots.hasFirst())
        return;
    QString columns = QStringLiteral("treat_invId");
    QString marks = QStringLiteral("?");
    // Builds treat_invId followed by one name column and one price column per slot, in the order
    // slotValues fills them.
    for (int k = 0; k < maxTreatments; ++k) {
        columns += QStringLiteral(", treat_name%1, treat_price%1").arg(k + 1);
        marks += QStringLiteral(", ?, ?");
    }
    sql::exec(m_db, QStringLiteral("INSERT INTO INV_TREATMENTS (%1) VALUES (%2)").arg(columns, marks),
        QVariantList {invoiceId} + slotValues(slots));
}

QVariantList InvoiceStore::slotValues(const TreatmentSlots& slots)
{
    QVariantList values;
    // Each slot adds its name and then its price, which lines up with the column lists in
    // writeSlots and insertMany.
    for (int k = 0; k < maxTreatments; ++k) {
        // An empty slot is empty text, not NULL: the printed invoice reads it as text.
        values << (slots.names[k].isNull() ? QStringLiteral("") : slots.names[k]) << slots.prices[k].toVariant();
    }
    return values;
}

void InvoiceStore::markInvoiced(qint64 appointmentId)
{
    // Only an appointment not yet invoiced changes. The row stays locked until the
    // save commits, so a second workstation's save for the same appointment waits
    // here and then finds it invoiced.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("UPDATE APPOINTMENTS SET app_status = 4"
                       " WHERE appId = ? AND (app_status IS NULL OR app_status <> 4)"),
        {appointmentId});
    // No changed row means the appointment is either already at status 4 or does not exist. Only
    // the first case refuses the save, so an appointment id with no row lets the invoice through.
    if (q.numRowsAffected() == 0
        && sql::exists(m_db, QStringLiteral("SELECT appId FROM APPOINTMENTS WHERE appId = ?"), {appointmentId}))
        throw DbError(QCoreApplication::translate("InvoiceStore",
            "This appointment has already been invoiced; its invoice can be found"
            " in the list and changed with Edit."));
}

SavedInvoice InvoiceStore::insert(const InvoiceDraft& d, const QDate& today)
{
    // The check comes before the transaction, so a refused draft takes no lock.
    requireAtMostNine(d);
    const InvoiceFigures f = figuresOf(d.fee, d.discount, d.paid);
    Transaction tx(m_db);
    // Holds other workstations' saves until this one commits, so the largest id
    // read here, and the number made from it, stay this invoice's own.
    tx.lockForNewId(QStringLiteral("INVOICES"));
    // The appointment is marked before any number is made, so a refusal throws before the invoice
    // row is written and the commit is never reached.
    if (d.appointmentId > 0)
        markInvoiced(d.appointmentId);
    // The number comes from the largest invId, not from inv_no. With MAX(invId) 41 the new number
    // is INV0042.
    const QVariant largest = sql::scalar(m_db, QStringLiteral("SELECT MAX(invId) FROM INVOICES"));
    SavedInvoice saved;
    // An empty table gives NULL here, which becomes nullopt and the number INV001.
    saved.number = invoiceNumberAfter(
        largest.isNull() || !largest.isValid() ? std::nullopt : std::optional<qint64>(largest.toLongLong()));
    // Treatments are priced for the invoice's company and speciality as they stand at save time.
    const TreatmentSlots slots = priceTreatments(d.insuranceId, d.deptId, d.treatmentIds);
    // A new row gets inv_spare15 0 and inv_record_state 1, and both the created and modified dates
    // are today. sql::insert returns the generated invId.
    saved.id = sql::insert(m_db,
        QStringLiteral(
            "INSERT INTO INVOICES (inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance, inv_insurance_no,"
            " inv_fees, inv_discount, inv_charge, inv_paid, inv_balance, inv_spare15, inv_payment_type, inv_status,"
            " inv_record_state, inv_madeby, inv_date, inv_notes, inv_date_created, inv_date_modified)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?, ?, ?, ?, ?)"),
        {saved.number, d.patientId, d.doctorId, slots.idList, d.insuranceId, insuranceNoOf(d.insuranceNo),
            f.fee.toVariant(), f.discount.toDouble(), f.net.toVariant(), f.paid.toVariant(), f.balance.toVariant(),
            d.paymentModeId, int(f.status), d.madeById, d.date, d.notes, today, today},
        QStringLiteral("invId"));
    // The slot row is written after the invoice so it can carry the new id, and it uses no replace
    // because a new invoice has no slot row yet.
    writeSlots(saved.id, slots, false);
    tx.commit();
    return saved;
}

QList<SavedInvoice> InvoiceStore::insertMany(const QList<InvoiceDraft>& drafts)
{
    // Every draft is checked before the transaction, so one over-long draft refuses the whole
    // batch before anything is written.
    for (const InvoiceDraft& d : drafts)
        requireAtMostNine(d);
    const QString invoices = QStringLiteral("INVOICES");
    Transaction tx(m_db);
    tx.lockForNewId(invoices);
    // As insert() does: an appointment already invoiced refuses the whole batch.
    for (const InvoiceDraft& d : drafts) {
        if (d.appointmentId > 0)
            markInvoiced(d.appointmentId);
    }
    // previous starts at the largest existing invId, just as in insert().
    const QVariant largest = sql::scalar(m_db, QStringLiteral("SELECT MAX(invId) FROM INVOICES"));
    std::optional<qint64> previous
        = largest.isNull() || !largest.isValid() ? std::nullopt : std::optional<qint64>(largest.toLongLong());
    // A block of drafts.size() ids is reserved, and the loop gives the k-th draft the id first +
    // k.
    const qint64 first = sql::reserveIds(m_db, invoices, QStringLiteral("invId"), drafts.size());
    sql::BulkInsert invoiceRows(m_db, invoices,
        {QStringLiteral("invId"), QStringLiteral("inv_no"), QStringLiteral("inv_patient"), QStringLiteral("inv_doctor"),
            QStringLiteral("inv_treatments"), QStringLiteral("inv_insurance"), QStringLiteral("inv_insurance_no"),
            QStringLiteral("inv_fees"), QStringLiteral("inv_discount"), QStringLiteral("inv_charge"),
            QStringLiteral("inv_paid"), QStringLiteral("inv_balance"), QStringLiteral("inv_spare15"),
            QStringLiteral("inv_payment_type"), QStringLiteral("inv_status"), QStringLiteral("inv_record_state"),
            QStringLiteral("inv_madeby"), QStringLiteral("inv_date"), QStringLiteral("inv_notes"),
            QStringLiteral("inv_date_created"), QStringLiteral("inv_date_modified")});
    // The slots in writeSlots()'s column order.
    QStringList slotColumns {QStringLiteral("treat_invId")};
    for (int k = 1; k <= maxTreatments; ++k)
        slotColumns << QStringLiteral("treat_name%1").arg(k) << QStringLiteral("treat_price%1").arg(k);
    sql::BulkInsert slotRows(m_db, QStringLiteral("INV_TREATMENTS"), slotColumns);
    // The prices of each company and speciality are read once for the whole batch.
    QHash<QPair<qint64, qint64>, QHash<qint64, OfferedTreatment>> offered;
    QList<SavedInvoice> saved;
    saved.reserve(drafts.size());
    for (const InvoiceDraft& d : drafts) {
        const InvoiceFigures f = figuresOf(d.fee, d.discount, d.paid);
        const QPair<qint64, qint64> key {d.insuranceId, d.deptId};
        // A company and speciality pair not seen before runs offeredTreatments once and fills its
        // hash in place through offered[key].
        if (!offered.contains(key)) {
            QHash<qint64, OfferedTreatment>& priced = offered[key];
            for (const OfferedTreatment& t : offeredTreatments(d.insuranceId, d.deptId))
                priced.insert(t.id, t);
        }
        const TreatmentSlots slots = slotsOf(offered.value(key), d.treatmentIds);
        // Each number is made from the id before it. With MAX(invId) 41 and first 42, the drafts
        // get INV0042 with id 42, then INV0043 with id 43.
        SavedInvoice s {first + saved.size(), invoiceNumberAfter(previous)};
        // The values follow the column list above: inv_spare15 0, inv_record_state 1, and the
        // draft's own date for both the created and modified dates, since insertMany takes no
        // today.
        invoiceRows.add(
            {s.id, s.number, d.patientId, d.doctorId, slots.idList, d.insuranceId, insuranceNoOf(d.insuranceNo),
                f.fee.toVariant(), f.discount.toDouble(), f.net.toVariant(), f.paid.toVariant(), f.balance.toVariant(),
                0, d.paymentModeId, int(f.status), 1, d.madeById, d.date, d.notes, d.date, d.date});
        // A draft whose first slot is empty gets no INV_TREATMENTS row, just as in writeSlots().
        if (slots.hasFirst())
            slotRows.add(QVariantList {s.id} + slotValues(slots));
        previous = s.id;
        saved << s;
    }
    // Both bulk inserts are finished before the commit, the invoice rows first.
    invoiceRows.finish();
    slotRows.finish();
    tx.commit();
    return saved;
}

sql::VersionedWrite InvoiceStore::update(qint64 invoiceId, const InvoiceDraft& d, qint64 version, const QDate& today)
{
    // Unlike insert(), no id lock is taken. The row version passed to updateVersioned decides
    // whether this edit is written.
    requireAtMostNine(d);
    const InvoiceFigures f = figuresOf(d.fee, d.discount, d.paid);
    Transaction tx(m_db);
    // Prices are read again at save time, so an edited invoice takes the current prices of its
    // company and speciality.
    const TreatmentSlots slots = priceTreatments(d.insuranceId, d.deptId, d.treatmentIds);
    // inv_record_state becomes 2 and inv_spare22 becomes 0. inv_no and inv_date_created are left
    // as they are.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("INVOICES"),
        QStringLiteral("inv_patient = ?, inv_doctor = ?, inv_treatments = ?, inv_insurance = ?,"
                       " inv_insurance_no = ?, inv_fees = ?, inv_discount = ?, inv_charge = ?, inv_paid = ?,"
                       " inv_balance = ?, inv_spare15 = 0, inv_payment_type = ?, inv_status = ?,"
                       " inv_record_state = 2, inv_madeby = ?, inv_date = ?, inv_notes = ?, inv_spare22 = 0,"
                       " inv_date_modified = ?"),
        {d.patientId, d.doctorId, slots.idList, d.insuranceId, insuranceNoOf(d.insuranceNo), f.fee.toVariant(),
            f.discount.toDouble(), f.net.toVariant(), f.paid.toVariant(), f.balance.toVariant(), d.paymentModeId,
            int(f.status), d.madeById, d.date, d.notes, today},
        QStringLiteral("invId"), invoiceId, version);
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate("InvoiceStore", "The invoice no longer exists."));
    // A row changed since it was read returns before the slots are written and before the commit.
    if (written == sql::VersionedWrite::ChangedElsewhere)
        return written;
    // The printed invoice shows the treatments as they now stand.
    writeSlots(invoiceId, slots, true);
    tx.commit();
    return written;
}

std::optional<StoredInvoice> InvoiceStore::find(qint64 invoiceId) const
{
    // LEFT JOINs keep an invoice whose patient, doctor, company or payment mode row is missing,
    // unlike the inner joins of list(). The joined names then read empty, while the ids stay as
    // stored.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral(
            "SELECT I.invId, I.inv_no, I.inv_patient, P.patient_firstname, P.patient_lastname, I.inv_doctor, "
            "E.emp_dept,"
            " I.inv_treatments, I.inv_insurance, Ins.ins_name, I.inv_insurance_no, I.inv_fees, I.inv_discount,"
            " I.inv_charge, I.inv_paid, I.inv_balance, I.inv_ins_premium, I.inv_payment_type, M.mode, I.inv_status,"
            " I.inv_record_state, I.inv_madeby, I.inv_date, I.inv_notes, I.inv_date_created, I.inv_date_modified,"
            " I.row_version"
            " FROM INVOICES I"
            " LEFT JOIN PATIENT_DETAILS P ON I.inv_patient = P.patientId"
            " LEFT JOIN EMPLOYEES E ON I.inv_doctor = E.empId"
            " LEFT JOIN PATIENT_INSURANCES Ins ON I.inv_insurance = Ins.insId"
            " LEFT JOIN PAYMENT_MODES M ON I.inv_payment_type = M.modeId"
            " WHERE I.invId = ?"),
        {invoiceId});
    if (!q.next())
        return std::nullopt;
    StoredInvoice s;
    s.id = q.value(0).toLongLong();
    s.number = q.value(1).toString();
    s.patientId = q.value(2).toLongLong();
    s.patientFirstName = q.value(3).toString();
    s.patientLastName = q.value(4).toString();
    s.doctorId = q.value(5).toLongLong();
    // The speciality offered for editing is the doctor's department.
    s.doctorDeptId = q.value(6).toLongLong();
    s.treatments = q.value(7).toString();
    s.insuranceId = q.value(8).toLongLong();
    s.insuranceName = q.value(9).toString();
    s.insuranceNo = q.value(10).toString();
    s.fee = moneyOf(q.value(11));
    // inv_discount is stored as a plain number, and fromDouble rounds it to four decimals.
    s.discount = Percent::fromDouble(q.value(12).toDouble());
    s.net = moneyOf(q.value(13));
    s.paid = moneyOf(q.value(14));
    s.balance = moneyOf(q.value(15));
    // premium keeps fromVariant's result without the zero fallback used for the other amounts.
    s.premium = Money::fromVariant(q.value(16));
    s.paymentModeId = q.value(17).toLongLong();
    s.paymentMode = q.value(18).toString();
    s.status = q.value(19).toInt();
    s.recordState = q.value(20).toInt();
    s.madeById = q.value(21).toLongLong();
    s.date = q.value(22).toDate();
    s.notes = q.value(23).toString();
    s.created = q.value(24).toDate();
    s.modified = q.value(25).toDate();
    // row_version is the value update() must get back as version.
    s.version = q.value(26).toLongLong();
    return s;
}

TreatmentSlots InvoiceStore::storedSlots(qint64 invoiceId) const
{
    TreatmentSlots slots;
    QString columns;
    // Builds treat_name1, treat_price1, treat_name2 and so on, with a comma before every pair but
    // the first.
    for (int k = 1; k <= maxTreatments; ++k)
        columns += QStringLiteral("%1treat_name%2, treat_price%2").arg(k > 1 ? QStringLiteral(", ") : QString()).arg(k);
    QSqlQuery q = sql::exec(
        m_db, QStringLiteral("SELECT %1 FROM INV_TREATMENTS WHERE treat_invId = ?").arg(columns), {invoiceId});
    // With no slot row, every name and price keeps its default value.
    if (q.next()) {
        for (int k = 0; k < maxTreatments; ++k) {
            slots.names[k] = q.value(2 * k).toString();
            slots.prices[k] = moneyOf(q.value(2 * k + 1));
        }
    }
    // The id list is read from the invoice row, because INV_TREATMENTS holds only names and
    // prices.
    slots.idList = sql::scalar(m_db, QStringLiteral("SELECT inv_treatments FROM INVOICES WHERE invId = ?"), {invoiceId})
                       .toString();
    return slots;
}

QList<InvoiceRow> InvoiceStore::list(
    const InvoiceFilter& filter, const std::optional<InvoiceCursor>& after, int limit) const
{
    // Both ends of the date range are inclusive.
    QString statement = rowColumns + QStringLiteral(" AND I.inv_date >= ? AND I.inv_date <= ?");
    QVariantList params {filter.from, filter.to};
    // Name filters compare with = rather than LIKE, so only a whole name matches.
    if (!filter.patientFirstName.isEmpty()) {
        statement += QStringLiteral(" AND P.patient_firstname = ?");
        params << filter.patientFirstName;
    }
    if (!filter.patientLastName.isEmpty()) {
        statement += QStringLiteral(" AND P.patient_lastname = ?");
        params << filter.patientLastName;
    }
    // Each optional id adds its condition and its parameter only when set, which keeps the
    // conditions and parameters in the same order.
    const std::pair<const std::optional<qint64>*, const char*> ids[] = {
        {&filter.doctorId, " AND I.inv_doctor = ?"},
        {&filter.paymentModeId, " AND I.inv_payment_type = ?"},
        {&filter.statusId, " AND I.inv_status = ?"},
        {&filter.insuranceId, " AND I.inv_insurance = ?"},
    };
    for (const auto& [id, condition] : ids) {
        if (*id) {
            statement += QLatin1String(condition);
            params << **id;
        }
    }
    if (after) {
        // Keyset paging: the next page starts right after the last row shown.
        statement += QStringLiteral(" AND (I.inv_date, I.invId) < (?, ?)");
        // If the last row shown has id 120, the next page holds rows with an earlier date, or with
        // the same date and an id below 120. This row-value comparison matches the ORDER BY below.
        params << after->date << after->id;
    }
    // limit is written into the statement text as a number rather than bound as a parameter.
    statement += QStringLiteral(" ORDER BY I.inv_date DESC, I.invId DESC LIMIT %1").arg(limit);
    QList<InvoiceRow> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next()) {
        InvoiceRow r;
        r.id = q.value(0).toLongLong();
        r.number = q.value(1).toString();
        r.date = q.value(2).toDate();
        r.doctorFirstName = q.value(3).toString();
        r.patientFirstName = q.value(4).toString();
        r.patientLastName = q.value(5).toString();
        r.fee = moneyOf(q.value(6));
        r.discount = Percent::fromDouble(q.value(7).toDouble());
        r.net = moneyOf(q.value(8));
        r.premium = Money::fromVariant(q.value(9));
        r.paid = moneyOf(q.value(10));
        r.balance = moneyOf(q.value(11));
        r.paymentMode = q.value(12).toString();
        r.status = q.value(13).toString();
        r.insurance = q.value(14).toString();
        rows.append(r);
    }
    return rows;
}

} // namespace halvern
