#pragma once

#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"
#include "reports/TextTemplate.h"

namespace halvern {

// What a band sees: the report's formulas, one row (a detail, or the first row of
// a group), the totals of its group or of the whole report, and the page.
class ReportScope : public TemplateScope {
public:
    ReportScope(const ReportDefinition& def, const ReportData& data)
        : m_def(def)
        , m_data(data)
    {
    }

    const ReportRow* row = nullptr;
    const ReportGroup* group = nullptr;
    int rowNumber = 0;
    int page = 0;
    int pages = 0;

    QString value(const BoundName& name) const override;
    bool truthy(const BoundName& name) const override;

private:
    const ReportDefinition& m_def;
    const ReportData& m_data;
};

} // namespace halvern
