#pragma once

#include "appointments/PlannerLayout.h"

#include <QAbstractTableModel>

namespace halvern {

// The planner's grid as a table model: one row per time slot, one column per
// doctor. The header row and the time column of the layout are the view's
// horizontal and vertical headers, so they stay in sight while the day scrolls.
// Model cell (r, c) is layout cell (r + 1, c + 1).
class PlannerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The appId drawn in a cell (0 for a free one).
    static constexpr int AppointmentIdRole = Qt::UserRole + 1;
    // The status drawn in a cell (0 for a free one).
    static constexpr int StatusRole = Qt::UserRole + 2;

    explicit PlannerModel(QObject* parent = nullptr);

    void setLayout(PlannerLayout layout);
    const PlannerLayout& layout() const { return m_layout; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PlannerLayout m_layout;
};

} // namespace halvern
