/*
 * Finds patients by text in two ways: an in-memory index searched byte by byte, and SQL queries
 * against PATIENT_DETAILS. The index keeps one flat string in which each record is "first last",
 * fieldEnd, mobile, fieldEnd, file number, recordMark. Parallel arrays keep each record's start
 * offset, id, first-name length, doctor, insurance and flags. A record is stored as typed when its
 * case folding equals ASCII lowering; otherwise it is stored folded, and its typed texts are kept
 * apart for display and sorting. A search takes a folded needle, finds it with SSE or AVX2 and
 * then a plain loop, and maps each hit to its record by binary search over the start offsets.
 */
#include "patients/PatientSearch.h"

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace halvern {

namespace {

// Both marks are bytes below 0x20. append() keeps such bytes out of every stored field, so these
// marks only ever stand at field and record boundaries.
constexpr char fieldEnd = '\x1f';
constexpr char recordMark = '\x1e';
constexpr std::size_t npos = std::string::npos;
// Ids per statement when rows are read by id.
constexpr int idsPerStatement = 5000;

// Only A to Z change; the bytes of UTF-8 multi-byte sequences are 0x80 or above and stay as they
// are.
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; }

// `text` with ASCII letters lowered equals the folded `needle` over n bytes.
inline bool equalFolded(const char* text, const char* needle, std::size_t n)
{
    // Only the text side is lowered, so the needle must already be folded.
    for (std::size_t k = 0; k < n; ++k) {
        if (lowerAscii(text[k]) != needle[k])
            return false;
    }
    return true;
}

bool hasControl(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x20; });
}

QByteArray asciiLowered(QByteArray bytes)
{
    for (char& c : bytes)
        c = lowerAscii(c);
    return bytes;
}

qint16 smallint(int value)
{
    // Values outside the qint16 range become -1; for example, 40000 is stored as -1.
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max() ? qint16(value)
                                                                                                      : qint16(-1);
}

#if defined(__x86_64__)
// Each byte of the vector with ASCII capitals made small (bytes from 0x80 compare as negative
// and are left alone).
inline __m128i lowered(__m128i v)
{
    // The compares are signed, so bytes from 0x80 count as negative and are never taken for
    // capitals. OR-ing 0x20 turns 'A' (0x41) into 'a' (0x61).
    const __m128i upper
        = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('Z' + 1), v));
    return _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

__attribute__((target("avx2"))) inline __m256i lowered(__m256i v)
{
    const __m256i upper = _mm256_and_si256(
        _mm256_cmpgt_epi8(v, _mm256_set1_epi8('A' - 1)), _mm256_cmpgt_epi8(_mm256_set1_epi8('Z' + 1), v));
    return _mm256_or_si256(v, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

// The first place at or after `from` where the needle lies, found many places at a time: the
// needle's first and last byte must both fit before the bytes between are compared. hit is false
// when the search stopped short of the end, at the place it returns.
std::size_t findNarrow(
    const char* text, std::size_t from, std::size_t length, const char* needle, std::size_t n, bool& hit)
{
    // The bytes between the first and the last; for a one-byte needle, first and last are the same
    // byte and nothing is left to compare.
    const std::size_t middle = n >= 2 ? n - 2 : 0;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    std::size_t i = from;
    // The bound keeps the second load, at i+n-1, inside the text. With length 100 and n of 5, the
    // last block starts at 80.
    for (; i + 16 + n - 1 <= length; i += 16) {
        const __m128i a = lowered(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)));
        const __m128i b = lowered(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1)));
        // Bit j is set where text[i+j] equals the needle's first byte and text[i+j+n-1] equals its
        // last byte.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        // Clearing the lowest bit each time visits the candidates from left to right, so the
        // earliest match is returned.
        for (; mask; mask &= mask - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(mask));
            if (equalFolded(text + at + 1, needle + 1, middle)) {
                hit = true;
                return at;
            }
        }
    }
    hit = false;
    // Every place before i has been ruled out; the caller's plain loop goes on from here.
    return i;
}

// Same as findNarrow with 32 places at a time. It is compiled for AVX2 alone and called only when
// the processor reports AVX2.
__attribute__((target("avx2"))) std::size_t findWide(
    const char* text, std::size_t from, std::size_t length, const char* needle, std::size_t n, bool& hit)
{
    const std::size_t middle = n >= 2 ? n - 2 : 0;
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[n - 1]);
    std::size_t i = from;
    for (; i + 32 + n - 1 <= length; i += 32) {
        const __m256i a = lowered(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)));
        const __m256i b = lowered(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n - 1)));
        unsigned mask
            = unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        for (; mask; mask &= mask - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(mask));
            if (equalFolded(text + at + 1, needle + 1, middle)) {
                hit = true;
                return at;
            }
        }
    }
    hit = false;
    return i;
}
#endif

} // namespace

