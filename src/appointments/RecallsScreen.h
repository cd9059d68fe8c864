#pragma once

#include "core/Screen.h"
#include "data/ChangeFeed.h"
#include "patients/RecallStore.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace halvern {

class RecordGrid;

// "Recalls" (`frm_recalls`): the patients to call back in a month, with the mobile
// number, the reason, the calls made and their outcome, and a do-not-contact flag.
// Each call is noted with its outcome; booking an appointment for the patient closes
// the recall. The clinic keeps its list of reasons here too.
class RecallsScreen : public Screen {
    Q_OBJECT
public:
    explicit RecallsScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~RecallsScreen() override;

private:
    void showMonth();
    // Reads the month shown and the reasons again, keeping the chosen recall, the scroll and
    // what is typed: another workstation called, booked or changed a patient shown.
    void refreshShown();
    void fill(const QDate& month, bool keepPlace);
    bool touchesShownMonth(const QList<RowChange>& changes) const;
    const RecallRow* chosen() const;
    void noteAttempt(int outcome);
    void toggleNoContact();
    void printList();
    void showReasons();
    void addReason();
    void removeReason();
    void updateButtons();

    RecallStore m_store;
    QList<RecallRow> m_rows;
    QDate m_shownMonth;

    QDateEdit* m_monthEdit;
    QPushButton* m_showButton;
    QPushButton* m_noAnswerButton;
    QPushButton* m_declinedButton;
    QPushButton* m_bookedButton;
    QPushButton* m_noContactButton;
    QPushButton* m_printButton;
    RecordGrid* m_grid;
    QComboBox* m_reasonList;
    QLineEdit* m_reasonEdit;
    QPushButton* m_addReasonButton;
    QPushButton* m_removeReasonButton;
};

} // namespace halvern
