#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace halvern {

// A doctor's appointments as an iCalendar file (RFC 5545) for the calendar on a
// phone: one VEVENT per appointment, cancelled ones included so that a calendar
// that imported them before drops them. Each event's UID is the appointment's id,
// and its SEQUENCE follows the row version, so importing a newer file updates the
// events instead of adding copies. A calendar leaves the clinic: the patient's
// name is written only when asked for, and nothing else of the patient ever.
class CalendarFeed {
public:
    explicit CalendarFeed(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    struct Request {
        qint64 doctorId = 0;
        QDate from; // both days included
        QDate to;
        bool withNames = false;
        QDateTime stamp = QDateTime::currentDateTimeUtc(); // DTSTAMP of every event
    };

    // The whole calendar, lines ended by CRLF and folded at 75 octets.
    // `events` receives the number of VEVENTs. Throws DbError.
    QByteArray calendar(const Request& request, int* events = nullptr) const;

    // Text escaped for a TEXT value (backslash, semicolon, comma, line break).
    static QString escaped(const QString& text);
    // One content line folded after every 75 octets, never inside a UTF-8 character.
    static QByteArray folded(const QString& line);

private:
    QSqlDatabase m_db;
};

} // namespace halvern
