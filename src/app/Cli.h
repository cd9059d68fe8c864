#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace halvern {

// halvern [--home DIR] [--demo] [--help] [--version] [COMMAND [ARGS...]]
struct CliOptions {
    QString home;
    bool help = false;
    bool version = false;
    bool demo = false; // a first start fills the new clinic with demo data
    QString command; // empty: start the application's windows
    QStringList args;
    QString error; // set when the command line cannot be understood
};

CliOptions parseCli(const QStringList& arguments);
QString usageText();
// True when the arguments ask for a command that runs without windows.
bool isHeadless(int argc, char** argv);
// Runs a subcommand; the exit code of the process.
int runCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

} // namespace halvern
