#pragma once

#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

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

    // The bytes of a picture or style sheet an HTML band names, or nothing: only the program's own
    // resources (:/halvern/...) and regular files of `templateFolder` (links followed, at most
    // 8 MB) are read; anything else, another folder, a device or a web address, loads nothing.
    static QByteArray bandResource(const QString& templateFolder, const QUrl& name);

private:
    const ReportDefinition& m_def;
    const ReportData& m_data;
};

} // namespace halvern