// ------------------------------------------------------------------ index

void PatientTextIndex::reserve(std::size_t patients, std::size_t bytes)
{
    m_text.reserve(bytes + 1);
    m_starts.reserve(patients);
    m_ids.reserve(patients);
    m_firstLengths.reserve(patients);
    m_doctors.reserve(patients);
    m_insurances.reserve(patients);
    m_flags.reserve(patients);
}

void PatientTextIndex::squeeze()
{
    m_text.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_ids.shrink_to_fit();
    m_firstLengths.shrink_to_fit();
    m_doctors.shrink_to_fit();
    m_insurances.shrink_to_fit();
    m_flags.shrink_to_fit();
}

std::size_t PatientTextIndex::bytes() const
{
    // An estimate from the capacities, plus a fixed allowance for each record whose typed texts
    // are kept apart.
    return m_text.capacity() + m_starts.capacity() * sizeof(quint32) + m_ids.capacity() * sizeof(qint32)
        + m_firstLengths.capacity() * sizeof(quint16)
        + (m_doctors.capacity() + m_insurances.capacity()) * sizeof(qint16) + m_flags.capacity()
        + std::size_t(m_typed.size()) * 160;
}

void PatientTextIndex::append(const PatientCard& card)
{
    // The order is the storage order: first name, last name, mobile, file number, both in the text
    // and in Typed::texts.
    const std::array<const QString*, 4> texts {&card.firstName, &card.lastName, &card.mobile, &card.fileNumber};
    std::array<QByteArray, 4> stored;
    bool asTyped = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        stored[k] = texts[k]->toUtf8();
        // A field stays as typed only when it has no control byte and its folding equals its ASCII
        // lowering. "Smith" stays; "Émile" folds to "émile" but ASCII lowering leaves the "É", so
        // the record is kept folded.
        if (hasControl(stored[k]) || texts[k]->toCaseFolded().toUtf8() != asciiLowered(stored[k]))
            asTyped = false;
    }
    const auto r = quint32(m_ids.size());
    quint8 flags = card.active ? activeFlag : 0;
    // The search then finds the folded bytes, while card() and firstName() give back the typed
    // texts.
    if (!asTyped) {
        // Kept folded, where the search finds it; shown from the typed texts.
        Typed typed;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            typed.texts[k] = *texts[k];
            stored[k] = texts[k]->toCaseFolded().toUtf8();
            for (char& c : stored[k]) {
                if (uchar(c) < 0x20)
                    c = ' '; // a stray control character cannot end a field
            }
        }
        typed.firstName = card.firstName.toStdString();
        m_typed.insert(r, std::move(typed));
        flags |= foldedFlag;
    }
    // The first-name length is kept in a quint16, so longer first names are cut to 65535 bytes.
    if (stored[0].size() > std::numeric_limits<quint16>::max())
        stored[0].truncate(std::numeric_limits<quint16>::max());
    m_starts.push_back(quint32(m_text.size()));
    m_ids.push_back(qint32(card.id));
    m_firstLengths.push_back(quint16(stored[0].size()));
    m_doctors.push_back(smallint(card.doctor));
    m_insurances.push_back(smallint(card.insurance));
    m_flags.push_back(flags);
    m_text.append(stored[0].constData(), std::size_t(stored[0].size()));
    // The blank joins first and last name, so a full-name needle such as "john smith" can match
    // across it.
    m_text.push_back(' ');
    m_text.append(stored[1].constData(), std::size_t(stored[1].size()));
    m_text.push_back(fieldEnd);
    m_text.append(stored[2].constData(), std::size_t(stored[2].size()));
    m_text.push_back(fieldEnd);
    m_text.append(stored[3].constData(), std::size_t(stored[3].size()));
    m_text.push_back(recordMark);
}

void PatientTextIndex::appendRecord(const PatientTextIndex& from, std::size_t r)
{
    const std::size_t begin = from.m_starts[r];
    // One past recordEnd, so the copy includes the record's closing mark.
    const std::size_t end = from.recordEnd(r) + 1;
    const auto to = quint32(m_ids.size());
    m_starts.push_back(quint32(m_text.size()));
    m_ids.push_back(from.m_ids[r]);
    m_firstLengths.push_back(from.m_firstLengths[r]);
    m_doctors.push_back(from.m_doctors[r]);
    m_insurances.push_back(from.m_insurances[r]);
    m_flags.push_back(from.m_flags[r]);
    // The typed texts are keyed by record number, so they move to the new record's number.
    if (from.m_flags[r] & foldedFlag)
        m_typed.insert(to, from.m_typed.value(quint32(r)));
    m_text.append(from.m_text, begin, end - begin);
}

