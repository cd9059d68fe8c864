#pragma once

#include <QStyledItemDelegate>

namespace halvern {

// Draws one cell (or one merged appointment) of the planner: the status colour,
// the selection as a tint over it so the status stays readable, and the text
// centred and wrapped.
class PlannerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace halvern
