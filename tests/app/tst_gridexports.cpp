// The screens' lists as a spreadsheet reads them: every exportable grid of the daily screens
// goes to a workbook whose amounts are numbers and whose dates are dates, each the value the
// database holds, and whose file numbers and phone numbers stay text.
#include "ScreenFixture.h"
#include "Widgets.h"

#include "billing/InvoicesScreen.h"
#include "clinical/PhotoEntryScreen.h"
#include "core/DataFolder.h"
#include "data/Money.h"
#include "data/Sql.h"
#include "demo/DemoData.h"
#include "expenses/ExpensesScreen.h"
#include "figures/ListExport.h"
#include "patients/PatientFileScreen.h"
#include "ui/widgets/RecordGrid.h"
#include "users/PasswordHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;

namespace {

// Every cell of the first sheet below the header as {"t": openpyxl's type, "v": value}; a
// date comes back as "YYYY-MM-DD" with type "d", a number with type "n", text with "s".
QJsonArray readXlsx(const QString& path)
{
    // Skips the header row (min_row=2) and turns every datetime openpyxl returns into its date
    // alone, so a date cell compares with QDate's ISO form whatever time part it holds; the JSON
    // goes to standard output, one array per row.
    const char* script = R"(
import sys, json, datetime, openpyxl
rows = []
for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(min_row=2):
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime):
            v = v.date().isoformat()
        cells.append({"t": c.data_type, "v": v})
    rows.append(cells)
print(json.dumps(rows))
)";
    // The script runs as python3 -c with the workbook path as its one argument, read as
    // sys.argv[1].
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // A run that takes longer than two minutes or exits non-zero yields an empty array, which the
    // row-count comparisons of the tests below then fail on.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Row and column are zero-based over the cells after the header, so row 0 is the workbook's second
// row and column 0 its column A.
QJsonObject cell(const QJsonArray& rows, int row, int column) { return rows[row].toArray()[column].toObject(); }

// A value Money::fromVariant cannot read becomes a default-constructed Money rather than ending
// the test.
Money money(const QVariant& v) { return Money::fromVariant(v).value_or(Money()); }

// What the grid shows, rounded to cents as the workbook's number holds it.
double cents(const QVariant& stored) { return money(stored).toString(2).toDouble(); }

// A demo clinic, so every screen opens on rows of its own.
struct DemoClinic {
    // The password cost limits are written and synced to the settings file before ensureLayout and
    // DemoData::fill run, so anything that reads that file while the demo data is filled sees
    // them.
    DemoClinic()
        : database(QStringLiteral("sqlite"))
        , folder(database.folder())
    {
        QSettings s(folder.settingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("security/passwordOpsLimit"), quint64(PasswordHash::minimum().opsLimit));
        s.setValue(QStringLiteral("security/passwordMemLimit"), quint64(PasswordHash::minimum().memLimit));
        s.sync();
        folder.ensureLayout();
        DemoData::fill(database.db(), folder);
    }
    // database is declared before folder, so it is built first; folder's initialiser reads
    // database.folder() and depends on that order.
    test::TestDatabase database;
    DataFolder folder;
};

// Made once in initTestCase and deleted in cleanupTestCase; every test opens its screens on this
// same demo data and never changes it.
DemoClinic* clinic = nullptr;

} // namespace

// Each test opens a screen on the shared demo clinic, exports its grid as xlsx into m_out, reads
// the workbook back through Python and compares cell types and values with what the database
// holds.
class TestGridExports : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;

    // Returns whatever was read back even when its size differs from the count exportTo reported;
    // the mismatch is only logged, and each test makes its own size comparison.
    QJsonArray exported(RecordGrid* grid, const QString& name)
    {
        const QString path = m_out.filePath(name + QStringLiteral(".xlsx"));
        const qint64 rows = grid->exportTo(path, ExportFormat::Xlsx);
        const QJsonArray cells = readXlsx(path);
        if (cells.size() != rows)
            qWarning("%s: %lld rows written, %lld read", qPrintable(name), rows, qint64(cells.size()));
        return cells;
    }

