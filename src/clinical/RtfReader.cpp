#include "clinical/RtfReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace halvern {

namespace {

// Windows-1252, the code page of \ansi files, for bytes 0x80 to 0x9F; the
// rest of the upper half is Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC,
    0xFFFD,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0xFFFD,
    0x017D,
    0xFFFD,
    0xFFFD,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0xFFFD,
    0x017E,
    0x0178,
};

using CodePage = std::array<char16_t, 256>;

CodePage windows1252()
{
    CodePage page {};
    for (int b = 0; b < 256; ++b)
        page[b] = b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t(b);
    return page;
}

// A single-byte code page named by \ansicpgN, when this system knows it;
// otherwise Windows-1252.
CodePage codePage(int number)
{
    CodePage page = windows1252();
    if (number == 1252 || number <= 0)
        return page;
    QStringDecoder decoder(QByteArray("windows-") + QByteArray::number(number));
    if (!decoder.isValid())
        return page;
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        decoder.resetState();
        page[b] = s.size() == 1 ? char16_t(s.at(0).unicode()) : char16_t(0xFFFD);
    }
    return page;
}

// Groups whose content is not text of the document.
bool isSkippedDestination(QByteArrayView word)
{
    static const char* const skipped[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "filetbl",
        "revtbl",
        "pgdsctbl",
        "xmlnstbl",
        "mmathPr",
        "title",
        "author",
        "operator",
        "company",
        "comment",
        "doccomm",
        "keywords",
        "subject",
        "nonshppict",
        "shppict",
        "bkmkstart",
        "bkmkend",
        "field_not_used",
    };
    for (const char* s : skipped) {
        if (word == s)
            return true;
    }
    return false;
}

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false; // inside a destination whose text is not shown
    int ucSkip = 1; // characters standing in for each \uN
    int format() const { return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0); }
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that are text as they stand: no markup, no control character, plain ASCII.
bool isPlainByte(char c)
{
    return (uchar(c) >= 0x20 && uchar(c) < 0x80 && c != '\\' && c != '{' && c != '}') || c == '\t';
}

// What a decoded character becomes in the document. Control characters carry
// no text (line ends are \par and \line); the document's own frame markers
// never come from a file.
char16_t shownCharacter(char16_t c)
{
    if (c < 0x20 && c != u'\t')
        return 0;
    if (c == 0xFDD0 || c == 0xFDD1)
        return QChar::ReplacementCharacter;
    return c;
}

// Where the text goes, a piece at a time; consecutive pieces may share a format.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(int format, const QString& piece) = 0;
};

// Gathers the text into pieces of one format. Adjacent stretches of one format are one
// piece; past the run budget a change of format is no longer followed.
class RunBuilder {
public:
    RunBuilder(TextSink* sink, int maxRuns)
        : m_sink(sink)
        , m_maxRuns(maxRuns)
    {
        m_pending.reserve(pieceSize + 64);
    }
    void append(const GroupState& s, QChar c)
    {
        follow(s);
        m_pending.append(c);
        if (m_pending.size() >= pieceSize)
            flush();
    }
    void appendLatin1(const GroupState& s, const char* text, qsizetype n)
    {
        follow(s);
        m_pending.append(QLatin1StringView(text, n));
        if (m_pending.size() >= pieceSize)
            flush();
    }
    void flush()
    {
        if (!m_pending.isEmpty()) {
            m_sink->write(m_format, m_pending);
            m_pending.clear();
        }
    }
    int runs() const { return m_runs; }

private:
    static constexpr qsizetype pieceSize = 32 * 1024;

    void follow(const GroupState& s)
    {
        const int format = s.format();
        if (format == m_format || (m_runs >= m_maxRuns && m_runs > 0))
            return;
        flush();
        m_format = format;
        ++m_runs;
    }

    TextSink* m_sink;
    int m_maxRuns;
    QString m_pending;
    int m_format = -1;
    int m_runs = 0;
};

// The whole text in one string (read() checks with it first; readText() keeps only it).
class PlainSink : public TextSink {
public:
    explicit PlainSink(QString* text)
        : m_text(text)
    {
    }
    void write(int, const QString& piece) override { m_text->append(piece); }

private:
    QString* m_text;
};

