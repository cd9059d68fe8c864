/*
 * Describes every screen the main window can open: its key, a factory that creates it, the rights
 * position tested before it opens, the screens it closes, and, for some, a window mode. The
 * closing lists are derived from the main-screen list through mainScreensExcept and without, so
 * each main screen closes the others. findScreen looks up a row by key. Menu rows of kind Screen
 * carry only that key.
 */
#include "app/ScreenCatalog.h"

#include "appointments/PlannerScreen.h"
#include "appointments/RecallsScreen.h"
#include "appointments/TomorrowScreen.h"
#include "audit/AuditTrailScreen.h"
#include "backup/BackupScreen.h"
#include "backup/RestoreScreen.h"
#include "billing/DayCloseScreen.h"
#include "billing/InsuranceCompaniesScreen.h"
#include "billing/InsurancePricesScreen.h"
#include "billing/InvoicesScreen.h"
#include "clinical/DiseasesScreen.h"
#include "clinical/MedicalRecordsScreen.h"
#include "clinical/PhotoEntryScreen.h"
#include "clinical/PhotoViewerScreen.h"
#include "core/ScreenKeys.h"
#include "expenses/ExpenseCategoriesScreen.h"
#include "expenses/ExpensesScreen.h"
#include "figures/YearlyFiguresScreen.h"
#include "patients/PatientFileScreen.h"
#include "setup/ClinicSetupScreen.h"
#include "staff/DesignationsScreen.h"
#include "staff/EmployeesScreen.h"
#include "treatments/TreatmentsScreen.h"
#include "users/AccessRightsScreen.h"

namespace halvern {

namespace {

// One instantiation per screen class gives each catalogue row a plain function; each call builds a
// new screen for the given context.
template <class S> Screen* make(AppContext& ctx) { return new S(ctx); }

// keys is taken by value, and every occurrence of each kept key is removed from that copy; kept
// keys that are not in the list are ignored. For example, without({a, b, c}, {b, d}) gives {a, c}.
QStringList without(QStringList keys, const QStringList& kept)
{
    for (const QString& k : kept)
        keys.removeAll(k);
    return keys;
}

} // namespace

const QStringList& mainScreenKeys()
{
    // Thirteen keys, built once. Diseases, designations, the report screens and the tool screens
    // are not among them, so opening a main screen leaves those open.
    static const QStringList keys = {keys::setup, keys::employees, keys::treatments, keys::insurances,
        keys::insurancePrices, keys::expenseCategories, keys::rights, keys::patients, keys::medicalRecords,
        keys::photos, keys::planner, keys::invoices, keys::expenses};
    return keys;
}

// The yearly figures are a main screen for closing, though Refresh has no key for them.
QStringList mainScreensExcept(const QString& key)
{
    // yearlyFigures is appended before key is removed, so mainScreensExcept(keys::setup) holds the
    // twelve other main keys plus yearlyFigures.
    return without(QStringList(mainScreenKeys()) << keys::yearlyFigures, {key});
}

const QList<ScreenEntry>& screenCatalog()
{
    // The fourth value lists the screens that opening this one closes. Rows with an empty list,
    // such as backup, restore and the day close, close nothing. The access rights row keeps
    // invoices and photo records open but adds the photo viewer, which no main list holds. Rows
    // without a fifth value take ScreenEntry's default window mode.
    static const QList<ScreenEntry> entries = {
        {keys::setup, make<ClinicSetupScreen>, 1, mainScreensExcept(keys::setup)},
        {keys::employees, make<EmployeesScreen>, 1, mainScreensExcept(keys::employees)},
        {keys::rights, make<AccessRightsScreen>, 1,
            without(mainScreensExcept(keys::rights), {keys::invoices, keys::photos}) << keys::photoViewer},
        {keys::designations, make<DesignationsScreen>, 1, mainScreensExcept(keys::medicalRecords),
            ScreenWindow::Maximised},
        {keys::diseases, make<DiseasesScreen>, 1, {}, ScreenWindow::Maximised},
        {keys::treatments, make<TreatmentsScreen>, 1, mainScreensExcept(keys::treatments)},
        {keys::insurances, make<InsuranceCompaniesScreen>, 1, mainScreensExcept(keys::insurances)},
        {keys::insurancePrices, make<InsurancePricesScreen>, 1, mainScreensExcept(keys::insurancePrices)},
        {keys::backup, make<BackupScreen>, 0, {}},
        {keys::restore, make<RestoreScreen>, 0, {}},
        {keys::yearlyFigures, make<YearlyFiguresScreen>, 7, mainScreensExcept(keys::yearlyFigures),
            ScreenWindow::Maximised},
        // Medical records leave the photo records, access rights and insurance prices
        // open; the photo screens leave the invoices open.
        {keys::medicalRecords, make<MedicalRecordsScreen>, 2,
            without(mainScreensExcept(keys::medicalRecords), {keys::photos, keys::rights, keys::insurancePrices})},
        {keys::photos, make<PhotoEntryScreen>, 2, without(mainScreensExcept(keys::photos), {keys::invoices})},
        {keys::photoViewer, make<PhotoViewerScreen>, 2, without(mainScreensExcept(keys::photos), {keys::invoices}),
            ScreenWindow::Maximised},
        {keys::expenseCategories, make<ExpenseCategoriesScreen>, 1, mainScreensExcept(keys::expenseCategories)},
        {keys::expenses, make<ExpensesScreen>, 6, mainScreensExcept(keys::expenses)},
        {keys::invoices, make<InvoicesScreen>, 4, mainScreensExcept(keys::invoices), ScreenWindow::Resizable},
        {keys::planner, make<PlannerScreen>, 3, mainScreensExcept(keys::planner), ScreenWindow::Maximised},
        {keys::patients, make<PatientFileScreen>, 2, mainScreensExcept(keys::patients)},
        {keys::auditTrail, make<AuditTrailScreen>, 1, {}, ScreenWindow::Maximised},
        {keys::tomorrow, make<TomorrowScreen>, 3, {}, ScreenWindow::Resizable},
        {keys::dayClose, make<DayCloseScreen>, 4, {}, ScreenWindow::Maximised},
        {keys::recalls, make<RecallsScreen>, 3, {}, ScreenWindow::Maximised},
    };
    return entries;
}

const ScreenEntry* findScreen(const QString& key)
{
    // A linear scan in table order that returns the first row with that key. The pointer addresses
    // the static list and stays valid, and an unknown key returns nullptr, which callers must
    // check.
    for (const ScreenEntry& e : screenCatalog()) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

} // namespace halvern
