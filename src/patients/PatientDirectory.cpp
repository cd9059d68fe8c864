/*
 * Keeps an in-memory copy of the patients per database connection, in name order, and answers
 * patient searches from it; until the copy is ready, searches go to the database on a Searcher
 * thread. Directories are kept in a registry by connection name: of() makes one and starts reading
 * either at once on the caller's thread or on a Worker thread. Each copy is a State that is never
 * changed after publish(): a large base block, a set of its dead records and a small delta of
 * changed and new records, swapped in whole under m_stateMutex. The ChangeFeed tells the Worker of
 * saved rows, whose patients are read again into the delta, and compactIfDue() later merges the
 * delta into a new base. Each writer holds m_applyMutex for its whole read-change-publish step, so
 * no two writers overwrite each other's State.
 */
#include "patients/PatientDirectory.h"

#include "core/ThreadPriority.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <numeric>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcDirectory, "halvern.patients.directory")

namespace halvern {

namespace {

// The big block is read or merged into a new one and the old one freed: give the freed pages
// back, so the program's resident memory is its copy and not twice it.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    // Asks glibc to return free heap memory to the system; with another C library nothing is done.
    malloc_trim(0);
#endif
}

// Guards the registry only; of() unlocks before start(), so reading one copy does not block
// lookups for other connections.
QMutex registryMutex;
QHash<QString, PatientDirectory*>& registry()
{
    static QHash<QString, PatientDirectory*> directories;
    return directories;
}
// Values for directories made from now on: of() passes them to start().
std::atomic<qint64> readAtOnce {PatientDirectory::readAtOnceBelow};
std::atomic<bool> heldBack {false};

// Rows per statement while the copy is read, so no statement runs for long.
std::atomic<int> readSlice {50000};
// Run between slices when set; read on whatever thread reads the copy.
std::function<void()> betweenSlices;

using Bits = std::vector<quint64>;

// bit() is false for an index past the vector, so an empty set holds nothing; setBit() has no such
// check and needs a vector long enough.
bool bit(const Bits& bits, std::size_t i) { return i / 64 < bits.size() && ((bits[i / 64] >> (i % 64)) & 1); }
void setBit(Bits& bits, std::size_t i) { bits[i / 64] |= quint64(1) << (i % 64); }

// The ids of a table that fit a SMALLINT column, as a set of 65536 bits.
std::shared_ptr<const Bits> idSet(const QList<qint64>& ids)
{
    // 65536 / 64 = 1024 words; each SMALLINT value maps through its 16-bit pattern, so 5 sets bit
    // 5 and -1 sets bit 65535, and ids outside -32768..32767 are left out.
    auto bits = std::make_shared<Bits>(65536 / 64, 0);
    for (qint64 id : ids) {
        if (id >= std::numeric_limits<qint16>::min() && id <= std::numeric_limits<qint16>::max())
            setBit(*bits, quint16(qint16(id)));
    }
    return bits;
}

// An id counts as known when its 16-bit pattern is in the set; -1 never counts and ids below
// -32768 never do. With the empty sets of a new State, no id is known.
bool known(const Bits& bits, int id) { return id >= -32768 && bit(bits, quint16(qint16(id))) && id != -1; }

// Thrown by readState() when stop is set; Worker::read() catches it and returns without scheduling
// anything.
struct Stopped : std::exception {
    const char* what() const noexcept override { return "The patient directory was closed."; }
};

// Records of `from` in their proper order.
PatientTextIndex sortedCopy(const PatientTextIndex& from)
{
    // Indices are sorted rather than records, then the records are copied once in that order;
    // PatientTextIndex::before() decides the order.
    std::vector<quint32> order(from.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(
        order.begin(), order.end(), [&](quint32 a, quint32 b) { return PatientTextIndex::before(from, a, from, b); });
    PatientTextIndex sorted;
    sorted.reserve(from.size(), from.textBytes());
    for (quint32 r : order)
        sorted.appendRecord(from, r);
    return sorted;
}

// The records of a that `keep` allows and every record of b, in order (both are in order).
PatientTextIndex merged(
    const PatientTextIndex& a, const std::function<bool(std::size_t)>& keep, const PatientTextIndex& b)
{
    PatientTextIndex out;
    out.reserve(a.size() + b.size(), a.textBytes() + b.textBytes());
    std::size_t i = 0, j = 0;
    // A merge of two sorted blocks: records of a that keep rejects are skipped before any
    // comparison, and when before(a, i, b, j) is false, b's record goes first, so of two equal
    // records b's comes first.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && !keep(i)) {
            ++i;
            continue;
        }
        if (j >= b.size() || (i < a.size() && PatientTextIndex::before(a, i, b, j)))
            out.appendRecord(a, i++);
        else
            out.appendRecord(b, j++);
    }
    out.squeeze();
    return out;
}

} // namespace

