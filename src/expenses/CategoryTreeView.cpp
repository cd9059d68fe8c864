/*
 * Builds a one-column tree of expense categories from the order arrangeCategories gives, tags each
 * item with its key under KeyRole, and turns both a click and an activation into the one
 * nodeChosen signal. The same class also serves as a floating drop-down: placeBelow sizes it under
 * a field and toggleBelow opens or closes it.
 */
#include "expenses/CategoryTreeView.h"

#include <QHash>
#include <QHeaderView>

namespace halvern {

namespace {
constexpr int KeyRole = Qt::UserRole;
const QColor nodeColour(0, 0, 255);
} // namespace

CategoryTreeView::CategoryTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // Labels are never edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Q_EMIT nodeChosen(item); });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { Q_EMIT nodeChosen(item); });
}

void CategoryTreeView::fill(const QList<ExpenseCategory>& categories)
{
    clear();
    auto* root = new QTreeWidgetItem(this, {ExpenseCategoryStore::rootName()});
    root->setData(0, KeyRole, keyOf(0));
    root->setForeground(0, nodeColour);
    // Parents are found by id; arrangeCategories lists each parent before its children, and a
    // parent not found falls back to the root.
    QHash<qint64, QTreeWidgetItem*> items {{0, root}};
    for (const CategoryNode& node : arrangeCategories(categories)) {
        auto* item = new QTreeWidgetItem(items.value(node.parentId, root), {node.name});
        item->setData(0, KeyRole, keyOf(node.id));
        item->setForeground(0, nodeColour);
        items.insert(node.id, item);
    }
    expandAll();
}

qint64 CategoryTreeView::idOf(const QTreeWidgetItem* item)
{
    if (!item)
        return -1;
    // Drops the two-letter "EC" prefix: "EC12" gives 12, "EC0" gives 0.
    return item->data(0, KeyRole).toString().mid(2).toLongLong();
}

void CategoryTreeView::placeBelow(QWidget* field, QWidget* button)
{
    QWidget* screen = parentWidget();
    const QPoint below = field->mapTo(screen, QPoint(0, field->height()));
    // The width runs from the field's left edge to the button's right edge, and is raised to at
    // least 200.
    const int width = button->mapTo(screen, QPoint(button->width(), 0)).x() - below.x();
    // The room left below the field less an 8-pixel margin, kept within 120 to 260: a 600-high
    // screen with the field ending at 500 gives 92, raised to 120.
    const int height = qMax(120, qMin(260, screen->height() - below.y() - 8));
    setGeometry(below.x(), below.y(), qMax(width, 200), height);
}

void CategoryTreeView::toggleBelow(QWidget* field, QWidget* button)
{
    if (isVisible()) {
        hide();
        return;
    }
    placeBelow(field, button);
    show();
    // Raised so it shows above the form widgets it lies over.
    raise();
    setFocus();
}

} // namespace halvern
