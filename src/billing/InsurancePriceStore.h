#pragma once

#include "data/Sql.h"

#include "data/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// One row of the price list: what one company pays for one treatment.
struct InsurancePrice {
    qint64 treatId = 0;
    qint64 companyId = 0;
    QString speciality; // treat_spec of the treatment
    QString treatment;
    QString company;
    std::optional<Money> price;
    qint64 version = 0; // row_version as read: a change or delete writes only while it is still this
};

// The search panel's choices; an empty member leaves that filter out.
struct PriceFilter {
    std::optional<QString> speciality; // by the treatment's speciality name
    std::optional<qint64> treatId;
    std::optional<qint64> companyId;
};

// The SQL of table ins_price: at most one price per treatment and company,
// addressed by that pair. The "None" company (id 0) never has a price.
class InsurancePriceStore {
public:
    explicit InsurancePriceStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // The number a price box starts with ("12.5 AED" gives 12.5); text that does
    // not start with a number gives 0. Empty only when the number is too large to store.
    static std::optional<Money> leadingNumber(const QString& text);

    QList<InsurancePrice> list(const PriceFilter& filter = {}) const;
    std::optional<InsurancePrice> find(qint64 treatId, qint64 companyId) const;
    bool exists(qint64 treatId, qint64 companyId) const;

    // Throws DbError when the pair already has a price or the company is "None".
    void insert(qint64 treatId, qint64 companyId, Money price);
    // Throws DbError when the pair has no price (any more).
    // Only while the price still has the version read (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 treatId, qint64 companyId, Money price, qint64 version);
    // False when the pair had no price.
    sql::VersionedWrite remove(qint64 treatId, qint64 companyId, qint64 version);

private:
    QSqlDatabase m_db;
};

} // namespace halvern
