/*
 * Drives the patient list's Import... context-menu action end to end against a fresh database on
 * each engine. A CSV or a bogus workbook is written to a temporary folder, and the flow's file
 * choosers are replaced by lambdas that return those paths, so no dialog opens. The scripted
 * messenger supplies the Yes/No answers in order. Each test compares the exact sequence of
 * messages shown, and where it matters the patient and audit rows written and the refused-rows
 * file.
 */
#include "PatientFixture.h"
#include "ScreenFixture.h"
#include "TestDatabase.h"

#include "patients/PatientFileScreen.h"
#include "patients/PatientImportFlow.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/TableImport.h"

#include <QAction>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace halvern;
using namespace halvern::test;

namespace {

const QByteArray csv = "First Name,Last Name,Sex,Title,Doctor,Mobile #\n"
                       "Lina,Odeh,F,Ms,Omar Karim,0501\n"
                       "Karim,Odeh,M,Mr,Omar Karim,\n"
                       "Tarek,Odeh,M,Mr,Omar Karim,0503\n";

// Counts every stored patient, so the test can tell a confirmed import (2) from a declined one
// (0).
int patientCount(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM PATIENT_DETAILS").toInt(); }

// Reaches the action through the object tree: the RecordGrid named patient_datagrid, then the
// action named importAction on its table view. It returns null when the grid is absent, so callers
// can QVERIFY the result instead of crashing.
QAction* importAction(PatientFileScreen& screen)
{
    auto* list = screen.findChild<RecordGrid*>(QStringLiteral("patient_datagrid"));
    if (!list)
        return nullptr;
    return list->table()->findChild<QAction*>(QStringLiteral("importAction"));
}

} // namespace

class TestPatientImportFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the list's context menu: the rows are checked, the refused ones saved
    // with their reasons, the others written on Yes, and the list shows them.
    void importFromTheListMenu_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("saveRefused");
        QTest::addColumn<bool>("confirm");
        // Each engine runs three cases: saveRefused answers the first question (save the refused
        // rows?), and confirm answers the second (import?).
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/save refused, import")) << engine << true << true;
            QTest::newRow(qPrintable(engine + "/import only")) << engine << false << true;
            QTest::newRow(qPrintable(engine + "/answer No")) << engine << true << false;
        }
    }
    void importFromTheListMenu()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, saveRefused);
        QFETCH(bool, confirm);
        // The CSV's Doctor column says "Omar Karim", the full name this fixture gives a doctor
        // added as "Omar", so the valid rows resolve to a known doctor.
        addDoctor(t.db(), "Omar");
        // Scheme 1 numbers files automatically, so imported rows need no file number of their own.
        setScheme(t.db(), 1);
        QTemporaryDir dir;
        // The path contains a blank; it is quoted back in the confirmation text, so the comparison
        // below also checks that it is shown whole.
        const QString file = dir.filePath("old list.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        const QString refused = dir.filePath("refused.csv");

        ScreenFixture fx(t);
        PatientFileScreen screen(fx.ctx);
        // Both choosers capture by reference and return the prepared paths instead of asking the
        // user.
        screen.importFlow()->setFileChooser([&] { return file; });
        screen.importFlow()->setRefusedFileChooser([&] { return refused; });
        // The answers are consumed in question order: first whether to save the refused rows, then
        // whether to import.
        fx.messenger.answer({saveRefused, confirm});
        QAction* action = importAction(screen);
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Import..."));
        action->trigger();

        QStringList expected {QStringLiteral("2 row(s) can be imported. 1 row(s) are refused:\n"
                                             "Line 3: Please enter Patient Mobile No.\n"
                                             "Save the refused rows with their reasons as a CSV file?"),
            QStringLiteral("Import 2 patient(s) from %1?").arg(file)};
        // The final report appears only after Yes; on No the sequence ends at the question.
        if (confirm)
            expected << QStringLiteral("2 patient(s) imported.");
        QCOMPARE(fx.messenger.texts(), expected);
        QCOMPARE(patientCount(t.db()), confirm ? 2 : 0);
        // The worker's writes are in the audit trail like the screen's own.
        QCOMPARE(sql::scalar(t.db(),
                     "SELECT COUNT(*) FROM audit_events WHERE action = 'insert' AND table_name = 'PATIENT_DETAILS'")
                     .toInt(),
            confirm ? 2 : 0);
        // The refused file is written on the first answer alone, so in the "answer No" row it
        // exists even though nothing was imported.
        QCOMPARE(QFile::exists(refused), saveRefused);
        if (saveRefused) {
            // The saved file keeps the source columns and adds a Reason column last. Its only data
            // row is Karim's, with the refusal text in that last cell.
            const auto reader = TableReader::open(refused);
            QCOMPARE(reader->header().last(), QStringLiteral("Reason"));
            SheetRow row;
            QVERIFY(reader->next(row));
            QCOMPARE(row.cells.first(), QStringLiteral("Karim"));
            QCOMPARE(row.cells.last(), QStringLiteral("Please enter Patient Mobile No."));
        }
    }

    void nothingToImport_data() { addEngineRows(); }
    void nothingToImport()
    {
        HALVERN_FRESH_DB(t);
        addDoctor(t.db(), "Omar");
        QTemporaryDir dir;
        const QString file = dir.filePath("list.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The only row names a doctor who does not exist, so nothing can be imported.
        f.write("First Name,Last Name,Sex,Title,Doctor,Mobile #\nLina,Odeh,F,Ms,Nobody,0501\n");
        f.close();
        ScreenFixture fx(t);
        PatientFileScreen screen(fx.ctx);
        QString chosen;
        // The chooser starts out returning an empty string, which stands for a cancelled dialog.
        screen.importFlow()->setFileChooser([&] { return chosen; });
        importAction(screen)->trigger(); // no file chosen: nothing at all
        QCOMPARE(fx.messenger.texts(), QStringList());
        chosen = file;
        importAction(screen)->trigger();
        // With zero importable rows, the refusal question is still asked, but no import
        // confirmation follows; a single line reports that nothing can be imported.
        QCOMPARE(fx.messenger.texts(),
            (QStringList {
                "0 row(s) can be imported. 1 row(s) are refused:\nLine 2: There is no doctor named \"Nobody\".\n"
                "Save the refused rows with their reasons as a CSV file?",
                QStringLiteral("No row of %1 can be imported.").arg(file)}));
        QCOMPARE(patientCount(t.db()), 0);
    }

    // A file that is no list at all is named, and the screen goes on.
    void unreadableFile_data() { addEngineRows(); }
    void unreadableFile()
    {
        HALVERN_FRESH_DB(t);
        QTemporaryDir dir;
        const QString file = dir.filePath("list.xlsx");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has the .xlsx extension but plain text inside, so the reader rejects it and
        // shows one message naming the path. Nothing else is asked.
        f.write("not a workbook");
        f.close();
        ScreenFixture fx(t);
        PatientFileScreen screen(fx.ctx);
        screen.importFlow()->setFileChooser([&] { return file; });
        importAction(screen)->trigger();
        QCOMPARE(fx.messenger.texts(), QStringList {QStringLiteral("%1 is not an Excel workbook (.xlsx).").arg(file)});
    }
};

QTEST_MAIN(TestPatientImportFlow)
#include "tst_patientimportflow.moc"
