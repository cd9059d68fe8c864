/*
 * End-to-end tests of report printing that read the PDFs back with the pdftotext and pdfinfo
 * tools. Each test fills a fresh test database with the fixture clinic and runs runReportCommand
 * through the report helper. The helper collects the exit code and the text of both output streams
 * into a Run, and the PDF goes into a temporary folder. The tests cover the invoice list and a
 * single invoice, refusals with their codes and messages, and page breaking of long lists and tall
 * bands. They also print every shipped report once and drive the preview window that screens open
 * through AppContext and PreviewReportLauncher.
 */
#include "ReportFixture.h"
#include "TestDatabase.h"

#include "reports/PreviewReportLauncher.h"
#include "reports/ReportCommand.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportPreviewDialog.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Messenger.h"
#include "data/Sql.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// The text of a PDF as pdftotext reads it line by line, blanks squeezed.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a timeout or a non-zero exit the result is a marker holding pdftotext's error text rather
    // than an empty string, so a failed contains check shows the reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    // simplified joins all lines into one with single spaces, so a whole table row, such as
    // "INV00001 01 Dec 2026 ...", matches across the wide gaps of the layout.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    // pdfinfo prints a "Pages:" line; the count follows its six characters. The result is -1 when
    // no such line appears, as when the file is missing.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The exit code of one command run and the text it wrote to standard output and standard error.
struct Run {
    int code;
    QString out, err;
};

