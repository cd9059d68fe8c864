#pragma once

#include <QString>
#include <QStringList>

namespace halvern {

// One run of a report: a template from Reports/ (or a built-in report's name), the
// formulas "name=value", a selection formula, a title, the window state and zoom.
struct ReportRequest {
    QString templateName;
    QStringList formulas;
    QString selection;
    QString title;
    bool maximised = true;
    int zoom = 100;

    bool operator==(const ReportRequest&) const = default;
};

// Shows reports. The report engine provides the real one; tests record requests.
class ReportLauncher {
public:
    virtual ~ReportLauncher() = default;
    // Shows a preview; throws std::exception with a description on failure.
    virtual void show(const ReportRequest& request) = 0;
};

class RecordingReportLauncher : public ReportLauncher {
public:
    void show(const ReportRequest& request) override { requests.append(request); }
    QList<ReportRequest> requests;
};

} // namespace halvern
