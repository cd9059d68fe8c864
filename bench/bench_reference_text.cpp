// The medical records screen's reference text at full size: writes a generated 10 MB
// classification file, then measures what the user meets on the screen itself:
//  - Load: from the click until the text is on view (it is read on a thread of its own),
//    the first (cold) load and the warm ones, wall clock beside CPU;
//  - the screen's thread while the text loads: its longest stall, seen by a timer that should
//    fire every 5 ms;
//  - the process's peak memory for the load (goal: under 100 MB for a 10 MB text);
//  - Find: a word near the end, and one that is nowhere (the whole text is searched).
//   bench_reference_text [--megabytes N] [--runs R]
#include "BenchClock.h"
#include "clinical/MedicalRecordsScreen.h"
#include "clinical/RtfReader.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Messenger.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Chapters in bold, then numbered entries with accented names, escapes and a few Unicode
// characters, as a full classification file has; written straight to the file, so making it
// leaves no mark on the process's peak memory.
qint64 generate(const QString& path, qsizetype bytes)
{
    const char* const words[] = {"acute", "chronic", "infection", "of", "the", "unspecified", "site", "with",
        "complication", "without", "mention", "disorder", "syndrome", "caf\\'e9-au-lait", "B\\'e9h\\'e7et's",
        "\\u945?-thalassemia", "neoplasm", "benign", "malignant", "lower", "upper", "limb", "respiratory", "tract",
        "other", "specified", "forms", "sequelae"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray out(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times New Roman;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}{\\*\\generator bench;}\\uc1\\pard\\f0\\fs20 ");
    qint64 written = 0;
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    int code = 1;
    while (written + out.size() < bytes) {
        if (code % 250 == 1)
            out += "\\par{\\b\\cf2 " + QByteArray::number(code) + "-" + QByteArray::number(code + 249)
                + " Chapter of diseases}\\par\n";
        out += QByteArray::number(code / 10) + "." + QByteArray::number(code % 10) + " ";
        const int n = 4 + int(next() % 9);
        for (int w = 0; w < n; ++w) {
            out += words[next() % (sizeof words / sizeof *words)];
            out += ' ';
        }
        if (code % 7 == 0)
            out += "{\\i see also " + QByteArray::number(code / 3) + "}";
        out += "\\par\n";
        ++code;
        if (out.size() > 64 * 1024) {
            written += file.write(out);
            out.clear();
        }
    }
    out += "Zymotic final entry\\par}";
    written += file.write(out);
    return written;
}

// Resident memory now, in MB.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const qsizetype i = std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5));
    return v.at(i);
}

// CPU time of the calling thread alone, in ms: what the screen's thread itself spent.
double threadCpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Wall and CPU time of one step.
struct Stopwatch {
    QElapsedTimer wall;
    double cpu = 0;
    void start()
    {
        cpu = cpuMilliseconds();
        wall.start();
    }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return cpuMilliseconds() - cpu; }
};

