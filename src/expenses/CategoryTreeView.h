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

Q_SIGNALS:
    // The user chose a node with a click or Enter.
    void nodeChosen(QTreeWidgetItem* item);
};

} // namespace halvern
