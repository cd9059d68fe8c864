/*
 * Checks that a report's direction and language show up in printed output. One test copies the
 * shipped invoice list into a temporary data folder, optionally adding a right-to-left line. It
 * runs the copy through runReportCommand to a PDF and compares where words stand on the lines
 * pdftotext prints. The other test loads templates while the default locale is Arabic and checks
 * which copy is chosen. initTestCase skips the whole case when pdftotext is not installed.
 */
#include "ReportFixture.h"
#include "TestDatabase.h"

#include "core/DataFolder.h"
#include "reports/ReportCommand.h"
#include "reports/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace halvern;

namespace {

// The lines of a PDF as pdftotext lays them out, blanks squeezed.
QStringList pdfLines(const QString& path)
{
    QProcess p;
    // -layout keeps each text at its place across the page, and "-" sends the text to standard
    // output, so the order of words within a line follows the order of columns on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList lines;
    // simplified squeezes runs of spaces to one, so the indexOf comparisons below test only which
    // word comes first, not the distance between words.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    return lines;
}

QString lineWith(const QStringList& lines, const QString& text)
{
    // Returns the first line that contains text, or an empty string when none does; callers check
    // for emptiness before taking positions in it.
    for (const QString& l : lines) {
        if (l.contains(text))
            return l;
    }
    return {};
}

// The shipped invoice list, or the same list told to run right to left.
QString writeTemplate(const DataFolder& folder, bool rightToLeft)
{
    QFile shipped(QStringLiteral(":/halvern/datafolder/Reports/CRT_INVOICES.rpt"));
    shipped.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(shipped.readAll());
    // The direction line is inserted just after the "[report]" header; if the header is not
    // followed by a newline, replace changes nothing and the template keeps its own direction.
    if (rightToLeft)
        text.replace(QStringLiteral("[report]\n"), QStringLiteral("[report]\ndirection = right to left\n"));
    QDir().mkpath(folder.reportsFolder());
    // The changed copy goes into the data folder's Reports folder under the name returned, which
    // is where the command looks it up.
    QFile out(folder.reportsFolder() + QStringLiteral("/CRT_LIST.rpt"));
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    return QStringLiteral("CRT_LIST.rpt");
}

} // namespace

class TestReportDirection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDFs back");
    }

    // Right to left the first column stands at the right: a row reads backwards
    // from the left edge, and the header's two sides change places.
    void columnsRunRightToLeft_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void columnsRunRightToLeft()
    {
        QFETCH(bool, rightToLeft);
        test::TestDatabase tdb(QStringLiteral("sqlite"));
        QVERIFY(tdb.isOpen());
        test::fillClinic(tdb.db());
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        const QString name = writeTemplate(folder, rightToLeft);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QString out, err;
        QTextStream o(&out), e(&err);
        // Selecting invoice 1 alone leaves a single data row, so the line holding INV00001 is that
        // row and holds its status word Paid.
        QCOMPARE(runReportCommand({name, "--select", "{INVOICES.InvId} = 1", "-o", pdf}, tdb.db(), folder, o, e), 0);
        const QStringList lines = pdfLines(pdf);
        const QString row = lineWith(lines, QStringLiteral("INV00001"));
        QVERIFY2(!row.isEmpty(), qPrintable(lines.join(u'\n')));
        const qsizetype number = row.indexOf(QStringLiteral("INV00001"));
        const qsizetype status = row.indexOf(QStringLiteral("Paid"));
        QVERIFY2(status >= 0, qPrintable(row));
        // Left to right the invoice number column comes before the status; mirrored, the status
        // stands first counting from the left edge.
        QVERIFY2(rightToLeft ? status < number : number < status, qPrintable(row));
        // The captions line is found by the word Patient; Date must stand left of it normally and
        // right of it when the columns are mirrored.
        const QString captions = lineWith(lines, QStringLiteral("Patient"));
        const qsizetype date = captions.indexOf(QStringLiteral("Date"));
        const qsizetype patient = captions.indexOf(QStringLiteral("Patient"));
        QVERIFY2(date >= 0 && (rightToLeft ? patient < date : date < patient), qPrintable(captions));
    }

    // While the program speaks Arabic the Arabic invoice of Reports/ar/ is printed;
    // otherwise the English one.
    void templateOfTheLanguage()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        QVERIFY(QFile::exists(folder.reportsFolder() + QStringLiteral("/ar/CRT_INVOICE.rpt")));
        const ReportTemplate english = ReportTemplate::load(QStringLiteral("CRT_INVOICE.rpt"), folder);
        QCOMPARE(english.title, QStringLiteral("INVOICE"));
        // The English template keeps the automatic direction, while the Arabic copy is fixed right
        // to left.
        QCOMPARE(english.direction, Qt::LayoutDirectionAuto);
        // The default locale is saved before the change and restored after the two loads, so later
        // loads in this process get the English templates again.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates));
        // The lower-case name still finds the Arabic CRT_INVOICE.rpt, because lookup ignores case.
        const ReportTemplate arabic = ReportTemplate::load(QStringLiteral("crt_invoice.rpt"), folder);
        const ReportTemplate other = ReportTemplate::load(QStringLiteral("CRT_INVOICES.rpt"), folder);
        QLocale::setDefault(before);
        // The Arabic copy's own title, compared by its code points.
        QCOMPARE(arabic.title, QStringLiteral("\u0641\u0627\u062a\u0648\u0631\u0629"));
        QCOMPARE(arabic.direction, Qt::RightToLeft);
        QCOMPARE(other.title, QStringLiteral("INVOICES")); // no Arabic one: the English template
    }
};

QTEST_MAIN(TestReportDirection)
#include "tst_reportdirection.moc"
