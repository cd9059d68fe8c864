#include "data/Schema.h"
#include "data/AuditTrail.h"
#include "data/ChangeFeed.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/SeedData.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace halvern {

namespace {

struct TableDef {
    const char* name;
    const char* columns; // {ID} counter key, {DATE}, {DATETIME}, {REAL}, {MONEY}
};

// Version 1: every table of the clinic, columns in their defined order.
const TableDef version1Tables[] = {
    {"setup",
        "setupId {ID}, setup_clinic TEXT, setup_admin_name TEXT, setup_extra1 TEXT, setup_extra2 TEXT,"
        " setup_extra3 TEXT, setup_email TEXT, setup_phone TEXT, setup_mobile TEXT, setup_fax TEXT,"
        " setup_city TEXT, setup_country TEXT, setup_address TEXT, setup_pobox TEXT, setup_status SMALLINT,"
        " clinic_start_time TEXT, clinic_end_time TEXT, consultation_time TEXT, setup_date {DATE},"
        " setup_date_created {DATE}, setup_date_modified {DATE}, setup_patient_file_no SMALLINT,"
        " setup_patient_file_prefix VARCHAR(5)"},
    {"TIMINGS", "timeId INTEGER PRIMARY KEY, time_value TEXT"},
    {"rights", "rightsId {ID}, emp_login TEXT, emp_password TEXT, empid INTEGER, emp_discount {REAL}, emp_rights TEXT"},
    {"EMPLOYEES",
        "empId {ID}, emp_loginname TEXT, emp_password TEXT, emp_firstname TEXT, emp_lastname TEXT,"
        " emp_designation TEXT, emp_degree TEXT, emp_dob {DATE}, emp_doj {DATE}, emp_salary {MONEY},"
        " emp_housing {MONEY}, emp_transport {MONEY}, emp_total {MONEY}, emp_sex SMALLINT,"
        " emp_nationality SMALLINT, emp_phoneno TEXT, emp_mobileno TEXT, emp_fax TEXT, emp_email TEXT,"
        " emp_address TEXT, emp_pobox TEXT, emp_city TEXT, emp_status SMALLINT, emp_flag SMALLINT,"
        " emp_dept SMALLINT, emp_date_created {DATE}, emp_date_modified {DATE}"},
    {"DESIGNATIONS",
        "desigId {ID}, desig_code TEXT, desig_name TEXT, desig_status SMALLINT, desig_date_created {DATE},"
        " desig_date_modified {DATE}"},
    {"PATIENT_DETAILS",
        "patientId INTEGER PRIMARY KEY, patient_firstname TEXT, patient_lastname TEXT, patient_regno TEXT,"
        " patient_doctor SMALLINT, patient_insurance SMALLINT, patient_dob {DATE}, patient_mobileno TEXT,"
        " patient_phoneno TEXT, patient_fax TEXT, patient_email TEXT, patient_address TEXT, patient_pobox TEXT,"
        " patient_city TEXT, patient_sex SMALLINT, patient_nationality SMALLINT, patient_comments TEXT,"
        " patient_title SMALLINT, patient_disease TEXT, patient_insurance_no TEXT, patient_referby TEXT,"
        " patient_employer TEXT, patient_occupation TEXT, patient_emp_phone TEXT, patient_emp_address TEXT,"
        " patient_emp_pobox TEXT, patient_emp_city TEXT, patient_image TEXT, patient_status SMALLINT,"
        " patient_date_created {DATE}, patient_date_modified {DATE}"},
    {"APPOINTMENTS",
        "appId {ID}, app_patientId INTEGER, app_doctor INTEGER, app_time_from INTEGER, app_time_to INTEGER,"
        " app_date {DATE}, app_status INTEGER, app_date_created {DATE}, app_date_modified {DATE}"},
    {"rx",
        "rxid {ID}, rx_patient INTEGER, rx_doctor INTEGER, rx_complaints VARCHAR(255), rx_tests VARCHAR(255),"
        " rx_results VARCHAR(255), rx_treats VARCHAR(255), rx_pres VARCHAR(255), rx_diagnosis VARCHAR(255),"
        " rx_disease INTEGER, rx_visited_time {DATETIME}, rx_date_created {DATE}, rx_date_modified {DATE}"},
    {"rx_diseases",
        "diseaseid INTEGER PRIMARY KEY, disease_parentid INTEGER, disease_code TEXT, disease_name TEXT,"
        " disease_status INTEGER"},
    {"DISEASES",
        "diseaseId {ID}, disease_code {REAL}, disease_name TEXT, disease_parentId INTEGER, disease_status INTEGER,"
        " disease_date_created {DATE}, disease_date_modified {DATE}"},
    {"rxphotos",
        "patientId INTEGER NOT NULL, photonum INTEGER NOT NULL, photo_dt {DATE}, photopath TEXT, notes TEXT,"
        " PRIMARY KEY (patientId, photonum)"},
    {"TREATMENTS",
        "treatId {ID}, treat_code TEXT, treat_name TEXT, treat_price {MONEY}, treat_parentId INTEGER,"
        " treat_status INTEGER, treat_ins INTEGER, treat_date_created {DATE}, treat_date_modified {DATE},"
        " treat_spec TEXT"},
    {"PATIENT_INSURANCES",
        "insId INTEGER PRIMARY KEY, ins_name TEXT, ins_contact_person TEXT, ins_phoneno TEXT, ins_mobileno TEXT,"
        " ins_fax TEXT, ins_email TEXT, ins_url TEXT, ins_city TEXT, ins_country INTEGER, ins_address TEXT,"
        " ins_pobox TEXT, ins_notes TEXT, ins_company_status INTEGER, ins_date_created {DATE},"
        " ins_date_modified {DATE}"},
    {"ins_price",
        "treat_code INTEGER NOT NULL, ins_compid INTEGER NOT NULL, price {MONEY}, ins_status INTEGER,"
        " PRIMARY KEY (treat_code, ins_compid)"},
    {"INVOICES",
        "invId {ID}, inv_no TEXT, inv_patient INTEGER, inv_doctor INTEGER, inv_treatments TEXT,"
        " inv_insurance INTEGER, inv_insurance_no TEXT, inv_fees {MONEY}, inv_discount {REAL}, inv_charge {MONEY},"
        " inv_paid {MONEY}, inv_balance {MONEY}, inv_ins_premium {MONEY}, inv_spare13 TEXT, inv_spare14 TEXT,"
        " inv_spare15 INTEGER, inv_payment_type INTEGER, inv_status INTEGER, inv_record_state INTEGER,"
        " inv_madeby INTEGER, inv_date {DATE}, inv_notes TEXT, inv_spare22 INTEGER, inv_date_created {DATE},"
        " inv_date_modified {DATE}"},
    {"INV_TREATMENTS",
        "treat_invId INTEGER PRIMARY KEY,"
        " treat_name1 TEXT, treat_name2 TEXT, treat_name3 TEXT, treat_name4 TEXT, treat_name5 TEXT,"
        " treat_name6 TEXT, treat_name7 TEXT, treat_name8 TEXT, treat_name9 TEXT,"
        " treat_price1 {MONEY}, treat_price2 {MONEY}, treat_price3 {MONEY}, treat_price4 {MONEY},"
        " treat_price5 {MONEY}, treat_price6 {MONEY}, treat_price7 {MONEY}, treat_price8 {MONEY},"
        " treat_price9 {MONEY}"},
    {"EXPENSE_CATEGORY", "exp_catId {ID}, exp_code TEXT, exp_name TEXT, exp_parentid INTEGER, exp_status INTEGER"},
    {"EXPENSES",
        "expId {ID}, exp_category INTEGER, exp_details TEXT, exp_quantity {REAL}, exp_price {MONEY},"
        " exp_total {MONEY}, exp_payment_type SMALLINT, exp_date {DATE}, exp_madeby SMALLINT,"
        " exp_status SMALLINT, exp_supplier TEXT, exp_date_created {DATE}, exp_date_modified {DATE}"},
    {"TITLES", "titleId INTEGER PRIMARY KEY, title TEXT"},
    {"SEX", "sexId INTEGER PRIMARY KEY, sex_name TEXT"},
    {"PATIENT_NATIONALITY", "locationId INTEGER PRIMARY KEY, location TEXT, countryId INTEGER"},
    {"PAYMENT_MODES", "modeId INTEGER PRIMARY KEY, mode TEXT"},
    {"PAYMENT_STATUS", "payment_statusId INTEGER PRIMARY KEY, payment_status TEXT"},
    {"DEPARTMENTS", "deptId INTEGER PRIMARY KEY, dept_name TEXT"},
};

// Indexes that keep the frequent look-ups fast and two workstations from making
// the same invoice number.
const char* const version1Indexes[] = {
    // Numbers past INV99999 are empty text by the numbering rule; only real numbers must be unique.
    "CREATE UNIQUE INDEX invoices_inv_no ON INVOICES (inv_no) WHERE inv_no <> ''",
    "CREATE INDEX invoices_inv_date ON INVOICES (inv_date)",
    "CREATE INDEX invoices_inv_patient ON INVOICES (inv_patient)",
    "CREATE INDEX appointments_app_date ON APPOINTMENTS (app_date, app_doctor)",
    "CREATE INDEX patient_details_names ON PATIENT_DETAILS (patient_firstname, patient_lastname)",
    "CREATE INDEX rx_rx_patient ON rx (rx_patient)",
    "CREATE INDEX expenses_exp_date ON EXPENSES (exp_date)",
    "CREATE INDEX employees_emp_designation ON EMPLOYEES (emp_designation)",
    "CREATE INDEX rights_emp_login ON rights (emp_login)",
};

QString expand(const Dialect& d, QString columns)
{
    columns.replace(QLatin1String("{ID}"), d.counterPrimaryKey());
    columns.replace(QLatin1String("{DATETIME}"), d.dateTimeType());
    columns.replace(QLatin1String("{DATE}"), d.dateType());
    columns.replace(QLatin1String("{REAL}"), d.realType());
    columns.replace(QLatin1String("{MONEY}"), d.moneyType());
    return columns;
}

void migrateTo1(const QSqlDatabase& db)
{
    const Dialect d = Dialect::of(db);
    for (const TableDef& t : version1Tables) {
        sql::exec(
            db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), expand(d, QLatin1String(t.columns))));
    }
    for (const char* index : version1Indexes)
        sql::exec(db, QLatin1String(index));
    SeedData::apply(db);
}

