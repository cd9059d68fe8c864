#pragma once

#include <QDate>
#include <QString>

namespace halvern {

// The record every screen reads: who is logged in, what they may do, and the
// names the windows and reports show. Written by the login and the main window's
// load only, so it is fixed once the main window shows.
struct AppGlobals {
    QString rightsString;
    qint16 discountLimit = 0;
    QString windowTitle;
    QString clinicName;
};

// Hand-over from the daily planner to the booking dialog and the invoice screen.
struct AppointmentHandover {
    qint64 appointmentId = 0; // 0 = a new appointment
    qint64 doctorId = 0;
    QDate appointmentDate;
    qint64 timeFromId = 0;
    qint64 timeToId = 0;
    qint16 invoiceRequested = 0;
};

} // namespace halvern
