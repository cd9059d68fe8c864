#pragma once

#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

struct Designation {
    qint64 id = 0;
    QString code;
    QString name;
    int status = 1;
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

// The SQL of table DESIGNATIONS: job titles, known to employees by their code.
class DesignationStore {
public:
    explicit DesignationStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // Codes that mark doctors and the super administrator; their code is not edited.
    static bool isProtectedCode(const QString& code);
    // What is stored for a typed code and name: an empty code becomes "0", the
    // name's first character upper case.
    static QString storedCode(const QString& typed);
    static QString storedName(const QString& typed);

    QList<Designation> all() const; // by name
    QList<Designation> active() const; // status 1, by name: the lists to choose from
    std::optional<Designation> find(qint64 id) const;

    qint64 insert(const QString& code, const QString& name);
    // Writes only while the designation still has the version read (ChangedElsewhere: nothing
    // written). Throws DbError when it no longer exists.
    sql::VersionedWrite update(qint64 id, const QString& code, const QString& name, qint64 version);
    // Deletes only the version read.
    sql::VersionedWrite remove(qint64 id, qint64 version);

private:
    QList<Designation> list(const QString& statement) const;
    QSqlDatabase m_db;
};

} // namespace halvern
