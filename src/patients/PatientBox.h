#pragma once

#include "patients/PatientSearch.h"

#include <QLineEdit>
#include <QPointer>

class QFrame;
class QLabel;

namespace halvern {

class PatientDirectory;
class RecordGrid;

// The box every screen finds a patient in as it is typed: a text box with a list of candidates
// that floats under it (a window of its own, so it never pushes the form about, and never takes
// the focus from the box). The candidates come from the PatientDirectory: from its copy at once,
// or, while the copy is read, from the database on a worker, with "Searching…" shown meanwhile.
//
// Down and Up walk the list, Enter picks the highlighted row (or the only one), Escape closes
// it, a click picks. A picked patient holds only while the box shows the text it was picked
// with: any edit forgets it (pickForgotten()), so nothing is saved for a patient whose name was
// typed over. The screen decides what its own values do then.
class PatientBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Column { Number, Id, FirstName, LastName, FullName, Mobile, FileNumber };
    struct ListColumn {
        Column column;
        QString header;
        int width = 100;
        bool hidden = false;
    };
    struct Options {
        PatientTextMatch match = PatientTextMatch::EachText;
        bool activeOnly = false; // only patients with patient_status 1
        bool knownDoctor = false; // only patients whose doctor is an employee
        bool knownInsurance = false; // only patients whose company exists
        bool trimmed = false; // the text is looked for without blanks at its ends
        bool pickExactName = false; // a typed full name that exactly one patient has picks that patient
        bool escapeEmpties = false; // Escape also empties the box
        int listWidth = 400; // the list is at least this wide
    };

    PatientBox(PatientDirectory& directory, const QString& objectName, const QString& listName,
        const QList<ListColumn>& columns, const Options& options, QWidget* parent = nullptr);
    ~PatientBox() override;

    // The picked patient; 0 when none.
    qint64 patientId() const { return m_picked.id; }
    // The picked patient's texts as the list showed them.
    const PatientMatch& picked() const { return m_picked; }
    // Shows a patient as picked, with this text, without the list (a record loaded by the screen).
    void showPatient(qint64 id, const QString& text);
    // Empties the box; forgets the patient.
    void forget();
    // While false the list stays closed, whatever is typed.
    void setListAllowed(bool allowed);

    RecordGrid* list() const { return m_list; }
    bool isListShown() const;
    // The note that more patients match than the list shows.
    QLabel* moreNote() const { return m_more; }
    // "Searching…" while the database looks.
    QLabel* searchingNote() const { return m_searching; }
    void hideList();

Q_SIGNALS:
    // A patient was picked from the list (or by a full name only one patient has).
    void patientPicked(qint64 id);
    // The text changed after a patient was picked: he is no longer the box's patient.
    void pickForgotten();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textWasEdited();
    void textWasChanged(const QString& text);
    void search(bool refresh);
    void showMatches(const PatientMatches& matches, bool refresh);
    void showList();
    void placeList();
    void moveHighlight(int steps);
    void pickRow(int row);

    PatientDirectory& m_directory;
    QList<ListColumn> m_columns;
    Options m_options;
    QFrame* m_popup;
    RecordGrid* m_list;
    QLabel* m_searching;
    QLabel* m_more;
    QList<PatientMatch> m_rows;
    PatientMatch m_picked;
    QString m_pickedText;
    QString m_asked; // the text of the search the list answers (or waits for)
    bool m_waiting = false; // the database is looking
    bool m_listAllowed = true;
    QList<QPointer<QWidget>> m_watched; // the box's parents while the list shows
};

} // namespace halvern
