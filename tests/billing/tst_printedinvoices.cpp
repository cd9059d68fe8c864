// The invoice screen's three print buttons run through the report engine on a real
// database, on both engines, and read back from the PDF with pdftotext.
#include "InvoiceFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "billing/InvoicesScreen.h"
#include "reports/ReportEngine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using Clinic = test::InvoiceClinic;
using test::child;

namespace {

// The PDF's text as pdftotext reads it, blanks squeezed.
QString pdfText(const QString& path)
{
    // Runs pdftotext with -layout and "-" so the text comes back on standard output. A timeout
    // after 30 seconds or a non-zero exit gives a marker text instead, and that marker then
    // appears in expectAll's failure message. simplified() folds every run of blanks and line
    // breaks into one space, so a laid-out row reads as "Filling 180.55" however wide its columns
    // are.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Prepares the request the screen handed over against the test database and writes printed.pdf in
// the test folder, replacing the file from any earlier call. An engine exception becomes a marker
// text naming it, so the failure shows the reason next to the missing pieces.
QString printed(const test::TestDatabase& t, const ReportRequest& request)
{
    DataFolder folder(t.folder());
    folder.ensureLayout();
    const QString pdf = t.folder() + QStringLiteral("/printed.pdf");
    try {
        // The request is the one the screen recorded, so this checks what the buttons hand over
        // rather than a request built here.
        ReportEngine(t.db(), folder).prepare(request)->writePdf(pdf);
    } catch (const std::exception& e) {
        return QStringLiteral("<report failed: %1>").arg(QString::fromStdString(e.what()));
    }
    return pdfText(pdf);
}

// Each expected piece must occur somewhere in the squeezed text. The failure message quotes the
// whole text, so a difference in spacing or rounding can be read off directly.
void expectAll(const QString& text, const QStringList& expected)
{
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(e, text)));
}

} // namespace

class TestPrintedInvoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Every test here reads its PDFs back, so without pdftotext on the path the whole case is
        // skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDFs back");
    }

    // The engine rows come from test::addEngineRows, as in the other tests that run on both
    // engines.
    void invoiceListAndBalances_data() { test::addEngineRows(); }
    void invoiceListAndBalances()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture fx(t);
        fx.ctx.globals().clinicName = QStringLiteral("St. Mary's Clinic");
        fx.ctx.globals().discountLimit = 10;
        const Clinic c = Clinic::add(t.db());
        // A setup row with the same clinic name and a city; the doubled apostrophe is SQL quoting
        // for the single one in St. Mary's.
        sql::exec(t.db(),
            "INSERT INTO setup (setup_clinic, setup_city, setup_status) VALUES ('St. Mary''s Clinic', 'Dubai', 1)");
        InvoiceStore store(t.db());
        const QDate today = QDate::currentDate();
        // Smith, Axa: Filling and Scaling at Axa's prices, 10 %, part paid.
        InvoiceDraft a = c.draft({c.filling, c.scaling}, "300.55", c.axa);
        a.date = today;
        a.discount = Percent::leading("10");
        a.paid = *Money::parse("100");
        store.insert(a);
        // O'Brien, no insurance: paid in full.
        InvoiceDraft b = c.draft({c.whitening}, "0.20");
        b.date = today;
        b.patientId = c.obrien;
        store.insert(b);
        // O'Brien again, paid in advance.
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.date = today;
        d.patientId = c.obrien;
        // Paying 150 against a fee of 100 gives the balance -50.00, which the list calls Advance
        // Payment.
        d.paid = Money::fromUnits(150);
        store.insert(d);

        InvoicesScreen s(fx.ctx);
        s.show();
        RecordGrid* grid = child<RecordGrid>(&s, "inv_datagrid");
        // INV001 is selected first so that View has an invoice to print. The three clicks record
        // request 0 (invoice), 1 (list) and 2 (balances) in that order, and no message is shown.
        QVERIFY(test::clickRowWhere(grid, 0, QStringLiteral("INV001")));
        child<QPushButton>(&s, "cmd_view")->click();
        child<QPushButton>(&s, "cmd_print")->click();
        child<QPushButton>(&s, "cmd_balance")->click();
        QCOMPARE(fx.messenger.texts(), QStringList());
        QCOMPARE(fx.reports.requests.size(), 3);

        const QString dateText = today.toString(QStringLiteral("dd MMM yyyy"));
        const QString invoice = printed(t, fx.reports.requests.at(0));
        expectAll(invoice,
            {"St. Mary's Clinic", "INVOICE", "INV001", dateText, "John Smith", "Dr. Ahmed Karim", "Dentistry", "Axa",
                "AXA-77", "Filling 180.55", "Scaling 120.00", "Fee 300.55", "Discount 10 %", "Net fee 270.49",
                "Paid 100.00", "Balance 170.49", "Partially Paid", "Thank You!"});
        // The single invoice carries only the chosen number, not the other invoices.
        QVERIFY(!invoice.contains("INV00002"));

        // The totals line sums the three rows: fees 300.55 + 0.20 + 100.00 = 400.75, net 270.49 +
        // 0.20 + 100.00 = 370.69, paid 100.00 + 0.20 + 150.00 = 250.20, balance 170.49 + 0.00 -
        // 50.00 = 120.49.
        const QString list = printed(t, fx.reports.requests.at(1));
        expectAll(list,
            {"St. Mary's Clinic", "INVOICES",
                "INV001 " + dateText + " John Smith Ahmed Karim Axa 300.55 10 270.49 100.00 170.49 Cash Partially Paid",
                "INV00002 " + dateText + " Mary O'Brien Ahmed Karim None 0.20 0 0.20 0.20 0.00 Cash Paid",
                "INV00003 " + dateText
                    + " Mary O'Brien Ahmed Karim None 100.00 0 100.00 150.00 -50.00 Cash Advance Payment",
                "Total invoices: 3 400.75 370.69 250.20 120.49"});

        // The fully paid INV00002 is left out, so two invoices remain: net 270.49 + 100.00 =
        // 370.49, paid 100 + 150 = 250.00, balance 170.49 - 50.00 = 120.49.
        const QString balances = printed(t, fx.reports.requests.at(2));
        expectAll(balances,
            {"OUTSTANDING BALANCES", "John Smith", "INV001", "170.49", "Mary O'Brien", "INV00003", "-50.00",
                "All patients, invoices: 2 370.49 250.00 120.49"});
        QVERIFY(!balances.contains("INV00002"));

        // The search panel narrows the lists: only O'Brien's invoices.
        QTest::keyClicks(child<QLineEdit>(&s, "s_inv_patient"), "o'b");
        // Clicking the match whose first column reads Mary narrows the search. The following Print
        // then becomes the fourth recorded request.
        QVERIFY(test::clickRowWhere(child<RecordGrid>(&s, "s_inv_patient_grid"), 0, QStringLiteral("Mary"), 0));
        child<QPushButton>(&s, "cmd_print")->click();
        const QString narrowed = printed(t, fx.reports.requests.last());
        expectAll(narrowed, {"INV00002", "INV00003", "Total invoices: 2"});
        QVERIFY(!narrowed.contains("INV001 "));

        // The balance of one patient says whose it is, in its heading and its total.
        child<QPushButton>(&s, "cmd_balance")->click();
        // The apostrophe in O'Brien is doubled inside the quoted formula value, and this formula
        // comes last in the request's list.
        QCOMPARE(fx.reports.requests.last().formulas.last(), QStringLiteral("BALANCE_PATIENT='Mary O''Brien'"));
        const QString oneBalance = printed(t, fx.reports.requests.last());
        expectAll(oneBalance,
            {"OUTSTANDING BALANCES", "Patient Mary O'Brien", "INV00003", "-50.00",
                "Mary O'Brien, invoices: 1 100.00 150.00 -50.00"});
        // With one patient chosen, the total names that patient, so the All patients label must
        // not appear.
        QVERIFY2(!oneBalance.contains("All patients"), qPrintable(oneBalance));
        QVERIFY(!oneBalance.contains("INV001 "));
    }
};

QTEST_MAIN(TestPrintedInvoices)
#include "tst_printedinvoices.moc"
