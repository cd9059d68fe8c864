/*
 * Shows the planner model as a fixed-size table with a bold corner label above the time column,
 * and merges each appointment's cells into one span while no mouse button is held. A press turns
 * merging off, records the anchor cell and, if the press lands on an appointment, a pending drag.
 * Moving past the start-drag distance into another cell turns the drag into a move, or into a
 * stretch when the press was on the appointment's bottom edge. Release turns merging on again and
 * emits a drop, a stretch or a selection release. Each signal converts the view's 0-based indices
 * to the grid's 1-based numbering.
 */
#include "appointments/PlannerView.h"

#include "appointments/PlannerDelegate.h"
#include "appointments/PlannerModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace halvern {

PlannerView::PlannerView(PlannerModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    setModel(model);
    setItemDelegate(new PlannerDelegate(this));
    setObjectName(QStringLiteral("grd_Apps"));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true); // tooltips follow the pointer
    setCornerButtonEnabled(false);
    // Fixed sections: widths and heights come only from applyLayout, never from the user dragging
    // a header.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);

    // Cell (0, 0) of the grid.
    m_corner = new QLabel(tr("Timing"), this);
    m_corner->setObjectName(QStringLiteral("lbl_timing"));
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAutoFillBackground(true);
    QPalette p = m_corner->palette();
    p.setColor(QPalette::Window, PlannerLayout::fixedBackground());
    m_corner->setPalette(p);
    QFont bold = m_corner->font();
    bold.setBold(true);
    m_corner->setFont(bold);

    // View column 0 is the first doctor, grid column 1, hence the +1; the selection is cleared so
    // a header click leaves no slots chosen.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        clearSelection();
        Q_EMIT doctorHeaderClicked(section + 1);
    });
}

void PlannerView::setMerging(bool on)
{
    m_merging = on;
    // Spans are always cleared first, so runs from an earlier layout never linger; with merging
    // off this is all that happens.
    clearSpans();
    if (!on)
        return;
    for (const PlannerLayout::Run& run : m_model->layout().mergedRuns())
        setSpan(run.firstRow - 1, run.column - 1, run.rowCount, 1);
}

void PlannerView::applyLayout()
{
    const PlannerLayout& layout = m_model->layout();
    const double dpi = logicalDpiX();
    // Starting at 1 skips grid column 0, the times, which the vertical header shows; grid column c
    // is view column c - 1.
    for (int c = 1; c < layout.columnCount(); ++c)
        setColumnWidth(c - 1, PlannerLayout::twipsToPixels(layout.columnWidth(c), dpi));
    // The header row holds two lines of bold text; the slots a name and a mobile number.
    QFont bold = font();
    bold.setBold(true);
    // With a bold line spacing of 16 px this is 38 px; the header takes the larger of this and the
    // twips height.
    const int twoLines = QFontMetrics(bold).lineSpacing() * 2 + 6;
    horizontalHeader()->setFixedHeight(
        std::max(PlannerLayout::twipsToPixels(PlannerLayout::headerRowHeightTwips, logicalDpiY()), twoLines));
    verticalHeader()->setDefaultSectionSize(twoLines);
    // The model may have brought different runs, so the spans are set again in the current merging
    // state.
    setMerging(m_merging);
}

qint64 PlannerView::appointmentAt(const QModelIndex& index) const
{
    // 0 stands for "no appointment", also for an invalid index.
    return index.isValid() ? m_model->data(index, PlannerModel::AppointmentIdRole).toLongLong() : 0;
}

bool PlannerView::onBottomEdge(const QModelIndex& index, const QPoint& pos) const
{
    const qint64 id = appointmentAt(index);
    if (id == 0)
        return false;
    // The edge of its last row, whether or not the rows are merged.
    int last = index.row();
    // Walks down while the next row holds the same id, so the last row is found even when the
    // cells are not merged.
    while (last + 1 < m_model->rowCount() && appointmentAt(m_model->index(last + 1, index.column())) == id)
        ++last;
    const QRect cell = visualRect(m_model->index(last, index.column()));
    // The grip is a third of the font height but at least 3 px; a 15 px font gives a zone from 5
    // px above the cell's bottom to 1 px below it.
    const int grip = std::max(3, QFontMetrics(font()).height() / 3);
    return pos.y() >= cell.bottom() - grip && pos.y() <= cell.bottom() + 1;
}

