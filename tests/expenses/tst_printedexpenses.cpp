// The expenses the search lists are the expenses Print prints: for each setting
// of the search panel, the grid's rows and the PDF of CRT_EXPENSES.rpt, read back
// with pdftotext, hold the same expenses and the same total, on both engines.
#include "ExpenseFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "core/DataFolder.h"
#include "expenses/ExpensesScreen.h"
#include "reports/ReportEngine.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// Drives ExpensesScreen as a user would: fills the search panel by object name, clicks Search, and
// collects the grid's descriptions (column 2) and the sum of its amounts (column 5). It then
// clicks Print, which must show no message and queue exactly one report request. The test renders
// that request itself with ReportEngine to a PDF and reads the text back through pdftotext. The
// printed text must hold every listed description, none of the fixture's unlisted ones, the clinic
// name, and a footer with the same count and total. pdfText returns an error marker instead of
// throwing, so a failed conversion shows up inside the assertion messages.
QString pdfText(const QString& path)
{
    QProcess p;
    // -layout keeps each report row on one text line; "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On timeout or error the marker string matches none of the expected texts, so the checks fail
    // and show pdftotext's stderr.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    // simplified() turns every run of layout spacing into one blank, so the footer at 449 can be
    // matched with single spaces.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

void setText(QComboBox* list, const QString& text)
{
    // The text goes into the edit field of an editable combo, as if typed, rather than by picking
    // an index.
    list->setFocus();
    list->setEditText(text);
}

} // namespace

class TestPrintedExpenses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without the tool there is no way to read the PDF back, so every case is skipped instead
        // of failing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDFs back");
    }

    void searchAndReportAgree_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rows");
        // Six entries in the order of the boxes at 404: day, month, year of the start, then of the
        // end.
        const QStringList febMar {"1", "FEB", "2026", "31", "MAR", "2026"};
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // The expense whose category is gone is neither listed nor printed.
            row("march, paid") << QStringList {"1", "MAR", "2026", "31", "MAR", "2026"} << ""
                               << "All"
                               << "All"
                               << "All"
                               << "Paid" << 3;
            row("unpaid") << febMar << ""
                          << "All"
                          << "All"
                          << "All"
                          << "Unpaid" << 1;
            row("supplier with apostrophe") << febMar << "St. John's Supply"
                                            << "All"
                                            << "All"
                                            << "All"
                                            << "Paid" << 1;
            row("category name as text") << febMar << "Gloves"
                                         << "All"
                                         << "All"
                                         << "All"
                                         << "Paid" << 1;
            row("category") << febMar << ""
                            << "Gloves"
                            << "All"
                            << "All"
                            << "Paid" << 1;
            row("mode and maker") << febMar << ""
                                  << "All"
                                  << "Card"
                                  << "Clinic Administrator"
                                  << "Paid" << 1;
            row("maker with apostrophe") << febMar << ""
                                         << "All"
                                         << "All"
                                         << "Omar O'Neil"
                                         << "Paid" << 1;
            row("years decide") << QStringList {"31", "DEC", "2025", "1", "JAN", "2026"} << ""
                                << "All"
                                << "All"
                                << "All"
                                << "Paid" << 1;
            // A valid leap day with no expenses gives an empty grid. Print must still raise no
            // message, and the footer check at 448 is skipped.
            row("29 FEB, nothing") << QStringList {"29", "FEB", "2024", "29", "FEB", "2024"} << ""
                                   << "All"
                                   << "All"
                                   << "All"
                                   << "Paid" << 0;
        }
    }
    void searchAndReportAgree()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QStringList, range);
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(QString, mode);
        QFETCH(QString, maker);
        QFETCH(QString, status);
        QFETCH(int, rows);
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        // The apostrophe in the clinic name is checked in the PDF at 439.
        f.ctx.globals().clinicName = "St. Mary's Clinic";
        ExpensesScreen s(f.ctx);
        s.show();
        const QStringList boxes {
            "s_exp_day", "s_exp_month", "s_exp_year", "s_exp_day_to", "s_exp_month_to", "s_exp_year_to"};
        // boxes and range are matched by index.
        for (int i = 0; i < boxes.size(); ++i)
            setText(test::child<QComboBox>(&s, boxes[i]), range[i]);
        test::child<QLineEdit>(&s, "s_exp_name")->setText(text);
        setText(test::child<QComboBox>(&s, "s_exp_category"), category);
        setText(test::child<QComboBox>(&s, "s_exp_payment_type"), mode);
        setText(test::child<QComboBox>(&s, "s_exp_madeby"), maker);
        setText(test::child<QComboBox>(&s, "s_exp_status"), status);

        test::child<QPushButton>(&s, "cmd_search")->click();
        const auto* grid = test::child<RecordGrid>(&s, "exp_grid");
        QCOMPARE(grid->rowCount(), rows);
        QStringList listed;
        Money total;
        for (int r = 0; r < grid->rowCount(); ++r) {
            listed << grid->cell(r, 2);
            // value() assumes every amount cell parses as Money.
            total += Money::parse(grid->cell(r, 5)).value();
        }

        // Earlier messages are dropped, so the empty list at 426 means Print itself raised none.
        f.messenger.clear();
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.messenger.texts(), QStringList());
        // Print only records a request in the fixture; the PDF is produced below from that
        // recorded request.
        QCOMPARE(f.reports.requests.size(), 1);

        DataFolder folder(t.folder());
        // The folder layout is created before ReportEngine uses the folder.
        folder.ensureLayout();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("expenses.pdf");
        try {
            ReportEngine(t.db(), folder).prepare(f.reports.requests.first())->writePdf(pdf);
        } catch (const std::exception& e) {
            // Any exception from preparing or writing becomes a test failure carrying its message.
            QFAIL(e.what());
        }
        const QString printed = pdfText(pdf);
        QVERIFY2(printed.contains("St. Mary's Clinic"), qPrintable(printed));
        for (const QString& details : listed)
            QVERIFY2(printed.contains(details), qPrintable("missing \"" + details + "\" in: " + printed));
        // Each fixture description that the grid did not list must be absent from the PDF. "Lost
        // category" is the expense whose category is gone.
        for (const char* other :
            {"Lost category", "March rent", "Gloves box", "O'Brien's latex", "Toys", "December rent"}) {
            if (!listed.contains(QString::fromUtf8(other)))
                QVERIFY2(!printed.contains(QString::fromUtf8(other)),
                    qPrintable(QString::fromUtf8(other) + " printed: " + printed));
        }
        if (rows > 0) {
            // For example, 3 rows summing to 1234.5 give "All categories, expenses: 3 Total
            // 1,234.50", since the English locale groups thousands and two decimals are forced.
            const QString footer = QStringLiteral("All categories, expenses: %1 Total %2")
                                       .arg(rows)
                                       .arg(QLocale(QLocale::English).toString(total.toDouble(), 'f', 2));
            QVERIFY2(printed.contains(footer), qPrintable("missing \"" + footer + "\" in: " + printed));
        }
    }
};

QTEST_MAIN(TestPrintedExpenses)
#include "tst_printedexpenses.moc"
