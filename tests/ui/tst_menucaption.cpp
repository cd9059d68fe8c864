/*
 * Data-driven tests that fix how MenuCaption::parse splits a raw menu caption into a kind, text,
 * shortcut, icon number, status flag, display caption and hot-key position, and how it reads a
 * side-bar specification. Each _data slot fills a table of rows, and its paired slot fetches the
 * raw string, parses it once and compares each accessor with that row's columns. Two further
 * tables cover iconIndex, which bounds an icon number by the size of an image list, and plainText,
 * which renders a caption as a plain platform menu would show it. The cases run without any
 * application object.
 */
#include "ui/menus/MenuCaption.h"

#include <QtTest>

using namespace halvern;

using Kind = MenuCaption::Kind;
using Source = MenuCaption::SideBarSource;
using Back = MenuCaption::BackMode;

// The enums must be registered as metatypes before QTest::addColumn and QTEST can use them as
// column types; without these lines the Kind, Source and Back columns do not compile.
Q_DECLARE_METATYPE(halvern::MenuCaption::Kind)
Q_DECLARE_METATYPE(halvern::MenuCaption::SideBarSource)
Q_DECLARE_METATYPE(halvern::MenuCaption::BackMode)

class tst_MenuCaption : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs each slot with the _data slot of the same name: the data slot runs first, and
    // the test slot then runs once for every row it added.
    void items_data();
    void items();
    void sideBars_data();
    void sideBars();
    void iconIndexWithinImageList_data();
    void iconIndexWithinImageList();
    void plainText_data();
    void plainText();
};

