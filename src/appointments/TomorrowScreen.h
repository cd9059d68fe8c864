#pragma once

#include "appointments/DayListStore.h"
#include "core/Screen.h"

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

    QDate shownDay() const { return m_shown; }

private:
    void showDay();
    void printList();

    DayListStore m_store;
    QDate m_shown;
    QDateEdit* m_dayEdit;
    QPushButton* m_showButton;
    QPushButton* m_printButton;
    RecordGrid* m_grid;
};

} // namespace halvern
