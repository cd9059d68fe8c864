#include "users/Scrambler.h"

#include <QRegularExpression>
#include <QTest>

using namespace halvern;

class TestScrambler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scramble_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("admin") << "admin"
                               << "7073827883" << true;
        // Upper case is a different character, so a different number.
        QTest::newRow("Admin") << "Admin"
                               << "3873827883" << true;
        QTest::newRow("ADMIN") << "ADMIN"
                               << "3841504651" << true;
        QTest::newRow("all lower case") << "abcdefghijklmnopqrstuvwxyz"
                                        << "7071727374757677787980818283848586878889909192939495" << true;
        QTest::newRow("blank and below the window") << " !\"#$"
                                                    << "3233343536" << true;
        QTest::newRow("top of the window") << "{|}~"
                                           << "96979899" << true;
        // Moved below the window's lower bound: stays two digits, but reads back as another character.
        QTest::newRow("apostrophe") << "o'neil"
                                    << "841283747881" << false;
        QTest::newRow("digits") << "user1"
                                << "9088748722" << false;
        // One digit (a control character) and three digits (a code the window does not move).
        QTest::newRow("one digit") << "\tab"
                                   << "97071" << false;
        QTest::newRow("three digits") << QStringLiteral("Zo\u00eb") << "6384235" << false;
        QTest::newRow("DEL") << QStringLiteral("a\u007f") << "70127" << false;
        // Not in the single-byte code page: counts as '?', as the code page shows it.
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u0416") << "36" << false;
    }
    void scramble()
    {
        QFETCH(QString, clear);
        QFETCH(QString, scrambled);
        QFETCH(bool, comesBack);
        QCOMPARE(encryptpass(clear), scrambled);
        static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*$"));
        QVERIFY(digitsOnly.match(encryptpass(clear)).hasMatch());
        QCOMPARE(Decrypt(scrambled) == clear, comesBack);
        QCOMPARE(Decrypt1(scrambled), Decrypt(scrambled));
        // Whenever every stored number has two digits, scrambling what Decrypt shows
        // gives the stored text again (the access-rights screen saves what it shows).
        if (scrambled.size() == 2 * clear.size())
            QCOMPARE(encryptpass(Decrypt(scrambled)), scrambled);
    }

    void everyPrintableCharacterTakesTwoDigits()
    {
        for (int code = 32; code < 127; ++code) {
            const QString c(QChar::fromLatin1(char(code)));
            QCOMPARE(encryptpass(c).size(), 2);
            if (code >= 'A' || code <= ScrambleWindow::lower)
                QCOMPARE(Decrypt(encryptpass(c)), c);
        }
    }

    void unscrambleReadsTwoDigitsAtATime()
    {
        // A one-digit number shifts every later piece: "\tab" reads as "97","07","1".
        QCOMPARE(Decrypt(QStringLiteral("97071")), QString(QChar(97 + ScrambleWindow::offset)) + QChar(7) + QChar(1));
    }

    void twoClearTextsScrambleAlike()
    {
        // ';' lands on the number of the blank, which the window does not move.
        QCOMPARE(encryptpass(QStringLiteral("dr;x")), encryptpass(QStringLiteral("dr x")));
        QCOMPARE(Decrypt(encryptpass(QStringLiteral("dr;x"))), QStringLiteral("dr x"));
    }

    void damagedTextIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("letter") << "70a3";
        QTest::newRow("sign") << "-7";
        QTest::newRow("blank") << "70 3";
    }
    void damagedTextIsRefused()
    {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(ScrambleError, Decrypt(stored));
    }
};

QTEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
