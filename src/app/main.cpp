#include "app/Cli.h"
#include "app/ClinicRun.h"
#include "core/DataFolder.h"
#include "core/Language.h"
#include "core/Settings.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Everything the program writes holds or may hold patient data: folders 0700, files 0600.
    umask(077);

    // Commands that open no window run without a display.
    if (halvern::isHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("halvern"));
    QApplication::setApplicationDisplayName(QStringLiteral("Halvern Software"));
    QApplication::setApplicationVersion(QStringLiteral(HALVERN_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/halvern/app/halvern.svg")));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const halvern::CliOptions options = halvern::parseCli(QApplication::arguments());
    if (!options.error.isEmpty()) {
        err << "halvern: " << options.error << "\n\n" << halvern::usageText();
        return 2;
    }
    if (options.help) {
        out << halvern::usageText();
        return 0;
    }
    if (options.version) {
        out << "halvern " << HALVERN_VERSION << "\n";
        return 0;
    }
    // English, or Arabic right to left: as halvern.conf says, else as the desktop speaks.
    {
        const halvern::Settings settings(halvern::DataFolder::resolve(options.home).settingsFile());
        halvern::Language::apply(halvern::Language::chosen(settings.language()));
    }
    if (!options.command.isEmpty())
        return halvern::runCommand(options, out, err);

    halvern::ClinicRun run(options);
    if (!run.start())
        return 1;
    return app.exec();
}
