/*
 * Imports patients from a spreadsheet into PATIENT_DETAILS in two phases. First every row is read
 * and checked for required cells and known reference names, and each row that passes becomes a
 * Candidate. Then, inside one transaction locked for new ids, PatientChecks runs the duplicate
 * checks with prepared statements and inserts each surviving row. Refused rows keep their line,
 * cells and reason and come back sorted by line. The transaction is committed only when the run is
 * not a dry run and at least one row was accepted.
 */
#include "patients/PatientImport.h"

#include "data/DbError.h"
#include "data/Transaction.h"
#include "patients/PatientStore.h"
#include "ui/widgets/TableImport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <stdexcept>

namespace halvern {

namespace {

const QString table = QStringLiteral("PATIENT_DETAILS");

// The stored patients a row is checked against, one prepared statement each, so
// a long list costs one database round trip per check and row. The conditions are
// those of PatientStore's checks.
class PatientChecks {
public:
    // All five statements are prepared once, here, and reused for every row; a statement that
    // fails to prepare throws DbError before any row is checked.
    explicit PatientChecks(const QSqlDatabase& db)
        : m_fileNumber(db)
        , m_id(db)
        , m_insurance(db)
        , m_similar(db)
        , m_insert(db)
    {
        prepare(m_fileNumber, QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patient_regno = ?"));
        prepare(m_id, QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patientId = ?"));
        // Matches on insurance number and company together, so the same number under two companies
        // is not a duplicate; rows whose stored patient_insurance is 1 never count.
        prepare(m_insurance,
            QStringLiteral("SELECT patientId FROM PATIENT_DETAILS WHERE patient_insurance_no = ?"
                           " AND patient_insurance = ? AND patient_insurance <> 1"));
        // A row is similar when first and last name match without regard to case and the date of
        // birth is equal, or when the mobile is equal and not empty; ORDER BY makes the lowest
        // patientId's file number the one reported.
        prepare(m_similar,
            QStringLiteral("SELECT patient_regno FROM PATIENT_DETAILS WHERE"
                           " ((LOWER(patient_firstname) = LOWER(?) AND LOWER(patient_lastname) = LOWER(?)"
                           "   AND patient_dob = ?) OR (patient_mobileno = ? AND patient_mobileno <> ''))"
                           " ORDER BY patientId"));
        prepare(m_insert,
            QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname,"
                           " patient_regno, patient_doctor, patient_insurance, patient_dob, patient_mobileno,"
                           " patient_phoneno, patient_fax, patient_email, patient_address, patient_pobox,"
                           " patient_city, patient_sex, patient_nationality, patient_comments, patient_title,"
                           " patient_disease, patient_insurance_no, patient_referby, patient_employer,"
                           " patient_occupation, patient_emp_phone, patient_emp_address, patient_emp_pobox,"
                           " patient_emp_city, patient_image, patient_status, patient_date_created,"
                           " patient_date_modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                           " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    bool fileNumberTaken(const QString& number) { return any(m_fileNumber, {number}); }
    bool idTaken(qint64 id) { return any(m_id, {id}); }
    bool insuranceNumberTaken(const QString& number, qint64 insuranceId)
    {
        // Company id 0 means no company was given, and "0" is what run() writes when the insurance
        // number cell is empty, so neither is ever treated as a duplicate.
        if (insuranceId == 0 || number == QLatin1String("0"))
            return false;
        return any(m_insurance, {number, insuranceId});
    }
    std::optional<QString> similar(const Patient& p)
    {
        // A missing date of birth is bound as a null QDate; in SQL "patient_dob = NULL" is never
        // true, so such a patient can only match by mobile.
        run(m_similar,
            {p.firstName, p.lastName,
                p.dateOfBirth.isValid() ? QVariant(p.dateOfBirth) : QVariant(QMetaType(QMetaType::QDate)), p.mobile});
        std::optional<QString> found;
        if (m_similar.next())
            found = m_similar.value(0).toString();
        // finish() frees the result set so the same prepared statement can be bound and executed
        // again for the next row.
        m_similar.finish();
        return found;
    }
    void insert(const Patient& p, const QDate& today)
    {
        // Sex and title ids of zero or below are written as NULL rather than as a number.
        auto orNull = [](int v) { return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); };
        // Values bind by position, so their order must follow the column list in the INSERT; state
        // goes to patient_referby, status is always 1, created falls back to today and modified is
        // always today.
        run(m_insert,
            {p.id, p.firstName, p.lastName, p.fileNumber, p.doctorId, p.insuranceId,
                p.dateOfBirth.isValid() ? QVariant(p.dateOfBirth) : QVariant(QMetaType(QMetaType::QDate)), p.mobile,
                p.phone, p.fax, p.email, p.address, p.pobox, p.city, orNull(p.sex), p.nationalityId, p.comments,
                orNull(p.title), p.diseases, p.insuranceNumber, p.state, p.employer, p.occupation, p.employerPhone,
                p.employerAddress, p.employerPobox, p.employerCity, p.image, 1, p.created.isValid() ? p.created : today,
                today});
        m_insert.finish();
    }

private:
    static void prepare(QSqlQuery& q, const QString& statement)
    {
        // Forward-only results are enough, since each check reads at most its first row.
        q.setForwardOnly(true);
        if (!q.prepare(statement))
            throw DbError(q.lastError().databaseText());
    }
    // Binds each value at its index, 0 upward, and throws DbError with the database's text when
    // execution fails.
    static void run(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw DbError(q.lastError().databaseText());
    }
    // True when the query returns at least one row.
    static bool any(QSqlQuery& q, const QVariantList& values)
    {
        run(q, values);
        const bool found = q.next();
        q.finish();
        return found;
    }

    QSqlQuery m_fileNumber;
    QSqlQuery m_id;
    QSqlQuery m_insurance;
    QSqlQuery m_similar;
    QSqlQuery m_insert;
};

// A reference list by name, compared without regard to case and inner blanks.
class NameIndex {
public:
    // For two entries with the same key the first keeps the key; every name, duplicates included,
    // still goes into the list shown in messages.
    explicit NameIndex(const QList<PatientStore::Entry>& entries)
    {
        for (const auto& [id, name] : entries) {
            const QString key = keyOf(name);
            if (!m_ids.contains(key))
                m_ids.insert(key, id);
            m_names << name;
        }
    }
    // Unlike the constructor, alias overwrites an existing key, so an alias wins over a stored
    // name that reads the same.
    void alias(const QString& name, qint64 id) { m_ids.insert(keyOf(name), id); }
    std::optional<qint64> find(const QString& name) const
    {
        const auto it = m_ids.constFind(keyOf(name));
        if (it == m_ids.constEnd())
            return std::nullopt;
        return *it;
    }
    QString names() const { return m_names.join(QLatin1String(", ")); }

private:
    // simplified() trims the ends and folds inner runs of blanks into one space, then case folding
    // follows; "  MALE " and "male" give the same key.
    static QString keyOf(const QString& name) { return name.simplified().toCaseFolded(); }
    QHash<QString, qint64> m_ids;
    QStringList m_names;
};

// One row on its way in.
struct Candidate {
    SheetRow row;
    Patient patient;
    // Whether the sheet gave a file number; under an automatic scheme this decides which pass
    // handles the row.
    bool numberGiven = false;
};

constexpr qint64 largestId = std::numeric_limits<qint32>::max(); // an INTEGER on a server

} // namespace

// Each import field has a key and the column headings it answers to; the PATIENT_DETAILS column
// names are among them, so a sheet whose headings are those column names maps without a mapping
// file.
const QList<ImportField>& PatientImport::fields()
{
    static const QList<ImportField> list {
        {QStringLiteral("file_number"),
            {QStringLiteral("File #"), QStringLiteral("File"), QStringLiteral("File Number"), QStringLiteral("Reg No"),
                QStringLiteral("patient_regno")}},
        {QStringLiteral("first_name"),
            {QStringLiteral("First Name"), QStringLiteral("Firstname"), QStringLiteral("Given Name"),
                QStringLiteral("patient_firstname")}},
        {QStringLiteral("last_name"),
            {QStringLiteral("Last Name"), QStringLiteral("Lastname"), QStringLiteral("Surname"),
                QStringLiteral("Family Name"), QStringLiteral("patient_lastname")}},
        {QStringLiteral("title"), {QStringLiteral("Title"), QStringLiteral("patient_title")}},
        {QStringLiteral("sex"), {QStringLiteral("Sex"), QStringLiteral("Gender"), QStringLiteral("patient_sex")}},
        {QStringLiteral("date_of_birth"),
            {QStringLiteral("Date of Birth"), QStringLiteral("DOB"), QStringLiteral("Birth Date"),
                QStringLiteral("Birthday"), QStringLiteral("patient_dob")}},
        {QStringLiteral("doctor"), {QStringLiteral("Doctor"), QStringLiteral("patient_doctor")}},
        {QStringLiteral("mobile"),
            {QStringLiteral("Mobile #"), QStringLiteral("Mobile"), QStringLiteral("Mobile Number"),
                QStringLiteral("Cell"), QStringLiteral("patient_mobileno")}},
        {QStringLiteral("phone"),
            {QStringLiteral("Phone #"), QStringLiteral("Phone"), QStringLiteral("Telephone"),
                QStringLiteral("patient_phoneno")}},
        {QStringLiteral("fax"), {QStringLiteral("Fax #"), QStringLiteral("Fax"), QStringLiteral("patient_fax")}},
        {QStringLiteral("email"), {QStringLiteral("Email"), QStringLiteral("patient_email")}},
        {QStringLiteral("address"), {QStringLiteral("Address"), QStringLiteral("patient_address")}},
        {QStringLiteral("pobox"),
            {QStringLiteral("Zip/Postal Code"), QStringLiteral("Postal Code"), QStringLiteral("Zip"),
                QStringLiteral("PO Box"), QStringLiteral("patient_pobox")}},
        {QStringLiteral("city"), {QStringLiteral("City"), QStringLiteral("patient_city")}},
        {QStringLiteral("state"),
            {QStringLiteral("State/Province"), QStringLiteral("State"), QStringLiteral("Province"),
                QStringLiteral("patient_referby")}},
        {QStringLiteral("country"),
            {QStringLiteral("Country"), QStringLiteral("Nationality"), QStringLiteral("patient_nationality")}},
        {QStringLiteral("insurance"),
            {QStringLiteral("Insurance"), QStringLiteral("Insurance Company"), QStringLiteral("patient_insurance")}},
        {QStringLiteral("insurance_number"),
            {QStringLiteral("Insurance #"), QStringLiteral("Insurance Number"),
                QStringLiteral("patient_insurance_no")}},
        {QStringLiteral("medication"),
            {QStringLiteral("Medication Using"), QStringLiteral("Medication"), QStringLiteral("patient_comments")}},
        {QStringLiteral("employer"),
            {QStringLiteral("Employer Name"), QStringLiteral("Employer"), QStringLiteral("patient_employer")}},
        {QStringLiteral("occupation"), {QStringLiteral("Occupation"), QStringLiteral("patient_occupation")}},
        {QStringLiteral("employer_phone"), {QStringLiteral("Employer Phone #"), QStringLiteral("patient_emp_phone")}},
        {QStringLiteral("employer_address"),
            {QStringLiteral("Employer Address"), QStringLiteral("patient_emp_address")}},
        {QStringLiteral("employer_pobox"),
            {QStringLiteral("Employer Zip/Postal Code"), QStringLiteral("patient_emp_pobox")}},
        {QStringLiteral("employer_city"), {QStringLiteral("Employer City"), QStringLiteral("patient_emp_city")}},
        {QStringLiteral("registered"),
            {QStringLiteral("Registered"), QStringLiteral("Date Created"), QStringLiteral("patient_date_created")}},
    };
    return list;
}

// Throws std::runtime_error when a required column is missing and DbError on a failing statement;
// refused rows never throw. A progress callback returning false stops the run with nothing
// written.
ImportOutcome PatientImport::run(
    TableReader& reader, const ImportColumns& columns, const Options& options, const Progress& progress)
{
    // at maps each field key to its column index in the sheet; a key without a column is absent
    // from it.
    const QHash<QString, int> at = columns.resolve(fields(), reader.header());
    PatientStore store(m_db);
    // The clinic's numbering plan decides whether a file number column is required and how numbers
    // are made for rows without one.
    const FileNumberPlan plan = store.nextFileNumber();
    const bool automatic
        = plan.scheme == FileNumberPlan::AutoNumber || plan.scheme == FileNumberPlan::AutoNumberWithLetters;

    QStringList missing;
    QStringList needed {QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("sex"),
        QStringLiteral("title"), QStringLiteral("doctor"), QStringLiteral("mobile")};
    // Under a manual scheme every row must carry its own file number, so that column is required
    // as well.
    if (!automatic)
        needed.prepend(QStringLiteral("file_number"));
    for (const QString& key : needed) {
        if (!at.contains(key))
            missing << key;
    }
    if (!missing.isEmpty()) {
        throw std::runtime_error(tr("The file has no column for %1; name the columns in a mapping file (--map).")
                                     .arg(missing.join(QLatin1String(", ")))
                                     .toStdString());
    }

    const NameIndex doctors(store.doctors());
    const NameIndex companies(store.companies());
    const NameIndex countries(store.countries());
    // Besides the stored names, the letters M and F are accepted as shorthand for ids 1 and 2.
    NameIndex sexes(store.sexes());
    sexes.alias(QStringLiteral("M"), 1);
    sexes.alias(QStringLiteral("F"), 2);
    NameIndex titles(store.titles());
    // A title ending in a dot is also found without it, so "Mr" finds "Mr.".
    for (const auto& [id, name] : store.titles()) {
        if (name.endsWith(u'.'))
            titles.alias(name.chopped(1), id);
    }
    const qint64 defaultCountry = 203; // United Arab Emirates, as Save writes without a choice

    // A missing column or a row with too few cells gives an empty string, which then fails the
    // same way as an empty cell.
    auto cell = [&](const SheetRow& row, const QString& key) {
        const int c = at.value(key, -1);
        return c >= 0 && c < row.cells.size() ? row.cells.at(c).trimmed() : QString();
    };
    // Looks the text up by name in the index and gives nullopt when no name matches.
    auto byIdOrName = [](const NameIndex& index, const QString& text) -> std::optional<qint64> {
        if (const auto id = index.find(text))
            return id;
        return std::nullopt;
    };

    ImportOutcome outcome;
    QList<Candidate> candidates;
    QList<RefusedRow> refused;
    // A refused row is only recorded; the loops move on to the next row.
    auto refuse = [&](const SheetRow& row, const QString& reason) { refused.append({row.line, row.cells, reason}); };

    // First the checks that need no database: what Save asks before it looks for duplicates.
    SheetRow row;
    qint64 read = 0;
    while (reader.next(row)) {
        // Calls the progress callback on every 2000th row; stopping here happens before the
        // transaction is opened, so nothing has been written.
        if (progress && ++read % 2000 == 0 && !progress(read)) {
            outcome.stopped = true;
            return outcome;
        }
        Candidate c;
        c.row = row;
        Patient& p = c.patient;
        p.firstName = PatientStore::storedName(cell(row, QStringLiteral("first_name")));
        p.lastName = PatientStore::storedName(cell(row, QStringLiteral("last_name")));
        p.fileNumber = cell(row, QStringLiteral("file_number"));
        // Recorded before any check so that a row with a number and one without can later be told
        // apart.
        c.numberGiven = !p.fileNumber.isEmpty();
        const QString sex = cell(row, QStringLiteral("sex"));
        const QString title = cell(row, QStringLiteral("title"));
        const QString doctor = cell(row, QStringLiteral("doctor"));
        p.mobile = cell(row, QStringLiteral("mobile"));
        const QString born = cell(row, QStringLiteral("date_of_birth"));
        // An empty or unreadable cell gives an invalid date; the two are told apart below by
        // whether the cell was empty.
        p.dateOfBirth = importDate(born, columns.dateOrder());
        const QString company = cell(row, QStringLiteral("insurance"));
        const QString country = cell(row, QStringLiteral("country"));
        const QString registered = cell(row, QStringLiteral("registered"));

        if (p.firstName.isEmpty()) {
            refuse(row, tr("Please enter Patient First Name"));
            continue;
        }
        if (p.lastName.isEmpty()) {
            refuse(row, tr("Please enter Patient Last Name"));
            continue;
        }
        // Checks run in the order Save asks them, and each row is refused with the first message
        // that applies.
        if (!automatic && p.fileNumber.isEmpty()) {
            refuse(row, tr("File Number Cannot be blank"));
            continue;
        }
        if (sex.isEmpty()) {
            refuse(row, tr("Please Select Sex"));
            continue;
        }
        const auto sexId = byIdOrName(sexes, sex);
        if (!sexId) {
            refuse(row, tr("\"%1\" is not a sex the patient file offers (Male, Female).").arg(sex));
            continue;
        }
        p.sex = int(*sexId);
        if (title.isEmpty()) {
            refuse(row, tr("Please Select Title"));
            continue;
        }
        const auto titleId = byIdOrName(titles, title);
        if (!titleId) {
            refuse(row, tr("\"%1\" is not a title the patient file offers (%2).").arg(title, titles.names()));
            continue;
        }
        p.title = int(*titleId);
        if (doctor.isEmpty()) {
            refuse(row, tr("Please select the Doctor!!!"));
            continue;
        }
        const auto doctorId = doctors.find(doctor);
        if (!doctorId) {
            refuse(row, tr("There is no doctor named \"%1\".").arg(doctor));
            continue;
        }
        p.doctorId = *doctorId;
        if (p.mobile.isEmpty()) {
            refuse(row, tr("Please enter Patient Mobile No."));
            continue;
        }
        if (!born.isEmpty() && !p.dateOfBirth.isValid()) {
            refuse(row, tr("\"%1\" is not a date of birth.").arg(born));
            continue;
        }
        // A missing date of birth passes this check, so only a date later than options.today
        // refuses the row.
        if (p.dateOfBirth > options.today) {
            refuse(row, tr("Date of Birth cannot be in the future"));
            continue;
        }
        // An empty cell or "None" (any case) leaves the patient without a company.
        if (!company.isEmpty() && company.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0) {
            const auto insuranceId = companies.find(company);
            if (!insuranceId) {
                refuse(row, tr("There is no insurance company named \"%1\".").arg(company));
                continue;
            }
            p.insuranceId = *insuranceId;
        }
        // Every patient gets a nationality: the default unless a country cell names one.
        p.nationalityId = defaultCountry;
        if (!country.isEmpty()) {
            const auto countryId = countries.find(country);
            if (!countryId) {
                refuse(row, tr("There is no country named \"%1\".").arg(country));
                continue;
            }
            p.nationalityId = *countryId;
        }
        if (!registered.isEmpty()) {
            p.created = importDate(registered, columns.dateOrder());
            if (!p.created.isValid()) {
                refuse(row, tr("\"%1\" is not a date of registration.").arg(registered));
                continue;
            }
        }
        p.phone = cell(row, QStringLiteral("phone"));
        p.fax = cell(row, QStringLiteral("fax"));
        p.email = cell(row, QStringLiteral("email"));
        p.address = cell(row, QStringLiteral("address"));
        p.pobox = cell(row, QStringLiteral("pobox"));
        p.city = cell(row, QStringLiteral("city"));
        p.state = cell(row, QStringLiteral("state"));
        p.comments = cell(row, QStringLiteral("medication"));
        p.insuranceNumber = cell(row, QStringLiteral("insurance_number"));
        // An empty insurance number is stored as "0", which insuranceNumberTaken never treats as a
        // duplicate.
        if (p.insuranceNumber.isEmpty())
            p.insuranceNumber = QStringLiteral("0");
        p.employer = cell(row, QStringLiteral("employer"));
        p.occupation = cell(row, QStringLiteral("occupation"));
        p.employerPhone = cell(row, QStringLiteral("employer_phone"));
        p.employerAddress = cell(row, QStringLiteral("employer_address"));
        p.employerPobox = cell(row, QStringLiteral("employer_pobox"));
        p.employerCity = cell(row, QStringLiteral("employer_city"));
        candidates.append(std::move(c));
    }

    // Then the duplicate checks and the writes, in one transaction that holds other
    // workstations off: rows with a file number first, so that under an automatic
    // scheme a number made for an unnumbered row never takes one the file holds.
    Transaction tx(m_db);
    // Taken before the highest id is read, so other workstations cannot add a patient between that
    // read and the inserts.
    tx.lockForNewId(table);
    PatientChecks checks(m_db);
    // With an empty table MAX returns NULL, which reads as 0, so the first id is 1.
    qint64 nextId = 1;
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")))
            throw DbError(q.lastError().databaseText());
        if (q.next())
            nextId = q.value(0).toLongLong() + 1;
    }
    const QString takenMessage = tr("This File No Already Exists Please Enter Different File No");
    // Under an automatic scheme pass 0 writes the rows that carry a number and pass 1 the rest;
    // under a manual scheme pass 0 writes every row and pass 1 ends at once.
    for (int pass = 0; pass < 2; ++pass) {
        for (Candidate& c : candidates) {
            if (automatic && c.numberGiven != (pass == 0))
                continue;
            if (!automatic && pass == 1)
                break;
            // The read counter keeps running from the first phase, so callbacks continue every
            // 2000 rows in total; stopping here clears the outcome, and the transaction is never
            // committed.
            if (progress && ++read % 2000 == 0 && !progress(read)) {
                outcome = {};
                outcome.stopped = true;
                return outcome;
            }
            Patient& p = c.patient;
            // A given number under an automatic scheme must be one the scheme itself would make,
            // and the id it stands for becomes the patient's id.
            if (automatic && c.numberGiven) {
                // The id the number stands for: AB00042 is patient 42 under prefix AB.
                const QString digits
                    = plan.scheme == FileNumberPlan::AutoNumberWithLetters && p.fileNumber.startsWith(plan.prefix)
                    ? p.fileNumber.mid(plan.prefix.size())
                    : p.fileNumber;
                bool ok = false;
                const qint64 id = digits.toLongLong(&ok);
                // The number must turn back into exactly the same text: a number that does not
                // parse, is zero or negative, is above largestId, or is spelled differently from
                // what autoFileNumber makes for that id is refused.
                if (!ok || id <= 0 || id > largestId
                    || PatientStore::autoFileNumber(plan.scheme, plan.prefix, id) != p.fileNumber) {
                    refuse(c.row,
                        tr("File # %1 is not a number of the clinic's scheme (such as %2); leave it empty to "
                           "give the patient a new number.")
                            .arg(p.fileNumber, PatientStore::autoFileNumber(plan.scheme, plan.prefix, 42)));
                    continue;
                }
                // Both the id and the number are checked, because either could already belong to
                // another patient.
                if (checks.idTaken(id) || checks.fileNumberTaken(p.fileNumber)) {
                    refuse(c.row, takenMessage);
                    continue;
                }
                p.id = id;
            } else {
                // Skips ids already in use, including ids that earlier rows of this run were
                // given, since the inserts are made on the same connection.
                while (checks.idTaken(nextId))
                    ++nextId;
                p.id = nextId;
                if (automatic)
                    p.fileNumber = PatientStore::autoFileNumber(plan.scheme, plan.prefix, p.id);
                else if (p.fileNumber == QLatin1String("0"))
                    p.fileNumber = QString::number(p.id);
                // Checked after the file number is made but before anything is written; nextId
                // then stays where it is, so every later unnumbered row is refused the same way.
                if (p.id > largestId) {
                    refuse(c.row, tr("The clinic has no more patient ids."));
                    continue;
                }
                if (checks.fileNumberTaken(p.fileNumber)) {
                    refuse(c.row, takenMessage);
                    continue;
                }
            }
            // Runs on the final id and number, after the file number checks of both branches.
            if (checks.insuranceNumberTaken(p.insuranceNumber, p.insuranceId)) {
                refuse(c.row, tr("Duplication In Insurance Number"));
                continue;
            }
            // options.acceptSimilar lets rows that look like existing patients through; otherwise
            // the first similar patient's file number is named in the refusal.
            if (!options.acceptSimilar) {
                if (const auto similar = checks.similar(p)) {
                    refuse(c.row, tr("A patient with these details already exists (File # %1).").arg(*similar));
                    continue;
                }
            }
            // The insert happens right away, so every later row of this run is checked against it.
            checks.insert(p, options.today);
            // Keeps generated ids above every id inserted so far: after rows numbered AB00042 and
            // AB00050 the next unnumbered row starts its search at 51.
            nextId = std::max(nextId, p.id + 1);
            ++outcome.accepted;
        }
    }
    // The two passes refuse rows out of sheet order, so they are put back in line order for the
    // report.
    std::sort(refused.begin(), refused.end(), [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
    outcome.refused = std::move(refused);
    // A dry run or a run with no accepted row leaves the transaction uncommitted and written
    // false.
    if (!options.dryRun && outcome.accepted > 0) {
        tx.commit();
        outcome.written = true;
    }
    return outcome;
}

} // namespace halvern
