#include "data/Money.h"
#include "data/TextRules.h"

#include <QTest>

using namespace halvern;

class TestTextRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apostropheToQuote_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("none") << "Smith"
                              << "Smith";
        QTest::newRow("one") << "O'Brien"
                             << "O\"Brien";
        QTest::newRow("several") << "'a''b'"
                                 << "\"a\"\"b\"";
    }
    void apostropheToQuote()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(halvern::apostropheToQuote(typed), expected);
    }

    void keyFilters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("numeric");
        QTest::addColumn<int>("name");
        QTest::newRow("backspace") << 8 << 8 << 8;
        QTest::newRow("full stop") << 46 << 46 << 0;
        QTest::newRow("zero") << int('0') << int('0') << 0;
        QTest::newRow("nine") << int('9') << int('9') << 0;
        QTest::newRow("letter") << int('a') << 0 << int('a');
        QTest::newRow("comma") << int(',') << 0 << int(',');
        QTest::newRow("minus") << int('-') << 0 << int('-');
        QTest::newRow("blank") << 32 << 0 << 32;
        QTest::newRow("slash before digits") << 47 << 0 << 47;
        QTest::newRow("colon after digits") << 58 << 0 << 58;
    }
    void keyFilters()
    {
        QFETCH(int, code);
        QFETCH(int, numeric);
        QFETCH(int, name);
        QCOMPARE(numericKeyFilter(code), numeric);
        QCOMPARE(nameKeyFilter(code), name);
    }

    void firstUpper_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("lower") << "asthma"
                               << "Asthma";
        QTest::newRow("rest kept") << "mRI scan"
                                   << "MRI scan";
        QTest::newRow("leading blank kept") << " flu"
                                            << " flu";
    }
    void firstUpper()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(halvern::firstUpper(typed), expected);
    }

    void moneyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("raw");
        QTest::newRow("integer") << "12" << true << 120000LL;
        QTest::newRow("decimals") << "12.5" << true << 125000LL;
        QTest::newRow("four decimals") << "0.0001" << true << 1LL;
        QTest::newRow("rounds fifth decimal") << "0.00005" << true << 1LL;
        QTest::newRow("negative") << "-3.25" << true << -32500LL;
        QTest::newRow("blanks") << " 7 " << true << 70000LL;
        QTest::newRow("leading dot") << ".5" << true << 5000LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("dot only") << "." << false << 0LL;
        QTest::newRow("two dots") << "1.2.3" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("sql") << "1; DROP TABLE x" << false << 0LL;
    }
    void moneyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qlonglong, raw);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        if (valid)
            QCOMPARE(m->raw(), raw);
    }

    void moneyFormatAndArithmetic()
    {
        QCOMPARE(Money::parse("1234.5")->toString(), QStringLiteral("1234.50"));
        QCOMPARE(Money::parse("0.005")->toString(), QStringLiteral("0.01"));
        QCOMPARE(Money::parse("-0.004")->toString(), QStringLiteral("0.00"));
        QCOMPARE(Money::parse("-2.5")->toString(0), QStringLiteral("-3"));
        // 0.1 + 0.2 is exact in ten-thousandths.
        QCOMPARE((*Money::parse("0.1") + *Money::parse("0.2")).raw(), 3000LL);
        // 10% off 99.99: 89.991 kept to the ten-thousandth.
        QCOMPARE(Money::parse("99.99")->times(0.9).raw(), 899910LL);
        QVERIFY(!Money::fromVariant(QVariant()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