// The owner's yearly figures sum invoices and expenses by month: these indexes hold
// every column those sums read, so a year is summed from the index alone.
void migrateFiguresIndexes(const QSqlDatabase& db)
{
    sql::exec(db,
        QStringLiteral("CREATE INDEX invoices_figures ON INVOICES"
                       " (inv_date, inv_doctor, inv_insurance, inv_charge, inv_paid)"));
    sql::exec(db, QStringLiteral("CREATE INDEX expenses_figures ON EXPENSES (exp_date, exp_category, exp_total)"));
}

// The expenses list pages by date and id, newest first, and is often narrowed to
// one category; the category trees read the children of each parent.
void migrateExpenseSearch(const QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS expenses_exp_date"));
    sql::exec(db, QStringLiteral("CREATE INDEX expenses_exp_date_id ON EXPENSES (exp_date, expId)"));
    sql::exec(db, QStringLiteral("CREATE INDEX expenses_exp_category ON EXPENSES (exp_category, exp_date)"));
    sql::exec(db, QStringLiteral("CREATE INDEX expense_category_parent ON EXPENSE_CATEGORY (exp_parentid, exp_name)"));
}

// The invoice grid pages through the newest invoices of a date range by (date, id).
// SQLite's index on inv_date already ends in the row id; PostgreSQL needs both columns.
void migrateInvoiceSearch(const QSqlDatabase& db)
{
    if (!Dialect::of(db).isSQLite())
        sql::exec(db, QStringLiteral("CREATE INDEX invoices_date_id ON INVOICES (inv_date, invId)"));
}

