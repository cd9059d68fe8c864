#include "backup/CodecCommand.h"

#include "backup/clsHuffman.h"

#include <QFileInfo>
#include <QTextStream>

int runCodecCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString mode = args.value(0);
    if (args.size() != 3 || (mode != QLatin1String("encode") && mode != QLatin1String("decode"))) {
        err << "Usage: halvern codec encode IN OUT\n"
               "       halvern codec decode IN OUT\n";
        err.flush();
        return 2;
    }
    const QString in = args.at(1), outPath = args.at(2);
    clsHuffman codec;
    const bool ok = mode == QLatin1String("encode") ? codec.EncodeFile(in, outPath)
                                                    : codec.DecodeFile(in, outPath);
    if (!ok) {
        const clsHuffman::Error &e = codec.lastError();
        err << e.source << ": " << e.description << '\n';
        err.flush();
        return 1;
    }
    out << (mode == QLatin1String("encode") ? "Encoded " : "Decoded ") << in << " ("
        << QFileInfo(in).size() << " bytes) into " << outPath << " (" << QFileInfo(outPath).size()
        << " bytes)\n";
    out.flush();
    return 0;
}
