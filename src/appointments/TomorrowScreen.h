#pragma once

#include "appointments/DayListStore.h"
#include "core/Screen.h"
#include "data/ChangeFeed.h"

#include <QSet>

class QDateEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Tomorrow's Appointments" (`frm_tomorrow`): every appointment of the next working
// day, doctor by doctor, with the patient's mobile number for the reminder calls;
// printed and exported like every list. Another day can be chosen.
class TomorrowScreen : public Screen {
    Q_OBJECT
public:
    explicit TomorrowScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~TomorrowScreen() override;

    QDate shownDay() const { return m_shown; }

private:
    void showDay();
    // Reads the day shown again, keeping the chosen row and the scroll (another workstation
    // booked, moved or cancelled, or changed a patient or doctor shown).
    void refreshShownDay();
    void fill(const QDate& day, bool keepPlace);
    bool touchesShownDay(const QList<RowChange>& changes) const;
    void printList();

    DayListStore m_store;
    QDate m_shown;
    QSet<qint64> m_shownIds;
    QSet<qint64> m_shownPatients;
    QDateEdit* m_dayEdit;
    QPushButton* m_showButton;
    QPushButton* m_printButton;
    RecordGrid* m_grid;
};

} // namespace halvern
