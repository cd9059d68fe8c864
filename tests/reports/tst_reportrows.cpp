/*
 * Tests of report preparation, without rendering to paper. ReportEngine::prepare turns a
 * ReportRequest into a PreparedReport: its definition lists the fields, and its data holds rows,
 * groups and totals. Most tests compare these on both the sqlite and postgresql engines. Other
 * tests cover the limits of selection formulas, formulas with hostile text, and formulas that name
 * tables outside a report. The rest check how ReportTemplate::load finds and checks template
 * files, which files ReportRenderer::bandResource reads for pictures, and the file-and-line
 * messages for faulty template text.
 */
#include "ReportFixture.h"
#include "TestDatabase.h"

#include "reports/ColumnCatalogue.h"
#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"

#include "core/DataFolder.h"
#include "data/Sql.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace halvern;

namespace {

// The values one field takes in the rows a report prints, in print order.
QStringList column(const PreparedReport& report, const QString& field)
{
    // Finds the field's index among the definition's fields, ignoring case, then reads that index
    // from every row, since rows hold values in field order. An unknown field gives a one-entry
    // marker list, so the comparison fails and shows the name.
    const auto& fields = report.definition().fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key.compare(field, Qt::CaseInsensitive) == 0) {
            QStringList values;
            for (const ReportRow& row : report.data().rows)
                values << row.values[i];
            return values;
        }
    }
    return {QStringLiteral("<no field %1>").arg(field)};
}

// Expected values are written joined by ';'. An empty string means no rows, because splitting it
// would give one empty value instead.
QStringList split(const QString& s) { return s.isEmpty() ? QStringList() : s.split(u';'); }

ReportRequest request(const QString& name, const QString& selection = {}, const QStringList& formulas = {})
{
    ReportRequest r;
    r.templateName = name;
    r.selection = selection;
    r.formulas = formulas;
    return r;
}

} // namespace

class TestReportRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every template and built-in report on the small clinic: the rows the screens'
    // selection formulas choose, in the order they print.
    void selectedRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // The selection texts copy the form the screens send, leading spaces included: a
        // positive-id guard and a date range with dates written month/day/year.
        const QString dec
            = " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #12/1/2026# and {INVOICES.inv_date} <= #12/31/2026# ";
        const QString novDec
            = " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #11/1/2026# and {INVOICES.inv_date} <= #12/31/2026# ";
        const QString expDec
            = " {EXPENSES.expId} > 0  and {EXPENSES.exp_date} >= #12/1/2026# and {EXPENSES.exp_date} <= #12/31/2026# ";
        struct Case {
            const char* name;
            QString report, selection, field, expected;
        };
        // Each expected list is in print order, which each template's sorting and grouping
        // decides. For example, John's invoices print INV00004 (November) before INV00001
        // (December), and the fully paid INV00001 does not appear on the balance report. In
        // "O''Brien", the doubled quote stands for one quote in the text.
        const QList<Case> cases = {
            {"one invoice", "CRT_INVOICE.rpt", "{INVOICES.invId} = 2", "INVOICES.inv_no", "INV00002"},
            {"invoice treatments", "CRT_INVOICE.rpt", "{INVOICES.invId} = 2", "INV_TREATMENTS.treat_name2", "Cleaning"},
            {"invoices of December", "CRT_INVOICES.rpt", dec, "INVOICES.inv_no", "INV00001;INV00002;INV00003"},
            {"invoices of a doctor", "CRT_INVOICES.rpt", dec + " and {INVOICES.inv_doctor} = 2", "INVOICES.inv_no",
                "INV00001;INV00003"},
            {"invoices of a patient", "CRT_INVOICES.rpt",
                novDec
                    + " and ({PATIENT_DETAILS.patient_firstname} = 'John') and ({PATIENT_DETAILS.patient_lastname} = "
                      "'Smith')",
                "INVOICES.inv_no", "INV00004;INV00001"},
            {"patient with an apostrophe", "CRT_INVOICES.rpt",
                dec + " and ({PATIENT_DETAILS.patient_lastname} = 'O''Brien')", "INVOICES.inv_no", "INV00003"},
            {"invoices by status and mode", "CRT_INVOICES.rpt",
                novDec + " and {INVOICES.inv_payment_type} =1 and {INVOICES.inv_status} = 4", "INVOICES.inv_no",
                "INV00004"},
            {"insured invoices", "CRT_INVOICES.rpt", dec + " and {INVOICES.inv_insurance} = 2", "INVOICES.inv_no",
                "INV00003"},
            {"nothing in the range", "CRT_INVOICES.rpt",
                " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #1/1/2025# and {INVOICES.inv_date} <= #1/31/2025# ",
                "INVOICES.inv_no", ""},
            {"balances by patient", "CRT_BALANCE.rpt", novDec, "INVOICES.inv_no", "INV00004;INV00003;INV00002"},
            {"balances of December", "CRT_BALANCE.rpt", dec, "INVOICES.inv_balance", "190.00;188.00"},
            {"all insurance prices", "CRT_INS_PRICE.rpt", "", "TREATMENTS.treat_name", "Filling;Filling;Consultation"},
            {"prices of a company", "CRT_INS_PRICE.rpt", "{patient_insurances.insid}=1", "ins_price.price",
                "180.00;130.00"},
            {"prices of a speciality and treatment", "CRT_INS_PRICE.rpt",
                "{departments.deptid}=2 and {treatments.treatid}=2", "PATIENT_INSURANCES.ins_name", "Axa;Daman"},
            {"one speciality", "CRT_TREATMENT.rpt", "{TREATMENTS.treat_spec} = 'Dentistry'", "TREATMENTS.treat_name",
                "Cleaning;Filling"},
            {"whole catalogue", "CRT_TREATMENT.rpt", "", "TREATMENTS.treat_name", "Cleaning;Filling;Consultation"},
            {"records of one patient", "CRT_DISEASES.rpt", "{PATIENT_DETAILS.patientid}=1", "rx.rx_complaints",
                "Itching rash;Follow-up"},
            {"records of all patients", "CRT_DISEASES.rpt", "", "PATIENT_DETAILS.patient_firstname", "John;John;Mary"},
            {"one patient", "CRT_PATIENT.rpt", "{Patient_Details.patientId} = 3", "PATIENT_DETAILS.patient_regno",
                "P003"},
            {"known diseases by name", "CRT_PATIENT.rpt", "{Patient_Details.patientId} = 3",
                "PATIENT_DETAILS.patient_disease", "Asthma, Diabetes"},
            {"patient list", "CRT_patients.rpt", "{Patient_Details.patientId} > 0 ", "PATIENT_DETAILS.patient_regno",
                "P001;P002;P003"},
            {"patients of a doctor", "CRT_patients.rpt",
                "{Patient_Details.patientId} > 0  and {patient_details.patient_doctor} = 2",
                "PATIENT_DETAILS.patient_regno", "P001;P003"},
            {"patients of a company", "CRT_patients.rpt",
                "{Patient_Details.patientId} > 0  and {patient_details.patient_insurance}=1",
                "PATIENT_DETAILS.patient_regno", "P001"},
            {"the chosen patient", "CRT_patients.rpt", "{Patient_Details.patientId} = 2",
                "PATIENT_DETAILS.patient_regno", "P002"},
            {"a day's appointments", "CRT_APP.rpt", "{Appointments.app_date}=date(2026,12,5)",
                "PATIENT_DETAILS.patient_firstname", "Liam;John;Mary"},
            {"appointment states", "CRT_APP.rpt", "{Appointments.app_date}=date(2026,12,5)", "APPOINTMENTS.app_status",
                "Invoiced;Booked;Cancelled"},
            {"appointment times", "CRT_APP.rpt", "{Appointments.app_date}=date(2026,12,5)", "TIME_TO.time_value",
                "09:30;11:00;10:00"},
            {"paid expenses", "CRT_EXPENSES.rpt", expDec + " and {EXPENSES.exp_status}=1", "EXPENSES.exp_details",
                "December rent"},
            {"unpaid expenses", "CRT_EXPENSES.rpt", expDec + " and {EXPENSES.exp_status}=2", "EXPENSES.exp_details",
                "Gloves box"},
            {"expenses by text and category", "CRT_EXPENSES.rpt",
                " {EXPENSES.expId} > 0  and (({EXPENSE_CATEGORY.exp_name} = 'MedSupply') or ({EXPENSES.exp_details} = "
                "'MedSupply')"
                " or ({EXPENSES.exp_supplier} = 'MedSupply')) and ({EXPENSES.exp_category} = 3)  and "
                "{EXPENSES.exp_date} >= #11/1/2026#"
                " and {EXPENSES.exp_date} <= #12/31/2026#  and {EXPENSES.exp_status}=1",
                "EXPENSES.exp_total", "100.00"},
            {"category tree", "CRT_EXPENSE_CATEGORIES.rpt", "", "EXPENSE_CATEGORY.exp_name", "Rent;Supplies;Gloves"},
            {"doctors and staff", "EMPLOYEES", "", "EMPLOYEES.emp_firstname", "Ahmed;Clinic;Nora;Sara"},
            {"designation names", "EMPLOYEES", "", "DESIGNATIONS.desig_name",
                "Doctor;Super Administrator;Super Administrator;Doctor"},
            {"insurances", "INSURANCES", "", "PATIENT_INSURANCES.ins_name", "Axa;Daman;None"},
            {"diseases", "DISEASES", "", "DISEASES.disease_name", "Asthma;Diabetes;Hypertension"},
        };
        // Every case runs on both engines; the row name starts with the engine, so a failure shows
        // which one.
        for (const QString engine : {"sqlite", "postgresql"}) {
            for (const Case& c : cases)
                QTest::newRow(qPrintable(engine + u'/' + QString::fromLatin1(c.name)))
                    << engine << c.report << c.selection << c.field << c.expected;
        }
    }
    void selectedRows()
    {
        HALVERN_FRESH_DB(tdb);
        QFETCH(QString, report);
        QFETCH(QString, selection);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        test::fillClinic(tdb.db());
        const ReportRequest asked
            = request(report, selection, {QStringLiteral("clinic_name='Test'"), QStringLiteral("chk_insurance=True")});
        std::unique_ptr<PreparedReport> prepared;
        try {
            // Any exception, from a refused formula or from the database, fails just this row with
            // its message.
            prepared = ReportEngine(tdb.db(), DataFolder()).prepare(asked);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(column(*prepared, field), split(expected));
    }

    // Groups and totals: per patient on the balance report, by category on expenses.
    void groupsAndTotals_data() { test::addEngineRows(); }
    void groupsAndTotals()
    {
        HALVERN_FRESH_DB(tdb);
        test::fillClinic(tdb.db());
        const ReportEngine reports(tdb.db(), DataFolder());
        const QString novDec
            = " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #11/1/2026# and {INVOICES.inv_date} <= #12/31/2026# ";
        const auto balance = reports.prepare(request(QStringLiteral("CRT_BALANCE.rpt"), novDec));
        const ReportData& d = balance->data();
        QCOMPARE(d.groups.size(), size_t(3)); // John, Liam, Mary
        QCOMPARE(d.groups[0].count, 1);
        // The balance report totals net fee, paid and balance; John paid 50 in advance.
        QStringList johns, all;
        // d.all.sums and each group's sums hold one value per totalled column, in column order,
        // and formatTotal formats a sum by that column's index.
        for (size_t t = 0; t < d.all.sums.size(); ++t) {
            johns << balance->definition().formatTotal(d.groups[0].sums[t], int(t));
            all << balance->definition().formatTotal(d.all.sums[t], int(t));
        }
        // John's two invoices add to 200 net and 250 paid, leaving -50. The grand totals are the
        // December list's 628 / 250 / 378 plus INV00004's 50 / 100 / -50.
        QCOMPARE(johns, QStringList({"200.00", "250.00", "-50.00"}));
        QCOMPARE(all, QStringList({"678.00", "350.00", "328.00"}));

        const auto expenses = reports.prepare(request(QStringLiteral("CRT_EXPENSES.rpt"),
            " {EXPENSES.expId} > 0  and {EXPENSES.exp_date} >= #11/1/2026#"
            " and {EXPENSES.exp_date} <= #12/31/2026# "));
        QCOMPARE(expenses->data().groups.size(), size_t(2)); // Gloves, Rent
        // Group 0 is the Gloves category at 225.00; the grand total shows a thousands separator.
        QCOMPARE(expenses->definition().formatTotal(expenses->data().groups[0].sums[0], 0), QStringLiteral("225.00"));
        QCOMPARE(expenses->definition().formatTotal(expenses->data().all.sums[0], 0), QStringLiteral("5,225.00"));

        const auto tree = reports.prepare(request(QStringLiteral("CRT_EXPENSE_CATEGORIES.rpt")));
        QList<int> levels;
        for (const ReportRow& r : tree->data().rows)
            levels << r.level;
        // Each row carries its depth in the tree: Rent and Supplies at the top, Gloves one level
        // under Supplies.
        QCOMPARE(levels, QList<int>({0, 0, 1}));
    }

    // A category whose parent is gone, or that hangs under its own child, is still printed.
    void treeKeepsEveryRow_data() { test::addEngineRows(); }
    void treeKeepsEveryRow()
    {
        HALVERN_FRESH_DB(tdb);
        test::fillClinic(tdb.db());
        sql::exec(
            tdb.db(), QStringLiteral("UPDATE EXPENSE_CATEGORY SET exp_parentid = 3 WHERE exp_catId = 2")); // a loop
        sql::exec(tdb.db(),
            QStringLiteral("INSERT INTO EXPENSE_CATEGORY (exp_name, exp_parentid, exp_status) VALUES ('Lost', 99, 1)"));
        const auto tree
            = ReportEngine(tdb.db(), DataFolder()).prepare(request(QStringLiteral("CRT_EXPENSE_CATEGORIES.rpt")));
        // The category tied into a loop with its child and the category whose parent id 99 does
        // not exist are still printed, so none of the four rows is dropped.
        QCOMPARE(column(*tree, "EXPENSE_CATEGORY.exp_name"), QStringList({"Lost", "Rent", "Gloves", "Supplies"}));
    }

    // A hostile formula reaches the database only as values: nothing is dropped,
    // nothing extra is selected, and only the report's own tables may be named.
    void hostileValuesStayValues_data() { test::addEngineRows(); }
    void hostileValuesStayValues()
    {
        HALVERN_FRESH_DB(tdb);
        test::fillClinic(tdb.db());
        const ReportEngine reports(tdb.db(), DataFolder());
        // Every quote inside the values is doubled, so each whole text is one value compared with
        // a name. No patient has such a name, so no row comes back.
        const auto r = reports.prepare(request(QStringLiteral("CRT_patients.rpt"),
            "{Patient_Details.patientId} > 0 and {patient_details.patient_firstname} = "
            "'x''; DROP TABLE rights; --' or {patient_details.patient_lastname} = 'x'' OR ''1''=''1'"));
        QVERIFY(r->data().rows.empty());
        // Outside quotes, a ';' is refused by the formula reader, so nothing follows it to the
        // database.
        QVERIFY_THROWS_EXCEPTION(ReportError,
            reports.prepare(
                request(QStringLiteral("CRT_patients.rpt"), "{PATIENT_DETAILS.patientId} = 1; DROP TABLE rights")));
        // After both attempts the three patients are still there, and the rights table can still
        // be counted.
        QCOMPARE(sql::scalar(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM PATIENT_DETAILS")).toInt(), 3);
        QVERIFY(sql::scalar(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM rights")).isValid()); // still there
        try {
            reports.prepare(request(QStringLiteral("CRT_patients.rpt"), "{rights.emp_password} = 'x'"));
            QFAIL("a table outside the report was accepted");
        } catch (const ReportError& e) {
            // The message names the tables the patient list reads, so the user learns what may be
            // named.
            QVERIFY2(e.message().contains("this report reads PATIENT_DETAILS, EMPLOYEES, PATIENT_INSURANCES, SEX"),
                qPrintable(e.message()));
        }
    }

    // Whatever the compiler accepts, both engines run: the deepest nesting of and / or / not and
    // the longest chain of comparisons select rows; one level or one comparison more is refused
    // by the compiler with a formula message.
    void acceptedFormulasRunOnBothEngines_data() { test::addEngineRows(); }
    void acceptedFormulasRunOnBothEngines()
    {
        HALVERN_FRESH_DB(tdb);
        test::fillClinic(tdb.db());
        const ReportEngine reports(tdb.db(), DataFolder());
        // Brackets alternating or / and, `levels` deep, under a run of three nots.
        auto nested = [](int levels) {
            QString f = "{Patient_Details.patientId} > 0";
            for (int i = 0; i < levels; ++i) {
                f = QStringLiteral("({Patient_Details.patientId} > %1 %2 %3)")
                        .arg(i % 2 ? 0 : -1)
                        .arg(i % 2 ? "and" : "or")
                        .arg(f);
            }
            return "not not not " + f;
        };
        // The terms "id <> -1", "id <> -2", and so on, are true for every positive id, so any
        // chain of them joined by "and" or "or" keeps all three patients.
        auto chain = [](int comparisons, const char* op) {
            QStringList terms;
            for (int i = 0; i < comparisons; ++i)
                terms << QStringLiteral("{Patient_Details.patientId} <> %1").arg(-1 - i);
            return terms.join(QLatin1String(op));
        };
        // 15 nested levels and 200 comparisons are accepted, and 16 and 201 are refused. Only the
        // nested formula starts with "not", so only it expects no rows.
        const QStringList accepted = {nested(15), chain(200, " and "), chain(200, " or "),
            QString(15, u'(') + "{Patient_Details.patientId} > 0" + QString(15, u')')};
        for (const QString& formula : accepted) {
            try {
                const auto r = reports.prepare(request(QStringLiteral("CRT_patients.rpt"), formula));
                QCOMPARE(int(r->data().rows.size()), formula.startsWith("not") ? 0 : 3);
            } catch (const std::exception& e) {
                QFAIL(e.what());
            }
        }
        for (const QString& formula : {nested(16), chain(201, " and ")}) {
            try {
                reports.prepare(request(QStringLiteral("CRT_patients.rpt"), formula));
                QFAIL("refused formula accepted");
            } catch (const ReportError& e) {
                QVERIFY2(e.message().startsWith("The selection formula cannot be used: "), qPrintable(e.message()));
                // The refusal message must not show the generated SQL text.
                QVERIFY2(!e.message().contains("SELECT"), qPrintable(e.message()));
            }
        }
    }

    // Templates are plain names of the Reports folder or the built-in reports.
    void templateNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Any path, absolute name, or name that is not a plain template name gets the same
        // refusal; only a plain name with no file behind it gets "not found".
        QTest::newRow("a path") << "../Database/clinic.db"
                                << "is not a report";
        QTest::newRow("absolute") << "/etc/passwd.rpt"
                                  << "is not a report";
        QTest::newRow("climbing out") << "..rpt"
                                      << "is not a report";
        QTest::newRow("not a template") << "clinic.db"
                                        << "is not a report";
        QTest::newRow("missing") << "CRT_NOTHING.rpt"
                                 << "The report template CRT_NOTHING.rpt was not found";
    }
    void templateNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        try {
            ReportTemplate::load(name, DataFolder(dir.path()));
            QFAIL("loaded");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // The data folder's copy wins (a clinic adapts its invoice); names match in any case;
    // a missing copy falls back to the one shipped with the program.
    void templateFromDataFolder()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        // Before ensureLayout creates the Reports folder, the template shipped with the program is
        // loaded.
        QCOMPARE(ReportTemplate::load(QStringLiteral("CRT_INVOICE.rpt"), folder).title, QStringLiteral("INVOICE"));
        folder.ensureLayout();
        QFile f(folder.reportsFolder() + QStringLiteral("/CRT_INVOICE.rpt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[report]\ntitle = OUR BILL\n[data]\nfrom = INVOICES\n[detail]\n<p>{{INVOICES.inv_no}}</p>\n");
        f.close();
        // Lookup ignores the case of both name and extension; "employees" without an extension
        // names the built-in report.
        QCOMPARE(ReportTemplate::load(QStringLiteral("crt_invoice.RPT"), folder).title, QStringLiteral("OUR BILL"));
        QCOMPARE(ReportTemplate::load(QStringLiteral("employees"), folder).title, QStringLiteral("DOCTORS & STAFF"));
    }

    // A template is a regular file inside Reports, of a template's size: no link out of the
    // folder, no pipe or device (reading one would never end), nothing huge.
    void templateFilesAreChecked()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        const QString reports = folder.reportsFolder();
        const QByteArray good
            = "[report]\ntitle = OURS\n[data]\nfrom = INVOICES\n[detail]\n<p>{{INVOICES.inv_no}}</p>\n";
        QFile outside(dir.filePath("outside.rpt"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(good);
        outside.close();
        // A link inside Reports that points to a file outside the folder.
        QVERIFY(QFile::link(outside.fileName(), reports + "/CRT_LINKED.rpt"));
        QCOMPARE(mkfifo(QFile::encodeName(reports + "/CRT_PIPE.rpt").constData(), 0600), 0);
        QFile big(reports + "/CRT_BIG.rpt");
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(good);
        // 1100 KB of padding pushes the file past the 1024 KB limit.
        big.write(QByteArray(1100 * 1024, ' '));
        big.close();
        QFile inner(reports + "/CRT_INNER.rpt");
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.write(good);
        inner.close();
        // A link whose target is another file inside Reports.
        QVERIFY(QFile::link(inner.fileName(), reports + "/CRT_ALIAS.rpt"));

        const QList<QPair<QString, QString>> refused = {
            {"CRT_LINKED.rpt", "lies outside the Reports folder"},
            {"CRT_PIPE.rpt", "is not a regular file"},
            {"CRT_BIG.rpt", "is larger than 1024 KB"},
        };
        for (const auto& [name, message] : refused) {
            try {
                ReportTemplate::load(name, folder);
                QFAIL(qPrintable(name + " was loaded"));
            } catch (const ReportError& e) {
                QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            }
        }
        // A link that stays inside the folder is the clinic's own affair.
        QCOMPARE(ReportTemplate::load("CRT_ALIAS.rpt", folder).title, QStringLiteral("OURS"));
        // Loading records the Reports folder the template came from.
        QCOMPARE(ReportTemplate::load("CRT_INNER.rpt", folder).folder, reports);
    }

    // Pictures of a band come from the program's resources or the template's own folder only.
    void bandPicturesComeFromReportsOnly()
    {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        folder.ensureLayout();
        const QString reports = folder.reportsFolder();
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(reports + "/logo.png", "logo");
        write(dir.filePath("secret.txt"), "secret");
        QVERIFY(QFile::link(dir.filePath("secret.txt"), reports + "/sneaky.png"));
        QCOMPARE(mkfifo(QFile::encodeName(reports + "/pipe.png").constData(), 0600), 0);

        // A relative name and a file URL inside the template's folder are read, and so is a qrc:
        // URL under the program's report resources.
        QCOMPARE(ReportRenderer::bandResource(reports, QUrl("logo.png")), QByteArray("logo"));
        QCOMPARE(ReportRenderer::bandResource(reports, QUrl::fromLocalFile(reports + "/logo.png")), QByteArray("logo"));
        QVERIFY(!ReportRenderer::bandResource(reports, QUrl("qrc:/halvern/datafolder/Reports/CRT_APP.rpt")).isEmpty());
        // An empty result means refused: a file outside the folder, a climb out with "..", a link
        // leading out, a pipe, an absolute system path, a web address, and a resource outside the
        // report resources.
        for (const QUrl& url : {QUrl::fromLocalFile(dir.filePath("secret.txt")), QUrl("../secret.txt"),
                 QUrl("sneaky.png"), QUrl("pipe.png"), QUrl("/etc/passwd"), QUrl("http://example.com/x.png"),
                 QUrl("qrc:/qt-project.org/qmime/packages/freedesktop.org.xml")})
            QVERIFY2(ReportRenderer::bandResource(reports, url).isEmpty(), qPrintable(url.toString()));
        // A shipped template (read from the resources) may name resources only.
        QVERIFY(ReportRenderer::bandResource(":/halvern/datafolder/Reports", QUrl::fromLocalFile(reports + "/logo.png"))
                    .isEmpty());
    }

    // Faults in a template are reported with the file and the line, before any row is read.
    void templateFaults_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString head = "[report]\ntitle = T\n[data]\nfrom = INVOICES\n";
        const QList<std::tuple<const char*, QString, QString>> cases = {
            {"unknown field", head + "[detail]\n<p>\n{{INVOICES.inv_nr}}</p>\n",
                "T.rpt [detail], line 7: {{INVOICES.inv_nr}} is not a field of this report: INVOICES has no column "
                "inv_nr"},
            {"unknown table", "[data]\nfrom = PASSWORDS\n[detail]\nx\n", "T.rpt, line 2: PASSWORDS is not a table"},
            {"section never closed", head + "[detail]\n{{#INVOICES.inv_notes}}x\n",
                "{{#INVOICES.inv_notes}} is never closed"},
            {"wrong close", head + "[detail]\n{{#INVOICES.inv_notes}}x{{/INVOICES.inv_no}}\n",
                "found where {{/INVOICES.inv_notes}} was expected"},
            {"total of a text",
                head + "[columns]\nNo | 1 | left | {{INVOICES.inv_no}}\n[footer row]\n{{total.INVOICES.inv_no}}\n",
                "only numbers and amounts have totals"},
            {"bad join",
                head + "join = PATIENT_DETAILS on INVOICES.inv_patient = PATIENT_DETAILS.nobody\n[detail]\nx\n",
                "line 5: PATIENT_DETAILS.nobody is not a field of this report"},
            {"unknown setting", "[report]\ncolour = red\n", "line 2: [report] has no setting \"colour\""},
            {"unknown section", head + "[body]\n", "unknown section [body]"},
            {"too many cells", head + "[columns]\nNo | 1 | left | {{INVOICES.inv_no}}\n[footer row]\na | b\n",
                "this row has 2 cells but the report has 1 columns"},
            {"no rows band", head, "a report needs [columns] or a [detail] band"},
            {"bad where", head + "where = {INVOICES.inv_no} = 5\n[detail]\nx\n", "where setting of T.rpt (line 5)"},
            {"accounts not reportable", "[data]\nfrom = rights\n[detail]\n{{rights.emp_password}}\n",
                "T.rpt, line 2: rights is not a table"},
            {"accounts not joinable", head + "join = rights on INVOICES.inv_madeby = rights.empid\n[detail]\nx\n",
                "rights is not a table"},
            {"margin not a number", "[report]\nmargins = 10 nan 10 10\n", "margins are four numbers"},
            {"margin infinite", "[report]\nmargins = 10 10 inf 10\n", "margins are four numbers"},
            {"font size not a number", "[report]\nfont size = nan\n",
                "font size must be a number of points from 4 to 48"},
            {"width infinite", head + "[columns]\nNo | inf | left | {{INVOICES.inv_no}}\n",
                "a column's width is a number above 0"},
            {"width not a number", head + "[columns]\nNo | nan | left | {{INVOICES.inv_no}}\n",
                "a column's width is a number above 0"},
            {"width huge", head + "[columns]\nNo | 1e300 | left | {{INVOICES.inv_no}}\n",
                "a column's width is a number above 0"},
            {"html nested too deep", head + "[detail]\n" + QString("<div>").repeated(33) + "x\n",
                "line 6: the band's HTML is nested more than 32"},
            {"late section fault names its line",
                head + "[detail]\n" + QString("{{#INVOICES.inv_notes}}x{{/INVOICES.inv_notes}}\n").repeated(3000)
                    + "{{#INVOICES.inv_nr}}\n",
                "T.rpt [detail], line 3006: {{INVOICES.inv_nr}} is not a field"},
        };
        // Every fault case runs on both engines, named with the engine first.
        for (const QString engine : {"sqlite", "postgresql"})
            for (const auto& [name, text, message] : cases)
                QTest::newRow(qPrintable(engine + u'/' + QString::fromLatin1(name))) << engine << text << message;
    }
    void templateFaults()
    {
        HALVERN_FRESH_DB(tdb);
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            const ColumnCatalogue catalogue(tdb.db());
            // The template is parsed and checked against the database's catalogue of columns
            // without reading any rows; constructing the definition must throw.
            ReportDefinition(ReportTemplate::parse(text, QStringLiteral("T.rpt")), catalogue, tdb.engine());
            QFAIL("the template was accepted");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestReportRows)
#include "tst_reportrows.moc"
