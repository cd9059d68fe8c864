// The reference-text reader on hostile input: it must answer every input with
// a document or a message, quickly, within its limits, and the plain copy Find
// searches must sit at the document's own positions.

#include "clinical/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

#define RTF_CHECK(cond)                                                                                                \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            fail(#cond);                                                                                               \
    } while (0)

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Most inputs should get past the frame: prefix the header on odd first bytes.
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1))
        input = QByteArray("{\\rtf1\\ansi ") + input.mid(1) + '}';

    halvern::RtfReader::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxDepth = 50;
    halvern::RtfReader reader(limits);
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    const bool ok = reader.read(input, &document);
    if (!ok) {
        RTF_CHECK(!reader.errorString().isEmpty());
        RTF_CHECK(reader.plainText().isEmpty());
        RTF_CHECK(document.toPlainText() == QStringLiteral("old"));
        return 0;
    }
    RTF_CHECK(reader.errorString().isEmpty());
    // Never more characters than bytes read.
    RTF_CHECK(reader.plainText().size() <= input.size());
    RTF_CHECK(reader.plainText() == document.toRawText());
    // The text-only road gives the same verdict and text.
    halvern::RtfReader textOnly(limits);
    RTF_CHECK(textOnly.readText(input));
    RTF_CHECK(textOnly.plainText() == reader.plainText());
    return 0;
}
