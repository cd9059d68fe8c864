#pragma once

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// The parts of a day close, in the order they print.
enum class CloseSection {
    Unbilled = 1, // visits of the day without an invoice, by doctor
    PaymentMode = 2, // the day's invoices and payments by payment mode
    Doctor = 3, // ... by doctor
    Insurance = 4, // ... by insurance company
    Correction = 5, // invoices of days closed before, changed since their close
};

// One line of a close: a payment mode, doctor or company with its invoices; a doctor
// with his unbilled visits (count only); or one corrected invoice with the change of
// its amounts (day = the closed day it belongs to).
struct CloseLine {
    CloseSection section = CloseSection::PaymentMode;
    QString name;
    QDate day;
    int count = 0;
    Money charge; // net fee
    Money paid;
    Money balance;
    bool operator==(const CloseLine&) const = default;
};

// A visit of the day that has no invoice yet.
struct UnbilledVisit {
    qint64 appointmentId = 0;
    QString doctor;
    QString time;
    QString patient;
};

// What a close of `day` holds: the lines, the day's totals and the corrections.
struct DaySummary {
    QDate day;
    QList<CloseLine> lines;
    QList<UnbilledVisit> unbilled;
    int invoices = 0;
    Money charge;
    Money paid;
    Money balance;
    int corrections = 0;
};

// A stored close.
struct DayClose {
    qint64 id = 0;
    int zNumber = 0;
    QDate day;
    QDateTime closedAt;
    QString closedBy;
    int invoices = 0;
    Money charge;
    Money paid;
    Money balance;
    int unbilled = 0;
    int corrections = 0;
};

// The SQL of the day close: what the day's invoices, payments and visits add up to, and
// the numbered closes. A stored close is never changed; the invoices of a closed day
// still may be, and the next close lists each such change as a correction.
class DayCloseStore {
public:
    explicit DayCloseStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The close `day` would get now (corrections included), without storing it.
    DaySummary summary(const QDate& day) const;

    struct Closing {
        enum Result { Closed, AlreadyClosed, InTheFuture } result = Closed;
        DayClose close; // the new one, or the one the day already has
    };
    // Stores the close of `day` with the next Z number, made by employee `by`, at `now`.
    Closing close(const QDate& day, qint64 by, const QDateTime& now = QDateTime::currentDateTime());

    // The stored closes, newest first.
    QList<DayClose> closes(int limit = 500) const;
    std::optional<DayClose> closeOf(const QDate& day) const;
    // Whether any of these appointments is a visit of `day` (the screen asks about rows
    // another workstation changed).
    bool anyVisitOn(const QList<qint64>& appointmentIds, const QDate& day) const;
    // The lines of a stored close as they were when it was made.
    QList<CloseLine> linesOf(qint64 closeId) const;

private:
    // What the noted changes come to when `closing` is closed: the correction lines,
    // the invoices looked at, and what each of them stands at afterwards.
    struct Snapshot {
        qint64 invoice = 0;
        QDate day;
        QString number;
        Money charge;
        Money paid;
    };
    struct Corrections {
        QList<CloseLine> lines;
        QList<qint64> invoices;
        QList<Snapshot> snapshots;
    };
    Corrections corrections(const QDate& closing) const;
    QList<DayClose> readCloses(const QString& where, const QVariantList& params) const;

    QSqlDatabase m_db;
};

} // namespace halvern
