#pragma once

#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QPrinter;

namespace halvern {

class Messenger;
class PrintableReport;

// The preview window of one report: zoom, page set-up, Print (through the printer
// dialog) and Save as PDF, all painting through the report's one print handler.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(std::unique_ptr<PrintableReport> report, std::unique_ptr<QPrinter> printer,
        Messenger* messenger, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const PrintableReport& report() const { return *m_report; }
    // Opens at the request's zoom (percent), wide enough for a whole page: a centred
    // window of the report's size where the screen has room, else maximised.
    void present();
    // A page's width at the report's zoom, in pixels of this screen.
    int pageWidthOnScreen() const;
    // What the preview needs beside the page: its margins, a scroll bar, the frame.
    static constexpr int pageAllowance = 64;
    // Asks for a file name and writes the PDF; also used by tests with a given path.
    bool saveAsPdf(const QString& path = {});
    // Told of each PDF written ("pdf"): the audit trail's event.
    void setRecorder(std::function<void(const QString& action)> recorder) { m_recorder = std::move(recorder); }

private:
    void paint(QPrinter* printer);
    void applyZoom();
    void tell(const QString& text);

    std::unique_ptr<PrintableReport> m_report;
    std::unique_ptr<QPrinter> m_printer;
    Messenger* m_messenger;
    std::function<void(const QString&)> m_recorder;
};

} // namespace halvern
