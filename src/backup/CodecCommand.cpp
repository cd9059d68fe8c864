/*
 * Runs the backup codec on any two files from the command line and reports on the given streams,
 * returning the exit code.
 */
#include "backup/CodecCommand.h"

#include "backup/BackupFileCodec.h"

#include <QFileInfo>
#include <QTextStream>

namespace halvern {

int runCodecCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString mode = args.value(0);
    // Exactly three words are needed, and the first must be encode or decode: "encode a.db" has
    // only two words, so it gets the usage text and code 2.
    if (args.size() != 3 || (mode != QLatin1String("encode") && mode != QLatin1String("decode"))) {
        err << "Usage: halvern codec encode IN OUT\n"
               "       halvern codec decode IN OUT\n";
        err.flush();
        return 2;
    }
    const QString in = args.at(1), outPath = args.at(2);
    BackupFileCodec codec;
    const bool ok = mode == QLatin1String("encode") ? codec.encodeFile(in, outPath) : codec.decodeFile(in, outPath);
    if (!ok) {
        const BackupFileCodec::Error& e = codec.lastError();
        err << e.source << ": " << e.description << '\n';
        err.flush();
        return 1;
    }
    // Both sizes are read from disk after the codec has written OUT, so the line shows the real
    // sizes of both files.
    out << (mode == QLatin1String("encode") ? "Encoded " : "Decoded ") << in << " (" << QFileInfo(in).size()
        << " bytes) into " << outPath << " (" << QFileInfo(outPath).size() << " bytes)\n";
    out.flush();
    return 0;
}

} // namespace halvern
