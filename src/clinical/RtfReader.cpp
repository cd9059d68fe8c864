#include "clinical/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cstring>
#include <vector>

namespace halvern {

// A stretch of the plain text in one character format.
struct RtfReader::Run {
    qsizetype start = 0;
    qsizetype length = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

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
bool isSkippedDestination(const QByteArray& word)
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

// Collects the text of the shown destinations into one string, and the
// stretches of it that share a format.
class RunBuilder {
public:
    explicit RunBuilder(QList<RtfReader::Run>* runs, QString* plain)
        : m_runs(runs)
        , m_plain(plain)
    {
    }
    void append(const GroupState& s, QChar c)
    {
        ensureRun(s);
        m_plain->append(c);
    }
    void appendLatin1(const GroupState& s, const char* text, qsizetype n)
    {
        ensureRun(s);
        m_plain->append(QLatin1StringView(text, n));
    }
    void finish() { close(); }

private:
    void ensureRun(const GroupState& s)
    {
        if (m_open && s.bold == m_run.bold && s.italic == m_run.italic && s.underline == m_run.underline)
            return;
        close();
        m_open = true;
        m_run.start = m_plain->size();
        m_run.bold = s.bold;
        m_run.italic = s.italic;
        m_run.underline = s.underline;
    }
    void close()
    {
        if (m_open) {
            m_run.length = m_plain->size() - m_run.start;
            if (m_run.length > 0)
                m_runs->append(m_run);
        }
        m_open = false;
    }

