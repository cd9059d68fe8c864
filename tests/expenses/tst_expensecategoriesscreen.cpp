// The expense category screen, used as the clinic's staff would: choosing a
// parent from the drop-down tree, typing names, Save, Edit and Print.
#include "ExpenseFixture.h"
#include "ScreenFixture.h"
#include "Widgets.h"

#include "expenses/ExpenseCategoriesScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace halvern;

namespace {

// The tree as indented names, depth by depth: "ROOT LEVEL|-Rent|--Sub".
QString treeText(const QTreeWidget* tree)
{
    // Builds one string for the whole tree so a single comparison checks every name, its depth and
    // the order of siblings together.
    QStringList lines;
    // The iterator walks the tree in pre-order, so each item comes straight after its parent and
    // before its own children, and collapsed branches are walked as well.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int depth = 0;
        // Depth is the number of ancestors: for Latex gloves the chain Gloves, Supplies, ROOT
        // LEVEL gives 3 and the line "---Latex gloves"; top items such as ROOT LEVEL get no dash.
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth, u'-') + (*it)->text(0);
    }
    return lines.join(u'|');
}

QTreeWidgetItem* node(const QTreeWidget* tree, const QString& text)
{
    // MatchRecursive searches every level, not only top items; with duplicate names the first
    // match found is returned.
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // Throwing ends the test function at once instead of going on with a null item.
    if (found.isEmpty())
        throw std::runtime_error(("no node " + text).toStdString());
    return found.first();
}

void clickNode(QTreeWidget* tree, const QString& text)
{
    // Clicks the item with a real mouse event on the viewport, so the screen reacts as it would to
    // a user, not to a programmatic selection.
    QTreeWidgetItem* item = node(tree, text);
    // visualItemRect is in viewport coordinates and can lie outside the visible area, so the item
    // is scrolled into view first; otherwise the click could land on empty space or on another
    // row.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Opens the real screen from the fixture's context and collects its widgets by their object names,
// so each test drives the form the way staff do.
struct Form {
    explicit Form(test::ScreenFixture& f)
        : screen(f.ctx)
    {
        screen.show();
        // Waits for the window to be exposed, because visibility checks and mouse clicks on the
        // trees rely on the widgets actually being shown.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        parent = test::child<QLineEdit>(&screen, "txt_exp_category");
        down = test::child<QToolButton>(&screen, "cmd_down");
        dropdown = test::child<QTreeWidget>(&screen, "trv_dropdown");
        name = test::child<QLineEdit>(&screen, "txt_exp_name");
        add = test::child<QPushButton>(&screen, "cmd_Add");
        edit = test::child<QPushButton>(&screen, "cmd_modify");
        save = test::child<QPushButton>(&screen, "cmd_save");
        print = test::child<QPushButton>(&screen, "cmd_print");
        tree = test::child<QTreeWidget>(&screen, "trv_exp_category");
    }
    void chooseParent(const QString& text)
    {
        // The drop-down tree is hidden until the down button is pressed; choosing a node must hide
        // it again, and both steps are verified here.
        QTest::mouseClick(down, Qt::LeftButton);
        QVERIFY(dropdown->isVisible());
        clickNode(dropdown, text);
        QVERIFY(!dropdown->isVisible());
    }
    void typeName(const QString& text)
    {
        // Clears the box with selectAll and Delete as key events rather than setText, so the
        // screen sees the same edits a typist makes; an empty or all-blank text is then typed as
        // given.
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, text);
    }

    ExpenseCategoriesScreen screen;
    QLineEdit* parent;
    QToolButton* down;
    QTreeWidget* dropdown;
    QLineEdit* name;
    QPushButton *add, *edit, *save, *print;
    QTreeWidget* tree;
};

// The tree both widgets show for the fixture: Supplies was inserted after Gloves and Gloves was
// then moved under it, yet it still sits above Gloves. Siblings come by name, Old things (out of
// use) is left out, and the expense with an unknown category adds no node.
const QString shownTree = "ROOT LEVEL|-Children's ward|-Rent|-Supplies|--Gloves|---Latex gloves";

qint64 parentOf(const QSqlDatabase& db, const QString& name)
{
    // Reads the stored parent id by name, so it assumes the name occurs only once in the table.
    return sql::scalar(db, "SELECT exp_parentid FROM EXPENSE_CATEGORY WHERE exp_name = ?", {name}).toLongLong();
}

// The fixture stores six categories; a count of 6 after an action means nothing was inserted.
int categoryRows(const QSqlDatabase& db) { return sql::scalar(db, "SELECT COUNT(*) FROM EXPENSE_CATEGORY").toInt(); }

} // namespace

class TestExpenseCategoriesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both trees show every category in use, though Supplies has a larger id than
    // its child Gloves, which has a child of its own.
    void opensWithTheWholeTree_data() { test::addEngineRows(); }
    // The fresh start: titles and button texts, both trees identical, the drop-down hidden, the
    // parent box read-only on ROOT LEVEL, the name empty, and neither Save nor Edit offered until
    // a name is typed or a category chosen.
    void opensWithTheWholeTree()
    {
        HALVERN_FRESH_DB(t);
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        QCOMPARE(s.screen.objectName(), QStringLiteral("frm_expense_category"));
        QCOMPARE(s.screen.windowTitle(), QStringLiteral("Expense Category"));
        QCOMPARE(s.screen.screenKey(), QStringLiteral("expense_category"));
        QCOMPARE(s.add->text(), QStringLiteral("Add"));
        QCOMPARE(s.edit->text(), QStringLiteral("Edit"));
        QCOMPARE(s.save->text(), QStringLiteral("Save"));
        QCOMPARE(s.print->text(), QStringLiteral("Print"));
        QCOMPARE(treeText(s.tree), shownTree);
        QCOMPARE(treeText(s.dropdown), shownTree);
        QVERIFY(!s.dropdown->isVisible());
        // The parent of Latex gloves is expanded on opening, so the deepest level is visible
        // without clicking.
        QVERIFY(node(s.tree, "Latex gloves")->parent()->isExpanded());
        QCOMPARE(node(s.tree, "Rent")->foreground(0).color(), QColor(Qt::blue));
        QVERIFY(s.parent->isReadOnly());
        QCOMPARE(s.parent->text(), QStringLiteral("ROOT LEVEL"));
        QVERIFY(s.name->text().isEmpty());
        QVERIFY(!s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
        QCOMPARE(f.messenger.texts(), QStringList());
    }

    // Save and Edit are never enabled together. Typed text enables Save, but an empty or all-blank
    // name does not; choosing a category from the tree enables Edit, and any further keystroke in
    // its name turns the form back to Save.
    void typingSwitchesBetweenSaveAndEdit()
    {
        test::TestDatabase t("sqlite");
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        s.typeName("X");
        QVERIFY(s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
        QTest::keyClick(s.name, Qt::Key_Backspace);
        QVERIFY(!s.save->isEnabled());
        s.typeName("   ");
        QVERIFY(!s.save->isEnabled());

        // The root cannot be chosen for a change.
        clickNode(s.tree, "ROOT LEVEL");
        QVERIFY(!s.edit->isEnabled());
        clickNode(s.tree, "Latex gloves");
        // Choosing a node fills the parent box with its parent's name and the name box with its
        // own, then moves the focus to the name.
        QCOMPARE(s.parent->text(), QStringLiteral("Gloves"));
        QCOMPARE(s.name->text(), QStringLiteral("Latex gloves"));
        QCOMPARE(QApplication::focusWidget(), s.name);
        QVERIFY(s.edit->isEnabled());
        QVERIFY(!s.save->isEnabled());
        QTest::keyClicks(s.name, "!");
        QVERIFY(s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
    }

    // Add starts a new category: neither Save nor Edit until a name is typed,
    // whichever of them the form offered before.
    void addWaitsForAName_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a category chosen for a change") << "chosen";
        QTest::newRow("a name typed") << "typed";
    }
    // Add clears both the parent and the name box. Unlike the opening state the parent box is left
    // empty, so a parent has to be chosen again before saving.
    void addWaitsForAName()
    {
        QFETCH(QString, before);
        test::TestDatabase t("sqlite");
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        if (before == "chosen")
            clickNode(s.tree, "Rent");
        else
            s.typeName("Water");
        QVERIFY(s.save->isEnabled() || s.edit->isEnabled());
        QTest::mouseClick(s.add, Qt::LeftButton);
        QVERIFY(s.name->text().isEmpty());
        QVERIFY(s.parent->text().isEmpty());
        QVERIFY(!s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
        s.chooseParent("Supplies");
        s.typeName("Masks");
        QVERIFY(s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
        QTest::mouseClick(s.save, Qt::LeftButton);
        // Masks must end up with the same parent as Gloves, that is under Supplies; the Rent row
        // must keep its name, showing that after Add, Save inserts a new row rather than renaming
        // the category chosen before.
        QCOMPARE(parentOf(t.db(), "Masks"), parentOf(t.db(), "Gloves"));
        QCOMPARE(sql::scalar(t.db(), "SELECT exp_name FROM EXPENSE_CATEGORY WHERE exp_name = 'Rent'").toString(),
            QStringLiteral("Rent"));
    }

    void checksRefuse_data()
    {
        QTest::addColumn<bool>("pressAdd");
        QTest::addColumn<QString>("parent"); // "" = none chosen
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Both boxes empty plus a blank name gives only the parent message, so the parent is
        // checked before the name and only the first refusal is shown.
        QTest::newRow("after Add no parent") << true << ""
                                             << "Toner"
                                             << "Please select the Expense Category"
                                             << "cmd_down";
        QTest::newRow("parent before name") << true << ""
                                            << " "
                                            << "Please select the Expense Category"
                                            << "cmd_down";
        QTest::newRow("blank name") << false << "Rent"
                                    << "   "
                                    << "Please type the Expense Name"
                                    << "txt_exp_name";
    }
    // Save is forced on to reach the screen's own checks; each refusal shows one information
    // message under the application title, puts the focus on the widget to fix and leaves the
    // table at its six rows.
    void checksRefuse()
    {
        test::TestDatabase t("sqlite");
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        QFETCH(bool, pressAdd);
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Form s(f);
        if (pressAdd)
            QTest::mouseClick(s.add, Qt::LeftButton);
        if (!parent.isEmpty())
            s.chooseParent(parent);
        s.typeName(name);
        // Blank names keep Save disabled; the checks stand behind it all the same.
        s.save->setEnabled(true);
        QTest::mouseClick(s.save, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList {message});
        QCOMPARE(f.messenger.last()->icon, Messenger::Icon::Information);
        QCOMPARE(f.messenger.last()->title, Messenger::applicationTitle());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(categoryRows(t.db()), 6);
    }

    void saveAddsUnderTheChosenParent_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // The stored name is trimmed and its first letter raised: "  cleaning  " becomes
            // "Cleaning".
            row("under the root, trimmed, upper first") << "ROOT LEVEL"
                                                        << "  cleaning  "
                                                        << "Cleaning";
            row("apostrophe") << "Supplies"
                              << "doctors' lounge"
                              << "Doctors' lounge";
            // A second Rent under Rent is accepted; names need not be unique.
            row("duplicate name allowed") << "Rent"
                                          << "Rent"
                                          << "Rent";
            // Latex gloves already sits three levels below the root, so the new category goes one
            // level deeper.
            row("third level") << "Latex gloves"
                               << "powder-free"
                               << "Powder-free";
        }
    }
    void saveAddsUnderTheChosenParent()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, parent);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test::addExpenseClinic(t.db());
        test::ScreenFixture f(t);
        Form s(f);
        QTest::mouseClick(s.add, Qt::LeftButton);
        QVERIFY(s.parent->text().isEmpty());
        s.chooseParent(parent);
        QCOMPARE(s.parent->text(), parent);
        QCOMPARE(QApplication::focusWidget(), s.name);
        s.typeName(typed);
        QTest::mouseClick(s.save, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(categoryRows(t.db()), 7);
        // The largest id is taken as the row just inserted, which relies on each new row getting a
        // larger id than the six fixture rows.
        const qint64 id = sql::scalar(t.db(), "SELECT MAX(exp_catId) FROM EXPENSE_CATEGORY").toLongLong();
        QCOMPARE(
            sql::scalar(t.db(), "SELECT exp_name FROM EXPENSE_CATEGORY WHERE exp_catId = ?", {id}).toString(), stored);
        // The root is stored as parent id 0. For other parents the smallest id with that name is
        // the fixture's row, which keeps the duplicate "Rent" case pointing at the original and
        // not at the new row.
        const QVariant parentId = parent == "ROOT LEVEL"
            ? QVariant(0)
            : sql::scalar(t.db(), "SELECT MIN(exp_catId) FROM EXPENSE_CATEGORY WHERE exp_name = ?", {parent});
        QCOMPARE(
            sql::scalar(t.db(), "SELECT exp_parentid FROM EXPENSE_CATEGORY WHERE exp_catId = ?", {id}).toLongLong(),
            parentId.toLongLong());
        // Reset: both trees hold it, the form is empty again.
        QVERIFY(!s.tree->findItems(stored, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        QVERIFY(!s.dropdown->findItems(stored, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        // After a successful Save the form returns to its opening state: the parent box shows ROOT
        // LEVEL again, not the empty text left by Add.
        QCOMPARE(s.parent->text(), QStringLiteral("ROOT LEVEL"));
        QVERIFY(s.name->text().isEmpty());
        QVERIFY(!s.save->isEnabled());
        QVERIFY(!s.edit->isEnabled());
    }

    // Edit moves the chosen category; under itself or its own descendant it is
    // refused, and the tree keeps every category.
    void editMovesButNeverIntoItsOwnSubtree_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<QString>("message"); // "" = moved
        QTest::addColumn<QString>("tree");
        const QString loop = "cannot be placed under itself or under one of its own sub-categories. "
                             "Please choose another Category.";
        for (const QString engine : {"sqlite", "postgresql"}) {
            auto row = [&](const char* tag) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + tag)) << engine;
            };
            // A moved category takes its subtree along: Latex gloves follows Gloves under Rent.
            row("under another") << "Gloves"
                                 << "Rent"
                                 << ""
                                 << "ROOT LEVEL|-Children's ward|-Rent|--Gloves|---Latex gloves|-Supplies";
            // Moved to the root, Latex gloves takes its place among the top siblings by name,
            // between Children's ward and Rent.
            row("to the root") << "Latex gloves"
                               << "ROOT LEVEL"
                               << ""
                               << "ROOT LEVEL|-Children's ward|-Latex gloves|-Rent|-Supplies|--Gloves";
            // Every refusal starts with the chosen category's name in quotes, followed by the
            // shared sentence; the trees stay as in shownTree.
            row("under itself") << "Gloves"
                                << "Gloves"
                                << "\"Gloves\" " + loop << shownTree;
            row("under its child") << "Supplies"
                                   << "Gloves"
                                   << "\"Supplies\" " + loop << shownTree;
            row("under its grandchild") << "Supplies"
                                        << "Latex gloves"
                                        << "\"Supplies\" " + loop << shownTree;
        }
    }
    void editMovesButNeverIntoItsOwnSubtree()
    {
        HALVERN_FRESH_DB(t);
        QFETCH(QString, category);
        QFETCH(QString, newParent);
        QFETCH(QString, message);
        QFETCH(QString, tree);
        test::addExpenseClinic(t.db());
        // The parent is read before the screen opens, so a refused move can be compared with the
        // stored state rather than with what the form shows.
        const qint64 before = parentOf(t.db(), category);
        test::ScreenFixture f(t);
        Form s(f);
        clickNode(s.tree, category);
        s.chooseParent(newParent);
        QVERIFY(s.edit->isEnabled());
        QTest::mouseClick(s.edit, Qt::LeftButton);
        // An empty message means the move was accepted: the parent id changed and Edit is
        // withdrawn. Otherwise nothing is stored, the focus goes to the down button to pick
        // another parent, and the chosen name stays in the box.
        if (message.isEmpty()) {
            QCOMPARE(f.messenger.texts(), QStringList());
            QVERIFY(parentOf(t.db(), category) != before);
            QVERIFY(!s.edit->isEnabled());
        } else {
            QCOMPARE(f.messenger.texts(), QStringList {message});
            QCOMPARE(f.messenger.last()->title, Messenger::applicationTitle());
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmd_down"));
            QCOMPARE(parentOf(t.db(), category), before);
            QCOMPARE(s.name->text(), category); // what was chosen stays
        }
        // Both the main tree and the drop-down are checked, so after a move they must be rebuilt
        // together.
        QCOMPARE(treeText(s.tree), tree);
        QCOMPARE(treeText(s.dropdown), tree);
    }

    void printHandsOverTheCategoryReport()
    {
        test::TestDatabase t("sqlite");
        test::ScreenFixture f(t);
        // No categories are added; Print must make one report request without needing any rows,
        // showing no message.
        f.ctx.globals().rightsString = "0000000"; // not gated
        Form s(f);
        QTest::mouseClick(s.print, Qt::LeftButton);
        QCOMPARE(f.messenger.texts(), QStringList());
        QCOMPARE(f.reports.requests.size(), 1);
        const ReportRequest& r = f.reports.requests.first();
        QCOMPARE(r.templateName, QStringLiteral("CRT_EXPENSE_CATEGORIES.rpt"));
        QCOMPARE(r.title, QStringLiteral("EXPENSES CATEGORY"));
        // The category report is requested with no selection filter and no formulas.
        QVERIFY(r.selection.isEmpty());
        QVERIFY(r.formulas.isEmpty());
    }
};

// QTEST_MAIN creates a full QApplication, which the screen's widgets need.
QTEST_MAIN(TestExpenseCategoriesScreen)
#include "tst_expensecategoriesscreen.moc"
