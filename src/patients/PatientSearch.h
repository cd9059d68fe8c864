#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halvern {

// One row of the search list.
struct PatientMatch {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString mobile;
    QString fileNumber;
};

struct PatientMatches {
    QList<PatientMatch> rows; // at most PatientSearch::shown, by first name
    bool more = false; // further patients match: the user should keep typing
};

// The four searched texts of every patient (first name, last name, mobile and
// file number), case-folded into one block in first-name order. A search runs
// through the block with a vector compare of the text's first and last byte,
// which answers even a rare one- or two-letter text at a million patients in a
// few milliseconds, where no database index helps.
class PatientTextIndex {
public:
    void reserve(std::size_t patients, std::size_t bytes);
    void append(qint64 id, const QString& first, const QString& last, const QString& mobile, const QString& fileNumber);
    // Copies record r of another index to the end of this one.
    void appendRecord(const PatientTextIndex& from, std::size_t r);

    // The ids of the first `limit` patients holding `folded` (see fold()) in one
    // of their texts, in block order; `more` tells whether others follow.
    std::vector<qint64> firstMatches(const std::string& folded, std::size_t limit, bool& more) const;

    // Case-folded UTF-8; empty when the text cannot be searched in the block
    // (it holds a control character, the block's own separator).
    static std::string fold(const QString& text);

    std::size_t size() const { return m_ids.size(); }
    std::size_t bytes() const
    {
        return m_text.capacity() + m_starts.capacity() * sizeof(quint32) + m_ids.capacity() * sizeof(qint64);
    }

private:
    std::size_t recordAt(std::size_t offset) const;

    std::string m_text; // "first\x1flast\x1fmobile\x1ffile\x1e" per patient
    std::vector<quint32> m_starts; // offset of each patient's record
    std::vector<qint64> m_ids;
};

// Search as you type: patients whose first name, last name, mobile number or
// file number holds the typed text anywhere (case does not matter; % _ and '
// are plain characters), ordered by first name, the first `shown` of them.
//
// A small clinic is searched in the database directly. From `indexThreshold`
// patients on, a PatientTextIndex read on its own connection and thread answers
// which patients come first; the database then confirms those candidates and
// adds every patient changed since the index was read (by patient_date_modified),
// and orders them, so what other workstations saved is found and nothing stale
// is shown.
class PatientSearch {
public:
    static constexpr int shown = 100;
    static constexpr qint64 indexThreshold = 20000;

    explicit PatientSearch(QSqlDatabase db);
    ~PatientSearch();
    PatientSearch(const PatientSearch&) = delete;
    PatientSearch& operator=(const PatientSearch&) = delete;

    PatientMatches find(const QString& typed) const;

    // Reads the index on this thread and connection (tests, the benchmark).
    void buildIndex();
    // Reads the index on a thread of its own when the clinic has `threshold`
    // patients or more; searches go to the database until it is ready.
    void buildIndexInBackground(qint64 threshold = indexThreshold);
    bool indexReady() const;

private:
    struct Snapshot {
        PatientTextIndex index;
        QDate readOn; // patients changed on or after this date are checked in the database
    };
    // Throws when `cancel` is set (the screen closed while the index was read).
    static std::shared_ptr<Snapshot> readSnapshot(const QSqlDatabase& db, const std::atomic<bool>* cancel = nullptr);
    std::shared_ptr<const Snapshot> snapshot() const;
    PatientMatches findInDatabase(const QString& typed) const;
    PatientMatches findWithIndex(const Snapshot& s, const QString& typed, const std::string& folded) const;
    QSqlQuery& confirmQuery() const;

    QSqlDatabase m_db;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Snapshot> m_snapshot;
    std::unique_ptr<QThread> m_loader;
    std::atomic<bool> m_cancel {false};
    mutable std::unique_ptr<QSqlQuery> m_confirm; // prepared once, run on every keystroke
    mutable qint64 m_changed = -1; // patients changed since the index was read, as last counted
    mutable QDate m_changedSince;
};

} // namespace halvern
