#pragma once

#include <QTableView>

class QLabel;

namespace halvern {

class PlannerModel;

// The planner's grid `grd_Apps`. Cells of one appointment over several rows are
// merged into one while merging is on; merging goes off while a mouse button is
// held on the grid, so single slots can be chosen inside an appointment, and
// comes on again when the button is released.
class PlannerView : public QTableView {
    Q_OBJECT
public:
    explicit PlannerView(PlannerModel* model, QWidget* parent = nullptr);

    bool merging() const { return m_merging; }
    void setMerging(bool on);
    // Sizes the columns and rows and merges anew after the model changed.
    void applyLayout();

Q_SIGNALS:
    // The button went down at (anchorRow, anchorColumn) and came up on endRow, in
    // the grid's own numbering (row 0 the header, column 0 the times).
    void selectionReleased(int anchorRow, int anchorColumn, int endRow);
    // A doctor's header cell was clicked (grid column, 1 for the first doctor).
    void doctorHeaderClicked(int column);
    // An appointment was dragged by the cell at grabRow and dropped on (dropRow, dropColumn).
    void appointmentDropped(qint64 appointmentId, int grabRow, int dropRow, int dropColumn);
    // An appointment's bottom edge was dragged to endRow, the last row it is to cover.
    void appointmentStretched(qint64 appointmentId, int endRow);
    // The context menu was asked for on an appointment.
    void appointmentMenuRequested(qint64 appointmentId, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;

private:
    PlannerModel* m_model;
    QLabel* m_corner = nullptr;
    QModelIndex m_anchor;
    bool m_merging = false;

    // A press on an appointment may become a drag of it (or of its bottom edge).
    enum class Drag { None, Pending, Moving, Stretching };
    qint64 appointmentAt(const QModelIndex& index) const;
    // Whether `pos` lies on the bottom edge of the appointment at `index`.
    bool onBottomEdge(const QModelIndex& index, const QPoint& pos) const;
    Drag m_drag = Drag::None;
    bool m_edgePress = false;
    qint64 m_dragged = 0;
    QPoint m_pressPos;
};

} // namespace halvern
