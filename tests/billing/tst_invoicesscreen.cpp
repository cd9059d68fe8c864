/*
 * Drives InvoicesScreen through its own widgets, which the Form helper finds by object name. The
 * data comes from a test database seeded by InvoiceClinic (doctors, patients, an Axa insurance and
 * priced treatments). Each test then reads back INVOICES and APPOINTMENTS rows and what
 * ScreenFixture recorded: the messenger's messages with their titles and icons, and the reports'
 * requests. Data is seeded before each screen is built, and the grid shows what the screen read at
 * that point. Where a test uses handOver, the call comes before Form shows the screen. The small
 * helpers entries, count and money read list entries, single SQL values and stored amounts.
 */
#include "AuditEvents.h"
// The invoice screen driven as the user drives it: typing into its boxes, picking
// from its lists and grids, clicking its buttons, then reading the database rows
// and the messages shown.
#include "InvoiceFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "billing/InvoiceNumber.h"
#include "billing/InvoicesScreen.h"
#include "core/Handovers.h"
#include "data/Sql.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace halvern;
using Clinic = test::InvoiceClinic;
using test::child;

namespace {

// The screen's controls by their names.
struct Form {
    // Each child lookup is by object name, as used by the screen's own code. The Form holds
    // pointers into the screen and must not outlive it.
    explicit Form(InvoicesScreen& s)
        : screen(s)
        , patient(child<QLineEdit>(&s, "inv_patient_name"))
        , patients(child<RecordGrid>(&s, "inv_patients_grid"))
        , doctor(child<QComboBox>(&s, "cmb_Inv_Doctor"))
        , insurance(child<QComboBox>(&s, "inv_insurance"))
        , insuranceNo(child<QLineEdit>(&s, "inv_insurance_no"))
        , treatments(child<QListWidget>(&s, "inv_treatment"))
        , fee(child<QLineEdit>(&s, "inv_fees"))
        , discount(child<QLineEdit>(&s, "inv_discount"))
        , net(child<QLineEdit>(&s, "inv_charge"))
        , paid(child<QLineEdit>(&s, "inv_paid"))
        , balance(child<QLineEdit>(&s, "inv_balance"))
        , date(child<QDateEdit>(&s, "inv_date"))
        , payment(child<QComboBox>(&s, "inv_payment"))
        , status(child<QLineEdit>(&s, "txt_inv_status"))
        , madeBy(child<QComboBox>(&s, "cmb_InvMadeBy"))
        , notes(child<QLineEdit>(&s, "inv_notes"))
        , add(child<QPushButton>(&s, "cmd_add"))
        , save(child<QPushButton>(&s, "cmd_save"))
        , edit(child<QPushButton>(&s, "cmd_modify"))
        , view(child<QPushButton>(&s, "cmd_view"))
        , searchPatient(child<QLineEdit>(&s, "s_inv_patient"))
        , searchPatients(child<RecordGrid>(&s, "s_inv_patient_grid"))
        , searchDoctor(child<QComboBox>(&s, "s_cmb_Inv_Doctor"))
        , searchInsurance(child<QComboBox>(&s, "s_inv_insurance"))
        , searchPayment(child<QComboBox>(&s, "s_inv_payment"))
        , searchStatus(child<QComboBox>(&s, "s_inv_status"))
        , fromDay(child<QComboBox>(&s, "s_inv_day"))
        , fromMonth(child<QComboBox>(&s, "s_inv_month"))
        , fromYear(child<QComboBox>(&s, "s_inv_year"))
        , toDay(child<QComboBox>(&s, "s_inv_day_to"))
        , toMonth(child<QComboBox>(&s, "s_inv_month_to"))
        , toYear(child<QComboBox>(&s, "s_inv_year_to"))
        , search(child<QPushButton>(&s, "cmd_Search"))
        , print(child<QPushButton>(&s, "cmd_print"))
        , printBalance(child<QPushButton>(&s, "cmd_balance"))
        , grid(child<RecordGrid>(&s, "inv_datagrid"))
    {
        // Shows the screen so that visibility checks mean something and mouse clicks reach the
        // widgets.
        s.show();
    }

    InvoicesScreen& screen;
    QLineEdit* patient;
    RecordGrid* patients;
    QComboBox *doctor, *insurance;
    QLineEdit* insuranceNo;
    QListWidget* treatments;
    QLineEdit *fee, *discount, *net, *paid, *balance;
    QDateEdit* date;
    QComboBox* payment;
    QLineEdit* status;
    QComboBox* madeBy;
    QLineEdit* notes;
    QPushButton *add, *save, *edit, *view;
    QLineEdit* searchPatient;
    RecordGrid* searchPatients;
    QComboBox *searchDoctor, *searchInsurance, *searchPayment, *searchStatus;
    QComboBox *fromDay, *fromMonth, *fromYear, *toDay, *toMonth, *toYear;
    QPushButton *search, *print, *printBalance;
    RecordGrid* grid;

    // Typing into the patient box opens the suggestion grid. Clicking the row whose column 0 holds
    // firstName picks that patient and hides the grid again.
    void pickPatient(const QString& typed, const QString& firstName)
    {
        QTest::keyClicks(patient, typed);
        QVERIFY(patients->isVisible());
        QVERIFY(test::clickRowWhere(patients, 0, firstName, 0));
        QVERIFY(!patients->isVisible());
    }

    // Exactly one item may match. It is scrolled into view first so the click at its centre lands
    // on it and toggles its selection as a user's click would.
    void clickTreatment(const QString& name)
    {
        const QList<QListWidgetItem*> found = treatments->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable("no treatment " + name));
        treatments->scrollToItem(found.first());
        QTest::mouseClick(
            treatments->viewport(), Qt::LeftButton, {}, treatments->visualItemRect(found.first()).center());
    }

    // A complete form: Mary O'Brien (no insurance), Karim, the given treatments,
    // paid in full in cash, made by Nora.
    void fill(const QStringList& chosen, const QString& paidText = {})
    {
        // The lower-case "o'b" finds Mary O'Brien, so the patient search ignores case.
        pickPatient("o'b", "Mary");
        choose(doctor, "Ahmed Karim");
        for (const QString& t : chosen)
            clickTreatment(t);
        // With no paidText the net box's current text is typed, so paid equals net and the status
        // becomes Paid.
        QTest::keyClicks(paid, paidText.isEmpty() ? net->text() : paidText);
        choose(payment, "Cash");
        choose(madeBy, "Nora Hale");
    }

    // Picks by index rather than by typed text, and fails the test when the list has no such
    // entry.
    static void choose(QComboBox* list, const QString& text)
    {
        const int i = list->findText(text);
        QVERIFY2(i >= 0, qPrintable(list->objectName() + " has no entry " + text));
        list->setCurrentIndex(i);
    }

    // Names in list order, which the comparisons rely on.
    QStringList treatmentNames() const
    {
        QStringList n;
        for (int i = 0; i < treatments->count(); ++i)
            n << treatments->item(i)->text();
        return n;
    }

