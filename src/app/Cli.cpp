/*
 * Reads the command line and runs the program's terminal commands. parseCli splits the global
 * options from a command word and its arguments, and isHeadless decides from the raw argv whether
 * windows open at all. runCommand resolves the data folder, credits audit events to the terminal's
 * account, warns about a folder open to others, and hands off to the command's runner. Commands
 * that need the clinic database get it opened and closed around them under one named connection.
 * Any std::exception from a runner becomes an error line and exit code 1.
 */
#include "app/Cli.h"
#include "app/ImportCommand.h"

#include "core/ClinicDatabase.h"
#include "core/DataFolder.h"
#include "core/Settings.h"
#include "data/AuditTrail.h"
#include "data/Database.h"

#include "backup/BackupCommand.h"
#include "backup/CodecCommand.h"
#include "backup/DatabaseBackup.h"
#include "demo/DemoData.h"
#include "figures/ExportCommand.h"
#include "reports/ReportCommand.h"

#include <QTextStream>
#include <cstring>
#include <exception>

namespace halvern {

namespace {

// The only words parseCli takes as a command; every word after the command word becomes one of its
// arguments.
const QStringList commands = {QStringLiteral("init"), QStringLiteral("report"), QStringLiteral("codec"),
    QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("migrate"), QStringLiteral("export"),
    QStringLiteral("import"), QStringLiteral("audit")};

// Shared by runInit and withDatabase; each closes it only after its QSqlDatabase handle has left
// scope.
const char* const connectionName = "halvern_cli";

// Exit codes: 0 when the clinic was created, 1 when one was already there, 2 for a bad argument. A
// "--demo" here adds to the global --demo.
int runInit(const CliOptions& o, const DataFolder& folder, QTextStream& out, QTextStream& err)
{
    QString name;
    bool demo = o.demo;
    for (int i = 0; i < o.args.size(); ++i) {
        const QString& a = o.args.at(i);
        // A trailing "--name" with no value fails both tests and is reported as an unknown
        // argument.
        if (a == QLatin1String("--name") && i + 1 < o.args.size())
            name = o.args.at(++i);
        else if (a.startsWith(QLatin1String("--name=")))
            name = a.mid(7);
        else if (a == QLatin1String("--demo"))
            demo = true;
        else {
            err << "init: unknown argument " << a << "\n" << usageText();
            return 2;
        }
    }
    folder.ensureLayout();
    Settings settings(folder.settingsFile());
    // When a clinic is found here, the settings file is left unwritten.
    if (clinicDatabaseExists(folder, settings)) {
        err << "init: " << folder.root() << " already holds a clinic database; nothing was changed.\n";
        return 1;
    }
    if (!name.isEmpty())
        settings.setInstallationName(name);
    settings.setDatabaseUrl(settings.databaseUrl()); // written out, so the file shows where the data lives
    settings.sync();
    bool created = false;
    {
        // The handle sits in its own block, so it is gone before Database::close is called on the
        // connection name.
        QSqlDatabase db
            = openClinicDatabase(folder, settings, QLatin1String(connectionName), MissingDatabase::Create, &created);
        // Another program may have made the clinic since the look above: only the maker fills it.
        if (created && demo)
            DemoData::fill(db, folder);
    }
    Database::close(QLatin1String(connectionName));
    // created stays false when openClinicDatabase found a database after all, and the same refusal
    // as above is given.
    if (!created) {
        err << "init: " << folder.root() << " already holds a clinic database; nothing was changed.\n";
        return 1;
    }
    out << "Created the clinic data folder " << folder.root() << (demo ? " with demo data" : "") << ".\n";
    return 0;
}

// halvern audit verify [--last N]: the whole chain, or its newest N events.
int runAuditCommand(const QStringList& args, const QSqlDatabase& db, QTextStream& out, QTextStream& err)
{
    // A last of 0 means the whole chain is checked.
    qint64 last = 0;
    // The first argument must be "verify", and the only other arguments allowed are "--last N"; a
    // "--last" with no value counts as wrong.
    bool ok = args.value(0) == QLatin1String("verify");
    for (int i = 1; ok && i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--last") && i + 1 < args.size())
            last = args.at(++i).toLongLong(&ok);
        else
            ok = false;
        // Example: "audit verify --last -3" parses -3 as a number but fails here, which gives exit
        // code 2.
        ok = ok && last >= 0;
    }
    if (!ok) {
        err << "halvern audit: the command is \"audit verify [--last N]\"\n";
        return 2;
    }
    const AuditCheck check = AuditTrail::verify(db, last);
    if (!check.ok()) {
        out << "The audit trail is broken at event " << *check.brokenAt << ": " << check.problem << "\n";
        return 1;
    }
    out << check.checked << " events checked; the audit trail is whole.\n";
    return 0;
}

// Commands that work on the clinic's database open it first.
template <class F> int withDatabase(const DataFolder& folder, F&& body)
{
    Settings settings(folder.settingsFile());
    folder.ensureLayout();
    int rc = 0;
    {
        // The handle is scoped to close before Database::close, and body's return value becomes
        // the command's exit code.
        QSqlDatabase db = openClinicDatabase(folder, settings, QLatin1String(connectionName));
        rc = body(db, settings);
    }
    Database::close(QLatin1String(connectionName));
    return rc;
}

} // namespace

CliOptions parseCli(const QStringList& arguments)
{
    CliOptions o;
    // Index 0 is the program's own name and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Once a command word is seen, every later argument goes into args unread, even "--help"
        // or "--home".
        if (!o.command.isEmpty()) {
            o.args << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            o.version = true;
        } else if (a == QLatin1String("--demo")) {
            o.demo = true;
        } else if (a == QLatin1String("--home")) {
            // A "--home" with nothing after it stops parsing with an error, and the options read
            // so far stay set.
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("--home needs a folder");
                return o;
            }
            o.home = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--home="))) {
            // mid(7) drops the seven characters of "--home=", so "--home=/srv/clinic" gives
            // "/srv/clinic"; an empty value after the "=" is taken as it is.
            o.home = a.mid(7);
        } else if (commands.contains(a)) {
            o.command = a;
        } else {
            // Parsing stops at the first unknown word, so later arguments are never looked at.
            o.error = QStringLiteral("unknown argument: %1").arg(a);
            return o;
        }
    }
    return o;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: halvern [--home DIR] [--demo] [COMMAND [ARGS]]\n"
        "\n"
        "Without a command the clinic's windows open.\n"
        "\n"
        "Options:\n"
        "  --home DIR       the clinic's data folder (else $HALVERN_HOME, else ~/.local/share/halvern)\n"
        "  --demo           a first start fills the new clinic with demo data\n"
        "  --help           this text\n"
        "  --version        the program's version\n"
        "\n"
        "Commands:\n"
        "  init [--name NAME] [--demo]     create a data folder and its database without opening a window\n"
        "  report NAME [--select FORMULA] [--formula NAME=VALUE]... [--title T] -o OUT.pdf\n"
        "                                  print a report to a PDF file\n"
        "  codec encode|decode IN OUT      compress or expand a file in the backup format\n"
        "  backup DIR                      write clinic_backup.bk of the database into DIR\n"
        "  restore FILE                    replace the database with the backup FILE\n"
        "  migrate --to URL                move the clinic's data to another (empty) database and use it\n"
        "  export patients|invoices|expenses|appointments [--from DATE] [--to DATE] --format csv|xlsx -o FILE\n"
        "                                  write a list to a CSV file or an Excel workbook\n"
        "  export appointments --format ics --doctor ID --from DATE --to DATE [--with-names] -o FILE\n"
        "                                  write a doctor's appointments as a calendar (no patient names\n"
        "                                  unless --with-names)\n"
        "  import patients|appointments FILE [--map MAP.conf] [--dry-run] [--refused REFUSED.csv]\n"
        "         [--accept-similar] [--code-page NAME] [--delimiter C]\n"
        "                                  take a list from a CSV file or an Excel workbook; every row is\n"
        "                                  checked as the screens check it, refused rows are named\n"
        "  audit verify [--last N]         check the audit trail's chain (the newest N events); exit 1\n"
        "                                  names the first broken event\n");
}

