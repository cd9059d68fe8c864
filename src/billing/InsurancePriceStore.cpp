/*
 * Reads and writes insurance prices, one per treatment and company pair, in the ins_price table.
 * Listing and the single look-up share one join with the treatment and company tables; filters are
 * added to it as AND terms, and fromRow maps its columns in order. Writes go by the pair, and
 * update and remove are checked against the row_version read earlier.
 */
#include "billing/InsurancePriceStore.h"

#include "billing/InsuranceStore.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace halvern {

namespace {

// The join sits in the WHERE clause, so every filter appended below starts with AND, and find
// reuses the whole statement for its pair look-up.
const QString listStatement = QStringLiteral(
    "SELECT I.treat_code, I.ins_compid, T.treat_spec, T.treat_name, C.ins_name, I.price, I.row_version"
    " FROM ins_price I, TREATMENTS T, PATIENT_INSURANCES C WHERE I.ins_compid = C.insId AND I.treat_code = T.treatId");

InsurancePrice fromRow(const QSqlQuery& q)
{
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
        q.value(4).toString(), Money::fromVariant(q.value(5)), q.value(6).toLongLong()};
}

} // namespace

// Trace for "  +3.4.5kg": the two spaces are skipped, the scan starts at '+', reads 3 and 4 with
// the first dot, and stops at the second dot, so "+3.4" is parsed. Text with no digit, such as
// "-." or "", gives a default Money, so an empty optional can come only from Money::parse.
std::optional<Money> InsurancePriceStore::leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool digits = false;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digits)
        return Money();
    return Money::parse(text.mid(start, i - start));
}

QList<InsurancePrice> InsurancePriceStore::list(const PriceFilter& filter) const
{
    QString statement = listStatement;
    QVariantList params;
    // Each set filter adds its term and its parameter together, which keeps placeholders and
    // values in the same order.
    if (filter.speciality) {
        statement += QStringLiteral(" AND T.treat_spec = ?");
        params << *filter.speciality;
    }
    if (filter.treatId) {
        statement += QStringLiteral(" AND I.treat_code = ?");
        params << *filter.treatId;
    }
    if (filter.companyId) {
        statement += QStringLiteral(" AND I.ins_compid = ?");
        params << *filter.companyId;
    }
    // The trailing key columns give a fixed order when names tie.
    statement += QStringLiteral(" ORDER BY T.treat_spec, T.treat_name, C.ins_name, I.treat_code, I.ins_compid");
    QList<InsurancePrice> rows;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next())
        rows.append(fromRow(q));
    return rows;
}

std::optional<InsurancePrice> InsurancePriceStore::find(qint64 treatId, qint64 companyId) const
{
    QSqlQuery q = sql::exec(
        m_db, listStatement + QStringLiteral(" AND I.treat_code = ? AND I.ins_compid = ?"), {treatId, companyId});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

bool InsurancePriceStore::exists(qint64 treatId, qint64 companyId) const
{
    return sql::exists(
        m_db, QStringLiteral("SELECT 1 FROM ins_price WHERE treat_code = ? AND ins_compid = ?"), {treatId, companyId});
}

void InsurancePriceStore::insert(qint64 treatId, qint64 companyId, Money price)
{
    // Pricing the None company is refused before any SQL runs.
    if (companyId == InsuranceStore::noneId)
        throw DbError(QCoreApplication::translate(
            "InsurancePriceStore", "Treatments without insurance are priced by the clinic's own price list."));
    // The table's key refuses a second price for the pair, even from another workstation.
    sql::exec(m_db,
        QStringLiteral("INSERT INTO ins_price (treat_code, ins_compid, price, ins_status) VALUES (?, ?, ?, 1)"),
        {treatId, companyId, price.toVariant()});
}

// Columns of the pair key, in the same order as the values that update and remove pass with them.
const QStringList pricePair {QStringLiteral("treat_code"), QStringLiteral("ins_compid")};

sql::VersionedWrite InsurancePriceStore::update(qint64 treatId, qint64 companyId, Money price, qint64 version)
{
    const sql::VersionedWrite written = sql::updateVersioned(m_db, QStringLiteral("ins_price"),
        QStringLiteral("price = ?"), {price.toVariant()}, pricePair, {treatId, companyId}, version);
    // A row that vanished is an error here, while a version mismatch is returned to the caller;
    // remove returns every result, Gone included, without throwing.
    if (written == sql::VersionedWrite::Gone)
        throw DbError(QCoreApplication::translate(
            "InsurancePriceStore", "The insurance price no longer exists; another workstation may have deleted it."));
    return written;
}

sql::VersionedWrite InsurancePriceStore::remove(qint64 treatId, qint64 companyId, qint64 version)
{
    return sql::deleteVersioned(m_db, QStringLiteral("ins_price"), pricePair, {treatId, companyId}, version);
}

} // namespace halvern
