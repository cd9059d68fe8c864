#pragma once

#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

struct Disease {
    qint64 id = 0;
    std::optional<double> code; // none when the disease has no code
    QString name;
    qint64 parentId = 0; // 0 = a category at the root level (a missing parent reads as 0)
    int status = 1;
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

// One entry of the category list: a root-level disease, or one of its children
// shown indented below it.
struct DiseaseCategory {
    QString name;
    bool indented = false;
    // The text the list shows.
    QString text() const { return indented ? DiseaseCategory::indent() + name : name; }
    static QString indent() { return QStringLiteral("     "); }
};

// The SQL of table DISEASES: a shallow tree of categories (root level) and the
// diseases below them.
class DiseaseStore {
public:
    explicit DiseaseStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // A typed code is acceptable when it is empty or a number.
    static bool isValidCode(const QString& typed);
    // What is stored for a typed code: the number when it is above 0, else none.
    static std::optional<double> storedCode(const QString& typed);
    static QString storedName(const QString& typed);
    // A code as the list and the code box show it ("" for none).
    static QString codeText(const std::optional<double>& code);

    QList<Disease> all() const; // by name
    // Root-level diseases by name, each followed by its children by name.
    QList<DiseaseCategory> categories() const;
    // The id of the first disease of this name, or 0 when there is none.
    qint64 categoryId(const QString& name) const;
    std::optional<Disease> find(qint64 id) const;

    // Both throw DbError for a code that is not a number; update also when the
    // disease no longer exists.
    qint64 insert(const QString& code, const QString& name, qint64 parentId);
    // Only while the disease still has the version read (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 id, const QString& code, const QString& name, qint64 parentId, qint64 version);
    // False when there was no such row. Children keep their parent's id.
    sql::VersionedWrite remove(qint64 id, qint64 version);

private:
    QList<Disease> list(const QString& statement, const QVariantList& params = {}) const;
    QSqlDatabase m_db;
};

} // namespace halvern