std::size_t PatientTextIndex::recordEnd(std::size_t r) const
{
    // The offset of the record's closing recordMark, found from the next record's start or from
    // the end of the text.
    return (r + 1 < m_starts.size() ? m_starts[r + 1] : m_text.size()) - 1;
}

std::size_t PatientTextIndex::nameEnd(std::size_t r) const
{
    // The first fieldEnd after the first name and blank ends the last name; the search is bounded
    // by the record's end.
    const std::size_t from = m_starts[r] + m_firstLengths[r] + 1;
    const void* end = std::memchr(m_text.data() + from, fieldEnd, recordEnd(r) - from);
    return std::size_t(static_cast<const char*>(end) - m_text.data());
}

std::size_t PatientTextIndex::recordAt(std::size_t offset) const
{
    // upper_bound finds the first start past the offset, and the record before it holds the
    // offset. With starts {0, 20, 45} and offset 30, it points at index 2, so the record is 1.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), quint32(offset));
    return std::size_t(it - m_starts.begin()) - 1;
}

std::string_view PatientTextIndex::firstName(std::size_t r) const
{
    // Folded records give the typed first name, so ordering follows what was typed and not the
    // folded form.
    if (m_flags[r] & foldedFlag) {
        const auto it = m_typed.constFind(quint32(r));
        return it->firstName;
    }
    return std::string_view(m_text).substr(m_starts[r], m_firstLengths[r]);
}

bool PatientTextIndex::before(const PatientTextIndex& x, std::size_t a, const PatientTextIndex& y, std::size_t b)
{
    // A byte comparison of UTF-8 with ties broken by id, which matches the character-code order of
    // the SQL search below.
    const int c = x.firstName(a).compare(y.firstName(b));
    return c != 0 ? c < 0 : x.m_ids[a] < y.m_ids[b];
}

PatientCard PatientTextIndex::card(std::size_t r) const
{
    PatientCard c;
    c.id = m_ids[r];
    if (m_flags[r] & foldedFlag) {
        const std::array<QString, 4>& t = m_typed.value(quint32(r)).texts;
        c.firstName = t[0];
        c.lastName = t[1];
        c.mobile = t[2];
        c.fileNumber = t[3];
    } else {
        const char* text = m_text.data();
        const std::size_t start = m_starts[r];
        const std::size_t lastStart = start + m_firstLengths[r] + 1;
        const std::size_t lastEnd = nameEnd(r);
        // The mobile ends at the second fieldEnd, and the file number runs from there to the
        // record mark.
        const std::size_t mobileEnd = std::size_t(
            static_cast<const char*>(std::memchr(text + lastEnd + 1, fieldEnd, recordEnd(r) - lastEnd - 1)) - text);
        c.firstName = QString::fromUtf8(text + start, qsizetype(m_firstLengths[r]));
        c.lastName = QString::fromUtf8(text + lastStart, qsizetype(lastEnd - lastStart));
        c.mobile = QString::fromUtf8(text + lastEnd + 1, qsizetype(mobileEnd - lastEnd - 1));
        c.fileNumber = QString::fromUtf8(text + mobileEnd + 1, qsizetype(recordEnd(r) - mobileEnd - 1));
    }
    c.doctor = m_doctors[r];
    c.insurance = m_insurances[r];
    c.active = active(r);
    return c;
}

PatientMatch PatientTextIndex::match(std::size_t r) const
{
    PatientCard c = card(r);
    return {c.id, std::move(c.firstName), std::move(c.lastName), std::move(c.mobile), std::move(c.fileNumber)};
}

std::string PatientTextIndex::fold(const QString& text)
{
    const QByteArray folded = text.toCaseFolded().toUtf8();
    // A folded text with a control byte gives an empty needle, and forEachMatch finds nothing for
    // an empty needle.
    if (hasControl(folded))
        return {};
    return folded.toStdString();
}

