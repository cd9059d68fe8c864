#pragma once

#include "reports/ColumnCatalogue.h"

#include <QString>
#include <QVariant>

namespace halvern {

// How values print: amounts with thousands separators and two decimals, dates in
// the template's format, numbers without trailing zeros.
namespace ReportFormat {

QString money(qint64 raw);
QString real(double value);
// A database value of the given kind; NULL prints as empty text.
QString value(const QVariant& v, ColumnKind kind, const QString& dateFormat, const QString& dateTimeFormat,
    bool* truthy = nullptr);

} // namespace ReportFormat

} // namespace halvern
