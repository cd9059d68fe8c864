/*
 * Checks how a Screen tracks typed input that has not been saved, and how it asks before closing.
 * FormScreen holds one box of each kind and runs its handlers through guarded, as screens do.
 * unsavedInput types into a box, runs one handler or change, then reads hasUnsavedInput.
 * closingAsks scripts the answer of a ScriptedMessenger before close, then checks the question,
 * its title taken from the context's globals, and whether the screen stays open. Both tests show
 * the screen and make it active first, so focus and keys reach its boxes.
 */
#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace halvern;

namespace {

// The context's window title, which the close question is expected to carry as its own title.
const QString title = QStringLiteral("Halvern Software - Test Clinic");

// A small form of every kind of text box, a drop-down that takes no typing, and
// handlers as screens have them: one that clears the form (as Add or a successful
// Save), one that refuses and changes nothing (a failed check), one that fills
// the form with a record, and a save that leaves the form as it is.
class FormScreen : public Screen {
public:
    // The boxes start filled, so typed input is judged against set values, not empty ones.
    explicit FormScreen(AppContext& ctx)
        : Screen(ctx, QStringLiteral("form"))
    {
        setWindowTitle(QStringLiteral("Test Form"));
        auto* layout = new QVBoxLayout(this);
        line = new QLineEdit(QStringLiteral("Dental"));
        plain = new QPlainTextEdit(QStringLiteral("notes"));
        spin = new QSpinBox;
        spin->setRange(0, 999);
        spin->setValue(42);
        date = new QDateEdit(QDate(2026, 3, 14));
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        editable = new QComboBox;
        editable->setEditable(true);
        editable->addItems({QStringLiteral("Cash"), QStringLiteral("Card")});
        list = new QComboBox;
        list->addItems({QStringLiteral("Select"), QStringLiteral("Booked"), QStringLiteral("Waiting")});
        search = new QLineEdit;
        // The search box is excluded, so typing in it never counts as unsaved input.
        ignoreTypedInput(search);
        for (QWidget* w : std::initializer_list<QWidget*> {line, plain, spin, date, editable, list, search})
            layout->addWidget(w);
    }

    // When a handler run through guarded completes, the form no longer counts as unsaved, as the
    // cleared and record-shown rows expect.
    void clearForm()
    {
        guarded([&] {
            line->clear();
            plain->clear();
            spin->setValue(0);
            date->setDate(QDate(2000, 1, 1));
            editable->setEditText(QString());
        });
    }
    void refuse()
    {
        // A call to information inside a handler is a refusal, and the typed input still counts as
        // unsaved afterwards.
        guarded([&] { information(QStringLiteral("Enter the name")); });
    }
    void fail()
    {
        // guarded catches the exception, and the input stays unsaved, as the failed-handler rows
        // expect.
        guarded([&] { throw std::runtime_error("disk full"); });
    }
    void showRecord()
    {
        guarded([&] {
            line->setText(QStringLiteral("Ortho"));
            plain->setPlainText(QStringLiteral("other notes"));
            spin->setValue(7);
            date->setDate(QDate(2025, 1, 2));
            editable->setEditText(QStringLiteral("Card"));
        });
    }
    void saveKeepingTheForm()
    {
        // markInputSaved ends the unsaved state without touching any box.
        guarded([&] { markInputSaved(); });
    }