void PlannerView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The edge is judged on the grid as drawn, before merging goes off.
    const QModelIndex pressed = indexAt(pos);
    m_edgePress = event->button() == Qt::LeftButton && onBottomEdge(pressed, pos);
    setMerging(false);
    // Read again after the spans are cleared, so the anchor is the single slot under the pointer,
    // not the top cell of a merged span.
    m_anchor = indexAt(pos);
    // Only a left press on an appointment can start a drag; it stays Pending until the pointer
    // moves far enough.
    m_dragged = event->button() == Qt::LeftButton ? appointmentAt(m_anchor) : 0;
    m_drag = m_dragged != 0 ? Drag::Pending : Drag::None;
    m_pressPos = pos;
    QTableView::mousePressEvent(event);
}

void PlannerView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Both the distance and a change of cell are needed, so a jiggle inside the pressed slot stays
    // a plain click or selection.
    if (m_drag == Drag::Pending && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()
        && indexAt(pos) != m_anchor) {
        m_drag = m_edgePress ? Drag::Stretching : Drag::Moving;
        viewport()->setCursor(m_drag == Drag::Stretching ? Qt::SizeVerCursor : Qt::ClosedHandCursor);
    }
    if (m_drag == Drag::Moving || m_drag == Drag::Stretching) {
        // Show where it would land: the cell under the pointer.
        const QModelIndex over = indexAt(pos);
        if (over.isValid())
            setCurrentIndex(over);
        // Returning skips the base handler, so dragging does not stretch the selection.
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void PlannerView::contextMenuEvent(QContextMenuEvent* event)
{
    const qint64 id = appointmentAt(indexAt(event->pos()));
    if (id != 0)
        Q_EMIT appointmentMenuRequested(id, event->globalPos());
}

void PlannerView::mouseReleaseEvent(QMouseEvent* event)
{
    // The drag state is cleared first, so every path through a release ends it.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Moving || drag == Drag::Stretching) {
        viewport()->unsetCursor();
        clearSelection();
        setMerging(true);
        const QModelIndex grabbed = m_anchor;
        m_anchor = {};
        const QModelIndex over = indexAt(event->position().toPoint());
        // Merging is already back on here, so a drop outside the slots leaves the grid as it was
        // drawn.
        if (event->button() != Qt::LeftButton || !over.isValid())
            return; // dropped outside the slots: nothing moves
        if (drag == Drag::Stretching)
            Q_EMIT appointmentStretched(m_dragged, over.row() + 1);
        else
            Q_EMIT appointmentDropped(m_dragged, grabbed.row() + 1, over.row() + 1, over.column() + 1);
        return;
    }
    // The base handler finishes the selection before the spans are restored.
    QTableView::mouseReleaseEvent(event);
    setMerging(true);
    if (event->button() != Qt::LeftButton || !m_anchor.isValid())
        return;
    QModelIndex end = indexAt(event->position().toPoint());
    // When the button is released off the cells, the current cell stands in; if there is none, the
    // anchor's row is used, so one row is chosen.
    if (!end.isValid())
        end = currentIndex();
    const int endRow = end.isValid() ? end.row() : m_anchor.row();
    const QModelIndex anchor = m_anchor;
    m_anchor = {};
    Q_EMIT selectionReleased(anchor.row() + 1, anchor.column() + 1, endRow + 1);
}

void PlannerView::updateGeometries()
{
    QTableView::updateGeometries();
    // The base constructor calls this before m_corner is set.
    if (!m_corner)
        return; // while the view is being made
    // Above the slots' header: at the left, or at the right when the grid runs right to left.
    const QRect corner(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    // QStyle::visualRect mirrors the rectangle for right-to-left layouts.
    m_corner->setGeometry(QStyle::visualRect(layoutDirection(), rect(), corner));
    // Raised so the label stays on top of both headers.
    m_corner->raise();
}

} // namespace halvern
