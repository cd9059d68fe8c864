// The medical records screen's reference text at full size: writes a generated
// 10 MB classification file, then times what the user waits for on the screen
// itself: "Load" (reading, building the document, showing it with the waiting
// text up) and "Find" (a word near the end, and one that is nowhere, which
// scans the whole text). Goals: load within 1 s, each Find within 50 ms.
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
#include <QFile>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

// Chapters in bold, then numbered entries with accented names, escapes and a
// few Unicode characters, as a full classification file has.
QByteArray generate(qsizetype bytes)
{
    const char* const words[] = {"acute", "chronic", "infection", "of", "the", "unspecified", "site", "with",
        "complication", "without", "mention", "disorder", "syndrome", "caf\\'e9-au-lait", "B\\'e9h\\'e7et's",
        "\\u945?-thalassemia", "neoplasm", "benign", "malignant", "lower", "upper", "limb", "respiratory", "tract",
        "other", "specified", "forms", "sequelae"};
    QByteArray out(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times New Roman;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}{\\*\\generator bench;}\\uc1\\pard\\f0\\fs20 ");
    out.reserve(bytes + 4096);
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    int code = 1;
    while (out.size() < bytes) {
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
    }
    out += "Zymotic final entry\\par}";
    return out;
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
    void record(QList<double>& walls, QList<double>& cpus) const
    {
        walls << wall.nsecsElapsed() / 1e6;
        cpus << cpuMilliseconds() - cpu;
    }
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int megabytes = 10;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == u"--megabytes")
            megabytes = args.at(i + 1).toInt();
        else if (args.at(i) == u"--runs")
            runs = args.at(i + 1).toInt();
    }
    QTextStream out(stdout);

    QTemporaryDir home;
    const DataFolder folder(home.path());
    folder.ensureLayout();
    const QByteArray rtf = generate(qsizetype(megabytes) * 1024 * 1024);
    {
        QFile f(folder.referenceTextFile());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(rtf);
    }
    DatabaseUrl url;
    url.sqliteFile = folder.defaultDatabaseFile();
    const QSqlDatabase db = Database::open(url);
    Schema::migrate(db);

    ScriptedMessenger messenger;
    AppContext ctx(db, messenger, folder);
    MedicalRecordsScreen screen(ctx);
    screen.resize(1200, 760);
    screen.show();
    app.processEvents();
    auto* load = screen.findChild<QPushButton*>(QStringLiteral("cmd_Diseases"));
    auto* find = screen.findChild<QPushButton*>(QStringLiteral("cmdFind"));
    auto* findText = screen.findChild<QLineEdit*>(QStringLiteral("txtFindRTB"));
    auto* view = screen.findChild<QPlainTextEdit*>(QStringLiteral("rtb"));

    QList<double> parse, parseCpu, fill, fillCpu, loads, loadsCpu, hits, hitsCpu, misses, missesCpu;
    Stopwatch t;
    for (int r = 0; r < runs; ++r) {
        // The parser alone, then parsing into a document, off screen.
        t.start();
        RtfReader parser;
        parser.readText(rtf);
        t.record(parse, parseCpu);
        t.start();
        {
            QTextDocument document;
            document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
            RtfReader reader;
            reader.read(rtf, &document);
        }
        t.record(fill, fillCpu);

        // On the screen, as the user does it.
        t.start();
        load->click();
        app.processEvents(); // the first paint of the loaded text
        t.record(loads, loadsCpu);
        if (!messenger.texts().isEmpty()) {
            out << "load failed: " << messenger.lastText() << Qt::endl;
            return 1;
        }
        // A word that is nowhere: the whole text is searched.
        findText->setText(QStringLiteral("no such disease anywhere"));
        t.start();
        find->click();
        app.processEvents();
        t.record(misses, missesCpu);
        messenger.clear();
        findText->setText(QStringLiteral("zymotic"));
        t.start();
        find->click();
        app.processEvents();
        t.record(hits, hitsCpu);
        if (view->textCursor().selectedText() != QStringLiteral("Zymotic")) {
            out << "find failed" << Qt::endl;
            return 1;
        }
        messenger.clear();
    }

    out << "reference text: " << rtf.size() / (1024.0 * 1024.0) << " MB, " << view->document()->blockCount()
        << " paragraphs, " << view->document()->characterCount() << " characters; median of " << runs << " runs\n";
    auto line = [&](const char* what, const QList<double>& wall, const QList<double>& cpu, const char* goal) {
        out << "  " << QString::fromLatin1(what).leftJustified(20)
            << QString::number(median(cpu), 'f', 1).rightJustified(8) << " ms CPU "
            << QString::number(median(wall), 'f', 1).rightJustified(8) << " ms wall   " << goal << "\n";
    };
    line("parse only", parse, parseCpu, "");
    line("parse + document", fill, fillCpu, "");
    line("Load (on screen)", loads, loadsCpu, "(goal: 1000 ms)");
    line("Find, last entry", hits, hitsCpu, "(goal: 50 ms)");
    line("Find, not found", misses, missesCpu, "(goal: 50 ms, whole text)");
    const bool met = median(loadsCpu) <= 1000 && median(hitsCpu) <= 50 && median(missesCpu) <= 50;
    out << (met ? "goals met (CPU time)" : "GOALS MISSED (CPU time)") << Qt::endl;
    return met ? 0 : 2;
}
