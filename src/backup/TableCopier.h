#pragma once

#include <QSqlDatabase>

namespace halvern {

// Copies a clinic's rows between two databases of this program's schema, on either engine: the
// server's data into an SQLite file for a backup, a backup back into the server, or a whole
// clinic from its SQLite file to a server and back.
class TableCopier {
public:
    // Replaces the rows of every clinic table of `target` by those of `source`. Both must hold
    // this program's tables at the same schema version. The source is read from one snapshot
    // (other workstations may go on working); the target is written in one transaction, so it
    // ends either as a copy of the source or exactly as it was. Counters of the target continue
    // after the largest copied id. Throws DbError.
    static void copy(const QSqlDatabase& source, const QSqlDatabase& target);

    // True when some clinic table holds more rows than a newly made database has in it: every
    // table starts empty except the reference lists, the two designations "D" and "SA", the
    // insurance company "None" and the clinic's administrator.
    static bool holdsData(const QSqlDatabase& db);
};

} // namespace halvern