// Straight into a document. With `paragraphsAsLines`, a paragraph ends its block only once
// the block holds a few kilobytes; before that it ends a line of it.
class DocumentSink : public TextSink {
public:
    DocumentSink(QTextDocument* document, bool paragraphsAsLines)
        : m_cursor(document)
        , m_paragraphsAsLines(paragraphsAsLines)
    {
        for (int f = 0; f < 8; ++f) {
            if (f & 1)
                m_formats[f].setFontWeight(QFont::Bold);
            if (f & 2)
                m_formats[f].setFontItalic(true);
            if (f & 4)
                m_formats[f].setFontUnderline(true);
        }
        m_cursor.beginEditBlock();
    }
    void finish() { m_cursor.endEditBlock(); }
    void write(int format, const QString& piece) override
    {
        if (!m_paragraphsAsLines) {
            put(format, piece);
            return;
        }
        QString text = piece;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QChar::ParagraphSeparator) {
                ++m_blockLength;
            } else if (m_blockLength < blockSize) {
                text[i] = QChar::LineSeparator;
                ++m_blockLength;
            } else {
                m_blockLength = 0;
            }
        }
        put(format, text);
    }

private:
    static constexpr qsizetype blockSize = 4096;

    void put(int format, const QString& text) { m_cursor.insertText(text, m_formats[format & 7]); }

    QTextCursor m_cursor;
    bool m_paragraphsAsLines;
    qsizetype m_blockLength = 0;
    QTextCharFormat m_formats[8];
};

// The reader's state machine, fed the input a piece at a time. A piece other than the last
// is read only up to a margin before its end, where no token can be cut; the caller passes
// the rest on with the next piece.
class Parser {
public:
    Parser(const RtfReader::Limits& limits, RunBuilder* out)
        : m_limits(limits)
        , m_out(out)
        , m_page(windows1252())
    {
        m_stack.reserve(64);
    }

    // The longest token (a control word of 32 letters, a sign, 10 digits and a blank)
    // fits well within this.
    static constexpr qsizetype margin = 64;

    // Reads from data, which starts at byte `offset` of the input; gives the bytes used,
    // or -1 when the input is damaged (error()).
    qsizetype feed(const char* data, qsizetype size, qsizetype offset, bool last);
    // After the last piece: the outer group must have closed.
    bool finish(qsizetype total);
    // The outer group has closed: nothing after it is read.
    bool closed() const { return m_closed; }
    const QString& error() const { return m_error; }

private:
    qsizetype fail(const QString& why, qsizetype at)
    {
        m_error = QCoreApplication::translate("RtfReader", "The rich text is damaged: %1 (at byte %2).")
                      .arg(why, QString::number(at));
        return -1;
    }
    void put(char16_t c);
    void emitUnicode(int value);

    const RtfReader::Limits& m_limits;
    RunBuilder* m_out;
    CodePage m_page;
    std::vector<GroupState> m_stack;
    GroupState m_state;
    int m_pendingSkip = 0; // characters still to drop after a \uN
    bool m_groupStart = false; // the last token opened a group (for \*)
    char16_t m_highSurrogate = 0;
    bool m_started = false; // the frame {\rtf was seen
    bool m_closed = false;
    qsizetype m_binaryLeft = 0; // bytes of \bin data still to pass over
    QString m_error;
};

void Parser::put(char16_t c)
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    if (m_state.skip)
        return;
    if (m_highSurrogate) {
        // A lone first half of a surrogate pair.
        m_out->append(m_state, QChar(QChar::ReplacementCharacter));
        m_highSurrogate = 0;
    }
    // Paragraph and line separators come from \par and \line themselves.
    if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
        c = shownCharacter(c);
    if (c)
        m_out->append(m_state, QChar(c));
}

void Parser::emitUnicode(int value)
{
    // \uN is a signed 16-bit number; surrogate pairs come as two escapes.
    char16_t c = char16_t(value < 0 ? value + 65536 : value);
    if (QChar::isHighSurrogate(c)) {
        m_highSurrogate = c;
        return;
    }
    if (m_state.skip)
        return;
    if (QChar::isLowSurrogate(c)) {
        if (m_highSurrogate) {
            m_out->append(m_state, QChar(m_highSurrogate));
            m_out->append(m_state, QChar(c));
        } else {
            m_out->append(m_state, QChar(QChar::ReplacementCharacter));
        }
        m_highSurrogate = 0;
        return;
    }
    if (m_highSurrogate)
        m_out->append(m_state, QChar(QChar::ReplacementCharacter));
    m_highSurrogate = 0;
    c = shownCharacter(c);
    if (c)
        m_out->append(m_state, QChar(c));
}