    // setEditText can set text that is not an entry, such as "MM" or an empty box. Search and
    // print then read the box text.
    void setFrom(const char* d, const char* m, const char* y)
    {
        fromDay->setEditText(d);
        fromMonth->setEditText(m);
        fromYear->setEditText(y);
    }
    void setTo(const char* d, const char* m, const char* y)
    {
        toDay->setEditText(d);
        toMonth->setEditText(m);
        toYear->setEditText(y);
    }
};

QStringList entries(const QComboBox* list)
{
    QStringList e;
    for (int i = 0; i < list->count(); ++i)
        e << list->itemText(i);
    return e;
}

// Returns the first column of the first row as an integer. It is also used to read single values,
// not only counts.
qint64 count(const QSqlDatabase& db, const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(db, statement, params).toLongLong();
}

// Turns a stored amount into its two-decimal text whatever type the engine returned. A value that
// cannot be read shows as zero.
QString money(const QVariant& v) { return Money::fromVariant(v).value_or(Money()).toString(); }

} // namespace

class TestInvoicesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opening()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        // This invoice keeps the draft's own date. The grid's single row below shows that date is
        // not today.
        InvoiceStore(t.db()).insert(c.draft({}, "10"));
        InvoiceDraft old = c.draft({}, "20");
        old.date = QDate::currentDate();
        // The second invoice follows largest id 1, which has one digit, so it gets four zeros:
        // INV00002.
        InvoiceStore(t.db()).insert(old);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        QCOMPARE(s.objectName(), QStringLiteral("frm_invoice"));
        QCOMPARE(s.windowTitle(), QStringLiteral("Invoices"));
        QCOMPARE(entries(f.doctor), (QStringList {"Select", "Ahmed Karim", "Sara Lewis"}));
        QCOMPARE(entries(f.searchDoctor), (QStringList {"All", "Ahmed Karim", "Sara Lewis"}));
        // Before a patient is picked the insurance list holds only "None". The search list has
        // "All" and Axa but no "None".
        QCOMPARE(entries(f.insurance), QStringList {"None"});
        QCOMPARE(entries(f.searchInsurance), (QStringList {"All", "Axa"}));
        QCOMPARE(entries(f.payment).first(), QStringLiteral("Select"));
        QCOMPARE(entries(f.searchPayment).first(), QStringLiteral("All"));
        QCOMPARE(entries(f.searchStatus), (QStringList {"All", "Paid", "Partially Paid", "Unpaid", "Advance Payment"}));
        QCOMPARE(entries(f.madeBy).first(), QStringLiteral("Select"));
        QVERIFY(entries(f.madeBy).contains("Nora Hale"));
        const QDate today = QDate::currentDate();
        QCOMPARE(f.fromYear->itemText(0), QStringLiteral("1990"));
        // The year boxes run from 1990 to next year, as searchYears gives them.
        QCOMPARE(f.toYear->itemText(f.toYear->count() - 1), QString::number(today.year() + 1));
        QCOMPARE(f.fromDay->currentText(), QString::number(today.day()));
        QCOMPARE(f.toMonth->currentText(), monthAbbreviations().at(today.month() - 1));
        QCOMPARE(f.toYear->currentText(), QString::number(today.year()));
        QCOMPARE(f.date->date(), today);
        QCOMPARE(f.notes->text(), QStringLiteral("Thank You!"));
        QCOMPARE(f.paid->text(), QString());
        // Save stays enabled and Edit disabled until an invoice is picked from the grid.
        QVERIFY(f.save->isEnabled());
        QVERIFY(!f.edit->isEnabled());
        QVERIFY(!f.patients->isVisible());
        // Today's invoices only.
        QCOMPARE(f.grid->rowCount(), 1);
        QCOMPARE(f.grid->cell(0, 0), QStringLiteral("INV00002"));
        // Dates in the grid are shown as M/d/yyyy.
        QCOMPARE(f.grid->cell(0, 1), today.toString("M/d/yyyy"));
        QCOMPARE(f.grid->cell(0, 7), QStringLiteral("20.00"));
        QCOMPARE(test::headerText(f.grid, 8), QStringLiteral("Deductable"));
    }

    // The whole road of a new invoice on both engines.
    void saveNewInvoice_data() { test::addEngineRows(); }
    void saveNewInvoice()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture fx(t);
        // A limit of 10 lets the typed 10 % through without a message.
        fx.ctx.globals().discountLimit = 10;
        const Clinic c = Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.pickPatient("smi", "John");
        QCOMPARE(f.patient->text(), QStringLiteral("John Smith"));
        // The patient's own company comes first, then "None", and the patient's insurance number
        // is filled in.
        QCOMPARE(entries(f.insurance), (QStringList {"Axa", "None"}));
        QCOMPARE(f.insuranceNo->text(), QStringLiteral("AXA-77"));
        Form::choose(f.doctor, "Ahmed Karim");
        // Under Axa only the two treatments it prices are offered.
        QCOMPARE(f.treatmentNames(), (QStringList {"Filling", "Scaling"}));
        f.clickTreatment("Scaling");
        f.clickTreatment("Filling");
        // Filling at 180.55 plus Scaling at 120.00 makes 300.55.
        QCOMPARE(f.fee->text(), QStringLiteral("300.55"));
        QCOMPARE(f.net->text(), QStringLiteral("300.55"));
        // The box reads the leading number of "010", which is 10.
        QTest::keyClicks(f.discount, "10"); // "0" + typed: "010"
        // 10 % of 300.55 is 30.055, which rounds to 30.06 and leaves net 270.49.
        QCOMPARE(f.net->text(), QStringLiteral("270.49"));
        QCOMPARE(f.status->text(), QStringLiteral("Unpaid"));
        // Paying exactly the net amount makes the balance 0.00 and the status Paid.
        QTest::keyClicks(f.paid, "270.49");
        QCOMPARE(f.balance->text(), QStringLiteral("0.00"));
        QCOMPARE(f.status->text(), QStringLiteral("Paid"));
        Form::choose(f.payment, "Insurance");
        Form::choose(f.madeBy, "Nora Hale");
        f.notes->setText("Second visit");
        f.save->click();
        QCOMPARE(fx.messenger.texts(), QStringList {"New Invoice has been generated successfully!!!"});
        QCOMPARE(fx.messenger.last()->title, QStringLiteral("Halvern Software"));

        QSqlQuery q = sql::exec(t.db(),
            "SELECT inv_no, inv_patient, inv_doctor, inv_treatments, inv_insurance,"
            " inv_insurance_no, inv_fees, inv_discount, inv_charge, inv_paid, inv_balance,"
            " inv_payment_type, inv_status, inv_madeby, inv_notes, inv_date FROM INVOICES");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("INV001"));
        QCOMPARE(q.value(1).toLongLong(), c.smith);
        QCOMPARE(q.value(2).toLongLong(), c.karim);
        // Treatment ids are stored in list order, Filling before Scaling, even though Scaling was
        // clicked first, with a bar at each end.
        QCOMPARE(q.value(3).toString(), QStringLiteral("|%1|%2|").arg(c.filling).arg(c.scaling));
        QCOMPARE(q.value(4).toLongLong(), c.axa);
        QCOMPARE(q.value(5).toString(), QStringLiteral("AXA-77"));
        QCOMPARE(money(q.value(6)), QStringLiteral("300.55"));
        // The discount is stored as a plain number, so it is compared as a double.
        QCOMPARE(q.value(7).toDouble(), 10.0);
        QCOMPARE(money(q.value(8)), QStringLiteral("270.49"));
        QCOMPARE(money(q.value(9)), QStringLiteral("270.49"));
        QCOMPARE(money(q.value(10)), QStringLiteral("0.00"));
        QCOMPARE(q.value(11).toInt(), 5);
        QCOMPARE(q.value(12).toInt(), 1);
        QCOMPARE(q.value(13).toLongLong(), c.nora);
        QCOMPARE(q.value(14).toString(), QStringLiteral("Second visit"));
        QCOMPARE(q.value(15).toDate(), QDate::currentDate());
        // The save wrote exactly one row.
        QVERIFY(!q.next());

        // The form is empty again and today's grid shows the new invoice.
        QCOMPARE(f.patient->text(), QString());
        QCOMPARE(f.doctor->currentText(), QStringLiteral("Select"));
        QCOMPARE(entries(f.insurance), QStringList {"None"});
        QCOMPARE(f.treatments->count(), 0);
        // After the save each money box is reset to "0", not emptied.
        for (QLineEdit* b : {f.fee, f.discount, f.net, f.paid, f.balance})
            QCOMPARE(b->text(), QStringLiteral("0"));
        QCOMPARE(f.status->text(), QString());
        QCOMPARE(f.madeBy->currentText(), QStringLiteral("Select"));
        QCOMPARE(f.notes->text(), QString()); // emptied; Add proposes "Thank You!" again
        QCOMPARE(f.grid->rowCount(), 1);
        QCOMPARE(f.grid->cell(0, 0), QStringLiteral("INV001"));
        // Column 13 shows the insurance company's name.
        QCOMPARE(f.grid->cell(0, 13), QStringLiteral("Axa"));
    }

    // Every check of Save, in its order, and nothing written.
    void saveChecks_data()
    {
        // Each step names the first check left unmet. The test fills every field before it and
        // stops there, so the message shows which check Save runs first. An empty focus means
        // focus is not checked.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no patient") << "patient"
                                    << "Please select Patient!"
                                    << "inv_patient_name";
        QTest::newRow("name typed, not picked") << "typed"
                                                << "Please select Patient!"
                                                << "inv_patient_name";
        QTest::newRow("no doctor") << "doctor"
                                   << "Please Select Doctor!"
                                   << "cmb_Inv_Doctor";
        QTest::newRow("fee box empty") << "feeempty"
                                       << "Please enter fees!"
                                       << "inv_fees";
        // With no treatment chosen the fee is 0. This is the one refusal shown with the
        // Information icon.
        QTest::newRow("fee 0") << "fee"
                               << "Press check the balance"
                               << "inv_fees";
        QTest::newRow("net fee box empty") << "netempty"
                                           << "Please Click on Net Fees!"
                                           << "inv_charge";
        QTest::newRow("paid empty") << "paid"
                                    << "Please enter Paid Amount or enter value 0 "
                                    << "inv_paid";
        QTest::newRow("no payment mode") << "mode"
                                         << "Please select Payment Mode!"
                                         << "inv_payment";
        // A 100 % discount with nothing paid leaves net at zero and no status to save.
        QTest::newRow("100 % leaves no status") << "status"
                                                << "Please check the balance!"
                                                << "";
        QTest::newRow("no made by") << "madeby"
                                    << "Please select made by!"
                                    << "cmb_InvMadeBy";
    }
    void saveChecks()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        // A limit of 100 lets the status step type 100 % without a refusal.
        fx.ctx.globals().discountLimit = 100;
        Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        // Makes the screen the active window so that focusWidget reports where Save put the focus.
        QApplication::setActiveWindow(&s);
        if (step == "typed")
            QTest::keyClicks(f.patient, "John Smith");
        if (step != "patient" && step != "typed")
            f.pickPatient("smi", "John");
        if (step != "patient" && step != "typed" && step != "doctor")
            Form::choose(f.doctor, "Ahmed Karim");
        if (step != "patient" && step != "typed" && step != "doctor" && step != "fee")
            f.clickTreatment("Scaling");
        // Cleared first so the box holds exactly "100" instead of the typed text after the
        // starting "0".
        if (step == "status") {
            f.discount->clear();
            QTest::keyClicks(f.discount, "100");
        }
        if (step != "paid" && step != "patient" && step != "typed" && step != "doctor" && step != "fee")
            QTest::keyClicks(f.paid, "0");
        if (step == "madeby" || step == "status")
            Form::choose(f.payment, "Cash");
        // Cleared after the treatment set the fee, so Save sees the empty box itself.
        if (step == "feeempty")
            f.fee->clear();
        if (step == "netempty")
            f.net->clear();
        f.save->click();
        QCOMPARE(fx.messenger.lastText(), message);
        // Save puts "0" back into the emptied box.
        if (step == "feeempty")
            QCOMPARE(f.fee->text(), QStringLiteral("0"));
        if (step == "netempty")
            QCOMPARE(f.net->text(), QStringLiteral("0"));
        // Only the fee-0 refusal uses the Information icon. Every other check warns.
        QCOMPARE(int(fx.messenger.last()->icon),
            int(step == "fee" ? Messenger::Icon::Information : Messenger::Icon::Warning));
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // No refused Save writes an invoice.
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 0);
    }

    // The discount limit of the logged-in user, as typed.
    void discountLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("net");
        QTest::newRow("limit 0") << 0 << "5"
                                 << "You are not authorised to enter the discount"
                                 << "Halvern Software - Test Clinic"
                                 << "0"
                                 << "100.00";
        QTest::newRow("limit 10 typing 15") << 10 << "15"
                                            << "Your discount limit is 10 %"
                                            << "Halvern Software"
                                            << "10"
                                            << "90.00";
        QTest::newRow("limit 10 typing 7.5") << 10 << "7.5"
                                             << ""
                                             << ""
                                             << "7.5"
                                             << "92.50";
        QTest::newRow("limit 100 typing 100") << 100 << "100"
                                              << ""
                                              << ""
                                              << "100"
                                              << "0.00";
    }
    void discountLimit()
    {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, discount);
        QFETCH(QString, net);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        // The global limit is a 16-bit value, hence the cast.
        fx.ctx.globals().discountLimit = qint16(limit);
        Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        // Upper-case "O'B" finds the same patient.
        f.pickPatient("O'B", "Mary");
        Form::choose(f.doctor, "Ahmed Karim");
        f.clickTreatment("Scaling");
        // The box is cleared and the messenger emptied so the typed text is the whole box and only
        // messages from typing count.
        f.discount->clear();
        fx.messenger.clear();
        // Keys arrive one at a time: for "15", "1" is within the limit and "15" is then replaced
        // by "10".
        QTest::keyClicks(f.discount, typed);
        if (message.isEmpty()) {
            QCOMPARE(fx.messenger.texts(), QStringList());
        } else {
            QCOMPARE(fx.messenger.lastText(), message);
            QCOMPARE(fx.messenger.last()->title, title);
        }
        QCOMPARE(f.discount->text(), discount);
        QCOMPARE(f.net->text(), net);
    }

    // The fee is 300.30 in every row, and paid is typed against it: paying 400 leaves -99.70 as an
    // advance.
    void paymentStates_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing paid") << "0"
                                      << "300.30"
                                      << "Unpaid";
        QTest::newRow("part") << "100.10"
                              << "200.20"
                              << "Partially Paid";
        QTest::newRow("exactly the cents") << "300.30"
                                           << "0.00"
                                           << "Paid";
        QTest::newRow("advance") << "400"
                                 << "-99.70"
                                 << "Advance Payment";
    }
    void paymentStates()
    {
        QFETCH(QString, paid);
        QFETCH(QString, balance);
        QFETCH(QString, status);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.fill({"Filling", "Scaling", "Whitening"}, paid); // 200.10 + 100 + 0.20: not exact in binary
        QCOMPARE(f.fee->text(), QStringLiteral("300.30"));
        QCOMPARE(f.balance->text(), balance);
        QCOMPARE(f.status->text(), status);
        f.save->click();
        QCOMPARE(fx.messenger.lastText(), QStringLiteral("New Invoice has been generated successfully!!!"));
        // The status text stored through PAYMENT_STATUS must match the text shown on the form.
        QCOMPARE(sql::scalar(
                     t.db(), "SELECT payment_status FROM INVOICES, PAYMENT_STATUS WHERE inv_status = payment_statusId")
                     .toString(),
            status);
        // c is only kept for the seeding.
        Q_UNUSED(c);
    }

    void treatmentChoices()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.pickPatient("smi", "John");
        Form::choose(f.doctor, "Ahmed Karim");
        // "None" prices by the clinic's list: every treatment of the speciality.
        Form::choose(f.insurance, "None");
        QCOMPARE(f.insuranceNo->text(), QString());
        // Eleven treatments of the doctor's speciality are offered under "None".
        QCOMPARE(f.treatments->count(), 11);
        Form::choose(f.insurance, "Axa");
        QCOMPARE(f.insuranceNo->text(), QStringLiteral("AXA-77"));
        QCOMPARE(f.treatments->count(), 2);
        f.clickTreatment("Filling");
        // Filling is priced at 180.55 under Axa.
        QCOMPARE(f.fee->text(), QStringLiteral("180.55"));
        // The list's tooltip names the selected treatments.
        QCOMPARE(f.treatments->toolTip(), QStringLiteral("Filling"));
        // The list is rebuilt with the insurance, its selection and fee gone.
        Form::choose(f.insurance, "None");
        QCOMPARE(f.treatments->selectedItems().size(), 0);
        // Switching the insurance empties the fee as well as the selection.
        QCOMPARE(f.fee->text(), QStringLiteral("0"));
        f.clickTreatment("Filling");
        // Under "None" Filling is priced at 200.10 rather than Axa's 180.55.
        QCOMPARE(f.fee->text(), QStringLiteral("200.10"));
        fx.messenger.clear();
        f.clickTreatment("Filling");
        // Clicking Filling again deselects it, leaving nothing selected. That gives this message,
        // with no icon, and a fee of 0.
        QCOMPARE(fx.messenger.texts(), QStringList {"No Treatments were selected"});
        QCOMPARE(fx.messenger.last()->title, QStringLiteral("Selected Treatments"));
        QCOMPARE(int(fx.messenger.last()->icon), int(Messenger::Icon::None));
        QCOMPARE(f.fee->text(), QStringLiteral("0"));

        // Nine at most: the tenth click is taken back with a message.
        const QStringList names = f.treatmentNames();
        // Nine picks fill the limit. The tenth click below is undone.
        for (int i = 0; i < 9; ++i)
            f.clickTreatment(names.at(i));
        fx.messenger.clear();
        f.clickTreatment(names.at(9));
        QCOMPARE(fx.messenger.texts(),
            QStringList {"An invoice holds at most nine treatments; deselect one to choose another."});
        QCOMPARE(f.treatments->selectedItems().size(), 9);
        QVERIFY(!f.treatments->item(9)->isSelected());
        QTest::keyClicks(f.paid, "0");
        Form::choose(f.payment, "Cash");
        Form::choose(f.madeBy, "Nora Hale");
        f.save->click();
        QCOMPARE(fx.messenger.lastText(), QStringLiteral("New Invoice has been generated successfully!!!"));
        const TreatmentSlots slots = InvoiceStore(t.db()).storedSlots(1);
        // Nine ids framed by bars, "|a|b|…|i|", contain ten bars.
        QCOMPARE(slots.idList.count(u'|'), 10);
        // Index 8 is the ninth slot, the last one in use.
        QVERIFY(!slots.names[8].isEmpty());

        // The payment boxes take digits and the full stop only; a click on an empty
        // fee's net fee asks to check the balance.
        s.findChild<QPushButton*>("cmd_add")->click();
        // Only digits and the full stop are kept: "12a,5.5x" becomes "125.5".
        QTest::keyClicks(f.paid, "12a,5.5x");
        QCOMPARE(f.paid->text(), QStringLiteral("125.5"));
        f.fee->clear();
        fx.messenger.clear();
        // The net box reacts to a click. With the fee box empty it asks for the balance to be
        // checked.
        QTest::mouseClick(f.net, Qt::LeftButton);
        QCOMPARE(fx.messenger.texts(), QStringList {"Please check the balance"});

        // A doctor whose speciality has no treatment.
        Clinic::employee(t.db(), "Gina", "Cole", "D", 5, 1);
        s.findChild<QPushButton*>("cmd_add")->click();
        fx.messenger.clear();
        // Choosing a doctor whose speciality has no treatment shows this message.
        Form::choose(f.doctor, "Gina Cole");
        QCOMPARE(fx.messenger.texts(), QStringList {"Please Create Treatment for this Doctor"});
        Q_UNUSED(c);
    }

    // The planner's appointment: its patient (read-only) and only its doctor; the save
    // marks the appointment invoiced.
    void fromAppointment_data() { test::addEngineRows(); }
    void fromAppointment()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        // The appointment is for John Smith with Karim, dated today. sql::insert returns its new
        // appId.
        const qint64 app = sql::insert(t.db(),
            "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from,"
            " app_time_to, app_date, app_status) VALUES (?, ?, 1, 2, ?, 1)",
            {c.smith, c.karim, QDate::currentDate()}, "appId");
        InvoicesScreen s(fx.ctx);
        // Handed over before Form shows the screen. The second member carries the appointment id.
        s.handOver(QVariant::fromValue(InvoiceHandover {{}, app}));
        Form f(s);
        QCOMPARE(f.patient->text(), QStringLiteral("John Smith"));
        QVERIFY(f.patient->isReadOnly());
        // Only the appointment's doctor is offered, and that doctor is already chosen.
        QCOMPARE(entries(f.doctor), (QStringList {"Select", "Ahmed Karim"}));
        QCOMPARE(f.doctor->currentText(), QStringLiteral("Ahmed Karim"));
        QCOMPARE(entries(f.insurance), (QStringList {"Axa", "None"}));
        QCOMPARE(f.treatmentNames(), (QStringList {"Filling", "Scaling"}));
        f.clickTreatment("Scaling");
        QTest::keyClicks(f.paid, "120");
        Form::choose(f.payment, "Card");
        Form::choose(f.madeBy, "Nora Hale");
        f.save->click();
        QCOMPARE(fx.messenger.texts(), QStringList {"New Invoice has been generated successfully!!!"});
        // After the save the appointment row's status reads 4.
        QCOMPARE(count(t.db(), "SELECT app_status FROM APPOINTMENTS WHERE appId = ?", {app}), 4);
        // count() here reads the single invoice's patient id.
        QCOMPARE(count(t.db(), "SELECT inv_patient FROM INVOICES"), c.smith);
        QVERIFY(f.patient->isReadOnly());

        // The same appointment handed over again (a second workstation's planner): refused.
        InvoicesScreen again(fx.ctx);
        again.handOver(QVariant::fromValue(InvoiceHandover {{}, app}));
        Form a(again);
        a.clickTreatment("Scaling");
        QTest::keyClicks(a.paid, "120");
        Form::choose(a.payment, "Card");
        Form::choose(a.madeBy, "Nora Hale");
        fx.messenger.clear();
        a.save->click();
        // The refusal is the only message, so no success message follows it.
        QCOMPARE(fx.messenger.texts().size(), 1);
        QVERIFY2(fx.messenger.lastText().contains("already been invoiced"), qPrintable(fx.messenger.lastText()));
        // The invoice count stays at one.
        QCOMPARE(count(t.db(), "SELECT COUNT(*) FROM INVOICES"), 1);
        QCOMPARE(a.patient->text(), QStringLiteral("John Smith")); // nothing typed is lost

        // From the menu: an empty form with every doctor.
        InvoicesScreen fresh(fx.ctx);
        // A handover of "new" with no appointment gives an editable form with "Select" and both
        // doctors.
        fresh.handOver(QVariant::fromValue(InvoiceHandover {QStringLiteral("new")}));
        Form g(fresh);
        QCOMPARE(g.patient->text(), QString());
        QVERIFY(!g.patient->isReadOnly());
        QCOMPARE(g.doctor->count(), 3);
    }

    // A picked row loads its invoice by id, even when another workstation's invoice
    // has moved the rows since the grid was read; Edit rewrites every field of the form.
    void pickAndEdit_data() { test::addEngineRows(); }
    void pickAndEdit()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture fx(t);
        fx.ctx.globals().discountLimit = 20;
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        InvoiceDraft d = c.draft({c.filling}, "180.55", c.axa);
        d.date = QDate::currentDate();
        d.discount = Percent::leading("5");
        d.paid = Money();
        // The date passed with this insert becomes the invoice's created date, checked again after
        // the edit.
        const SavedInvoice first = store.insert(d, QDate(2026, 1, 2));
        InvoiceDraft other = c.draft({}, "10");
        other.date = QDate::currentDate();
        other.patientId = c.obrien;
        const SavedInvoice second = store.insert(other);

        InvoicesScreen s(fx.ctx);
        Form f(s);
        // The grid lists newest first, so the older first invoice sits in row 1.
        QCOMPARE(f.grid->rowCount(), 2);
        QCOMPARE(f.grid->cell(1, 0), first.number);
        // Another workstation's invoice: read again now, the grid's second row would be `second`.
        InvoiceDraft newer = other;
        newer.patientId = c.wild;
        store.insert(newer);
        // Clicking row 1 loads `first` by the id stored with the row, not by re-reading the rows
        // by position.
        test::clickRow(f.grid, 1);
        // Loading an invoice writes an audit event.
        QVERIFY2(test::lastAuditEvent(t.db()).startsWith("read INVOICES "), qPrintable(test::lastAuditEvent(t.db())));
        QVERIFY(!f.save->isEnabled());
        QVERIFY(f.edit->isEnabled());
        QCOMPARE(f.patient->text(), QStringLiteral("John Smith"));
        QCOMPARE(f.doctor->currentText(), QStringLiteral("Ahmed Karim"));
        QCOMPARE(entries(f.insurance), (QStringList {"Axa", "None"}));
        QCOMPARE(f.insuranceNo->text(), QStringLiteral("AXA-77"));
        QCOMPARE(f.treatments->selectedItems().size(), 1);
        QCOMPARE(f.treatments->selectedItems().first()->text(), QStringLiteral("Filling"));
        QCOMPARE(f.fee->text(), QStringLiteral("180.55"));
        QCOMPARE(f.discount->text(), QStringLiteral("5"));
        // 5 % of 180.55 is 9.0275, which rounds to 9.03 and leaves net 171.52.
        QCOMPARE(f.net->text(), QStringLiteral("171.52"));
        QCOMPARE(f.status->text(), QStringLiteral("Unpaid"));
        QCOMPARE(f.payment->currentText(), QStringLiteral("Cash"));
        QCOMPARE(f.madeBy->currentText(), QStringLiteral("Nora Hale"));
        QCOMPARE(f.notes->text(), QStringLiteral("Thank You!"));

        // Prices changed since: not touching the treatments keeps the stored fee.
        sql::exec(t.db(), "UPDATE ins_price SET price = ? WHERE treat_code = ?",
            {Money::fromUnits(190).toVariant(), c.filling});
        // setText fills the box exactly. A limit of 20 allows 20 %.
        f.discount->setText("20");
        f.paid->setText("100");
        Form::choose(f.payment, "Card");
        Form::choose(f.madeBy, "Ahmed Karim");
        f.date->setDate(QDate::currentDate().addDays(-1));
        f.notes->setText("Paid in part");
        f.edit->click();
        QCOMPARE(fx.messenger.texts(), QStringList {"Invoice has been Updated Successfully!!!"});
        const std::optional<StoredInvoice> changed = store.find(first.id);
        QCOMPARE(changed->number, first.number);
        QCOMPARE(changed->created, QDate(2026, 1, 2));
        QCOMPARE(changed->modified, QDate::currentDate());
        // An edited invoice has record state 2, while the untouched one below keeps 1.
        QCOMPARE(changed->recordState, 2);
        QCOMPARE(changed->patientId, c.smith);
        QCOMPARE(changed->doctorId, c.karim);
        QCOMPARE(changed->insuranceId, c.axa);
        QCOMPARE(changed->insuranceNo, QStringLiteral("AXA-77"));
        QCOMPARE(changed->treatments, QStringLiteral("|%1|").arg(c.filling));
        QCOMPARE(changed->fee.toString(), QStringLiteral("180.55"));
        QCOMPARE(changed->discount.toString(), QStringLiteral("20"));
        // 20 % of 180.55 is 36.11, which leaves net 144.44. With 100 paid the balance is 44.44 and
        // the status is 2.
        QCOMPARE(changed->net.toString(), QStringLiteral("144.44"));
        QCOMPARE(changed->paid.toString(), QStringLiteral("100.00"));
        QCOMPARE(changed->balance.toString(), QStringLiteral("44.44"));
        QCOMPARE(changed->status, 2);
        QCOMPARE(changed->paymentMode, QStringLiteral("Card"));
        QCOMPARE(changed->madeById, c.karim);
        QCOMPARE(changed->date, QDate::currentDate().addDays(-1));
        QCOMPARE(changed->notes, QStringLiteral("Paid in part"));
        // storedSlots reports Filling at the new price 190.00, even though the invoice fee stayed
        // 180.55.
        QCOMPARE(store.storedSlots(first.id).prices[0].toString(), QStringLiteral("190.00"));
        // The other invoices are as they were.
        QCOMPARE(store.find(second.id)->recordState, 1);
        // After the edit the form is reset to a new invoice.
        QVERIFY(f.save->isEnabled());
        QVERIFY(!f.edit->isEnabled());
        QCOMPARE(f.patient->text(), QString());
        QCOMPARE(f.notes->text(), QString());

        // Print Invoice still prints the changed invoice.
        f.view->click();
        QCOMPARE(fx.reports.requests.size(), 1);
        QCOMPARE(fx.reports.requests.first().selection, QStringLiteral("{INVOICES.invId} = %1").arg(first.id));
    }

    // After a change the grid shows the invoice's new figures, whether it lists
    // today's invoices or the result of a search.
    void theGridShowsAChangedInvoice_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<int>("rowsAfter");
        for (const QString engine : {"sqlite", "postgresql"}) {
            QTest::newRow(qPrintable(engine + "/today's invoices")) << engine << false << 2;
            // The search was for yesterday's: the changed invoice keeps its date, today's stays out.
            QTest::newRow(qPrintable(engine + "/after a search")) << engine << true << 1;
        }
    }
    void theGridShowsAChangedInvoice()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(bool, searched);
        QFETCH(int, rowsAfter);
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        InvoiceDraft d = c.draft({c.scaling}, "100");
        // In the searched case the invoice is dated yesterday, so only the search shows it.
        d.date = QDate::currentDate().addDays(searched ? -1 : 0);
        d.paid = Money();
        const SavedInvoice changed = store.insert(d);
        InvoiceDraft today = c.draft({}, "10");
        today.date = QDate::currentDate();
        store.insert(today);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        if (searched) {
            // The box texts for yesterday, so the search covers that one day.
            const DateBoxes y = dateBoxesOf(QDate::currentDate().addDays(-1));
            f.setFrom(qPrintable(y.day), qPrintable(y.month), qPrintable(y.year));
            f.setTo(qPrintable(y.day), qPrintable(y.month), qPrintable(y.year));
            f.search->click();
        }
        QVERIFY(test::clickRowWhere(f.grid, 0, changed.number));
        // Column 12 is the status, Unpaid while nothing is paid.
        QCOMPARE(f.grid->cell(f.grid->rowOfKey(changed.id), 12), QStringLiteral("Unpaid"));
        f.paid->setText("40");
        f.edit->click();
        QCOMPARE(fx.messenger.lastText(), QStringLiteral("Invoice has been Updated Successfully!!!"));
        // The grid is read again with the same criteria: both of today's invoices, or the one from
        // yesterday's search.
        QCOMPARE(f.grid->rowCount(), rowsAfter);
        const int row = f.grid->rowOfKey(changed.id);
        QVERIFY(row >= 0);
        // 40 paid out of 100 leaves 60.00 and Partially Paid.
        QCOMPARE(f.grid->cell(row, 9), QStringLiteral("40.00"));
        QCOMPARE(f.grid->cell(row, 10), QStringLiteral("60.00"));
        QCOMPARE(f.grid->cell(row, 12), QStringLiteral("Partially Paid"));
    }

    // A loaded invoice shows its stored status until one of its figures changes.
    void aLoadedInvoiceShowsItsStoredStatus()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.date = QDate::currentDate();
        d.paid = Money();
        const SavedInvoice saved = InvoiceStore(t.db()).insert(d);
        // Stored by an older version as "Partially Paid", though nothing was paid.
        sql::exec(t.db(), "UPDATE INVOICES SET inv_status = 2 WHERE invId = ?", {saved.id});
        InvoicesScreen s(fx.ctx);
        Form f(s);
        test::clickRow(f.grid, 0);
        // The stored status is shown as it is, not worked out again from the figures.
        QCOMPARE(f.status->text(), QStringLiteral("Partially Paid"));
        QCOMPARE(f.balance->text(), QStringLiteral("100.00"));
        // Changing a figure makes the screen work the status out again.
        f.paid->setText("100");
        QCOMPARE(f.status->text(), QStringLiteral("Paid"));
        f.paid->setText("0");
        QCOMPARE(f.status->text(), QStringLiteral("Unpaid"));
    }

    // An invoice made with "None" offers "None" and the patient's own company; a
    // treatment the company no longer prices drops out of a loaded invoice.
    void loadedInsuranceEntries()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        InvoiceDraft none = c.draft({c.whitening}, "0.20");
        none.date = QDate::currentDate();
        const SavedInvoice privately = store.insert(none);
        InvoiceDraft insured = c.draft({c.filling, c.scaling}, "300.55", c.axa);
        insured.date = QDate::currentDate();
        const SavedInvoice withAxa = store.insert(insured);
        // Axa stops pricing Scaling after the invoice that uses it was stored.
        sql::exec(t.db(), "DELETE FROM ins_price WHERE treat_code = ?", {c.scaling});

        InvoicesScreen s(fx.ctx);
        Form f(s);
        QVERIFY(test::clickRowWhere(f.grid, 0, privately.number));
        // The invoice's own choice, "None", comes first, then the patient's company.
        QCOMPARE(entries(f.insurance), (QStringList {"None", "Axa"}));
        QCOMPARE(f.insurance->currentText(), QStringLiteral("None"));
        // Under "None" the whole speciality list is offered, with the stored treatment selected.
        QCOMPARE(f.treatments->count(), 11);
        QCOMPARE(f.treatments->selectedItems().first()->text(), QStringLiteral("Whitening"));

        QVERIFY(test::clickRowWhere(f.grid, 0, withAxa.number));
        QCOMPARE(entries(f.insurance), (QStringList {"Axa", "None"}));
        // Scaling drops out and Filling stays selected.
        QCOMPARE(f.treatmentNames(), QStringList {"Filling"});
        QCOMPARE(f.treatments->selectedItems().size(), 1);
        f.edit->click();
        QCOMPARE(fx.messenger.lastText(), QStringLiteral("Invoice has been Updated Successfully!!!"));
        // The edit stores only the treatments still offered.
        QCOMPARE(store.find(withAxa.id)->treatments, QStringLiteral("|%1|").arg(c.filling));
    }

    // Some of these texts differ from Save's for the same check, such as "Fees" and "Paid amount".
    void editChecks_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("patient") << "patient"
                                 << "Please select Patient!";
        QTest::newRow("doctor") << "doctor"
                                << "Please Select Doctor!";
        QTest::newRow("fee") << "fee"
                             << "Please enter Fees!";
        QTest::newRow("net fee") << "net"
                                 << "Please Click on Net Fees!";
        QTest::newRow("paid") << "paid"
                              << "Please enter Paid amount or enter value 0 ";
        QTest::newRow("mode") << "mode"
                              << "Please select Payment Mode!";
        QTest::newRow("status") << "status"
                                << "Please check the balance!";
        QTest::newRow("made by") << "madeby"
                                 << "Please select made by!";
    }
    void editChecks()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        fx.ctx.globals().discountLimit = 100;
        const Clinic c = Clinic::add(t.db());
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.date = QDate::currentDate();
        InvoiceStore(t.db()).insert(d);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        // Loads the single invoice so that each step can break one of its fields.
        test::clickRow(f.grid, 0);
        // Each step empties or resets one field. The status step sets a 100 % discount, which the
        // limit of 100 allows.
        if (step == "patient")
            f.patient->clear();
        else if (step == "doctor")
            f.doctor->setCurrentIndex(0);
        else if (step == "fee")
            f.fee->clear();
        else if (step == "net")
            f.net->clear();
        else if (step == "paid")
            f.paid->clear();
        else if (step == "mode")
            f.payment->setCurrentIndex(0);
        else if (step == "status")
            f.discount->setText("100");
        else if (step == "madeby")
            f.madeBy->setCurrentIndex(0);
        f.edit->click();
        QCOMPARE(fx.messenger.lastText(), message);
        // A refused edit leaves Edit enabled.
        QVERIFY(f.edit->isEnabled());
        // The record state is still 1, so nothing was rewritten.
        QCOMPARE(count(t.db(), "SELECT inv_record_state FROM INVOICES"), 1);
    }

    // A loaded discount above the user's limit is lowered to it, and Edit stores that.
    void loadedDiscountMeetsLimit()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        fx.ctx.globals().discountLimit = 10;
        const Clinic c = Clinic::add(t.db());
        InvoiceDraft d = c.draft({c.scaling}, "100");
        d.date = QDate::currentDate();
        d.discount = Percent::leading("25");
        d.paid = Money();
        InvoiceStore(t.db()).insert(d);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        test::clickRow(f.grid, 0);
        // The stored 25 % is above the limit of 10, so loading the invoice shows this message.
        QCOMPARE(fx.messenger.texts(), QStringList {"Your discount limit is 10 %"});
        QCOMPARE(f.discount->text(), QStringLiteral("10"));
        // The discount is lowered to 10, and net becomes 90.00 on a fee of 100.
        QCOMPARE(f.net->text(), QStringLiteral("90.00"));
        f.edit->click();
        // The lowered figures are what Edit stores.
        QCOMPARE(sql::scalar(t.db(), "SELECT inv_discount FROM INVOICES").toDouble(), 10.0);
        QCOMPARE(money(sql::scalar(t.db(), "SELECT inv_charge FROM INVOICES")), QStringLiteral("90.00"));
    }

    void searchChecks_data()
    {
        // These mirror the searchRange rows. The last one is a valid range, but the database holds
        // no invoices.
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("from day") << QStringList {"", "JAN", "2026"} << QStringList {"1", "JAN", "2026"}
                                  << "Please select From Day";
        QTest::newRow("from month") << QStringList {"1", "", "2026"} << QStringList {"1", "JAN", "2026"}
                                    << "Please select From Month";
        QTest::newRow("31 APR") << QStringList {"31", "APR", "2026"} << QStringList {"1", "MAY", "2026"}
                                << "From Month Days are exceeded the limit";
        QTest::newRow("MM") << QStringList {"1", "MM", "2026"} << QStringList {"1", "MAY", "2026"}
                            << "From Month Days are exceeded the limit";
        QTest::newRow("from year") << QStringList {"1", "JAN", ""} << QStringList {"1", "JAN", "2026"}
                                   << "Please select From Year";
        QTest::newRow("to day") << QStringList {"1", "JAN", "2026"} << QStringList {"", "JAN", "2026"}
                                << "Please select To Day";
        QTest::newRow("to month") << QStringList {"1", "JAN", "2026"} << QStringList {"1", "", "2026"}
                                  << "Please select To Month";
        QTest::newRow("29 FEB 2026") << QStringList {"1", "JAN", "2026"} << QStringList {"29", "FEB", "2026"}
                                     << "To Month Days are exceeded the limit";
        QTest::newRow("to year") << QStringList {"1", "JAN", "2026"} << QStringList {"1", "JAN", ""}
                                 << "Please select To Year";
        QTest::newRow("days") << QStringList {"15", "MAR", "2026"} << QStringList {"10", "MAR", "2026"}
                              << "To day should be greater than or equal to From day";
        QTest::newRow("months") << QStringList {"1", "MAR", "2026"} << QStringList {"1", "FEB", "2026"}
                                << "To Month should be greater than or equal to From month";
        QTest::newRow("years") << QStringList {"1", "MAR", "2006"} << QStringList {"1", "MAR", "2005"}
                               << "To Year should be greater than or equal to From year";
        QTest::newRow("29 FEB 2024 has nothing")
            << QStringList {"29", "FEB", "2024"} << QStringList {"29", "FEB", "2024"} << "No search results found";
    }
    void searchChecks()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(QString, message);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.setFrom(qPrintable(from[0]), qPrintable(from[1]), qPrintable(from[2]));
        f.setTo(qPrintable(to[0]), qPrintable(to[1]), qPrintable(to[2]));
        f.search->click();
        QCOMPARE(fx.messenger.texts(), QStringList {message});
        // Search refusals and "no results" alike use the Information icon.
        QCOMPARE(int(fx.messenger.last()->icon), int(Messenger::Icon::Information));
    }

    // Search by the panel's criteria; typed list text filters by the entry chosen last.
    void searchFilters_data() { test::addEngineRows(); }
    void searchFilters()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        // The invoices fall on 26 Feb to 2 Mar 2024. Odd i are Mary's and the rest John's. The
        // first three are Karim's, the rest Lewis's. Only the last has payment mode 2.
        for (int i = 0; i < 6; ++i) {
            InvoiceDraft d = c.draft({}, "10");
            d.date = QDate(2024, 2, 26).addDays(i); // 26 Feb .. 2 Mar 2024, a leap year
            d.patientId = i % 2 ? c.obrien : c.smith;
            d.doctorId = i < 3 ? c.karim : c.lewis;
            d.paymentModeId = i == 5 ? 2 : 1;
            store.insert(d);
        }
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.setFrom("29", "FEB", "2024");
        f.setTo("31", "MAR", "2024");
        // The range 29 Feb to 31 Mar covers i = 3, 4 and 5.
        f.search->click();
        QCOMPARE(fx.messenger.texts(), QStringList());
        QCOMPARE(f.grid->rowCount(), 3);
        // Newest first, so row 0 is 2 March.
        QCOMPARE(f.grid->cell(0, 1), QStringLiteral("3/2/2024"));

        QTest::keyClicks(f.searchPatient, "o'b");
        QVERIFY(f.searchPatients->isVisible());
        QVERIFY(test::clickRowWhere(f.searchPatients, 0, "Mary", 0));
        QCOMPARE(f.searchPatient->text(), QStringLiteral("Mary O'Brien"));
        // From 1 January, Mary's invoices are i = 1, 3 and 5.
        f.setFrom("1", "JAN", "2024");
        f.search->click();
        QCOMPARE(f.grid->rowCount(), 3);
        Form::choose(f.searchDoctor, "Sara Lewis");
        f.search->click();
        // Lewis's share of those is i = 3 and 5.
        QCOMPARE(f.grid->rowCount(), 2);
        Form::choose(f.searchPayment, "Card");
        f.search->click();
        // Card leaves only i = 5, the invoice with payment mode 2.
        QCOMPARE(f.grid->rowCount(), 1);
        // Typed text that is no entry keeps the entry chosen last (Card).
        f.searchPayment->setEditText("Cas");
        f.search->click();
        QCOMPARE(f.grid->rowCount(), 1);
        f.searchPayment->setEditText("All");
        Form::choose(f.searchStatus, "Unpaid");
        fx.messenger.clear();
        f.search->click();
        QCOMPARE(fx.messenger.texts(), QStringList {"No search results found"});
        QCOMPARE(f.grid->rowCount(), 1); // the last result stays

        // After a search, a save leaves the search result in the grid.
        f.searchStatus->setCurrentIndex(0);
        f.fill({"Scaling"});
        f.save->click();
        QCOMPARE(fx.messenger.lastText(), QStringLiteral("New Invoice has been generated successfully!!!"));
        // The invoice saved today lies outside the 2024 range, so the grid keeps its single row.
        QCOMPARE(f.grid->rowCount(), 1);
    }

    // A long result comes page by page as the grid scrolls.
    void gridPages()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        const Clinic c = Clinic::add(t.db());
        InvoiceStore store(t.db());
        InvoiceDraft d = c.draft({}, "10");
        d.date = QDate::currentDate();
        // 230 identical invoices dated today.
        for (int i = 0; i < 230; ++i)
            store.insert(d);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        // The first page holds 100 rows.
        QCOMPARE(f.grid->rowCount(), 100);
        // Newest first: the top row follows largest id 229, which has three digits, so it is
        // INV00230.
        QCOMPARE(f.grid->cell(0, 0), invoiceNumberAfter(229));
        // Fetches pages until the model has nothing more to give.
        while (f.grid->model()->canFetchMore())
            f.grid->model()->fetchMore();
        QCOMPARE(f.grid->rowCount(), 230);
        // The oldest invoice, INV001, ends up in the last row.
        QCOMPARE(f.grid->cell(229, 0), QStringLiteral("INV001"));
    }

    // The printed lists' headings carry the month boxes' own text; their selection
    // carries the month's number.
    void headingsCarryTheMonthAsTyped_data()
    {
        // range shows the selection's month numbers: "Mar" becomes 3, "MM" in the from box becomes
        // 0, and an empty to-month box becomes 1.
        QTest::addColumn<QString>("fromMonth");
        QTest::addColumn<QString>("toMonth");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("range");
        QTest::newRow("chosen") << "DEC"
                                << "DEC"
                                << "#DEC/1/2026#"
                                << "#DEC/31/2026#"
                                << "#12/1/2026# and {INVOICES.inv_date} <= #12/31/2026#";
        QTest::newRow("typed in lower case") << "dec"
                                             << "Mar"
                                             << "#dec/1/2026#"
                                             << "#Mar/31/2026#"
                                             << "#12/1/2026# and {INVOICES.inv_date} <= #3/31/2026#";
        QTest::newRow("MM and empty") << "MM"
                                      << ""
                                      << "#MM/1/2026#"
                                      << "#/31/2026#"
                                      << "#0/1/2026# and {INVOICES.inv_date} <= #1/31/2026#";
    }
    void headingsCarryTheMonthAsTyped()
    {
        QFETCH(QString, fromMonth);
        QFETCH(QString, toMonth);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, range);
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        InvoicesScreen s(fx.ctx);
        Form f(s);
        f.setFrom("1", qPrintable(fromMonth), "2026");
        f.setTo("31", qPrintable(toMonth), "2026");
        // Each print builds a report request, even with MM or an empty month box.
        f.print->click();
        f.printBalance->click();
        QCOMPARE(fx.reports.requests.size(), 2);
        // mid(1) skips the first formula, which carries the clinic name as printing shows.
        QCOMPARE(fx.reports.requests.at(0).formulas.mid(1), (QStringList {"INVOICE_FROM=" + from, "INVOICE_TO=" + to}));
        QCOMPARE(fx.reports.requests.at(1).formulas.mid(1), (QStringList {"BALANCE_FROM=" + from, "BALANCE_TO=" + to}));
        for (const ReportRequest& r : fx.reports.requests)
            QVERIFY2(r.selection.contains("{INVOICES.inv_date} >= " + range), qPrintable(r.selection));
    }

    void printing()
    {
        test::TestDatabase t("sqlite");
        QVERIFY(t.isOpen());
        test::ScreenFixture fx(t);
        fx.ctx.globals().clinicName = "St. Mary's Clinic";
        Clinic::add(t.db());
        InvoicesScreen s(fx.ctx);
        Form f(s);
        // Print Invoice with no invoice picked shows this message.
        f.view->click();
        QCOMPARE(fx.messenger.texts(), QStringList {"Select the Invoice to View"});

        f.setFrom("1", "DEC", "2026");
        f.setTo("31", "DEC", "2026");
        QTest::keyClicks(f.searchPatient, "o'b");
        QVERIFY(test::clickRowWhere(f.searchPatients, 0, "Mary", 0));
        Form::choose(f.searchDoctor, "Sara Lewis");
        f.print->click();
        QCOMPARE(fx.reports.requests.size(), 1);
        const ReportRequest list = fx.reports.requests.last();
        QCOMPARE(list.templateName, QStringLiteral("CRT_INVOICES.rpt"));
        // The apostrophe in the clinic name is doubled inside the quoted formula.
        QCOMPARE(list.formulas,
            (QStringList {
                "clinic_name='St. Mary''s Clinic'", "INVOICE_FROM=#DEC/1/2026#", "INVOICE_TO=#DEC/31/2026#"}));
        // The picked patient becomes separate first and last name conditions with doubled
        // apostrophes, and the doctor is matched by the id held in the list entry. The spacing is
        // compared exactly.
        QCOMPARE(list.selection,
            QStringLiteral(" {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #12/1/2026# and"
                           " {INVOICES.inv_date} <= #12/31/2026#  and"
                           " ({PATIENT_DETAILS.patient_firstname} = 'Mary') and"
                           " ({PATIENT_DETAILS.patient_lastname} = 'O''Brien')"
                           " and {INVOICES.inv_doctor} = %1")
                .arg(f.searchDoctor->currentData().toLongLong()));
        QCOMPARE(list.zoom, 100);
        f.printBalance->click();
        QCOMPARE(fx.reports.requests.last().templateName, QStringLiteral("CRT_BALANCE.rpt"));
        QCOMPARE(fx.reports.requests.last().formulas.at(1), QStringLiteral("BALANCE_FROM=#DEC/1/2026#"));
        // The balance report gets the same selection as the invoice list.
        QCOMPARE(fx.reports.requests.last().selection, list.selection);

        // Without the Reports right: Print and Print Invoice refuse, Print Balance runs.
        fx.ctx.globals().rightsString = "1111110";
        fx.messenger.clear();
        f.print->click();
        f.view->click();
        // Both refusals use the shared not-authorised text with no icon.
        QCOMPARE(fx.messenger.texts(), (QStringList {notAuthorisedMessage(), notAuthorisedMessage()}));
        QCOMPARE(int(fx.messenger.last()->icon), int(Messenger::Icon::None));
        f.printBalance->click();
        // Three requests: the two printed before plus this balance.
        QCOMPARE(fx.reports.requests.size(), 3);
    }
};

// The screen needs a full widget application.
QTEST_MAIN(TestInvoicesScreen)
#include "tst_invoicesscreen.moc"
