/*
 * Checks how the program chooses and applies its language, and that Arabic reaches every text a
 * user meets. chosen and displayLocale only choose; apply installs the language for the whole
 * application, and later tests call it again so that each starts in Arabic whatever ran before.
 * Screens, booking rules and record grids are then read for translated texts, while the files they
 * export stay English. The refusal helper feeds bad input to the template parser, the selection
 * formula compiler, the rich text reader and the login name decoder, and returns the message each
 * one gives.
 */
#include "ScreenFixture.h"

#include "appointments/BookingRules.h"
#include "clinical/MedicalRecordsScreen.h"
#include "clinical/RtfReader.h"
#include "core/Language.h"
#include "reports/ReportError.h"
#include "reports/ReportTemplate.h"
#include "reports/SelectionFormula.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/TableExport.h"
#include "users/Scrambler.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// The message a broken template, formula, rich text or stored login name gives.
QString refusal(const QString& kind, const QString& input)
{
    // Each branch either returns or throws; an input that is accepted falls through to the empty
    // string at the end.
    try {
        if (kind == QLatin1String("template")) {
            // VISITS.rpt is the file name the parser puts at the head of its messages, as the
            // expected texts show.
            ReportTemplate::parse(input, QStringLiteral("VISITS.rpt"));
        } else if (kind == QLatin1String("formula")) {
            // The resolver knows only patients.name and patients.born, in any case, because the
            // key is lower-cased first; every other field gives nullopt, which the compiler
            // reports as not a field of the report.
            const auto resolve = [](const QString& table, const QString& column, QString*) -> std::optional<FieldSql> {
                const QString field = (table + u'.' + column).toLower();
                if (field == QLatin1String("patients.name"))
                    return FieldSql {QStringLiteral("s0.name"), ColumnKind::Text};
                if (field == QLatin1String("patients.born"))
                    return FieldSql {QStringLiteral("s0.born"), ColumnKind::Date};
                return std::nullopt;
            };
            SelectionFormula::compile(input, resolve, Engine::SQLite);
        } else if (kind == QLatin1String("rich text")) {
            RtfReader reader;
            // The reader reports a failure through its return value and errorString, not by
            // throwing.
            return reader.readText(input.toLatin1()) ? QString() : reader.errorString();
        } else {
            // Any other kind is a stored login name, and its refusal arrives as an exception
            // caught below.
            Decrypt(input);
        }
    } catch (const ReportError& e) {
        // ReportError is caught before std::exception so that its own translated message is used.
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chosen_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("arabic");
        // Each row gives the language setting, the desktop locale and whether Arabic is expected.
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
        // The setting is trimmed and read without regard to case, and its country part is ignored.
        QTest::newRow("setting with a country, any case") << " AR_sa "
                                                          << "en_US" << true;
        // A setting that names no known language falls back to the desktop, which is Arabic here.
        QTest::newRow("unknown setting: the desktop") << "klingon"
                                                      << "ar_AE" << true;
    }
    void chosen()
    {
        QFETCH(QString, setting);
        QFETCH(QString, desktop);
        QFETCH(bool, arabic);
        // Only whether the result is Arabic is compared, so any other language counts as not
        // Arabic.
        QCOMPARE(Language::chosen(setting, QLocale(desktop)) == QLocale::Arabic, arabic);
    }

    // Numbers, money and dates keep the digits of the clinic's records.
    void displayLocale()
    {
        // The Arabic locale keeps right-to-left direction, but numbers keep Latin digits and the
        // English comma and point: 1234.5 with two decimals shows as 1,234.50 in both languages.
        const QLocale ar = Language::displayLocale(QLocale::Arabic);
        QCOMPARE(ar.language(), QLocale::Arabic);
        QCOMPARE(ar.textDirection(), Qt::RightToLeft);
        QCOMPARE(ar.toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
        // Only the day at the start and the year at the end are checked, since the month name is
        // the locale's own word.
        QVERIFY(ar.toString(QDate(2026, 4, 3), QStringLiteral("dd MMM yyyy")).startsWith(QStringLiteral("03 ")));
        QVERIFY(ar.toString(QDate(2026, 4, 3), QStringLiteral("dd MMM yyyy")).endsWith(QStringLiteral(" 2026")));
        QCOMPARE(Language::displayLocale(QLocale::English).toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    }

    // Last: Arabic changes the whole application.
    void applyArabic()
    {
        // English is applied first, so the switch to Arabic below shows as a real change of
        // direction and text.
        QVERIFY(Language::apply(QLocale::English));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(
            QCoreApplication::translate("halvern::PatientFileScreen", "Patient File"), QStringLiteral("Patient File"));
        // apply returns true once the language is in place; after that the default QLocale, the
        // layout direction and the translator all follow Arabic.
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
        // Arabic is applied again so this test does not rest on the slots that ran before it.
        QVERIFY(Language::apply(QLocale::Arabic));

        // The screen needs a database and the fixture's context; the sqlite engine keeps it local.
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        MedicalRecordsScreen screen(f.ctx);
        QCOMPARE(screen.windowTitle(), QStringLiteral("السجلات الطبية للمرضى"));
        QCOMPARE(screen.findChild<QPushButton*>(QStringLiteral("cmd_search"))->text(), QStringLiteral("بحث"));

        // An empty booking is refused, and the refusal's text comes from the translator at the
        // time of the call.
        const auto refusal = BookingRules::check({});
        QVERIFY(refusal);
        QCOMPARE(refusal->text, QStringLiteral("اختر المريض!!!"));
        QCOMPARE(BookingRules::overlapFailure().text, QStringLiteral("لدى الطبيب موعد في هذا الوقت!!!"));
        QCOMPARE(BookingRules::statusName(BookingRules::Booked), QStringLiteral("محجوز"));
        // statusName gives the word shown on screen, while fileStatusName gives the one written to
        // files, which stays English.
        QCOMPARE(BookingRules::fileStatusName(BookingRules::Booked), QStringLiteral("Booked"));

        // The headers are marked with QT_TRANSLATE_NOOP in the RecordGrid context, so they are
        // kept in English and translated only when shown.
        RecordGrid grid(QString(),
            {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Patient Name"),
                QT_TRANSLATE_NOOP("halvern::RecordGrid", "Doctor")});
        grid.setRows({{1, {QStringLiteral("Mary"), QStringLiteral("Sara")}}});
        QCOMPARE(grid.table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("اسم المريض"));
        QCOMPARE(grid.table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("الطبيب"));
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("list.csv"));
        // exportTo returns the number of rows written, here the single row set above.
        QCOMPARE(grid.exportTo(csv, ExportFormat::Csv), qint64(1));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The byte order mark is removed before comparing; the header line in the file is the
        // English one.
        QCOMPARE(
            QString::fromUtf8(file.readLine()).trimmed().remove(QChar(0xfeff)), QStringLiteral("Patient Name,Doctor"));
    }

    // A report's refusals speak Arabic; what a template or a formula must spell (settings,
    // sections, fields, functions, tokens) stays as written, so that it can be put right.
    void arabicRefusals_data()
    {
        // Each row gives the kind of input, the broken input and the whole Arabic message
        // expected.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a setting's values") << "template"
                                            << "[report]\npage = B9\n"
                                            << "VISITS.rpt، السطر 2: يجب أن يكون page هو A4, A5, A3, Letter أو Legal";
        QTest::newRow("an unknown setting") << "template"
                                            << "[data]\nfrom = patients\ncolour = red\n"
                                            << "VISITS.rpt، السطر 3: لا يوجد في [data] إعداد باسم \"colour\"";
        QTest::newRow("a field's form")
            << "template"
            << "[data]\nfrom = patients\norder = name\n"
            << "VISITS.rpt، السطر 3: يجب أن يُكتب حقل order بالشكل TABLE.column، لا \"name\"";
        // Formula positions count characters from 1; the unknown field begins the formula, so it
        // is at 1, and the short text near it is quoted in full.
        QTest::newRow("an unknown field")
            << "formula"
            << "{Patient.Nmae} = 'Sara'"
            << "لا يمكن استعمال معادلة الاختيار: {Patient.Nmae} ليس حقلًا في هذا التقرير عند الموضع 1 "
               "(قرب \"{Patient.Nmae} = 'Sara'\").";
        // 'nor' starts at character 26: the field takes 15 characters, " = " three more, the
        // quoted name with its quotes six, then one space. The quoted text after it is cut to 24
        // characters plus an ellipsis.
        QTest::newRow("a word of the formula")
            << "formula"
            << "{patients.name} = 'Sara' nor {patients.name} = 'Mary'"
            << "لا يمكن استعمال معادلة الاختيار: كان المتوقع and أو or أو نهاية المعادلة، ووُجد 'nor' عند الموضع 26 "
               "(قرب \"nor {patients.name} = 'M…\").";
        // The call starts at character 19, after the 15-character field and " = ".
        QTest::newRow("a function")
            << "formula"
            << "{patients.born} = date(2026,2,30)"
            << "لا يمكن استعمال معادلة الاختيار: date(2026,2,30) ليس يومًا في التقويم عند الموضع 19 "
               "(قرب \"date(2026,2,30)\").";
        // The input is 8 bytes long, so the reader runs out at byte 8 with a group still open.
        QTest::newRow("damaged rich text") << "rich text"
                                           << "{\\rtf1 {"
                                           << "النص المنسق تالف: ينتهي النص قبل إغلاق مجموعاته (عند البايت 8).";
        // As the expected message shows, the part after "12" is the part named as not a number.
        QTest::newRow("damaged login name") << "login name"
                                            << "12x4"
                                            << "اسم الدخول المحفوظ تالف ولا يمكن عرضه: \"x4\" ليس رقمًا.";
    }
    void arabicRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Each row applies Arabic itself, so a row can run alone.
        QVERIFY(Language::apply(QLocale::Arabic));
        QCOMPARE(refusal(kind, input), expected);
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