qsizetype Parser::feed(const char* const begin, qsizetype size, qsizetype offset, bool last)
{
    const char* const end = begin + size;
    const char* p = begin;
    if (m_closed)
        return size; // what follows the outer group is never read
    if (!m_started) {
        if (size < 5 && !last)
            return 0;
        if (size < 5 || std::memcmp(begin, "{\\rtf", 5) != 0) {
            m_error = QCoreApplication::translate("RtfReader", "The file is not rich text: it does not begin with %1.")
                          .arg(QStringLiteral("{\\rtf"));
            return -1;
        }
        m_started = true;
    }
    if (m_binaryLeft > 0) {
        const qsizetype skipped = std::min(m_binaryLeft, size);
        m_binaryLeft -= skipped;
        p += skipped;
    }
    // Where a token may still start in this piece.
    const char* const stop = last ? end : end - std::min(size, margin);
    auto at = [&](const char* where) { return offset + (where - begin); };

    while (p < stop && !m_closed) {
        const char c = *p;
        if (c == '{') {
            if (int(m_stack.size()) >= m_limits.maxDepth)
                return fail(QCoreApplication::translate("RtfReader", "groups are nested more than %1 deep")
                                .arg(m_limits.maxDepth),
                    at(p));
            m_stack.push_back(m_state);
            m_pendingSkip = 0;
            m_groupStart = true;
            ++p;
            continue;
        }
        if (c == '}') {
            if (m_stack.empty())
                return fail(QCoreApplication::translate("RtfReader", "a group is closed that was never opened"), at(p));
            m_state = m_stack.back();
            m_stack.pop_back();
            m_pendingSkip = 0;
            m_groupStart = false;
            ++p;
            if (m_stack.empty())
                m_closed = true;
            continue;
        }
        if (c == '\\') {
            const bool atGroupStart = m_groupStart;
            m_groupStart = false;
            const char* const word0 = p;
            ++p;
            if (p >= end)
                return fail(QCoreApplication::translate("RtfReader", "the text ends inside a control word"), at(word0));
            const char n = *p;
            if (isLetter(n)) {
                const char* const wordBegin = p;
                while (p < end && isLetter(*p))
                    ++p;
                if (p - wordBegin > 32)
                    return fail(QCoreApplication::translate("RtfReader", "a control word is longer than 32 letters"),
                        at(word0));
                const QByteArrayView word(wordBegin, p - wordBegin);
                bool hasParam = false;
                bool negative = false;
                qint64 param = 0;
                if (p < end && *p == '-') {
                    negative = true;
                    ++p;
                }
                const char* const digitsBegin = p;
                while (p < end && isDigit(*p)) {
                    if (p - digitsBegin >= 10)
                        return fail(
                            QCoreApplication::translate("RtfReader", "a control word's number has more than 10 digits"),
                            at(word0));
                    param = param * 10 + (*p - '0');
                    ++p;
                }
                hasParam = p > digitsBegin;
                if (negative && !hasParam)
                    return fail(
                        QCoreApplication::translate("RtfReader", "a control word has a minus sign without a number"),
                        at(word0));
                if (negative)
                    param = -param;
                if (p < end && *p == ' ')
                    ++p;
                if (param > INT_MAX || param < INT_MIN)
                    return fail(
                        QCoreApplication::translate("RtfReader", "a control word's number is out of range"), at(word0));
                const int value = int(param);

                if (word == "bin") {
                    // Raw bytes follow; they are never text. They may run on into the next piece.
                    if (!hasParam || value < 0 || (last && value > end - p))
                        return fail(
                            QCoreApplication::translate("RtfReader", "binary data runs past the end"), at(word0));
                    if (value > end - p) {
                        m_binaryLeft = value - (end - p);
                        p = end;
                    } else {
                        p += value;
                    }
                    continue;
                }
                if (word == "u") {
                    if (!hasParam)
                        return fail(QCoreApplication::translate("RtfReader", "%1 without a character number")
                                        .arg(QStringLiteral("\\u")),
                            at(word0));
                    if (m_pendingSkip > 0) {
                        --m_pendingSkip;
                        continue;
                    }
                    emitUnicode(value);
                    m_pendingSkip = m_state.ucSkip;
                    continue;
                }
                if (m_pendingSkip > 0) {
                    // A control word stands for one skipped character.
                    --m_pendingSkip;
                    continue;
                }
                if (word == "par" || word == "row" || word == "page" || word == "sect") {
                    put(QChar::ParagraphSeparator);
                } else if (word == "line") {
                    put(QChar::LineSeparator);
                } else if (word == "tab" || word == "cell") {
                    put(u'\t');
                } else if (word == "b") {
                    m_state.bold = !hasParam || value != 0;
                } else if (word == "i") {
                    m_state.italic = !hasParam || value != 0;
                } else if (word == "ul") {
                    m_state.underline = !hasParam || value != 0;
                } else if (word == "ulnone") {
                    m_state.underline = false;
                } else if (word == "plain") {
                    m_state.bold = m_state.italic = m_state.underline = false;
                } else if (word == "uc") {
                    if (!hasParam || value < 0 || value > 10)
                        return fail(QCoreApplication::translate("RtfReader", "%1 needs a number from 0 to 10")
                                        .arg(QStringLiteral("\\uc")),
                            at(word0));
                    m_state.ucSkip = value;
                } else if (word == "ansicpg") {
                    m_page = codePage(value);
                } else if (word == "emdash") {
                    put(u'\x2014');
                } else if (word == "endash") {
                    put(u'\x2013');
                } else if (word == "bullet") {
                    put(u'\x2022');
                } else if (word == "lquote") {
                    put(u'\x2018');
                } else if (word == "rquote") {
                    put(u'\x2019');
                } else if (word == "ldblquote") {
                    put(u'\x201C');
                } else if (word == "rdblquote") {
                    put(u'\x201D');
                } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
                    put(u' ');
                } else if (isSkippedDestination(word)) {
                    m_state.skip = true;
                }
                // Any other control word changes nothing this reader shows.
                continue;
            }
            // A control symbol.
            ++p;
            switch (n) {
            case '\\':
            case '{':
            case '}':
                put(char16_t(n));
                break;
            case '~':
                put(u'\x00A0');
                break;
            case '_':
                put(u'\x2011');
                break;
            case '-':
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                break;
            case '*':
                if (!atGroupStart)
                    return fail(
                        QCoreApplication::translate("RtfReader", "%1 stands elsewhere than at the start of a group")
                            .arg(QStringLiteral("\\*")),
                        at(word0));
                m_state.skip = true;
                break;
            case '\'': {
                if (end - p < 2)
                    return fail(QCoreApplication::translate("RtfReader", "the text ends inside a %1 escape")
                                    .arg(QStringLiteral("\\'")),
                        at(word0));
                const int hi = hexValue(p[0]);
                const int lo = hexValue(p[1]);
                if (hi < 0 || lo < 0)
                    return fail(QCoreApplication::translate(
                                    "RtfReader", "a %1 escape is not followed by two hexadecimal digits")
                                    .arg(QStringLiteral("\\'")),
                        at(word0));
                p += 2;
                put(m_page[size_t(hi * 16 + lo)]);
                break;
            }
            case '\n':
            case '\r':
                put(QChar::ParagraphSeparator);
                break;
            default:
                // \: \| and other symbols show nothing here.
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                break;
            }
            continue;
        }
        m_groupStart = false;
        if (m_pendingSkip == 0 && !m_state.skip && m_highSurrogate == 0 && isPlainByte(c)) {
            // The bulk of a file: a stretch of plain text taken at once.
            const char* const from = p;
            while (p < end && isPlainByte(*p))
                ++p;
            m_out->appendLatin1(m_state, from, p - from);
            continue;
        }
        ++p;
        if (c == '\r' || c == '\n' || c == '\0')
            continue;
        put(m_page[size_t(uchar(c))]);
    }
    return m_closed ? size : p - begin;
}

