// What the Print buttons of the treatments, insurance companies and insurance
// price screens hand over, run through the report engine on a real database: the
// selection formulas select the rows they mean, apostrophes and all.
#include "ScreenFixture.h"
#include "Widgets.h"

#include "BillingCatalogue.h"
#include "billing/InsuranceCompaniesScreen.h"
#include "billing/InsurancePriceStore.h"
#include "billing/InsurancePricesScreen.h"
#include "billing/InsuranceStore.h"
#include "data/Sql.h"
#include "reports/ReportData.h"
#include "reports/ReportEngine.h"
#include "treatments/TreatmentStore.h"
#include "treatments/TreatmentsScreen.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace halvern;

namespace {

using Catalogue = test::BillingCatalogue;

// Adds five insurance prices on top of the catalogue: Axa for scaling, check-up and echo, and St.
// John's for check-up and smear. These give the counts insurancePrices expects: five in all, two
// for St. John's.
Catalogue addCatalogue(const QSqlDatabase& db)
{
    Catalogue c = Catalogue::add(db);
    InsurancePriceStore prices(db);
    prices.insert(c.scaling, c.axa, Money::fromUnits(120));
    prices.insert(c.checkup, c.stJohns, Money::fromUnits(60));
    prices.insert(c.checkup, c.axa, Money::fromUnits(65));
    prices.insert(c.echo, c.axa, Money::fromUnits(300));
    prices.insert(c.smear, c.stJohns, Money::fromUnits(45));
    return c;
}

// Rows the engine selects for the request.
int rowsPrinted(const test::TestDatabase& t, const ReportRequest& request)
{
    // Only prepares the report and counts the rows its data holds. No PDF is written, and an
    // engine exception is not caught here.
    DataFolder folder(t.folder());
    folder.ensureLayout();
    return int(ReportEngine(t.db(), folder).prepare(request)->data().rows.size());
}

void choose(QComboBox* list, const QString& text)
{
    // Picks the entry by its exact text, so indentation and apostrophes must match the list.
    // setCurrentIndex emits the combo's change signals when the index moves, as a user's choice
    // would.
    const int i = list->findText(text);
    QVERIFY2(i >= 0, qPrintable(list->objectName() + " has no entry " + text));
    list->setCurrentIndex(i);
}

} // namespace

class TestPrintedLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void treatmentCatalogue_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<int>("rows");
        // Each case runs on both engines, and the tag carries the engine, e.g. sqlite/apostrophe.
        for (const QString engine : {"sqlite", "postgresql"}) {
            // Returns the new row with the engine already streamed in, so the remaining columns
            // follow in the order declared above.
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            row("all") << "All" << 4;
            row("one speciality") << "Dentistry" << 2;
            // Women's Health checks that the apostrophe survives the selection formula and still
            // selects its one treatment.
            row("apostrophe") << "Women's Health" << 1;
        }
    }
    void treatmentCatalogue()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, speciality);
        QFETCH(int, rows);
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        TreatmentsScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "s_treat_catId"), speciality);
        // The fixture records the request, which is then run through the real engine to count what
        // it selects.
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(rowsPrinted(t, f.reports.requests.first()), rows);
    }

    void insuranceCompanies_data() { test::addEngineRows(); }
    void insuranceCompanies()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        addCatalogue(t.db());
        InsuranceCompaniesScreen s(f.ctx);
        test::child<QPushButton>(&s, "cmd_print")->click();
        QCOMPARE(f.reports.requests.size(), 1);
        QCOMPARE(rowsPrinted(t, f.reports.requests.first()), 3); // None, Axa, St. John's
    }

    void insurancePrices_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("speciality");
        QTest::addColumn<QString>("treatment");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("rows");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // An empty treatment leaves the treatment list as the screen sets it. --All-- is the
            // entry that counts every row, five here.
            row("all") << "--All--"
                       << ""
                       << "--All--" << 5;
            row("speciality") << "Dentistry"
                              << "--All--"
                              << "--All--" << 3;
            row("speciality and treatment") << "Dentistry"
                                            << "Child's check-up"
                                            << "--All--" << 2;
            // St. John's has the check-up and smear prices from addCatalogue, hence two rows.
            row("company with apostrophe") << "--All--"
                                           << ""
                                           << "St. John's" << 2;
            row("all three") << "Dentistry"
                             << "Child's check-up"
                             << "Axa" << 1;
        }
    }
    void insurancePrices()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, speciality);
        QFETCH(QString, treatment);
        QFETCH(QString, company);
        QFETCH(int, rows);
        test::ScreenFixture f(t);
        // The clinic name with an apostrophe must reach the report's clinic_name formula
        // unchanged.
        f.ctx.globals().clinicName = "St. Mary's Clinic";
        addCatalogue(t.db());
        InsurancePricesScreen s(f.ctx);
        choose(test::child<QComboBox>(&s, "cmbSrchSpeciality"), speciality);
        if (!treatment.isEmpty())
            choose(test::child<QComboBox>(&s, "cmbSrchTreatment"), treatment);
        choose(test::child<QComboBox>(&s, "cmbSrchInsurance"), company);
        test::child<QPushButton>(&s, "cmdprint")->click();
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(f.reports.requests.size(), 1);
        DataFolder folder(t.folder());
        folder.ensureLayout();
        std::unique_ptr<PreparedReport> report;
        // Preparing inside try turns an engine exception into a test failure that carries its
        // message.
        try {
            report = ReportEngine(t.db(), folder).prepare(f.reports.requests.first());
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(int(report->data().rows.size()), rows);
        // find gives a pointer-like result, which is checked before its text is read.
        QVERIFY(report->data().formulas.find("clinic_name"));
        QCOMPARE(report->data().formulas.find("clinic_name")->text, QStringLiteral("St. Mary's Clinic"));
    }
};

QTEST_MAIN(TestPrintedLists)
#include "tst_printedlists.moc"