// ------------------------------------------------------------------ state

// One published copy; never changed once published, so a search needs no lock past taking it.
struct PatientDirectory::State {
    // A default State is empty and not ready; findInCopy() never searches it.
    std::shared_ptr<const PatientTextIndex> base = std::make_shared<PatientTextIndex>();
    std::shared_ptr<const Bits> dead = std::make_shared<Bits>(); // base records since changed or deleted
    std::size_t deadCount = 0;
    std::shared_ptr<const PatientTextIndex> delta = std::make_shared<PatientTextIndex>(); // changed and new
    std::shared_ptr<const Bits> doctors = std::make_shared<Bits>();
    std::shared_ptr<const Bits> companies = std::make_shared<Bits>();
    bool ready = false;

    // Example: a base of 1000 records with 10 dead and a delta of 25 gives 1015 patients.
    qint64 size() const { return qint64(base->size() - deadCount + delta->size()); }

    bool wanted(const PatientQuery& q, const PatientTextIndex& index, std::size_t r) const
    {
        return (!q.activeOnly || index.active(r)) && (!q.knownDoctor || known(*doctors, index.doctor(r)))
            && (!q.knownInsurance || known(*companies, index.insurance(r)));
    }

    PatientMatches find(const PatientQuery& q) const
    {
        PatientMatches m;
        const std::string folded = PatientTextIndex::fold(q.text);
        if (!q.text.isEmpty() && folded.empty())
            return m; // a control character: no patient holds it
        // Each block collects at most one match past what is shown, so whether more exist can be
        // told without collecting them all.
        const std::size_t limit = PatientSearch::shown + 1;
        auto collect = [&](const PatientTextIndex& index, bool isBase) {
            std::vector<std::size_t> out;
            auto visit = [&](std::size_t r) {
                // Returning true goes on to the next record; skipped records do not count toward
                // the limit.
                if ((isBase && bit(*dead, r)) || !wanted(q, index, r))
                    return true;
                out.push_back(r);
                return out.size() < limit;
            };
            if (folded.empty()) {
                // An empty query lists the block's records in their own order.
                for (std::size_t r = 0; r < index.size() && visit(r); ++r) { }
            } else {
                index.forEachMatch(folded, q.match, visit);
            }
            return out;
        };
        const std::vector<std::size_t> fromBase = collect(*base, true);
        const std::vector<std::size_t> fromDelta = collect(*delta, false);
        std::size_t i = 0, j = 0;
        // Both candidate lists are in order, so merging them keeps the name order; the result
        // stops at PatientSearch::shown rows.
        while ((i < fromBase.size() || j < fromDelta.size()) && m.rows.size() < PatientSearch::shown) {
            if (j >= fromDelta.size()
                || (i < fromBase.size() && PatientTextIndex::before(*base, fromBase[i], *delta, fromDelta[j])))
                m.rows.append(base->match(fromBase[i++]));
            else
                m.rows.append(delta->match(fromDelta[j++]));
        }
        // True when either list has a candidate not taken.
        m.more = i < fromBase.size() || j < fromDelta.size();
        // The named ids come from every live record forEachNamed() reports, in base and delta
        // alike, without the query's filters and without the row limit.
        if (q.exactName && !folded.empty()) {
            base->forEachNamed(folded, [&](std::size_t r) {
                if (!bit(*dead, r))
                    m.named << base->id(r);
                return true;
            });
            delta->forEachNamed(folded, [&](std::size_t r) {
                m.named << delta->id(r);
                return true;
            });
            std::sort(m.named.begin(), m.named.end());
        }
        return m;
    }
};

