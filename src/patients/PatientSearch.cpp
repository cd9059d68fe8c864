#include "patients/PatientSearch.h"

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace halvern {

namespace {

constexpr char fieldEnd = '\x1f';
constexpr char recordEnd = '\x1e';
// Changed patients are looked up in the database one by one; past this many the
// plain database search is the quicker one.
constexpr qint64 mostChangedPatients = 2000;
constexpr int readChunk = 50000;

const QString matchColumns
    = QStringLiteral("SELECT P.patientId, P.patient_firstname, P.patient_lastname, P.patient_mobileno, P.patient_regno"
                     " FROM PATIENT_DETAILS P"
                     " JOIN EMPLOYEES E ON P.patient_doctor = E.empId"
                     " JOIN PATIENT_INSURANCES I ON P.patient_insurance = I.insId");

const QString sortedColumns
    = QStringLiteral("SELECT P.patientId, P.patient_firstname, P.patient_lastname, P.patient_mobileno, P.patient_regno,"
                     " P.patient_firstname || '' AS sort_name"
                     " FROM PATIENT_DETAILS P"
                     " JOIN EMPLOYEES E ON P.patient_doctor = E.empId"
                     " JOIN PATIENT_INSURANCES I ON P.patient_insurance = I.insId");

QString matchCondition(const Dialect& d)
{
    return u'(' + d.likeInsensitive(QStringLiteral("P.patient_firstname")) + QStringLiteral(" OR ")
        + d.likeInsensitive(QStringLiteral("P.patient_lastname")) + QStringLiteral(" OR ")
        + d.likeInsensitive(QStringLiteral("P.patient_mobileno")) + QStringLiteral(" OR ")
        + d.likeInsensitive(QStringLiteral("P.patient_regno")) + u')';
}

PatientMatches matchesOf(QSqlQuery& q)
{
    PatientMatches m;
    while (q.next()) {
        if (m.rows.size() == PatientSearch::shown) {
            m.more = true;
            break;
        }
        m.rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()});
    }
    return m;
}

void appendRows(PatientTextIndex& index, QSqlQuery& q, QString& lastName, qint64& lastId, int& count)
{
    count = 0;
    while (q.next()) {
        lastId = q.value(0).toLongLong();
        lastName = q.value(1).toString();
        index.append(lastId, lastName, q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
        ++count;
    }
}

} // namespace

// ------------------------------------------------------------------ index

void PatientTextIndex::reserve(std::size_t patients, std::size_t bytes)
{
    m_ids.reserve(patients);
    m_starts.reserve(patients);
    m_text.reserve(bytes);
}

void PatientTextIndex::append(
    qint64 id, const QString& first, const QString& last, const QString& mobile, const QString& fileNumber)
{
    m_starts.push_back(quint32(m_text.size()));
    m_ids.push_back(id);
    for (const QString* field : {&first, &last, &mobile, &fileNumber}) {
        const QByteArray folded = field->toCaseFolded().toUtf8();
        for (char c : folded)
            m_text.push_back(uchar(c) < 0x20 ? ' ' : c); // a stray control character cannot end a field
        m_text.push_back(fieldEnd);
    }
    m_text.back() = recordEnd;
}

std::string PatientTextIndex::fold(const QString& text)
{
    const QByteArray folded = text.toCaseFolded().toUtf8();
    for (char c : folded) {
        if (uchar(c) < 0x20)
            return {};
    }
    return folded.toStdString();
}

std::size_t PatientTextIndex::recordAt(std::size_t offset) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), quint32(offset));
    return std::size_t(it - m_starts.begin()) - 1;
}

namespace {

#if defined(__x86_64__)
// The first place at or after `from` where the needle lies, found many places at
// a time: the needle's first and last byte must both fit before the bytes between
// are compared. hit is false when the search stopped short of the end, at the
// place it returns.
std::size_t findNarrow(
    const char* text, std::size_t from, std::size_t length, const char* needle, std::size_t n, bool& hit)
{
    const std::size_t middle = n >= 2 ? n - 2 : 0;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    std::size_t i = from;
    for (; i + 16 + n - 1 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; mask; mask &= mask - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(mask));
            if (std::memcmp(text + at + 1, needle + 1, middle) == 0) {
                hit = true;
                return at;
            }
        }
    }
    hit = false;
    return i;
}