// The planner and the booking dialog: a doctor's appointments of one day (the
// overlap check and the planner's counts) and the exact look-up of a patient by
// first and last name without regard to case.
void migrateAppointmentLookups(const QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("CREATE INDEX appointments_doctor_date ON APPOINTMENTS (app_doctor, app_date)"));
    sql::exec(db,
        QStringLiteral("CREATE INDEX patient_details_upper_name ON PATIENT_DETAILS"
                       " ((UPPER(patient_firstname) || ' ' || UPPER(patient_lastname)))"));
}

// The patient file at a million patients: the search walks patients by first
// name, the patient list pages by file number, Save looks for duplicates by file,
// insurance and mobile number and by date of birth, and the search picks up what
// other workstations changed since it read the names by the change date.
void migratePatientSearch(const QSqlDatabase& db)
{
    for (const char* index : {
             "CREATE INDEX patient_details_firstname ON PATIENT_DETAILS (patient_firstname, patientId)",
             "CREATE INDEX patient_details_regno ON PATIENT_DETAILS (patient_regno, patientId)",
             "CREATE INDEX patient_details_mobileno ON PATIENT_DETAILS (patient_mobileno)",
             "CREATE INDEX patient_details_insurance_no ON PATIENT_DETAILS (patient_insurance_no)",
             "CREATE INDEX patient_details_dob ON PATIENT_DETAILS (patient_dob)",
             "CREATE INDEX patient_details_modified ON PATIENT_DETAILS (patient_date_modified)",
         })
        sql::exec(db, QLatin1String(index));
}

