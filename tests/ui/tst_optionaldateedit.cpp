// The date box that may hold no date: what it shows and gives back for each value
// it is given, and how the keyboard and the calendar treat an empty box.
#include "ui/widgets/OptionalDateEdit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace halvern;

namespace {

const QDate earliest(1900, 1, 1);

OptionalDateEdit* makeBox()
{
    auto* box = new OptionalDateEdit(earliest);
    box->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    return box;
}

} // namespace

class TestOptionalDateEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsAndGivesBack_data()
    {
        QTest::addColumn<QDate>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("value");
        QTest::newRow("a date") << QDate(1985, 3, 9) << "09 Mar 1985" << QDate(1985, 3, 9);
        QTest::newRow("the earliest") << earliest << "01 Jan 1900" << earliest;
        QTest::newRow("no date") << QDate() << "no date" << QDate();
        // Stored long ago, before the earliest date offered: shown and kept as it is.
        QTest::newRow("the day before") << QDate(1899, 12, 31) << "31 Dec 1899" << QDate(1899, 12, 31);
        QTest::newRow("before 1900") << QDate(1890, 5, 12) << "12 May 1890" << QDate(1890, 5, 12);
    }
    void showsAndGivesBack()
    {
        QFETCH(QDate, given);
        QFETCH(QString, shown);
        QFETCH(QDate, value);
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->setValue(QDate(2001, 1, 1)); // whatever it held before is gone
        box->setValue(given);
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->value(), value);
        QCOMPARE(box->hasValue(), value.isValid());
        box->clearValue();
        QCOMPARE(box->text(), QStringLiteral("no date"));
        QVERIFY(!box->value().isValid());
    }

    void startsEmpty()
    {
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        QVERIFY(!box->hasValue());
        QCOMPARE(box->text(), QStringLiteral("no date"));
        QCOMPARE(box->earliest(), earliest);
        QVERIFY(box->calendarPopup());
    }

    // A date the user sets replaces a kept old one; back at the bottom the box is empty.
    void theUsersDateReplacesAKeptOne()
    {
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->setValue(QDate(1890, 5, 12));
        box->setDate(QDate(1950, 6, 1));
        QCOMPARE(box->value(), QDate(1950, 6, 1));
        box->setDate(box->minimumDate());
        QVERIFY(!box->hasValue());
        QCOMPARE(box->text(), QStringLiteral("no date"));
    }

    void keys_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("value");
        const QDate date(1985, 3, 9);
        QTest::newRow("Delete over the whole date") << date << true << int(Qt::Key_Delete) << QDate();
        QTest::newRow("Backspace over the whole date") << date << true << int(Qt::Key_Backspace) << QDate();
        QTest::newRow("Delete in an empty box") << QDate() << false << int(Qt::Key_Delete) << QDate();
        QTest::newRow("Delete over a kept old date") << QDate(1890, 5, 12) << false << int(Qt::Key_Delete) << QDate();
        // Within a date, the keys edit the section under the cursor as usual.
        QTest::newRow("Up on the day") << date << false << int(Qt::Key_Up) << date.addDays(1);
    }
    void keys()
    {
        QFETCH(QDate, start);
        QFETCH(bool, selectAll);
        QFETCH(int, key);
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->show();
        box->setValue(start);
        box->setFocus();
        box->setCurrentSection(QDateTimeEdit::DaySection);
        if (selectAll)
            box->selectAll();
        QTest::keyClick(box.get(), Qt::Key(key));
        QTEST(box->value(), "value");
    }

    // A date set after a kept old one: back at the bottom the box reads "no date".
    void aDateSetReplacesAKeptOne()
    {
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->setValue(QDate(1890, 5, 12));
        box->setValue(QDate(1985, 3, 9));
        box->setDate(box->minimumDate());
        QCOMPARE(box->text(), QStringLiteral("no date"));
        QVERIFY(!box->hasValue());
    }

    // Digits typed into an empty box start a date from today, day first, wherever
    // the cursor stood before the box was emptied.
    void typingIntoAnEmptyBox()
    {
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->show();
        box->setFocus();
        box->setValue(QDate(1985, 3, 9));
        box->setCurrentSection(QDateTimeEdit::YearSection);
        box->clearValue();
        QTest::keyClicks(box.get(), "07");
        const QDate today = QDate::currentDate();
        QCOMPARE(box->value(), QDate(today.year(), today.month(), 7));
    }

    // The calendar of an empty box opens on this month.
    void calendarOfAnEmptyBox()
    {
        std::unique_ptr<OptionalDateEdit> box(makeBox());
        box->show();
        box->setFocus();
        QCalendarWidget* calendar = box->calendarWidget();
        // A click on the drop-down arrow at the right end opens the calendar.
        const auto openCalendar
            = [&] { QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2)); };
        openCalendar();
        QTRY_VERIFY(calendar->isVisible());
        const QDate today = QDate::currentDate();
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        QVERIFY(!box->hasValue()); // opening chose nothing
        calendar->window()->hide();
        box->setValue(QDate(1985, 3, 9));
        openCalendar();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), 1985); // a box with a date opens on it
    }
};

QTEST_MAIN(TestOptionalDateEdit)
#include "tst_optionaldateedit.moc"
