/*
 * Checks the key filters that KeyFilter attaches to a QLineEdit, and the helpers that classify
 * keys and widgets. Each filter kind is attached through attach, and keys reach the box through
 * press or QTest::keyClicks, so the box gets what a real keyboard would send. Editing and moving
 * keys must act as usual, typed characters are kept or dropped by kind, and Ctrl shortcuts and Tab
 * must still work. The last two tests check isStandardEditingKey against literal and platform key
 * sequences, and isTextBox, takesTyping, textBoxText and textBoxAt against a form of different
 * widgets.
 */
#include "core/KeyFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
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
    void standardEditingKeys_data();
    void standardEditingKeys();
    void textBoxes();
};

namespace {

// The kind travels through the data tables as an int column, and each test turns it back with
// Kind(kind).
enum class Kind { Numeric, Name, Digits };

// The switch covers each Kind, so every row's kind attaches exactly one filter.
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
    // Keys not listed here carry empty text, as arrows, Home and End do on a real keyboard.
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
    // A Ctrl+letter carries its control code, counting letters from 1: Ctrl+A gives 0x01 and
    // Ctrl+X gives 0x18, so a filter that judges by text sees a control character, not a letter.
    if (modifiers & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar(key - Qt::Key_A + 1));
    // Press and release are both sent with the same text and modifiers, making one keystroke.
    QTest::sendKeyEvent(QTest::Press, w, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, w, key, text, modifiers);
}

} // namespace

// Each row gives a kind, the starting text, the cursor position, the keys pressed in order and the
// text expected; the rows with moving keys check that the cursor moves before the deletion lands.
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
    // Left twice from position 5 leaves the cursor at 3, just before the '5', so Delete gives
    // 12.0.
    QTest::newRow("numeric: Left, Left, Delete")
        << numeric << "12.50" << 5 << QList<int> {Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete} << "12.0";
    QTest::newRow("numeric: End then Backspace")
        << numeric << "12.50" << 0 << QList<int> {Qt::Key_End, Qt::Key_Backspace} << "12.5";
    // Right from position 0 puts the cursor after the '1', so Delete removes the '2' and leaves
    // 1.50.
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
    // A fresh box for each row, so one row's filter or text never reaches the next.
    QLineEdit box;
    attach(box, Kind(kind));
    box.setText(start);
    // The cursor is set after the text, since setText moves it to the end.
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
    // Letters and the minus sign are dropped while digits and both dots stay: as this row expects,
    // the numeric filter does not limit how many dots are typed.
    QTest::newRow("numeric") << int(Kind::Numeric) << "1a2.5-x.0"
                             << "12.5.0";
    // Digits and the full stop are dropped; letters, the apostrophe and the spaces, the trailing
    // one included, are kept.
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
    // keyClicks sends each character of the string as its own key press, so each one passes
    // through the filter.
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), expected);
}

// Tab moves on, and Ctrl+A / Ctrl+X still act on a filtered box.
void TestKeyFilters::shortcutsPass()
{
    // The boxes sit in a shown parent window because Tab moves focus only between widgets of an
    // exposed window.
    QWidget form;
    auto* box = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    KeyFilter::attachNumeric(box);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    box->setFocus();
    // The text is set after focus, so Ctrl+A selects all of it and Ctrl+X then cuts the selection,
    // leaving the box empty.
    box->setText(QStringLiteral("42"));
    press(box, Qt::Key_A, Qt::ControlModifier);
    press(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), QString());
    press(box, Qt::Key_Tab);
    // QTRY_VERIFY retries for a while, since the focus change can arrive after the key event
    // returns.
    QTRY_VERIFY(next->hasFocus());
}

// The slots defined below still belong to the class declared above; QTEST_MAIN and the moc file
// need only that declaration.
QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"

