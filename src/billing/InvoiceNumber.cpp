#include "billing/InvoiceNumber.h"

namespace halvern {

QString invoiceNumberAfter(std::optional<qint64> largestInvoiceId)
{
    if (!largestInvoiceId)
        return QStringLiteral("INV001");
    const qint64 n = *largestInvoiceId;
    // The digit count of n, not of n + 1: after 9 comes INV000010.
    const qsizetype digits = QString::number(n).size();
    const char* prefix = "INV";
    switch (digits) {
    case 1:
        prefix = "INV0000";
        break;
    case 2:
    case 3:
        prefix = "INV00";
        break;
    case 4:
        prefix = "INV0";
        break;
    default:
        break;
    }
    return QLatin1String(prefix) + QString::number(n + 1);
}

} // namespace halvern
