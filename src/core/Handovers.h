#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>

namespace halvern {

// What one screen hands another when it opens it (Navigator::openScreen's
// argument, read once by the opened screen's handOver()).

// The daily planner opens Doctors & Staff on the doctor whose header was clicked.
// The audit trail narrowed to one patient's file: who opened it (reads only) or everything.
struct AuditHandover {
    qint64 patientId = 0;
    QString patientName;
    bool readsOnly = true;
};

struct EmployeeHandover {
    qint64 employeeId = 0;
};

// The daily planner's choice, handed to the booking dialog and, for an invoice,
// to the invoice screen.
struct AppointmentHandover {
    qint64 appointmentId = 0; // 0 = a new appointment
    qint64 doctorId = 0;
    QDate appointmentDate;
    qint64 timeFromId = 0;
    qint64 timeToId = 0;
    qint16 invoiceRequested = 0;
};

// How the invoice screen opens: "new" from the menu and toolbar, or the
// appointment to invoice from the planner.
struct InvoiceHandover {
    QString command;
    qint64 appointmentId = 0;
};

// The patient whose photos the photo viewer shows.
struct PhotoHandover {
    qint64 patientId = 0;
};

// Which tab the yearly figures open on (the Reports menu has an entry for each).
struct FiguresHandover {
    enum Tab { Sales, Expenses, ProfitAndLoss };
    Tab tab = Sales;
};

} // namespace halvern

Q_DECLARE_METATYPE(halvern::AuditHandover)
Q_DECLARE_METATYPE(halvern::EmployeeHandover)
Q_DECLARE_METATYPE(halvern::AppointmentHandover)
Q_DECLARE_METATYPE(halvern::InvoiceHandover)
Q_DECLARE_METATYPE(halvern::PhotoHandover)
Q_DECLARE_METATYPE(halvern::FiguresHandover)
