/*
 * Builds the constant description of the main window's menu bar: one MenuDef per menu, each
 * holding MenuEntry rows made by small helpers for side bars, screens, commands, inert entries and
 * separators. The helpers differ only in which MenuEntry fields they fill and which defaults they
 * keep, so the table can be read one row per entry. The table is built once, on the first call,
 * and handed out by reference. Screen rows carry only a key, and the screen's rights test is
 * looked up by that key elsewhere.
 */
#include "app/MenuTable.h"

#include "core/ScreenKeys.h"

#include <QCoreApplication>

namespace halvern {

namespace {

// Builds the skin's side-bar instruction from a caption, a size and a background colour; the font,
// bold style, text colour and gradient are the same for every bar. For example, sideBar("HELP",
// 10, 12582912) gives "{SIDEBAR:TEXT|CAPTION:HELP|...|Fsize:10|...|Bcolor:12582912|Gradient}".
QString sideBar(const char* caption, int size, int backColour)
{
    // Each chained arg() fills the lowest-numbered marker still left, so a caption that itself
    // held a % marker would be filled by the later arguments; none of the table's bar captions
    // holds one.
    return QStringLiteral("{SIDEBAR:TEXT|CAPTION:%1|Font:Arial|BOLD|Fsize:%2|Fcolor:16777215|Bcolor:%3|Gradient}")
        .arg(QLatin1String(caption))
        .arg(size)
        .arg(backColour);
}

// Only kind, name and caption are set, so shortcut and key stay empty, right stays 0 and hidden
// stays false; unlike the other captions, the bar text is not marked for translation.
MenuEntry bar(const char* name, const char* caption, int size, int colour)
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::SideBar;
    entry.name = QLatin1String(name);
    entry.caption = sideBar(caption, size, colour);
    return entry;
}

// The rights position of a screen comes from its catalogue entry.
MenuEntry screen(const char* name, const char* caption, const char* shortcut, const QString& key)
{
    // hidden keeps its default of false, so no screen row is hidden; the key both opens the screen
    // and finds the screen's catalogue row.
    return {MenuEntry::Kind::Screen, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), 0, key};
}

// key names a main-window command from the actions namespace. A right above 0 is the rights
// position that command tests, as Access Rights and About do with 1. hidden lets a row such as Log
// Out stay in the table without being shown.
MenuEntry action(
    const char* name, const char* caption, const char* shortcut, const QString& key, int right = 0, bool hidden = false)
{
    return {MenuEntry::Kind::Action, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), right, key,
        hidden};
}

// Unlike the other helpers, inert rows default to hidden, and no call overrides it, so every inert
// row in the table is hidden; the Disease Classification row still carries Ctrl+L in its shortcut
// field.
MenuEntry inert(const char* name, const char* caption, const char* shortcut = "", bool hidden = true)
{
    return {
        MenuEntry::Kind::Inert, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), 0, {}, hidden};
}

// Separators never get a shortcut or key. The caption "-" is a plain line, while a "-text" caption
// such as "-Games" is a labelled separator; the table passes hidden for both labelled ones.
MenuEntry separator(const char* name, const char* caption = "-", bool hidden = false)
{
    return {MenuEntry::Kind::Separator, QLatin1String(name), QLatin1String(caption), {}, 0, {}, hidden};
}

} // namespace

