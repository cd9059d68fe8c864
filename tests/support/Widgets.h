#pragma once

#include "ui/widgets/RecordGrid.h"

#include <QObject>
#include <QTableView>
#include <QTest>
#include <stdexcept>

namespace halvern::test {

// A screen's control found by its objectName; a missing one fails the test.
template <class T> T* child(const QObject* parent, const QString& objectName)
{
    T* found = parent->findChild<T*>(objectName);
    if (!found)
        throw std::runtime_error(("no control named " + objectName).toStdString());
    return found;
}

// Clicks a grid row as the user would.
inline void clickRow(RecordGrid* grid, int row, int column = 1)
{
    QTableView* view = grid->table();
    const QModelIndex index = grid->model()->index(row, qMin(column, grid->model()->columnCount() - 1));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Clicks the first row whose cell in `column` reads `text`; false when there is none.
[[nodiscard]] inline bool clickRowWhere(RecordGrid* grid, int column, const QString& text, int clickColumn = 1)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->cell(r, column) == text) {
            clickRow(grid, r, clickColumn);
            return true;
        }
    }
    return false;
}

inline QString headerText(RecordGrid* grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

} // namespace halvern::test