Run report(const QSqlDatabase& db, const DataFolder& folder, const QStringList& args)
{
    QString out, err;
    // The command writes into these local strings instead of the console.
    QTextStream o(&out), e(&err);
    const int code = runReportCommand(args, db, folder, o, e);
    return {code, out, err};
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDFs back");
    }

    // The invoice list end to end from the command line: formulas, selection, totals
    // and the clinic's name, read back from the PDF.
    void invoiceListToPdf()
    {
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoices.pdf"));
        // The selection keeps December 2026. The formulas set the clinic name and the range shown
        // in the heading. The range is written both as #12/1/2026# and with a month name,
        // #DEC/1/2026#, and both forms are read.
        const Run r = report(tdb.db(), DataFolder(dir.path()),
            {"report", "CRT_INVOICES.rpt", "--select",
                " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #12/1/2026# and {INVOICES.inv_date} <= "
                "#12/31/2026# ",
                "--formula", "clinic_name='St. Mary's Clinic'", "--formula", "INVOICE_FROM=#DEC/1/2026#", "--formula",
                "INVOICE_TO=#DEC/31/2026#", "-o", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Three invoices fall in December and fit on one page; the fixture's fourth invoice lies
        // outside the range.
        QCOMPARE(r.out.trimmed(), QStringLiteral("CRT_INVOICES.rpt: 3 rows, 1 pages written to %1").arg(pdf));
        const QString text = pdfText(pdf);
        // Row 2 is worked through: fee 320.00 less 10 percent is 288.00, and 288.00 - 100.00 paid
        // leaves 188.00. The footer adds the fees 150 + 320 + 190 = 660, net 150 + 288 + 190 =
        // 628, paid 150 + 100 = 250 and balances 0 + 188 + 190 = 378.
        for (const char* expected :
            {"St. Mary's Clinic", "INVOICES", "From 01 Dec 2026 to 31 Dec 2026", "Invoice # Date Patient Doctor",
                "INV00001 01 Dec 2026 John Smith Ahmed Karim Daman 150.00 0 150.00 150.00 0.00 Cash Paid",
                "INV00002 02 Dec 2026 Mary Jones Sara Lewis None 320.00 10 288.00 100.00 188.00 Card Partially Paid",
                "Total invoices: 3 660.00 628.00 250.00 378.00", "Page 1 of 1"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(QString::fromUtf8(expected), text)));
        }
        // INV00004 is dated outside December, so the selection must keep it out of the PDF.
        QVERIFY(!text.contains(QLatin1String("INV00004")));
    }

    // One invoice with its treatments; the clinic's name comes from its own data.
    void invoiceToPdf()
    {
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        // No clinic_name formula is given, so the printed clinic name must come from the database.
        const Run r = report(
            tdb.db(), DataFolder(dir.path()), {"CRT_INVOICE.rpt", "--select", "{INVOICES.invId} = 2", "-o", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        // Filling 200 and Cleaning 120 make the 320 fee; 10 percent off gives the net 288, and 100
        // paid leaves 188.
        for (const char* expected : {"Halvern Test Clinic", "INVOICE", "INV00002", "Mrs. Mary Jones", "Dr. Sara Lewis",
                 "Dentistry", "Filling 200.00", "Cleaning 120.00", "Net fee 288.00", "Balance 188.00", "Partially Paid",
                 "Thank You!"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(QString::fromUtf8(expected), text)));
        }
    }

    // Refusals and faults: non-zero, the reason on standard error, no file left behind.
    void commandRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Positions count from 1: the 27-character field and " = 1" take 31 characters, so the ';'
        // is the 32nd.
        QTest::newRow("hostile formula") << QStringList {"CRT_patients.rpt", "--select",
            "{PATIENT_DETAILS.patientId} = 1; DROP TABLE rights"}
                                         << 1 << "the character ';' has no meaning here at position 32";
        QTest::newRow("unknown field") << QStringList {"DISEASES", "--select", "{DISEASES.secret} = 1"} << 1
                                       << "{DISEASES.secret} is not a field of this report";
        QTest::newRow("bad date") << QStringList {"CRT_APP.rpt", "--select", "{Appointments.app_date}=date(2026,13,1)"}
                                  << 1 << "date(2026,13,1) is not a day of the calendar";
        QTest::newRow("formula without a name") << QStringList {"CRT_APP.rpt", "--formula", "=1"} << 1
                                                << "The formula \"=1\" is not written as name=value.";
        QTest::newRow("unknown report") << QStringList {"CRT_NONE.rpt"} << 1
                                        << "The report template CRT_NONE.rpt was not found";
        // Mistakes in the arguments themselves exit with 2; faults in the report, its template or
        // its formulas exit with 1.
        QTest::newRow("no report") << QStringList {"--title", "x"} << 2 << "name the report to print";
        QTest::newRow("unknown option") << QStringList {"DISEASES", "--zoom", "2"} << 2 << "unknown option --zoom";
    }
    void commandRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // "-o" is added to every case, so the check that no file exists afterwards proves a
        // refusal writes nothing.
        const Run r = report(tdb.db(), DataFolder(dir.path()), args + QStringList {"-o", pdf});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // Long lists run over pages: captions repeat, nothing is cut, the page count is
    // right; an HTML band taller than a page breaks between its lines.
    void longReportsBreakPages()
    {
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        // Invoices INV00005 to INV00200 are dated 20 Dec 2026 for patient 1 + i % 3 and doctor 2,
        // each with fee 100 and 40 paid. With the fixture's three December invoices, 199 fall on
        // or after 1 Dec.
        for (int i = 5; i <= 200; ++i)
            test::addInvoice(tdb.db(), QStringLiteral("INV%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2026, 12, 20),
                1 + i % 3, 2, 0, 100, 0, 100, 40, 1, 2);
        QStringList note;
        // 400 numbered steps make a note taller than a page, so the single invoice must break its
        // band between lines.
        for (int i = 1; i <= 400; ++i)
            note << QStringLiteral("Dressing plan step %1.").arg(i);
        // The long note is passed as a bound value, not written into the statement text.
        sql::exec(tdb.db(), QStringLiteral("UPDATE INVOICES SET inv_notes = ? WHERE invId = 1"), {note.join(u' ')});
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("list.pdf"));
        Run r = report(tdb.db(), DataFolder(dir.path()),
            {"CRT_INVOICES.rpt", "--select", "{INVOICES.inv_date} >= #12/1/2026#", "-o", list});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const int pages = pdfPages(list);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString text = pdfText(list);
        // The captions repeat once per page, and every page after the first says "(continued)", so
        // the counts are pages and pages - 1.
        QCOMPARE(text.count(QLatin1String("Invoice # Date Patient")), pages);
        QCOMPARE(text.count(QLatin1String("(continued)")), pages - 1);
        // "Page N of N", with N the total, is printed on the last page.
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        for (int i = 5; i <= 200; ++i)
            QVERIFY2(
                text.contains(QStringLiteral("INV%1").arg(i, 5, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
        QVERIFY(text.contains(QLatin1String("Total invoices: 199")));

        // Each patient's record starts a page of its own: nothing on it is "continued".
        const QString records = dir.filePath(QStringLiteral("records.pdf"));
        // The fixture has medical records for two patients, so the report of all records makes two
        // pages, one per patient.
        r = report(tdb.db(), DataFolder(dir.path()), {"CRT_DISEASES.rpt", "-o", records});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(pdfPages(records), 2);
        QVERIFY(!pdfText(records).contains(QLatin1String("(continued)")));

        const QString invoice = dir.filePath(QStringLiteral("invoice.pdf"));
        r = report(
            tdb.db(), DataFolder(dir.path()), {"CRT_INVOICE.rpt", "--select", "{INVOICES.invId} = 1", "-o", invoice});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(pdfPages(invoice) >= 2);
        const QString invoiceText = pdfText(invoice);
        // Every one of the 400 steps must appear somewhere in the invoice, so no line was lost at
        // a page break.
        for (int i = 1; i <= 400; ++i)
            QVERIFY2(invoiceText.contains(QStringLiteral("step %1.").arg(i)), qPrintable(QString::number(i)));
    }

    // Every template and built-in report prints from the command line on the small clinic.
    void everyReportPrints_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CRT_INVOICE") << QStringList {"CRT_INVOICE.rpt", "--select", "{INVOICES.invId} = 3"}
                                     << "Axa · Insurance # INS-3";
        // Invoice 999 does not exist; the report still prints, with a notice in place of rows.
        QTest::newRow("CRT_INVOICE of a deleted invoice") << QStringList {"CRT_INVOICE.rpt", "--select",
            "{INVOICES.invId} = 999"} << "No record matches this selection.";
        QTest::newRow("CRT_INVOICES") << QStringList {"CRT_INVOICES.rpt"} << "Total invoices: 4";
        // With no rows, the footer still prints its count and four zero totals.
        QTest::newRow("CRT_INVOICES without rows")
            << QStringList {"CRT_INVOICES.rpt", "--select", "{INVOICES.inv_date} < #1/1/2000#"}
            << "No record matches this selection. Total invoices: 0 0.00 0.00 0.00 0.00";
        QTest::newRow("CRT_BALANCE") << QStringList {"CRT_BALANCE.rpt", "--formula", "BALANCE_FROM=#NOV/1/2026#"}
                                     << "John Smith (File # P001, Mobile 0501234561)";
        QTest::newRow("CRT_INS_PRICE") << QStringList {"CRT_INS_PRICE.rpt", "--title", "INSURANCE PRICES"}
                                       << "INSURANCE PRICES";
        QTest::newRow("CRT_TREATMENT") << QStringList {"CRT_TREATMENT.rpt"}
                                       << "Dentistry Cleaning 120.00 Filling 200.00 Treatments: 2";
        QTest::newRow("CRT_DISEASES") << QStringList {"CRT_DISEASES.rpt", "--title", "PATIENT MEDICAL RECORD"}
                                      << "Contact dermatitis";
        QTest::newRow("CRT_PATIENT") << QStringList {"CRT_PATIENT.rpt", "--select", "{Patient_Details.patientId} = 3",
            "--formula", "chk_insurance=True"}
                                     << "Company Axa Insurance # AX-77";
        QTest::newRow("CRT_patients") << QStringList {"CRT_patients.rpt", "--formula", "chk_insurance=True"}
                                      << "Insurance Insurance #";
        QTest::newRow("CRT_APP") << QStringList {"CRT_APP.rpt", "--select", "{Appointments.app_date}=date(2026,12,5)"}
                                 << "Dr. Ahmed Karim (Dermatology) 09:00 - 09:30 Liam O'Brien";
        QTest::newRow("CRT_EXPENSES") << QStringList {"CRT_EXPENSES.rpt"}
                                      << "All categories, expenses: 3 Total 5,225.00";
        QTest::newRow("CRT_EXPENSE_CATEGORIES") << QStringList {"CRT_EXPENSE_CATEGORIES.rpt"} << "Gloves Supplies";
        QTest::newRow("EMPLOYEES") << QStringList {"EMPLOYEES"} << "DOCTORS & STAFF";
        QTest::newRow("INSURANCES") << QStringList {"insurances"} << "NAME CONTACT NAME PHONE # FAX # MOBILE #";
        QTest::newRow("DISEASES") << QStringList {"DISEASES"} << "493 Asthma";
    }
    void everyReportPrints()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const Run r = report(tdb.db(), DataFolder(dir.path()), args + QStringList {"-o", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        // Every report shows the clinic name from the fixture's data, including those run without
        // a clinic_name formula.
        QVERIFY2(text.contains(QLatin1String("Halvern Test Clinic")), qPrintable(text));
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // The screens' way: ctx.reports()->show() opens the preview at the asked zoom and
    // title; a refused formula throws before any window opens; Save as PDF writes the file.
    void previewFromAScreen()
    {
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        QTemporaryDir dir;
        ScriptedMessenger messenger;
        AppContext ctx(tdb.db(), messenger, DataFolder(dir.path()));
        PreviewReportLauncher launcher(ctx);
        ctx.setReports(&launcher);

        // A selection that ends after "=" is refused with a ReportError from show itself, before a
        // preview is made, so lastPreview stays null.
        QVERIFY_THROWS_EXCEPTION(ReportError,
            ctx.reports()->show(
                ReportRequest {QStringLiteral("CRT_DISEASES.rpt"), {}, "{PATIENT_DETAILS.patientid}=", {}, true, 100}));
        QVERIFY(!launcher.lastPreview());

        // A valid request opens a visible preview whose window title is the requested title.
        ctx.reports()->show({QStringLiteral("CRT_DISEASES.rpt"), {QStringLiteral("clinic_name='Halvern Test Clinic'")},
            QStringLiteral("{PATIENT_DETAILS.patientid}=1"), QStringLiteral("PATIENT MEDICAL RECORD"), false, 100});
        ReportPreviewDialog* preview = launcher.lastPreview();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("PATIENT MEDICAL RECORD"));
        QVERIFY(preview->isVisible());
        auto* view = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(view);
        // Pages are laid out after the window shows, so the test waits until at least one exists.
        QTRY_VERIFY(view->pageCount() >= 1);
        preview->resize(1000, 700);
        QTest::qWait(100); // the dialog has fitted its first preview into view
        // The requested zoom of 100 is kept as a custom zoom factor of 1.0, even after the resize.
        QCOMPARE(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(view->zoomFactor(), 1.0);
        QVERIFY(preview->findChild<QAction*>(QStringLiteral("saveAsPdf")));
        const QString pdf = dir.filePath(QStringLiteral("record.pdf"));
        QVERIFY(preview->saveAsPdf(pdf));
        QVERIFY(pdfText(pdf).contains(QLatin1String("Itching rash")));
        // A path in a missing folder makes saveAsPdf return false and report the failure through
        // the messenger, whose last text the scripted messenger keeps.
        QVERIFY(!preview->saveAsPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf"))));
        QVERIFY2(messenger.lastText().contains(QLatin1String("cannot be written")), qPrintable(messenger.lastText()));
        // The print dialog's "Print to File" writes a file for the owner alone as well.
        QPrinter toFile(QPrinter::HighResolution);
        toFile.setOutputFormat(QPrinter::PdfFormat);
        toFile.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // Emitting paintRequested does what the print dialog does with a chosen printer: the
        // preview draws the report into toFile.
        Q_EMIT preview->paintRequested(&toFile);
        QVERIFY(pdfText(toFile.outputFileName()).contains(QLatin1String("Itching rash")));
        // After masking, no group or other read or write bit may remain on the printed file.
        QCOMPARE(QFile::permissions(toFile.outputFileName())
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        preview->close();

        // Built-in: a centred window of 7/10 of the screen, widened for a whole page
        // width, maximised where the screen has no room for that.
        ctx.reports()->show(ReportRequest {QStringLiteral("DISEASES"), {}, {}, {}, true, 100});
        ReportPreviewDialog* builtIn = launcher.lastPreview();
        QVERIFY(builtIn);
        QCOMPARE(builtIn->windowTitle(), QStringLiteral("DISEASES"));
        const QRect area = builtIn->screen()->availableGeometry();
        // pageAllowance adds room around the page's width on screen. The window is maximised
        // exactly when that total exceeds the available width; otherwise it is at least 7/10 of
        // the area. For example, a 1920-pixel area and a page plus allowance of 900 give max(1344,
        // 900) = 1344.
        const int page = builtIn->pageWidthOnScreen() + ReportPreviewDialog::pageAllowance;
        QCOMPARE(builtIn->isMaximized(), page > area.width());
        if (!builtIn->isMaximized())
            QCOMPARE(builtIn->width(), std::max(area.width() * 7 / 10, page));
        builtIn->close();
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
