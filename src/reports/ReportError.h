#pragma once

#include <QCoreApplication>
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

    // A fault at a line of a template: "VISITS.rpt, line 4: ...".
    static ReportError atLine(const QString& where, int line, const QString& problem)
    {
        return ReportError(
            QCoreApplication::translate("ReportError", "%1, line %2: %3").arg(where, QString::number(line), problem));
    }

private:
    QString m_message;
};

} // namespace halvern
