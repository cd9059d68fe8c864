#pragma once

#include "reports/ReportEngine.h"

#include <QPageLayout>
#include <QTextDocument>
#include <memory>

namespace halvern {

// A document a screen composes itself (a chart above its table), shown, printed
// and written to PDF like any report, page by page with the page number below.
class DocumentReport : public PrintableReport {
public:
    DocumentReport(QString title, std::unique_ptr<QTextDocument> document, QPageLayout layout);

    QString windowTitle() const override { return m_title; }
    void applyPageLayout(QPagedPaintDevice* device) const override;
    int print(QPagedPaintDevice* device) const override;
    int windowPercent() const override { return 80; }

    const QTextDocument& document() const { return *m_document; }

private:
    QString m_title;
    std::unique_ptr<QTextDocument> m_document;
    QPageLayout m_layout;
};

} // namespace halvern