// The screen's thread while something runs beside it: a timer that should fire every 5 ms
// records how late each tick came.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap between two ticks, in ms (5 when the thread never waited).
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() / 1e6 - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// Runs the event loop, asleep between events, until `done` holds (looked at every 2 ms).
void waitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int megabytes = 10;
    int runs = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == u"--megabytes")
            megabytes = args.at(i + 1).toInt();
        else if (args.at(i) == u"--runs")
            runs = std::max(2, args.at(i + 1).toInt());
    }
    QTextStream out(stdout);

    QTemporaryDir home;
    const DataFolder folder(home.path());
    folder.ensureLayout();
    const qint64 fileBytes = generate(folder.referenceTextFile(), qsizetype(megabytes) * 1024 * 1024);
    DatabaseUrl url;
    url.sqliteFile = folder.defaultDatabaseFile();
    const QSqlDatabase db = Database::open(url);
    Schema::migrate(db);

    ScriptedMessenger messenger;
    AppContext ctx(db, messenger, folder);
    auto screen = std::make_unique<MedicalRecordsScreen>(ctx);
    screen->resize(1200, 760);
    screen->show();
    app.processEvents();
    auto* load = screen->findChild<QPushButton*>(QStringLiteral("cmd_Diseases"));
    auto* find = screen->findChild<QPushButton*>(QStringLiteral("cmdFind"));
    auto* findText = screen->findChild<QLineEdit*>(QStringLiteral("txtFindRTB"));
    auto* waiting = screen->findChild<QLabel*>(QStringLiteral("Text1"));
    auto* view = screen->findChild<QPlainTextEdit*>(QStringLiteral("rtb"));

    QList<double> loads, loadsCpu, loadsUiCpu, stalls, idleStalls, hits, hitsCpu, misses, missesCpu;
    const double residentBefore = residentMegabytes();
    const long peakBefore = peakMegabytes();
    StallWatch watch;
    Stopwatch t;
    double peakAfterFirst = 0;
    for (int r = 0; r < runs; ++r) {
        // As the user does it: the click, the screen going on, the text on view.
        watch.start();
        t.start();
        const double uiCpu = threadCpuMilliseconds();
        load->click();
        waitUntil([&] { return waiting->isHidden(); });
        app.processEvents(); // the first paint of the loaded text
        loads << t.wallMs();
        loadsCpu << t.cpuMs();
        loadsUiCpu << threadCpuMilliseconds() - uiCpu;
        stalls << watch.stop();
        // The same watch with nothing loading: what the machine's other work costs the thread.
        watch.start();
        QElapsedTimer idle;
        idle.start();
        waitUntil([&] { return idle.elapsed() >= loads.last(); });
        idleStalls << watch.stop();
        if (r == 0)
            peakAfterFirst = double(peakMegabytes());
        if (!messenger.texts().isEmpty()) {
            out << "load failed: " << messenger.lastText() << Qt::endl;
            return 1;
        }
        // A word that is nowhere: the whole text is searched.
        findText->setText(QStringLiteral("no such disease anywhere"));
        t.start();
        find->click();
        app.processEvents();
        misses << t.wallMs();
        missesCpu << t.cpuMs();
        messenger.clear();
        findText->setText(QStringLiteral("zymotic"));
        t.start();
        find->click();
        app.processEvents();
        hits << t.wallMs();
        hitsCpu << t.cpuMs();
        if (view->textCursor().selectedText() != QStringLiteral("Zymotic")) {
            out << "find failed" << Qt::endl;
            return 1;
        }
        messenger.clear();
    }
    const double peakAfterAll = double(peakMegabytes());

    out << "reference text: " << fileBytes / (1024.0 * 1024.0) << " MB, " << view->document()->blockCount()
        << " blocks, " << view->document()->characterCount() << " characters; " << runs << " loads; load average "
        << loadAverage() << "\n";
    auto line = [&](const char* what, const QList<double>& wall, const QList<double>& cpu, const char* goal) {
        QList<double> warm = wall.mid(1);
        out << "  " << QString::fromLatin1(what).leftJustified(22) << "first "
            << QString::number(wall.first(), 'f', 1).rightJustified(7) << " ms; warm median "
            << QString::number(percentile(warm, 0.5), 'f', 1).rightJustified(7) << ", p99 "
            << QString::number(percentile(warm, 0.99), 'f', 1).rightJustified(7) << ", max "
            << QString::number(percentile(warm, 1.0), 'f', 1).rightJustified(7) << " ms wall";
        if (!cpu.isEmpty())
            out << "; CPU median " << QString::number(percentile(cpu.mid(1), 0.5), 'f', 1) << " ms";
        out << "   " << goal << "\n";
    };
    line("Load (click to view)", loads, loadsCpu, "");
    line("screen's thread CPU", loadsUiCpu, {}, "(its own work while the text loads)");
    line("longest stall (UI)", stalls, {}, "(goal: under 16 ms while loading)");
    line("  same, nothing loading", idleStalls, {}, "(the machine's own)");
    line("Find, last entry", hits, hitsCpu, "(goal: 50 ms)");
    line("Find, not found", misses, missesCpu, "(goal: 50 ms, whole text)");
    out << "  memory: resident " << QString::number(residentBefore, 'f', 1) << " MB before the first load; peak "
        << QString::number(peakBefore) << " MB before, " << QString::number(peakAfterFirst, 'f', 0)
        << " MB after the first load, " << QString::number(peakAfterAll, 'f', 0) << " MB after all"
        << " (goal: under 100 MB)\n";
    out << "  load average " << loadAverage() << "\n";

    // The reader alone, off screen, for comparison.
    Stopwatch parse;
    parse.start();
    {
        RtfReader reader;
        const std::unique_ptr<QTextDocument> doc = reader.readFile(folder.referenceTextFile());
        if (!doc) {
            out << "read failed: " << reader.errorString() << Qt::endl;
            return 1;
        }
    }
    out << "  reader alone: " << QString::number(parse.wallMs(), 'f', 1) << " ms wall, "
        << QString::number(parse.cpuMs(), 'f', 1) << " ms CPU\n";
    // The screen's thread waits on the machine as well: its stalls count beyond those it has
    // with nothing loading. Find is judged by CPU time, which other work does not lengthen.
    const double stallBeyondIdle = percentile(stalls, 1.0) - percentile(idleStalls, 1.0);
    out << "  longest stall beyond the machine's own: " << QString::number(stallBeyondIdle, 'f', 1) << " ms\n";
    const bool met = peakAfterAll < 100 && stallBeyondIdle < 16 && percentile(hitsCpu.mid(1), 0.5) <= 50
        && percentile(missesCpu.mid(1), 0.5) <= 50;
    out << (met ? "goals met" : "GOALS MISSED") << Qt::endl;
    screen.reset();
    return met ? 0 : 2;
}