// Rows for ordinary items and separators, each giving the expected result of every accessor for
// one raw caption.
void tst_MenuCaption::items_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("caption");
    // Position in the caption where the shortcut begins, or 0 when there is no shortcut.
    QTest::addColumn<int>("hotKeyPos");

    // Every separator row expects StatusSeparator; the icon flags y and n come from a "|Y" or "|N"
    // suffix inside the icon prefix.
    const int sep = MenuCaption::StatusSeparator;
    const int y = MenuCaption::StatusIconY;
    const int n = MenuCaption::StatusIconN;
    // Builds an item row from only the raw string and its expected split. The caption is the text,
    // a blank and the key, and the hot-key position is just past that blank: "Exit" with "Ctrl+Q"
    // gives caption "Exit Ctrl+Q" and position 4 + 1 = 5. With no key the caption is the text
    // alone and the position is 0.
    auto item = [](const char* name, const QString& raw, const QString& text, const QString& key = QString(),
                    int icon = 0, int status = 0) {
        const QString caption = key.isEmpty() ? text : text + u' ' + key;
        const int pos = key.isEmpty() ? 0 : int(text.size()) + 1;
        // Rows made by this lambda always expect Kind::Item; separator rows are written out in
        // full below.
        QTest::newRow(name) << raw << Kind::Item << text << key << icon << status << caption << pos;
    };

    // The main window's captions, as written and as the platform reports those with a shortcut key.
    item("log out", "Log Out ...", "Log Out ...");
    // A Tab splits the caption: the text is what comes before it and the key is what comes after.
    item("exit", "Exit\tCtrl+Q", "Exit", "Ctrl+Q");
    item("clinic data", "Clinic Data\tCtrl+E", "Clinic Data", "Ctrl+E");
    item("treatments", "Treatments\tCtrl+T", "Treatments", "Ctrl+T");
    // The doubled ampersand reaches the text unchanged; parse does not reduce it to one.
    item("doctors", "Doctors && Staff\tCtrl+D", "Doctors && Staff", "Ctrl+D");
    item("insurances", "Insurances\tCtrl+F", "Insurances", "Ctrl+F");
    item("insurance prices", "Insurance Prices\tCtrl+I", "Insurance Prices", "Ctrl+I");
    item("expense category", "Expense Category\tCtrl+X", "Expense Category", "Ctrl+X");
    item("disease classification", "Disease Classification\tCtrl+L", "Disease Classification", "Ctrl+L");
    item("access rights", "Access Rights\tCtrl+W", "Access Rights", "Ctrl+W");
    item("patient file", "Patient File\tF3", "Patient File", "F3");
    item("medical records", "Patient Medical Records\tF4", "Patient Medical Records", "F4");
    item("photo records", "Patient Photo Records\tF7", "Patient Photo Records", "F7");
    item("daily appointments", "Daily Appointments\tF6", "Daily Appointments", "F6");
    // The text keeps its case as written.
    item("invoices", "invoices\tF8", "invoices", "F8");
    item("expenses", "Expenses\tF9", "Expenses", "F9");
    item("yearly sales", "Yearly Sales\tCtrl+P", "Yearly Sales", "Ctrl+P");
    item("yearly expenses", "Yearly Expenses", "Yearly Expenses");
    item("profit and loss", "Profit && Loss", "Profit && Loss");
    item("refresh", "Refresh\tF5", "Refresh", "F5");
    // A leading "{IMG:n}" is removed from the text and its number becomes the icon.
    item("backup", "{IMG:9}Backup Database\tCtrl+B", "Backup Database", "Ctrl+B", 9);
    item("restore", "{IMG:13}Restore Database\tCtrl+R", "Restore Database", "Ctrl+R", 13);
    item("calculator", "{IMG:10}Calculator", "Calculator", QString(), 10);
    item("notepad", "{IMG:8}Notepad", "Notepad", QString(), 8);
    item("security policy", "{IMG:3}Security Policy", "Security Policy", QString(), 3);
    item("reminder", "{IMG:31}Reminder Of the Day", "Reminder Of the Day", QString(), 31);
    item("system information", "System Information", "System Information");
    item("explorer", "{IMG:6}Windows Explorer", "Windows Explorer", QString(), 6);
    item("on-screen keyboard", "{IMG:24}On-Screen Keyboard", "On-Screen Keyboard", QString(), 24);
    item("solitaire", "{IMG:25}Solitaire", "Solitaire", QString(), 25);
    item("minesweeper", "{IMG:26}Minesweeper", "Minesweeper", QString(), 26);
    item("send message", "{IMG:30}Send Message to Network Computer", "Send Message to Network Computer", QString(), 30);
    item("cascade", "Cascade", "Cascade");
    item("tile horizontal", "Tile Horizontal", "Tile Horizontal");
    item("tile vertical", "Tile Vertical", "Tile Vertical");
    item("arrange icon", "Arrange Icon", "Arrange Icon");
    item("keyboard help", "{IMG:18}Keyboard Help", "Keyboard Help", QString(), 18);
    item("help", "Help\tF1", "Help", "F1");
    item("start up tips", "{IMG:32}Show Start up Tips", "Show Start up Tips", QString(), 32);
    item("about", "{IMG:19}About\tCtrl+A", "About", "Ctrl+A", 19);
    // A lone dash is a plain separator: no text, an empty caption and position 0.
    QTest::newRow("tools separator") << "-" << Kind::Separator << ""
                                     << "" << 0 << sep << "" << 0;
    // A dash followed by words is a captioned separator, whose caption carries two trailing
    // blanks.
    QTest::newRow("microsoft tools") << "-Microsoft Tools" << Kind::CaptionedSeparator << "Microsoft Tools"
                                     << "" << 0 << sep << "Microsoft Tools  " << 0;
    QTest::newRow("games") << "-Games" << Kind::CaptionedSeparator << "Games"
                           << "" << 0 << sep << "Games  " << 0;

    // A Tab wins over every other rule.
    item("tab keeps ctrl in text", "Open CTRL+X\tF2", "Open CTRL+X", "F2");
    // Everything after the Tab is the key, even if it holds two key names.
    item("tab keeps everything after it", "Cut\tShift+Del Ctrl+X", "Cut", "Shift+Del Ctrl+X");
    // Both parts are trimmed of blanks around the Tab.
    item("tab parts trimmed", "  Print \t Ctrl+P ", "Print", "Ctrl+P");

    // Without a Tab: CTRL+, then SHIFT+, then ALT+, from the first found to the end.
    item("ctrl", "Exit CTRL+Q", "Exit", "CTRL+Q");
    item("ctrl lower case", "Save ctrl+s", "Save", "ctrl+s");
    // CTRL+ is looked for before SHIFT+, so the split falls at CTRL+ and the "SHIFT+" before it
    // stays in the text.
    item("ctrl preferred to shift before it", "Select All SHIFT+CTRL+A", "Select All SHIFT+", "CTRL+A");
    item("shift", "Insert Row Shift+Ins", "Insert Row", "Shift+Ins");
    item("alt", "Next Page Alt+N", "Next Page", "Alt+N");
    // The key runs from the first match to the end of the caption, so the trailing word is part of
    // it.
    item("ctrl anywhere", "Copy CTRL+C now", "Copy", "CTRL+C now");

    // Otherwise a final F1..F15.
    item("f5", "Refresh F5", "Refresh", "F5");
    item("f1 lower case", "Help f1", "Help", "f1");
    item("f15", "Find Next F15", "Find Next", "F15");
    // F11 is read as one key, not as F1 followed by a digit.
    item("f11 not f1", "Full Screen F11", "Full Screen", "F11");
    // Only F1 to F15 count, so F16 and F0 stay in the text and no key is split off.
    item("f16 is not a key", "Find F16", "Find F16");
    item("f0 is not a key", "Key F0", "Key F0");
    // An F key counts only at the end of the caption.
    item("f not final", "F5 Refresh", "F5 Refresh");

    // Otherwise a final key name after a blank.
    item("del", "Remove DEL", "Remove", "DEL");
    item("ins", "Insert ins", "Insert", "ins");
    item("home", "First Page HOME", "First Page", "HOME");
    item("end", "Last Page End", "Last Page", "End");
    item("pgup", "Page Up PGUP", "Page Up", "PGUP");
    item("pgdn", "Page Down pgdn", "Page Down", "pgdn");
    // "Model" ends in "del" but has no blank before it, so no key is found.
    item("key name needs a blank", "Model", "Model");
    // "Delete" starts the caption rather than ending it, so it is not split off.
    item("key name only at the end", "Delete Entry", "Delete Entry");

    // Icons.
    item("img 0 keeps text", "{IMG:0}Plain", "Plain");
    // parse keeps a large icon number as it is; bounding it by the image list is left to
    // iconIndex.
    item("img beyond the list keeps number", "{IMG:99}Far", "Far", QString(), 99);
    item("img keyword lower case", "{img:9}Backup", "Backup", QString(), 9);
    // A "|Y" or "|N" flag, in either case, sets the status to StatusIconY or StatusIconN.
    item("img flag y", "{IMG:9|Y}Backup", "Backup", QString(), 9, y);
    item("img flag n lower case", "{IMG:9|n}Backup", "Backup", QString(), 9, n);
    // An unreadable number still has its prefix removed, and the icon stays 0.
    item("img unreadable number", "{IMG:x}Odd", "Odd");
    // Without a closing brace nothing counts as a prefix, and the whole string is text.
    item("img without closing brace", "{IMG:9 Backup", "{IMG:9 Backup");
    // The icon prefix is recognised only at the start of the caption.
    item("img not at start", "Backup {IMG:9}", "Backup {IMG:9}");
    item("img with shortcut", "{IMG:9}Backup CTRL+B", "Backup", "CTRL+B", 9);
    // An icon prefix before a dash is dropped: the result is a captioned separator with icon 0.
    QTest::newRow("img on separator") << "{IMG:9}-Games" << Kind::CaptionedSeparator << "Games"
                                      << "" << 0 << sep << "Games  " << 0;
    // A prefix with nothing after it leaves an empty caption, which is a plain separator.
    QTest::newRow("img alone") << "{IMG:9}" << Kind::Separator << ""
                               << "" << 0 << sep << "" << 0;

    // Separators.
    QTest::newRow("empty") << "" << Kind::Separator << ""
                           << "" << 0 << sep << "" << 0;
    // A dash followed only by blanks has no caption once trimmed, so it is a plain separator.
    QTest::newRow("dash and blanks") << "-  " << Kind::Separator << ""
                                     << "" << 0 << sep << "" << 0;
    QTest::newRow("blanks only") << "   " << Kind::Separator << ""
                                 << "" << 0 << sep << "" << 0;
    // No text before the Tab makes a separator, and the key after the Tab is dropped.
    QTest::newRow("shortcut only") << "\tCtrl+Q" << Kind::Separator << ""
                                   << "" << 0 << sep << "" << 0;
    // A captioned separator never keeps a shortcut; the Tab part is discarded.
    QTest::newRow("captioned separator drops shortcut") << "-Games\tF2" << Kind::CaptionedSeparator << "Games"
                                                        << "" << 0 << sep << "Games  " << 0;
    // Only a leading dash makes a separator; a dash inside the text is kept.
    item("dash inside text", "Year-End Report", "Year-End Report");
    item("text trimmed", "   Spaced   ", "Spaced");
}

