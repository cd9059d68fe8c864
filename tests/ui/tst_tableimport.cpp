/*
 * Tests reading tables for import: TableReader::open picks a CSV or workbook reader from the file,
 * header() gives the first row, and next() fills a SheetRow with its file line and cells until it
 * returns false. The CSV cases cover delimiter detection, quoting, blank lines, line ends, byte
 * order marks and code pages. The workbook cases cover files written by TableWriter and by
 * libxlsxwriter. Also tested are importDate's date parsing, ImportColumns matching import fields
 * to header columns with an optional mapping file, and the refused-rows file that writeRefusedRows
 * produces.
 */
#include "ui/widgets/ImportColumns.h"
#include "ui/widgets/TableExport.h"
#include "ui/widgets/TableImport.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <xlsxwriter.h>

using namespace halvern;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // Writes the bytes under that name in the directory and returns the path for
    // TableReader::open.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Every row as "line:cell|cell|...".
QStringList readAll(TableReader& reader)
{
    QStringList rows;
    SheetRow row;
    // next() refills the same SheetRow each time and returns false after the last row. line is the
    // file line where the row starts.
    while (reader.next(row))
        rows << QStringLiteral("%1:%2").arg(row.line).arg(row.cells.join(u'|'));
    return rows;
}

QByteArray encoded(const QString& text, const char* codePage)
{
    // Builds files that are not UTF-8 by encoding the text into the named code page.
    QStringEncoder e(codePage);
    return e.encode(text);
}

} // namespace

class TestTableImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csv_data()
    {
        // Each row holds the file's bytes, the code page to ask for (empty for none), the expected
        // header, and every data row as line:cells.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows");
        const QStringList ab {"A", "B"};
        QTest::newRow("comma") << QByteArray("A,B\n1,2\n") << "" << ab << QStringList {"2:1|2"};
        // The delimiter is found from the file: with A;B first, the semicolon splits and the comma
        // stays inside the cell.
        QTest::newRow("semicolon, commas in fields")
            << QByteArray("A;B\n1,5;2\n") << "" << ab << QStringList {"2:1,5|2"};
        QTest::newRow("tab") << QByteArray("A\tB\nx y\tz\n") << "" << ab << QStringList {"2:x y|z"};
        QTest::newRow("bar") << QByteArray("A|B\n1|2\n") << "" << ab << QStringList {"2:1|2"};
        QTest::newRow("quotes hold delimiters, breaks and quotes")
            << QByteArray("A,B\r\n\"x, \"\"y\"\"\",\"two\r\nlines\"\r\n3,4\r\n") << "" << ab
            << QStringList {"2:x, \"y\"|two\r\nlines", "4:3|4"};
        QTest::newRow("blank lines skipped, line numbers kept")
            << QByteArray("\nA,B\n\n1,2\n , \n3,4") << "" << ab << QStringList {"4:1|2", "6:3|4"};
        QTest::newRow("old Mac line ends") << QByteArray("A,B\r1,2\r") << "" << ab << QStringList {"2:1|2"};
        // Rows are neither padded nor cut to the header's width.
        QTest::newRow("short and long rows")
            << QByteArray("A,B\n1\n1,2,3\n") << "" << ab << QStringList {"2:1", "3:1|2|3"};
        QTest::newRow("header blanks trimmed") << QByteArray(" A , B \n1,2\n") << "" << ab << QStringList {"2:1|2"};
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF"
                                                         "A,B\n\xC3\xA9,\xD8\xB3\n")
                                           << "" << ab << QStringList {QStringLiteral("2:\u00e9|\u0633")};
        // Bytes that read as UTF-8 are taken as UTF-8 even when another code page is named.
        QTest::newRow("UTF-8 without a mark") << QByteArray("A,B\n\xC3\xA9,\xD8\xB3\n") << "windows-1256" << ab
                                              << QStringList {QStringLiteral("2:\u00e9|\u0633")};
        QTest::newRow("Arabic code page")
            << encoded(QStringLiteral("A,B\n\u0633\u0627\u0631\u0629,1\n"), "windows-1256") << "windows-1256" << ab
            << QStringList {QStringLiteral("2:\u0633\u0627\u0631\u0629|1")};
        QTest::newRow("western code page") << QByteArray("A,B\nJos\xE9,M\xFCller\n") << "windows-1252" << ab
                                           << QStringList {QStringLiteral("2:Jos\u00e9|M\u00fcller")};
        QByteArray utf16("\xFF\xFE");
        const QString text = QStringLiteral("A\tB\n\u0633\t2\n");
        // The mark is followed by the string's UTF-16 code units, copied as raw bytes.
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with a mark (Excel's Unicode text)")
            << utf16 << "" << ab << QStringList {QStringLiteral("2:\u0633|2")};
    }
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, codePage);
        QTemporaryDir dir;
        TableReadOptions options;
        options.codePage = codePage;
        // An empty code page in the options leaves the choice of encoding to the reader.
        const auto reader = TableReader::open(writeFile(dir, "list.csv", bytes), options);
        QTEST(reader->header(), "header");
        QTEST(readAll(*reader), "rows");
    }

    void csvDelimiterGiven()
    {
        QTemporaryDir dir;
        TableReadOptions options;
        options.delimiter = u';';
        // The header alone would suggest the comma.
        const auto reader = TableReader::open(writeFile(dir, "l.csv", "A,x;B\n1,5;2\n"), options);
        // With the delimiter given, the comma stays inside the first header cell.
        QCOMPARE(reader->header(), (QStringList {"A,x", "B"}));
        QCOMPARE(readAll(*reader), QStringList {"2:1,5|2"});
    }

    void csvNotInTheCodePage()
    {
        QTemporaryDir dir;
        TableReadOptions options;
        options.codePage = QStringLiteral("no-such-page");
        // A code page the encoder does not know is refused at open rather than read wrongly. So is
        // a file that does not exist.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TableReader::open(writeFile(dir, "l.csv", "A\n\xE9\n"), options));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TableReader::open(dir.filePath("missing.csv")));
    }

    // Text the export guarded against spreadsheet formulas (an apostrophe, inside quotes) reads
    // back as it was written; an apostrophe a cell really begins with stays.
    void csvFromTheExportReadsBackAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.csv");
        // The first five texts begin with a sign the export guards; the quoted one and plain are
        // written unchanged.
        const QStringList texts {"+971501234567", "=1+1", "-3 kg", "@home", "\tindented", "'quoted", "plain"};
        auto writer = TableWriter::open(path, ExportFormat::Csv, {{"Text", CellType::Text}});
        for (const QString& t : texts)
            writer->writeRow({t});
        writer->finish();
        const auto reader = TableReader::open(path);
        QStringList expected;
        for (int i = 0; i < texts.size(); ++i)
            expected << QStringLiteral("%1:%2").arg(i + 2).arg(texts.at(i));
        QCOMPARE(readAll(*reader), expected);
        // Unquoted, the apostrophe is the cell's own.
        const auto own = TableReader::open(writeFile(dir, "own.csv", "Text\n'=1\n"));
        QCOMPARE(readAll(*own), QStringList {"2:'=1"});
    }

    // A workbook as the list export writes it (inline strings, typed cells) reads back as text.
    void workbookFromTheExport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xlsx");
        auto writer = TableWriter::open(path, ExportFormat::Xlsx,
            {{"Name", CellType::Text}, {"Born", CellType::Date}, {"Visits", CellType::Number},
                {"Paid", CellType::Money}, {"Mobile", CellType::Text}});
        writer->writeRow({QStringLiteral("\u0633\u0627\u0631\u0629"), QDate(1980, 4, 3), 12, qint64(1234500),
            QStringLiteral("0501234567")});
        writer->writeRow({QStringLiteral("Omar"), QVariant(), 2.5, qint64(0), QStringLiteral("")});
        writer->finish();
        const auto reader = TableReader::open(path);
        QCOMPARE(reader->header(), (QStringList {"Name", "Born", "Visits", "Paid", "Mobile"}));
        // The date reads back as ISO, 1234500 money units as 123.45 and zero money as 0. The
        // second row's empty Born cell comes back empty, and its trailing empty Mobile cell is not
        // in the row.
        QCOMPARE(readAll(*reader),
            (QStringList {
                QStringLiteral("2:\u0633\u0627\u0631\u0629|1980-04-03|12|123.45|0501234567"), "3:Omar||2.5|0"}));
    }

    // A workbook as a spreadsheet program saves it: shared strings, rich text, gaps
    // between cells, a custom date format, a time and a second sheet that is not read.
    void workbookFromASpreadsheetProgram()
    {
        QTemporaryDir dir;
        // libxlsxwriter takes the path as a byte string, so it must stay alive until
        // workbook_close.
        const QByteArray path = dir.filePath("book.xlsx").toUtf8();
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Patients");
        lxw_worksheet* other = workbook_add_worksheet(book, "Other");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format* time = workbook_add_format(book);
        format_set_num_format(time, "h:mm");
        // Header cells 0, 2 and 3 are written, leaving column 1 empty. Data starts at row index 2,
        // so row index 1 stays empty.
        worksheet_write_string(sheet, 0, 0, "First Name", nullptr);
        worksheet_write_string(sheet, 0, 2, "Born", nullptr);
        worksheet_write_string(sheet, 0, 3, "At", nullptr);
        worksheet_write_string(sheet, 2, 0, "Layla", nullptr);
        lxw_datetime born = {1975, 12, 31, 0, 0, 0};
        worksheet_write_datetime(sheet, 2, 2, &born, date);
        // 9.5 / 24 of a day is 9:30, read back through the h:mm format.
        worksheet_write_number(sheet, 2, 3, 9.5 / 24, time);
        // A large number with no number format must read back with every digit and no exponent.
        worksheet_write_number(sheet, 3, 0, 971501234567.0, nullptr);
        worksheet_write_boolean(sheet, 3, 1, 1, nullptr);
        // A formula's text result stays text, leading zeros and all.
        worksheet_write_formula_str(sheet, 3, 2, "=\"007\"", nullptr, "007");
        worksheet_write_string(other, 0, 0, "not read", nullptr);
        // workbook_close writes the file; the reader opens it only after this.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        const auto reader = TableReader::open(dir.filePath("book.xlsx"));
        // The header's gap reads as an empty string, so later columns keep their positions.
        QCOMPARE(reader->header(), (QStringList {"First Name", "", "Born", "At"}));
        QCOMPARE(readAll(*reader), (QStringList {"3:Layla||1975-12-31|9:30", "4:971501234567|TRUE|007"}));
    }

    void damagedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip") << QByteArray("A,B\n1,2\n");
        QTest::newRow("empty") << QByteArray();
        // The file ends after ten bytes.
        QTest::newRow("cut short") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    }
    void damagedWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // The .xlsx name makes each of these files go to the workbook reader, which must throw
        // instead of returning rows.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TableReader::open(writeFile(dir, "bad.xlsx", bytes)));
    }

    void dates_data()
    {
        // Each row holds the text, whether month-first order is asked for, and the expected date.
        // An invalid QDate marks text that must be refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("monthFirst");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ISO") << "1980-04-03" << false << QDate(1980, 4, 3);
        QTest::newRow("ISO with a time") << "1980-04-03 00:00:00" << false << QDate(1980, 4, 3);
        QTest::newRow("day first") << "03/04/1980" << false << QDate(1980, 4, 3);
        // The same digits give 4 March when month first is asked for, and 3 April otherwise.
        QTest::newRow("month first") << "03/04/1980" << true << QDate(1980, 3, 4);
        QTest::newRow("dots, one digit") << "3.4.1980" << false << QDate(1980, 4, 3);
        QTest::newRow("dashes") << "3-4-1980" << false << QDate(1980, 4, 3);
        // Month names are read in short or full form and in any case, with a four-digit year.
        QTest::newRow("the patient file's form") << "03 Apr 1980" << false << QDate(1980, 4, 3);
        QTest::newRow("month in full") << "3 april 1980" << true << QDate(1980, 4, 3);
        QTest::newRow("blanks around") << "  1980-04-03 " << false << QDate(1980, 4, 3);
        // Impossible days, two-digit years, unknown month names, plain text and empty text all
        // give an invalid date.
        QTest::newRow("no such day") << "31/02/1980" << false << QDate();
        QTest::newRow("two-digit year") << "03/04/80" << false << QDate();
        QTest::newRow("no month") << "03 Xyz 1980" << false << QDate();
        QTest::newRow("text") << "soon" << false << QDate();
        QTest::newRow("empty") << "" << false << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(bool, monthFirst);
        QTEST(importDate(text, monthFirst ? DateOrder::MonthFirst : DateOrder::DayFirst), "date");
    }

    void columnsByHeader()
    {
        // Each field has a key and the header names it goes by, its first name first.
        const QList<ImportField> fields {{"file_number", {"File #"}}, {"insurance", {"Insurance"}},
            {"insurance_number", {"Insurance #"}}, {"mobile", {"Mobile #", "Mobile"}}, {"city", {"City"}}};
        // The test expects FILE NO to find the File # field, Insurance No. the Insurance # field,
        // and lowercase insurance the Insurance field. The empty last cell matches nothing.
        const QStringList header {"insurance", "FILE NO", "Insurance No.", "mobile", "Mobile #", ""};
        const QHash<QString, int> at = ImportColumns().resolve(fields, header);
        QCOMPARE(at.value("file_number"), 1);
        QCOMPARE(at.value("insurance"), 0);
        QCOMPARE(at.value("insurance_number"), 2);
        QCOMPARE(at.value("mobile"), 4); // the field's first name wins over its others
        // A field that no header names is left out of the result.
        QVERIFY(!at.contains("city"));
    }

    void mappingFile()
    {
        QTemporaryDir dir;
        const QList<ImportField> fields {{"first_name", {"First Name"}}, {"mobile", {"Mobile #"}}};
        // Comment lines starting with #, blank lines, and blanks around keys and values are
        // ignored. The dates key sets the date order.
        const QString path = writeFile(dir, "map.conf",
            "# from the old program\n\nfirst_name = Vorname\n  mobile=Handy Nr.  \ndates = month-first\n");
        const ImportColumns columns = ImportColumns::fromFile(path, fields);
        QCOMPARE(columns.dateOrder(), DateOrder::MonthFirst);
        const QHash<QString, int> at = columns.resolve(fields, {"First Name", "Vorname", "handy nr", "Mobile #"});
        QCOMPARE(at.value("first_name"), 1); // the mapping wins over the usual header
        QCOMPARE(at.value("mobile"), 2); // found like a header
        // A mapped header that the file lacks is an error, even when the field's usual header is
        // present.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, columns.resolve(fields, {"First Name", "Mobile #"}));
    }

    void mappingFileMistakes_data()
    {
        QTest::addColumn<QByteArray>("text");
        // fromFile throws on each of these: a key that names no field, a line without =, and a
        // date order it does not know.
        QTest::newRow("unknown field") << QByteArray("firstname = Vorname\n");
        QTest::newRow("no equals sign") << QByteArray("first_name Vorname\n");
        QTest::newRow("unknown date order") << QByteArray("dates = yyyy\n");
    }
    void mappingFileMistakes()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            ImportColumns::fromFile(writeFile(dir, "map.conf", text), {{"first_name", {"First Name"}}}));
        // A mapping file that does not exist is an error too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ImportColumns::fromFile(dir.filePath("none.conf"), {}));
    }

    void refusedRowsFileReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("refused.csv");
        // Each refused row keeps its file line, its cells and the reason.
        writeRefusedRows(path, {"First Name", "Mobile #"},
            {{4, {"Sara", ""}, "Please enter Patient Mobile No."},
                {9, {"", "050, 1"}, "Please enter Patient First Name"}});
        const auto reader = TableReader::open(path);
        // The refused-rows file has the original header plus Line and Reason columns. A cell that
        // holds a comma reads back whole.
        QCOMPARE(reader->header(), (QStringList {"First Name", "Mobile #", "Line", "Reason"}));
        QCOMPARE(readAll(*reader),
            (QStringList {"2:Sara||4|Please enter Patient Mobile No.", "3:|050, 1|9|Please enter Patient First Name"}));
    }
};

QTEST_GUILESS_MAIN(TestTableImport)
#include "tst_tableimport.moc"
