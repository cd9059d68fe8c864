#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace halvern {

// Guessing passwords is slowed down per account: after `allowedFailures` failed logins in a row
// the name is locked for `lockMinutes`. The count lives in the database (`login_failures`), so a
// restart of the program does not reset it and every workstation sees it. Names are kept as their
// SHA-256 only: a password typed into the name box by mistake is never stored.
class LoginThrottle {
public:
    static constexpr int allowedFailures = 5;
    static constexpr int lockMinutes = 5;
    using Clock = std::function<QDateTime()>;

    // `clock` gives the time now (UTC); tests pass a fake one.
    explicit LoginThrottle(QSqlDatabase db, Clock clock = {});

    // Until when the name is locked; nothing when it may log in now.
    std::optional<QDateTime> lockedUntil(const QString& login) const;
    // Counts a failed login; gives the end of the lock this failure started, if it started one.
    std::optional<QDateTime> recordFailure(const QString& login) const;
    // A successful login starts the count afresh.
    void recordSuccess(const QString& login) const;

private:
    static QString keyOf(const QString& login);
    QDateTime now() const;

    QSqlDatabase m_db;
    Clock m_clock;
};

} // namespace halvern
