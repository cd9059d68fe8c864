/*
 * Counts failed logins per name in the login_failures table and locks a name after allowedFailures
 * misses in a row. Rows are keyed by the hex SHA-256 of the name. recordFailure reads, creates and
 * updates its row inside one transaction that it commits at the end. lockedUntil only reads the
 * row, and recordSuccess deletes it so the next failure counts from one again.
 */
#include "users/LoginThrottle.h"

#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace halvern {

LoginThrottle::LoginThrottle(QSqlDatabase db, Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
{
}

// The hex digest is 64 characters long and is the same for equal names; names that differ only in
// case get different keys, because their UTF-8 bytes differ.
QString LoginThrottle::keyOf(const QString& login)
{
    return QString::fromLatin1(QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// When no clock was given, the real current UTC time is used.
QDateTime LoginThrottle::now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

std::optional<QDateTime> LoginThrottle::lockedUntil(const QString& login) const
{
    const QVariant until = sql::scalar(
        m_db, QStringLiteral("SELECT locked_until FROM login_failures WHERE login_key = ?"), {keyOf(login)});
    if (!until.isValid() || until.isNull())
        return std::nullopt;
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(until.toLongLong(), Qt::UTC);
    // A lock whose end has been reached no longer holds: a lock ending at 08:05 lets the name in
    // at 08:05 exactly.
    if (end <= now())
        return std::nullopt;
    return end;
}

std::optional<QDateTime> LoginThrottle::recordFailure(const QString& login) const
{
    const QString key = keyOf(login);
    Transaction tx(m_db);
    tx.lockForNewId(QStringLiteral("login_failures"));
    QSqlQuery q = sql::exec(
        m_db, QStringLiteral("SELECT failures, locked_until FROM login_failures WHERE login_key = ?"), {key});
    int failures = 0;
    if (q.next()) {
        failures = q.value(0).toInt();
        // A lock that has run out starts a new count.
        if (!q.value(1).isNull())
            failures = 0;
    } else {
        // A first failure inserts a row with a count of zero, so the UPDATE below always finds a
        // row to write.
        sql::exec(m_db,
            QStringLiteral("INSERT INTO login_failures (login_key, failures, locked_until) VALUES (?, 0, NULL)"),
            {key});
    }
    ++failures;
    std::optional<QDateTime> lockEnd;
    QVariant until = sql::nullInt();
    // With allowedFailures at 5, a stored count of 4 becomes 5, the lock ends lockMinutes later,
    // and the count is written back as 0.
    if (failures >= allowedFailures) {
        lockEnd = now().addSecs(lockMinutes * 60);
        until = lockEnd->toMSecsSinceEpoch();
        failures = 0;
    }
    sql::exec(m_db, QStringLiteral("UPDATE login_failures SET failures = ?, locked_until = ? WHERE login_key = ?"),
        {failures, until, key});
    tx.commit();
    return lockEnd;
}

void LoginThrottle::recordSuccess(const QString& login) const
{
    sql::exec(m_db, QStringLiteral("DELETE FROM login_failures WHERE login_key = ?"), {keyOf(login)});
}

} // namespace halvern
