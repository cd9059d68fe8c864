#include "app/MenuTable.h"

#include "core/ScreenKeys.h"

namespace halvern {

namespace {

QString sideBar(const char* caption, int size, int backColour)
{
    return QStringLiteral("{SIDEBAR:TEXT|CAPTION:%1|Font:Arial|BOLD|Fsize:%2|Fcolor:16777215|Bcolor:%3|Gradient}")
        .arg(QLatin1String(caption))
        .arg(size)
        .arg(backColour);
}

MenuEntry bar(const char* name, const char* caption, int size, int colour)
{
    return {MenuEntry::Kind::SideBar, QLatin1String(name), sideBar(caption, size, colour)};
}

// The rights position of a screen comes from its catalogue entry.
MenuEntry screen(const char* name, const char* caption, const char* shortcut, const QString& key)
{
    return {MenuEntry::Kind::Screen, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), 0, key};
}

MenuEntry action(const char* name, const char* caption, const char* shortcut, const QString& key, int right = 0,
                 bool hidden = false)
{
    return {MenuEntry::Kind::Action, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), right, key, hidden};
}

MenuEntry inert(const char* name, const char* caption, const char* shortcut = "", bool hidden = true)
{
    return {MenuEntry::Kind::Inert, QLatin1String(name), QLatin1String(caption), QLatin1String(shortcut), 0, {}, hidden};
}

MenuEntry separator(const char* name, const char* caption = "-", bool hidden = false)
{
    return {MenuEntry::Kind::Separator, QLatin1String(name), QLatin1String(caption), {}, 0, {}, hidden};
}

} // namespace

const QList<MenuDef>& mainMenuTable()
{
    // Side-bar colours are BGR decimal values, as the skin reads them.
    static const QList<MenuDef> menus = {
        {"mnu_sys_task", "System Task", false,
         {bar("mnu_sys_task_bar", "SYSTEM TASK", 10, 255),
          action("mnu_log_out", "Log Out ...", "", actions::logOut, 0, true),
          action("mnu_exit", "Exit", "Ctrl+Q", actions::exit)}},
        {"mnu_admin", "Masters", false,
         {bar("mnu_admin_bar", "MASTERS", 12, 8388608),
          screen("mnu_setup", "Clinic Data", "Ctrl+E", keys::setup),
          screen("mnu_treatments", "Treatments", "Ctrl+T", keys::treatments),
          screen("mnu_employees", "Doctors && Staff", "Ctrl+D", keys::employees),
          screen("mnu_designations", "Designations", "", keys::designations),
          screen("mnu_insurances", "Insurances", "Ctrl+F", keys::insurances),
          screen("Ip", "Insurance Prices", "Ctrl+I", keys::insurancePrices),
          screen("mnu_exp_cats", "Expense Category", "Ctrl+X", keys::expenseCategories),
          inert("mnu_Disease_Classification", "Disease Classification", "Ctrl+L"),
          screen("mnu_diseases", "Diseases", "", keys::diseases),
          action("setpass", "Access Rights", "Ctrl+W", actions::accessRights, 1)}},
        {"mnu_int_admin", "Patients", false,
         {bar("mnu_int_admin_bar", "PATIENTS", 10, 32768),
          screen("mnu_patient", "Patient File", "F3", keys::patients),
          screen("mnu_patient_medical_records", "Patient Medical Records", "F4", keys::medicalRecords),
          screen("PPhoto", "Patient Photo Records", "F7", keys::photos)}},
        {"mnu_appointment", "Appointments", false,
         {bar("mnu_appointment_bar", "APPOINTMENTS", 10, 8421376),
          screen("mnu_appointments", "Daily Appointments", "F6", keys::planner)}},
        {"mnu_invoice", "Invoices", false,
         {bar("mnu_invoice_bar", "INVOICES", 10, 16512),
          screen("mnu_invoices", "invoices", "F8", keys::invoices)}},
        {"mnu_expenses", "Expenses", false,
         {bar("mnu_expenses_bar", "EXPENSES", 10, 8388736),
          screen("mnu_expense", "Expenses", "F9", keys::expenses)}},
        {"mnu_reports", "Reports", true,
         {bar("mnu_reports_bar", "REPORTS", 12, 4210752),
          inert("mnu_planner", "Yearly Sales", "Ctrl+P"),
          inert("mnu_yearly_expenses", "Yearly Expenses"),
          inert("mnu_profitloss", "Profit && Loss")}},
        {"mnu_customer", "Tools", false,
         {bar("mnu_customer_bar", "TOOLS", 10, 32896),
          separator("mnu_sep_tools"),
          action("mnu_refresh", "Refresh", "F5", actions::refresh),
          action("mnu_backup", "{IMG:9}Backup Database", "Ctrl+B", actions::backup),
          action("mnu_restore", "{IMG:13}Restore Database", "Ctrl+R", actions::restore),
          action("mnu_calc", "{IMG:10}Calculator", "", actions::calculator),
          action("mnu_notepad", "{IMG:8}Notepad", "", actions::notepad),
          inert("mnu_security_policy", "{IMG:3}Security Policy"),
          inert("mnu_reminder", "{IMG:31}Reminder Of the Day"),
          inert("mnu_system_information", "System Information"),
          separator("mnu_sep_microsoft", "-Microsoft Tools", true),
          inert("mnu_explorer", "{IMG:6}Windows Explorer"),
          inert("mnu_keyboard", "{IMG:24}On-Screen Keyboard"),
          separator("mnu_sep_games", "-Games", true),
          inert("mnu_solitaire", "{IMG:25}Solitaire"),
          inert("mnu_minesweeper", "{IMG:26}Minesweeper"),
          inert("mnu_send_message", "{IMG:30}Send Message to Network Computer")}},
        {"mnu_windows", "Windows", true,
         {bar("mnu_windows_bar", "WINDOWS", 10, 8421504),
          inert("mnu_cascade", "Cascade"),
          inert("mnu_tile_horizontal", "Tile Horizontal"),
          inert("mnu_tile_vertical", "Tile Vertical"),
          inert("mnu_arrange_icons", "Arrange Icon")}},
        {"mnu_help", "Help", false,
         {bar("mnu_help_bar", "HELP", 10, 12582912),
          inert("mnu_keyboard_help", "{IMG:18}Keyboard Help"),
          action("mnu_help_halvern", "Help", "F1", actions::help),
          inert("mnu_showst_tips", "{IMG:32}Show Start up Tips"),
          action("mnu_about", "{IMG:19}About", "Ctrl+A", actions::about, 1)}},
    };
    return menus;
}

} // namespace halvern
