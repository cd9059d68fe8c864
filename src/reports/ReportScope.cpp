/*
 * Answers a band's template names from the row, group, row number and page set on this scope and
 * from the report-wide data. value gives the text a name prints as, and truthy gives the condition
 * a template tests. Both switch on the bound name's kind and yield empty text or false when the
 * piece they need is unset: a null row or group, or a counter still at 0. name.index is used
 * directly on row->values, row->truthy and group->sums, so it must be in range for them.
 */
#include "reports/ReportScope.h"

namespace halvern {

QString ReportScope::value(const BoundName& name) const
{
    switch (name.kind) {
    case ReportDefinition::FieldName:
        return row ? row->values[size_t(name.index)] : QString();
    case ReportDefinition::TotalName:
        // Totals go through the definition's own formatting for that total index, so a sum prints
        // the way the definition formats it rather than as a bare number.
        return group ? m_def.formatTotal(group->sums[size_t(name.index)], name.index) : QString();
    case ReportDefinition::CountName:
        return group ? QString::number(group->count) : QString();
    case ReportDefinition::RowNumberName:
        // Zero means no row has been numbered yet, so it prints as nothing rather than "0".
        return rowNumber > 0 ? QString::number(rowNumber) : QString();
    case ReportDefinition::LevelName:
        return row ? QString::number(row->level) : QString();
    case ReportDefinition::PageName:
        return page > 0 ? QString::number(page) : QString();
    case ReportDefinition::PagesName:
        return pages > 0 ? QString::number(pages) : QString();
    case ReportDefinition::TitleName:
        return m_data.title;
    case ReportDefinition::PrintedName:
        return m_data.printed.toString(m_def.layout().dateTimeFormat);
    case ReportDefinition::FormulaName: {
        const FormulaValue* v = m_data.formulas.find(name.name);
        return v ? v->display(m_def.layout().dateFormat) : QString();
    }
    default:
        return {};
    }
}

bool ReportScope::truthy(const BoundName& name) const
{
    switch (name.kind) {
    case ReportDefinition::FieldName:
        return row && row->truthy[size_t(name.index)];
    case ReportDefinition::TotalName:
        return group && !m_def.totalIsZero(group->sums[size_t(name.index)], name.index);
    case ReportDefinition::CountName:
        return group && group->count > 0;
    case ReportDefinition::RowNumberName:
        return rowNumber > 0;
    case ReportDefinition::LevelName:
        return row && row->level > 0;
    case ReportDefinition::PageName:
        return page > 0;
    case ReportDefinition::PagesName:
        return pages > 0;
    case ReportDefinition::TitleName:
        return !m_data.title.isEmpty();
    case ReportDefinition::PrintedName:
        // The print time is always truthy, since it is set for every report.
        return true;
    case ReportDefinition::FormulaName: {
        const FormulaValue* v = m_data.formulas.find(name.name);
        return v && v->truthy();
    }
    default:
        return false;
    }
}

} // namespace halvern
