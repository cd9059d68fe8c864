#include "appointments/PlannerView.h"

#include "appointments/PlannerDelegate.h"
#include "appointments/PlannerModel.h"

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

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        clearSelection();
        Q_EMIT doctorHeaderClicked(section + 1);
    });
}

void PlannerView::setMerging(bool on)
{
    m_merging = on;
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
    for (int c = 1; c < layout.columnCount(); ++c)
        setColumnWidth(c - 1, PlannerLayout::twipsToPixels(layout.columnWidth(c), dpi));
    // The header row holds two lines of bold text; the slots a name and a mobile number.
    QFont bold = font();
    bold.setBold(true);
    const int twoLines = QFontMetrics(bold).lineSpacing() * 2 + 6;
    horizontalHeader()->setFixedHeight(
        std::max(PlannerLayout::twipsToPixels(PlannerLayout::headerRowHeightTwips, logicalDpiY()), twoLines));
    verticalHeader()->setDefaultSectionSize(twoLines);
    setMerging(m_merging);
}

void PlannerView::mousePressEvent(QMouseEvent* event)
{
    setMerging(false);
    m_anchor = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void PlannerView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    setMerging(true);
    if (event->button() != Qt::LeftButton || !m_anchor.isValid())
        return;
    QModelIndex end = indexAt(event->position().toPoint());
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
    if (!m_corner)
        return; // while the view is being made
    // Above the slots' header: at the left, or at the right when the grid runs right to left.
    const QRect corner(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    m_corner->setGeometry(QStyle::visualRect(layoutDirection(), rect(), corner));
    m_corner->raise();
}

} // namespace halvern