__attribute__((target("avx2"))) std::size_t findWide(
    const char* text, std::size_t from, std::size_t length, const char* needle, std::size_t n, bool& hit)
{
    const std::size_t middle = n >= 2 ? n - 2 : 0;
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[n - 1]);
    std::size_t i = from;
    for (; i + 32 + n - 1 <= length; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n - 1));
        unsigned mask
            = unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        for (; mask; mask &= mask - 1) {
            const std::size_t at = i + std::size_t(__builtin_ctz(mask));
            if (std::memcmp(text + at + 1, needle + 1, middle) == 0) {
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

std::vector<qint64> PatientTextIndex::firstMatches(const std::string& folded, std::size_t limit, bool& more) const
{
    std::vector<qint64> found;
    more = false;
    const std::size_t n = folded.size();
    const std::size_t length = m_text.size();
    if (n == 0 || n > length)
        return found;
    const char* text = m_text.data();
    const char* needle = folded.data();
    // A match in a record: note it and go on at the next record, so a patient
    // counts once. False ends the search.
    std::size_t i = 0;
    auto take = [&](std::size_t at) {
        const std::size_t r = recordAt(at);
        if (found.size() == limit) {
            more = true;
            return false;
        }
        found.push_back(m_ids[r]);
        i = r + 1 < m_starts.size() ? m_starts[r + 1] : length;
        return true;
    };

#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    for (;;) {
        bool hit = false;
        const std::size_t at
            = avx2 ? findWide(text, i, length, needle, n, hit) : findNarrow(text, i, length, needle, n, hit);
        if (!hit) {
            i = at; // the last few places are left to the plain loop
            break;
        }
        if (!take(at))
            return found;
    }
#endif
    while (i + n <= length) {
        if (text[i] == needle[0] && std::memcmp(text + i, needle, n) == 0) {
            if (!take(i))
                return found;
        } else {
            ++i;
        }
    }
    return found;
}

void PatientTextIndex::appendRecord(const PatientTextIndex& from, std::size_t r)
{
    const std::size_t begin = from.m_starts[r];
    const std::size_t end = r + 1 < from.m_starts.size() ? from.m_starts[r + 1] : from.m_text.size();
    m_starts.push_back(quint32(m_text.size()));
    m_ids.push_back(from.m_ids[r]);
    m_text.append(from.m_text, begin, end - begin);
}

// ------------------------------------------------------------------ search

namespace {

// SQLite orders text by its bytes (the BINARY collation) and puts NULL first, an
// order this program can make itself. Reading the table in id order walks its
// pages once, where reading it in first-name order would jump between them for
// every patient; the names are then sorted here.
template <class Run> void readInIdOrder(const QSqlDatabase& db, PatientTextIndex& index, Run& run)
{
    PatientTextIndex byId;
    std::string names;
    std::vector<quint32> nameStarts;
    std::vector<bool> unnamed;
    qint64 last = 0;
    int count = 0;
    do {
        QSqlQuery q
            = run(QStringLiteral(" WHERE P.patientId > ? ORDER BY P.patientId LIMIT %1").arg(readChunk), {last});
        count = 0;
        while (q.next()) {
            last = q.value(0).toLongLong();
            const QVariant first = q.value(1);
            byId.append(last, first.toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
            nameStarts.push_back(quint32(names.size()));
            names += first.toString().toStdString();
            unnamed.push_back(first.isNull());
            ++count;
        }
    } while (count == readChunk);
    nameStarts.push_back(quint32(names.size()));

    std::vector<quint32> order(byId.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = quint32(i);
    auto nameOf
        = [&](quint32 i) { return std::string_view(names).substr(nameStarts[i], nameStarts[i + 1] - nameStarts[i]); };
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        if (unnamed[a] != unnamed[b])
            return bool(unnamed[a]);
        const int c = nameOf(a).compare(nameOf(b));
        return c != 0 ? c < 0 : a < b; // ids ascend with the read order
    });
    for (quint32 i : order)
        index.appendRecord(byId, i);
}

} // namespace

PatientSearch::PatientSearch(QSqlDatabase db)
    : m_db(std::move(db))
{
}

PatientSearch::~PatientSearch()
{
    m_cancel = true; // the reader stops at its next slice
    if (m_loader)
        m_loader->wait();
}

std::shared_ptr<const PatientSearch::Snapshot> PatientSearch::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

bool PatientSearch::indexReady() const { return snapshot() != nullptr; }

std::shared_ptr<PatientSearch::Snapshot> PatientSearch::readSnapshot(
    const QSqlDatabase& db, const std::atomic<bool>* cancel)
{
    auto s = std::make_shared<Snapshot>();
    // Taken before the first row is read: whatever changes from here on carries
    // this date or a later one and is looked up in the database.
    s->readOn = QDate::currentDate();
    const bool sqlite = Dialect::of(db).isSQLite();
    const qint64 estimate = sql::scalar(db, QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")).toLongLong();
    s->index.reserve(std::size_t(std::max<qint64>(estimate, 0)), std::size_t(std::max<qint64>(estimate, 0)) * 40);

    auto run = [&](const QString& where, const QVariantList& params) {
        if (cancel && cancel->load())
            throw std::runtime_error("The search index was no longer needed.");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(matchColumns + where))
            throw std::runtime_error(q.lastError().text().toStdString());
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        return q;
    };
    QString name;
    qint64 id = 0;
    int count = 0;
    if (sqlite) {
        readInIdOrder(db, s->index, run);
        return s;
    }
    // In slices, so no statement runs for long; what changes between slices is
    // changed today and looked up anyway.
    bool firstSlice = true;
    do {
        QSqlQuery q = firstSlice
            ? run(QStringLiteral(" WHERE P.patientId > 0 AND P.patient_firstname IS NOT NULL"
                                 " ORDER BY P.patient_firstname, P.patientId LIMIT %1")
                      .arg(readChunk),
                {})
            : run(QStringLiteral(" WHERE P.patientId > 0 AND (P.patient_firstname, P.patientId) > (?, ?)"
                                 " ORDER BY P.patient_firstname, P.patientId LIMIT %1")
                      .arg(readChunk),
                {name, id});
        appendRows(s->index, q, name, id, count);
        firstSlice = false;
    } while (count == readChunk);
    // PostgreSQL sorts patients without a first name last.
    QSqlQuery q
        = run(QStringLiteral(" WHERE P.patientId > 0 AND P.patient_firstname IS NULL ORDER BY P.patientId"), {});
    appendRows(s->index, q, name, id, count);
    return s;
}

void PatientSearch::buildIndex()
{
    auto s = readSnapshot(m_db);
    std::lock_guard lock(m_mutex);
    m_snapshot = std::move(s);
}

void PatientSearch::buildIndexInBackground(qint64 threshold)
{
    if (m_loader || indexReady())
        return;
    const qint64 largest = sql::scalar(m_db, QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")).toLongLong();
    if (largest < threshold)
        return;
    const QString source = m_db.connectionName();
    m_loader.reset(QThread::create([this, source] {
        const QString name = QStringLiteral("halvern_patient_index_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
            if (db.open()) {
                try {
                    auto s = readSnapshot(db, &m_cancel);
                    std::lock_guard lock(m_mutex);
                    m_snapshot = std::move(s);
                } catch (const std::exception&) {
                    // Searches simply stay with the database.
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }));
    m_loader->start(QThread::LowPriority);
}

PatientMatches PatientSearch::find(const QString& typed) const
{
    if (!typed.isEmpty()) {
        const std::string folded = PatientTextIndex::fold(typed);
        if (const auto s = snapshot(); s && !folded.empty())
            return findWithIndex(*s, typed, folded);
    }
    return findInDatabase(typed);
}

PatientMatches PatientSearch::findInDatabase(const QString& typed) const
{
    const Dialect d = Dialect::of(m_db);
    QString where = QStringLiteral(" WHERE P.patientId > 0");
    QVariantList params;
    if (!typed.isEmpty()) {
        where += QStringLiteral(" AND ") + matchCondition(d);
        const QString pattern = sql::containsPattern(typed);
        params = {pattern, pattern, pattern, pattern};
    }
    QSqlQuery q = sql::exec(m_db,
        matchColumns + where + QStringLiteral(" ORDER BY P.patient_firstname, P.patientId LIMIT %1").arg(shown + 1),
        params);
    return matchesOf(q);
}

QSqlQuery& PatientSearch::confirmQuery() const
{
    if (m_confirm)
        return *m_confirm;
    const Dialect d = Dialect::of(m_db);
    const QString condition = matchCondition(d);
    // The candidates travel as one value, so the statement stays the same from
    // keystroke to keystroke and is prepared once.
    const QString candidates = d.isSQLite() ? QStringLiteral("P.patientId IN (SELECT value FROM json_each(?))")
                                            : QStringLiteral("P.patientId = ANY (CAST(? AS integer[]))");
    if (!d.isSQLite()) {
        // Each run is planned for its own values: a plan made once for any date
        // could read the whole table for the changed patients.
        sql::exec(m_db, QStringLiteral("SET plan_cache_mode = force_custom_plan"));
    }
    // The sort key is computed, so no engine walks its first-name index in order
    // to merge the branches: each branch is small and found through its own index.
    // "+" keeps the id test of the second branch from steering the engine onto the
    // primary key: the change date is what narrows it. The last column counts the
    // patients changed since the index was read.
    const QString statement
        = QStringLiteral(
              "SELECT M.patientId, M.patient_firstname, M.patient_lastname, M.patient_mobileno, M.patient_regno,"
              " (SELECT COUNT(*) FROM PATIENT_DETAILS C WHERE C.patient_date_modified >= ?)"
              " FROM (")
        + sortedColumns + QStringLiteral(" WHERE ") + candidates + QStringLiteral(" AND ") + condition
        + QStringLiteral(" UNION ") + sortedColumns
        + QStringLiteral(" WHERE P.patient_date_modified >= ? AND +P.patientId > 0 AND ") + condition
        + QStringLiteral(") M ORDER BY M.sort_name, M.patientId LIMIT %1").arg(shown + 1);
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(d.isSQLite());
    if (!q->prepare(statement))
        throw std::runtime_error(q->lastError().text().toStdString());
    m_confirm = std::move(q);
    return *m_confirm;
}

PatientMatches PatientSearch::findWithIndex(const Snapshot& s, const QString& typed, const std::string& folded) const
{
    const bool sqlite = Dialect::of(m_db).isSQLite();
    const QString pattern = sql::containsPattern(typed);
    if (m_changed < 0 || s.readOn != m_changedSince) {
        m_changed = sql::scalar(
            m_db, QStringLiteral("SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_date_modified >= ?"), {s.readOn})
                        .toLongLong();
        m_changedSince = s.readOn;
    }
    // Usually once: only when more patients were changed than the last keystroke
    // knew of does it run again with more candidates.
    for (;;) {
        if (m_changed > mostChangedPatients)
            return findInDatabase(typed);
        // Enough candidates that, with every changed patient set aside, the first
        // `shown` + 1 unchanged ones are among them.
        bool more = false;
        const std::vector<qint64> ids = s.index.firstMatches(folded, std::size_t(shown + 1 + m_changed), more);
        QString list;
        list.reserve(int(ids.size()) * 8);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (k)
                list += u',';
            list += QString::number(ids[k]);
        }
        list = sqlite ? u'[' + list + u']' : u'{' + list + u'}';

        QSqlQuery& q = confirmQuery();
        const QVariantList params {
            s.readOn, list, pattern, pattern, pattern, pattern, s.readOn, pattern, pattern, pattern, pattern};
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!q.exec()) {
            const QString error = q.lastError().text();
            m_confirm.reset();
            throw std::runtime_error(error.toStdString());
        }
        PatientMatches m;
        qint64 changed = m_changed;
        while (q.next()) {
            changed = q.value(5).toLongLong();
            if (m.rows.size() == shown) {
                m.more = true;
                break;
            }
            m.rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString()});
        }
        q.finish();
        if (m.rows.isEmpty() && more) {
            // Every candidate was changed away: count again.
            changed = sql::scalar(m_db,
                QStringLiteral("SELECT COUNT(*) FROM PATIENT_DETAILS WHERE patient_date_modified >= ?"), {s.readOn})
                          .toLongLong();
        }
        if (changed <= m_changed) {
            m.more = m.more || more;
            return m;
        }
        m_changed = changed;
    }
}

} // namespace halvern
