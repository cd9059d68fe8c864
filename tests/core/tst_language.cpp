#include "core/Language.h"

#include <QApplication>
#include <QTest>

using namespace halvern;

class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chosen_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("English desktop") << ""
                                         << "en_GB" << false;
        QTest::newRow("Arabic desktop") << ""
                                        << "ar_AE" << true;
        QTest::newRow("another Arabic desktop") << ""
                                                << "ar_EG" << true;
        QTest::newRow("French desktop") << ""
                                        << "fr_FR" << false;
        QTest::newRow("setting wins over the desktop") << "en"
                                                       << "ar_AE" << false;
        QTest::newRow("Arabic setting") << "ar"
                                        << "en_US" << true;
        QTest::newRow("setting with a country, any case") << " AR_sa "
                                                          << "en_US" << true;
        QTest::newRow("unknown setting: the desktop") << "klingon"
                                                      << "ar_AE" << true;
    }
    void chosen()
    {
        QFETCH(QString, setting);
        QFETCH(QString, desktop);
        QFETCH(bool, arabic);
        QCOMPARE(Language::chosen(setting, QLocale(desktop)) == QLocale::Arabic, arabic);
    }

    // Numbers, money and dates keep the digits of the clinic's records.
    void displayLocale()
    {
        const QLocale ar = Language::displayLocale(QLocale::Arabic);
        QCOMPARE(ar.language(), QLocale::Arabic);
        QCOMPARE(ar.textDirection(), Qt::RightToLeft);
        QCOMPARE(ar.toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
        QVERIFY(ar.toString(QDate(2026, 4, 3), QStringLiteral("dd MMM yyyy")).startsWith(QStringLiteral("03 ")));
        QVERIFY(ar.toString(QDate(2026, 4, 3), QStringLiteral("dd MMM yyyy")).endsWith(QStringLiteral(" 2026")));
        QCOMPARE(Language::displayLocale(QLocale::English).toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    }

    // Last: Arabic changes the whole application.
    void applyArabic()
    {
        QVERIFY(Language::apply(QLocale::English));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(
            QCoreApplication::translate("halvern::PatientFileScreen", "Patient File"), QStringLiteral("Patient File"));
        QVERIFY(Language::apply(QLocale::Arabic));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Arabic);
        QCOMPARE(QCoreApplication::translate("halvern::PatientFileScreen", "Patient File"),
            QStringLiteral("\u0645\u0644\u0641 \u0627\u0644\u0645\u0631\u064a\u0636"));
        // Placeholders survive the translation.
        QCOMPARE(QCoreApplication::translate("halvern::PatientFileScreen",
                     "A patient with these details already exists (File # %1). "
                     "Save anyway?")
                     .arg(QStringLiteral("00042"))
                     .contains(QStringLiteral("00042")),
            true);
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
