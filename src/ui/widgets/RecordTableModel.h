#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace halvern {

struct GridRow {
    QVariant key; // the record's id, kept out of sight
    QStringList cells; // the visible columns
};

// Supplies rows of a long list a page at a time: the rows from `offset` on, at
// most `limit` of them. Fewer than `limit` means the list has ended.
using RowPager = std::function<QList<GridRow>(int offset, int limit)>;

// Read-only rows keyed by record id. A short list is set whole; a long one comes
// from a pager, page by page, as the view scrolls towards its end.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    void setRows(const QList<GridRow>& rows);
    // Shows the pager's first page at once; later pages come through fetchMore.
    void setPager(RowPager pager, int pageSize);
    void appendRow(const GridRow& row);
    void clear();
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Reads the rows shown so far again from the pager (at least a page), so rows other
    // workstations changed show as they are now. False for a list set whole.
    bool reloadPages();

    const GridRow& row(int row) const { return m_rows.at(row); }
    QString cell(int row, int column) const;
    QVariant keyAt(int row) const;
    int rowOfKey(const QVariant& key) const;
    // The headers as given (English source texts), which an export writes so that it imports again
    // whatever the language; the view shows their translations.
    const QStringList& headers() const { return m_headers; }
    // Every row of the list, fetched ones and those the pager has not given yet,
    // handed over a page at a time (the model itself keeps only what it showed).
    void forEachRow(const std::function<void(const GridRow&)>& visit) const;

private:
    void reset(const QList<GridRow>& rows);

    QStringList m_headers; // as given: an export writes these
    QStringList m_shownHeaders; // in the user's language
    QList<GridRow> m_rows;
    QHash<int, Qt::Alignment> m_alignments;
    RowPager m_pager;
    int m_pageSize = 100;
    bool m_atEnd = true;
};

} // namespace halvern
