#pragma once

#include <QCoreApplication>

#include <QString>

namespace halvern {

// Positions of the seven-character rights string, "1" allowed, "0" refused.
enum class Right {
    Masters = 1,
    Patients = 2,
    Appointments = 3,
    Invoices = 4,
    Discount = 5,
    Expenses = 6,
    Reports = 7,
};

// A position beyond the end of the string is refused, so an empty string refuses all.
bool rightAllowed(const QString& rightsString, Right position);

inline QString notAuthorisedMessage()
{
    return QCoreApplication::translate("Rights", "You are not authorised to open this module");
}

} // namespace halvern
