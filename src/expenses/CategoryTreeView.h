#pragma once

#include "expenses/ExpenseCategoryStore.h"

#include <QTreeWidget>

namespace halvern {

// A tree of the expense categories in use under the node "ROOT LEVEL", every
// node expanded. Each node keeps its key "EC" + id; the root's is "EC0".
class CategoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CategoryTreeView(QWidget* parent = nullptr);

    // Rebuilds the tree from the categories; the root is always there.
    void fill(const QList<ExpenseCategory>& categories);

    static QString keyOf(qint64 id) { return QStringLiteral("EC") + QString::number(id); }
    // The id a node's key names (0 for the root, -1 for no node).
    static qint64 idOf(const QTreeWidgetItem* item);

    // Used as a drop-down of its parent screen: opens below `field`, as wide as up to
    // the end of `button`; a second call closes it.
    void toggleBelow(QWidget* field, QWidget* button);
    // Keeps an open drop-down in place when the screen changes size.
    void placeBelow(QWidget* field, QWidget* button);

Q_SIGNALS:
    // The user chose a node with a click or Enter.
    void nodeChosen(QTreeWidgetItem* item);
};

} // namespace halvern
