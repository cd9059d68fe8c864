#pragma once

#include "data/Sql.h"

#include "data/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// A speciality (row of DEPARTMENTS) as the lists offer it.
struct Speciality {
    qint64 id = 0;
    QString name;
};

struct Treatment {
    qint64 id = 0;
    std::optional<QString> code; // no screen shows it; kept as it was
    QString name;
    std::optional<Money> price; // null when no standard price was entered
    qint64 specialityId = 0; // treat_parentId
    int status = 1;
    int insuranceId = 0; // treat_ins
    QString specialityAtSave; // treat_spec: the speciality's name when last saved
    QString specialityName; // dept_name of treat_parentId today
    qint64 version = 0; // row_version as read: a change writes only while it is still this
};

// What the treatments screen saves.
struct TreatmentInput {
    std::optional<QString> code;
    QString name;
    std::optional<Money> price;
    qint64 specialityId = 0;
    QString specialityName;
};

// What a price box holds: nothing, a price, or text that is no number.
struct PriceText {
    bool valid = true;
    std::optional<Money> price;
};

// The SQL of table TREATMENTS: the clinic's catalogue, by speciality.
class TreatmentStore {
public:
    explicit TreatmentStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // A new treatment is tied to insurance company 1; no screen chooses another.
    static constexpr int newTreatmentInsurance = 1;

    static QString storedName(const QString& typed);
    // An empty box is no price; otherwise digits with at most one full stop.
    static PriceText readPrice(const QString& text);
    // Two decimals, more only where the stored amount has them, so showing a
    // price in a box and saving it again never changes it.
    static QString priceText(Money price);

    QList<Speciality> specialities() const; // DEPARTMENTS by name
    // The treatments that still have their speciality, newest first. An empty
    // text and specialityId = nullopt leave that filter out.
    QList<Treatment> list(const QString& nameContains = {}, std::optional<qint64> specialityId = {}) const;
    std::optional<Treatment> find(qint64 id) const;
    // The treatments saved under this speciality name, by name (id and name only).
    QList<Treatment> bySpecialityName(const QString& specialityName) const;

    qint64 insert(const TreatmentInput& input);
    // Keeps treat_code, treat_status, treat_ins and the creation date. Throws
    // DbError when the treatment no longer exists.
    // Only while the treatment still has the version read (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 id, const TreatmentInput& input, qint64 version);

private:
    QSqlDatabase m_db;
};

} // namespace halvern
