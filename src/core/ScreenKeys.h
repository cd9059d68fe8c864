#pragma once

#include <QString>

namespace halvern::keys {

// Keys of the main window's screens. The first thirteen are also the values of the
// current-screen key that Refresh reopens.
inline const QString setup = QStringLiteral("setup");
inline const QString employees = QStringLiteral("employees");
inline const QString treatments = QStringLiteral("treats");
inline const QString insurances = QStringLiteral("insurances");
inline const QString insurancePrices = QStringLiteral("insprice");
inline const QString expenseCategories = QStringLiteral("expense_category");
inline const QString rights = QStringLiteral("rights");
inline const QString patients = QStringLiteral("patients");
inline const QString medicalRecords = QStringLiteral("rx");
inline const QString photos = QStringLiteral("photo");
inline const QString planner = QStringLiteral("apps");
inline const QString invoices = QStringLiteral("invoices");
inline const QString expenses = QStringLiteral("expenses");
// Screens without a current-screen key of their own.
inline const QString designations = QStringLiteral("designations");
inline const QString diseases = QStringLiteral("diseases");
inline const QString photoViewer = QStringLiteral("photoviewer");
inline const QString backup = QStringLiteral("backup");
inline const QString restore = QStringLiteral("restore");
inline const QString yearlyFigures = QStringLiteral("yearly_figures");
inline const QString auditTrail = QStringLiteral("audit_trail");
inline const QString tomorrow = QStringLiteral("tomorrow");
inline const QString dayClose = QStringLiteral("day_close");
inline const QString recalls = QStringLiteral("recalls");

} // namespace halvern::keys