// Example: "halvern --home /x --demo" gives false and the windows open, while "halvern --home /x
// init" or "halvern -h" gives true.
bool isHeadless(int argc, char** argv)
{
    // Only a plain start (with --home and --demo at most) opens windows; help,
    // version, commands and mistakes are answered on the terminal.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--home") == 0) {
            // The folder word after "--home" is skipped; a "--home" at the very end just ends the
            // loop, and the result is false.
            ++i;
            continue;
        }
        if (std::strncmp(a, "--home=", 7) == 0 || std::strcmp(a, "--demo") == 0)
            continue;
        return true;
    }
    return false;
}

int runCommand(const CliOptions& o, QTextStream& out, QTextStream& err)
{
    const DataFolder folder = DataFolder::resolve(o.home);
    // What a command changes or exports is the work of the computer's account that ran it.
    AuditTrail::setDefaultIdentity(
        {QStringLiteral("(command line: %1)").arg(qEnvironmentVariable("USER", QStringLiteral("unknown"))), 0, {}});
    try {
        // codec works on files alone, so it skips both the data folder warning and
        // DatabaseBackup::removeStaleWork.
        if (o.command != QLatin1String("codec")) {
            if (folder.openToOthers()) {
                err << "halvern: warning: the data folder " << folder.root()
                    << " can be read by other accounts of this computer, and it holds patient data; "
                       "make it private (chmod 700).\n";
            }
            DatabaseBackup::removeStaleWork(folder);
        }
        // init opens the database itself because it may create it. report, export, import and
        // audit go through withDatabase, and backup, restore and migrate are given only the
        // folder.
        if (o.command == QLatin1String("init"))
            return runInit(o, folder, out, err);
        if (o.command == QLatin1String("report")) {
            return withDatabase(
                folder, [&](QSqlDatabase db, Settings&) { return runReportCommand(o.args, db, folder, out, err); });
        }
        if (o.command == QLatin1String("export")) {
            return withDatabase(
                folder, [&](QSqlDatabase db, Settings&) { return runExportCommand(o.args, db, out, err); });
        }
        if (o.command == QLatin1String("import")) {
            return withDatabase(
                folder, [&](QSqlDatabase db, Settings&) { return runImportCommand(o.args, db, out, err); });
        }
        if (o.command == QLatin1String("audit")) {
            return withDatabase(
                folder, [&](QSqlDatabase db, Settings&) { return runAuditCommand(o.args, db, out, err); });
        }
        if (o.command == QLatin1String("codec"))
            return runCodecCommand(o.args, out, err);
        if (o.command == QLatin1String("backup"))
            return runBackupCommand(o.args, folder, out, err);
        if (o.command == QLatin1String("restore"))
            return runRestoreCommand(o.args, folder, out, err);
        if (o.command == QLatin1String("migrate"))
            return runMigrateCommand(o.args, folder, out, err);
        // Every word in commands has a branch above, so this answers only a command string outside
        // that list.
        err << "halvern: unknown command \"" << o.command << "\"\n";
        return 2;
    } catch (const std::exception& e) {
        err << "halvern " << o.command << ": " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}

} // namespace halvern