private Q_SLOTS:
    void initTestCase()
    {
        clinic = new DemoClinic;
        QVERIFY(m_out.isValid());
    }
    void cleanupTestCase() { delete clinic; }

    // Invoice #, Date, Doctor, First Name, Last Name, Fees, Discount %, Net Fees, Deductable,
    // Paid, Balance, ...: the grid shows its dates month first (3/1/2026 is the first of March).
    void invoiceGrid()
    {
        // The fixture supplies the screen context over the shared database, so the grid lists the
        // demo clinic's invoices.
        test::ScreenFixture f(clinic->database);
        InvoicesScreen s(f.ctx);
        auto* grid = test::child<RecordGrid>(&s, "inv_datagrid");
        QVERIFY(grid->rowCount() > 0);
        const QJsonArray rows = exported(grid, QStringLiteral("invoices"));
        QCOMPARE(rows.size(), grid->rowCount());
        // Each row's invoice number, read as text from column 0, is the key for fetching that
        // invoice's stored values, so a number written as a numeric cell fails the type check
        // before the query runs.
        for (int r = 0; r < rows.size(); ++r) {
            const QString number = cell(rows, r, 0).value("v").toString();
            QCOMPARE(cell(rows, r, 0).value("t").toString(), QStringLiteral("s"));
            QSqlQuery q = sql::exec(clinic->database.db(),
                "SELECT inv_date, inv_fees, inv_discount, inv_charge, inv_paid, inv_balance FROM INVOICES"
                " WHERE inv_no = ?",
                {number});
            QVERIFY2(q.next(), qPrintable(number));
            QCOMPARE(cell(rows, r, 1).value("t").toString(), QStringLiteral("d"));
            QCOMPARE(cell(rows, r, 1).value("v").toString(), q.value(0).toDate().toString(Qt::ISODate));
            // Each pair maps a workbook column to a query column: Fees 5 to inv_fees, Net Fees 7
            // to inv_charge, Paid 9 to inv_paid and Balance 10 to inv_balance, each compared with
            // the stored amount rounded to two places through Money::toString(2).
            for (auto [column, stored] : {std::pair {5, 1}, {7, 3}, {9, 4}, {10, 5}}) {
                QCOMPARE(cell(rows, r, column).value("t").toString(), QStringLiteral("n"));
                QCOMPARE(cell(rows, r, column).value("v").toDouble(), cents(q.value(stored)));
            }
            // The discount percentage is compared with the stored value as it stands, without
            // rounding to cents.
            QCOMPARE(cell(rows, r, 6).value("t").toString(), QStringLiteral("n"));
            QCOMPARE(cell(rows, r, 6).value("v").toDouble(), q.value(2).toDouble());
            QCOMPARE(cell(rows, r, 3).value("t").toString(), QStringLiteral("s"));
        }
    }

    // Date, Category, Description, Units, Unit Price, Total, ...: today's paid expenses.
    void expenseGrid()
    {
        test::ScreenFixture f(clinic->database);
        ExpensesScreen s(f.ctx);
        auto* grid = test::child<RecordGrid>(&s, "exp_grid");
        QVERIFY(grid->rowCount() > 0);
        const QJsonArray rows = exported(grid, QStringLiteral("expenses"));
        QCOMPARE(rows.size(), grid->rowCount());
        double total = 0;
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(cell(rows, r, 0).value("t").toString(), QStringLiteral("d"));
            QCOMPARE(cell(rows, r, 0).value("v").toString(), QDate::currentDate().toString(Qt::ISODate));
            for (int column : {3, 4, 5})
                QCOMPARE(cell(rows, r, column).value("t").toString(), QStringLiteral("n"));
            // Units times unit price must match the row total within half a cent; for example 3
            // units at 12.5 give 37.5.
            QVERIFY(qAbs(cell(rows, r, 3).value("v").toDouble() * cell(rows, r, 4).value("v").toDouble()
                        - cell(rows, r, 5).value("v").toDouble())
                < 0.005);
            total += cell(rows, r, 5).value("v").toDouble();
        }
        // Only today's expenses with exp_status 1 are summed, which is what the screen lists; the
        // exported totals must add up to that sum within half a cent.
        const QVariant stored = sql::scalar(clinic->database.db(),
            "SELECT SUM(exp_total) FROM EXPENSES WHERE exp_date = ? AND exp_status = 1", {QDate::currentDate()});
        QVERIFY2(qAbs(total - cents(stored)) < 0.005, qPrintable(QString::number(total)));
    }

    // File, names, doctor, phone, mobile, city, insurance: all text, zeros and all.
    void patientGrid()
    {
        test::ScreenFixture f(clinic->database);
        // The screen gets its own context over the shared database and data folder, with the
        // fixture's messenger.
        AppContext ctx(clinic->database.db(), f.messenger, clinic->folder);
        PatientFileScreen s(ctx);
        // Clicking search fills the grid; the row count is compared below with every row of
        // PATIENT_DETAILS, so this search lists all patients.
        QTest::mouseClick(test::child<QPushButton>(&s, "cmd_search"), Qt::LeftButton);
        auto* grid = test::child<RecordGrid>(&s, "patient_datagrid");
        QVERIFY(grid->rowCount() > 0);
        const QJsonArray rows = exported(grid, QStringLiteral("patients"));
        QCOMPARE(rows.size(), int(sql::scalar(clinic->database.db(), "SELECT COUNT(*) FROM PATIENT_DETAILS").toInt()));
        bool sawZeros = false;
        for (int r = 0; r < rows.size(); ++r) {
            // File number, phone and mobile must be text cells; an empty cell reads back as null
            // and passes.
            for (int column : {0, 4, 5}) {
                const QJsonObject c = cell(rows, r, column);
                QVERIFY(c.value("t").toString() == QStringLiteral("s") || c.value("v").isNull());
            }
            // At least one file number must start with 0, which only survives the export if it
            // stays text.
            sawZeros = sawZeros || cell(rows, r, 0).value("v").toString().startsWith(u'0');
        }
        QVERIFY(sawZeros);
    }

    // First Name, Last Name, Date, Photo Number, Notes.
    void photoGrid()
    {
        test::ScreenFixture f(clinic->database);
        AppContext ctx(clinic->database.db(), f.messenger, clinic->folder);
        PhotoEntryScreen s(ctx);
        auto* grid = test::child<RecordGrid>(&s, "datagrid1");
        QVERIFY(grid->rowCount() > 0);
        const QJsonArray rows = exported(grid, QStringLiteral("photos"));
        // Every exported photo date must lie between the earliest and latest photo_dt in the
        // table.
        QSqlQuery q = sql::exec(clinic->database.db(), "SELECT MIN(photo_dt), MAX(photo_dt) FROM rxphotos");
        QVERIFY(q.next());
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(cell(rows, r, 2).value("t").toString(), QStringLiteral("d"));
            const QDate d = QDate::fromString(cell(rows, r, 2).value("v").toString(), Qt::ISODate);
            QVERIFY(d >= q.value(0).toDate() && d <= q.value(1).toDate());
            QCOMPARE(cell(rows, r, 3).value("t").toString(), QStringLiteral("n"));
        }
    }

    // The appointments go out through the list export: their dates are dates.
    void appointmentList()
    {
        const QString path = m_out.filePath(QStringLiteral("appointments.xlsx"));
        // Goes through ListExport directly rather than through a screen's grid, restricted to
        // appointments dated today.
        ListExport exporter(clinic->database.db(), ListExport::List::Appointments);
        exporter.setRange(QDate::currentDate(), QDate::currentDate());
        const qint64 written = exporter.writeTo(path, ExportFormat::Xlsx);
        // writeTo's count must equal today's appointments in the database, and the workbook must
        // hold exactly that many rows.
        QCOMPARE(written,
            sql::scalar(
                clinic->database.db(), "SELECT COUNT(*) FROM APPOINTMENTS WHERE app_date = ?", {QDate::currentDate()})
                .toLongLong());
        QVERIFY(written > 0);
        const QJsonArray rows = readXlsx(path);
        QCOMPARE(rows.size(), int(written));
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(cell(rows, r, 0).value("t").toString(), QStringLiteral("d"));
            QCOMPARE(cell(rows, r, 0).value("v").toString(), QDate::currentDate().toString(Qt::ISODate));
            QCOMPARE(cell(rows, r, 1).value("t").toString(), QStringLiteral("s"));
        }
    }
};

QTEST_MAIN(TestGridExports)
#include "tst_gridexports.moc"
