#pragma once

#include <QSqlDatabase>
#include <QStringList>

class QTextStream;

namespace halvern {

QString importCommandUsage();
// halvern import patients|appointments FILE [--map FILE] [--dry-run] [--refused FILE.csv]
//                [--accept-similar] [--code-page NAME] [--delimiter C]
// Exit code 0 when every row was taken, 3 when some were refused (the others are
// written), 2 for a wrong command line and 1 when nothing could be written.
int runImportCommand(const QStringList& args, QSqlDatabase db, QTextStream& out, QTextStream& err);

} // namespace halvern