bool Parser::finish(qsizetype total)
{
    if (!m_closed) {
        fail(QCoreApplication::translate("RtfReader", "the text ends before its groups are closed"), total);
        return false;
    }
    m_out->flush();
    return true;
}

// Runs the parser over `rtf` in one piece.
bool parseWhole(const QByteArray& rtf, const RtfReader::Limits& limits, TextSink* sink, QString* error, int* runs)
{
    if (rtf.size() > limits.maxBytes) {
        *error = QCoreApplication::translate(
            "RtfReader", "The rich text file is too large (%1 MB; at most %2 MB are read).")
                     .arg(rtf.size() / (1024 * 1024))
                     .arg(limits.maxBytes / (1024 * 1024));
        return false;
    }
    RunBuilder out(sink, limits.maxRuns);
    Parser parser(limits, &out);
    if (parser.feed(rtf.constData(), rtf.size(), 0, true) < 0 || !parser.finish(rtf.size())) {
        *error = parser.error();
        return false;
    }
    *runs = out.runs();
    return true;
}

} // namespace

bool RtfReader::readText(const QByteArray& rtf)
{
    m_error.clear();
    m_plainText.clear();
    m_runs = 0;
    QString text;
    text.reserve(std::min(rtf.size(), m_limits.maxBytes));
    PlainSink sink(&text);
    if (!parseWhole(rtf, m_limits, &sink, &m_error, &m_runs))
        return false;
    m_plainText = std::move(text);
    return true;
}