// Parses each raw caption once and checks every accessor against its row.
void tst_MenuCaption::items()
{
    QFETCH(QString, raw);
    const MenuCaption c = MenuCaption::parse(raw);
    QTEST(c.kind(), "kind");
    QTEST(c.text(), "text");
    QTEST(c.shortcut(), "shortcut");
    QTEST(c.icon(), "icon");
    QTEST(c.status(), "status");
    QTEST(c.caption(), "caption");
    QTEST(c.hotKeyPos(), "hotKeyPos");
    // None of these rows is a side-bar specification.
    QVERIFY(!c.isSideBar());
}

// Rows for "{SIDEBAR:...}" specifications. The first value names the source, and the rest are
// bar-separated attributes whose keywords match in any case.
void tst_MenuCaption::sideBars_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("styles"); // b i u g
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fore");
    QTest::addColumn<Back>("backMode");
    QTest::addColumn<int>("back");
    // Width of the bar in pixels; 32 unless a WIDTH attribute is given.
    QTest::addColumn<int>("width");

    // A full specification: BOLD sets b and Gradient sets g, and the numeric Bcolor selects
    // Back::Value.
    QTest::newRow("system task")
        << "{SIDEBAR:TEXT|CAPTION:SYSTEM TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}"
        << Source::Text << "SYSTEM TASK"
        << "Arial"
        << "bg" << 10 << 16777215 << Back::Value << 255 << 32;
    QTest::newRow("masters")
        << "{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:8388608|Gradient}"
        << Source::Text << "MASTERS"
        << "Arial"
        << "bg" << 12 << 16777215 << Back::Value << 8388608 << 32;
    // With no attributes: font Arial, size 12, fore colour 0, the menu's own colour behind, width
    // 32 and no styles.
    QTest::newRow("defaults") << "{SIDEBAR:TEXT}" << Source::Text << ""
                              << "Arial"
                              << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    // "none" as the back colour keeps MenuColour. Keywords are lower case here, but the caption's
    // value keeps its case.
    QTest::newRow("keywords any case, caption case kept")
        << "{sidebar:text|caption:Mixed Case|font:Tahoma|italic|underline|fsize:8|fcolor:65280|bcolor:none|width:40}"
        << Source::Text << "Mixed Case"
        << "Tahoma"
        << "iu" << 8 << 65280 << Back::MenuColour << 0 << 40;
    // Only the first colon separates an attribute from its value, so the caption keeps its inner
    // colons and ends at the next bar.
    QTest::newRow("caption with colon ends at bar")
        << "{SIDEBAR:TEXT|CAPTION:Time: 10:30|BOLD}" << Source::Text << "Time: 10:30"
        << "Arial"
        << "b" << 12 << 0 << Back::MenuColour << 0 << 32;
    // Font size is held to 4..24: below 4, including 0 and an unreadable value, gives the default
    // 12, and above 24 gives 24.
    QTest::newRow("fsize below 4 is 12") << "{SIDEBAR:TEXT|FSIZE:3}" << Source::Text << ""
                                         << "Arial"
                                         << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("fsize 4 kept") << "{SIDEBAR:TEXT|FSIZE:4}" << Source::Text << ""
                                  << "Arial"
                                  << "" << 4 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("fsize 0 is 12") << "{SIDEBAR:TEXT|FSIZE:0}" << Source::Text << ""
                                   << "Arial"
                                   << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("fsize 24 kept") << "{SIDEBAR:TEXT|FSIZE:24}" << Source::Text << ""
                                   << "Arial"
                                   << "" << 24 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("fsize above 24 is 24") << "{SIDEBAR:TEXT|FSIZE:30}" << Source::Text << ""
                                          << "Arial"
                                          << "" << 24 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("fsize unreadable is 12") << "{SIDEBAR:TEXT|FSIZE:big}" << Source::Text << ""
                                            << "Arial"
                                            << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    // "Back" in any case selects PictureCorner, so the bar takes the picture's corner colour.
    QTest::newRow("bcolor back") << "{SIDEBAR:TEXT|BCOLOR:Back}" << Source::Text << ""
                                 << "Arial"
                                 << "" << 12 << 0 << Back::PictureCorner << 0 << 32;
    QTest::newRow("bcolor blue") << "{SIDEBAR:TEXT|BCOLOR:16711680}" << Source::Text << ""
                                 << "Arial"
                                 << "" << 12 << 0 << Back::Value << 16711680 << 32;
    // A back colour that is not a number leaves MenuColour in place.
    QTest::newRow("bcolor unreadable keeps menu colour") << "{SIDEBAR:TEXT|BCOLOR:red}" << Source::Text << ""
                                                         << "Arial"
                                                         << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    // A negative width becomes 0, so no bar is drawn.
    QTest::newRow("negative width is none") << "{SIDEBAR:TEXT|WIDTH:-5}" << Source::Text << ""
                                            << "Arial"
                                            << "" << 12 << 0 << Back::MenuColour << 0 << 0;
    // An unknown keyword is skipped, and the attributes after it are still read.
    QTest::newRow("unknown attribute ignored") << "{SIDEBAR:TEXT|SHADOW|CAPTION:X}" << Source::Text << "X"
                                               << "Arial"
                                               << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    // A numeric source is a picture number; the number itself is checked by data tag in sideBars.
    QTest::newRow("picture number") << "{SIDEBAR:12|BCOLOR:BACK|WIDTH:24}" << Source::PictureNumber << ""
                                    << "Arial"
                                    << "" << 12 << 0 << Back::PictureCorner << 0 << 24;
    // Any other source names a control, with an optional index in parentheses; without one the
    // index is -1.
    QTest::newRow("control") << "{SIDEBAR:picLogo}" << Source::Control << ""
                             << "Arial"
                             << "" << 12 << 0 << Back::MenuColour << 0 << 32;
    QTest::newRow("control with index") << "{SIDEBAR:picLogo(2)|WIDTH:40}" << Source::Control << ""
                                        << "Arial"
                                        << "" << 12 << 0 << Back::MenuColour << 0 << 40;
}

