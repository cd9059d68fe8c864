// Search as you type and the patient list at a million patients, on SQLite and on
// PostgreSQL. Builds the clinic (bulk insert in one transaction), then types a
// fixed list of texts one key at a time and prints the median and 99th percentile
// per keystroke, the first page of the patient list ("All" / "All") and the peak
// memory of the process. Goals: 16 ms per keystroke, 200 ms for the first page,
// under 300 MB.
//   bench_patient_search [--patients N] [--engine sqlite|postgresql|both] [--folder DIR]
// PostgreSQL: HALVERN_BENCH_PG (else HALVERN_TEST_PG), the URL of a server database
// from which the benchmark makes and drops its own database halvern_bench_patients.
// HALVERN_BENCH_KEEP=1 keeps both databases for a look at their plans.
#include "BenchClock.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "patients/PatientListPager.h"
#include "patients/PatientSearch.h"
#include "patients/PatientStore.h"
#include "ui/widgets/RecordTableModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <time.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

QTextStream out(stdout);

// CPU time of this thread in ms: on a machine shared with other work the wall
// clock also counts their turns. (PostgreSQL's own work runs in the server.)
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

class Random {
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % quint64(n)); }
    // Skewed towards the front of a list, as real names are.
    int skewed(int n)
    {
        const double u = double(next() % 1000000) / 1000000.0;
        return std::min(n - 1, int(n * u * u));
    }

private:
    quint64 m_state;
};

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

struct Timing {
    QList<double> ms;
    double percentile(double p) const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        const int i = std::clamp(int(std::ceil(p * s.size())) - 1, 0, int(s.size()) - 1);
        return s.at(i);
    }
};

QString loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? QString::number(load[0], 'f', 1) : QStringLiteral("unknown");
}