// A table whose changes the feed tells: its key (the id a change names) and whether its rows
// carry a row_version that every update raises.
struct Watched {
    const char* table;
    const char* key;
    bool versioned;
};

// SQLite: the triggers that append each insert, update and delete of `w` to `changes` (pruned
// to the newest rows as it grows), and raise the row's version on an update.
void addFeedTriggersSqlite(const QSqlDatabase& db, const Watched& w)
{
    const QString keep = QString::number(ChangeFeed::keptChanges);
    const QString table = QLatin1String(w.table);
    const QString key = QLatin1String(w.key);
    const QString name = QLatin1String(ChangeFeed::triggerPrefix) + table.toLower();
    const QString prune = QStringLiteral(" DELETE FROM changes WHERE seq <= last_insert_rowid() - %1;").arg(keep);
    const QString newVersion = w.versioned ? QStringLiteral("NEW.row_version") : QStringLiteral("0");
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN"
                       " INSERT INTO changes (table_name, row_id, version) VALUES ('%2', NEW.%3, %4);%5 END")
            .arg(name, table, key, newVersion, prune));
    QString update = QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE ON %2 BEGIN").arg(name, table);
    if (w.versioned)
        update
            += QStringLiteral(" UPDATE %1 SET row_version = OLD.row_version + 1 WHERE rowid = NEW.rowid;").arg(table);
    update += QStringLiteral(" INSERT INTO changes (table_name, row_id, version)"
                             " SELECT '%1', OLD.%2, NULL WHERE OLD.%2 IS NOT NEW.%2;"
                             " INSERT INTO changes (table_name, row_id, version) VALUES ('%1', NEW.%2, %3);")
                  .arg(table, key, w.versioned ? QStringLiteral("OLD.row_version + 1") : QStringLiteral("0"));
    sql::exec(db, update + prune + QStringLiteral(" END"));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN"
                       " INSERT INTO changes (table_name, row_id, version) VALUES ('%2', OLD.%3, NULL);%4 END")
            .arg(name, table, key, prune));
}

// PostgreSQL: the trigger that raises NOTIFY for each changed row of `w` (quiet while a whole
// database is copied), and the one that raises the row's version on an update.
void addFeedTriggersPostgres(const QSqlDatabase& db, const Watched& w)
{
    const QString quiet = QLatin1String(ChangeFeed::quietSetting);
    const QString channel = QLatin1String(ChangeFeed::channel);
    const QString table = QLatin1String(w.table);
    const QString key = QLatin1String(w.key);
    const QString name = QLatin1String(ChangeFeed::triggerPrefix) + table.toLower();
    if (w.versioned)
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER version_%1 BEFORE UPDATE ON %2 FOR EACH ROW"
                           " EXECUTE PROCEDURE halvern_bump_version()")
                .arg(table.toLower(), table));
    const QString newVersion = w.versioned ? QStringLiteral("NEW.row_version::text") : QStringLiteral("'0'");
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                       " IF current_setting('%2', true) = 'on' THEN RETURN NULL; END IF;"
                       " IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.%3 IS DISTINCT FROM NEW.%3) THEN"
                       "  PERFORM pg_notify('%4', '%5:' || OLD.%3 || ':-');"
                       " END IF;"
                       " IF TG_OP <> 'DELETE' THEN PERFORM pg_notify('%4', '%5:' || NEW.%3 || ':' || %6); END IF;"
                       " RETURN NULL; END $$")
            .arg(name, quiet, key, channel, table, newVersion));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE PROCEDURE %1()")
            .arg(name, table));
}

void addFeedTriggers(const QSqlDatabase& db, const Watched& w)
{
    if (Dialect::of(db).isSQLite())
        addFeedTriggersSqlite(db, w);
    else
        addFeedTriggersPostgres(db, w);
}

