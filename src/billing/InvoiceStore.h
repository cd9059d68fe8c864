#pragma once

#include "data/Sql.h"

#include "billing/InvoiceFees.h"
#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// A patient as the invoice screen's patient search shows and takes one.
struct InvoicePatient {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString mobile;
    QString fileNo; // patient_regno
    qint64 insuranceId = 0;
    QString insuranceName; // "None" for insId 0
    QString insuranceNo;
};

// The appointment an invoice is written for.
struct InvoiceAppointment {
    qint64 id = 0;
    qint64 patientId = 0;
    qint64 doctorId = 0;
    QString patientFirstName;
    QString patientLastName;
};

// A doctor or employee as the lists show one.
struct InvoicePerson {
    qint64 id = 0;
    QString name; // first name + " " + last name
    qint64 deptId = 0; // emp_dept
};

struct InvoiceListEntry {
    qint64 id = 0;
    QString name;
};

// A treatment the screen offers for the chosen doctor and insurance, with the price
// that company pays (or the clinic's own price with "None").
struct OfferedTreatment {
    qint64 id = 0;
    QString name;
    std::optional<Money> price;
};

// What a save or change writes; net fee, balance and status follow from the fee,
// the discount and the amount paid.
struct InvoiceDraft {
    qint64 patientId = 0;
    qint64 doctorId = 0;
    qint64 deptId = 0; // the doctor's speciality, which prices the treatments
    qint64 insuranceId = 0; // 0: "None", priced by the clinic's own list
    QString insuranceNo; // empty is stored as "0"
    QList<qint64> treatmentIds; // selected, in the order the list shows them; at most nine
    Money fee;
    Percent discount;
    Money paid;
    qint64 paymentModeId = 0;
    qint64 madeById = 0;
    QDate date;
    QString notes;
    qint64 appointmentId = 0; // marked invoiced (status 4) by the save; 0 for none
};

struct SavedInvoice {
    qint64 id = 0;
    QString number;
};

// One invoice as the form shows it, with the names of its rows.
struct StoredInvoice {
    qint64 id = 0;
    QString number;
    qint64 patientId = 0;
    QString patientFirstName;
    QString patientLastName;
    qint64 doctorId = 0;
    qint64 doctorDeptId = 0;
    QString treatments; // the id list "|5|7|12|", or "0"
    qint64 insuranceId = 0;
    QString insuranceName;
    QString insuranceNo;
    Money fee;
    Percent discount;
    Money net;
    Money paid;
    Money balance;
    std::optional<Money> premium;
    qint64 paymentModeId = 0;
    QString paymentMode;
    int status = 0;
    int recordState = 0;
    qint64 madeById = 0;
    QDate date;
    QString notes;
    QDate created;
    QDate modified;
    qint64 version = 0; // row_version as read: a change writes only while it is still this
};

// One line of the invoice grid.
struct InvoiceRow {
    qint64 id = 0;
    QString number;
    QDate date;
    QString doctorFirstName;
    QString patientFirstName;
    QString patientLastName;
    Money fee;
    Percent discount;
    Money net;
    std::optional<Money> premium;
    Money paid;
    Money balance;
    QString paymentMode;
    QString status;
    QString insurance;
};

// The search panel's criteria; an empty name or an unset id leaves that filter out.
struct InvoiceFilter {
    QDate from;
    QDate to;
    QString patientFirstName;
    QString patientLastName;
    std::optional<qint64> doctorId;
    std::optional<qint64> paymentModeId;
    std::optional<qint64> statusId;
    std::optional<qint64> insuranceId;
};

// Where a page of the grid ends: the next page starts after this row.
struct InvoiceCursor {
    QDate date;
    qint64 id = 0;
};

// Nine name/price slots per invoice, as INV_TREATMENTS keeps them.
struct TreatmentSlots {
    QString idList = QStringLiteral("0"); // "|5|7|12|", "0" when no treatment was priced
    QString names[9];
    Money prices[9];
    bool hasFirst() const { return !names[0].isEmpty(); }
};

// The SQL of INVOICES and INV_TREATMENTS, and the look-ups the invoice screen needs.
// Every save is one transaction: the number, the invoice, its treatments and the
// appointment's status land together or not at all.
class InvoiceStore {
public:
    static constexpr int maxTreatments = 9;

    explicit InvoiceStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    std::optional<InvoicePatient> patient(qint64 patientId) const;
    std::optional<InvoiceAppointment> appointment(qint64 appointmentId) const;

    // Active doctors whose speciality exists, by first name; only one when doctorId > 0.
    QList<InvoicePerson> doctors(qint64 doctorId = 0) const;
    QList<InvoicePerson> employees() const; // everyone, by full name
    QList<InvoiceListEntry> paymentModes() const;
    QList<InvoiceListEntry> paymentStates() const;
    bool specialityHasTreatments(qint64 deptId) const;

    // The treatments of a speciality priced for a company (only those it has a
    // price for), or by the clinic's list when companyId is 0; by name.
    QList<OfferedTreatment> offeredTreatments(qint64 companyId, qint64 deptId, bool inUseOnly = false) const;
    // Today's price and name of each selected treatment, slot k for the k-th; a
    // treatment without a price row leaves its slot empty.
    TreatmentSlots priceTreatments(qint64 companyId, qint64 deptId, const QList<qint64>& treatmentIds) const;
    // The slots of the treatments chosen, from the prices of their company and speciality.
    static TreatmentSlots slotsOf(const QHash<qint64, OfferedTreatment>& priced, const QList<qint64>& treatmentIds);

    // Throws DbError (nothing written) for more than nine treatments, an appointment
    // that already has its invoice (status 4), or a failing statement.
    SavedInvoice insert(const InvoiceDraft& draft, const QDate& today = QDate::currentDate());
    // Inserts many invoices in one transaction, numbered in the order given as insert() would
    // number them one after another, each made and last changed on its own date (a clinic's
    // past entered at once). Gives their ids and numbers in that order.
    QList<SavedInvoice> insertMany(const QList<InvoiceDraft>& drafts);
    // Rewrites everything but the number and the creation date, while the invoice still has
    // the version read (ChangedElsewhere: nothing written). Throws DbError when it no longer exists.
    sql::VersionedWrite update(
        qint64 invoiceId, const InvoiceDraft& draft, qint64 version, const QDate& today = QDate::currentDate());
    std::optional<StoredInvoice> find(qint64 invoiceId) const;
    TreatmentSlots storedSlots(qint64 invoiceId) const;

    // One page of the invoices matching the filter, newest date first (then newest
    // id); `after` is the last row of the previous page.
    QList<InvoiceRow> list(const InvoiceFilter& filter, const std::optional<InvoiceCursor>& after, int limit) const;

private:
    // Sets the appointment's status to 4; throws DbError when it already was.
    void markInvoiced(qint64 appointmentId);
    void writeSlots(qint64 invoiceId, const TreatmentSlots& slots, bool replace);
    // The nine names and prices of an INV_TREATMENTS row, in its column order.
    static QVariantList slotValues(const TreatmentSlots& slots);
    QSqlDatabase m_db;
};

} // namespace halvern