// The keys a text box keeps for editing, whichever menu entry has the same key;
// the other shortcuts are not its own.
void TestKeyFilters::standardEditingKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("editing");
    // The platform's own bindings for these actions are added as rows, so a key that a platform
    // maps to Copy or Undo counts as editing even if it is not among the literal keys.
    const QKeySequence::StandardKey platform[] = {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo};
    // The literal rows are selection, clipboard, undo and redo keys, deletion and moving keys,
    // with Shift and Ctrl forms, and all of them are expected to be editing keys.
    for (const char* k : {"Ctrl+A", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Del",
             "Backspace", "Home", "End", "Left", "Right", "Up", "Down", "Shift+Home", "Shift+End", "Shift+Left",
             "Ctrl+Left", "Ctrl+Shift+Right", "Ctrl+Backspace", "Ctrl+Del"})
        QTest::newRow(k) << QKeySequence(QLatin1String(k)) << true;
    for (QKeySequence::StandardKey k : platform) {
        // The "platform " prefix keeps these row names apart from the literal rows, which may name
        // the same key.
        for (const QKeySequence& keys : QKeySequence::keyBindings(k))
            QTest::newRow(qPrintable(QStringLiteral("platform ") + keys.toString())) << keys << true;
    }
    // Keys a text box does not keep: other Ctrl and Alt shortcuts, function keys, Return, Esc, Tab
    // and a plain letter.
    for (const char* k : {"Ctrl+E", "Ctrl+D", "Ctrl+W", "Ctrl+Q", "Ctrl+F4", "F5", "F10", "Alt+A", "Ctrl+Alt+X",
             "Alt+Left", "Return", "Esc", "Tab", "A"})
        QTest::newRow(k) << QKeySequence(QLatin1String(k)) << false;
}

void TestKeyFilters::standardEditingKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, editing);
    // Only the first key combination of the sequence is tested; every row here names a single
    // combination.
    const QKeyEvent event(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
    QCOMPARE(isStandardEditingKey(&event), editing);
}

// Which widgets are text boxes, which take typing, what they show, and which box
// holds a widget inside it (a spin box's line edit, a text edit's viewport).
void TestKeyFilters::textBoxes()
{
    QWidget form;
    auto* line = new QLineEdit(QStringLiteral("Dental"), &form);
    auto* readOnly = new QLineEdit(QStringLiteral("00042"), &form);
    // As the later checks expect, a read-only box still counts as a text box but takes no typing.
    readOnly->setReadOnly(true);
    auto* plain = new QPlainTextEdit(QStringLiteral("notes"), &form);
    auto* spin = new QSpinBox(&form);
    spin->setValue(7);
    auto* date = new QDateEdit(QDate(2026, 3, 14), &form);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* editable = new QComboBox(&form);
    editable->setEditable(true);
    editable->addItem(QStringLiteral("Cash"));
    auto* list = new QComboBox(&form);
    list->addItem(QStringLiteral("Booked"));
    auto* label = new QLabel(QStringLiteral("Name"), &form);

    // QVERIFY2 shows the class name of the widget that failed.
    for (QWidget* w : std::initializer_list<QWidget*> {line, readOnly, plain, spin, date, editable})
        QVERIFY2(isTextBox(w), w->metaObject()->className());
    // A non-editable combo box, a label and a plain widget are neither text boxes nor boxes that
    // take typing.
    for (QWidget* w : std::initializer_list<QWidget*> {list, label, &form})
        QVERIFY2(!isTextBox(w) && !takesTyping(w), w->metaObject()->className());
    QVERIFY(takesTyping(line) && !takesTyping(readOnly) && takesTyping(plain) && takesTyping(spin) && takesTyping(date)
        && takesTyping(editable));
    // Making these boxes read-only afterwards turns takesTyping off, so it is judged at each call
    // and not when the widget was made.
    plain->setReadOnly(true);
    spin->setReadOnly(true);
    QVERIFY(!takesTyping(plain) && !takesTyping(spin));

    QCOMPARE(textBoxText(line), QStringLiteral("Dental"));
    QCOMPARE(textBoxText(plain), QStringLiteral("notes"));
    // textBoxText returns the shown text: the spin box's number as text, and the date in the box's
    // display format.
    QCOMPARE(textBoxText(spin), QStringLiteral("7"));
    QCOMPARE(textBoxText(date), QStringLiteral("2026-03-14"));
    QCOMPARE(textBoxText(editable), QStringLiteral("Cash"));
    QCOMPARE(textBoxText(label), QString());

    // A widget inside a text box maps to the box around it: the spin box's own line edit, the
    // editable combo box's line edit and the plain text edit's viewport.
    QCOMPARE(textBoxAt(spin->findChild<QLineEdit*>()), spin);
    QCOMPARE(textBoxAt(editable->lineEdit()), editable);
    QCOMPARE(textBoxAt(plain->viewport()), plain);
    QCOMPARE(textBoxAt(line), line);
    // Widgets that are not text boxes and sit in none give null.
    QCOMPARE(textBoxAt(label), nullptr);
    QCOMPARE(textBoxAt(&form), nullptr);
}
