/*
 * Qt Test cases that drive ClinicSetupScreen through real key and mouse events against a test
 * database, then check three things: what the widgets show, what SetupStore holds afterwards, and
 * which messages the fixture's messenger recorded. Controls are found by object name, so renaming
 * a control in the screen breaks these tests. The screen reads any stored setup row when it is
 * constructed, so rows and appointments must be seeded before the screen is built. The data-driven
 * cases merge their changes over a form that passes every check, so each row breaks exactly one
 * rule.
 */
#include "ScreenFixture.h"
#include "Widgets.h"

#include "data/Sql.h"
#include "setup/ClinicSetupScreen.h"
#include "setup/SetupStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace halvern;

namespace {

// Every message the screen raises is expected to carry this title, whatever its icon.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// Field texts, by control name, for a form that passes every check.
QMap<QString, QString> validForm()
{
    // Start 9, close 11 and consultation 15 yield the nine slots in nineToEleven: (11 - 9) * 60 /
    // 15 = 8 steps, plus the closing hour itself. The address is left out, so Save does not
    // require it.
    return {{"setup_clinic", "Palm Clinic"}, {"setup_phone", "044123"}, {"setup_city", "Dubai"},
        {"setup_country", "UAE"}, {"clinic_start_time", "9"}, {"clinic_end_time", "11"}, {"consultation_time", "15"}};
}

// Types each text into its box, replacing what the box held.
void type(ClinicSetupScreen& s, const QMap<QString, QString>& texts)
{
    // Clears with key events rather than setText, so the screen's per-keystroke handlers (digit
    // filtering, the appointment lock) run as they would for a user.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto* box = s.findChild<QLineEdit*>(it.key());
        QVERIFY2(box, qPrintable(it.key()));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, it.value());
    }
}

// The row is written through SetupStore::saveNew, which stores the clinic name as admin name. The
// UPDATE then gives every setup row a distinct admin name, so later tests can tell a preserved
// admin name from a recomputed one.
void storeRow(
    const QSqlDatabase& db, const QString& start = "9", const QString& close = "11", const QString& consultation = "15")
{
    ClinicSetup c;
    c.clinic = "Palm Clinic";
    c.phone = "044123";
    c.city = "Dubai";
    c.country = "UAE";
    c.address = "1 Beach Road";
    c.startTime = start;
    c.endTime = close;
    c.consultationTime = consultation;
    // Letters with prefix "PC" is expected to reopen as the optFileNumberText option with "PC" in
    // the letters box.
    c.fileNumberScheme = ClinicSetup::AutoNumberWithLetters;
    c.fileNumberPrefix = "PC";
    SetupStore(db).saveNew(c);
    sql::exec(db, "UPDATE setup SET setup_admin_name = 'Front Desk'");
}

// A single row of any content is enough for SetupStore::anyAppointment to report true and lock the
// hours.
void addAppointment(const QSqlDatabase& db)
{
    sql::exec(db,
        "INSERT INTO APPOINTMENTS (app_patientId, app_doctor, app_time_from, app_time_to, app_date, app_status)"
        " VALUES (1, 1, 1, 2, ?, 1)",
        {QDate::currentDate()});
}

int setupRows(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM setup").toInt(); }

QStringList timings(const QSqlDatabase& db) { return SetupStore(db).timings(); }

using Texts = QMap<QString, QString>;

// Slots are written as hour:minutes with no leading zero on the hour, from the start hour up to
// and including the close hour.
const QStringList nineToEleven {"9:00", "9:15", "9:30", "9:45", "10:00", "10:15", "10:30", "10:45", "11:00"};

} // namespace

class TestClinicSetupScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no stored row, only Save is enabled, the file-number option defaults to automatic, and
    // no message is shown on opening.
    void opensEmptyForSave()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        ClinicSetupScreen s(f.ctx);
        QCOMPARE(s.windowTitle(), QStringLiteral("Clinic Data"));
        QCOMPARE(s.objectName(), QStringLiteral("setup"));
        QCOMPARE(s.screenKey(), QStringLiteral("setup"));
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(test::child<QRadioButton>(&s, "optAutoFileNo")->isChecked());
        for (QLineEdit* b : {test::child<QLineEdit>(&s, "clinic_start_time"),
                 test::child<QLineEdit>(&s, "clinic_end_time"), test::child<QLineEdit>(&s, "consultation_time")}) {
            QCOMPARE(b->text(), QStringLiteral("0"));
            QCOMPARE(b->maxLength(), 2);
        }
        QCOMPARE(test::child<QLineEdit>(&s, "txtFileNumberText")->maxLength(), 5);
        QCOMPARE(test::child<QLabel>(&s, "example")->text(), QStringLiteral("(10,15,20,30 & 60 only)"));
        // isVisible is only true for a shown window, so the screen must be shown before the hidden
        // admin-name box can be checked.
        s.show();
        QVERIFY(!test::child<QLineEdit>(&s, "setup_admin_name")->isVisible());
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Letters and punctuation are dropped from the hour and phone boxes but kept in the city box:
    // "+971 4-55" becomes "971455".
    void hourAndPhoneBoxesTakeNumbersOnly()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        ClinicSetupScreen s(f.ctx);
        s.show();
        // The hour box opens holding "0", so it is cleared first; otherwise the typed 9 would be
        // appended to that 0.
        test::child<QLineEdit>(&s, "clinic_start_time")->clear();
        QTest::keyClicks(test::child<QLineEdit>(&s, "clinic_start_time"), "a9x");
        QCOMPARE(test::child<QLineEdit>(&s, "clinic_start_time")->text(), QStringLiteral("9"));
        QTest::keyClicks(test::child<QLineEdit>(&s, "setup_phone"), "+971 4-55");
        QCOMPARE(test::child<QLineEdit>(&s, "setup_phone")->text(), QStringLiteral("971455"));
        QTest::keyClicks(test::child<QLineEdit>(&s, "setup_city"), "Al Ain 2");
        QCOMPARE(test::child<QLineEdit>(&s, "setup_city")->text(), QStringLiteral("Al Ain 2"));
    }

    // The row is stored before the screen is built. Its fields are already filled without show(),
    // and Save is disabled because a row exists.
    void opensOnTheStoredRow()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        storeRow(t.db(), "8", "20", "30");
        ClinicSetupScreen s(f.ctx);
        QCOMPARE(test::child<QLineEdit>(&s, "setup_clinic")->text(), QStringLiteral("Palm Clinic"));
        QCOMPARE(test::child<QLineEdit>(&s, "setup_address")->text(), QStringLiteral("1 Beach Road"));
        QCOMPARE(test::child<QLineEdit>(&s, "setup_admin_name")->text(), QStringLiteral("Front Desk"));
        QVERIFY(test::child<QRadioButton>(&s, "optFileNumberText")->isChecked());
        QCOMPARE(test::child<QLineEdit>(&s, "txtFileNumberText")->text(), QStringLiteral("PC"));
        QCOMPARE(test::child<QLineEdit>(&s, "clinic_start_time")->text(), QStringLiteral("8"));
        QCOMPARE(test::child<QLineEdit>(&s, "clinic_end_time")->text(), QStringLiteral("20"));
        QCOMPARE(test::child<QLineEdit>(&s, "consultation_time")->text(), QStringLiteral("30"));
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // Runs once for each engine row from test::addEngineRows; HALVERN_FRESH_DB builds the database
    // for the current row.
    void saveStoresTheRowAndMovesToEdit_data() { test::addEngineRows(); }
    // Covers Save followed by Modify on the same screen. Save shows no message. The admin name is
    // set to the clinic name and is kept through Modify, even after the clinic is renamed.
    void saveStoresTheRowAndMovesToEdit()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        ClinicSetupScreen s(f.ctx);
        s.show();
        type(s, validForm());
        // The apostrophe checks that quotes in a field reach the row intact.
        QTest::keyClicks(test::child<QLineEdit>(&s, "setup_address"), "12 O'Neil Street");
        test::child<QRadioButton>(&s, "optFileNumberText")->click();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtFileNumberText"), "PCX");
        test::child<QPushButton>(&s, "cmd_save")->click();
        QVERIFY(f.messenger.texts().isEmpty());
        QCOMPARE(setupRows(t.db()), 1);
        const ClinicSetup row = *SetupStore(t.db()).first();
        QCOMPARE(row.address, QStringLiteral("12 O'Neil Street"));
        QCOMPARE(row.adminName, QStringLiteral("Palm Clinic"));
        QCOMPARE(row.fileNumberScheme, 2);
        QCOMPARE(row.fileNumberPrefix, QStringLiteral("PCX"));
        QCOMPARE(timings(t.db()), nineToEleven);
        // The row exists now: a second Save cannot add another one.
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());

        // setText is enough here: Modify reads the box text when it is clicked and does not rely
        // on keystroke handlers.
        test::child<QLineEdit>(&s, "setup_clinic")->setText("Palm Family Clinic");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Setup information has been Modified Successfully!!!"});
        QCOMPARE(setupRows(t.db()), 1);
        QCOMPARE(SetupStore(t.db()).first()->clinic, QStringLiteral("Palm Family Clinic"));
        QCOMPARE(SetupStore(t.db()).first()->adminName, QStringLiteral("Palm Clinic"));
    }

    // Each row lists the failing changes, the single message expected, whether it is a warning,
    // and the control that should get focus. An empty focus value skips the focus check.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<Texts>("changes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isWarning");
        QTest::addColumn<QString>("focus");
        using M = QMap<QString, QString>;
        const QString blank = "Clinic Started time AND Closed Time AND Consultation Time should NOT be blank!!!";
        const QString startRange = "Clinic Started time should be between 06 & 15 !!!";
        const QString closeRange = "Clinic Closed time should be between 11 & 24 !!!";
        const QString consultation = "Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!";
        // On Save, the check that start comes before close runs before the name check, and it is
        // the only check with the warning icon; the second row blanks the name as well and still
        // gets this message.
        QTest::newRow("close before start")
            << M {{"clinic_start_time", "14"}} << "The Start Time should be earlier than the Close Time!!!" << true
            << "clinic_start_time";
        QTest::newRow("close before start comes first")
            << M {{"clinic_start_time", "14"}, {"setup_clinic", ""}}
            << "The Start Time should be earlier than the Close Time!!!" << true << "clinic_start_time";
        // A blank close reads as 0, so start 9 is not earlier than it, and the order check fires
        // before the blank check.
        QTest::newRow("blank close counts as 0")
            << M {{"clinic_end_time", ""}} << "The Start Time should be earlier than the Close Time!!!" << true
            << "clinic_start_time";
        // A name of spaces counts as empty. The phone is blank too, but the name check comes
        // first.
        QTest::newRow("no name") << M {{"setup_clinic", "   "}, {"setup_phone", ""}} << "Please enter Clinic Name!!!"
                                 << false << "setup_clinic";
        QTest::newRow("no phone") << M {{"setup_phone", ""}} << "Please enter Clinic Phone Number!!!" << false
                                  << "setup_phone";
        // On Save, city and country share one message; focus goes to whichever of the two is
        // empty.
        QTest::newRow("no city") << M {{"setup_city", " "}} << "Please enter City & Country!!!" << false
                                 << "setup_city";
        QTest::newRow("no country") << M {{"setup_country", ""}} << "Please enter City & Country!!!" << false
                                    << "setup_country";
        QTest::newRow("blank start") << M {{"clinic_start_time", ""}} << blank << false << "clinic_start_time";
        QTest::newRow("blank consultation") << M {{"consultation_time", ""}} << blank << false << "consultation_time";
        // Both ends of the stated range are refused: 6 and 15 fail, while 7 (used below) and 9
        // pass.
        QTest::newRow("start 6") << M {{"clinic_start_time", "6"}} << startRange << false << "clinic_start_time";
        // The close time is raised to 16 so the order check passes and the range check is the one
        // reached.
        QTest::newRow("start 15") << M {{"clinic_start_time", "15"}, {"clinic_end_time", "16"}} << startRange << false
                                  << "clinic_start_time";
        // Start 7 passes both the range and order checks, so the close range of 11 to 24 is what
        // fails. 11 passes, while 10 and 24 fail.
        QTest::newRow("close 10") << M {{"clinic_start_time", "7"}, {"clinic_end_time", "10"}} << closeRange << false
                                  << "clinic_end_time";
        QTest::newRow("close 24") << M {{"clinic_end_time", "24"}} << closeRange << false << "clinic_end_time";
        QTest::newRow("consultation 45") << M {{"consultation_time", "45"}} << consultation << false
                                         << "consultation_time";
        QTest::newRow("consultation 0") << M {{"consultation_time", "0"}} << consultation << false
                                        << "consultation_time";
        // The hour box lets dots through, so ".." stays in the box and produces a parse message
        // instead of a range message.
        QTest::newRow("not a number") << M {{"clinic_start_time", ".."}} << "\"..\" is not a number." << false << "";
    }
    void saveChecksInOrder()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(Texts, changes);
        QFETCH(QString, message);
        QFETCH(bool, isWarning);
        QFETCH(QString, focus);
        ClinicSetupScreen s(f.ctx);
        s.show();
        // QApplication::focusWidget returns null unless the window is active, so the window is
        // activated before focus is compared.
        QApplication::setActiveWindow(&s);
        QMap<QString, QString> texts = validForm();
        // QMap::insert over a map replaces the valid texts with the row's changes for the same
        // keys.
        texts.insert(changes);
        type(s, texts);
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, isWarning ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget(), s.findChild<QWidget*>(focus));
        // Nothing stored, and what was typed stays.
        QCOMPARE(setupRows(t.db()), 0);
        QVERIFY(timings(t.db()).isEmpty());
        // A refused Save must not clear or alter anything that was typed.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            QCOMPARE(s.findChild<QLineEdit*>(it.key())->text(), it.value());
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
    }

    // Modify runs its checks in a different order than Save: it gives city and country separate
    // messages, tests the blank and range checks before start-versus-close, and still uses the
    // warning icon only for the order message.
    void editChecksInOrder_data()
    {
        QTest::addColumn<Texts>("changes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isWarning");
        using M = QMap<QString, QString>;
        QTest::newRow("no name") << M {{"setup_clinic", ""}, {"setup_city", ""}} << "Please enter Clinic Name!!!"
                                 << false;
        QTest::newRow("no phone") << M {{"setup_phone", ""}} << "Please enter Clinic Phone Number!!!" << false;
        // City is blanked along with country, and the city message wins.
        QTest::newRow("no city") << M {{"setup_city", ""}, {"setup_country", ""}} << "Please enter City!!!" << false;
        QTest::newRow("no country") << M {{"setup_country", "  "}} << "Please enter Country!!!" << false;
        // Unlike Save, a blank close here gets the blank message, because the blank check comes
        // before the order check.
        QTest::newRow("blank close") << M {{"clinic_end_time",
            ""}} << "Clinic Started time AND Closed Time AND Consultation Time should NOT be blank!!!"
                                     << false;
        // Start 15 against the loaded close of 11 also breaks the order check, yet the range
        // message is shown, so the range check runs first.
        QTest::newRow("start 15") << M {{"clinic_start_time", "15"}}
                                  << "Clinic Started time should be between 06 & 15 !!!" << false;
        QTest::newRow("close 24") << M {{"clinic_end_time", "24"}} << "Clinic Closed time should be between 11 & 24 !!!"
                                  << false;
        QTest::newRow("consultation 45") << M {{"consultation_time", "45"}}
                                         << "Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!" << false;
        QTest::newRow("close before start")
            << M {{"clinic_start_time", "14"}} << "The Start Time should be earlier than the Close Time!!!" << true;
    }
    // Each refused Modify leaves the stored row and its nine slots exactly as storeRow wrote them.
    void editChecksInOrder()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(Texts, changes);
        QFETCH(QString, message);
        QFETCH(bool, isWarning);
        storeRow(t.db());
        ClinicSetupScreen s(f.ctx);
        s.show();
        type(s, changes);
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, isWarning ? Messenger::Icon::Warning : Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, title);
        const ClinicSetup row = *SetupStore(t.db()).first();
        QCOMPARE(row.clinic, QStringLiteral("Palm Clinic"));
        QCOMPARE(row.endTime, QStringLiteral("11"));
        QCOMPARE(timings(t.db()), nineToEleven);
    }

    void editWritesTheLoadedRowAndRebuildsTheSlots_data() { test::addEngineRows(); }
    // Equal start and close hours of 12 pass Modify and rebuild a single "12:00" slot. The success
    // message for Modify uses the warning icon.
    void editWritesTheLoadedRowAndRebuildsTheSlots()
    {
        HALVERN_FRESH_DB(t);
        test::ScreenFixture f(t);
        storeRow(t.db());
        ClinicSetupScreen s(f.ctx);
        s.show();
        type(s, {{"clinic_start_time", "12"}, {"clinic_end_time", "12"}, {"consultation_time", "30"}});
        // Choosing the manual option clears the letters box, so scheme 3 is stored with an empty
        // prefix.
        test::child<QRadioButton>(&s, "optManualFileNo")->click();
        QVERIFY(test::child<QLineEdit>(&s, "txtFileNumberText")->text().isEmpty());
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Setup information has been Modified Successfully!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(timings(t.db()), QStringList {"12:00"});
        const ClinicSetup row = *SetupStore(t.db()).first();
        // Modify writes the admin name loaded from the row ("Front Desk") and does not reset it to
        // the clinic name.
        QCOMPARE(row.adminName, QStringLiteral("Front Desk"));
        QCOMPARE(row.fileNumberScheme, 3);
        QCOMPARE(row.fileNumberPrefix, QString());
        QCOMPARE(setupRows(t.db()), 1);
        QVERIFY(!test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
    }

    // Each row pairs one hour box with the value storeRow gave it, which the lock must restore.
    void appointmentsLockTheHours_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("start") << "clinic_start_time"
                               << "9";
        QTest::newRow("close") << "clinic_end_time"
                               << "11";
        QTest::newRow("consultation") << "consultation_time"
                                      << "15";
    }
    // With an appointment present, opening the screen raises no message, but the first edit to any
    // of the three hour boxes warns and puts the loaded value back.
    void appointmentsLockTheHours()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        QFETCH(QString, box);
        QFETCH(QString, loaded);
        storeRow(t.db());
        addAppointment(t.db());
        ClinicSetupScreen s(f.ctx);
        s.show();
        QVERIFY(f.messenger.texts().isEmpty());
        auto* b = s.findChild<QLineEdit*>(box);
        QTest::keyClick(b, Qt::Key_Backspace);
        QCOMPARE(f.messenger.texts(),
            QStringList {"Some appointments already entered. You can't change the Start Time & Close Time!!!"});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Warning);
        QCOMPARE(f.messenger.last()->title, title);
        QCOMPARE(b->text(), loaded);

        // The rest can still be changed; the slots are made again from the same hours.
        f.messenger.clear();
        test::child<QLineEdit>(&s, "setup_clinic")->setText("Palm Clinic Two");
        test::child<QPushButton>(&s, "cmd_modify")->click();
        QCOMPARE(f.messenger.texts(), QStringList {"Setup information has been Modified Successfully!!!"});
        QCOMPARE(SetupStore(t.db()).first()->clinic, QStringLiteral("Palm Clinic Two"));
        QCOMPARE(timings(t.db()), nineToEleven);
    }

    // Without appointments, hour edits raise no message. Two backspaces clear the two digits of
    // the loaded "11".
    void hoursChangeFreelyWithoutAppointments()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        storeRow(t.db());
        ClinicSetupScreen s(f.ctx);
        s.show();
        QTest::keyClick(test::child<QLineEdit>(&s, "clinic_end_time"), Qt::Key_Backspace);
        QTest::keyClick(test::child<QLineEdit>(&s, "clinic_end_time"), Qt::Key_Backspace);
        QTest::keyClicks(test::child<QLineEdit>(&s, "clinic_end_time"), "13");
        QCOMPARE(test::child<QLineEdit>(&s, "clinic_end_time")->text(), QStringLiteral("13"));
        QVERIFY(f.messenger.texts().isEmpty());
    }

    // The letters box keeps only 5 characters, and picking either the automatic or the manual
    // option empties it.
    void otherOptionsEmptyTheLetters()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        ClinicSetupScreen s(f.ctx);
        s.show();
        test::child<QRadioButton>(&s, "optFileNumberText")->click();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtFileNumberText"), "ABCDEFG");
        QCOMPARE(test::child<QLineEdit>(&s, "txtFileNumberText")->text(), QStringLiteral("ABCDE"));
        test::child<QRadioButton>(&s, "optAutoFileNo")->click();
        QVERIFY(test::child<QLineEdit>(&s, "txtFileNumberText")->text().isEmpty());
        test::child<QRadioButton>(&s, "optFileNumberText")->click();
        QTest::keyClicks(test::child<QLineEdit>(&s, "txtFileNumberText"), "AB");
        test::child<QRadioButton>(&s, "optManualFileNo")->click();
        QVERIFY(test::child<QLineEdit>(&s, "txtFileNumberText")->text().isEmpty());

        // Letters chosen but none typed: scheme 2 with an empty prefix.
        test::child<QRadioButton>(&s, "optFileNumberText")->click();
        // type() fills only the validForm boxes, so the letters box stays empty when Save is
        // clicked.
        type(s, validForm());
        test::child<QPushButton>(&s, "cmd_save")->click();
        QCOMPARE(SetupStore(t.db()).first()->fileNumberScheme, 2);
        QCOMPARE(SetupStore(t.db()).first()->fileNumberPrefix, QString());
    }

    // The trigger refuses the fifth of the nine slots, so the slot rebuild fails half-way through.
    // The setup row written in the same save is not kept either.
    void aFailedSaveKeepsNothing()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        sql::exec(t.db(),
            "CREATE TRIGGER refuse_slot BEFORE INSERT ON TIMINGS WHEN NEW.timeId = 5"
            " BEGIN SELECT RAISE(ABORT, 'slot refused'); END");
        ClinicSetupScreen s(f.ctx);
        s.show();
        type(s, validForm());
        test::child<QPushButton>(&s, "cmd_save")->click();
        // The database error text reaches the user in one information message.
        QCOMPARE(f.messenger.messages().size(), 1);
        QVERIFY(f.messenger.lastText().contains("slot refused"));
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(setupRows(t.db()), 0);
        QVERIFY(timings(t.db()).isEmpty());
        // Still nothing stored: Save stays the way forward.
        QVERIFY(test::child<QPushButton>(&s, "cmd_save")->isEnabled());
        QVERIFY(!test::child<QPushButton>(&s, "cmd_modify")->isEnabled());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestClinicSetupScreen)
#include "tst_clinicsetupscreen.moc"
