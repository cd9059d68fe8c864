#pragma once

#include <QString>
#include <stdexcept>

namespace halvern {

// An error raised by the database or by a store's own checks. what() holds the
// database's description, which the screens show to the user as it stands.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace halvern
