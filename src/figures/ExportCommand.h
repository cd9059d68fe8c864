#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

namespace halvern {

// The command line's export command:
//   export patients|invoices|expenses|appointments [--from DATE] [--to DATE] --format csv|xlsx -o FILE
//   export appointments --format ics --doctor ID --from DATE --to DATE [--with-names] -o FILE
// DATE is YYYY-MM-DD. Returns 0 when the file was written; otherwise prints the
// reason on `err` and returns 2 for a wrong command line, 1 for a failure.
int runExportCommand(const QStringList& args, QSqlDatabase db, QTextStream& out, QTextStream& err);

QString exportCommandUsage();

} // namespace halvern
