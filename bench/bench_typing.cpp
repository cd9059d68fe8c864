// What the typed-input guard of the screens costs a keystroke. A form of 60 text
// boxes (more than the largest screen holds) gets typed into box after box, each
// keystroke also running a guarded handler as search-as-you-type does; then the
// closing question's check runs over all 60 typed boxes. The same keystrokes go
// to a plain form without the guard for comparison. Goal: the guard adds less than
// 0.1 ms to a keystroke and the closing check takes less than 1 ms.
//   bench_typing [--keys N]
#include "BenchClock.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <algorithm>

using namespace halvern;
using halvern::bench::cpuMilliseconds;
using halvern::bench::peakMegabytes;

namespace {

constexpr int boxCount = 60;
QTextStream out(stdout);

// The form, either as a screen (the guard on) or as a plain widget.
class TypingScreen : public Screen {
public:
    explicit TypingScreen(AppContext& ctx)
        : Screen(ctx, QStringLiteral("typing"))
    {
        fill(this, boxes);
    }
    // A handler of the screen's kind, run for each keystroke.
    void keystrokeHandler()
    {
        guarded([&] { ++handled; });
    }
    static void fill(QWidget* form, QList<QLineEdit*>& boxes)
    {
        auto* grid = new QGridLayout(form);
        for (int i = 0; i < boxCount; ++i) {
            auto* box = new QLineEdit(QStringLiteral("stored %1").arg(i));
            grid->addWidget(box, i / 4, i % 4);
            boxes.append(box);
        }
    }
    QList<QLineEdit*> boxes;
    int handled = 0;
};

struct Figures {
    QList<double> keystrokes; // ms each
    double first = 0;
    double cpu = 0;
};

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

Figures typeInto(const QList<QLineEdit*>& boxes, int keys, const std::function<void()>& handler)
{
    Figures f;
    const double cpu0 = cpuMilliseconds();
    QElapsedTimer timer;
    for (int k = 0; k < keys; ++k) {
        QLineEdit* box = boxes.at(k % boxes.size());
        timer.start();
        QTest::keyClick(box, Qt::Key_A);
        handler();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (k == 0)
            f.first = ms;
        f.keystrokes.append(ms);
    }
    f.cpu = cpuMilliseconds() - cpu0;
    return f;
}

void print(const QString& what, const Figures& f)
{
    out << what << ": first " << QString::number(f.first, 'f', 3) << " ms, median "
        << QString::number(percentile(f.keystrokes, 0.5), 'f', 3) << " ms, p99 "
        << QString::number(percentile(f.keystrokes, 0.99), 'f', 3) << " ms, worst "
        << QString::number(*std::max_element(f.keystrokes.cbegin(), f.keystrokes.cend()), 'f', 3) << " ms; CPU "
        << QString::number(f.cpu / f.keystrokes.size(), 'f', 4) << " ms a key (load " << loadAverage() << ")\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int keys = 6000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--keys")); at >= 0 && at + 1 < args.size())
        keys = std::max(boxCount, args.at(at + 1).toInt());

    QWidget plain;
    QList<QLineEdit*> plainBoxes;
    TypingScreen::fill(&plain, plainBoxes);
    plain.show();
    const Figures without = typeInto(plainBoxes, keys, [] {});

    ScriptedMessenger messenger;
    AppContext ctx(QSqlDatabase(), messenger);
    TypingScreen screen(ctx);
    screen.show();
    const Figures with = typeInto(screen.boxes, keys, [&] { screen.keystrokeHandler(); });

    out << "Typing " << keys << " keys into " << boxCount << " boxes\n";
    print(QStringLiteral("plain form   "), without);
    print(QStringLiteral("guarded form "), with);
    out << "added a key (median): "
        << QString::number(percentile(with.keystrokes, 0.5) - percentile(without.keystrokes, 0.5), 'f', 3) << " ms\n";

    QList<double> checks;
    QElapsedTimer timer;
    bool unsaved = false;
    for (int i = 0; i < 200; ++i) {
        timer.start();
        unsaved = screen.hasUnsavedInput();
        checks.append(double(timer.nsecsElapsed()) / 1e6);
    }
    out << "closing check over " << boxCount << " typed boxes: first " << QString::number(checks.first(), 'f', 3)
        << " ms, median " << QString::number(percentile(checks, 0.5), 'f', 3) << " ms, worst "
        << QString::number(*std::max_element(checks.cbegin(), checks.cend()), 'f', 3)
        << " ms (unsaved: " << (unsaved ? "yes" : "no") << ", load " << loadAverage() << ")\n";
    out << "peak memory " << peakMegabytes() << " MB\n";
    return screen.handled == keys && unsaved ? 0 : 1;
}
