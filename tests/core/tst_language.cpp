#include "ScreenFixture.h"

#include "appointments/BookingRules.h"
#include "clinical/MedicalRecordsScreen.h"
#include "core/Language.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/TableExport.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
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

    // Screens, rules and lists read their texts once the translator is in place: nothing stays English.
    // Files keep English, so that what one language exports, another imports.
    void arabicScreensRulesAndLists()
    {
        QVERIFY(Language::apply(QLocale::Arabic));

        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        MedicalRecordsScreen screen(f.ctx);
        QCOMPARE(screen.windowTitle(), QStringLiteral("السجلات الطبية للمرضى"));
        QCOMPARE(screen.findChild<QPushButton*>(QStringLiteral("cmd_search"))->text(), QStringLiteral("بحث"));

        const auto refusal = BookingRules::check({});
        QVERIFY(refusal);
        QCOMPARE(refusal->text, QStringLiteral("اختر المريض!!!"));
        QCOMPARE(BookingRules::overlapFailure().text, QStringLiteral("لدى الطبيب موعد في هذا الوقت!!!"));
        QCOMPARE(BookingRules::statusName(BookingRules::Booked), QStringLiteral("محجوز"));
        QCOMPARE(BookingRules::fileStatusName(BookingRules::Booked), QStringLiteral("Booked"));

        RecordGrid grid(QString(),
            {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient Name"),
                QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor")});
        grid.setRows({{1, {QStringLiteral("Mary"), QStringLiteral("Sara")}}});
        QCOMPARE(grid.table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("اسم المريض"));
        QCOMPARE(grid.table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("الطبيب"));
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("list.csv"));
        QCOMPARE(grid.exportTo(csv, ExportFormat::Csv), qint64(1));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(file.readLine()).trimmed().remove(QChar(0xfeff)), QStringLiteral("Patient Name,Doctor"));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
