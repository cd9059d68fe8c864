/*
 * Tests RtfReader by reading RTF bytes with read or readText, and files with readFile, into a
 * QTextDocument, then comparing the result's text, character formats and the reader's plainText
 * copy with expected values. The helpers in the anonymous namespace turn a document into a compact
 * string, so each table row needs only one QCOMPARE. referenceFile writes bytes under the name
 * Dtab06.rtf so file-based tests have something to open. Each data-driven slot has a matching
 * _data slot that fills its table. RtfReader::Limits (maxBytes, pieceBytes, maxRuns) set the
 * reader's bounds, and the tests check refusals, piecewise reading, block sizes, findIgnoringCase,
 * the run budget, cancellation and the shipped reference resource.
 */
#include "clinical/ReferenceTextLoader.h"
#include "clinical/RtfReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <sys/stat.h>

using namespace halvern;

namespace {

// The document's text with paragraphs joined by "|" and line breaks shown as "/".
QString shape(const QTextDocument& doc)
{
    // Example: "{\rtf1 one\par two\par}" yields the blocks "one", "two" and a trailing empty
    // block, so the joined result is "one|two|".
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text().replace(QChar::LineSeparator, u'/');
    return blocks.join(u'|');
}

// Each formatted stretch as [b], [i], [u] markers around its text.
QString formats(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A fragment is a run of characters sharing one format inside a block. Block ends are not
        // fragments, so text from separate paragraphs runs together, as in "[b:Head]body".
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString marks;
            // A weight at or above QFont::Bold counts as bold, so heavier weights also show as
            // 'b'.
            if (f.charFormat().fontWeight() >= QFont::Bold)
                marks += u'b';
            if (f.charFormat().fontItalic())
                marks += u'i';
            if (f.charFormat().fontUnderline())
                marks += u'u';
            out += marks.isEmpty() ? f.text() : u'[' + marks + u':' + f.text() + u']';
        }
    }
    return out;
}

// The format of every character, one letter each ('a' plain, then one bit each for bold,
// italic and underline); line and paragraph ends, which only one of two documents may hold
// as characters of a block, show as '|'.
QString characterFormats(const QTextDocument& doc)
{
    // characterCount includes the document's final paragraph end, so one is subtracted. Every slot
    // starts as '|', so the block boundaries that no fragment covers keep that mark.
    QString out(doc.characterCount() - 1, u'|');
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // For example, bold with underline gives 1|4 = 5, written as 'a'+5 = 'f'.
            const int bits = (f.charFormat().fontWeight() >= QFont::Bold ? 1 : 0)
                | (f.charFormat().fontItalic() ? 2 : 0) | (f.charFormat().fontUnderline() ? 4 : 0);
            const QString text = f.text();
            for (int i = 0; i < text.size(); ++i) {
                // Separators stored inside a fragment's text also become '|', so two documents
                // that split the same text into different blocks still compare equal.
                const bool end = text.at(i) == QChar::LineSeparator || text.at(i) == QChar::ParagraphSeparator;
                // f.position() is the fragment's absolute position in the document, which matches
                // the index into out.
                out[f.position() + i] = end ? u'|' : QChar(u'a' + bits);
            }
        }
    }
    return out;
}

