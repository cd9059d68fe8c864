#include "clinical/RtfReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

using namespace halvern;

namespace {

// The document's text with paragraphs joined by "|" and line breaks shown as "/".
QString shape(const QTextDocument& doc)
{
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
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString marks;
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

} // namespace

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
        QTest::newRow("hex escapes in cp1252")
            << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'93q\\'94 \\'80}") << QString::fromUtf8("café “q” €");
        QTest::newRow("unicode with fallback skipped")
            << QByteArray("{\\rtf1 \\u945?\\u946?}") << QString::fromUtf8("αβ");
        QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80 x}") << QString::fromUtf8("€ x");
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(char16_t(65536 - 3913)));
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{a\\} \\\\ b\\~c}")
                                         << QString::fromUtf8("{a} \\ b\u00A0c");
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\*\\pict\\bin3 }{}}b}") << "ab";
        QTest::newRow("line ends in the file are not text") << QByteArray("{\\rtf1 a\r\nb\n}") << "ab";
        QTest::newRow("text after the last group ignored") << QByteArray("{\\rtf1 a}\r\n\0", 13) << "a";
        QTest::newRow("control characters carry no text") << QByteArray("{\\rtf1 a\\'0ab\\u10?c\\'0d\\u0?d\x01"
                                                                        "e}")
                                                          << "abcde";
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
        QVERIFY2(reader.read(rtf, &doc), qPrintable(reader.errorString()));
        QCOMPARE(shape(doc), text);
        // Find searches this copy: it must sit at the document's own positions.
        QCOMPARE(reader.plainText().size(), qsizetype(doc.characterCount() - 1));
        QCOMPARE(reader.plainText(), doc.toRawText());
    }

    void keepsCharacterFormats_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("bold group") << QByteArray("{\\rtf1 {\\b Head}\\par body}") << "[b:Head]body";
        QTest::newRow("switches") << QByteArray("{\\rtf1 \\b on\\b0 off \\i it\\i0  \\ul u\\ulnone  n}")
                                  << "[b:on]off [i:it] [u:u] n";
        QTest::newRow("group restores") << QByteArray("{\\rtf1 \\b a{\\i b}c}") << "[b:a][bi:b][b:c]";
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
        QTest::newRow("html") << QByteArray("<html>{\\rtf1}</html>") << "not rich text";
        QTest::newRow("unclosed") << QByteArray("{\\rtf1 a{\\b b}") << "before its groups are closed";
        QTest::newRow("cut in a word") << QByteArray("{\\rtf1 a\\") << "inside a control word";
        QTest::newRow("cut in hex") << QByteArray("{\\rtf1 a\\'e") << "inside a \\' escape";
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zz}") << "two hexadecimal digits";
        QTest::newRow("binary past the end") << QByteArray("{\\rtf1 \\bin999 ab}") << "binary data";
        QTest::newRow("negative binary") << QByteArray("{\\rtf1 \\bin-5 ab}") << "binary data";
        QTest::newRow("long word") << QByteArray("{\\rtf1 \\") + QByteArray(40, 'a') + "}"
                                   << "longer than 32";
        QTest::newRow("huge number") << QByteArray("{\\rtf1 \\fs123456789012}") << "more than 10 digits";
        QTest::newRow("number out of range") << QByteArray("{\\rtf1 \\fs9999999999}") << "out of range";
        QTest::newRow("minus alone") << QByteArray("{\\rtf1 \\fs- x}") << "minus sign";
        QTest::newRow("u without number") << QByteArray("{\\rtf1 \\u x}") << "\\u without";
        QTest::newRow("uc out of range") << QByteArray("{\\rtf1 \\uc99 x}") << "\\uc needs";
        QTest::newRow("stray star") << QByteArray("{\\rtf1 a\\*b}") << "\\*";
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + QByteArray(5000, '}') + "}"
                                      << "nested more than 200 deep";
    }
    void refusesBrokenText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, reason);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("before"));
        RtfReader reader;
        QVERIFY(!reader.read(rtf, &doc));
        QVERIFY2(reader.errorString().contains(reason), qPrintable(reader.errorString()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("before")); // the document is left as it was
        QVERIFY(reader.plainText().isEmpty());
    }

    void closingTooManyGroupsIsDamage()
    {
        // The outer group closes after "a"; the stray brace after it is never read,
        // but one inside is.
        RtfReader reader;
        QVERIFY(!reader.readText("}{\\rtf1 a}"));
        QVERIFY(reader.errorString().contains(QStringLiteral("not rich text")));
        QVERIFY(reader.readText("{\\rtf1 a}}"));
    }

    void refusesFilesOverTheLimits()
    {
        RtfReader::Limits limits;
        limits.maxBytes = 1024 * 1024;
        RtfReader reader(limits);
        QByteArray big("{\\rtf1 ");
        big += QByteArray(1024 * 1024, 'x');
        big += '}';
        QVERIFY(!reader.readText(big));
        QVERIFY(reader.errorString().contains(QStringLiteral("too large")));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Dtab06.rtf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big);
        f.close();
        QTextDocument doc;
        QVERIFY(!reader.readFile(path, &doc));
        QVERIFY2(
            reader.errorString().contains(QStringLiteral("Dtab06.rtf is too large")), qPrintable(reader.errorString()));
        QVERIFY(!reader.readFile(dir.filePath(QStringLiteral("missing.rtf")), &doc));
        QCOMPARE(reader.errorString(), QStringLiteral("The reference text missing.rtf was not found."));
    }

    void readsTheShippedReference()
    {
        QFile f(QStringLiteral(":/halvern/datafolder/Database/Dtab06.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        RtfReader reader;
        QVERIFY2(reader.read(f.readAll(), &doc), qPrintable(reader.errorString()));
        QVERIFY(doc.firstBlock().text() == QStringLiteral("ICD-9-CM Classification of Diseases & Injuries"));
        QVERIFY(reader.plainText().contains(QStringLiteral("493 Asthma")));
        QVERIFY(doc.firstBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    }
};

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
