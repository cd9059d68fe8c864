#pragma once

#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"

#include <QString>

class QPagedPaintDevice;

namespace halvern {

// Lays a report out on the pages of a device and paints it: the one print handler
// behind the preview, the printer and PDF files. Bands written in HTML are laid out
// by QTextDocument; the rows of [columns] are drawn directly, which keeps lists of
// many thousand rows fast. Column captions repeat at the top of every page.
class ReportRenderer {
public:
    ReportRenderer(const ReportDefinition& definition, const ReportData& data);

    // Paints every page; returns the number of pages. Throws ReportError when the
    // device cannot be painted on.
    int print(QPagedPaintDevice* device) const;

    // The style sheet every HTML band starts from (a template may add its own <style>).
    static QString defaultStyleSheet();

private:
    const ReportDefinition& m_def;
    const ReportData& m_data;
};

} // namespace halvern
