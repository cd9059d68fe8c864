#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>

namespace halvern {

// One row of PATIENT_DETAILS, columns in table order, with the names the lists
// join to it.
struct Patient {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString fileNumber; // patient_regno
    qint64 doctorId = 0;
    qint64 insuranceId = 0; // 0 = "None"
    QDate dateOfBirth;
    QString mobile;
    QString phone;
    QString fax;
    QString email;
    QString address;
    QString pobox;
    QString city;
    int sex = 0; // 1 male, 2 female, 0 unset
    qint64 nationalityId = 0;
    QString comments; // "Medication Using"
    int title = 0; // 1 "Mr." ... 4 "Dr.", 0 unset
    QString diseases; // "3,7,12," in the order of the disease list
    QString insuranceNumber;
    QString state; // patient_referby, shown as "State/Province"
    QString employer;
    QString occupation;
    QString employerPhone;
    QString employerAddress;
    QString employerPobox;
    QString employerCity;
    QString image; // file name in Images/
    int status = 1;
    QDate created;
    QDate modified;
    qint64 version = 0; // row_version as read: an Edit changes the row only while it is still this

    // Joined for showing.
    QString doctorName; // emp_firstname + " " + emp_lastname
    QString insuranceName;
    QString nationalityName;
};

// One row of the patient list.
struct PatientListRow {
    qint64 id = 0;
    QString fileNumber;
    QString firstName;
    QString lastName;
    QString doctor;
    QString phone;
    QString mobile;
    QString city;
    QString insurance;
};

// The patient list's filters: one patient (0 = all), a doctor and a company (0 = all).
struct PatientListFilter {
    qint64 patientId = 0;
    qint64 doctorId = 0;
    qint64 insuranceId = 0;
};

// How the next file number is made (the clinic data screen's choice).
struct FileNumberPlan {
    enum Scheme { AutoNumber = 1, AutoNumberWithLetters = 2, Manual = 3 };
    int scheme = AutoNumber;
    QString prefix;
    QString number; // what the file number box shows
    bool editable = false;
};

// What a save or change came to.
enum class PatientWrite {
    Written,
    FileNumberTaken,
    InsuranceNumberTaken,
    ChangedElsewhere, // another workstation changed the patient since it was read: nothing was written
};

// The SQL of table PATIENT_DETAILS and the reference lists the patient file offers.
class PatientStore {
public:
    using Entry = std::pair<qint64, QString>; // id and name of a list entry

    explicit PatientStore(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    // Blanks trimmed at both ends, first character in upper case, the rest as typed.
    static QString storedName(const QString& typed);
    // Scheme 1: the number with at least five digits (00042); scheme 2: the prefix
    // before it (AB00042); any other scheme: empty (typed by hand).
    static QString autoFileNumber(int scheme, const QString& prefix, qint64 number);
    // "3,7,12," from the ids in list order; empty for none.
    static QString diseaseList(const QList<qint64>& ids);
    // The ids of a stored disease list ("|" reads as a comma, empty entries dropped).
    static QList<qint64> diseaseIds(const QString& stored);

    FileNumberPlan nextFileNumber() const;

    // Reference lists, as the patient file offers them.
    QList<Entry> doctors() const; // emp_firstname + " " + emp_lastname, by first name
    QList<Entry> companies() const; // without "None", by name
    QList<Entry> countries() const; // country rows, by name
    QList<Entry> sexes() const; // by id
    QList<Entry> titles() const; // by id
    QList<Entry> diseases(bool activeOnly) const; // by name

    bool fileNumberTaken(const QString& number, qint64 exceptId = 0) const;
    // Another patient of company insuranceId holds this number. Company 1 and
    // "None" never report a duplicate.
    bool insuranceNumberTaken(const QString& number, qint64 insuranceId) const;
    // The file number of a stored patient with the same first name, last name and
    // date of birth, or with the same mobile number; nothing when there is none.
    std::optional<QString> similarPatient(const Patient& p) const;

    // Adds a patient. The id (largest + 1), the file number of an automatic scheme
    // and both duplicate checks are made in one transaction that holds other
    // workstations off, so no two patients share an id or a file number. A file
    // number "0" becomes the new id. `today` is the creation and change date.
    // On FileNumberTaken / InsuranceNumberTaken nothing is written.
    PatientWrite insert(Patient& p, const FileNumberPlan& plan, const QDate& today = QDate::currentDate());
    // Rewrites columns 1 to 28 and the change date; the creation date stays. In the
    // manual scheme a file number another patient holds is refused. Only the version
    // read (p.version) is changed: ChangedElsewhere when another workstation saved the
    // patient meanwhile. Throws DbError when the patient no longer exists.
    PatientWrite update(const Patient& p, int scheme, const QDate& today = QDate::currentDate());

    std::optional<Patient> find(qint64 id) const;

    // The patient list, ordered by file number: `limit` rows from `offset`.
    QList<PatientListRow> list(const PatientListFilter& filter, int offset, int limit) const;
    // The rows after (fileNumber, id) in the list's order: the next page without
    // counting past the rows already shown.
    QList<PatientListRow> listAfter(
        const PatientListFilter& filter, const QString& fileNumber, qint64 id, int limit) const;

private:
    QList<PatientListRow> listRows(
        const PatientListFilter& filter, const QString& extra, QVariantList params, int offset, int limit) const;
    QSqlDatabase m_db;
};

} // namespace halvern
