#pragma once

#include "core/ReportRequest.h"

#include <QPointer>

class QWidget;

namespace halvern {

class AppContext;
class ReportPreviewDialog;

// The report engine as the screens see it: ctx.reports()->show(request) checks the
// template and the formulas, reads the rows and opens the preview window. The main
// window makes one and installs it:
//     m_reports = std::make_unique<PreviewReportLauncher>(ctx, this);
//     ctx.setReports(m_reports.get());
// It reads ctx.db() and ctx.folder() at every show, so a reopened database is used.
class PreviewReportLauncher : public ReportLauncher {
public:
    explicit PreviewReportLauncher(AppContext& ctx, QWidget* parent = nullptr);

    // Throws ReportError (or DbError) before any window opens when the report
    // cannot run; the screen shows the message.
    void show(const ReportRequest& request) override;

    // The preview opened last, while it is open (for tests).
    ReportPreviewDialog* lastPreview() const { return m_last; }

private:
    AppContext& m_ctx;
    QWidget* m_parent;
    QPointer<ReportPreviewDialog> m_last;
};

} // namespace halvern
