#pragma once

#include <QDate>
#include <QVariant>

namespace halvern::sql {

// The day a stored date column holds, whether the engine gives a date or SQLite a text
// that may carry a clock time ("2026-03-14 08:30:00"); invalid for NULL.
inline QDate storedDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace halvern::sql