bool RtfReader::read(const QByteArray& rtf, QTextDocument* document)
{
    // Checked whole first, so damaged text leaves the document as it was.
    if (!readText(rtf))
        return false;
    document->setUndoRedoEnabled(false);
    document->clear();
    DocumentSink sink(document, false);
    int runs = 0;
    QString error;
    parseWhole(rtf, m_limits, &sink, &error, &runs);
    sink.finish();
    return true;
}

std::unique_ptr<QTextDocument> RtfReader::readFile(const QString& path, const std::atomic<bool>* cancelled)
{
    m_error.clear();
    m_plainText.clear();
    m_runs = 0;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        m_error = QCoreApplication::translate("RtfReader", "The reference text %1 was not found.").arg(name);
        return nullptr;
    }
    if (!QFileInfo(path).isFile()) {
        m_error = QCoreApplication::translate("RtfReader", "The reference text %1 is not a regular file.").arg(name);
        return nullptr;
    }
    if (file.size() > m_limits.maxBytes) {
        m_error = QCoreApplication::translate(
            "RtfReader", "The reference text %1 is too large (%2 MB; at most %3 MB are read).")
                      .arg(name)
                      .arg(file.size() / (1024 * 1024))
                      .arg(m_limits.maxBytes / (1024 * 1024));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QCoreApplication::translate("RtfReader", "The reference text %1 could not be read: %2")
                      .arg(name, file.errorString());
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    DocumentSink sink(document.get(), true);
    RunBuilder out(&sink, m_limits.maxRuns);
    Parser parser(m_limits, &out);
    const qsizetype pieceBytes = std::max<qsizetype>(m_limits.pieceBytes, 4 * Parser::margin);
    QByteArray buffer;
    buffer.reserve(pieceBytes + Parser::margin);
    qsizetype offset = 0; // of the buffer's first byte in the file
    bool last = false;
    while (!last) {
        if (cancelled && cancelled->load()) {
            m_error = QCoreApplication::translate("RtfReader", "The reading of %1 was stopped.").arg(name);
            return nullptr;
        }
        const qsizetype kept = buffer.size();
        buffer.resize(kept + pieceBytes);
        const qint64 got = file.read(buffer.data() + kept, pieceBytes);
        if (got < 0) {
            m_error = QCoreApplication::translate("RtfReader", "The reference text %1 could not be read: %2")
                          .arg(name, file.errorString());
            return nullptr;
        }
        buffer.resize(kept + got);
        // A file that grows while it is read is read up to its limit only.
        last = got < pieceBytes || offset + buffer.size() >= m_limits.maxBytes;
        const qsizetype used = parser.feed(buffer.constData(), buffer.size(), offset, last);
        if (used < 0) {
            m_error = name + QStringLiteral(": ") + parser.error();
            return nullptr;
        }
        // The few bytes of a token cut at the piece's end go to the front, before the next piece.
        const qsizetype rest = buffer.size() - used;
        std::memmove(buffer.data(), buffer.constData() + used, size_t(rest));
        buffer.resize(rest);
        offset += used;
        if (parser.closed())
            break;
    }
    if (!parser.finish(offset + buffer.size())) {
        m_error = name + QStringLiteral(": ") + parser.error();
        return nullptr;
    }
    sink.finish();
    m_runs = out.runs();
    return document;
}

} // namespace halvern