std::shared_ptr<PatientDirectory::State> PatientDirectory::readState(
    const QSqlDatabase& db, const std::atomic<bool>& stop)
{
    // The doctor and company sets are read before the patients.
    const PatientSearch search(db);
    auto state = std::make_shared<PatientDirectory::State>();
    state->doctors = idSet(search.employeeIds());
    state->companies = idSet(search.companyIds());
    // MAX(patientId) only sizes the reservation: that many records and 36 bytes of text each.
    const qint64 estimate = std::max<qint64>(
        0, sql::scalar(db, QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")).toLongLong());
    // Read in id order, which walks the table's pages once, then put in name order here.
    PatientTextIndex byId;
    byId.reserve(std::size_t(estimate), std::size_t(estimate) * 36);
    qint64 last = 0;
    const int slice = readSlice;
    for (;;) {
        if (stop)
            throw Stopped();
        // Keyset paging: each slice starts after the last id read, so no slice rereads rows.
        const QList<PatientCard> cards = search.cardsAfter(last, slice);
        for (const PatientCard& c : cards)
            byId.append(c);
        if (!cards.isEmpty())
            last = cards.last().id;
        // A short slice is the last; with 50000 per slice and 120000 patients the slices are
        // 50000, 50000 and 20000. An exact multiple ends with one empty slice.
        if (cards.size() < slice)
            break;
        if (betweenSlices)
            betweenSlices();
    }
    state->base = std::make_shared<PatientTextIndex>(sortedCopy(byId));
    // A dead bit for each base record, all clear.
    state->dead = std::make_shared<Bits>((state->base->size() + 63) / 64, 0);
    state->ready = true;
    return state;
}

// ------------------------------------------------------------------ worker

// Reads the copy and applies the feed's changes, on the directory's thread and connection.
class PatientDirectory::Worker : public QObject {
public:
    explicit Worker(PatientDirectory* directory)
        : m_directory(directory)
        , m_name(QStringLiteral("halvern_directory_") + QUuid::createUuid().toString(QUuid::Id128))
    {
    }

    void read()
    {
        // While set, schedule() and apply() do nothing; changes arriving meanwhile wait in the
        // thread's queue, since read() holds the thread.
        m_reading = true;
        m_pending.clear(); // the reading sees them
        m_knownChanged = false;
        try {
            auto state = readState(db(), m_directory->m_closing);
            {
                // A save applied meanwhile is in the new copy already or told by the feed again.
                std::lock_guard lock(m_directory->m_applyMutex);
                // Held so no applyCards() or compactIfDue() publishes between this copy's reading
                // and its publication.
                m_directory->publish(std::move(state));
            }
            returnFreedMemory();
            Q_EMIT m_directory->ready();
        } catch (const Stopped&) {
            // Closing: nothing is rescheduled.
            m_reading = false;
            return;
        } catch (const std::exception& e) {
            // Any other failure keeps the old copy published.
            qCWarning(lcDirectory) << "Reading the patients failed:" << e.what();
        }
        m_reading = false;
        // Changes that came while the copy was read are in the queue behind this call.
        schedule();
    }

    void changed(const QList<RowChange>& changes)
    {
        // Table names are compared without case; patient ids go into a set, so repeated saves of
        // one patient are read once, while employee or insurance rows only mark the doctor and
        // company sets for reading again.
        for (const RowChange& c : changes) {
            if (c.table.compare(QLatin1String("PATIENT_DETAILS"), Qt::CaseInsensitive) == 0)
                m_pending.insert(c.id);
            else if (c.table.compare(QLatin1String("EMPLOYEES"), Qt::CaseInsensitive) == 0
                || c.table.compare(QLatin1String("PATIENT_INSURANCES"), Qt::CaseInsensitive) == 0)
                m_knownChanged = true;
        }
        schedule();
    }

    void everythingChanged()
    {
        if (m_directory->m_closing)
            return;
        // The old copy answers until the new one is read.
        QMetaObject::invokeMethod(
            this, [this] { read(); }, Qt::QueuedConnection);
    }

    // Changes that waited for the copy are applied now.
    void resume() { schedule(); }

    void shutDown()
    {
        // The interrupter goes before its connection closes, and the connection handle is out of
        // scope before removeDatabase() is called.
        m_interrupter.reset();
        {
            QSqlDatabase connection = QSqlDatabase::database(m_name, false);
            if (connection.isOpen())
                connection.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    // Called from close() on another thread, hence the lock: db() sets m_interrupter on the
    // worker's thread.
    void interrupt()
    {
        std::lock_guard lock(m_interrupterMutex);
        if (m_interrupter)
            m_interrupter->interrupt();
    }

private:
    // Opens the connection on first use, as a clone of the directory's connection under the
    // worker's own name; a failed open throws, and read() or apply() logs it.
    QSqlDatabase db()
    {
        QSqlDatabase connection = QSqlDatabase::database(m_name, false);
        if (connection.isOpen())
            return connection;
        connection = QSqlDatabase::cloneDatabase(m_directory->m_connection, m_name);
        if (!connection.open())
            throw std::runtime_error(connection.lastError().text().toStdString());
        std::lock_guard lock(m_interrupterMutex);
        m_interrupter = std::make_unique<StatementInterrupter>(connection);
        return connection;
    }

    // At most one apply() is queued at a time; while reading, changes are only collected.
    void schedule()
    {
        if (m_scheduled || m_reading)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(
            this, [this] { apply(); }, Qt::QueuedConnection);
    }

    void apply()
    {
        m_scheduled = false;
        // Pending changes stay in m_pending when it returns here; resume() or the schedule() at
        // the end of read() runs it again.
        if (m_reading || m_directory->m_closing || !m_directory->isReady())
            return;
        try {
            if (m_knownChanged) {
                m_knownChanged = false;
                const PatientSearch search(db());
                m_directory->applyKnown(idSet(search.employeeIds()), idSet(search.companyIds()));
            }
            if (!m_pending.isEmpty()) {
                const QList<qint64> ids(m_pending.cbegin(), m_pending.cend());
                m_pending.clear();
                m_directory->applyCards(ids, PatientSearch(db()).cards(ids));
            }
            // Runs after every batch, whether or not anything was applied.
            m_directory->compactIfDue();
        } catch (const std::exception& e) {
            qCWarning(lcDirectory) << "Applying patient changes failed:" << e.what();
        }
    }

    PatientDirectory* m_directory;
    QString m_name;
    QSet<qint64> m_pending;
    bool m_knownChanged = false;
    bool m_scheduled = false;
    bool m_reading = false;
    std::mutex m_interrupterMutex;
    std::unique_ptr<StatementInterrupter> m_interrupter;
};

// ------------------------------------------------------------------ searcher

// Runs the database's search for the boxes while the copy is not ready, one statement at a time
// on a connection of its own; a newer request of the same box stops the one running.
class PatientDirectory::Searcher {
    // The newest question of each box; an answer still counts when it reaches the box only if
    // its question is still the newest (the box may have been typed in since).
    struct Tickets {
        std::mutex mutex;
        QHash<QObject*, quint64> latest;
        // Answers a ticket once: the entry is removed when taken.
        bool take(QObject* requester, quint64 ticket)
        {
            std::lock_guard lock(mutex);
            // value() gives 0 for a requester not present and tickets start at 1, so a canceled
            // requester never matches.
            if (latest.value(requester) != ticket)
                return false;
            latest.remove(requester);
            return true;
        }
    };

public:
    // The thread starts here and runs run() until the destructor stops it.
    explicit Searcher(QString source)
        : m_source(std::move(source))
        , m_name(QStringLiteral("halvern_search_") + QUuid::createUuid().toString(QUuid::Id128))
        , m_thread(QThread::create([this] { run(); }))
    {
        m_thread->setObjectName(QStringLiteral("halvern patient search"));
        m_thread->start();
    }

    ~Searcher()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_pending.clear();
        }
        {
            std::lock_guard lock(m_tickets->mutex);
            m_tickets->latest.clear();
        }
        interruptRunning();
        m_wake.notify_all();
        m_thread->wait();
    }

    void request(QObject* requester, const PatientQuery& query, std::function<void(const PatientMatches&)> answer)
    {
        bool interruptNow = false;
        {
            std::lock_guard lock(m_mutex);
            // Tickets only grow; the newest ticket of each requester is the one whose answer
            // counts. m_mutex is taken before the tickets' mutex, in the same order as cancel()
            // and run().
            const quint64 ticket = ++m_lastTicket;
            {
                std::lock_guard tickets(m_tickets->mutex);
                m_tickets->latest[requester] = ticket;
            }
            // A requester has at most one request queued: the older is replaced.
            std::erase_if(m_pending, [&](const Request& r) { return r.requester == requester; });
            m_pending.push_back({requester, query, std::move(answer), ticket});
            // A running statement of the same requester answers an outdated question, so it is
            // interrupted.
            interruptNow = m_running == requester;
        }
        if (interruptNow)
            interruptRunning();
        m_wake.notify_all();
    }

    void cancel(QObject* requester)
    {
        bool interruptNow = false;
        {
            std::lock_guard lock(m_mutex);
            {
                std::lock_guard tickets(m_tickets->mutex);
                m_tickets->latest.remove(requester);
            }
            std::erase_if(m_pending, [&](const Request& r) { return r.requester == requester; });
            interruptNow = m_running == requester;
        }
        if (interruptNow)
            interruptRunning();
    }

private:
    struct Request {
        QObject* requester;
        PatientQuery query;
        std::function<void(const PatientMatches&)> answer;
        quint64 ticket;
    };

    bool isLatest(QObject* requester, quint64 ticket)
    {
        std::lock_guard lock(m_tickets->mutex);
        return m_tickets->latest.value(requester) == ticket;
    }

    void interruptRunning()
    {
        std::lock_guard lock(m_interruption->mutex);
        if (!m_interruption->interrupter)
            return;
        // A server's cancel request opens a connection of its own: not on the screen's thread. The
        // task holds the interrupter's keeper, so it may run after this searcher is gone.
        if (m_interruption->postgres) {
            StatementInterrupter* interrupter = m_interruption->interrupter.get();
            QThreadPool::globalInstance()->start([keeper = m_interruption, interrupter] {
                std::lock_guard inner(keeper->mutex);
                if (keeper->interrupter.get() == interrupter)
                    interrupter->interrupt();
            });
        } else {
            m_interruption->interrupter->interrupt();
        }
    }

    void run()
    {
        {
            // The connection is cloned and opened on the searcher's own thread; if opening fails,
            // requests are still taken from the queue but never answered.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, m_name);
            const bool open = db.open();
            if (open) {
                std::lock_guard lock(m_interruption->mutex);
                m_interruption->interrupter = std::make_unique<StatementInterrupter>(db);
                m_interruption->postgres = !Dialect::of(db).isSQLite();
            }
            for (;;) {
                Request r;
                {
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [&] { return m_stop || !m_pending.empty(); });
                    if (m_stop)
                        break;
                    r = std::move(m_pending.front());
                    m_pending.pop_front();
                    // Lets request() and cancel() tell whether the statement running is the one to
                    // interrupt.
                    m_running = r.requester;
                }
                PatientMatches matches;
                bool answered = false;
                // An interrupt meant for the statement before may stop this one: once more then.
                for (int attempt = 0; attempt < 2 && open && !answered; ++attempt) {
                    try {
                        matches = PatientSearch(db).find(r.query);
                        answered = true;
                    } catch (const std::exception&) {
                        // No retry once stopping or once a newer request of the same requester
                        // exists.
                        if (m_stop || !isLatest(r.requester, r.ticket))
                            break;
                    }
                }
                std::lock_guard lock(m_mutex);
                m_running = nullptr;
                if (answered && !m_stop && isLatest(r.requester, r.ticket)) {
                    // Posted to the requester, which drops it should it be destroyed first.
                    QMetaObject::invokeMethod(
                        r.requester,
                        [tickets = m_tickets, requester = r.requester, ticket = r.ticket, answer = std::move(r.answer),
                            matches] {
                            // Checked again on the requester's thread, where a later request or
                            // cancel() may have taken the ticket's place.
                            if (tickets->take(requester, ticket))
                                answer(matches);
                        },
                        Qt::QueuedConnection);
                }
            }
            {
                std::lock_guard lock(m_interruption->mutex);
                m_interruption->interrupter.reset();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QString m_source;
    QString m_name;
    std::unique_ptr<QThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_pending;
    // Shared so answers already posted can still check their ticket after the searcher is gone.
    std::shared_ptr<Tickets> m_tickets = std::make_shared<Tickets>();
    quint64 m_lastTicket = 0;
    QObject* m_running = nullptr;
    bool m_stop = false;
    // The running statement's interrupter, shared with the cancel tasks still queued.
    struct Interruption {
        std::mutex mutex;
        std::unique_ptr<StatementInterrupter> interrupter;
        bool postgres = false;
    };
    std::shared_ptr<Interruption> m_interruption = std::make_shared<Interruption>();
};

// ------------------------------------------------------------------ directory

PatientDirectory& PatientDirectory::of(const QSqlDatabase& db)
{
    QMutexLocker lock(&registryMutex);
    // One directory per connection name; it is deleted when its feed closes.
    if (PatientDirectory* d = registry().value(db.connectionName()))
        return *d;
    auto* d = new PatientDirectory(db);
    registry().insert(db.connectionName(), d);
    lock.unlock();
    // Started outside the lock, since reading at once may take long.
    d->start(readAtOnce, heldBack);
    return *d;
}

PatientDirectory* PatientDirectory::existing(const QSqlDatabase& db)
{
    QMutexLocker lock(&registryMutex);
    return registry().value(db.connectionName());
}

void PatientDirectory::setReadAtOnceBelow(qint64 patients) { readAtOnce = patients; }
void PatientDirectory::setHeldBack(bool held) { heldBack = held; }
// At least one row per slice.
void PatientDirectory::setReadSlice(int patients) { readSlice = std::max(1, patients); }
void PatientDirectory::setBetweenSlices(std::function<void()> pause) { betweenSlices = std::move(pause); }

PatientDirectory::PatientDirectory(const QSqlDatabase& db)
    : m_connection(db.connectionName())
    , m_feed(&ChangeFeed::of(db))
    , m_state(std::make_shared<State>())
{
    // The feed was made first: whatever commits from here on is told, so nothing is missed while
    // the copy is read. The directory ends with it, before its connection closes.
    connect(m_feed, &ChangeFeed::closing, [this] {
        close();
        delete this;
    });
    // Without a watching feed there is no worker: the copy is read only on the caller's thread and
    // no saved change is applied from the feed.
    if (!m_feed->isWatching())
        return;
    m_workerThread = std::make_unique<QThread>();
    m_workerThread->setObjectName(QStringLiteral("halvern patient directory"));
    m_worker = new Worker(this);
    m_worker->moveToThread(m_workerThread.get());
    connect(m_feed, &ChangeFeed::changed, m_worker, [this](const QList<RowChange>& c) { m_worker->changed(c); });
    connect(m_feed, &ChangeFeed::everythingChanged, m_worker, [this] { m_worker->everythingChanged(); });
    m_workerThread->start();
    // Queued first, so it runs on the worker's thread before any read or apply.
    QMetaObject::invokeMethod(
        m_worker, [] { lowerCurrentThreadPriority(); }, Qt::QueuedConnection);
}

PatientDirectory::~PatientDirectory() = default;

void PatientDirectory::start(qint64 readAtOnceBelow, bool held)
{
    // A held-back directory reads nothing here and stays not ready.
    if (held)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const qint64 largest = sql::scalar(db, QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")).toLongLong();
    // MAX(patientId) stands for the size: with readAtOnceBelow at 20000, a largest id of 5000 is
    // read on this thread and one of 80000 on the worker.
    if (!m_worker || largest < readAtOnceBelow) {
        // A small clinic (or one only this connection sees) is read at once.
        try {
            publish(readState(db, m_closing));
        } catch (const std::exception& e) {
            qCWarning(lcDirectory) << "Reading the patients failed:" << e.what();
            // With a worker, a failed read is tried again there; without one the copy stays not
            // ready.
            if (m_worker)
                readNow();
            return;
        }
        Q_EMIT ready();
        // Changes the feed told while this thread read are applied by the worker now.
        if (m_worker)
            QMetaObject::invokeMethod(
                m_worker, [this] { m_worker->resume(); }, Qt::QueuedConnection);
        return;
    }
    readNow();
}

void PatientDirectory::readNow()
{
    // Without a worker the read runs here and its exceptions reach the caller.
    if (!m_worker) {
        publish(readState(QSqlDatabase::database(m_connection, false), m_closing));
        Q_EMIT ready();
        return;
    }
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->read(); }, Qt::QueuedConnection);
}

void PatientDirectory::close()
{
    // Set first, so a read in progress stops at its next slice and the worker's apply() does
    // nothing; the registry entry goes next, so of() makes a new directory for this connection.
    m_closing = true;
    {
        QMutexLocker lock(&registryMutex);
        registry().remove(m_connection);
    }
    // Destroying the searcher waits for its thread.
    m_searcher.reset();
    if (m_worker) {
        // Interrupts the worker's running statement, so the blocking shutDown() below does not
        // wait for it.
        m_worker->interrupt();
        QMetaObject::invokeMethod(
            m_worker, [this] { m_worker->shutDown(); }, Qt::BlockingQueuedConnection);
        m_workerThread->quit();
        m_workerThread->wait();
        delete m_worker;
        m_worker = nullptr;
    }
}

std::shared_ptr<const PatientDirectory::State> PatientDirectory::state() const
{
    // The lock covers only copying the pointer; the State is then read without it.
    std::lock_guard lock(m_stateMutex);
    return m_state;
}

void PatientDirectory::publish(std::shared_ptr<const State> state)
{
    {
        std::lock_guard lock(m_stateMutex);
        m_state = std::move(state);
    }
    // Emitted on every publication, including the first ready copy; open lists refresh on it.
    Q_EMIT changed();
}

bool PatientDirectory::isReady() const { return state()->ready; }
qint64 PatientDirectory::size() const { return state()->size(); }

std::size_t PatientDirectory::bytes() const
{
    const auto s = state();
    return s->base->bytes() + s->delta->bytes() + s->dead->size() * sizeof(quint64);
}

std::optional<PatientMatches> PatientDirectory::findInCopy(const PatientQuery& query) const
{
    const auto s = state();
    if (!s->ready)
        return std::nullopt;
    return s->find(query);
}

bool PatientDirectory::find(
    const PatientQuery& query, QObject* requester, std::function<void(const PatientMatches&)> answer)
{
    // An answer from the copy is given at once, and any database search of the same requester is
    // withdrawn so a late answer cannot replace it.
    if (const auto matches = findInCopy(query)) {
        cancel(requester);
        answer(*matches);
        return true;
    }
    // The searcher is made on first need and runs until close().
    if (!m_searcher)
        m_searcher = std::make_unique<Searcher>(m_connection);
    m_searcher->request(requester, query, std::move(answer));
    return false;
}

void PatientDirectory::cancel(QObject* requester)
{
    if (m_searcher)
        m_searcher->cancel(requester);
}

void PatientDirectory::refresh(const QSqlDatabase& db, const QList<qint64>& ids)
{
    // Applies saves made on the caller's connection at once; the feed may tell the same ids again,
    // which reads them once more.
    if (ids.isEmpty() || !isReady())
        return;
    applyCards(ids, PatientSearch(db).cards(ids));
}

// Builds a new State: the base records of the given ids are marked dead, the delta's records of
// those ids are dropped, and the cards read are merged in; an id without a card leaves no record,
// as for a deleted patient.
void PatientDirectory::applyCards(const QList<qint64>& ids, const QList<PatientCard>& cards)
{
    std::lock_guard lock(m_applyMutex);
    const auto current = state();
    if (!current->ready)
        return;
    // The ids as bits, to find their old records in one pass over the big block.
    const qint64 largest = *std::max_element(ids.cbegin(), ids.cend());
    // Example: a largest id of 130 gives 130 / 64 + 1 = 3 words, bits 0 to 191.
    Bits changed(std::size_t(std::max<qint64>(largest, 0)) / 64 + 1, 0);
    for (qint64 id : ids) {
        if (id >= 0)
            setBit(changed, std::size_t(id));
    }
    auto isChanged = [&](qint64 id) { return id >= 0 && bit(changed, std::size_t(id)); };

    auto next = std::make_shared<State>(*current);
    auto dead = std::make_shared<Bits>(*current->dead);
    const PatientTextIndex& base = *current->base;
    for (std::size_t r = 0; r < base.size(); ++r) {
        if (isChanged(base.id(r)) && !bit(*dead, r)) {
            setBit(*dead, r);
            ++next->deadCount;
        }
    }
    PatientTextIndex fresh;
    for (const PatientCard& c : cards) {
        // Cards with ids outside 1 to the largest qint32 add no record, so those patients are only
        // removed.
        if (c.id > 0 && c.id <= std::numeric_limits<qint32>::max())
            fresh.append(c);
    }
    const PatientTextIndex& delta = *current->delta;
    next->delta = std::make_shared<PatientTextIndex>(merged(
        delta, [&](std::size_t r) { return !isChanged(delta.id(r)); }, sortedCopy(fresh)));
    next->dead = std::move(dead);
    // While a compaction runs, the ids are noted so compactIfDue() can tell which merged records
    // are out of date.
    if (m_compacting)
        m_touched.unite(QSet<qint64>(ids.cbegin(), ids.cend()));
    publish(std::move(next));
}

void PatientDirectory::applyKnown(
    std::shared_ptr<const std::vector<quint64>> doctors, std::shared_ptr<const std::vector<quint64>> companies)
{
    std::lock_guard lock(m_applyMutex);
    auto next = std::make_shared<State>(*state());
    next->doctors = std::move(doctors);
    next->companies = std::move(companies);
    publish(std::move(next));
}

void PatientDirectory::compactIfDue()
{
    std::shared_ptr<const State> before;
    {
        std::lock_guard lock(m_applyMutex);
        before = state();
        // Example: a base of 400000 records compacts once the delta reaches 25000; below 262144
        // the threshold stays 16384.
        const std::size_t due = std::max<std::size_t>(16384, before->base->size() / 16);
        if (!before->ready || before->delta->size() < due)
            return;
        m_compacting = true;
        m_touched.clear();
    }
    // The long part without the lock: saves go on meanwhile and are noted in m_touched.
    const PatientTextIndex& base = *before->base;
    const Bits& beforeDead = *before->dead;
    auto compacted = std::make_shared<PatientTextIndex>(merged(
        base, [&](std::size_t r) { return !bit(beforeDead, r); }, *before->delta));

    std::lock_guard lock(m_applyMutex);
    m_compacting = false;
    const auto current = state();
    auto next = std::make_shared<State>(*current);
    // A new dead set for the merged block, marking only patients changed during the merge.
    auto dead = std::make_shared<Bits>((compacted->size() + 63) / 64, 0);
    next->deadCount = 0;
    // Patients changed while the blocks were merged: their newest records are in the current
    // small block; those merged in are out of date.
    for (std::size_t r = 0; r < compacted->size(); ++r) {
        if (m_touched.contains(compacted->id(r))) {
            setBit(*dead, r);
            ++next->deadCount;
        }
    }
    const PatientTextIndex& delta = *current->delta;
    // The current delta keeps only the patients changed during the merge; the rest are already in
    // the merged block.
    PatientTextIndex kept;
    for (std::size_t r = 0; r < delta.size(); ++r) {
        if (m_touched.contains(delta.id(r)))
            kept.appendRecord(delta, r);
    }
    next->base = std::move(compacted);
    next->dead = std::move(dead);
    next->delta = std::make_shared<PatientTextIndex>(std::move(kept));
    m_touched.clear();
    publish(std::move(next));
    returnFreedMemory();
}

} // namespace halvern
