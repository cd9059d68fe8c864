#pragma once

#include "billing/DayCloseStore.h"
#include "core/Screen.h"
#include "data/ChangeFeed.h"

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
    ~DayCloseScreen() override;

private:
    void showDay();
    // Reads the day shown and the closes again, keeping each list's chosen row and scroll:
    // another workstation invoiced, booked or closed a day.
    void refreshShown();
    void fill(const QDate& day, bool keepPlace);
    bool touchesShownDay(const QList<RowChange>& changes) const;
    void showLines(
        const QList<CloseLine>& lines, int invoices, Money charge, Money paid, Money balance, bool keepPlace);
    void closeTheDay();
    void printClose();
    void showStoredCloses(bool keepPlace = false);
    void closeChosen(const QVariant& key);

    DayCloseStore m_store;
    std::optional<DayClose> m_shownClose; // the stored close of the day shown
    QDate m_shownDay;
    QList<qint64> m_shownVisits; // the unbilled appointments listed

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