std::size_t PatientTextIndex::find(std::string_view needle, std::size_t from) const
{
    const std::size_t n = needle.size();
    const std::size_t length = m_text.size();
    const char* text = m_text.data();
    std::size_t i = from;
#if defined(__x86_64__)
    // Asked once per process and kept in the static.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    bool hit = false;
    // Either a match was found, or i is where the plain loop must continue.
    i = avx2 ? findWide(text, i, length, needle.data(), n, hit) : findNarrow(text, i, length, needle.data(), n, hit);
    if (hit)
        return i;
#endif
    // The last few places.
    for (; i + n <= length; ++i) {
        // Reads needle[0], so the needle must not be empty; forEachMatch and forEachNamed never
        // pass an empty one.
        if (lowerAscii(text[i]) == needle[0] && equalFolded(text + i + 1, needle.data() + 1, n - 1))
            return i;
    }
    return npos;
}

void PatientTextIndex::forEachMatch(
    const std::string& folded, PatientTextMatch match, const std::function<bool(std::size_t)>& visit) const
{
    const std::size_t n = folded.size();
    if (n == 0 || m_ids.empty())
        return;
    std::size_t i = 0;
    for (std::size_t at; (at = find(folded, i)) != npos;) {
        const std::size_t r = recordAt(at);
        bool fits = true;
        if (match == PatientTextMatch::EachText) {
            // Within the first name or within the last name, not across the blank between.
            const std::size_t blank = m_starts[r] + m_firstLengths[r];
            // For "john smith" the blank is at offset 4 from the start; a hit of "n s" at 2 with n
            // of 3 ends at 5, past the blank, and is refused.
            fits = at > blank || at + n <= blank;
        } else if (match == PatientTextMatch::FullName) {
            // FullName keeps hits that end within "first last"; FullNameOrNumbers keeps a hit
            // anywhere in the record.
            fits = at + n <= nameEnd(r);
        }
        if (!fits) {
            // A refused hit is retried one byte further on, within the same record.
            i = at + 1;
            continue;
        }
        if (!visit(r))
            return;
        // After a visited record the search jumps to the next one, so each record is visited at
        // most once.
        i = recordEnd(r) + 1;
    }
}

void PatientTextIndex::forEachNamed(const std::string& folded, const std::function<bool(std::size_t)>& visit) const
{
    if (m_ids.empty())
        return;
    // The needle matches a whole name field that follows a record mark and is followed by
    // fieldEnd, so "ann lee" does not match "joann lee".
    const std::string needle = recordMark + folded + fieldEnd;
    for (std::size_t i = 0, at; (at = find(needle, i)) != npos; i = at + 1) {
        if (!visit(recordAt(at + 1)))
            return;
    }
}

// ------------------------------------------------------------------ database

namespace {

// cardOf() reads the columns by position, so their order here matters.
const QString cardColumns = QStringLiteral(
    "SELECT patientId, patient_firstname, patient_lastname, patient_mobileno, patient_regno, patient_doctor,"
    " patient_insurance, patient_status FROM PATIENT_DETAILS");

PatientCard cardOf(const QSqlQuery& q)
{
    PatientCard c;
    c.id = q.value(0).toLongLong();
    c.firstName = q.value(1).toString();
    c.lastName = q.value(2).toString();
    c.mobile = q.value(3).toString();
    c.fileNumber = q.value(4).toString();
    c.doctor = q.value(5).toInt();
    c.insurance = q.value(6).toInt();
    // Active only for a status of exactly 1.
    c.active = q.value(7).toInt() == 1;
    return c;
}

QList<qint64> idsOf(const QSqlDatabase& db, const QString& statement)
{
    QList<qint64> ids;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

} // namespace

PatientSearch::PatientSearch(QSqlDatabase db)
    : m_db(std::move(db))
{
}

// The plain search joins doctor and insurance, so it leaves out patients whose doctor or insurance
// has no row.
PatientMatches PatientSearch::find(const QString& typed) const
{
    PatientQuery query;
    query.text = typed;
    query.knownDoctor = true;
    query.knownInsurance = true;
    return find(query);
}

PatientMatches PatientSearch::find(const PatientQuery& query) const
{
    const Dialect d = Dialect::of(m_db);
    QString statement = QStringLiteral(
        "SELECT P.patientId, P.patient_firstname, P.patient_lastname, P.patient_mobileno, P.patient_regno"
        " FROM PATIENT_DETAILS P");
    // An inner join drops patients without a matching employee.
    if (query.knownDoctor)
        statement += QStringLiteral(" JOIN EMPLOYEES E ON P.patient_doctor = E.empId");
    if (query.knownInsurance)
        statement += QStringLiteral(" JOIN PATIENT_INSURANCES I ON P.patient_insurance = I.insId");
    // Keeps out rows with an id of zero or below.
    statement += QStringLiteral(" WHERE P.patientId > 0");
    if (query.activeOnly)
        statement += QStringLiteral(" AND P.patient_status = 1");
    QVariantList params;
    if (!query.text.isEmpty()) {
        const QString fullName
            = QStringLiteral("COALESCE(P.patient_firstname, '') || ' ' || COALESCE(P.patient_lastname, '')");
        QStringList where;
        switch (query.match) {
        case PatientTextMatch::EachText:
            where << d.likeInsensitive(QStringLiteral("P.patient_firstname"))
                  << d.likeInsensitive(QStringLiteral("P.patient_lastname"));
            break;
        case PatientTextMatch::FullName:
        case PatientTextMatch::FullNameOrNumbers:
            where << d.likeInsensitive(fullName);
            break;
        }
        // Mobile and file numbers are searched for EachText and FullNameOrNumbers, but not for
        // FullName.
        if (query.match != PatientTextMatch::FullName)
            where << d.likeInsensitive(QStringLiteral("P.patient_mobileno"))
                  << d.likeInsensitive(QStringLiteral("P.patient_regno"));
        statement += QStringLiteral(" AND (") + where.join(QStringLiteral(" OR ")) + u')';
        // One parameter per condition, each with the same contains-pattern of the typed text.
        for (qsizetype k = 0; k < where.size(); ++k)
            params << sql::containsPattern(query.text);
    }
    // First names by character code on both engines, as the directory's copy orders them.
    statement += d.isSQLite() ? QStringLiteral(" ORDER BY P.patient_firstname, P.patientId")
                              : QStringLiteral(" ORDER BY P.patient_firstname COLLATE \"C\" NULLS FIRST, P.patientId");
    // One row past `shown` is fetched, so that its presence alone sets `more`.
    statement += QStringLiteral(" LIMIT %1").arg(shown + 1);
    PatientMatches m;
    QSqlQuery q = sql::exec(m_db, statement, params);
    while (q.next()) {
        if (m.rows.size() == shown) {
            m.more = true;
            break;
        }
        m.rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()});
    }
    if (query.exactName)
        m.named = namedExactly(query.text);
    return m;
}

