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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void updateGeometries() override;

private:
    PlannerModel* m_model;
    QLabel* m_corner = nullptr;
    QModelIndex m_anchor;
    bool m_merging = false;
};

} // namespace halvern
