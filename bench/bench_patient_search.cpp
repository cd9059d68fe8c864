// The patient boxes at a million patients, on SQLite and on PostgreSQL, as a user meets them:
//  1. typing from the moment the screen opens, while the directory's copy is read: the longest
//     stall of the screen's thread (a 5 ms timer's longest wait) and each keystroke's answer;
//  2. typing after 5,000 and after 50,000 patients were changed today by another connection;
//  3. a patient another connection inserts: how long until the boxes find it;
//  4. the Patient File's, invoice, booking and medical records boxes: wall time per keystroke;
//  5. a cold start: the copy read with the database file's pages dropped from the OS cache
//     where the machine allows it (--drop-caches, as root), else the first read of the run.
// Every figure is wall clock (median, p99, max) with the load average beside it; the CPU time of
// this process is given too. Goals: no stall over 16 ms, p99 of a keystroke 16 ms or less, a
// new patient found within 2 s.
//   bench_patient_search [--patients N] [--engine sqlite|postgresql|both] [--folder DIR]
//                        [--keep] [--reuse] [--drop-caches] [--memory] [--loading-only]
// --keep leaves the databases (SQLite under --folder, PostgreSQL halvern_bench_patients) for
// --reuse, which skips building them. --memory opens the program's main window with the Patient
// File on the kept database and gives the resident memory once the copy is read. --loading-only
// stops after typing while the copy is read.
// PostgreSQL: HALVERN_BENCH_PG (else HALVERN_TEST_PG), the URL of a server database from which
// the benchmark makes its own database. Generated databases stay out of the repository.
#include "BenchClock.h"
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/ScreenKeys.h"
#include "data/ChangeFeed.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "patients/PatientBox.h"
#include "patients/PatientDirectory.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <time.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Shared by every report below; say flushes it after each line, so results appear while later,
// long stages are still running.
QTextStream out(stdout);

