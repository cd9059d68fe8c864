#pragma once

#include "ui/widgets/RecordGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QTableView>
#include <QWidget>

namespace halvern::candidatepopup {

// A list of patient candidates that floats over its screen, right under the
// box being typed in, hidden until then.
inline void prepare(RecordGrid* list, const QList<int>& columnWidths)
{
    list->captionLabel()->hide();
    list->setAutoFillBackground(true);
    list->table()->verticalHeader()->hide();
    for (int c = 0; c < columnWidths.size(); ++c)
        list->table()->setColumnWidth(c, columnWidths.at(c));
    list->table()->horizontalHeader()->setStretchLastSection(true);
    list->hide();
}

// Shows the list under `box`, as wide as the box (at least minimumWidth).
inline void showUnder(RecordGrid* list, QWidget* box, int minimumWidth)
{
    QWidget* screen = list->parentWidget();
    const QPoint below = box->mapTo(screen, QPoint(0, box->height()));
    const int width = qMax(box->width(), minimumWidth);
    const int height = qMin(200, qMax(90, screen->height() - below.y() - 4));
    list->setGeometry(below.x(), below.y(), width, height);
    list->raise();
    list->show();
}

} // namespace halvern::candidatepopup
