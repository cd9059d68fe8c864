#pragma once

#include <QString>
#include <stdexcept>

namespace halvern {

// A report that cannot run: a refused selection formula, a template that does not
// read, a missing file. what() holds the message the user sees.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace halvern
