#pragma once

#include "data/ChangeFeed.h"
#include "patients/PatientSearch.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace halvern {

// The program's one copy of every patient's searched texts, per open database, shared by every
// box that finds a patient as it is typed (see PatientBox).
//
// It is read on a thread of its own (a small clinic at once), then kept current by the change
// feed: what another workstation saves arrives within the feed's interval and what this one
// saves at once (PatientStore tells it), applied in place: changed and new patients go to a small
// second block beside the big one, which is merged into it in the background now and then. Only
// a restore or a lost feed makes it read every patient again, and it goes on answering from the
// old copy meanwhile. A keystroke never waits on the database: once the copy is ready it is
// answered from memory, and until then find() runs the database's search on a worker of its own,
// where the next keystroke cancels it.
class PatientDirectory : public QObject {
    Q_OBJECT
public:
    // Clinics up to this many patients are read at once, on first use; larger ones in the background.
    static constexpr qint64 readAtOnceBelow = 20000;

    // The directory of this connection's database, made (and its reading started) on first use.
    static PatientDirectory& of(const QSqlDatabase& db);
    // Tests and benchmarks: how large a clinic is read at once, for directories made from now on.
    static void setReadAtOnceBelow(qint64 patients);
    // Tests: directories made from now on read nothing until readNow(); searches go to the database.
    static void setHeldBack(bool held);
    // Tests: patients per statement while the copy is read, and what runs between two statements.
    static void setReadSlice(int patients);
    static void setBetweenSlices(std::function<void()> pause);

    ~PatientDirectory() override;

    bool isReady() const;
    // Patients in the copy (0 until it is ready).
    qint64 size() const;
    // Bytes the copy holds.
    std::size_t bytes() const;

    // Answered from the copy; nothing when it is not ready yet.
    std::optional<PatientMatches> findInCopy(const PatientQuery& query) const;
    // Answers `query` for `requester`: from the copy at once (the callback runs before this
    // returns, true is returned), else from the database on the search worker (false; the callback
    // runs later on the requester's thread, unless a newer request of the same requester or its
    // cancel() came first, or the requester is gone).
    bool find(const PatientQuery& query, QObject* requester, std::function<void(const PatientMatches&)> answer);
    // Drops the requester's pending search and stops its statement.
    void cancel(QObject* requester);

    // Reads these patients again on the caller's connection and thread and applies them now
    // (this workstation's save). Quietly does nothing while the copy is being read: the feed
    // brings the change.
    void refresh(const QSqlDatabase& db, const QList<qint64>& ids);
    // Starts reading the copy when the clinic was held back (tests).
    void readNow();
    // Tells whether PatientStore should call refresh(): a directory exists for this connection.
    static PatientDirectory* existing(const QSqlDatabase& db);

Q_SIGNALS:
    // The copy is ready (first time and after every full read).
    void ready();
    // The copy changed: open candidate lists may be drawn again.
    void changed();

private:
    struct State;
    class Worker;
    class Searcher;

    explicit PatientDirectory(const QSqlDatabase& db);
    // Reads every patient on `db` into a new copy.
    static std::shared_ptr<State> readState(const QSqlDatabase& db, const std::atomic<bool>& stop);
    void start(qint64 readAtOnceBelow, bool held);
    void publish(std::shared_ptr<const State> state);
    std::shared_ptr<const State> state() const;
    void applyCards(const QList<qint64>& ids, const QList<PatientCard>& cards);
    void applyKnown(
        std::shared_ptr<const std::vector<quint64>> doctors, std::shared_ptr<const std::vector<quint64>> companies);
    // Merges the small block into the big one once it has grown (on the directory's thread).
    void compactIfDue();
    void close();

    QString m_connection;
    ChangeFeed* m_feed = nullptr;
    mutable std::mutex m_stateMutex;
    std::shared_ptr<const State> m_state;
    std::mutex m_applyMutex; // one change of the copy at a time
    bool m_compacting = false;
    QSet<qint64> m_touched; // patients changed while the blocks are merged
    std::unique_ptr<QThread> m_workerThread;
    Worker* m_worker = nullptr;
    std::unique_ptr<Searcher> m_searcher;
    std::atomic<bool> m_closing {false};
};

} // namespace halvern
