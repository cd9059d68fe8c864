/*
 * Reads and writes the TREATMENTS table for the treatments screens. The list and find queries both
 * decode rows through fromRow, which depends on one fixed ten-column order. The insert and update
 * paths turn an absent code or price into SQL NULL through codeValue and priceValue. readPrice and
 * priceText convert between a price box and Money. update writes only while row_version still
 * equals the version read, and throws when the row is gone.
 */
#include "treatments/TreatmentStore.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Sql.h"
#include "data/TextRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace halvern {

namespace {

// The comma join with its WHERE match behaves as an inner join, so a treatment whose
// treat_parentId has no DEPARTMENTS row never appears in a list. Callers append further " AND"
// clauses to this text.
const QString listColumns = QStringLiteral(
    "SELECT T.treatId, T.treat_code, T.treat_name, T.treat_price, T.treat_parentId, T.treat_status, T.treat_ins,"
    " T.treat_spec, D.dept_name, T.row_version FROM TREATMENTS T, DEPARTMENTS D WHERE T.treat_parentId = D.deptId");

// The indexes must follow the column order of listColumns and of find's SELECT; changing either
// query means changing these positions too.
Treatment fromRow(const QSqlQuery& q)
{
    Treatment t;
    t.id = q.value(0).toLongLong();
    // A NULL code stays nullopt, so a later write stores NULL again instead of an empty string.
    if (!q.value(1).isNull())
        t.code = q.value(1).toString();
    t.name = q.value(2).toString();
    t.price = Money::fromVariant(q.value(3));
    t.specialityId = q.value(4).toLongLong();
    t.status = q.value(5).toInt();
    t.insuranceId = q.value(6).toInt();
    t.specialityAtSave = q.value(7).toString();
    // Under find's left join a missing department gives a null dept_name, which is read here as an
    // empty name.
    t.specialityName = q.value(8).toString();
    t.version = q.value(9).toLongLong();
    return t;
}

QVariant codeValue(const std::optional<QString>& code)
{
    // An absent code and an empty code are both stored as NULL.
    return code && !code->isEmpty() ? QVariant(*code) : sql::nullText();
}

QVariant priceValue(const std::optional<Money>& price)
{
    // This null QVariant carries the LongLong type, so the price column receives NULL when no
    // price was entered.
    return price ? price->toVariant() : QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

QString TreatmentStore::storedName(const QString& typed) { return firstUpper(typed); }

PriceText TreatmentStore::readPrice(const QString& text)
{
    // Surrounding spaces are ignored, so "" and "  " are valid and mean no price. For example,
    // "12.5" passes, "." fails for lack of a digit, "1.2.3" fails on its second full stop, and
    // "-5" or "1,5" fail at the first other character.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, std::nullopt};
    int dots = 0;
    bool digit = false;
    for (const QChar c : t) {
        if (c == u'.')
            ++dots;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else
            return {false, std::nullopt};
    }
    if (dots > 1 || !digit)
        return {false, std::nullopt};
    const std::optional<Money> price = Money::parse(t);
    // Text that passes the character checks can still be refused by Money::parse; it is then
    // reported as invalid, like any other bad text.
    if (!price)
        return {false, std::nullopt}; // too large to store
    return {true, price};
}

QString TreatmentStore::priceText(Money price)
{
    QString s = price.toString(4);
    // Trailing zeros are dropped only while more than two characters follow the point. For
    // example, "150.0000" becomes "150.00" and "99.1250" becomes "99.125".
    while (s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 3)
        s.chop(1);
    return s;
}

QList<Speciality> TreatmentStore::specialities() const
{
    QList<Speciality> rows;
    QSqlQuery q
        = sql::exec(m_db, QStringLiteral("SELECT deptId, dept_name FROM DEPARTMENTS ORDER BY dept_name, deptId"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QList<Treatment> TreatmentStore::list(const QString& nameContains, std::optional<qint64> specialityId) const
{
    // Only positive ids are listed. Parameters are appended in the same order as their clauses
    // because the placeholders are positional: the name pattern first, then the speciality id.
    QString statement = listColumns + QStringLiteral(" AND T.treatId > 0");
    QVariantList params;
    if (!nameContains.isEmpty()) {
        statement += QStringLiteral(" AND ") + Dialect::of(m_db).likeInsensitive(QStringLiteral("T.treat_name"));
        params << sql::containsPattern(nameContains);
    }
    if (specialityId) {
        statement += QStringLiteral(" AND T.treat_parentId = ?");
        params << *specialityId;
    }
    statement += QStringLiteral(" ORDER BY T.treatId DESC");
    QList<Treatment> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append(fromRow(q));
    return rows;
}

std::optional<Treatment> TreatmentStore::find(qint64 id) const
{
    // Left join: a treatment whose speciality is gone can still be edited.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT T.treatId, T.treat_code, T.treat_name, T.treat_price, T.treat_parentId,"
                       " T.treat_status, T.treat_ins, T.treat_spec, D.dept_name, T.row_version FROM TREATMENTS T"
                       " LEFT JOIN DEPARTMENTS D ON T.treat_parentId = D.deptId WHERE T.treatId = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

QList<Treatment> TreatmentStore::bySpecialityName(const QString& specialityName) const
{
    QList<Treatment> rows;
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT treatId, treat_name FROM TREATMENTS WHERE treat_spec = ?"
                       " ORDER BY treat_name, treatId"),
        {specialityName});
    while (q.next()) {
        Treatment t;
        t.id = q.value(0).toLongLong();
        t.name = q.value(1).toString();
        // The match is on treat_spec, the name saved with the treatment, not on the department's
        // current name.
        t.specialityAtSave = specialityName;
        rows.append(t);
    }
    return rows;
}

qint64 TreatmentStore::insert(const TreatmentInput& input)
{
    // Both dates get today's date, the status is 1 and the insurance is newTreatmentInsurance.
    const QDate today = QDate::currentDate();
    return sql::insert(m_db,
        QStringLiteral("INSERT INTO TREATMENTS (treat_code, treat_name, treat_price, treat_parentId,"
                       " treat_status, treat_ins, treat_date_created, treat_date_modified, treat_spec)"
                       " VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"),
        {codeValue(input.code), storedName(input.name), priceValue(input.price), input.specialityId,
            newTreatmentInsurance, today, today, input.specialityName},
        QStringLiteral("treatId"));
}

sql::VersionedWrite TreatmentStore::update(qint64 id, const TreatmentInput& input, qint64 version)
{
    // The SET list leaves out treat_code, treat_status, treat_ins and treat_date_created, so those
    // columns keep their stored values.
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("TREATMENTS"),
        QStringLiteral("treat_name = ?, treat_price = ?, treat_parentId = ?, treat_date_modified = ?, treat_spec = ?"),
        {storedName(input.name), priceValue(input.price), input.specialityId, QDate::currentDate(),
            input.specialityName},
        QStringLiteral("treatId"), id, version);
    // Only Gone becomes an exception here; any other result, such as ChangedElsewhere, goes back
    // to the caller.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "TreatmentStore", "The treatment no longer exists; another workstation may have removed it."));
    return written;
}

} // namespace halvern
