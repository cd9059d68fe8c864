#include "core/KeyFilters.h"

#include <QLineEdit>
#include <QTest>

using namespace halvern;

// Key filters as staff meet them: keys pressed in a filtered box, editing keys included.
class TestKeyFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editingKeysPass_data();
    void editingKeysPass();
    void typedCharactersFiltered_data();
    void typedCharactersFiltered();
    void shortcutsPass();
};

namespace {

enum class Kind { Numeric, Name, Digits };

void attach(QLineEdit& box, Kind kind)
{
    switch (kind) {
    case Kind::Numeric:
        KeyFilter::attachNumeric(&box);
        break;
    case Kind::Name:
        KeyFilter::attachName(&box);
        break;
    case Kind::Digits:
        KeyFilter::attachDigits(&box);
        break;
    }
}

// Presses a key with the text a real keyboard gives it: Delete carries DEL (0x7f), Backspace
// BS, Tab HT; the moving keys carry none.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QString text;
    switch (key) {
    case Qt::Key_Delete:
        text = QString(QChar(0x7f));
        break;
    case Qt::Key_Backspace:
        text = QString(QChar(0x08));
        break;
    case Qt::Key_Tab:
        text = QString(QChar(0x09));
        break;
    default:
        break;
    }
    if (modifiers & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(key - Qt::Key_A + 1));
    QTest::sendKeyEvent(QTest::Press, w, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, w, key, text, modifiers);
}

} // namespace

void TestKeyFilters::editingKeysPass_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");

    const auto numeric = int(Kind::Numeric), name = int(Kind::Name), digits = int(Kind::Digits);
    QTest::newRow("numeric: Delete") << numeric << "12.50" << 0 << QList<int> {Qt::Key_Delete} << "2.50";
    QTest::newRow("numeric: Backspace") << numeric << "12.50" << 5 << QList<int> {Qt::Key_Backspace} << "12.5";
    QTest::newRow("numeric: Home then Delete")
        << numeric << "12.50" << 5 << QList<int> {Qt::Key_Home, Qt::Key_Delete} << "2.50";
    QTest::newRow("numeric: Left, Left, Delete")
        << numeric << "12.50" << 5 << QList<int> {Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete} << "12.0";
    QTest::newRow("numeric: End then Backspace")
        << numeric << "12.50" << 0 << QList<int> {Qt::Key_End, Qt::Key_Backspace} << "12.5";
    QTest::newRow("numeric: Right then Delete")
        << numeric << "12.50" << 0 << QList<int> {Qt::Key_Right, Qt::Key_Delete} << "1.50";
    QTest::newRow("name: Delete") << name << "Smith" << 0 << QList<int> {Qt::Key_Delete} << "mith";
    QTest::newRow("name: Backspace") << name << "Smith" << 5 << QList<int> {Qt::Key_Backspace} << "Smit";
    QTest::newRow("digits: Delete") << digits << "0930" << 0 << QList<int> {Qt::Key_Delete} << "930";
    QTest::newRow("digits: Backspace") << digits << "0930" << 4 << QList<int> {Qt::Key_Backspace} << "093";
}

// Delete's text is a control character; the filter must not judge it as a typed one.
void TestKeyFilters::editingKeysPass()
{
    QFETCH(int, kind);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    QLineEdit box;
    attach(box, Kind(kind));
    box.setText(start);
    box.setCursorPosition(cursor);
    for (int key : keys)
        press(&box, Qt::Key(key));
    QCOMPARE(box.text(), expected);
}

void TestKeyFilters::typedCharactersFiltered_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("numeric") << int(Kind::Numeric) << "1a2.5-x.0"
                             << "12.5.0";
    QTest::newRow("name") << int(Kind::Name) << "J0hn. O'Neil 2"
                          << "Jhn O'Neil ";
    QTest::newRow("digits") << int(Kind::Digits) << "09:30"
                            << "0930";
}

void TestKeyFilters::typedCharactersFiltered()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit box;
    attach(box, Kind(kind));
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), expected);
}

// Tab moves on, and Ctrl+A / Ctrl+X still act on a filtered box.
void TestKeyFilters::shortcutsPass()
{
    QWidget form;
    auto* box = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    KeyFilter::attachNumeric(box);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    box->setFocus();
    box->setText(QStringLiteral("42"));
    press(box, Qt::Key_A, Qt::ControlModifier);
    press(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    press(box, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
}

QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"