// Several workstations on one database. Each row two of them may edit carries a version that
// every update raises (by trigger, so no writer can forget it: a store's update names the version
// it read and changes nothing when another workstation got there first). Every insert, update
// and delete of a table the screens show is told to the change feed, in commit order: SQLite
// appends it to `changes` (pruned to the newest rows as it grows), PostgreSQL raises NOTIFY.
void migrateRowVersionsAndFeed(const QSqlDatabase& db)
{
    const Watched watched[] = {
        {"setup", "setupId", true},
        {"TIMINGS", "timeId", false},
        {"rights", "rightsId", true},
        {"EMPLOYEES", "empId", true},
        {"DESIGNATIONS", "desigId", true},
        {"PATIENT_DETAILS", "patientId", true},
        {"APPOINTMENTS", "appId", true},
        {"rx", "rxid", true},
        {"DISEASES", "diseaseId", true},
        {"rxphotos", "patientId", true},
        {"TREATMENTS", "treatId", true},
        {"PATIENT_INSURANCES", "insId", true},
        {"ins_price", "ins_compid", true},
        {"INVOICES", "invId", true},
        {"INV_TREATMENTS", "treat_invId", true},
        {"EXPENSE_CATEGORY", "exp_catId", true},
        {"EXPENSES", "expId", true},
    };
    for (const Watched& w : watched) {
        if (w.versioned)
            sql::exec(db,
                QStringLiteral("ALTER TABLE %1 ADD COLUMN row_version INTEGER NOT NULL DEFAULT 1")
                    .arg(QLatin1String(w.table)));
    }
    if (Dialect::of(db).isSQLite())
        sql::exec(db,
            QStringLiteral("CREATE TABLE changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, table_name TEXT NOT NULL,"
                           " row_id INTEGER NOT NULL, version INTEGER)"));
    else
        sql::exec(db,
            QStringLiteral("CREATE OR REPLACE FUNCTION halvern_bump_version() RETURNS trigger LANGUAGE plpgsql AS"
                           " $$ BEGIN NEW.row_version := OLD.row_version + 1; RETURN NEW; END $$"));
    for (const Watched& w : watched)
        addFeedTriggers(db, w);
}

// A patient's appointments by status: the no-shows the booking dialog counts, and
// the booking that closes a patient's recall.
void migrateAppointmentsByPatient(const QSqlDatabase& db)
{
    sql::exec(
        db, QStringLiteral("CREATE INDEX appointments_patient_status ON APPOINTMENTS (app_patientId, app_status)"));
}

