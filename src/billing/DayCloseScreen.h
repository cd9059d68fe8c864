#pragma once

#include "billing/DayCloseStore.h"
#include "core/Screen.h"

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Day Close" (`frm_day_close`): what a day's invoices, payments and visits add up
// to, by payment mode, doctor and insurance company with subtotals and the grand
// total, the visits still without an invoice, and the corrections of days closed
// before. "Close the day" stores it under the next Z number; a stored close is
// shown and printed as it was stored, and never changed.
class DayCloseScreen : public Screen {
    Q_OBJECT
public:
    explicit DayCloseScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void showDay();
    void showLines(const QList<CloseLine>& lines, int invoices, Money charge, Money paid, Money balance);
    void closeTheDay();
    void printClose();
    void showStoredCloses();
    void closeChosen(const QVariant& key);

    DayCloseStore m_store;
    std::optional<DayClose> m_shownClose; // the stored close of the day shown

    QDateEdit* m_dayEdit;
    QPushButton* m_showButton;
    QPushButton* m_closeButton;
    QPushButton* m_printButton;
    QLabel* m_stateLabel;
    RecordGrid* m_linesGrid;
    RecordGrid* m_unbilledGrid;
    RecordGrid* m_closesGrid;
};

} // namespace halvern