// A function-local static, built once on the first call and kept for the program's life, so
// references into it stay valid. QT_TRANSLATE_NOOP leaves each literal unchanged and only marks it
// under the context "MenuTable", so the code that shows a caption must translate it with that same
// context. The third MenuDef value is hidden, and the Windows menu is the only menu that sets it.
const QList<MenuDef>& mainMenuTable()
{
    // Captions are marked for translation here and translated where they are shown. A "&" marks the
    // letter that chooses the entry with Alt (or in an open menu), "&&" is one ampersand.
    // Side-bar colours are BGR decimal values, as the skin reads them.
    static const QList<MenuDef> menus = {
        {"mnu_sys_task", QT_TRANSLATE_NOOP("MenuTable", "&System Task"), false,
            {bar("mnu_sys_task_bar", "SYSTEM TASK", 10, 255),
                action("mnu_log_out", QT_TRANSLATE_NOOP("MenuTable", "&Log Out ..."), "", actions::logOut, 0, true),
                action("mnu_close_screen", QT_TRANSLATE_NOOP("MenuTable", "&Close Screen"), "Ctrl+F4",
                    actions::closeScreen),
                action("mnu_exit", QT_TRANSLATE_NOOP("MenuTable", "E&xit"), "Ctrl+Q", actions::exit)}},
        {"mnu_admin", QT_TRANSLATE_NOOP("MenuTable", "&Masters"), false,
            {bar("mnu_admin_bar", "MASTERS", 12, 8388608),
                screen("mnu_setup", QT_TRANSLATE_NOOP("MenuTable", "&Clinic Data"), "Ctrl+E", keys::setup),
                screen("mnu_treatments", QT_TRANSLATE_NOOP("MenuTable", "&Treatments"), "Ctrl+T", keys::treatments),
                screen("mnu_employees", QT_TRANSLATE_NOOP("MenuTable", "&Doctors && Staff"), "Ctrl+D", keys::employees),
                screen("mnu_designations", QT_TRANSLATE_NOOP("MenuTable", "Desi&gnations"), "", keys::designations),
                screen("mnu_insurances", QT_TRANSLATE_NOOP("MenuTable", "&Insurances"), "Ctrl+F", keys::insurances),
                screen("Ip", QT_TRANSLATE_NOOP("MenuTable", "Insurance &Prices"), "Ctrl+I", keys::insurancePrices),
                screen("mnu_exp_cats", QT_TRANSLATE_NOOP("MenuTable", "&Expense Category"), "Ctrl+X",
                    keys::expenseCategories),
                inert("mnu_Disease_Classification", QT_TRANSLATE_NOOP("MenuTable", "Disease Classification"), "Ctrl+L"),
                screen("mnu_diseases", QT_TRANSLATE_NOOP("MenuTable", "Di&seases"), "", keys::diseases),
                action(
                    "setpass", QT_TRANSLATE_NOOP("MenuTable", "&Access Rights"), "Ctrl+W", actions::accessRights, 1)}},
        {"mnu_int_admin", QT_TRANSLATE_NOOP("MenuTable", "&Patients"), false,
            {bar("mnu_int_admin_bar", "PATIENTS", 10, 32768),
                screen("mnu_patient", QT_TRANSLATE_NOOP("MenuTable", "Patient &File"), "F3", keys::patients),
                screen("mnu_patient_medical_records", QT_TRANSLATE_NOOP("MenuTable", "Patient &Medical Records"), "F4",
                    keys::medicalRecords),
                screen("PPhoto", QT_TRANSLATE_NOOP("MenuTable", "Patient P&hoto Records"), "F7", keys::photos)}},
        {"mnu_appointment", QT_TRANSLATE_NOOP("MenuTable", "&Appointments"), false,
            {bar("mnu_appointment_bar", "APPOINTMENTS", 10, 8421376),
                screen("mnu_appointments", QT_TRANSLATE_NOOP("MenuTable", "&Daily Appointments"), "F6", keys::planner),
                screen("mnu_tomorrow", QT_TRANSLATE_NOOP("MenuTable", "&Tomorrow"), "", keys::tomorrow),
                screen("mnu_recalls", QT_TRANSLATE_NOOP("MenuTable", "&Recalls"), "", keys::recalls)}},
        {"mnu_invoice", QT_TRANSLATE_NOOP("MenuTable", "&Invoices"), false,
            {bar("mnu_invoice_bar", "INVOICES", 10, 16512),
                screen("mnu_invoices", QT_TRANSLATE_NOOP("MenuTable", "&invoices"), "F8", keys::invoices),
                screen("mnu_day_close", QT_TRANSLATE_NOOP("MenuTable", "&Day Close"), "", keys::dayClose)}},
        {"mnu_expenses", QT_TRANSLATE_NOOP("MenuTable", "&Expenses"), false,
            {bar("mnu_expenses_bar", "EXPENSES", 10, 8388736),
                screen("mnu_expense", QT_TRANSLATE_NOOP("MenuTable", "&Expenses"), "F9", keys::expenses)}},
        {"mnu_reports", QT_TRANSLATE_NOOP("MenuTable", "&Reports"), false,
            {bar("mnu_reports_bar", "REPORTS", 12, 4210752),
                screen("mnu_planner", QT_TRANSLATE_NOOP("MenuTable", "Yearly &Sales"), "Ctrl+P", keys::yearlyFigures),
                screen(
                    "mnu_yearly_expenses", QT_TRANSLATE_NOOP("MenuTable", "Yearly &Expenses"), "", keys::yearlyFigures),
                screen("mnu_profitloss", QT_TRANSLATE_NOOP("MenuTable", "&Profit && Loss"), "", keys::yearlyFigures)}},
        {"mnu_customer", QT_TRANSLATE_NOOP("MenuTable", "&Tools"), false,
            {bar("mnu_customer_bar", "TOOLS", 10, 32896), separator("mnu_sep_tools"),
                action("mnu_refresh", QT_TRANSLATE_NOOP("MenuTable", "&Refresh"), "F5", actions::refresh),
                action(
                    "mnu_backup", QT_TRANSLATE_NOOP("MenuTable", "{IMG:9}&Backup Database"), "Ctrl+B", actions::backup),
                action("mnu_restore", QT_TRANSLATE_NOOP("MenuTable", "{IMG:13}R&estore Database"), "Ctrl+R",
                    actions::restore),
                screen("mnu_audit_trail", QT_TRANSLATE_NOOP("MenuTable", "&Audit Trail"), "", keys::auditTrail),
                action("mnu_calc", QT_TRANSLATE_NOOP("MenuTable", "{IMG:10}&Calculator"), "", actions::calculator),
                action("mnu_notepad", QT_TRANSLATE_NOOP("MenuTable", "{IMG:8}&Notepad"), "", actions::notepad),
                inert("mnu_security_policy", QT_TRANSLATE_NOOP("MenuTable", "{IMG:3}Security Policy")),
                inert("mnu_reminder", QT_TRANSLATE_NOOP("MenuTable", "{IMG:31}Reminder Of the Day")),
                inert("mnu_system_information", QT_TRANSLATE_NOOP("MenuTable", "System Information")),
                separator("mnu_sep_microsoft", "-Microsoft Tools", true),
                inert("mnu_explorer", QT_TRANSLATE_NOOP("MenuTable", "{IMG:6}Windows Explorer")),
                inert("mnu_keyboard", QT_TRANSLATE_NOOP("MenuTable", "{IMG:24}On-Screen Keyboard")),
                separator("mnu_sep_games", "-Games", true),
                inert("mnu_solitaire", QT_TRANSLATE_NOOP("MenuTable", "{IMG:25}Solitaire")),
                inert("mnu_minesweeper", QT_TRANSLATE_NOOP("MenuTable", "{IMG:26}Minesweeper")),
                inert("mnu_send_message", QT_TRANSLATE_NOOP("MenuTable", "{IMG:30}Send Message to Network Computer"))}},
        {"mnu_windows", QT_TRANSLATE_NOOP("MenuTable", "&Windows"), true,
            {bar("mnu_windows_bar", "WINDOWS", 10, 8421504),
                inert("mnu_cascade", QT_TRANSLATE_NOOP("MenuTable", "Cascade")),
                inert("mnu_tile_horizontal", QT_TRANSLATE_NOOP("MenuTable", "Tile Horizontal")),
                inert("mnu_tile_vertical", QT_TRANSLATE_NOOP("MenuTable", "Tile Vertical")),
                inert("mnu_arrange_icons", QT_TRANSLATE_NOOP("MenuTable", "Arrange Icon"))}},
        {"mnu_help", QT_TRANSLATE_NOOP("MenuTable", "&Help"), false,
            {bar("mnu_help_bar", "HELP", 10, 12582912),
                inert("mnu_keyboard_help", QT_TRANSLATE_NOOP("MenuTable", "{IMG:18}Keyboard Help")),
                action("mnu_help_halvern", QT_TRANSLATE_NOOP("MenuTable", "&Help"), "F1", actions::help),
                inert("mnu_showst_tips", QT_TRANSLATE_NOOP("MenuTable", "{IMG:32}Show Start up Tips")),
                action("mnu_about", QT_TRANSLATE_NOOP("MenuTable", "{IMG:19}&About"), "Ctrl+A", actions::about, 1)}},
    };
    // Every caller gets the same list. The three Reports rows share keys::yearlyFigures, so only
    // their names tell them apart. A leading {IMG:n} in a caption picks an icon by index from the
    // main window's image list.
    return menus;
}

} // namespace halvern