// Deterministic generator: the same seed gives the same sequence, so repeated builds hold the same
// names and numbers.
class Random {
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next()
    {
        // Each call advances the state by a fixed step and then scrambles it with shifts and
        // multiplies; the state alone decides what comes next.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Needs n > 0 and returns a value in 0..n-1; for example, below(12) picks one of the 12
    // doctors.
    int below(int n) { return int(next() % quint64(n)); }
    // Skewed towards the front of a list, as real names are.
    int skewed(int n)
    {
        // u lies in [0, 1) in steps of one millionth, and squaring it crowds results towards low
        // indices. For n = 100, u = 0.5 gives 25, so half of all draws fall in the first quarter
        // of the list; the min caps the index at n - 1.
        const double u = double(next() % 1000000) / 1000000.0;
        return std::min(n - 1, int(n * u * u));
    }

private:
    quint64 m_state;
};

// Split on single spaces, so each entry must be one word with exactly one space between entries.
const QStringList firstNames = QStringLiteral(
    "Mohammed Ahmed Fatima Aisha Omar Mariam Ali Sara John Maria Priya Rahul Khalid Noura Hassan Layla Joseph Anna "
    "Youssef Hessa Rashid Amna Imran Ayesha Thomas Grace Saeed Reem Karim Nour Vikram Deepa Jose Joy Sultan Shamma "
    "Faisal Latifa Arjun Meera Bilal Zainab Daniel Emma Tarek Dina Hamdan Maitha Suresh Lakshmi Usman Hira Mark "
    "Kristine "
    "Walid Rania Sami Yasmin Anil Kavya Hamza Sana Carlo Camille James Sophie Liam Siobhan Chinedu Amara Kamau Wanjiru "
    "Reza Shirin Dmitry Olga Majid Afra Ravi Anjali Nikhil Neha Ziad Salma Rami Farah Obaid Moza Renato Rowena Conor "
    "Niamh Tunde Ngozi Mehdi Parisa Sergey Irina Abdulla Alia Aditya Shalini Zubair Sadia Paolo Jasmine Oliver Hannah "
    "Sean Aoife Emeka Chioma Brian Mercy Amir Neda Ivan Tatiana")
                                   .split(u' ');
// An underscore joins the parts of a surname of several words so the split keeps it whole. The
// replace then turns it back into a space, which the typed texts with spaces can match.
const QStringList lastNames = QStringLiteral(
    "Al_Mansoori Khan Nair Haddad Santos Smith Al_Shamsi Patel Khoury Reyes Sharma Al_Falasi Menon Nasser Cruz Taylor "
    "Al_Muhairi Pillai Saleh Bautista Brown Al_Ketbi Iyer Farouk Garcia Wilson Al_Nuaimi Reddy Mansour Mendoza Johnson "
    "Al_Suwaidi Kumar Darwish Villanueva Miller Al_Marri D'Souza Aziz Dela_Cruz Evans Al_Hammadi D'Costa Khalil Ramos "
    "Clarke Al_Mazrouei Fernandes El_Sayed Aquino Robinson Al_Dhaheri Varghese Abdel_Rahman O'Brien Wright Bin_Lootah "
    "Gupta Barakat O'Connor Murphy Al_Zarooni Joshi Hijazi O'Neill Walsh Al_Qasimi Mathew Sabbagh O'Sullivan Byrne "
    "Qureshi Siddiqui Malik Butt Chaudhry Sheikh Raza Okafor Adeyemi Okonkwo Balogun Nwosu Eze Mwangi Odhiambo Kariuki "
    "Njoroge Wafula Hosseini Rahimi Karimi Tehrani Ahmadi Moradi Ivanov Petrov Smirnov Kovalenko Shevchenko Kelly")
                                  .split(u' ')
                                  .replaceInStrings(QStringLiteral("_"), QStringLiteral(" "));
// One patient in ten thousand carries a name of its own kind: the rare texts.
const QStringList rareNames = {"Xiomara", "Zbigniew", "Quetzalli", "Yzabel", "Oksana", "Vojtech", "Fjodor", "Ljubica"};

// Every prefix of each text is one keystroke.
const QStringList typedTexts = {"mohammed", "al mansoori", "khan", "zq", "xiomara", "o'b", "qu", "y", "ae", "050",
    "0501234", "00042", "123456", "99", "priya", "zbig", "d'c", "sm", "kw", "ljub"};
// The booking box looks for full names.
const QStringList typedNames
    = {"mohammed al", "anna smith", "zbigniew", "o'b", "y", "sara khan", "ljubica", "kw", "priya nair", "ae"};

// Samples in milliseconds for one measured kind. Percentiles are taken from a sorted copy, so ms
// keeps the order in which samples were recorded.
struct Timing {
    QList<double> ms;
    double percentile(double p) const
    {
        // An empty list reads as 0.
        if (ms.isEmpty())
            return 0;
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        // Nearest-rank percentile. With 20 samples, p = 0.5 gives ceil(10) - 1 = 9, the tenth
        // smallest, and p = 0.99 gives ceil(19.8) - 1 = 19, the largest. The clamp keeps very
        // small p at index 0.
        const int i = std::clamp(int(std::ceil(p * s.size())) - 1, 0, int(s.size()) - 1);
        return s.at(i);
    }
    QString summary() const
    {
        // max is the 1.0 percentile, the largest sample; the count shows how many samples stand
        // behind the figures.
        return QStringLiteral("median %1 ms, p99 %2 ms, max %3 ms over %4")
            .arg(percentile(0.5), 0, 'f', 2)
            .arg(percentile(0.99), 0, 'f', 2)
            .arg(percentile(1.0), 0, 'f', 2)
            .arg(ms.size());
    }
};

// The one-minute load average is printed beside every figure, so a busy machine can be told apart
// from a slow result. It reads "unknown" when getloadavg returns no sample.
QString loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? QString::number(load[0], 'f', 1) : QStringLiteral("unknown");
}

// Reads the VmRSS line of Linux's /proc/self/status, which is given in kB: "VmRSS:   123456 kB"
// gives 123456 / 1024 = 120 MB, rounded down. Returns -1 when the file cannot be opened or has no
// such line.
long residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// Every report line goes through here, carrying the load average at the moment it is printed.
void say(const QString& label, const QString& text)
{
    out << label << ": " << text << " (load average " << loadAverage() << ")\n";
    out.flush();
}

