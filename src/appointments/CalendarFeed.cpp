/*
 * Writes one doctor's appointments over a range of days as iCalendar text. calendar() emits fixed
 * header lines, reads the appointments with their slot times and patient names in one query, and
 * writes one VEVENT for each row that has a valid day and start time. Every content line goes
 * through folded(), which appends CRLF and wraps long lines. Free text goes through escaped()
 * before folding. slotTime parses the slot text and localTime formats the result without a zone.
 */
#include "appointments/CalendarFeed.h"

#include "appointments/BookingRules.h"
#include "data/Sql.h"

#include <QSqlQuery>
#include <QTime>

namespace halvern {

namespace {

// Tries "H:mm" first and falls back to "H:mm:ss". Other text, or the NULL that the LEFT JOIN gives
// for a missing slot, yields an invalid QTime; calendar() then skips the row (start) or leaves out
// DTEND (end).
QTime slotTime(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    QTime t = QTime::fromString(text, QStringLiteral("H:mm"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    return t;
}

// No trailing Z and no TZID, so a start of 9:05 is written as the day's yyyyMMdd, then T, then
// 090500.
QString localTime(const QDate& day, const QTime& time)
{
    // Floating local time: the clinic's day as it reads on the wall.
    return QDateTime(day, time).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

} // namespace

// The backslash itself is escaped so that a literal one is not read as an escape. For example,
// "Smith, J." becomes "Smith\, J.".
QString CalendarFeed::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // Swallows the LF of a CRLF pair, so the pair gives one "\n" and not two.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += u' '; // control characters are not allowed in TEXT
        } else {
            out += c;
        }
    }
    return out;
}

// Counts UTF-8 octets, not QChars, because the 75 limit is in octets. A continuation line starts
// with one space, which is why lineLength restarts at 1. For example, 160 ASCII bytes give lines
// of 75, then space plus 74, then space plus 11.
QByteArray CalendarFeed::folded(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 70 * 3 + 2);
    int lineLength = 0;
    for (int i = 0; i < bytes.size();) {
        // The whole UTF-8 sequence that starts here.
        int length = 1;
        // Lead bytes 0xf0 and above start 4-byte sequences, 0xe0 and above 3-byte, and 0xc0 and
        // above 2-byte. ASCII and stray continuation bytes count as 1.
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead >= 0xf0)
            length = 4;
        else if (lead >= 0xe0)
            length = 3;
        else if (lead >= 0xc0)
            length = 2;
        // Clamps a sequence cut short at the end of the data so mid() never reads past it.
        length = std::min<int>(length, int(bytes.size()) - i);
        // Folds before a sequence that would pass 75 octets, so a multibyte character stays on one
        // line.
        if (lineLength + length > 75) {
            out += "\r\n ";
            lineLength = 1;
        }
        out += bytes.mid(i, length);
        lineLength += length;
        i += length;
    }
    out += "\r\n";
    return out;
}

QByteArray CalendarFeed::calendar(const Request& request, int* events) const
{
    QByteArray out;
    // The fixed lines also go through folded(), so every line ends in CRLF.
    auto line = [&](const QString& text) { out += folded(text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Halvern Software//Appointments//EN"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    line(QStringLiteral("METHOD:PUBLISH"));

    // The upper bound is the day after `to`, exclusive, so the last day is included even if
    // app_date carries a time. The LEFT JOINs keep appointments whose slot or patient is missing.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT A.appId, A.app_date, F.time_value, T.time_value, A.app_status, A.row_version,"
                       " P.patient_firstname, P.patient_lastname"
                       " FROM APPOINTMENTS A LEFT JOIN TIMINGS F ON F.timeId = A.app_time_from"
                       " LEFT JOIN TIMINGS T ON T.timeId = A.app_time_to"
                       " LEFT JOIN PATIENT_DETAILS P ON P.patientId = A.app_patientId"
                       " WHERE A.app_doctor = ? AND A.app_date >= ? AND A.app_date < ?"
                       " ORDER BY A.app_date, A.app_time_from, A.appId"),
        {request.doctorId, request.from, request.to.addDays(1)});
    // A single UTC stamp, computed once, serves as DTSTAMP for all events.
    const QString stamp = request.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    int count = 0;
    while (q.next()) {
        const QDate day = q.value(1).toDate();
        const QTime start = slotTime(q.value(2));
        if (!day.isValid() || !start.isValid())
            continue; // no time of the day to put it at
        const QTime end = slotTime(q.value(3));
        const int status = q.value(4).toInt();
        const qint64 version = q.value(5).toLongLong();
        line(QStringLiteral("BEGIN:VEVENT"));
        line(QStringLiteral("UID:appointment-%1@halvern").arg(q.value(0).toLongLong()));
        line(QStringLiteral("DTSTAMP:") + stamp);
        // row_version minus one, floored at 0: version 1 gives SEQUENCE 0 and version 3 gives 2.
        line(QStringLiteral("SEQUENCE:%1").arg(std::max<qint64>(0, version - 1)));
        line(QStringLiteral("DTSTART:") + localTime(day, start));
        // An end that is missing, or not after the start, leaves the event with a start only.
        if (end.isValid() && end > start)
            line(QStringLiteral("DTEND:") + localTime(day, end));
        QString summary = QStringLiteral("Appointment");
        if (request.withNames) {
            // Trimmed so that a missing first or last name leaves no stray space. If both are
            // empty, the summary stays "Appointment".
            const QString name = (q.value(6).toString() + u' ' + q.value(7).toString()).trimmed();
            if (!name.isEmpty())
                summary = name;
        }
        line(QStringLiteral("SUMMARY:") + escaped(summary));
        if (!BookingRules::fileStatusName(status).isEmpty())
            line(QStringLiteral("DESCRIPTION:") + escaped(BookingRules::fileStatusName(status)));
        // Every status other than Cancelled is published as CONFIRMED.
        line(QStringLiteral("STATUS:")
            + (status == BookingRules::Cancelled ? QStringLiteral("CANCELLED") : QStringLiteral("CONFIRMED")));
        line(QStringLiteral("TRANSP:OPAQUE"));
        line(QStringLiteral("END:VEVENT"));
        ++count;
    }
    line(QStringLiteral("END:VCALENDAR"));
    // The count leaves out the rows skipped for lacking a day or start time.
    if (events)
        *events = count;
    return out;
}

} // namespace halvern