    QLineEdit* line;
    QPlainTextEdit* plain;
    QSpinBox* spin;
    QDateEdit* date;
    QComboBox* editable;
    QComboBox* list;
    QLineEdit* search;
};

// Any name not listed, "search" among them, gives the search box.
QWidget* box(FormScreen& s, const QString& name)
{
    if (name == "line")
        return s.line;
    if (name == "plain")
        return s.plain;
    if (name == "spin")
        return s.spin;
    if (name == "date")
        return s.date;
    if (name == "editable")
        return s.editable;
    if (name == "list")
        return s.list;
    return s.search;
}

// Types into a box as the user does: the focus first, then the keys. A date box
// takes a step of its year instead, its sections being full.
void typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    // End comes first, so the typed text is added after the starting text and not before it.
    QTest::keyClick(w, Qt::Key_End);
    // With the cursor at the end, Up steps the date's last section, its year, by one.
    if (qobject_cast<QDateEdit*>(w))
        QTest::keyClick(w, Qt::Key_Up);
    else
        QTest::keyClicks(w, text);
}

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What counts as typed input that is not saved.
    void unsavedInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("unsaved");
        // Each box is typed into and then followed by one handler or an undo; only the plain
        // typed, refused and failed rows leave input unsaved.
        for (const char* b : {"line", "plain", "spin", "date", "editable"}) {
            const QString name = QLatin1String(b);
            QTest::newRow(qPrintable(name + ": typed")) << name << "" << true;
            QTest::newRow(qPrintable(name + ": typed, check refused")) << name << "refuse" << true;
            QTest::newRow(qPrintable(name + ": typed, handler failed")) << name << "fail" << true;
            QTest::newRow(qPrintable(name + ": typed, form cleared")) << name << "clear" << false;
            QTest::newRow(qPrintable(name + ": typed, record shown")) << name << "show" << false;
            QTest::newRow(qPrintable(name + ": typed, saved")) << name << "save" << false;
            // Backspace after typing "1" brings back the starting text, which then counts as not
            // typed.
            if (name != "date") // a date box has no way back by keys alone
                QTest::newRow(qPrintable(name + ": typed, then typed back")) << name << "undo" << false;
        }
        QTest::newRow("drop-down chosen with the keyboard") << "list"
                                                            << "" << false;
        QTest::newRow("search box") << "search"
                                    << "" << false;
        // The rows from here check changes that are not typing into the form: a change made in
        // code, a box made read-only, a drop-down choice and typing in a dialog.
        QTest::newRow("set by the program only") << "program"
                                                 << "" << false;
        QTest::newRow("typed, then made read-only") << "line"
                                                    << "readonly" << false;
        QTest::newRow("typed in a dialog of the screen") << "dialog"
                                                         << "" << false;
    }
    void unsavedInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, then);
        QFETCH(bool, unsaved);
        ScriptedMessenger messenger;
        // No database is opened, because the screen's handling of input needs only the messenger
        // and the globals.
        AppContext ctx(QSqlDatabase(), messenger);
        ctx.globals().windowTitle = title;
        FormScreen s(ctx);
        s.show();
        // The window must be active so that setFocus takes effect and key clicks reach the focused
        // box.
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // A shown screen that still holds its starting values has nothing unsaved.
        QVERIFY(!s.hasUnsavedInput());
        if (box == "program") {
            s.line->setText(QStringLiteral("Set by a timer"));
            s.plain->setPlainText(QStringLiteral("loaded"));
        } else if (box == "dialog") {
            // A window of its own (a folder chooser, a question) is not the screen's form.
            QDialog dialog(&s);
            auto* name = new QLineEdit(&dialog);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            typeInto(name, "Gulf");
            QCOMPARE(name->text(), QStringLiteral("Gulf"));
            QVERIFY(!s.hasUnsavedInput());
        } else if (box == "list") {
            s.list->setFocus();
            // Down on a non-editable combo box moves its choice to index 1, and this does not
            // count as typed input.
            QTest::keyClick(s.list, Qt::Key_Down);
            QCOMPARE(s.list->currentIndex(), 1);
        } else {
            QWidget* w = ::box(s, box);
            typeInto(w, "1");
            if (then == "undo") {
                QTest::keyClick(w, Qt::Key_Backspace);
            } else if (then == "clear") {
                s.clearForm();
            } else if (then == "show") {
                s.showRecord();
            } else if (then == "save") {
                s.saveKeepingTheForm();
            } else if (then == "refuse") {
                s.refuse();
            } else if (then == "fail") {
                s.fail();
            } else if (then == "readonly") {
                // A box made read-only after typing no longer counts, even though its text still
                // differs.
                s.line->setReadOnly(true);
            }
        }
        QCOMPARE(s.hasUnsavedInput(), unsaved);
    }

    // Closing asks while typed input is unsaved; "No" keeps the screen and what was typed.
    void closingAsks_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        // Each row gives whether input is typed, the scripted answer, and whether the close is
        // expected to succeed.
        QTest::newRow("nothing typed: no question") << false << false << true;
        QTest::newRow("typed, Yes") << true << true << true;
        QTest::newRow("typed, No") << true << false << false;
    }
    void closingAsks()
    {
        QFETCH(bool, typed);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        ScriptedMessenger messenger;
        AppContext ctx(QSqlDatabase(), messenger);
        ctx.globals().windowTitle = title;
        auto* s = new FormScreen(ctx);
        // The screen is kept alive after close so the test can read its state and delete it at the
        // end.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QApplication::setActiveWindow(s);
        QVERIFY(QTest::qWaitForWindowActive(s));
        // The leading space makes the box read "Dental Surgery", which the No row checks after the
        // refused close.
        if (typed)
            typeInto(s->line, " Surgery");
        // The answer is queued before close, since the question is asked inside close.
        messenger.answer({answer});
        // close returns false when the question is answered No, and the screen stays visible.
        QCOMPARE(s->close(), closes);
        QCOMPARE(s->isVisible(), !closes);
        if (typed) {
            QCOMPARE(messenger.messages().size(), 1);
            QVERIFY(messenger.last()->question);
            QCOMPARE(messenger.last()->title, title);
            // The question names the screen by its own window title, not by the context's title.
            QCOMPARE(messenger.lastText(),
                QStringLiteral("Test Form holds input that has not been saved.\nClose it and lose that input?"));
        } else {
            QVERIFY(messenger.messages().isEmpty());
        }
        if (!closes) {
            QCOMPARE(s->line->text(), QStringLiteral("Dental Surgery"));
            QVERIFY(s->hasUnsavedInput());
            // Asked again at the next try, and closed after a Yes without a second question.
            messenger.clear();
            messenger.answer({true});
            // The second close asks once more and closes on Yes; a message count of 1 shows it
            // asked a single time.
            QVERIFY(s->close());
            QCOMPARE(messenger.messages().size(), 1);
        }
        // Once allowed, closing does not ask again.
        messenger.clear();
        s->show();
        // After closeWithoutQuestion, the next close passes without any question.
        s->closeWithoutQuestion();
        QVERIFY(s->close());
        QVERIFY(messenger.messages().isEmpty());
        // The screen is deleted here because delete-on-close was turned off above.
        delete s;
    }
};

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
