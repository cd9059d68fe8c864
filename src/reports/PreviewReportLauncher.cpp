/*
 * Shows a prepared report in a preview window. The engine is built from the current database and
 * folder on each call, the report's page layout goes onto a high-resolution printer, the showing
 * is written to the audit trail, and the dialog takes the report and printer and deletes itself
 * when closed.
 */
#include "reports/PreviewReportLauncher.h"

#include "data/AuditTrail.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreviewDialog.h"

#include "core/AppContext.h"

#include <QPrinter>

namespace halvern {

PreviewReportLauncher::PreviewReportLauncher(AppContext& ctx, QWidget* parent)
    : m_ctx(ctx)
    , m_parent(parent)
{
}

void PreviewReportLauncher::show(const ReportRequest& request)
{
    // prepare runs first, so a report that throws leaves neither a window nor an audit entry.
    auto report = ReportEngine(m_ctx.db(), m_ctx.folder()).prepare(request);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    report->applyPageLayout(printer.get());
    printer->setDocName(report->windowTitle());
    // A report on the screen (to print from) and each PDF of it are events of the trail with its rows.
    const QString title = report->windowTitle();
    const qint64 rows = report->rowCount();
    AuditTrail::recordExport(m_ctx.db(), QStringLiteral("report"), title, rows);
    auto* dialog = new ReportPreviewDialog(std::move(report), std::move(printer), &m_ctx.messenger(), m_parent);
    // Later dialog actions are recorded with this title and row count; a recording failure only
    // logs a warning.
    dialog->setRecorder([db = m_ctx.db(), title, rows](const QString& action) {
        try {
            AuditTrail::recordExport(db, action, title, rows);
        } catch (const std::exception& e) {
            qWarning("The PDF could not be recorded in the audit trail: %s", e.what());
        }
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // m_last becomes null once the dialog deletes itself.
    m_last = dialog;
    dialog->present();
}

} // namespace halvern
