/*
 * Paints a planner cell in this order: the model's BackgroundRole brush or the palette base, then
 * a translucent highlight when selected, then the display text. The text is centred in a box inset
 * by a few pixels, wrapped when the wrapped text fits, and otherwise elided line by line.
 */
#include "appointments/PlannerDelegate.h"

#include <QFontMetrics>
#include <QPainter>

namespace halvern {

void PlannerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // save() and restore() keep the font and pen set here from leaking into the next cell's
    // painting.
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
        const QRect box = r.adjusted(3, 1, -3, -1);
        const QFontMetrics fm(painter->font());
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // Measures the wrapped text's height against the box before choosing between wrapping and
        // eliding.
        if (fm.boundingRect(box, flags, text).height() <= box.height()) {
            painter->drawText(box, flags, text);
        } else {
            // Too long for the cell wrapped: each line on its own, shortened.
            QStringList lines = text.split(u'\n');
            for (QString& line : lines)
                line = fm.elidedText(line, Qt::ElideRight, box.width());
            // No word wrap here, so each elided line stays one line.
            painter->drawText(box, Qt::AlignCenter, lines.join(u'\n'));
        }
    }
    painter->restore();
}

} // namespace halvern