// Side bars carry StatusSideBar and an empty display caption, whatever their own caption says.
void tst_MenuCaption::sideBars()
{
    QFETCH(QString, raw);
    // Styles are fetched by hand because each flag is compared with one letter in the string.
    QFETCH(QString, styles);
    const MenuCaption c = MenuCaption::parse(raw);
    QVERIFY(c.isSideBar());
    QCOMPARE(c.status(), int(MenuCaption::StatusSideBar));
    QVERIFY(c.caption().isEmpty());
    const MenuCaption::SideBar& bar = c.sideBar();
    QTEST(bar.source, "source");
    QTEST(bar.caption, "caption");
    QTEST(bar.fontName, "font");
    QCOMPARE(bar.bold, styles.contains(u'b'));
    QCOMPARE(bar.italic, styles.contains(u'i'));
    QCOMPARE(bar.underline, styles.contains(u'u'));
    QCOMPARE(bar.gradient, styles.contains(u'g'));
    QTEST(bar.fontSize, "size");
    QTEST(bar.foreColor, "fore");
    QTEST(bar.backMode, "backMode");
    // The back colour is checked only in Value mode; the other rows put 0 in that column, and it
    // is not compared.
    if (bar.backMode == Back::Value)
        QTEST(bar.backColor, "back");
    QTEST(bar.width, "width");

    // Fields with no column are checked by data tag, so renaming one of these rows silently skips
    // its check.
    if (QTest::currentDataTag() == QByteArray("picture number"))
        QCOMPARE(bar.pictureNumber, 12);
    if (QTest::currentDataTag() == QByteArray("control with index")) {
        QCOMPARE(bar.controlName, QStringLiteral("picLogo"));
        QCOMPARE(bar.controlIndex, 2);
    }
    if (QTest::currentDataTag() == QByteArray("control")) {
        QCOMPARE(bar.controlName, QStringLiteral("picLogo"));
        QCOMPARE(bar.controlIndex, -1);
    }
}