void buildClinic(const QSqlDatabase& db, int patients)
{
    const bool sqlite = Dialect::of(db).isSQLite();
    Random rng(20261213);
    const QDate today = QDate::currentDate();
    Transaction tx(db);
    QList<qint64> doctors;
    for (int d = 0; d < 12; ++d) {
        doctors << sql::insert(db,
            QStringLiteral("INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation,"
                           " emp_sex, emp_nationality, emp_status, emp_dept) VALUES (?, ?, 'D', 4, 203, 1, 1)"),
            {firstNames.at(d * 7), lastNames.at(d * 5)}, QStringLiteral("empId"));
    }
    for (int c = 1; c <= 6; ++c)
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_country) VALUES (?, ?, 203)"),
            {c, QStringLiteral("Insurance Company %1").arg(c)});

    const QString columns = QStringLiteral(
        "patientId, patient_firstname, patient_lastname, patient_regno, patient_doctor, patient_insurance, patient_dob,"
        " patient_mobileno, patient_phoneno, patient_fax, patient_city, patient_sex, patient_nationality, "
        "patient_title,"
        " patient_disease, patient_insurance_no, patient_image, patient_status, patient_date_created, "
        "patient_date_modified");
    const int perRow = 20;
    const int rowsPerStatement = sqlite ? 1 : 2000 / perRow;
    auto statement = [&](int rows) {
        QString row = u'(' + QStringLiteral("?, ").repeated(perRow - 1) + QStringLiteral("?)");
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << row;
        return QStringLiteral("INSERT INTO PATIENT_DETAILS (%1) VALUES %2")
            .arg(columns, all.join(QStringLiteral(", ")));
    };
    QSqlQuery full(db);
    full.prepare(statement(rowsPerStatement));
    QVariantList pending;
    auto flush = [&] {
        const int rows = int(pending.size()) / perRow;
        if (rows == 0)
            return;
        QSqlQuery partial(db);
        QSqlQuery& q = rows == rowsPerStatement ? full : partial;
        if (&q == &partial)
            partial.prepare(statement(rows));
        for (int i = 0; i < pending.size(); ++i)
            q.bindValue(i, pending.at(i));
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        pending.clear();
    };
    for (int id = 1; id <= patients; ++id) {
        const bool rare = rng.below(10000) == 0;
        const QString first
            = rare ? rareNames.at(rng.below(int(rareNames.size()))) : firstNames.at(rng.skewed(int(firstNames.size())));
        const QString last = lastNames.at(rng.skewed(int(lastNames.size())));
        const QString mobile = QStringLiteral("05%1%2").arg(rng.below(10)).arg(rng.below(10000000), 7, 10, QChar(u'0'));
        const int insurance = rng.below(10) < 6 ? 1 + rng.below(6) : 0;
        const QDate created = today.addDays(-1 - rng.below(2000));
        pending << id << first << last << QStringLiteral("%1").arg(id, 5, 10, QChar(u'0')) << doctors.at(rng.below(12))
                << insurance << today.addDays(-rng.below(30000)) << mobile
                << (rng.below(3) == 0 ? QStringLiteral("04%1").arg(rng.below(10000000), 7, 10, QChar(u'0')) : QString())
                << QString() << QStringLiteral("Dubai") << 1 + rng.below(2) << 203 << 1 + rng.below(3) << QString()
                << (insurance ? QStringLiteral("P-%1").arg(id) : QStringLiteral("0")) << QString() << 1 << created
                << created;
        if (pending.size() == rowsPerStatement * perRow)
            flush();
    }
    flush();
    tx.commit();
    sql::exec(db, sqlite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

// Every prefix of each text is one keystroke.
const QStringList typedTexts = {
    "mohammed",
    "al mansoori",
    "khan",
    "zq",
    "xiomara",
    "o'b",
    "qu",
    "y",
    "ae",
    "050",
    "0501234",
    "00042",
    "123456",
    "99",
    "priya",
    "zbig",
    "d'c",
    "sm",
    "kw",
    "ljub",
};

void run(const QString& label, const QSqlDatabase& db, int patients)
{
    QElapsedTimer t;
    t.start();
    buildClinic(db, patients);
    out << label << ": " << patients << " patients built in " << t.elapsed() / 1000.0 << " s\n";
    out.flush();

    PatientSearch search(db);
    t.restart();
    search.buildIndex();
    out << label << ": search index read in " << t.elapsed() << " ms (load average " << loadAverage() << ")\n";

    Timing all;
    Timing cpu;
    for (const QString& text : typedTexts) {
        Timing one;
        int shown = 0;
        bool more = false;
        for (int k = 1; k <= text.size(); ++k) {
            QElapsedTimer key;
            const double cpuBefore = threadCpuMs();
            key.start();
            const PatientMatches m = search.find(text.left(k));
            const double ms = key.nsecsElapsed() / 1e6;
            cpu.ms << threadCpuMs() - cpuBefore;
            one.ms << ms;
            all.ms << ms;
            shown = int(m.rows.size());
            more = m.more;
        }
        out << QStringLiteral("  %1 %2 keys, slowest %3 ms, %4%5 shown\n")
                   .arg(u'"' + text + u'"', -14)
                   .arg(text.size(), 2)
                   .arg(one.percentile(1.0), 6, 'f', 2)
                   .arg(shown)
                   .arg(more ? QStringLiteral("+") : QString());
    }
    out << QStringLiteral("%1: per keystroke over %2 keys: median %3 ms, p99 %4 ms, max %5 ms\n")
               .arg(label)
               .arg(all.ms.size())
               .arg(all.percentile(0.5), 0, 'f', 2)
               .arg(all.percentile(0.99), 0, 'f', 2)
               .arg(all.percentile(1.0), 0, 'f', 2);
    out << QStringLiteral("%1: CPU time of this program per keystroke: median %2 ms, p99 %3 ms (load average %4)\n")
               .arg(label)
               .arg(cpu.percentile(0.5), 0, 'f', 2)
               .arg(cpu.percentile(0.99), 0, 'f', 2)
               .arg(loadAverage());

    // The database alone, without the index, for comparison.
    PatientSearch plain(db);
    for (const QString text : {"zq", "mohammed", "o'b", "y"}) {
        QElapsedTimer key;
        key.start();
        plain.find(text);
        out << QStringLiteral("  database alone, \"%1\": %2 ms\n").arg(text).arg(key.nsecsElapsed() / 1e6, 0, 'f', 1);
    }

    RecordTableModel list({"File ", "First Name", "Last Name", "Doctor", "Phone ", "Mobile ", "City", "Insurance"});
    t.restart();
    list.setPager(patientListPager(db, {}), 100);
    const double firstPage = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int page = 0; page < 50; ++page)
        list.fetchMore();
    out << QStringLiteral("%1: patient list All/All first page %2 ms (%3 rows); 50 more pages %4 ms per page\n")
               .arg(label)
               .arg(firstPage, 0, 'f', 1)
               .arg(100)
               .arg(t.nsecsElapsed() / 1e6 / 50, 0, 'f', 1);
    out << label << ": peak memory so far " << peakMegabytes() << " MB\n\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int patients = 1000000;
    QString engine = QStringLiteral("both");
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--patients"))
            patients = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--engine"))
            engine = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--folder"))
            folder = args.at(i + 1);
    }
    try {
        if (engine != QLatin1String("postgresql")) {
            QTemporaryDir dir(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-patients-XXXXXX")
                                               : folder + QStringLiteral("/bench-patients-XXXXXX"));
            dir.setAutoRemove(qEnvironmentVariableIsEmpty("HALVERN_BENCH_KEEP"));
            {
                QSqlDatabase db
                    = Database::open(DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath("clinic.db"), {}),
                        QStringLiteral("bench"));
                Schema::migrate(db);
                run(QStringLiteral("SQLite"), db, patients);
            }
            Database::close(QStringLiteral("bench"));
        }
        if (engine != QLatin1String("sqlite")) {
            QString url = qEnvironmentVariable("HALVERN_BENCH_PG", qEnvironmentVariable("HALVERN_TEST_PG"));
            if (url.isEmpty()) {
                out << "PostgreSQL: set HALVERN_BENCH_PG or HALVERN_TEST_PG\n";
                return engine == QLatin1String("postgresql") ? 1 : 0;
            }
            const QString name = QStringLiteral("halvern_bench_patients");
            {
                QSqlDatabase admin = Database::open(DatabaseUrl::parse(url, {}), QStringLiteral("bench_admin"));
                sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                sql::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(name));
            }
            QUrl u(url);
            u.setPath(u'/' + name);
            {
                QSqlDatabase db = Database::open(DatabaseUrl::parse(u.toString(), {}), QStringLiteral("bench"));
                Schema::migrate(db);
                run(QStringLiteral("PostgreSQL"), db, patients);
            }
            Database::close(QStringLiteral("bench"));
            if (qEnvironmentVariableIsEmpty("HALVERN_BENCH_KEEP")) {
                QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
                sql::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            }
            Database::close(QStringLiteral("bench_admin"));
        }
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
