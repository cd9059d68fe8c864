#include "ui/widgets/RecordTableModel.h"

#include <QCoreApplication>

namespace halvern {

RecordTableModel::RecordTableModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
{
    for (const QString& h : headers)
        m_shownHeaders << QCoreApplication::translate("halvern::RecordGrid", h.toUtf8().constData());
}

int RecordTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (auto it = m_alignments.constFind(index.column()); it != m_alignments.constEnd())
            return QVariant::fromValue(it.value());
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::UserRole:
        return m_rows.at(index.row()).key;
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_shownHeaders.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_pager && !m_atEnd;
}

void RecordTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const QList<GridRow> page = m_pager(int(m_rows.size()), m_pageSize);
    m_atEnd = page.size() < m_pageSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

void RecordTableModel::reset(const QList<GridRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void RecordTableModel::setRows(const QList<GridRow>& rows)
{
    m_pager = nullptr;
    m_atEnd = true;
    reset(rows);
}

void RecordTableModel::setPager(RowPager pager, int pageSize)
{
    m_pageSize = qMax(1, pageSize);
    // The first page is read before the old rows go, so a failing query leaves them shown.
    const QList<GridRow> first = pager(0, m_pageSize);
    m_pager = std::move(pager);
    m_atEnd = first.size() < m_pageSize;
    reset(first);
}

bool RecordTableModel::reloadPages()
{
    if (!m_pager)
        return false;
    const int wanted = qMax(m_pageSize, int(m_rows.size()));
    // Read before the old rows go, so a failing query leaves them shown.
    const QList<GridRow> rows = m_pager(0, wanted);
    m_atEnd = rows.size() < wanted;
    reset(rows);
    return true;
}

void RecordTableModel::appendRow(const GridRow& row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

void RecordTableModel::clear() { setRows({}); }

void RecordTableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, column), index(int(m_rows.size()) - 1, column), {Qt::TextAlignmentRole});
}

QString RecordTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QStringList& cells = m_rows.at(row).cells;
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

QVariant RecordTableModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QVariant();
}

int RecordTableModel::rowOfKey(const QVariant& key) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).key == key)
            return r;
    }
    return -1;
}

void RecordTableModel::forEachRow(const std::function<void(const GridRow&)>& visit) const
{
    if (!m_pager || m_atEnd) {
        for (const GridRow& row : m_rows)
            visit(row);
        return;
    }
    // Read afresh from the start in large pages, so the file holds the list as it
    // is now, whatever the user has scrolled through.
    constexpr int exportPage = 5000;
    for (int offset = 0;; offset += exportPage) {
        const QList<GridRow> page = m_pager(offset, exportPage);
        for (const GridRow& row : page)
            visit(row);
        if (page.size() < exportPage)
            break;
    }
}

} // namespace halvern
