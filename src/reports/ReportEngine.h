#pragma once

#include "core/DataFolder.h"
#include "core/ReportRequest.h"

#include <QSqlDatabase>
#include <memory>

class QPagedPaintDevice;

namespace halvern {

class ColumnCatalogue;
class ReportDefinition;
struct ReportData;
struct ReportTemplate;

// A report ready to print: its template checked, its formulas read and its rows
// fetched. Printing it again (the preview repaints, the user prints or saves a PDF)
// uses the same rows.
// What the preview window, the printer and the PDF writer show: a report run from
// a template, or a document a screen composed (a chart with its table).
class PrintableReport {
public:
    virtual ~PrintableReport() = default;
    // The window's caption and the PDF's title.
    virtual QString windowTitle() const = 0;
    // Gives the device the report's paper, orientation and margins.
    virtual void applyPageLayout(QPagedPaintDevice* device) const = 0;
    // Paints every page on the device as it is set up now; returns the page count.
    virtual int print(QPagedPaintDevice* device) const = 0;
    // How the preview opens: a centred window of this percent of the screen (0: as
    // large as the screen allows); at this zoom in percent.
    virtual int windowPercent() const { return 0; }
    virtual int zoom() const { return 100; }
    // Writes a PDF through a temporary file renamed into place; returns the page count.
    int writePdf(const QString& path) const;
    // The rows the report lists (-1: a composed document, not a list).
    virtual qint64 rowCount() const { return -1; }
};

class PreparedReport : public PrintableReport {
public:
    PreparedReport(std::unique_ptr<ColumnCatalogue> catalogue, std::unique_ptr<ReportDefinition> definition,
        std::unique_ptr<ReportData> data, const ReportRequest& request);
    ~PreparedReport();

    const ReportTemplate& layout() const;
    const ReportDefinition& definition() const { return *m_definition; }
    const ReportData& data() const { return *m_data; }
    const ReportRequest& request() const { return m_request; }
    // The window's caption: the run's title, else the template's, else its name.
    QString windowTitle() const override;
    void applyPageLayout(QPagedPaintDevice* device) const override;
    int print(QPagedPaintDevice* device) const override;
    int windowPercent() const override;
    int zoom() const override { return m_request.zoom; }
    qint64 rowCount() const override;

private:
    std::unique_ptr<ColumnCatalogue> m_catalogue;
    std::unique_ptr<ReportDefinition> m_definition;
    std::unique_ptr<ReportData> m_data;
    ReportRequest m_request;
};

// Runs reports on one database: the templates of the data folder's Reports (and the
// built-in list reports), the request's formulas and its selection formula.
class ReportEngine {
public:
    ReportEngine(QSqlDatabase db, DataFolder folder);

    // Throws ReportError for a template or formula that cannot be used, DbError when
    // the database fails.
    std::unique_ptr<PreparedReport> prepare(const ReportRequest& request) const;

private:
    QSqlDatabase m_db;
    DataFolder m_folder;
};

} // namespace halvern