    QList<RtfReader::Run>* m_runs;
    QString* m_plain;
    RtfReader::Run m_run;
    bool m_open = false;
};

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

} // namespace

bool RtfReader::parse(const QByteArray& rtf, QList<Run>* runs)
{
    m_error.clear();
    m_plainText.clear();
    auto fail = [&](const QString& why, qsizetype at) {
        m_error = QStringLiteral("The rich text is damaged: %1 (at byte %2).").arg(why).arg(at);
        m_plainText.clear();
        runs->clear();
        return false;
    };
    if (rtf.size() > m_limits.maxBytes) {
        m_error = QStringLiteral("The rich text file is too large (%1 MB; at most %2 MB are read).")
                      .arg(rtf.size() / (1024 * 1024))
                      .arg(m_limits.maxBytes / (1024 * 1024));
        return false;
    }
    const char* const begin = rtf.constData();
    const char* const end = begin + rtf.size();
    if (rtf.size() < 5 || std::memcmp(begin, "{\\rtf", 5) != 0) {
        m_error = QStringLiteral("The file is not rich text: it does not begin with {\\rtf.");
        return false;
    }

    m_plainText.reserve(rtf.size());
    RunBuilder out(runs, &m_plainText);
    CodePage page = windows1252();
    std::vector<GroupState> stack;
    stack.reserve(64);
    GroupState state;
    int pendingSkip = 0; // characters still to drop after a \uN
    bool groupStart = false; // the last token opened a group (for \*)
    char16_t highSurrogate = 0;
    bool closed = false;

    auto put = [&](char16_t c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (state.skip)
            return;
        if (highSurrogate) {
            // A lone first half of a surrogate pair.
            out.append(state, QChar(QChar::ReplacementCharacter));
            highSurrogate = 0;
        }
        // Paragraph and line separators come from \par and \line themselves.
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            c = shownCharacter(c);
        if (c)
            out.append(state, QChar(c));
    };
    auto emitUnicode = [&](int value) {
        // \uN is a signed 16-bit number; surrogate pairs come as two escapes.
        char16_t c = char16_t(value < 0 ? value + 65536 : value);
        if (QChar::isHighSurrogate(c)) {
            highSurrogate = c;
            return;
        }
        if (state.skip)
            return;
        if (QChar::isLowSurrogate(c)) {
            if (highSurrogate) {
                out.append(state, QChar(highSurrogate));
                out.append(state, QChar(c));
            } else {
                out.append(state, QChar(QChar::ReplacementCharacter));
            }
            highSurrogate = 0;
            return;
        }
        if (highSurrogate)
            out.append(state, QChar(QChar::ReplacementCharacter));
        highSurrogate = 0;
        c = shownCharacter(c);
        if (c)
            out.append(state, QChar(c));
    };

    const char* p = begin;
    while (p < end && !closed) {
        const char c = *p;
        if (c == '{') {
            if (int(stack.size()) >= m_limits.maxDepth)
                return fail(QStringLiteral("groups are nested more than %1 deep").arg(m_limits.maxDepth), p - begin);
            stack.push_back(state);
            pendingSkip = 0;
            groupStart = true;
            ++p;
            continue;
        }
        if (c == '}') {
            if (stack.empty())
                return fail(QStringLiteral("a group is closed that was never opened"), p - begin);
            state = stack.back();
            stack.pop_back();
            pendingSkip = 0;
            groupStart = false;
            ++p;
            if (stack.empty())
                closed = true;
            continue;
        }
        if (c == '\\') {
            const bool atGroupStart = groupStart;
            groupStart = false;
            const char* const at = p;
            ++p;
            if (p >= end)
                return fail(QStringLiteral("the text ends inside a control word"), at - begin);
            const char n = *p;
            if (isLetter(n)) {
                const char* const wordBegin = p;
                while (p < end && isLetter(*p))
                    ++p;
                if (p - wordBegin > 32)
                    return fail(QStringLiteral("a control word is longer than 32 letters"), at - begin);
                const QByteArray word(wordBegin, p - wordBegin);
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
                        return fail(QStringLiteral("a control word's number has more than 10 digits"), at - begin);
                    param = param * 10 + (*p - '0');
                    ++p;
                }
                hasParam = p > digitsBegin;
                if (negative && !hasParam)
                    return fail(QStringLiteral("a control word has a minus sign without a number"), at - begin);
                if (negative)
                    param = -param;
                if (p < end && *p == ' ')
                    ++p;
                if (param > INT_MAX || param < INT_MIN)
                    return fail(QStringLiteral("a control word's number is out of range"), at - begin);
                const int value = int(param);

                if (word == "bin") {
                    // Raw bytes follow; they are never text.
                    if (!hasParam || value < 0 || value > end - p)
                        return fail(QStringLiteral("binary data runs past the end"), at - begin);
                    p += value;
                    continue;
                }
                if (word == "u") {
                    if (!hasParam)
                        return fail(QStringLiteral("\\u without a character number"), at - begin);
                    if (pendingSkip > 0) {
                        --pendingSkip;
                        continue;
                    }
                    emitUnicode(value);
                    pendingSkip = state.ucSkip;
                    continue;
                }
                if (pendingSkip > 0) {
                    // A control word stands for one skipped character.
                    --pendingSkip;
                    continue;
                }
                if (isSkippedDestination(word)) {
                    state.skip = true;
                } else if (word == "par" || word == "row" || word == "page" || word == "sect") {
                    put(QChar::ParagraphSeparator);
                } else if (word == "line") {
                    put(QChar::LineSeparator);
                } else if (word == "tab" || word == "cell") {
                    put(u'\t');
                } else if (word == "b") {
                    state.bold = !hasParam || value != 0;
                } else if (word == "i") {
                    state.italic = !hasParam || value != 0;
                } else if (word == "ul") {
                    state.underline = !hasParam || value != 0;
                } else if (word == "ulnone") {
                    state.underline = false;
                } else if (word == "plain") {
                    state.bold = state.italic = state.underline = false;
                } else if (word == "uc") {
                    if (!hasParam || value < 0 || value > 10)
                        return fail(QStringLiteral("\\uc needs a number from 0 to 10"), at - begin);
                    state.ucSkip = value;
                } else if (word == "ansicpg") {
                    page = codePage(value);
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
                if (pendingSkip > 0)
                    --pendingSkip;
                break;
            case '*':
                if (!atGroupStart)
                    return fail(QStringLiteral("\\* stands elsewhere than at the start of a group"), at - begin);
                state.skip = true;
                break;
            case '\'': {
                if (end - p < 2)
                    return fail(QStringLiteral("the text ends inside a \\' escape"), at - begin);
                const int hi = hexValue(p[0]);
                const int lo = hexValue(p[1]);
                if (hi < 0 || lo < 0)
                    return fail(QStringLiteral("a \\' escape is not followed by two hexadecimal digits"), at - begin);
                p += 2;
                put(page[size_t(hi * 16 + lo)]);
                break;
            }
            case '\n':
            case '\r':
                put(QChar::ParagraphSeparator);
                break;
            default:
                // \: \| and other symbols show nothing here.
                if (pendingSkip > 0)
                    --pendingSkip;
                break;
            }
            continue;
        }
        groupStart = false;
        if (pendingSkip == 0 && !state.skip && highSurrogate == 0 && isPlainByte(c)) {
            // The bulk of a file: a stretch of plain text taken at once.
            const char* const from = p;
            while (p < end && isPlainByte(*p))
                ++p;
            out.appendLatin1(state, from, p - from);
            continue;
        }
        ++p;
        if (c == '\r' || c == '\n' || c == '\0')
            continue;
        put(page[size_t(uchar(c))]);
    }
    if (!closed)
        return fail(QStringLiteral("the text ends before its groups are closed"), rtf.size());
    out.finish();
    return true;
}

bool RtfReader::readText(const QByteArray& rtf)
{
    QList<Run> runs;
    return parse(rtf, &runs);
}

bool RtfReader::read(const QByteArray& rtf, QTextDocument* document)
{
    QList<Run> runs;
    if (!parse(rtf, &runs))
        return false;
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextCharFormat plain;
    for (const Run& r : runs) {
        QTextCharFormat f = plain;
        if (r.bold)
            f.setFontWeight(QFont::Bold);
        if (r.italic)
            f.setFontItalic(true);
        if (r.underline)
            f.setFontUnderline(true);
        cursor.insertText(m_plainText.mid(r.start, r.length), f);
    }
    cursor.endEditBlock();
    return true;
}

bool RtfReader::readFile(const QString& path, QTextDocument* document)
{
    m_error.clear();
    QFile file(path);
    if (!file.exists()) {
        m_error = QStringLiteral("The reference text %1 was not found.").arg(QFileInfo(path).fileName());
        return false;
    }
    if (file.size() > m_limits.maxBytes) {
        m_error = QStringLiteral("The reference text %1 is too large (%2 MB; at most %3 MB are read).")
                      .arg(QFileInfo(path).fileName())
                      .arg(file.size() / (1024 * 1024))
                      .arg(m_limits.maxBytes / (1024 * 1024));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The reference text %1 could not be read: %2")
                      .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!read(bytes, document)) {
        m_error = QFileInfo(path).fileName() + QStringLiteral(": ") + m_error;
        return false;
    }
    return true;
}

} // namespace halvern
