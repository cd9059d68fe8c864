#pragma once

#include <QString>

namespace halvern {

// The record every screen reads: who is logged in, what they may do, and the
// names the windows and reports show. Written by the login and the main window's
// load only, so it is fixed once the main window shows.
struct AppGlobals {
    QString loginName; // the account logged in; empty when the clinic has no accounts yet
    QString rightsString;
    qint64 employeeId = 0; // the logged-in user's employee; 0 when nobody logged in
    qint16 discountLimit = 0;
    QString windowTitle;
    QString clinicName;
};

} // namespace halvern
