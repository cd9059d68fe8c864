#pragma once

#include <QString>
#include <optional>

namespace halvern {

// The number of a new invoice, made from the largest invoice id present: "INV001"
// on an empty table, else a prefix by the digit count of that id followed by the
// id + 1 (7 gives INV00008, 42 gives INV0043, 4321 gives INV04322, 10000 gives
// INV10001). Ids of six digits and more keep the bare prefix "INV" (123456 gives
// INV123457), so numbering never stops. Different ids always give different
// numbers, so a number made while the table is locked is unique.
QString invoiceNumberAfter(std::optional<qint64> largestInvoiceId);

} // namespace halvern
