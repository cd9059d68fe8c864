#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace halvern {

// Which of a patient's texts a typed text is looked for in.
enum class PatientTextMatch {
    EachText, // first name, last name, mobile or file number (Patient File, invoices, photo search)
    FullName, // first name, a blank and last name (booking)
    FullNameOrNumbers, // the full name, mobile or file number (medical records, photo entry)
};

// What a patient box asks for: the typed text and which patients it lists.
struct PatientQuery {
    QString text;
    PatientTextMatch match = PatientTextMatch::EachText;
    bool activeOnly = false; // patient_status = 1
    bool knownDoctor = false; // the patient's doctor is in EMPLOYEES
    bool knownInsurance = false; // the patient's company is in PATIENT_INSURANCES
    bool exactName = false; // also find the patients whose full name is the text (any status)

    bool operator==(const PatientQuery&) const = default;
};

// One row of a candidate list.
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
    QList<qint64> named; // with exactName: every patient whose full name is the text
};

// What the patient boxes need to know of one patient.
struct PatientCard {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString mobile;
    QString fileNumber;
    int doctor = 0;
    int insurance = 0;
    bool active = true;
};

// The four searched texts of many patients in one block, in the order of their first names,
// with the few numbers the lists filter by. The text is kept as typed where case folding only
// lowers ASCII letters (nearly every name), so the candidate lists are drawn from the block
// itself; a search compares with ASCII letters lowered, many places at a time with a vector
// compare of the text's first and last byte, which answers even a rare one- or two-letter text
// at a million patients in a few milliseconds. Patients whose texts fold otherwise (an É, a
// control character) are kept folded in the block and as typed beside it.
class PatientTextIndex {
public:
    void reserve(std::size_t patients, std::size_t bytes);
    // Gives back what reserve() took beyond the records held.
    void squeeze();
    void append(const PatientCard& card);
    // Copies record r of another index to the end of this one.
    void appendRecord(const PatientTextIndex& from, std::size_t r);

    std::size_t size() const { return m_ids.size(); }
    std::size_t bytes() const;
    std::size_t textBytes() const { return m_text.size(); }
    qint64 id(std::size_t r) const { return m_ids[r]; }
    bool active(std::size_t r) const { return (m_flags[r] & activeFlag) != 0; }
    int doctor(std::size_t r) const { return m_doctors[r]; }
    int insurance(std::size_t r) const { return m_insurances[r]; }
    PatientMatch match(std::size_t r) const;
    PatientCard card(std::size_t r) const;
    // The first name as stored (UTF-8), which orders the records.
    std::string_view firstName(std::size_t r) const;
    // True when record a of x comes before record b of y: by first name (by character code,
    // a missing one first), then by id.
    static bool before(const PatientTextIndex& x, std::size_t a, const PatientTextIndex& y, std::size_t b);

    // Calls visit(r) for each record holding `folded` (see fold()) where `match` looks, in
    // block order, each record once, until visit returns false.
    void forEachMatch(
        const std::string& folded, PatientTextMatch match, const std::function<bool(std::size_t)>& visit) const;
    // Calls visit(r) for each record whose full name is `folded`.
    void forEachNamed(const std::string& folded, const std::function<bool(std::size_t)>& visit) const;

    // Case-folded UTF-8; empty when the text cannot be searched in the block (it holds a
    // control character, the block's own separator).
    static std::string fold(const QString& text);

private:
    std::size_t recordAt(std::size_t offset) const;
    std::size_t recordEnd(std::size_t r) const;
    std::size_t nameEnd(std::size_t r) const;
    // The next place at or after `from` where the folded needle lies (ASCII letters of the block
    // lowered), or npos.
    std::size_t find(std::string_view needle, std::size_t from) const;

    // "\x1e" then per patient "first last\x1fmobile\x1ffile\x1e"
    std::string m_text = std::string(1, '\x1e');
    std::vector<quint32> m_starts; // where each record's first name starts
    std::vector<qint32> m_ids;
    std::vector<quint16> m_firstLengths; // bytes of the first name in the block
    std::vector<qint16> m_doctors; // -1: a number no SMALLINT holds
    std::vector<qint16> m_insurances;
    static constexpr quint8 activeFlag = 1;
    static constexpr quint8 foldedFlag = 2; // kept folded in the block: the typed texts are in m_typed
    std::vector<quint8> m_flags;
    struct Typed {
        std::array<QString, 4> texts;
        std::string firstName; // UTF-8, for the order
    };
    QHash<quint32, Typed> m_typed;
};

// The database's own search for the patient boxes: the same patients and order as the
// directory's copy gives (first names by character code on both engines), straight from
// PATIENT_DETAILS. It serves while the copy is read and reads the rows the copy is made of.
class PatientSearch {
public:
    static constexpr int shown = 100;

    explicit PatientSearch(QSqlDatabase db);

    PatientMatches find(const PatientQuery& query) const;
    // As the Patient File's search list: each text, known doctor and company.
    PatientMatches find(const QString& typed) const;
    // Patients whose first name, a blank and last name are `text` without regard to case.
    QList<qint64> namedExactly(const QString& text) const;

    // The patients of these ids that exist (the rest were deleted).
    QList<PatientCard> cards(const QList<qint64>& ids) const;
    // Up to `limit` patients with ids above `afterId`, by id.
    QList<PatientCard> cardsAfter(qint64 afterId, int limit) const;
    // The ids of EMPLOYEES and of PATIENT_INSURANCES.
    QList<qint64> employeeIds() const;
    QList<qint64> companyIds() const;

private:
    QSqlDatabase m_db;
};

} // namespace halvern
