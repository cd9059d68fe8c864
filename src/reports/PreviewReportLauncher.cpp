#include "reports/PreviewReportLauncher.h"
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
    auto report = ReportEngine(m_ctx.db(), m_ctx.folder()).prepare(request);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    report->applyPageLayout(printer.get());
    printer->setDocName(report->windowTitle());
    auto* dialog = new ReportPreviewDialog(std::move(report), std::move(printer), &m_ctx.messenger(), m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_last = dialog;
    dialog->present();
}

} // namespace halvern
