#pragma once

#include "ui/widgets/RecordTableModel.h"
#include "ui/widgets/TableExport.h"

#include <QWidget>
#include <functional>

class QLabel;
class QSqlDatabase;
class QTableView;

namespace halvern {

// A read-only list of records with a caption above it, over a RecordTableModel.
// A chosen row is known by its key, never by its position, so rows another
// workstation inserted in the meantime cannot shift the choice. Long lists come
// page by page from a pager as the user scrolls.
class RecordGrid : public QWidget {
    Q_OBJECT
public:
    // The headers are English texts marked QT_TRANSLATE_NOOP("halvern::RecordGrid", ...): the grid
    // shows their translations and an export writes them as given, so it imports again in any language.
    RecordGrid(const QString& caption, const QStringList& headers, QWidget* parent = nullptr);

    void setRows(const QList<GridRow>& rows);
    void setPager(RowPager pager, int pageSize = 100);
    void appendRow(const GridRow& row);
    void clear();
    void clearSelection();
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Reads the paged rows shown again; the current row (by its key) and the scroll position
    // stay, and nothing is chosen anew. False for a list set whole.
    bool reloadKeepingPlace();
    // Shows these rows instead of a list set whole, keeping the current row (by its key) and
    // the scroll, and choosing nothing anew: what a list does when it follows changes.
    void setRowsKeepingPlace(const QList<GridRow>& rows);
    // Reloads so whenever a row of these tables changes at any workstation (the change feed
    // of `db`), a burst of changes at most once per `gapMs`.
    void followChanges(const QSqlDatabase& db, const QStringList& tables, int gapMs = 300);

    // Rows fetched so far.
    int rowCount() const;
    QString cell(int row, int column) const;
    QVariant keyAt(int row) const;
    QVariant currentKey() const;
    int rowOfKey(const QVariant& key) const;
    // Makes the row of this key current, as a click would (emits rowChosen).
    bool chooseKey(const QVariant& key);
    void chooseRow(int row);

    // How each column goes into a spreadsheet (Text where not set), and the format the
    // grid shows its dates in when it is not one cellValue() knows unambiguously.
    void setColumnTypes(const QList<CellType>& types, const QString& dateFormat = {})
    {
        m_columnTypes = types;
        m_dateFormat = dateFormat;
    }
    // Writes every row of the list (all of it, not only the rows fetched so far)
    // with a header row; returns the rows written. Throws std::runtime_error.
    qint64 exportTo(const QString& path, ExportFormat format) const;
    // Asks for a file and exports to it (the grid's "Export..." entry, Ctrl+Shift+E).
    void exportInteractively();

    // What every grid's Export... asks first (may this user take this list away?) and tells after
    // (the rows written), set once by the main window: an export of patient data is an audited
    // event that needs the right to print the screen's list.
    struct ExportGate {
        std::function<bool(const RecordGrid&)> allow;
        std::function<void(const RecordGrid&, qint64 rows)> exported;
    };
    static void setExportGate(ExportGate gate);

    QTableView* table() const { return m_view; }
    RecordTableModel* model() const { return m_model; }
    QLabel* captionLabel() const { return m_caption; }

Q_SIGNALS:
    // The user made a row current (click or keyboard).
    void rowChosen(const QVariant& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentRow() const;
    void setCurrentRow(int row);
    bool keepingPlace(const std::function<bool()>& refill);

    QLabel* m_caption;
    RecordTableModel* m_model;
    QTableView* m_view;
    QList<CellType> m_columnTypes;
    QString m_dateFormat;
    bool m_filling = false;
    int m_rowBeforePress = -1;
};

} // namespace halvern
