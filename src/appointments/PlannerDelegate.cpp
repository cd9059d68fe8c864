#include "appointments/PlannerDelegate.h"

#include <QPainter>

namespace halvern {

void PlannerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect r = option.rect;
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->fillRect(r, background.isValid() ? background.value<QBrush>() : option.palette.base());
    if (option.state & QStyle::State_Selected) {
        QColor tint = option.palette.highlight().color();
        tint.setAlphaF(0.35);
        painter->fillRect(r, tint);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid())
            painter->setFont(font.value<QFont>());
        painter->setPen(option.palette.text().color());
        painter->drawText(r.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    painter->restore();
}

} // namespace halvern
