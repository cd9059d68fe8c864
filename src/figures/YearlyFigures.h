#pragma once

#include "data/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

namespace halvern {

// Twelve monthly amounts, January first.
using MonthlyMoney = std::array<Money, 12>;

Money yearTotal(const MonthlyMoney& months);

// One named line of a breakdown: a doctor, an insurance company or an expense category.
struct FiguresLine {
    qint64 id = 0;
    QString name;
    MonthlyMoney months {};
    Money total() const { return yearTotal(months); }
};

struct YearSales {
    int year = 0;
    MonthlyMoney net {}; // net fees invoiced
    MonthlyMoney paid {}; // amounts paid on those invoices
    QList<FiguresLine> byDoctor; // net fees, largest year total first
    QList<FiguresLine> byInsurance; // net fees; "None" for the patients' own payments
};

struct YearExpenses {
    int year = 0;
    MonthlyMoney total {};
    QList<FiguresLine> byCategory; // by top-level category, largest first
};

struct YearProfit {
    int year = 0;
    MonthlyMoney sales {};
    MonthlyMoney expenses {};
    MonthlyMoney profit {}; // sales - expenses; a loss is negative
};

// The owner's figures for one calendar year, summed by the database over the
// invoice and expense dates (no row is read into the program).
class YearlyFiguresStore {
public:
    explicit YearlyFiguresStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    YearSales sales(int year) const;
    YearExpenses expenses(int year) const;
    YearProfit profit(int year) const;
    static YearProfit profit(const YearSales& sales, const YearExpenses& expenses);

    // The years that have invoices or expenses, newest first (the year list of the screen).
    QList<int> yearsWithData() const;

private:
    QSqlDatabase m_db;
};

} // namespace halvern
