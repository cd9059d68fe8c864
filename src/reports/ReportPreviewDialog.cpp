#include "reports/ReportPreviewDialog.h"

#include "data/PrivateFiles.h"
#include "reports/ReportEngine.h"
#include "reports/ReportTemplate.h"

#include "core/Messenger.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace halvern {

ReportPreviewDialog::ReportPreviewDialog(
    std::unique_ptr<PrintableReport> report, std::unique_ptr<QPrinter> printer, Messenger* messenger, QWidget* parent)
    : QPrintPreviewDialog(printer.get(), parent)
    , m_report(std::move(report))
    , m_printer(std::move(printer))
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(m_report->windowTitle());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paint);
    if (QToolBar* bar = findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Save as PDF"));
        pdf->setObjectName(QStringLiteral("saveAsPdf"));
        pdf->setToolTip(tr("Save as PDF"));
        connect(pdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    }
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::paint(QPrinter* printer)
{
    try {
        // Printed to a file (the print dialog's "Print to File"): the file holds patient data and
        // is the owner's alone before a byte is written; the printer keeps the mode it finds.
        const QString file = printer->outputFileName();
        if (printer->outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
            files::createPrivate(file);
            QFile::setPermissions(file, files::ownerOnly);
        }
        m_report->print(printer);
    } catch (const std::exception& e) {
        tell(QString::fromStdString(e.what()));
    }
}

void ReportPreviewDialog::tell(const QString& text)
{
    if (m_messenger)
        m_messenger->information(text);
    else
        QMessageBox::information(this, Messenger::applicationTitle(), text);
}

int ReportPreviewDialog::pageWidthOnScreen() const
{
    const double inches = m_printer->pageLayout().fullRect(QPageLayout::Inch).width();
    return int(std::ceil(inches * logicalDpiX() * std::clamp(m_report->zoom(), 10, 400) / 100.0));
}

// A preview shows a whole page width at its zoom. A window of the report's own
// size (a percent of the screen) is widened to hold it; where the screen has no
// room for that, or the report asks for no size of its own, the preview takes
// all the screen allows.
void ReportPreviewDialog::present()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int windowPercent = m_report->windowPercent();
    if (windowPercent > 0 && screen) {
        const QRect area = screen->availableGeometry();
        // The page with the preview's margins, scroll bar and frame beside it.
        const int needed = pageWidthOnScreen() + pageAllowance;
        const QSize size(std::max(area.width() * windowPercent / 100, needed), area.height() * windowPercent / 100);
        if (size.width() > area.width()) {
            showMaximized();
        } else {
            resize(size);
            move(area.center() - QPoint(size.width() / 2, size.height() / 2));
            show();
        }
    } else {
        showMaximized();
    }
    // The dialog fits the page into view once it has laid out its first preview;
    // the zoom asked for is applied after that.
    applyZoom();
    QTimer::singleShot(0, this, &ReportPreviewDialog::applyZoom);
}

void ReportPreviewDialog::applyZoom()
{
    const int zoom = std::clamp(m_report->zoom(), 10, 400);
    // Through the dialog's own zoom box, so its text and fit buttons agree.
    auto* box = findChild<QComboBox*>();
    if (box && box->lineEdit()) {
        box->lineEdit()->setText(QStringLiteral("%1%").arg(zoom));
        Q_EMIT box->lineEdit()->editingFinished();
    }
    if (auto* view = findChild<QPrintPreviewWidget*>()) {
        if (view->zoomMode() != QPrintPreviewWidget::CustomZoom || !qFuzzyCompare(view->zoomFactor(), zoom / 100.0)) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(zoom / 100.0);
        }
        view->setCurrentPage(1);
        if (auto* area = view->findChild<QAbstractScrollArea*>()) { // the top left of page 1
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        }
    }
}

bool ReportPreviewDialog::saveAsPdf(const QString& given)
{
    QString path = given;
    if (path.isEmpty()) {
        QString suggested = m_report->windowTitle();
        // Letters of any language stay, so an Arabic title still names the file.
        static const QRegularExpression unsafe(
            QStringLiteral("[^\\w -]"), QRegularExpression::UseUnicodePropertiesOption);
        suggested.replace(unsafe, QStringLiteral(" "));
        path = QFileDialog::getSaveFileName(this, tr("Save as PDF"),
            QDir::home().filePath(suggested.simplified() + QStringLiteral(".pdf")), tr("PDF files (*.pdf)"));
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
    }
    try {
        m_report->writePdf(path);
        if (m_recorder)
            m_recorder(QStringLiteral("pdf"));
        return true;
    } catch (const std::exception& e) {
        tell(QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace halvern
