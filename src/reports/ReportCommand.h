#pragma once

#include "core/DataFolder.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

namespace halvern {

// The command line's report command:
//   report NAME [--select FORMULA] [--formula NAME=VALUE]... [--title T] -o out.pdf
// NAME is a template of the data folder's Reports (CRT_TREATMENT.rpt) or a built-in
// report (EMPLOYEES, INSURANCES, DISEASES). `args` may start with the word "report".
// Returns 0 when the PDF was written; otherwise prints the reason on `err` and
// returns non-zero (2 for a wrong command line, 1 for a refused report or a failure).
// Needs a QGuiApplication (the offscreen platform will do) for fonts.
int runReportCommand(
    const QStringList& args, QSqlDatabase db, const DataFolder& folder, QTextStream& out, QTextStream& err);

QString reportCommandUsage();

} // namespace halvern
