/*
 * Turns a report request into a report ready to print, and prints or saves it. prepare() works in
 * a fixed order: it checks that the database is open, loads the template from the data folder,
 * reads the database's columns into a catalogue, checks the template against that catalogue and
 * parses the request's formulas. Only then does it fetch the rows, once. PreparedReport owns all
 * of these, so each repaint of the preview, each printout and each PDF draws the same rows.
 * writePdf() works on any PrintableReport through its virtual title, page layout and print calls.
 */
#include "reports/ReportEngine.h"
#include "reports/ColumnCatalogue.h"
#include "reports/FormulaValues.h"
#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"

#include "data/Dialect.h"
#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>

namespace halvern {

// The catalogue is kept here because the definition holds only a reference to it. Members are
// destroyed in reverse order, so the definition is always destroyed before the catalogue it refers
// to.
PreparedReport::PreparedReport(std::unique_ptr<ColumnCatalogue> catalogue, std::unique_ptr<ReportDefinition> definition,
    std::unique_ptr<ReportData> data, const ReportRequest& request)
    : m_catalogue(std::move(catalogue))
    , m_definition(std::move(definition))
    , m_data(std::move(data))
    , m_request(request)
{
}

// Defined here, where the owned types are complete, so the unique_ptr members can delete them.
PreparedReport::~PreparedReport() = default;

const ReportTemplate& PreparedReport::layout() const { return m_definition->layout(); }

QString PreparedReport::windowTitle() const
{
    // A run title of blanks alone counts as no title; " Visits " shows as "Visits".
    if (!m_request.title.trimmed().isEmpty())
        return m_request.title.trimmed();
    if (!layout().title.isEmpty())
        return layout().title;
    return layout().name;
}

void PreparedReport::applyPageLayout(QPagedPaintDevice* device) const
{
    const ReportTemplate& t = layout();
    // The template's margins are read as millimetres.
    device->setPageLayout(QPageLayout(t.pageSize, t.orientation, t.marginsMm, QPageLayout::Millimeter));
}

int PreparedReport::print(QPagedPaintDevice* device) const
{
    return ReportRenderer(*m_definition, *m_data).print(device);
}

int PreparedReport::windowPercent() const { return layout().windowPercent; }

qint64 PreparedReport::rowCount() const { return qint64(m_data->rows.size()); }

int PrintableReport::writePdf(const QString& path) const
{
    // QSaveFile writes to a temporary file. If print() throws, nothing is committed and a file
    // already at the path stays as it was.
    QSaveFile file(path);
    QString why;
    if (!files::openPrivate(file, &why))
        throw ReportError(QCoreApplication::translate("ReportEngine", "%1 cannot be written: %2")
                              .arg(QFileInfo(path).absoluteFilePath(), why));
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Halvern Software"));
        applyPageLayout(&writer);
        pages = print(&writer);
    }
    if (!file.commit())
        throw ReportError(QCoreApplication::translate("ReportEngine", "%1 cannot be written: %2")
                              .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return pages;
}

ReportEngine::ReportEngine(QSqlDatabase db, DataFolder folder)
    : m_db(std::move(db))
    , m_folder(std::move(folder))
{
}

std::unique_ptr<PreparedReport> ReportEngine::prepare(const ReportRequest& request) const
{
    if (!m_db.isOpen())
        throw ReportError(QCoreApplication::translate("ReportEngine", "The database is not open."));
    const ReportTemplate layout = ReportTemplate::load(request.templateName, m_folder);
    auto catalogue = std::make_unique<ColumnCatalogue>(m_db);
    auto definition = std::make_unique<ReportDefinition>(layout, *catalogue, Dialect::of(m_db).engine());
    const FormulaValues formulas = FormulaValues::parse(request.formulas);
    // The only fetch of rows; every later print reuses this data.
    auto data = std::make_unique<ReportData>(definition->fetch(m_db, request.selection, formulas, request.title));
    return std::make_unique<PreparedReport>(std::move(catalogue), std::move(definition), std::move(data), request);
}

} // namespace halvern