// The day close: each close of a day (its Z number, totals, who and when), its printed
// lines, and what each invoice stood at when its day was closed. A close is never changed:
// triggers refuse it (a restore or a copy of the whole database steps around them, as it does
// around the feed's). Changes to an invoice of a closed day are noted for the next close,
// which lists them as corrections.
void migrateDayClose(const QSqlDatabase& db)
{
    const Dialect d = Dialect::of(db);
    const bool sqlite = d.isSQLite();
    sql::exec(db,
        QStringLiteral("CREATE TABLE DAY_CLOSES (%1)")
            .arg(expand(d,
                QStringLiteral("closeId {ID}, close_z INTEGER NOT NULL UNIQUE, close_day {DATE} NOT NULL UNIQUE,"
                               " close_at {DATETIME}, close_by INTEGER, close_by_name TEXT, close_invoices INTEGER,"
                               " close_charge {MONEY}, close_paid {MONEY}, close_balance {MONEY},"
                               " close_unbilled INTEGER, close_corrections INTEGER"))));
    sql::exec(db,
        QStringLiteral("CREATE TABLE DAY_CLOSE_LINES (%1)")
            .arg(expand(d,
                QStringLiteral("lineId {ID}, line_close INTEGER NOT NULL, line_section INTEGER NOT NULL,"
                               " line_order INTEGER NOT NULL, line_name TEXT, line_day {DATE}, line_count INTEGER,"
                               " line_charge {MONEY}, line_paid {MONEY}, line_balance {MONEY}"))));
    sql::exec(db,
        QStringLiteral("CREATE INDEX day_close_lines_close ON DAY_CLOSE_LINES (line_close, line_section,"
                       " line_order)"));
    sql::exec(db,
        QStringLiteral("CREATE TABLE DAY_CLOSE_INVOICES (%1)")
            .arg(expand(d,
                QStringLiteral("snap_close INTEGER NOT NULL, snap_invoice INTEGER NOT NULL, snap_day {DATE},"
                               " snap_no TEXT, snap_charge {MONEY}, snap_paid {MONEY},"
                               " PRIMARY KEY (snap_invoice, snap_close)"))));
    sql::exec(db, QStringLiteral("CREATE TABLE DAY_CLOSE_PENDING (pending_invoice INTEGER PRIMARY KEY)"));

    const QString prefix = QLatin1String(ChangeFeed::triggerPrefix);
    const QString refusal = QStringLiteral("A day close is never changed.");
    const QStringList frozen {
        QStringLiteral("DAY_CLOSES"), QStringLiteral("DAY_CLOSE_LINES"), QStringLiteral("DAY_CLOSE_INVOICES")};
    if (sqlite) {
        for (const QString& table : frozen) {
            for (const QString& op : {QStringLiteral("UPDATE"), QStringLiteral("DELETE")})
                sql::exec(db,
                    QStringLiteral("CREATE TRIGGER %1frozen_%2_%3 BEFORE %4 ON %5 BEGIN SELECT RAISE(ABORT, '%6'); END")
                        .arg(prefix, table.toLower(), op.toLower(), op, table, refusal));
        }
        // Dates may carry a clock time in SQLite: the day is its first ten characters.
        const QString closed = QStringLiteral("EXISTS (SELECT 1 FROM DAY_CLOSES WHERE close_day = date(%1.inv_date))");
        const QString note
            = QStringLiteral("INSERT OR IGNORE INTO DAY_CLOSE_PENDING (pending_invoice) VALUES (%1.invId);");
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1dayclose_watch_insert AFTER INSERT ON INVOICES WHEN %2 BEGIN %3 END")
                .arg(prefix, closed.arg(QStringLiteral("NEW")), note.arg(QStringLiteral("NEW"))));
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1dayclose_watch_update AFTER UPDATE ON INVOICES WHEN %2 OR %3 BEGIN %4 END")
                .arg(prefix, closed.arg(QStringLiteral("OLD")), closed.arg(QStringLiteral("NEW")),
                    note.arg(QStringLiteral("NEW"))));
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1dayclose_watch_delete AFTER DELETE ON INVOICES WHEN %2 BEGIN %3 END")
                .arg(prefix, closed.arg(QStringLiteral("OLD")), note.arg(QStringLiteral("OLD"))));
        return;
    }
    const QString quiet = QLatin1String(ChangeFeed::quietSetting);
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1dayclose_frozen() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                       " IF current_setting('%2', true) = 'on' THEN"
                       "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW;"
                       " END IF;"
                       " RAISE EXCEPTION '%3'; END $$")
            .arg(prefix, quiet, refusal));
    for (const QString& table : frozen)
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1frozen_%2 BEFORE UPDATE OR DELETE ON %3 FOR EACH ROW"
                           " EXECUTE PROCEDURE %1dayclose_frozen()")
                .arg(prefix, table.toLower(), table));
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1dayclose_watch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                       " IF current_setting('%2', true) = 'on' THEN RETURN NULL; END IF;"
                       " IF TG_OP <> 'INSERT' AND EXISTS (SELECT 1 FROM DAY_CLOSES WHERE close_day = OLD.inv_date) THEN"
                       "  INSERT INTO DAY_CLOSE_PENDING (pending_invoice) VALUES (OLD.invId) ON CONFLICT DO NOTHING;"
                       " END IF;"
                       " IF TG_OP <> 'DELETE' AND EXISTS (SELECT 1 FROM DAY_CLOSES WHERE close_day = NEW.inv_date) THEN"
                       "  INSERT INTO DAY_CLOSE_PENDING (pending_invoice) VALUES (NEW.invId) ON CONFLICT DO NOTHING;"
                       " END IF;"
                       " RETURN NULL; END $$")
            .arg(prefix, quiet));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER %1dayclose_watch AFTER INSERT OR UPDATE OR DELETE ON INVOICES FOR EACH ROW"
                       " EXECUTE PROCEDURE %1dayclose_watch()")
            .arg(prefix));
}

