#pragma once

#include "reports/FormulaValues.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace halvern {

// One row of a report: every field the template uses, already formatted.
struct ReportRow {
    std::vector<QString> values;
    std::vector<char> truthy; // per field: not empty, not zero
    int level = 0; // depth in a tree report
};

// A running sum of one total field: whole numbers (money in ten-thousandths) or reals.
struct ReportSum {
    qint64 whole = 0;
    double real = 0;
};

// A run of rows with the same group value (the whole report when it has no group).
struct ReportGroup {
    int first = 0;
    int count = 0;
    std::vector<ReportSum> sums;
};

// The rows a report prints, grouped, with their totals and the run's formulas.
struct ReportData {
    std::vector<ReportRow> rows;
    std::vector<ReportGroup> groups;
    ReportGroup all;
    FormulaValues formulas;
    QString title;
    QDateTime printed;
};

} // namespace halvern