QList<qint64> PatientSearch::namedExactly(const QString& text) const
{
    QList<qint64> ids;
    // The full name must equal the text with a single blank, case aside. Where either name column
    // is NULL the concatenation is NULL, and the row never matches.
    QSqlQuery q = sql::exec(m_db,
        QStringLiteral("SELECT patientId FROM PATIENT_DETAILS"
                       " WHERE UPPER(patient_firstname) || ' ' || UPPER(patient_lastname) = UPPER(?)"
                       " AND patientId > 0 ORDER BY patientId"),
        {text});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<PatientCard> PatientSearch::cards(const QList<qint64>& ids) const
{
    const bool sqlite = Dialect::of(m_db).isSQLite();
    // The ids travel as one value, so the statement is the same for any number of them.
    const QString statement = cardColumns
        + (sqlite ? QStringLiteral(" WHERE patientId IN (SELECT value FROM json_each(?))")
                  : QStringLiteral(" WHERE patientId = ANY (CAST(? AS bigint[]))"));
    QList<PatientCard> found;
    // Chunks of idsPerStatement: 12000 ids take three statements, with 5000, 5000 and 2000 ids.
    for (qsizetype from = 0; from < ids.size(); from += idsPerStatement) {
        QStringList list;
        for (qsizetype k = from; k < std::min(ids.size(), from + idsPerStatement); ++k)
            list << QString::number(ids.at(k));
        // A JSON array such as [1,2,3] for json_each on SQLite, or an array literal such as
        // {1,2,3} on PostgreSQL.
        const QString value = sqlite ? u'[' + list.join(u',') + u']' : u'{' + list.join(u',') + u'}';
        QSqlQuery q = sql::exec(m_db, statement, {value});
        while (q.next())
            found << cardOf(q);
    }
    return found;
}

QList<PatientCard> PatientSearch::cardsAfter(qint64 afterId, int limit) const
{
    QList<PatientCard> found;
    // Continues after `afterId` in id order, `limit` rows at a time; the next call passes the last
    // id it received.
    QSqlQuery q = sql::exec(
        m_db, cardColumns + QStringLiteral(" WHERE patientId > ? ORDER BY patientId LIMIT %1").arg(limit), {afterId});
    while (q.next())
        found << cardOf(q);
    return found;
}

QList<qint64> PatientSearch::employeeIds() const { return idsOf(m_db, QStringLiteral("SELECT empId FROM EMPLOYEES")); }

QList<qint64> PatientSearch::companyIds() const
{
    return idsOf(m_db, QStringLiteral("SELECT insId FROM PATIENT_INSURANCES"));
}

} // namespace halvern