// The text as the reference file Dtab06.rtf in `dir`.
QString referenceFile(const QTemporaryDir& dir, const QByteArray& rtf)
{
    // The path is returned whether or not the write below succeeds.
    const QString path = dir.filePath(QStringLiteral("Dtab06.rtf"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(rtf);
    return path;
}

} // namespace

// Each private slot is run by QTest as a test function, with its _data slot supplying rows.
class TestRtfReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheSubset_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("{\\rtf1 Hello}") << "Hello";
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << "one|two|";
        QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << "a/b\tc";
        // The first blank after "\b0" ends the control word and is eaten; the second blank is
        // text.
        QTest::newRow("delimiting blank eaten") << QByteArray("{\\rtf1 \\b bold\\b0  space}") << "bold space";
        QTest::newRow("font and colour tables skipped") << QByteArray(
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}{\\colortbl;\\red255\\green0\\blue0;}"
            "\\f0\\fs20 Text}") << "Text";
        QTest::newRow("stylesheet and info skipped")
            << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Body}") << "Body";
        QTest::newRow("ignorable destination")
            << QByteArray("{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknown x}Kept}") << "Kept";
        QTest::newRow("unknown words ignored")
            << QByteArray("{\\rtf1\\pard\\sa200\\sl276\\slmult1\\lang9 Word}") << "Word";
        // The expected string shows how each \' byte maps under cp1252: e9 to é, 93/94 to curly
        // quotes and 80 to the euro sign.
        QTest::newRow("hex escapes in cp1252")
            << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'93q\\'94 \\'80}") << QString::fromUtf8("café “q” €");
        QTest::newRow("unicode with fallback skipped")
            << QByteArray("{\\rtf1 \\u945?\\u946?}") << QString::fromUtf8("αβ");
        QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80 x}") << QString::fromUtf8("€ x");
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(char16_t(65536 - 3913)));
        // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, a high/low surrogate pair that
        // together form U+1F600.
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{a\\} \\\\ b\\~c}")
                                         << QString::fromUtf8("{a} \\ b\u00A0c");
        // \bin3 plus its delimiting blank consumes the three raw bytes "}{}", so those braces are
        // not parsed as groups. The next "}" closes the pict group.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\*\\pict\\bin3 }{}}b}") << "ab";
        QTest::newRow("line ends in the file are not text") << QByteArray("{\\rtf1 a\r\nb\n}") << "ab";
        // The length 13 keeps the literal's own terminating NUL as well as the embedded one, so
        // zero bytes follow the outer group.
        QTest::newRow("text after the last group ignored") << QByteArray("{\\rtf1 a}\r\n\0", 13) << "a";
        // "e}" is split into a separate literal so the C++ hex escape \x01 does not swallow the
        // 'e' as another hex digit.
        QTest::newRow("control characters carry no text") << QByteArray("{\\rtf1 a\\'0ab\\u10?c\\'0d\\u0?d\x01"
                                                                        "e}")
                                                          << "abcde";
        // -560 and -559 map to 64976 and 64977. The expected text shows each replaced by U+FFFD
        // rather than kept.
        QTest::newRow("frame markers never come from a file")
            << QByteArray("{\\rtf1 a\\u-560?b\\u-559?c}") << QString::fromUtf8("a\uFFFDb\uFFFDc");
        QTest::newRow("typographic words")
            << QByteArray("{\\rtf1 a\\emdash b\\lquote c\\rquote}") << QString::fromUtf8("a—b‘c’");
    }
    void readsTheSubset()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument doc;
        RtfReader reader;
        // On failure, QVERIFY2 prints the reader's own message.
        QVERIFY2(reader.read(rtf, &doc), qPrintable(reader.errorString()));
        QCOMPARE(shape(doc), text);
        // Find searches this copy: it must sit at the document's own positions.
        QCOMPARE(reader.plainText().size(), qsizetype(doc.characterCount() - 1));
        // toRawText keeps U+2029 and U+2028 unconverted, so the reader's copy must match the
        // document character for character, separators included.
        QCOMPARE(reader.plainText(), doc.toRawText());
    }

    void keepsCharacterFormats_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("bold group") << QByteArray("{\\rtf1 {\\b Head}\\par body}") << "[b:Head]body";
        // Each double blank is one delimiter plus one text blank, which keeps the blanks between
        // the formatted words.
        QTest::newRow("switches") << QByteArray("{\\rtf1 \\b on\\b0 off \\i it\\i0  \\ul u\\ulnone  n}")
                                  << "[b:on]off [i:it] [u:u] n";
        // Opening a group saves the current format and closing it restores it, so italic ends at
        // "}" while bold stays on.
        QTest::newRow("group restores") << QByteArray("{\\rtf1 \\b a{\\i b}c}") << "[b:a][bi:b][b:c]";
        // \plain clears all three attributes at once.
        QTest::newRow("plain resets") << QByteArray("{\\rtf1 \\b\\i\\ul x\\plain y}") << "[biu:x]y";
        QTest::newRow("ul0") << QByteArray("{\\rtf1 \\ul a\\ul0 b}") << "[u:a]b";
    }
    void keepsCharacterFormats()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, formatted);
        QTextDocument doc;
        RtfReader reader;
        QVERIFY2(reader.read(rtf, &doc), qPrintable(reader.errorString()));
        QCOMPARE(formats(doc), formatted);
    }

    void refusesBrokenText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "not rich text";
        QTest::newRow("plain text") << QByteArray("Hello world") << "not rich text";
        // The text must start with the RTF header; a "{\rtf1" found later in the bytes does not
        // count.
        QTest::newRow("html") << QByteArray("<html>{\\rtf1}</html>") << "not rich text";
        QTest::newRow("unclosed") << QByteArray("{\\rtf1 a{\\b b}") << "before its groups are closed";
        QTest::newRow("cut in a word") << QByteArray("{\\rtf1 a\\") << "inside a control word";
        QTest::newRow("cut in hex") << QByteArray("{\\rtf1 a\\'e") << "inside a \\' escape";
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zz}") << "two hexadecimal digits";
        QTest::newRow("binary past the end") << QByteArray("{\\rtf1 \\bin999 ab}") << "binary data";
        QTest::newRow("negative binary") << QByteArray("{\\rtf1 \\bin-5 ab}") << "binary data";
        // A 40-letter control word exceeds the 32-character limit named in the expected message.
        QTest::newRow("long word") << QByteArray("{\\rtf1 \\") + QByteArray(40, 'a') + "}"
                                   << "longer than 32";
        // Twelve digits exceed the 10-digit limit before any range check is made.
        QTest::newRow("huge number") << QByteArray("{\\rtf1 \\fs123456789012}") << "more than 10 digits";
        // Ten digits pass the length check, but 9999999999 exceeds the largest 32-bit int,
        // 2147483647.
        QTest::newRow("number out of range") << QByteArray("{\\rtf1 \\fs9999999999}") << "out of range";
        QTest::newRow("minus alone") << QByteArray("{\\rtf1 \\fs- x}") << "minus sign";
        QTest::newRow("u without number") << QByteArray("{\\rtf1 \\u x}") << "\\u without";
        QTest::newRow("uc out of range") << QByteArray("{\\rtf1 \\uc99 x}") << "\\uc needs";
        QTest::newRow("stray star") << QByteArray("{\\rtf1 a\\*b}") << "\\*";
        // 5000 opening braces go far past the 200-level nesting limit, even though every one of
        // them is closed.
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + QByteArray(5000, '}') + "}"
                                      << "nested more than 200 deep";
    }
    void refusesBrokenText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, reason);
        QTextDocument doc;
        // The document is filled beforehand so the test can tell that a failed read leaves it
        // unchanged.
        doc.setPlainText(QStringLiteral("before"));
        RtfReader reader;
        QVERIFY(!reader.read(rtf, &doc));
        QVERIFY2(reader.errorString().contains(reason), qPrintable(reader.errorString()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("before")); // the document is left as it was
        // A failed read also leaves the reader's plain-text copy empty.
        QVERIFY(reader.plainText().isEmpty());
    }

    void closingTooManyGroupsIsDamage()
    {
        // The outer group closes after "a"; the stray brace after it is never read,
        // but one inside is.
        RtfReader reader;
        // The leading "}" comes before any group, so the input does not start as rich text.
        QVERIFY(!reader.readText("}{\\rtf1 a}"));
        QVERIFY(reader.errorString().contains(QStringLiteral("not rich text")));
        // The surplus "}" after the outer group is ignored, like any other text after the last
        // group.
        QVERIFY(reader.readText("{\\rtf1 a}}"));
    }

    void refusesFilesOverTheLimits()
    {
        RtfReader::Limits limits;
        limits.maxBytes = 1024 * 1024;
        RtfReader reader(limits);
        // The body is 1 MiB of 'x' plus 8 bytes of header and brace, so 1048584 bytes is just over
        // maxBytes = 1048576.
        QByteArray big("{\\rtf1 ");
        big += QByteArray(1024 * 1024, 'x');
        big += '}';
        QVERIFY(!reader.readText(big));
        QVERIFY(reader.errorString().contains(QStringLiteral("too large")));

        QTemporaryDir dir;
        const QString path = referenceFile(dir, big);
        // readFile applies the same limit, and its message names the file.
        QVERIFY(!reader.readFile(path));
        QVERIFY2(
            reader.errorString().contains(QStringLiteral("Dtab06.rtf is too large")), qPrintable(reader.errorString()));
        QVERIFY(!reader.readFile(dir.filePath(QStringLiteral("missing.rtf"))));
        // The message uses only the file name, not the temporary directory's path.
        QCOMPARE(reader.errorString(), QStringLiteral("The reference text missing.rtf was not found."));
        // A pipe would never end: only a regular file is read.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.rtf"))).constData(), 0600) == 0);
        // Opening a FIFO for reading would block until a writer appeared, so the file type must be
        // checked first.
        QVERIFY(!reader.readFile(dir.filePath(QStringLiteral("pipe.rtf"))));
        QVERIFY2(reader.errorString().contains(QStringLiteral("not a regular file")), qPrintable(reader.errorString()));
    }

    // The default bound: a full classification (about 10 MB) is read, three times that is not.
    void theDefaultBoundLeavesAMargin()
    {
        const RtfReader::Limits limits;
        QVERIFY(limits.maxBytes >= 30 * 1024 * 1024);
        // The default bound must fall between 30 MiB and 64 MiB.
        QVERIFY(limits.maxBytes <= 64 * 1024 * 1024);
    }

    // A file is read a piece at a time: wherever the pieces are cut (inside a control word, an
    // escape, a \u pair, binary data or a run of text), the document is the one the whole
    // text gives.
    void piecesGiveTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QByteArray mixed("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\uc1 ");
        for (int i = 0; i < 300; ++i) {
            mixed += "{\\b Chapter " + QByteArray::number(i) + "}\\par ";
            mixed += "caf\\'e9 \\u945? \\uc2\\u946??\\uc1  {\\i note} \\ul u\\ulnone  x\\line ";
            // \bin3 again consumes "{}}" as raw bytes, which would unbalance the groups if they
            // were parsed.
            mixed += "{\\*\\comment skipped}\\bin3 {}}text\\tab end\\par\n";
            if (i % 7 == 0)
                mixed += QByteArray("\\verylongcontrolwordtwentyfour") + "\\fs" + QByteArray::number(100000 + i) + " ";
        }
        mixed += "}";
        QTest::newRow("mixed") << mixed;
        QByteArray plain("{\\rtf1 ");
        for (int i = 0; i < 2000; ++i)
            plain += "line " + QByteArray::number(i) + " of plain words\\par ";
        plain += "}";
        QTest::newRow("plain lines") << plain;
        QByteArray binary("{\\rtf1 before");
        // 2000 raw braces as binary data span several pieces at the smaller sizes; read as syntax,
        // they would break the nesting.
        binary += "\\bin2000 " + QByteArray(2000, '{') + "after}";
        QTest::newRow("binary across pieces") << binary;
    }
    void piecesGiveTheWholeText()
    {
        QFETCH(QByteArray, rtf);
        RtfReader whole;
        QTextDocument expected;
        QVERIFY2(whole.read(rtf, &expected), qPrintable(whole.errorString()));
        QString lines = whole.plainText();
        // Piecewise reading may end blocks at different paragraphs, so both texts map paragraph
        // ends to line separators before they are compared.
        lines.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
        QTemporaryDir dir;
        const QString path = referenceFile(dir, rtf);
        // Sizes such as 257 and 333 shift the cut points against the input's structure; 1 << 20 is
        // larger than every input here, so the file is read in one piece.
        for (qsizetype piece : {256, 257, 300, 333, 512, 1000, 4096, 1 << 20}) {
            RtfReader::Limits limits;
            limits.pieceBytes = piece;
            RtfReader reader(limits);
            // readFile returns a null pointer on failure, so the QVERIFY2 below also reports the
            // reason.
            const std::unique_ptr<QTextDocument> doc = reader.readFile(path);
            QVERIFY2(doc, qPrintable(reader.errorString()));
            QString text = doc->toRawText();
            // Length is compared before the replace; the replace swaps one character for one, so
            // it cannot hide a lost or extra character.
            QCOMPARE(text.size(), whole.plainText().size());
            text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
            QCOMPARE(text, lines);
            QCOMPARE(characterFormats(*doc), characterFormats(expected));
            // The number of format runs must not depend on where the pieces were cut.
            QCOMPARE(reader.runCount(), whole.runCount());
        }
    }

    // A paragraph ends a block of the loaded document only once the block holds a few
    // kilobytes: a plain-text view keeps a layout object per block.
    void longFilesHoldFewBlocks()
    {
        QByteArray rtf("{\\rtf1 ");
        for (int i = 0; i < 20000; ++i)
            rtf += "4" + QByteArray::number(i) + " Some disease\\par ";
        rtf += "}";
        QTemporaryDir dir;
        const QString path = referenceFile(dir, rtf);
        RtfReader reader;
        const std::unique_ptr<QTextDocument> doc = reader.readFile(path);
        QVERIFY(doc);
        const int characters = doc->characterCount();
        // About 20000 short paragraphs must collapse into at most one block per 4096 characters,
        // plus one.
        QVERIFY2(doc->blockCount() <= characters / 4096 + 1, qPrintable(QString::number(doc->blockCount())));
        QVERIFY(doc->blockCount() > 1);
        // toPlainText turns both block ends and line separators into '\n', so every \par is
        // counted however it was stored.
        QCOMPARE(doc->toPlainText().count(u'\n'), 20000);
        // Each block but the last holds at least the block's worth of text.
        for (QTextBlock b = doc->begin(); b.isValid() && b.next().isValid(); b = b.next())
            QVERIFY(b.length() >= 4096);
    }

    // Find looks through every block, from a position on, letters without regard to case; a
    // text that stands only before the position is not found.
    void findLooksInEveryBlock_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("from"); // -1: just after the first match
        QTest::addColumn<QString>("found"); // the text at the match; empty: none
        QTest::newRow("first line") << "entry 0 " << 0 << "Entry 0 ";
        QTest::newRow("last block") << "zymotic" << 0 << "Zymotic";
        QTest::newRow("upper case") << "ZYMOTIC FINAL" << 0 << "Zymotic final";
        QTest::newRow("nowhere") << "no such disease" << 0 << "";
        // "entry 0 " occurs only once, since "Entry 10 " and later entries do not contain it, so
        // nothing is found after the first match.
        QTest::newRow("only before the start") << "entry 0 " << -1 << "";
        // Starting after the match in entry 0, the next "common" is the one in entry 1.
        QTest::newRow("next one on") << "common" << -1 << "common";
        QTest::newRow("nothing asked") << "" << 0 << "";
    }
    void findLooksInEveryBlock()
    {
        QFETCH(QString, wanted);
        QFETCH(int, from);
        QFETCH(QString, found);
        QByteArray rtf("{\\rtf1 ");
        for (int i = 0; i < 3000; ++i)
            rtf += "Entry " + QByteArray::number(i) + " a common disease\\par ";
        // The last entry has no \par, so "Zymotic final entry" ends the final block.
        rtf += "Zymotic final entry}";
        QTemporaryDir dir;
        const QString path = referenceFile(dir, rtf);
        const std::unique_ptr<QTextDocument> doc = RtfReader().readFile(path);
        // Roughly 90 KB of text at 4096 characters per block guarantees many blocks, so the search
        // must cross block boundaries.
        QVERIFY(doc && doc->blockCount() > 10);
        const QString text = doc->toRawText();
        qsizetype start = from;
        if (from < 0)
            start = findIgnoringCase(*doc, wanted, 0) + wanted.size();
        const qsizetype at = findIgnoringCase(*doc, wanted, start);
        if (found.isEmpty()) {
            QCOMPARE(at, qsizetype(-1));
            return;
        }
        QVERIFY(at >= start);
        QCOMPARE(text.mid(at, found.size()), found);
        // The first match from there on: none stands between the start and it.
        QCOMPARE(text.toCaseFolded().indexOf(wanted.toCaseFolded(), start), at);
    }

    // Formats alternating letter by letter: the document keeps at most maxRuns stretches, then
    // goes on in the format it has; no letter is lost.
    void formatsPastTheBudgetAreMerged()
    {
        QByteArray rtf("{\\rtf1 ");
        // 500 repetitions give 1000 format changes, far more than the budget of 40 runs.
        for (int i = 0; i < 500; ++i)
            rtf += "\\b x\\b0 y";
        rtf += "}";
        RtfReader::Limits limits;
        limits.maxRuns = 40;
        RtfReader reader(limits);
        QTextDocument doc;
        QVERIFY(reader.read(rtf, &doc));
        QCOMPARE(reader.runCount(), 40);
        QCOMPARE(doc.toPlainText(), QString(QStringLiteral("xy")).repeated(500));
        int fragments = 0;
        // The input has no \par, so everything is in the first block, and iterating that block's
        // fragments covers the whole text.
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            ++fragments;
        QCOMPARE(fragments, 40);
        // Within the budget every change is followed.
        QVERIFY(RtfReader().read(rtf, &doc));
        QCOMPARE(formats(doc), QString(QStringLiteral("[b:x]y")).repeated(500));
    }

    // Stopping a read (the screen closed) gives no document.
    void aCancelledReadGivesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Dtab06.rtf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 text}");
        f.close();
        // The flag is already set before the call, so the read stops and no document is returned.
        const std::atomic<bool> stopped {true};
        RtfReader reader;
        QVERIFY(!reader.readFile(path, &stopped));
        QVERIFY(reader.errorString().contains(QStringLiteral("stopped")));
        const std::atomic<bool> going {false};
        // With the flag clear, the same file reads normally.
        QVERIFY(reader.readFile(path, &going));
    }

    void readsTheShippedReference()
    {
        // The path is a Qt resource, so the reference file must be built into the test binary.
        QFile f(QStringLiteral(":/halvern/datafolder/Database/Dtab06.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        RtfReader reader;
        QVERIFY2(reader.read(f.readAll(), &doc), qPrintable(reader.errorString()));
        QVERIFY(doc.firstBlock().text() == QStringLiteral("ICD-9-CM Classification of Diseases & Injuries"));
        QVERIFY(reader.plainText().contains(QStringLiteral("493 Asthma")));
        // The heading's first fragment must carry bold, which shows that formats from the real
        // file survive the read.
        QVERIFY(doc.firstBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    }
};

// QTEST_MAIN supplies main(). Including the .moc file is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
