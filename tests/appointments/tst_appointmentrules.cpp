/*
 * Checks PlannerLayout and BookingRules without a database. PlannerLayout is built from a
 * PlannerDayData and answers, per grid cell, with a slotMap id, text and status, and gives merged
 * runs, clicks turned into bookings, column widths and status colours. Row 0 is the header and
 * column 0 the time column. sampleDay gives slot ids that differ from row numbers, so the tests
 * show which one each call returns. The BookingRules tests feed list positions to the form check,
 * the proposed range and the time-list corrections and compare the warnings and ranges returned.
 */
#include "appointments/BookingRules.h"
#include "appointments/PlannerLayout.h"

#include <QTest>

using namespace halvern;

namespace {

using Click = PlannerLayout::Click;
using Run = PlannerLayout::Run;

// Eight slots (timeIds 11..18, so ids and rows differ) and two doctors (empIds 7, 9).
// Doctor 7: appointment 100 over rows 2-4 (slots 12..14, stored to 15), 101 cancelled
// on row 6, 102 of an unknown status on row 7. Doctor 9: 103 over rows 7-8 (to 19).
PlannerDayData sampleDay()
{
    // Doctors are {id, first name, last name, specialty, count}; appointments are {id, doctor,
    // from slot, to slot, status, first name, last name, mobile}.
    PlannerDayData d;
    d.date = QDate(2026, 3, 14);
    for (int i = 0; i < 8; ++i)
        d.slots.append({11 + i, QStringLiteral("9:%1").arg(15 * (i % 4), 2, 10, QLatin1Char('0'))});
    d.doctors = {{7, "Amal", "Haddad", "Cardiology", 3}, {9, "Zaid", "Karim", "Dentistry", 1}};
    d.appointments = {
        {100, 7, 12, 15, 1, "Mona", "Saleh", "0501"},
        {101, 7, 16, 17, 3, "Ravi", "Menon", "0502"},
        {102, 7, 17, 18, 9, "Odd", "Status", "0503"},
        {103, 9, 17, 19, 2, "Siobhan", "O'Brien", "0504"},
    };
    return d;
}

} // namespace

class TestAppointmentRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Statuses 1 to 5 have a colour; 0 and 6 have none, and value_or turns that into an invalid
    // QColor for comparison.
    void statusColours_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("booked") << 1 << QColor(128, 255, 128);
        QTest::newRow("waiting") << 2 << QColor(128, 255, 255);
        QTest::newRow("cancelled") << 3 << QColor(255, 128, 128);
        QTest::newRow("invoiced") << 4 << QColor(255, 192, 128);
        QTest::newRow("none") << 0 << QColor();
        QTest::newRow("no-show") << 5 << QColor(200, 170, 255);
        QTest::newRow("unknown") << 6 << QColor();
    }
    void statusColours()
    {
        QFETCH(int, status);
        QFETCH(QColor, colour);
        QCOMPARE(PlannerLayout::statusColour(status).value_or(QColor()), colour);
    }

    // The cases bracket two thresholds: under 10 gives 2200 twips, 10 to 99 gives 2350, 100 and up
    // gives 2500.
    void columnWidths_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("twips");
        QTest::newRow("0") << 0 << 2200;
        QTest::newRow("9") << 9 << 2200;
        QTest::newRow("10") << 10 << 2350;
        QTest::newRow("99") << 99 << 2350;
        QTest::newRow("100") << 100 << 2500;
        QTest::newRow("1500") << 1500 << 2500;
    }
    void columnWidths()
    {
        QFETCH(int, count);
        QFETCH(int, twips);
        QCOMPARE(PlannerLayout::columnWidthTwips(count), twips);
        PlannerDayData d;
        d.doctors = {{1, "A", "B", "C", count}};
        // The doctor's count field drives its column's width, so the layout and the static
        // function agree.
        QCOMPARE(PlannerLayout(d).columnWidth(1), twips);
    }

    void slotMapAndTexts()
    {
        const PlannerLayout l(sampleDay());
        // One header row plus eight slot rows, and the time column plus two doctors.
        QCOMPARE(l.rowCount(), 9);
        QCOMPARE(l.columnCount(), 3);
        QCOMPARE(l.text(0, 0), QStringLiteral("Timing"));
        QCOMPARE(l.text(0, 1), QStringLiteral("Amal Haddad\n(Cardiology) (3)"));
        QCOMPARE(l.text(1, 0), QStringLiteral("9:00"));
        // In row 0 slotMap holds the doctor id of each column; in column 0 it holds the slot id of
        // each row, so row 3 gives 13.
        QCOMPARE(l.slotMap(0, 1), 7);
        QCOMPARE(l.slotMap(0, 2), 9);
        QCOMPARE(l.slotMap(3, 0), 13);
        // 100 covers rows 2..4: from its start up to, not including, its end.
        const QList<qint64> column1 = {0, 0, 100, 100, 100, 0, 101, 0, 0};
        for (int r = 1; r < 9; ++r)
            QCOMPARE(l.slotMap(r, 1), column1.at(r));
        QCOMPARE(l.text(3, 1), QStringLiteral("Mona Saleh\n Mob:0501"));
        QCOMPARE(l.status(3, 1), 1);
        QCOMPARE(l.status(6, 1), 3);
        // An unknown status is not drawn: the cell stays free.
        QCOMPARE(l.text(7, 1), QString());
        QCOMPARE(l.status(7, 1), 0);
        // Rows past the last row are not drawn.
        QCOMPARE(l.slotMap(7, 2), 103);
        QCOMPARE(l.slotMap(8, 2), 103);
        QCOMPARE(l.text(8, 2), QStringLiteral("Siobhan O'Brien\n Mob:0504"));
    }

    void appointmentsThatCannotBeDrawn()
    {
        // All three undrawable appointments belong to doctor 7 or to no column at all, so column 1
        // stays empty.
        PlannerDayData d = sampleDay();
        d.appointments = {
            {1, 42, 12, 14, 1, "No", "Column", ""}, // doctor without a column
            {2, 7, 99, 100, 1, "No", "Row", ""}, // start without a row
            {3, 7, 14, 14, 1, "Empty", "Range", ""}, // end not after start
            {4, 9, 12, 14, 1, "First", "One", ""},
            {5, 9, 13, 15, 2, "Later", "One", ""}, // drawn over the first where they meet
        };
        const PlannerLayout l(d);
        for (int r = 1; r < l.rowCount(); ++r)
            QCOMPARE(l.slotMap(r, 1), 0);
        // 4 covers rows 2 and 3 and 5 covers rows 3 and 4; row 3 goes to 5, the later one in the
        // list.
        QCOMPARE(l.slotMap(2, 2), 4);
        QCOMPARE(l.slotMap(3, 2), 5);
        QCOMPARE(l.slotMap(4, 2), 5);
        // An empty mobile still leaves the " Mob:" prefix.
        QCOMPARE(l.text(3, 2), QStringLiteral("Later One\n Mob:"));
    }

    void emptyDays()
    {
        // No slots: the header row only.
        PlannerDayData noSlots;
        noSlots.doctors = {{7, "Amal", "Haddad", "Cardiology", 0}};
        QCOMPARE(PlannerLayout(noSlots).rowCount(), 1);
        // Headers still show with no slots; the count is the doctor's fifth field.
        QCOMPARE(PlannerLayout(noSlots).text(0, 1), QStringLiteral("Amal Haddad\n(Cardiology) (0)"));
        // No doctor: the time column and one empty column, where a click does nothing.
        PlannerDayData noDoctors = sampleDay();
        noDoctors.doctors.clear();
        const PlannerLayout l(noDoctors);
        // With no doctors one empty column is kept, so the grid is never only the time column.
        QCOMPARE(l.columnCount(), 2);
        QCOMPARE(l.text(0, 1), QString());
        QCOMPARE(l.slotMap(2, 1), 0);
        QCOMPARE(l.clickAt(2, 1, 2).kind, Click::Nothing);
    }

    // Runs read as column, first row and row count: 100 is {1,2,3} and 103 is {2,7,2}.
    void mergedRunsFollowOneAppointment()
    {
        PlannerDayData d = sampleDay();
        // The same patient again right after 100: a run of its own.
        d.appointments.append({104, 7, 15, 17, 1, "Mona", "Saleh", "0501"});
        // Drops cancelled 101 on row 6, so 104 (15-17, rows 5 and 6) has its rows to itself. 104
        // must still form a run apart from 100, though the patient is the same.
        d.appointments.removeAt(1);
        const PlannerLayout l(d);
        QCOMPARE(l.mergedRuns(), QList<Run>({{1, 2, 3}, {1, 5, 2}, {2, 7, 2}}));
    }

    // A free selection books from its top row's slot id to the slot after its bottom row: rows 3
    // to 5 in column 2 give 13 to 16, in either drag direction. Row 7 in column 1 counts as free
    // because 102's unknown status is not drawn.
    void clickHandsOver_data()
    {
        QTest::addColumn<int>("anchorRow");
        QTest::addColumn<int>("anchorColumn");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("appointment");
        QTest::addColumn<qint64>("doctor");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        // Free cells: a selection of N rows books exactly those N slots.
        QTest::newRow("free cell") << 1 << 1 << 1 << int(Click::Book) << qint64(0) << qint64(7) << qint64(11)
                                   << qint64(12);
        QTest::newRow("free cell of the second doctor")
            << 3 << 2 << 3 << int(Click::Book) << qint64(0) << qint64(9) << qint64(13) << qint64(14);
        QTest::newRow("three free rows") << 3 << 2 << 5 << int(Click::Book) << qint64(0) << qint64(9) << qint64(13)
                                         << qint64(16);
        QTest::newRow("dragged upwards") << 5 << 2 << 3 << int(Click::Book) << qint64(0) << qint64(9) << qint64(13)
                                         << qint64(16);
        QTest::newRow("free row under a cancelled one")
            << 7 << 1 << 7 << int(Click::Book) << qint64(0) << qint64(7) << qint64(17) << qint64(18);
        // The last row can only end an appointment.
        QTest::newRow("last row alone") << 8 << 1 << 8 << int(Click::Book) << qint64(0) << qint64(7) << qint64(17)
                                        << qint64(18);
        QTest::newRow("down to the last row")
            << 7 << 1 << 8 << int(Click::Book) << qint64(0) << qint64(7) << qint64(17) << qint64(18);
        // An appointment opens with its stored range, wherever it is clicked.
        QTest::newRow("appointment, top row")
            << 2 << 1 << 2 << int(Click::Book) << qint64(100) << qint64(7) << qint64(12) << qint64(15);
        QTest::newRow("appointment, bottom row")
            << 4 << 1 << 4 << int(Click::Book) << qint64(100) << qint64(7) << qint64(12) << qint64(15);
        QTest::newRow("appointment and free rows")
            << 3 << 1 << 5 << int(Click::Book) << qint64(100) << qint64(7) << qint64(12) << qint64(15);
        QTest::newRow("cancelled appointment")
            << 6 << 1 << 6 << int(Click::Book) << qint64(101) << qint64(7) << qint64(16) << qint64(17);
        QTest::newRow("appointment past the last row")
            << 8 << 2 << 8 << int(Click::Book) << qint64(103) << qint64(9) << qint64(17) << qint64(19);
        // Running into another appointment of the doctor is refused.
        QTest::newRow("free into appointment")
            << 1 << 1 << 2 << int(Click::Overlap) << qint64(0) << qint64(7) << qint64(0) << qint64(0);
        QTest::newRow("free up into appointment")
            << 5 << 1 << 4 << int(Click::Overlap) << qint64(0) << qint64(7) << qint64(0) << qint64(0);
        QTest::newRow("appointment into another")
            << 4 << 1 << 6 << int(Click::Overlap) << qint64(0) << qint64(7) << qint64(0) << qint64(0);
        QTest::newRow("whole column") << 1 << 1 << 8 << int(Click::Overlap) << qint64(0) << qint64(7) << qint64(0)
                                      << qint64(0);
        QTest::newRow("whole free column")
            << 1 << 2 << 6 << int(Click::Book) << qint64(0) << qint64(9) << qint64(11) << qint64(17);
        QTest::newRow("time column") << 3 << 0 << 3 << int(Click::Nothing) << qint64(0) << qint64(0) << qint64(0)
                                     << qint64(0);
    }
    void clickHandsOver()
    {
        QFETCH(int, anchorRow);
        QFETCH(int, anchorColumn);
        QFETCH(int, endRow);
        QFETCH(int, kind);
        const PlannerLayout l(sampleDay());
        // The doctor is checked for every kind, Overlap included; the time column gives 0.
        const Click c = l.clickAt(anchorRow, anchorColumn, endRow);
        QCOMPARE(int(c.kind), kind);
        QTEST(c.doctorId, "doctor");
        if (c.kind != Click::Book)
            return;
        QTEST(c.appointmentId, "appointment");
        QTEST(c.timeFromId, "from");
        QTEST(c.timeToId, "to");
    }

    // Positions of -1 mean nothing chosen. Checks run in order: patient, from, to, order of from
    // and to, then status, so the first failure wins. Only the first three are warnings.
    void bookingChecks_data()
    {
        QTest::addColumn<qint64>("patient");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("focus");
        using F = BookingRules::Field;
        QTest::newRow("no patient") << qint64(0) << 1 << 2 << 1 << "Select the patient!!!" << true
                                    << int(F::PatientName);
        QTest::newRow("no patient, nothing else")
            << qint64(0) << -1 << -1 << 0 << "Select the patient!!!" << true << int(F::PatientName);
        QTest::newRow("no from") << qint64(5) << -1 << 2 << 1 << "Select the from time!!!" << true << int(F::TimeFrom);
        QTest::newRow("no to") << qint64(5) << 1 << -1 << 1 << "Select the to time!!!" << true << int(F::TimeTo);
        QTest::newRow("to before from") << qint64(5) << 3 << 2 << 1 << "Time From should be lower than the Time To!!!"
                                        << false << int(F::TimeTo);
        QTest::newRow("no status") << qint64(5) << 1 << 2 << 0 << "Select the Appointment Status" << false
                                   << int(F::Status);
        QTest::newRow("nothing in status")
            << qint64(5) << 1 << 2 << -1 << "Select the Appointment Status" << false << int(F::Status);
        // Equal positions pass: check() rejects only a to before a from.
        QTest::newRow("equal positions pass") << qint64(5) << 2 << 2 << 3 << "" << false << 0;
        QTest::newRow("all good") << qint64(5) << 1 << 4 << 2 << "" << false << 0;
    }
    void bookingChecks()
    {
        QFETCH(qint64, patient);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, status);
        QFETCH(QString, text);
        const auto failure = BookingRules::check({patient, from, to, status});
        QCOMPARE(failure.has_value(), !text.isEmpty());
        if (!failure)
            return;
        QCOMPARE(failure->text, text);
        QTEST(failure->warning, "warning");
        QTEST(int(failure->focus), "focus");
    }

    // One slot handed over becomes a one-slot range; at the last position (count - 1) the start
    // moves back one, so 8,8 of 9 gives 7-8. With a single slot 0,0 stays. Nothing handed over
    // gives -1 and 0, the end being the start plus one.
    void proposedRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("wantFrom");
        QTest::addColumn<int>("wantTo");
        QTest::newRow("one slot handed over") << 3 << 3 << 9 << 3 << 4;
        QTest::newRow("a range stays") << 3 << 6 << 9 << 3 << 6;
        QTest::newRow("nothing handed over") << -1 << -1 << 9 << -1 << 0;
        QTest::newRow("last slot") << 8 << 8 << 9 << 7 << 8;
        QTest::newRow("only slot") << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("second-to-last") << 7 << 7 << 9 << 7 << 8;
    }
    void proposedRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(int, wantFrom);
        QFETCH(int, wantTo);
        QCOMPARE(BookingRules::proposedRange(from, to, count), (BookingRules::Range {wantFrom, wantTo}));
    }

    // Arguments are from position, to position and item count; a from before its to needs no
    // correction.
    void timeListCorrections()
    {
        using namespace BookingRules;
        QVERIFY(!afterTimeFromChosen(2, 5, 9));
        QVERIFY(!afterTimeToChosen(2, 5, 9));
        // From equal to to: from goes back one, so 5,5 gives 4-5.
        auto c = afterTimeFromChosen(5, 5, 9);
        QVERIFY(c);
        QCOMPARE(c->warning, QStringLiteral("The Time From should be earlier than Time To!!!"));
        QCOMPARE(c->range, (Range {4, 5}));
        c = afterTimeFromChosen(6, 0, 9); // To at the first item moves to the second
        QCOMPARE(c->range, (Range {0, 1}));
        // To chosen before from: to moves to just after from, so from 4 and to 2 give 4-5.
        c = afterTimeToChosen(4, 2, 9);
        QCOMPARE(c->warning, QStringLiteral("The Time To should be later than Time From!!!"));
        QCOMPARE(c->range, (Range {4, 5}));
        c = afterTimeToChosen(8, 8, 9); // From at the last item moves to the second-to-last
        QCOMPARE(c->range, (Range {7, 8}));
    }
};

QTEST_GUILESS_MAIN(TestAppointmentRules)
#include "tst_appointmentrules.moc"
