#pragma once

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/SearchDates.h"

namespace halvern {

// The rules of an expense: its total, the checks of the entry form and the date
// boxes of the search panel. Pure functions: the screen shows what they return.

// Units x unit price, exact to the ten-thousandth (half away from zero); empty
// when the product does not fit a currency amount.
std::optional<Money> expenseTotal(Money units, Money unitPrice);
// The total shown while typing: text that is not a number counts as 0.
Money totalWhileTyping(const QString& units, const QString& unitPrice);
// Units as the screen shows them: "2", "1.5".
QString unitsText(double units);

// The boxes of the entry form a check can refuse.
enum class ExpenseField { Category, Units, UnitPrice, Details, PaymentMode, MadeBy };

struct ExpenseRefusal {
    QString message;
    ExpenseField field;
};

// What the entry form holds when Save or Edit is clicked.
struct ExpenseEntry {
    qint64 categoryId = 0; // 0: nothing chosen, or the root level
    QString units;
    QString unitPrice;
    QString details;
    qint64 paymentModeId = 0; // 0: "Select"
    qint64 madeById = 0; // 0: "Select"
};

// The checks shared by Save and Edit, in their order; empty when the entry passes.
std::optional<ExpenseRefusal> checkExpense(const ExpenseEntry& entry);

// A date typed or chosen in the three boxes; empty when it is not a day of the
// calendar (31 FEB, 29 FEB of a common year, a day or year that is not a number).
std::optional<QDate> dateOfBoxes(const QString& day, const QString& month, const QString& year);

// The refusal of a range whose end lies before its start, naming the part that
// decides (year, then month, then day); empty when the range is in order.
std::optional<QString> rangeRefusal(const QDate& from, const QDate& to);

} // namespace halvern