// iconIndex keeps an icon number only if it lies within 1 to the number of images, and gives 0
// otherwise.
void tst_MenuCaption::iconIndexWithinImageList_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << "{IMG:1}A" << 36 << 1;
    QTest::newRow("last") << "{IMG:36}A" << 36 << 36;
    // 37 with 36 images is beyond the list. Zero, an empty list and a caption with no icon also
    // give 0.
    QTest::newRow("beyond the list") << "{IMG:37}A" << 36 << 0;
    QTest::newRow("zero") << "{IMG:0}A" << 36 << 0;
    QTest::newRow("empty list") << "{IMG:1}A" << 0 << 0;
    QTest::newRow("no icon") << "Refresh" << 36 << 0;
    // A separator never shows an icon, even with a valid prefix.
    QTest::newRow("separator") << "{IMG:9}-Games" << 36 << 0;
}

void tst_MenuCaption::iconIndexWithinImageList()
{
    QFETCH(QString, raw);
    QFETCH(int, images);
    QTEST(MenuCaption::iconIndex(raw, images), "expected");
}

// plainText turns a raw caption into the text a plain menu shows, with a Tab before any shortcut.
void tst_MenuCaption::plainText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    // A side bar has nothing to show as an item.
    QTest::newRow("side bar shows nothing")
        << "{SIDEBAR:TEXT|CAPTION:SYSTEM TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}"
        << "";
    QTest::newRow("icon dropped") << "{IMG:9}Backup Database"
                                  << "Backup Database";
    // An existing Tab and shortcut pass through unchanged; only the icon prefix goes.
    QTest::newRow("tab kept for the shortcut column") << "{IMG:9}Backup Database\tCtrl+B"
                                                      << "Backup Database\tCtrl+B";
    // A shortcut found without a Tab is joined back on with a Tab.
    QTest::newRow("split shortcut gets a tab") << "Refresh F5"
                                               << "Refresh\tF5";
    QTest::newRow("separator caption") << "-Games"
                                       << "Games";
    QTest::newRow("plain separator") << "-"
                                     << "";
    // Doubled ampersands are left for the menu to interpret.
    QTest::newRow("ampersands kept") << "Doctors && Staff"
                                     << "Doctors && Staff";
}

void tst_MenuCaption::plainText()
{
    QFETCH(QString, raw);
    QTEST(MenuCaption::plainText(raw), "expected");
}

// Nothing tested here needs a QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(tst_MenuCaption)
#include "tst_menucaption.moc"
