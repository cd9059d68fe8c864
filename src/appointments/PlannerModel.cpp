/*
 * Exposes a PlannerLayout to a table view, shifting every index by one so the layout's row 0 and
 * column 0 become the view's headers. setLayout swaps the whole layout inside a model reset, so
 * the view drops its indexes and selection and rereads every cell. Custom roles hand out the appId
 * and status of a body cell.
 */
#include "appointments/PlannerModel.h"

#include <QBrush>
#include <QFont>

namespace halvern {

namespace {

QFont boldFont()
{
    QFont f;
    f.setBold(true);
    return f;
}

} // namespace

PlannerModel::PlannerModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PlannerModel::setLayout(PlannerLayout layout)
{
    beginResetModel();
    m_layout = std::move(layout);
    endResetModel();
}

// Minus one for the layout's header row, which the view shows as its horizontal header.
int PlannerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_layout.rowCount() - 1; }

int PlannerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_layout.columnCount() - 1;
}

QVariant PlannerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString text = m_layout.text(row, column);
        // An empty cell gets an empty string for display but no tooltip at all.
        return text.isEmpty() && role == Qt::ToolTipRole ? QVariant() : QVariant(text);
    }
    case Qt::BackgroundRole:
        // Only drawn statuses get a brush. Otherwise the delegate falls back to the palette's
        // base.
        if (const auto colour = PlannerLayout::statusColour(m_layout.status(row, column)))
            return QBrush(*colour);
        return {};
    case Qt::FontRole:
        // Bold only in cells covered by an appointment.
        return m_layout.status(row, column) != 0 ? QVariant(boldFont()) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case AppointmentIdRole:
        return m_layout.slotMap(row, column);
    case StatusRole:
        return m_layout.status(row, column);
    default:
        return {};
    }
}

QVariant PlannerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool doctors = orientation == Qt::Horizontal;
    switch (role) {
    case Qt::DisplayRole:
        // section + 1 turns a header section back into the layout's column or row.
        return doctors ? m_layout.text(0, section + 1) : m_layout.text(section + 1, 0);
    case Qt::FontRole:
        return boldFont();
    case Qt::BackgroundRole:
        return QBrush(PlannerLayout::fixedBackground());
    case Qt::ForegroundRole:
        // Only the doctor headers get the coloured text; the time headers keep the default.
        return doctors ? QVariant(QBrush(PlannerLayout::doctorHeaderText())) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

} // namespace halvern
