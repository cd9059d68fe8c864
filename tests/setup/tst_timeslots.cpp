/*
 * Pins how TimeSlots turns clinic hours typed as text into appointment labels, and how it checks
 * those hours. make takes a start hour, a closing hour and consultation minutes, rounds the hours
 * half to even, and lists one "H:MM" label per step from start to close inclusive. More than 101
 * labels throws TimeSlotOverflow, and unreadable or disallowed text throws std::invalid_argument.
 * checkHours and checkOrder return an empty optional when the input passes, or a HoursProblem
 * naming the first box at fault with the message to show.
 */
#include "setup/TimeSlots.h"

#include <QTest>

using namespace halvern;

class TestTimeSlots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the three boxes as typed, then the expected label count, the first labels and
    // the last label. The count is (close - start) hours times 60/consultation, plus one: 9 to 11
    // by 15 gives 2*4+1 = 9.
    void slotsRunFromStartToClose_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("consultation");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QString>("last");
        QTest::newRow("9-11 by 15") << "9"
                                    << "11"
                                    << "15" << 9
                                    << QStringList {"9:00", "9:15", "9:30", "9:45", "10:00", "10:15", "10:30", "10:45",
                                           "11:00"}
                                    << "11:00";
        // Equal start and close still give the single opening slot.
        QTest::newRow("12-12 by 30") << "12"
                                     << "12"
                                     << "30" << 1 << QStringList {"12:00"} << "12:00";
        // 7 to 23 by 10 gives 16*6+1 = 97 labels; hours are not zero-padded but minutes are.
        QTest::newRow("7-23 by 10") << "7"
                                    << "23"
                                    << "10" << 97
                                    << QStringList {"7:00", "7:10", "7:20", "7:30", "7:40", "7:50", "8:00", "8:10"}
                                    << "23:00";
        QTest::newRow("9-17 by 20") << "9"
                                    << "17"
                                    << "20" << 25 << QStringList {"9:00", "9:20", "9:40", "10:00", "10:20"} << "17:00";
        QTest::newRow("13-15 by 30") << "13"
                                     << "15"
                                     << "30" << 5 << QStringList {"13:00", "13:30", "14:00", "14:30", "15:00"}
                                     << "15:00";
        QTest::newRow("one per hour") << "8"
                                      << "11"
                                      << "60" << 4 << QStringList {"8:00", "9:00", "10:00", "11:00"} << "11:00";
        // Leading zeros are ignored: "09" reads as 9 and "015" as 15 minutes.
        QTest::newRow("leading zero typed")
            << "09"
            << "10"
            << "015" << 5 << QStringList {"9:00", "9:15", "9:30", "9:45", "10:00"} << "10:00";
        // 9.5 and 10.5 both round to 10, so the range collapses to one slot.
        QTest::newRow("half hours round to even") << "9.5"
                                                  << "10.5"
                                                  << "30" << 1 << QStringList {"10:00"} << "10:00";
        // 8.5 rounds down to 8 and 9.6 up to 10, giving 8:00, 9:00 and 10:00.
        QTest::newRow("8.5 rounds down") << "8.5"
                                         << "9.6"
                                         << "60" << 3 << QStringList {"8:00", "9:00", "10:00"} << "10:00";
        // 0 to 25 by 15 gives 25*4+1 = 101 labels, the most accepted; make does not cap the close
        // hour at 24.
        QTest::newRow("exactly 101") << "0"
                                     << "25"
                                     << "15" << 101 << QStringList {"0:00", "0:15"} << "25:00";
        // 7.5 rounds to 8 and 23.5 to 24, so 16*6+1 = 97 labels ending at 24:00.
        QTest::newRow("halves both ways") << "7.5"
                                          << "23.5"
                                          << "10" << 97 << QStringList {"8:00", "8:10"} << "24:00";
    }
    // Checks the count, the leading labels and the last label, and that no label repeats.
    void slotsRunFromStartToClose()
    {
        QFETCH(QString, start);
        QFETCH(QString, close);
        QFETCH(QString, consultation);
        QFETCH(int, count);
        QFETCH(QStringList, head);
        QFETCH(QString, last);
        QStringList slotList = TimeSlots::make(start, close, consultation);
        QCOMPARE(slotList.size(), count);
        QCOMPARE(slotList.mid(0, head.size()), head);
        QCOMPARE(slotList.last(), last);
        QCOMPARE(slotList.removeDuplicates(), 0);
    }

    // A close hour before the start yields an empty list rather than an exception.
    void closingBeforeStartGivesNoSlot() { QVERIFY(TimeSlots::make("14", "11", "15").isEmpty()); }

    void moreThan101SlotsOverflow()
    {
        // 6.6 and 23.6 round to 7 and 24: 103 slots.
        QVERIFY_THROWS_EXCEPTION(TimeSlotOverflow, TimeSlots::make("6.6", "23.6", "10"));
        // 7 to 24 by 10 gives 17*6+1 = 103 labels, over the limit.
        QVERIFY_THROWS_EXCEPTION(TimeSlotOverflow, TimeSlots::make("7", "24", "10"));
    }

    // The body fixes the closing hour at 11, so only start and consultation vary.
    void badTextIsRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("consultation");
        QTest::newRow("not a number") << "1.2.3"
                                      << "15";
        QTest::newRow("consultation 45") << "9"
                                         << "45";
        // make refuses a blank consultation even though valueOf reads a blank box as zero.
        QTest::newRow("consultation blank") << "9"
                                            << "";
        // Consultation minutes must be whole.
        QTest::newRow("fraction of a minute") << "9"
                                              << "15.5";
    }
    void badTextIsRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, consultation);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TimeSlots::make(start, "11", consultation));
    }

    // Ties go to the even neighbour (0.5 to 0, 10.5 to 10); values off the tie round normally
    // (10.49 to 10, 10.51 to 11).
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("9.5") << 9.5 << 10;
        QTest::newRow("10.5") << 10.5 << 10;
        QTest::newRow("10.49") << 10.49 << 10;
        QTest::newRow("10.51") << 10.51 << 11;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("7") << 7.0 << 7;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(TimeSlots::roundHalfEven(value), rounded);
    }

    // valueOf reads a box as a double: a blank box gives 0, a trailing dot is accepted and more
    // than one dot throws.
    void emptyBoxCountsAsZero()
    {
        QCOMPARE(TimeSlots::valueOf(""), 0.0);
        QCOMPARE(TimeSlots::valueOf("12"), 12.0);
        QCOMPARE(TimeSlots::valueOf("6."), 6.0);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TimeSlots::valueOf("1.2.3"));
    }

    // The hours the clinic data screen accepts; the first failure names its box.
    void hoursAreChecked_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("consultation");
        QTest::addColumn<int>("field"); // -1: accepted
        QTest::addColumn<QString>("message");
        // Expected messages are compared exactly, punctuation and spacing included.
        const QString blank = "Clinic Started time AND Closed Time AND Consultation Time should NOT be blank!!!";
        const QString startRange = "Clinic Started time should be between 06 & 15 !!!";
        const QString closeRange = "Clinic Closed time should be between 11 & 24 !!!";
        const QString length = "Consultation time should be 10, 15, 20, 30 & 60 ONLY!!!";
        // The fields are compared as ints so that accepted rows can carry -1.
        const int start = int(HoursProblem::Field::Start);
        const int closing = int(HoursProblem::Field::Closing);
        const int consultation = int(HoursProblem::Field::Consultation);
        QTest::newRow("accepted") << "9"
                                  << "17"
                                  << "15" << -1 << QString();
        // Start 7, close 23 and 60 minutes are all accepted.
        QTest::newRow("widest") << "7"
                                << "23"
                                << "60" << -1 << QString();
        // A box holding only spaces counts as blank, and the blank message is the same whichever
        // box is empty.
        QTest::newRow("blank start") << " "
                                     << "17"
                                     << "15" << start << blank;
        // With close and consultation both blank, the close box is named, because blank boxes are
        // checked in the order start, close, consultation.
        QTest::newRow("blank close first") << "9"
                                           << ""
                                           << "" << closing << blank;
        QTest::newRow("blank consultation") << "9"
                                            << "17"
                                            << "" << consultation << blank;
        // The bounds named in the messages are themselves refused: start 6 and 15, close 10 and
        // 24.
        QTest::newRow("start 6") << "6"
                                 << "17"
                                 << "15" << start << startRange;
        QTest::newRow("start 15") << "15"
                                  << "17"
                                  << "15" << start << startRange;
        QTest::newRow("close 10") << "9"
                                  << "10"
                                  << "15" << closing << closeRange;
        QTest::newRow("close 24") << "9"
                                  << "24"
                                  << "15" << closing << closeRange;
        // All three values are out of range here, but only the start is reported.
        QTest::newRow("start checked before close") << "5"
                                                    << "30"
                                                    << "7" << start << startRange;
        // 25 is a number but not one of the allowed lengths.
        QTest::newRow("length 25") << "9"
                                   << "17"
                                   << "25" << consultation << length;
    }
    void hoursAreChecked()
    {
        QFETCH(QString, start);
        QFETCH(QString, close);
        QFETCH(QString, consultation);
        QFETCH(int, field);
        QFETCH(QString, message);
        const std::optional<HoursProblem> problem = TimeSlots::checkHours(start, close, consultation);
        // An accepted row must return no problem. Any other row must return one that names the
        // expected box and carries its exact message.
        QCOMPARE(problem.has_value(), field >= 0);
        if (problem) {
            QCOMPARE(int(problem->field), field);
            QCOMPARE(problem->message, message);
        }
    }

    // checkOrder reports a problem on the start box, lets equal times pass, and throws for text
    // that is not a number.
    void closingBeforeStartIsRefused()
    {
        const std::optional<HoursProblem> problem = TimeSlots::checkOrder("14", "12");
        QVERIFY(problem);
        QCOMPARE(problem->field, HoursProblem::Field::Start);
        QCOMPARE(problem->message, QStringLiteral("The Start Time should be earlier than the Close Time!!!"));
        QVERIFY(!TimeSlots::checkOrder("12", "12"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TimeSlots::checkOrder("9", "x"));
    }
};

// Runs without a QApplication, since nothing here creates widgets.
QTEST_APPLESS_MAIN(TestTimeSlots)
#include "tst_timeslots.moc"