// Recalls: a patient to be called back in a month, for a reason from a short list the
// clinic edits, with the attempts made to reach him. Booking an appointment for the patient
// (by any way: the booking dialog, a follow-up, an import) closes his open recalls, in the
// same statement; a copy of a whole database steps around it, as around the feed.
void migrateRecalls(const QSqlDatabase& db)
{
    const Dialect d = Dialect::of(db);
    sql::exec(db,
        QStringLiteral("CREATE TABLE RECALL_REASONS (%1)")
            .arg(expand(d,
                QStringLiteral("reasonId {ID}, reason_name TEXT NOT NULL, reason_status INTEGER NOT NULL"
                               " DEFAULT 1"))));
    sql::exec(db,
        QStringLiteral("CREATE TABLE RECALLS (%1)")
            .arg(expand(d,
                QStringLiteral("recallId {ID}, recall_patient INTEGER NOT NULL, recall_month {DATE} NOT NULL,"
                               " recall_reason INTEGER, recall_notes TEXT, recall_status INTEGER NOT NULL DEFAULT 1,"
                               " recall_no_contact INTEGER NOT NULL DEFAULT 0, recall_appointment INTEGER,"
                               " recall_made_by INTEGER, recall_date_created {DATE},"
                               " row_version INTEGER NOT NULL DEFAULT 1"))));
    sql::exec(db, QStringLiteral("CREATE INDEX recalls_month ON RECALLS (recall_month, recallId)"));
    sql::exec(db, QStringLiteral("CREATE INDEX recalls_patient ON RECALLS (recall_patient, recall_status)"));
    sql::exec(db,
        QStringLiteral("CREATE TABLE RECALL_ATTEMPTS (%1)")
            .arg(expand(d,
                QStringLiteral("attemptId {ID}, attempt_recall INTEGER NOT NULL, attempt_date {DATE},"
                               " attempt_outcome INTEGER NOT NULL, attempt_by INTEGER"))));
    sql::exec(db, QStringLiteral("CREATE INDEX recall_attempts_recall ON RECALL_ATTEMPTS (attempt_recall, attemptId)"));
    for (const char* reason : {"Check-up", "Test results", "Next treatment", "Vaccination"})
        sql::exec(db, QStringLiteral("INSERT INTO RECALL_REASONS (reason_name, reason_status) VALUES (?, 1)"),
            {QString::fromLatin1(reason)});

    const QString prefix = QLatin1String(ChangeFeed::triggerPrefix);
    // 2 = closed by a booking; booked and waiting appointments count.
    const QString close = QStringLiteral("UPDATE RECALLS SET recall_status = 2, recall_appointment = NEW.appId"
                                         " WHERE recall_patient = NEW.app_patientId AND recall_status = 1;");
    if (d.isSQLite()) {
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1recall_booked AFTER INSERT ON APPOINTMENTS"
                           " WHEN NEW.app_status IN (1, 2) BEGIN %2 END")
                .arg(prefix, close));
        sql::exec(db,
            QStringLiteral("CREATE TRIGGER %1recalls_version AFTER UPDATE ON RECALLS BEGIN"
                           " UPDATE RECALLS SET row_version = OLD.row_version + 1 WHERE rowid = NEW.rowid; END")
                .arg(prefix));
        return;
    }
    sql::exec(db,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1recall_booked() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                       " IF current_setting('%2', true) = 'on' THEN RETURN NULL; END IF;"
                       " IF NEW.app_status IN (1, 2) THEN %3 END IF; RETURN NULL; END $$")
            .arg(prefix, QLatin1String(ChangeFeed::quietSetting), close));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER %1recall_booked AFTER INSERT ON APPOINTMENTS FOR EACH ROW"
                       " EXECUTE PROCEDURE %1recall_booked()")
            .arg(prefix));
    sql::exec(db,
        QStringLiteral("CREATE TRIGGER version_recalls BEFORE UPDATE ON RECALLS FOR EACH ROW"
                       " EXECUTE PROCEDURE halvern_bump_version()"));
}

// The front desk's lists follow other workstations too: recalls with their calls and reasons,
// and the day closes, are told to the change feed. A call names its recall. The recalls' own
// version trigger gives way to the feed's, which raises the version as every watched table's does.
void migrateFrontDeskFeed(const QSqlDatabase& db)
{
    const QString prefix = QLatin1String(ChangeFeed::triggerPrefix);
    if (Dialect::of(db).isSQLite())
        sql::exec(db, QStringLiteral("DROP TRIGGER %1recalls_version").arg(prefix));
    else
        sql::exec(db, QStringLiteral("DROP TRIGGER version_recalls ON RECALLS"));
    const Watched watched[] = {
        {"RECALLS", "recallId", true},
        {"RECALL_ATTEMPTS", "attempt_recall", false},
        {"RECALL_REASONS", "reasonId", false},
        {"DAY_CLOSES", "closeId", false},
    };
    for (const Watched& w : watched)
        addFeedTriggers(db, w);
}