// Fills a migrated database with 12 doctors, 6 insurers and the given number of patients, all in
// one transaction committed at the end.
void buildClinic(const QSqlDatabase& db, int patients)
{
    const bool sqlite = Dialect::of(db).isSQLite();
    Random rng(20261213);
    const QDate today = QDate::currentDate();
    Transaction tx(db);
    // Made as a restore makes a clinic: one "everything changed", not a change per row.
    ChangeFeed::BulkWrite quiet(db);
    QList<qint64> doctors;
    // Doctors take names at fixed, spaced indices rather than from rng, so the generator's
    // sequence for patients is unaffected by them.
    for (int d = 0; d < 12; ++d) {
        doctors << sql::insert(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation,"
                           " emp_sex, emp_nationality, emp_status, emp_dept) VALUES (?, ?, 'D', 4, 203, 1, 1)"),
            {firstNames.at(d * 7), lastNames.at(d * 5)}, QStringLiteral("empId"));
    }
    // Insurer ids 1 to 6 are the range patients draw from below. Patients who draw 0 get no
    // insurer id and the insurance number "0".
    for (int c = 1; c <= 6; ++c)
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country) VALUES (?, ?, 203)"),
            {c, QStringLiteral("Insurance Company %1").arg(c)});

    const QString columns = QStringLiteral(
        "patientId, patient_firstname, patient_lastname, patient_regno, patient_doctor, patient_insurance, patient_dob,"
        " patient_mobileno, patient_phoneno, patient_fax, patient_city, patient_sex, patient_nationality,"
        " patient_title, patient_disease, patient_insurance_no, patient_image, patient_status, patient_date_created,"
        " patient_date_modified");
    // Must equal both the number of names in columns and the number of values appended per
    // patient, since binding is by position.
    const int perRow = 20;
    // SQLite gets one row per statement. PostgreSQL gets 2000 / 20 = 100 rows, that is 2000 bound
    // values per statement.
    const int rowsPerStatement = sqlite ? 1 : 2000 / perRow;
    auto statement = [&](int rows) {
        // Builds "(?, ..., ?)" with perRow placeholders, then repeats it rows times, separated by
        // commas.
        QString row = u'(' + QStringLiteral("?, ").repeated(perRow - 1) + QStringLiteral("?)");
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << row;
        return QStringLiteral("INSERT INTO PATIENT_DETAILS (%1) VALUES %2")
            .arg(columns, all.join(QStringLiteral(", ")));
    };
    QSqlQuery full(db);
    // The statement for a full batch is prepared once and reused; only a shorter final batch needs
    // a statement of its own.
    full.prepare(statement(rowsPerStatement));
    QVariantList pending;
    // Sends the pending values as one statement; any failure throws, and main reports it. For
    // example, on PostgreSQL with 1,000,050 patients, 10,000 flushes use full and the last one,
    // holding 50 rows, uses partial.
    auto flush = [&] {
        const int rows = int(pending.size()) / perRow;
        if (rows == 0)
            return;
        QSqlQuery partial(db);
        // full is used only for a complete batch, because its placeholder count would not match a
        // shorter one. partial is prepared only when it is actually used.
        QSqlQuery& q = rows == rowsPerStatement ? full : partial;
        if (&q == &partial)
            partial.prepare(statement(rows));
        // Value i belongs to row i / perRow and column i % perRow, in the order the values were
        // appended.
        for (int i = 0; i < pending.size(); ++i)
            q.bindValue(i, pending.at(i));
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        pending.clear();
    };
    for (int id = 1; id <= patients; ++id) {
        // About one patient in ten thousand takes a first name from the rare list.
        const bool rare = rng.below(10000) == 0;
        const QString first
            = rare ? rareNames.at(rng.below(int(rareNames.size()))) : firstNames.at(rng.skewed(int(firstNames.size())));
        const QString last = lastNames.at(rng.skewed(int(lastNames.size())));
        // Mobile numbers are ten characters: "05", one digit, then seven zero-padded digits.
        const QString mobile = QStringLiteral("05%1%2").arg(rng.below(10)).arg(rng.below(10000000), 7, 10, QChar(u'0'));
        // Six patients in ten draw an insurer id from 1 to 6; the rest get 0.
        const int insurance = rng.below(10) < 6 ? 1 + rng.below(6) : 0;
        // Creation dates, also used as modification dates, fall 1 to 2000 days before today. So
        // only rows that run's update touches carry today's date.
        const QDate created = today.addDays(-1 - rng.below(2000));
        // Values follow the order of columns. Id 42 gets file number "00042", a text that is typed
        // later; ids above 99999 keep all their digits. About one patient in three gets a
        // landline, and one in fifty gets status 0.
        pending << id << first << last << QStringLiteral("%1").arg(id, 5, 10, QChar(u'0')) << doctors.at(rng.below(12))
                << insurance << today.addDays(-rng.below(30000)) << mobile
                << (rng.below(3) == 0 ? QStringLiteral("04%1").arg(rng.below(10000000), 7, 10, QChar(u'0')) : QString())
                << QString() << QStringLiteral("Dubai") << 1 + rng.below(2) << 203 << 1 + rng.below(3) << QString()
                << (insurance ? QStringLiteral("P-%1").arg(id) : QStringLiteral("0")) << QString()
                << (rng.below(50) == 0 ? 0 : 1) << created << created;
        // Sends as soon as one full batch has been collected; on SQLite that is after every
        // patient.
        if (pending.size() == rowsPerStatement * perRow)
            flush();
    }
    // Sends the rows left over when patients is not a multiple of rowsPerStatement.
    flush();
    // finish is called before commit, so it runs inside the same transaction as the rows.
    quiet.finish();
    tx.commit();
    // Refreshes the planner's statistics after the bulk load. On PostgreSQL, VACUUM cannot run
    // inside a transaction block, so this step comes after the commit.
    sql::exec(db, sqlite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

// A box as one of the screens has it.
struct BoxKind {
    const char* name;
    PatientBox::Options options;
    // Points at one of the lists above, which outlive every use.
    const QStringList* texts;
};

// The first kind is also the box typed into while the copy is read and while the other connection
// makes its changes. The booking box types typedNames; the others type typedTexts.
const BoxKind boxKinds[] = {
    {"Patient File", {.match = PatientTextMatch::EachText, .knownDoctor = true, .knownInsurance = true}, &typedTexts},
    {"invoices", {.match = PatientTextMatch::EachText, .knownInsurance = true}, &typedTexts},
    {"booking", {.match = PatientTextMatch::FullName, .activeOnly = true, .pickExactName = true}, &typedNames},
    {"medical records", {.match = PatientTextMatch::FullNameOrNumbers, .trimmed = true}, &typedTexts},
};

// The box becomes a child of parent. run deletes each box it makes for the per-screen stage once
// that box is measured.
PatientBox* makeBox(PatientDirectory& d, const BoxKind& kind, QWidget* parent)
{
    return new PatientBox(d, QStringLiteral("box"), QStringLiteral("list"),
        {{PatientBox::Column::FirstName, QStringLiteral("Firstname")},
            {PatientBox::Column::LastName, QStringLiteral("Lastname")},
            {PatientBox::Column::Mobile, QStringLiteral("Mobile #")},
            {PatientBox::Column::FileNumber, QStringLiteral("File #")}},
        kind.options, parent);
}

// One keystroke as the user makes it: the text changes and the box reacts, on this thread.
double keystroke(PatientBox* box, const QString& text)
{
    // The time covers only the work done synchronously inside setText and the emitted signal.
    // Answers that arrive later through the event loop are measured in run as the answer time.
    QElapsedTimer t;
    t.start();
    box->setText(text);
    // Raised by hand after setText, so the box's handling of edited text runs as it would for
    // typed input.
    Q_EMIT box->textEdited(text);
    return t.nsecsElapsed() / 1e6;
}

// Types every prefix of every text: "khan" gives "k", "kh", "kha" and "khan", four keystrokes. CPU
// time per keystroke is collected only when cpu is given.
Timing typeEverything(PatientBox* box, const QStringList& texts, Timing* cpu = nullptr)
{
    Timing all;
    for (const QString& text : texts) {
        for (int k = 1; k <= text.size(); ++k) {
            const double before = cpuMilliseconds();
            all.ms << keystroke(box, text.left(k));
            if (cpu)
                cpu->ms << cpuMilliseconds() - before;
        }
    }
    return all;
}

// The screen's thread between keystrokes: asleep in its event loop as in the program, not
// polling (a polling loop would take a core from the copy's reader and the server).
void spin(int ms)
{
    // A nested event loop ended by a precise single-shot timer, so queued events and timers are
    // delivered during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The screen's thread: a timer that should fire every 5 ms; its longest wait beyond that.
struct StallMeter {
    // Starts measuring as soon as it is constructed and keeps going until it is destroyed.
    StallMeter()
    {
        timer.setInterval(5);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = clock.nsecsElapsed() / 1e6;
            if (last >= 0) {
                // Lateness beyond the 5 ms interval: ticks at 100 ms and 127 ms give 22 ms, which
                // is kept as a stall because it exceeds 16. The first tick only sets last.
                const double waited = now - last - 5;
                longest = std::max(longest, waited);
                if (waited > 16)
                    over.append({now, waited});
            }
            last = now;
        });
        clock.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    // Stays -1 until the first tick, so no lateness is computed against the meter's start.
    double last = -1;
    double longest = 0;
    QList<std::pair<double, double>> over; // (when, how long) of every stall over 16 ms
};

void dropCaches(bool wanted, const QString& label)
{
    if (!wanted)
        return;
    ::sync();
    // ::sync first writes dirty pages out so they can be dropped. Writing "1" to drop_caches frees
    // the clean page cache on Linux, which requires root.
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    // Counts as success only when both bytes are written. Otherwise the run carries on, and the
    // report notes that this is merely the run's first read.
    if (drop.open(QIODevice::WriteOnly) && drop.write("1\n") == 2) {
        drop.close();
        say(label, QStringLiteral("dropped the OS page cache"));
    } else {
        say(label, QStringLiteral("cannot drop the OS page cache here: this is the first read of the run"));
    }
}

// Runs stages 1 and 5, then 4, then 2 and 3 on one database, reporting each. With reuse, the
// database is taken as already built; url opens the second connection.
void run(const QString& label, const QSqlDatabase& db, const QString& url, int patients, bool reuse, bool drop,
    bool loadingOnly)
{
    QElapsedTimer t;
    if (!reuse) {
        t.start();
        buildClinic(db, patients);
        say(label, QStringLiteral("%1 patients built in %2 s").arg(patients).arg(t.elapsed() / 1000.0));
    }
    dropCaches(drop, label);

    // 1 and 5: the screen opens; typing starts at once while the copy is read.
    PatientDirectory::setReadAtOnceBelow(0);
    // Every box made here is a child of screen, so they all go when run returns.
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    // Made before the directory is taken, so the meter covers the copy's read from its start.
    StallMeter stall;
    const double cpuStart = cpuMilliseconds();
    t.restart();
    PatientDirectory& directory = PatientDirectory::of(db);
    PatientBox* box = makeBox(directory, boxKinds[0], &screen);
    Timing handler, answer;
    QElapsedTimer sinceKey;
    bool waiting = false;
    // An answer is counted at the first model reset after a keystroke while the searching note is
    // hidden; resets while the note is showing are skipped. waiting keeps it to one answer per
    // keystroke. If a keystroke gets no answer before the next one, sinceKey restarts and only the
    // later keystroke is timed.
    QObject::connect(box->list()->model(), &QAbstractItemModel::modelReset, [&] {
        if (waiting && !box->searchingNote()->isVisible()) {
            answer.ms << sinceKey.nsecsElapsed() / 1e6;
            waiting = false;
        }
    });
    int keys = 0;
    double readyAfter = -1;
    const QStringList loadTexts = {"m", "mo", "moh", "zq", "x", "o'b", "050", "kw", "y", "ae"};
    // Continues until the copy is ready and at least 20 keystrokes were made, for at most ten
    // minutes. Readiness is checked once per pass, roughly every 150 ms, so readyAfter can be late
    // by up to one pass.
    while (readyAfter < 0 || keys < 20) {
        if (readyAfter < 0 && directory.isReady())
            readyAfter = t.elapsed();
        // Cycles through the ten texts, so the eleventh keystroke types the first text again.
        const QString text = loadTexts.at(keys % loadTexts.size());
        sinceKey.start();
        waiting = true;
        handler.ms << keystroke(box, text);
        ++keys;
        spin(150); // a typist's pace
        if (t.elapsed() > 600000)
            break;
    }
    // The CPU figure covers everything since the screen opened, typing included, not only the
    // read.
    say(label,
        QStringLiteral("copy of %1 patients read in %2 ms (CPU %3 ms), %4 MB")
            .arg(directory.size())
            .arg(readyAfter)
            .arg(cpuMilliseconds() - cpuStart, 0, 'f', 0)
            .arg(directory.bytes() / 1048576.0, 0, 'f', 1));
    say(label,
        QStringLiteral("typing from the screen's opening: the screen's thread stalled at most %1 ms;"
                       " a keystroke's own work %2; its answer %3")
            .arg(stall.longest, 0, 'f', 1)
            .arg(handler.summary(), answer.summary()));
    // Where the long stalls fell: while the copy was read, or as it became ready.
    const double openedAt = stall.clock.nsecsElapsed() / 1e6 - t.elapsed();
    QStringList overs;
    for (const auto& [when, waited] : std::as_const(stall.over))
        overs << QStringLiteral("%1 ms at %2 ms").arg(waited, 0, 'f', 1).arg(when - openedAt - readyAfter, 0, 'f', 0);
    if (!overs.isEmpty())
        say(label, QStringLiteral("stalls over 16 ms (time from the copy being ready): %1").arg(overs.join(u", ")));
    // Stops after stages 1 and 5, skipping the later stages and the memory report.
    if (loadingOnly)
        return;

    // 4: each screen's box on the ready copy.
    for (const BoxKind& kind : boxKinds) {
        PatientBox* b = makeBox(directory, kind, &screen);
        Timing cpu;
        // The first pass is discarded; only the second, on a box that has already been typed into,
        // is reported.
        typeEverything(b, *kind.texts); // warm
        const Timing wall = typeEverything(b, *kind.texts, &cpu);
        say(label,
            QStringLiteral("%1 box, per keystroke: %2 (CPU median %3 ms, p99 %4 ms)")
                .arg(QLatin1String(kind.name), wall.summary())
                .arg(cpu.percentile(0.5), 0, 'f', 2)
                .arg(cpu.percentile(0.99), 0, 'f', 2));
        // Deleted before the next kind is made.
        delete b;
    }

    // 2 and 3: another workstation.
    const QString otherName = QStringLiteral("bench_other");
    {
        // A second named connection to the same database, standing in for another workstation.
        QSqlDatabase other = Database::open(DatabaseUrl::parse(url, {}), otherName);
        for (const int changed : {5000, 50000}) {
            t.restart();
            {
                Transaction tx(other);
                // Changes every (patients / changed)-th row. For 1,000,000 patients and 5,000
                // changes the modulus is 200, so ids 200, 400, ..., 1,000,000 get "x" appended and
                // today's date. The second round, with modulus 20, appends again to those rows.
                sql::exec(other,
                    QStringLiteral("UPDATE PATIENT_DETAILS SET patient_lastname = patient_lastname || 'x',"
                                   " patient_date_modified = ? WHERE patientId % ? = 0"),
                    {QDate::currentDate(), patients / changed});
                tx.commit();
            }
            // Time to commit only. t keeps running, so the later figure includes it.
            const double committed = t.elapsed();
            // The last one changed is found under its new name once the copy has them all.
            const qint64 lastId = (patients / (patients / changed)) * (patients / changed);
            const QString lastName = sql::scalar(
                other, QStringLiteral("SELECT patient_lastname FROM PATIENT_DETAILS WHERE patientId = ?"), {lastId})
                                         .toString();
            PatientQuery probe;
            // Probes by file number, padded to five digits as it was built, so the row is found
            // whatever its name has become.
            probe.text = QString::number(lastId).rightJustified(5, u'0');
            Timing during;
            // True only once the copy's row for lastId holds the name read back from the database,
            // not merely once the row is found.
            auto applied = [&] {
                const auto m = directory.findInCopy(probe);
                if (!m)
                    return false;
                for (const PatientMatch& p : m->rows) {
                    if (p.id == lastId)
                        return p.lastName == lastName;
                }
                return false;
            };
            // Keeps typing into the first box every 20 ms while waiting, for up to two minutes
            // from the start of the update, so keystrokes during the change are timed.
            while (!applied() && t.elapsed() < 120000) {
                during.ms << keystroke(box, typedTexts.at(during.ms.size() % typedTexts.size()));
                spin(20);
            }
            // Runs from the start of the update until the copy holds the change, so commit time is
            // included.
            const double appliedAfter = t.elapsed();
            Timing cpu;
            const Timing after = typeEverything(box, typedTexts, &cpu);
            say(label,
                QStringLiteral("%1 patients changed by another connection (committed in %2 ms): in the copy after"
                               " %3 ms; keystrokes meanwhile %4; typing after %5 (CPU p99 %6 ms); copy %7 MB")
                    .arg(changed)
                    .arg(committed, 0, 'f', 0)
                    .arg(appliedAfter, 0, 'f', 0)
                    .arg(during.summary(), after.summary())
                    .arg(cpu.percentile(0.99), 0, 'f', 2)
                    .arg(directory.bytes() / 1048576.0, 0, 'f', 1));
        }
        // Time from each insert until the copy finds the row; a miss after 10 s still records
        // about 10,000 ms.
        Timing found;
        // After the largest id: a kept database (--reuse) already holds the newcomers of earlier runs.
        const qint64 firstNew
            = sql::scalar(other, QStringLiteral("SELECT MAX(patientId) FROM PATIENT_DETAILS")).toLongLong() + 1;
        for (int i = 0; i < 5; ++i) {
            const qint64 id = firstNew + i;
            t.restart();
            // A first name of "Qwerty" plus the id is unique to this row, so any match means this
            // newcomer has arrived.
            sql::exec(other,
                QStringLiteral("INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname,"
                               " patient_regno, patient_doctor, patient_insurance, patient_status)"
                               " VALUES (?, ?, 'Newcomer', ?, 1, 0, 1)"),
                {id, QStringLiteral("Qwerty%1").arg(id), QString::number(id)});
            PatientQuery probe;
            probe.text = QStringLiteral("Qwerty%1").arg(id);
            // Lets the event loop run for a millisecond between checks, for at most 10 s per
            // newcomer.
            while (t.elapsed() < 10000) {
                const auto m = directory.findInCopy(probe);
                if (m && !m->rows.isEmpty())
                    break;
                spin(1);
            }
            found.ms << t.nsecsElapsed() / 1e6;
        }
        say(label, QStringLiteral("a patient inserted by another connection is found after %1").arg(found.summary()));
        // Drops this copy of the handle so that no live QSqlDatabase remains when the named
        // connection is removed; Qt warns when a connection still in use is removed.
        other = QSqlDatabase();
    }
    Database::close(otherName);
    // glibc hands freed heap memory back to the system first, so the resident figure reflects
    // memory still in use.
    malloc_trim(0);
    say(label,
        QStringLiteral("resident %1 MB, peak %2 MB (this benchmark process)")
            .arg(residentMegabytes())
            .arg(peakMegabytes()));
}

// The whole program's resident memory with the Patient File open on a kept database.
int measureProgram(const QString& label, const QSqlDatabase& db)
{
    // Builds the whole program around db with a scripted messenger, then opens the main window and
    // the patients screen.
    ScriptedMessenger messenger;
    AppContext ctx(db, messenger);
    ctx.globals().rightsString = QStringLiteral("1111111");
    // Taken before the window exists, as the baseline printed beside the final figure.
    const long before = residentMegabytes();
    QElapsedTimer t;
    t.start();
    MainWindow window(ctx, nullptr);
    window.load();
    window.showMaximized();
    window.openScreen(keys::patients);
    PatientDirectory& d = PatientDirectory::of(db);
    // Waits up to ten minutes in 50 ms stretches of event loop, then runs one more second of event
    // loop before measuring.
    while (!d.isReady() && t.elapsed() < 600000)
        spin(50);
    spin(1000);
    malloc_trim(0);
    say(label,
        QStringLiteral("the program with the Patient File open: resident %1 MB once the copy of %2 patients is read"
                       " (%3 MB before the window; the copy holds %4 MB; peak %5 MB; read after %6 ms)")
            .arg(residentMegabytes())
            .arg(d.size())
            .arg(before)
            .arg(d.bytes() / 1048576.0, 0, 'f', 1)
            .arg(peakMegabytes())
            .arg(t.elapsed()));
    // Always 0; main ignores the value.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed. The offscreen platform is used unless the
    // caller set one, so no display is needed.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int patients = 1000000;
    QString engine = QStringLiteral("both");
    QString folder = QDir::tempPath();
    bool keep = false, reuse = false, drop = false, memory = false, loadingOnly = false;
    const QStringList args = app.arguments();
    // A flag that expects a value is ignored when it is the last argument. --reuse implies --keep,
    // and --memory implies both, so a database taken as built is never deleted afterwards.
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--patients") && i + 1 < args.size())
            patients = args.at(++i).toInt();
        else if (a == QLatin1String("--engine") && i + 1 < args.size())
            engine = args.at(++i);
        else if (a == QLatin1String("--folder") && i + 1 < args.size())
            folder = args.at(++i);
        else if (a == QLatin1String("--keep"))
            keep = true;
        else if (a == QLatin1String("--reuse"))
            reuse = keep = true;
        else if (a == QLatin1String("--drop-caches"))
            drop = true;
        else if (a == QLatin1String("--loading-only"))
            loadingOnly = true;
        else if (a == QLatin1String("--memory"))
            memory = reuse = keep = true;
    }
    // Set for both engines before any connection is opened.
    ChangeFeed::setDefaultInterval(300);
    try {
        if (engine != QLatin1String("postgresql")) {
            const QString file = QDir(folder).filePath(QStringLiteral("halvern-bench-patients.db"));
            // A fresh run deletes any file left behind by an earlier --keep.
            if (!reuse)
                QFile::remove(file);
            const QString url = QStringLiteral("sqlite:") + file;
            {
                // Inner scope, so the handle is gone before Database::close removes the
                // connection.
                QSqlDatabase db = Database::open(DatabaseUrl::parse(url, {}), QStringLiteral("bench"));
                Schema::migrate(db);
                if (memory)
                    measureProgram(QStringLiteral("SQLite"), db);
                else
                    run(QStringLiteral("SQLite"), db, url, patients, reuse, drop, loadingOnly);
            }
            Database::close(QStringLiteral("bench"));
            if (!keep)
                QFile::remove(file);
        }
        if (engine != QLatin1String("sqlite")) {
            // HALVERN_BENCH_PG takes precedence; HALVERN_TEST_PG is read only as its fallback.
            const QString admin = qEnvironmentVariable("HALVERN_BENCH_PG", qEnvironmentVariable("HALVERN_TEST_PG"));
            if (admin.isEmpty()) {
                out << "PostgreSQL: set HALVERN_BENCH_PG or HALVERN_TEST_PG\n";
                // A missing server is an error only when PostgreSQL was the sole engine asked for.
                // With both engines, the SQLite results already stand and the exit code is 0.
                return engine == QLatin1String("postgresql") ? 1 : 0;
            }
            const QString name = QStringLiteral("halvern_bench_patients");
            // Unless reusing, drops any earlier benchmark database and creates a new, empty one
            // through the admin connection.
            if (!reuse) {
                QSqlDatabase a = Database::open(DatabaseUrl::parse(admin, {}), QStringLiteral("bench_admin"));
                sql::exec(a, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                sql::exec(a, QStringLiteral("CREATE DATABASE %1").arg(name));
            }
            // Same server and credentials as the admin URL, with the path naming the benchmark
            // database.
            QUrl u(admin);
            u.setPath(u'/' + name);
            {
                QSqlDatabase db = Database::open(DatabaseUrl::parse(u.toString(), {}), QStringLiteral("bench"));
                Schema::migrate(db);
                if (memory)
                    measureProgram(QStringLiteral("PostgreSQL"), db);
                else
                    run(QStringLiteral("PostgreSQL"), db, u.toString(), patients, reuse, drop, loadingOnly);
            }
            Database::close(QStringLiteral("bench"));
            // The drop happens only after the bench connection is closed, because PostgreSQL
            // refuses to drop a database that still has open connections.
            if (!keep) {
                QSqlDatabase a = Database::open(DatabaseUrl::parse(admin, {}), QStringLiteral("bench_admin"));
                sql::exec(a, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                a = QSqlDatabase();
                Database::close(QStringLiteral("bench_admin"));
            }
        }
    } catch (const std::exception& e) {
        // Exceptions thrown while building the clinic end up here, with exit code 1.
        out << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
