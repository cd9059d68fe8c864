#include "ui/widgets/RecordGrid.h"

#include "data/ChangeWatch.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

RecordGrid::RecordGrid(const QString& caption, const QStringList& headers, QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(caption, this))
    , m_model(new RecordTableModel(headers, this))
    , m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(
        QStringLiteral("QLabel { background: #1f3a68; color: white; font-weight: bold; padding: 3px; }"));
    layout->addWidget(m_caption);
    layout->addWidget(m_view);

    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    // Fixed row heights: the view never measures every row of a long list.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setHighlightSections(false);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            if (!m_filling && current.isValid() && current.row() != previous.row())
                Q_EMIT rowChosen(keyAt(current.row()));
        });
    // Every list can go to a spreadsheet: from its context menu or with Ctrl+Shift+E.
    auto* exportAction = new QAction(tr("Export..."), m_view);
    exportAction->setObjectName(QStringLiteral("exportAction"));
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(exportAction);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(exportAction, &QAction::triggered, this, &RecordGrid::exportInteractively);

    // A click on the row that was already current chooses it again (a click that
    // makes a row current has chosen it through the current-row change).
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!m_filling && index.isValid() && index.row() == m_rowBeforePress)
            Q_EMIT rowChosen(keyAt(index.row()));
    });
}

qint64 RecordGrid::exportTo(const QString& path, ExportFormat format) const
{
    QList<ExportColumn> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        columns.append(
            {m_model->headers().at(c).trimmed(), c < m_columnTypes.size() ? m_columnTypes.at(c) : CellType::Text});
    }
    std::unique_ptr<TableWriter> writer = TableWriter::open(path, format, columns);
    QVariantList values;
    m_model->forEachRow([&](const GridRow& row) {
        values.clear();
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (m_view->isColumnHidden(c))
                continue;
            values.append(cellValue(c < row.cells.size() ? row.cells.at(c) : QString(),
                c < m_columnTypes.size() ? m_columnTypes.at(c) : CellType::Text, m_dateFormat));
        }
        writer->writeRow(values);
    });
    writer->finish();
    return writer->rowsWritten();
}

namespace {

RecordGrid::ExportGate& exportGate()
{
    static RecordGrid::ExportGate gate;
    return gate;
}

} // namespace

void RecordGrid::setExportGate(ExportGate gate) { exportGate() = std::move(gate); }

void RecordGrid::exportInteractively()
{
    if (exportGate().allow && !exportGate().allow(*this))
        return;
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export"), QDir::homePath(), tr("CSV file (*.csv);;Excel workbook (*.xlsx)"), &filter);
    if (path.isEmpty())
        return;
    QString file = path;
    if (QFileInfo(file).suffix().isEmpty())
        file += filter.contains(QLatin1String("xlsx")) ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const qint64 rows = exportTo(file, exportFormatFor(file));
        QApplication::restoreOverrideCursor();
        if (exportGate().exported)
            exportGate().exported(*this, rows);
        QMessageBox::information(this, tr("Export"), tr("%n row(s) written to %1.", nullptr, int(rows)).arg(file));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, tr("Export"), QString::fromStdString(e.what()));
    }
}

bool RecordGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowBeforePress = currentRow();
    return QWidget::eventFilter(watched, event);
}

void RecordGrid::setRows(const QList<GridRow>& rows)
{
    m_filling = true;
    m_model->setRows(rows);
    setCurrentRow(-1);
    m_filling = false;
}

void RecordGrid::setPager(RowPager pager, int pageSize)
{
    m_filling = true;
    m_model->setPager(std::move(pager), pageSize);
    setCurrentRow(-1);
    m_filling = false;
}

bool RecordGrid::keepingPlace(const std::function<bool()>& refill)
{
    const QVariant current = currentKey();
    const int down = m_view->verticalScrollBar()->value();
    const int across = m_view->horizontalScrollBar()->value();
    m_filling = true;
    bool refilled = false;
    try {
        refilled = refill();
    } catch (...) {
        m_filling = false;
        throw;
    }
    if (refilled) {
        setCurrentRow(current.isValid() ? rowOfKey(current) : -1);
        m_view->verticalScrollBar()->setValue(down);
        m_view->horizontalScrollBar()->setValue(across);
    }
    m_filling = false;
    return refilled;
}

bool RecordGrid::reloadKeepingPlace()
{
    return keepingPlace([this] { return m_model->reloadPages(); });
}

void RecordGrid::setRowsKeepingPlace(const QList<GridRow>& rows)
{
    keepingPlace([&] {
        m_model->setRows(rows);
        return true;
    });
}

void RecordGrid::followChanges(const QSqlDatabase& db, const QStringList& tables, int gapMs)
{
    auto* watch = new ChangeWatch(db, tables, gapMs, this);
    connect(watch, &ChangeWatch::due, this, [this] {
        try {
            reloadKeepingPlace();
        } catch (const std::exception&) {
            // The rows stay as shown; the next change (or a reconnect) tries again.
        }
    });
}

void RecordGrid::appendRow(const GridRow& row)
{
    m_filling = true;
    m_model->appendRow(row);
    m_filling = false;
}

void RecordGrid::clear() { setRows({}); }

void RecordGrid::clearSelection()
{
    m_filling = true;
    setCurrentRow(-1);
    m_filling = false;
}

void RecordGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_model->setColumnAlignment(column, alignment);
}

int RecordGrid::rowCount() const { return m_model->rowCount(); }

QString RecordGrid::cell(int row, int column) const { return m_model->cell(row, column); }

QVariant RecordGrid::keyAt(int row) const { return m_model->keyAt(row); }

QVariant RecordGrid::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? keyAt(row) : QVariant();
}

int RecordGrid::rowOfKey(const QVariant& key) const { return m_model->rowOfKey(key); }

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
    if (row == currentRow())
        Q_EMIT rowChosen(keyAt(row));
    else
        setCurrentRow(row);
}

int RecordGrid::currentRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RecordGrid::setCurrentRow(int row)
{
    QItemSelectionModel* selection = m_view->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

} // namespace halvern