// Who did what: the append-only, chained trail of events that the tables' triggers write, and
// the failed logins of each account, kept across restarts.
void migrateAuditTrail(const QSqlDatabase& db)
{
    AuditTrail::createSchema(db);
    sql::exec(db,
        QStringLiteral("CREATE TABLE login_failures (login_key TEXT PRIMARY KEY, failures INTEGER NOT NULL,"
                       " locked_until BIGINT)"));
}

const std::function<void(const QSqlDatabase&)> migrations[] = {
    migrateTo1,
    migrateFiguresIndexes,
    migrateExpenseSearch,
    migrateInvoiceSearch,
    migrateAppointmentLookups,
    migratePatientSearch,
    migrateRowVersionsAndFeed,
    migrateAppointmentsByPatient,
    migrateDayClose,
    migrateRecalls,
    migrateFrontDeskFeed,
    migrateAuditTrail,
};

} // namespace

int Schema::latestVersion() { return int(std::size(migrations)); }

int Schema::currentVersion(const QSqlDatabase& db)
{
    if (!db.tables().contains(QStringLiteral("schema_version"), Qt::CaseInsensitive))
        return 0;
    const QVariant v = sql::scalar(db, QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return v.isNull() ? 0 : v.toInt();
}

bool Schema::migrate(const QSqlDatabase& db) { return migrateUpTo(db, latestVersion()); }

bool Schema::migrateUpTo(const QSqlDatabase& db, int version)
{
    version = std::clamp(version, 1, latestVersion());
    // Up to date already: nothing to lock. Versions only ever grow.
    const int found = currentVersion(db);
    if (found >= version && found <= latestVersion())
        return false;
    // Everything from the look at the tables to the last step runs under the write lock, so two
    // programs starting on one new database cannot both find it empty and both fill it.
    Transaction tx(db);
    const QString lock = Dialect::of(db).lockSchema();
    if (!lock.isEmpty())
        sql::exec(db, lock);
    bool created = false;
    if (!db.tables().contains(QStringLiteral("schema_version"), Qt::CaseInsensitive)) {
        const bool empty = db.tables().isEmpty();
        if (!empty && !looksLikeClinicDatabase(db))
            throw DbError(QStringLiteral("The database holds tables of another program; it was left untouched."));
        created = empty;
        sql::exec(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied %1)")
                .arg(Dialect::of(db).dateType()));
    }
    const int current = currentVersion(db);
    if (current > latestVersion())
        throw DbError(QStringLiteral("The database was made by a newer version of Halvern (schema %1); "
                                     "this program knows schema %2.")
                          .arg(current)
                          .arg(latestVersion()));
    // The connection's trail triggers name the columns of the tables: they are made again after
    // the tables changed (a rolled-back migration brings them back as they were).
    AuditTrail::detach(db);
    for (int v = current + 1; v <= version; ++v) {
        Transaction step(db);
        migrations[v - 1](db);
        sql::exec(db, QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"),
            {v, QDate::currentDate()});
        step.commit();
    }
    tx.commit();
    AuditTrail::attach(db);
    return created;
}

QStringList Schema::tableNames()
{
    QStringList names;
    for (const TableDef& t : version1Tables)
        names << QString::fromLatin1(t.name).toLower();
    return names;
}

QStringList Schema::laterTableNames()
{
    return {QStringLiteral("day_closes"), QStringLiteral("day_close_lines"), QStringLiteral("day_close_invoices"),
        QStringLiteral("day_close_pending"), QStringLiteral("recall_reasons"), QStringLiteral("recalls"),
        QStringLiteral("recall_attempts")};
}

QStringList Schema::reportedLaterTableNames()
{
    return {QStringLiteral("day_closes"), QStringLiteral("day_close_lines"), QStringLiteral("recalls"),
        QStringLiteral("recall_reasons"), QStringLiteral("recall_attempts")};
}

bool Schema::looksLikeClinicDatabase(const QSqlDatabase& db)
{
    const QStringList present = db.tables();
    for (const QString& name : tableNames()) {
        if (!present.contains(name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace halvern
