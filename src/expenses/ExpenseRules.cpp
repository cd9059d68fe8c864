/*
 * Pure rules behind the expense form and search panel: exact fixed-point totals, the ordered
 * checks of an entry, and parsing of the three date boxes into a calendar date. expenseTotal is
 * the only place a total is computed here; totalWhileTyping and checkExpense both call it, so the
 * total shown and the overflow refusal agree. A refusal carries a translated message and the field
 * to focus, and the screen decides how to show it.
 */
#include "expenses/ExpenseRules.h"

#include <QCoreApplication>

namespace halvern {

std::optional<Money> expenseTotal(Money units, Money unitPrice)
{
    // Both amounts carry four decimals, so the product carries eight: take it in
    // 128 bits and round back to four.
    const __int128 product = static_cast<__int128>(units.raw()) * unitPrice.raw();
    // Rounding works on the magnitude so halves go away from zero for either sign: raw 1 (0.0001)
    // times raw 5000 (0.5) gives 5000, and (5000 + 5000) / 10000 = 1, i.e. 0.0001; the same
    // product negated gives -0.0001.
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 rounded = (magnitude + Money::Scale / 2) / Money::Scale;
    if (product < 0)
        rounded = -rounded;
    // The accepted range is kept symmetric, so every accepted total can be negated. Example: raw
    // 25000 (2.5) x raw 123456 (12.3456) = 3086400000, rounded to raw 308640, i.e. 30.8640.
    if (rounded > INT64_MAX || rounded < -INT64_MAX)
        return std::nullopt;
    return Money::fromRaw(static_cast<std::int64_t>(rounded));
}

Money totalWhileTyping(const QString& units, const QString& unitPrice)
{
    const std::optional<Money> u = Money::parse(units);
    const std::optional<Money> p = Money::parse(unitPrice);
    if (!u || !p)
        return {};
    // A product too large for Money also shows 0 here; checkExpense refuses it at Save.
    return expenseTotal(*u, *p).value_or(Money());
}

QString unitsText(double units) { return QString::number(units, 'g', 15); }

// Checks run in the form's order and the first failure wins, so one message is shown. Each amount
// must be present, then parse, then be above zero; a fraction such as 0.5 passes.
std::optional<ExpenseRefusal> checkExpense(const ExpenseEntry& e)
{
    if (e.categoryId <= 0)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please select Expense Category!!"), ExpenseField::Category};
    if (e.units.trimmed().isEmpty())
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please enter units!!!"), ExpenseField::Units};
    const std::optional<Money> units = Money::parse(e.units);
    if (!units)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Units must be a number, for example 2 or 0.5!!!"),
            ExpenseField::Units};
    if (units->raw() <= 0)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Units should be 1 and above!!!"), ExpenseField::Units};
    if (e.unitPrice.trimmed().isEmpty())
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please enter Unit Price!!!"), ExpenseField::UnitPrice};
    const std::optional<Money> price = Money::parse(e.unitPrice);
    if (!price)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Unit price must be a number, for example 12.50!!!"),
            ExpenseField::UnitPrice};
    if (price->raw() <= 0)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Unit price value should be more than 0 !!!"),
            ExpenseField::UnitPrice};
    if (!expenseTotal(*units, *price))
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Units x Unit Price is too large for one expense!!!"),
            ExpenseField::UnitPrice};
    if (e.details.trimmed().isEmpty())
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please enter expense details!!!"), ExpenseField::Details};
    if (e.paymentModeId <= 0)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please select payment mode !!!"), ExpenseField::PaymentMode};
    if (e.madeById <= 0)
        return ExpenseRefusal {
            QCoreApplication::translate("ExpenseRules", "Please select expense made by !!!"), ExpenseField::MadeBy};
    return std::nullopt;
}

namespace {

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    // Empty text, or text with anything besides a sign and digits such as "12a", fails to convert.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<QDate> dateOfBoxes(const QString& day, const QString& month, const QString& year)
{
    const std::optional<int> d = wholeNumber(day);
    const int m = monthNumber(month);
    const std::optional<int> y = wholeNumber(year);
    // Years below 1000 are typing slips, not dates the clinic keeps.
    if (!d || m == 0 || !y || *y < 1000 || *y > 9999)
        return std::nullopt;
    const QDate date(*y, m, *d);
    // QDate rejects a day past the month's end, so 29 FEB 2023 stops here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> rangeRefusal(const QDate& from, const QDate& to)
{
    // Year, then month, then day, so the message names the first part out of order: from 5 MAR
    // 2024 to 1 MAR 2024 passes both earlier tests and is refused by the day.
    if (to.year() < from.year())
        return QCoreApplication::translate("ExpenseRules", "To Year should be greater than or equal to From year");
    if (to.year() == from.year() && to.month() < from.month())
        return QCoreApplication::translate("ExpenseRules", "To Month should be greater than or equal to From month");
    if (to.year() == from.year() && to.month() == from.month() && to.day() < from.day())
        return QCoreApplication::translate("ExpenseRules", "To day should be greater than or equal to From day");
    return std::nullopt;
}

} // namespace halvern
