/*
 * Tests the splash screen's two endings and the about box. The splash's timer fires its time-up
 * signal once, after two seconds. Escape fires the escaped signal, hides the splash, and stops the
 * time-up signal from following.
 */
#include "Widgets.h"
#include "app/AboutDialog.h"
#include "app/SplashScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace halvern;

class TestSplashScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timerEndsTheSplashOnceAfterTwoSeconds()
    {
        SplashScreen splash;
        splash.show();
        QCOMPARE(splash.windowTitle(), QStringLiteral("Halvern Software"));
        QCOMPARE(test::child<QTimer>(&splash, "Timer1")->interval(), 2000);
        QVERIFY(test::child<QTimer>(&splash, "Timer1")->isActive());
        QVERIFY(!test::child<QPushButton>(&splash, "cmdContinue")->isVisible());
        QSignalSpy timeUp(&splash, &SplashScreen::timeUp);
        QSignalSpy escaped(&splash, &SplashScreen::escaped);
        // Waits up to 4000 ms for the 2000 ms timer. The splash must be hidden once time-up fires.
        QVERIFY(timeUp.wait(4000));
        QVERIFY(!splash.isVisible());
        // A further wait past another full interval shows the timer fired only once.
        QTest::qWait(2200);
        QCOMPARE(timeUp.count(), 1);
        QCOMPARE(escaped.count(), 0);
    }

    void escapeEndsTheRunBeforeTheRouting()
    {
        SplashScreen splash;
        splash.show();
        QSignalSpy timeUp(&splash, &SplashScreen::timeUp);
        QSignalSpy escaped(&splash, &SplashScreen::escaped);
        QTest::keyClick(&splash, Qt::Key_Escape);
        QCOMPARE(escaped.count(), 1);
        QVERIFY(!splash.isVisible());
        // Waits past the 2000 ms interval. A time-up arriving after escape would have been counted
        // here.
        QTest::qWait(2300);
        QCOMPARE(timeUp.count(), 0);
    }

    void aboutBoxClosesOnEscape()
    {
        AboutDialog about;
        about.show();
        QCOMPARE(test::child<QLabel>(&about, "lbl_developed")->text(), QStringLiteral("Developed & Managed"));
        QVERIFY(test::child<QLabel>(&about, "lbl_www")->font().underline());
        QCOMPARE(test::child<QLabel>(&about, "lbl_www")->cursor().shape(), Qt::PointingHandCursor);
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TestSplashScreen)
#include "tst_splashscreen.moc"
