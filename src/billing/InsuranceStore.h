#pragma once

#include "data/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// A row of PATIENT_INSURANCES, columns 1 to 12 as the screen edits them.
struct InsuranceCompany {
    qint64 id = 0;
    QString name;
    QString contactPerson;
    QString phone;
    QString mobile;
    QString fax;
    QString email;
    QString state; // column ins_url, labelled "State/Province"
    QString city;
    qint64 countryId = 0; // locationId in PATIENT_NATIONALITY
    QString address;
    QString pobox;
    QString notes;
    int status = 1;
    QString countryName; // location of countryId, when listed
    qint64 version = 0; // row_version as read: a change writes only while it is still this
};

// The box of the company form a refused change points at.
enum class InsuranceField { Name };

// Why a change is refused: the text the user reads and the box that needs correcting.
struct InsuranceRefusal {
    QString message;
    InsuranceField field;
};

struct Country {
    qint64 id = 0;
    QString name;
};

// The SQL of table PATIENT_INSURANCES: the companies that pay for treatments.
// Row 0, "None", stands for no insurance and is never changed.
class InsuranceStore {
public:
    explicit InsuranceStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    static constexpr qint64 noneId = 0;
    static QString noneName() { return QStringLiteral("None"); }
    // The "None" row stands for patients without insurance: it never changes, and no other
    // company may take its name. The refusal when row `id` would be saved under `name`.
    static std::optional<InsuranceRefusal> noneRuleRefusal(qint64 id, const QString& name);
    // Name and contact person are stored with their first character in upper case.
    static QString storedName(const QString& typed);

    QList<Country> countries() const; // country rows only, by name
    // Every company (the "None" row too) whose country is known, by name.
    QList<InsuranceCompany> all() const;
    // The companies a patient or a price can be tied to: not "None", by name.
    QList<InsuranceCompany> companies() const;
    std::optional<InsuranceCompany> find(qint64 id) const;

    // Makes the id as the largest id + 1 while holding other workstations off.
    qint64 insert(const InsuranceCompany& company);
    // Writes columns 1 to 12. Throws DbError when the "None" rule refuses the change and for a
    // company that no longer exists.
    // Only while the company still has company.version (ChangedElsewhere: nothing written).
    sql::VersionedWrite update(qint64 id, const InsuranceCompany& company);

private:
    QSqlDatabase m_db;
};

} // namespace halvern
