#include "ui/widgets/RecordGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace halvern {

RecordGrid::RecordGrid(const QString& caption, const QStringList& headers, QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(caption, this)), m_table(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral(
        "QLabel { background: #1f3a68; color: white; font-weight: bold; padding: 3px; }"));
    layout->addWidget(m_caption);
    layout->addWidget(m_table);

    m_table->setColumnCount(headers.size());
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (!m_filling && row >= 0 && row != previousRow)
            Q_EMIT rowChosen(keyAt(row));
    });
    // A click on the row that is already current chooses it again.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!m_filling && row >= 0 && row == m_table->currentRow())
            Q_EMIT rowChosen(keyAt(row));
    });
}

void RecordGrid::setRows(const QList<GridRow>& rows)
{
    m_filling = true;
    m_table->clearContents();
    m_table->setRowCount(0);
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const GridRow& row = rows.at(r);
        for (int c = 0; c < m_table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(c < row.cells.size() ? row.cells.at(c) : QString());
            if (c == 0)
                item->setData(Qt::UserRole, row.key);
            m_table->setItem(r, c, item);
        }
    }
    m_table->setCurrentCell(-1, -1);
    m_filling = false;
}

void RecordGrid::appendRow(const GridRow& row)
{
    m_filling = true;
    const int r = m_table->rowCount();
    m_table->insertRow(r);
    for (int c = 0; c < m_table->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(c < row.cells.size() ? row.cells.at(c) : QString());
        if (c == 0)
            item->setData(Qt::UserRole, row.key);
        m_table->setItem(r, c, item);
    }
    m_filling = false;
}

void RecordGrid::clearSelection()
{
    m_filling = true;
    m_table->setCurrentCell(-1, -1);
    m_table->clearSelection();
    m_filling = false;
}

int RecordGrid::rowCount() const { return m_table->rowCount(); }

QString RecordGrid::cell(int row, int column) const
{
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QVariant RecordGrid::keyAt(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, 0);
    return item ? item->data(Qt::UserRole) : QVariant();
}

QVariant RecordGrid::currentKey() const
{
    const int row = m_table->currentRow();
    return row >= 0 ? keyAt(row) : QVariant();
}

int RecordGrid::rowOfKey(const QVariant& key) const
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (keyAt(r) == key)
            return r;
    }
    return -1;
}

bool RecordGrid::chooseKey(const QVariant& key)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return false;
    chooseRow(row);
    return true;
}

void RecordGrid::chooseRow(int row)
{
    if (row == m_table->currentRow())
        Q_EMIT rowChosen(keyAt(row));
    else
        m_table->setCurrentCell(row, 0);
}

} // namespace halvern
