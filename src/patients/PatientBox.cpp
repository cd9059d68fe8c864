/*
 * A text box that searches patients as they are typed and shows the candidates in a frameless tool
 * window placed under it. Each edit runs search(), which asks the PatientDirectory: an answer from
 * the in-memory copy comes back at once through the callback, otherwise the box waits with
 * "Searching…" shown and the callback later fills the list through showMatches(). A pick is held
 * in m_picked together with m_pickedText and lasts only while the box's text equals that text;
 * textWasChanged() drops it otherwise. While the list shows, the box filters the events of its
 * parents up to the window, so the popup follows moves and closes when they hide or change state.
 */
#include "patients/PatientBox.h"

#include "patients/PatientDirectory.h"
#include "ui/widgets/RecordGrid.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace halvern {

namespace {

// Fixed height of the popup in pixels; placeList() also uses it to decide whether the list fits
// below the box or goes above it.
constexpr int listHeight = 220;

} // namespace

PatientBox::PatientBox(PatientDirectory& directory, const QString& objectName, const QString& listName,
    const QList<ListColumn>& columns, const Options& options, QWidget* parent)
    : QLineEdit(parent)
    , m_directory(directory)
    , m_columns(columns)
    , m_options(options)
{
    setObjectName(objectName);
    setMaxLength(100);

    // A window of its own that never takes the focus: typing goes on in the box.
    m_popup = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_popup->setObjectName(listName + QStringLiteral("_popup"));
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFrameShape(QFrame::Box);
    m_popup->setFocusPolicy(Qt::NoFocus);
    QStringList headers;
    for (const ListColumn& c : m_columns)
        headers << c.header;
    // The grid gets an empty caption, whose label is hidden below; its headers follow the order of
    // m_columns, the same order showMatches() uses to build each row's cells.
    m_list = new RecordGrid(QString(), headers, m_popup);
    m_list->setObjectName(listName);
    m_list->captionLabel()->hide();
    // The table never takes the focus, so the arrow keys stay with the box, which moves the
    // highlight itself in moveHighlight().
    m_list->table()->setFocusPolicy(Qt::NoFocus);
    m_list->table()->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_columns.size(); ++c) {
        m_list->table()->setColumnWidth(c, m_columns.at(c).width);
        m_list->table()->setColumnHidden(c, m_columns.at(c).hidden);
    }
    m_searching = new QLabel(tr("Searching…"), m_popup);
    m_searching->setObjectName(QStringLiteral("lbl_searching"));
    m_searching->setAlignment(Qt::AlignCenter);
    m_searching->hide();
    // Shown by showMatches() only when the directory reports more matches than
    // PatientSearch::shown.
    m_more = new QLabel(
        tr("Only the first %1 patients are shown: keep typing to narrow the list.").arg(PatientSearch::shown), m_popup);
    m_more->setObjectName(QStringLiteral("lbl_keep_typing"));
    m_more->setStyleSheet(QStringLiteral("QLabel { color: #8a5a00; padding: 2px; }"));
    m_more->setWordWrap(true);
    m_more->hide();
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_searching);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_more);

    // textEdited fires only for the user's own edits, so only typing starts a search; textChanged
    // also fires for setText() and clear(), which is why the pick is checked there.
    connect(this, &QLineEdit::textEdited, this, &PatientBox::textWasEdited);
    connect(this, &QLineEdit::textChanged, this, &PatientBox::textWasChanged);
    connect(m_list->table(), &QTableView::clicked, this, [this](const QModelIndex& index) { pickRow(index.row()); });
    // Enter in the list itself (or a double click).
    connect(m_list->table(), &QTableView::activated, this, [this](const QModelIndex& index) { pickRow(index.row()); });
    connect(&m_directory, &PatientDirectory::ready, this, [this] {
        // The copy's first answer takes the place of the database's.
        if (m_waiting)
            search(false);
        else if (isListShown())
            search(true);
    });
    connect(&m_directory, &PatientDirectory::changed, this, [this] {
        // What another workstation saved shows in an open list; a list waiting for the
        // database goes on waiting.
        if (isListShown() && !m_waiting)
            search(true);
    });
}

// Withdraws any database search of this box still queued or running, so the searcher neither works
// nor answers for it any longer.
PatientBox::~PatientBox() { m_directory.cancel(this); }

bool PatientBox::isListShown() const { return m_popup->isVisible(); }

void PatientBox::showPatient(qint64 id, const QString& text)
{
    hideList();
    m_directory.cancel(this);
    m_waiting = false;
    if (m_picked.id != id)
        m_picked = {id, {}, {}, {}, {}}; // the names of a patient picked from the list stay
    // m_pickedText is set before setText() so that textWasChanged() finds the new text equal to it
    // and keeps the pick.
    m_pickedText = text;
    setText(text);
}

void PatientBox::forget()
{
    hideList();
    m_directory.cancel(this);
    m_waiting = false;
    // clear() runs textWasChanged() while the old pick is still held, so pickForgotten is emitted
    // when a patient was picked; the pick itself is reset just after.
    clear();
    m_picked = {};
    m_pickedText.clear();
}

void PatientBox::setListAllowed(bool allowed)
{
    m_listAllowed = allowed;
    if (!allowed)
        hideList();
}

void PatientBox::hideList()
{
    m_popup->hide();
    // QPointer skips parents already destroyed; filters are removed only from those still alive.
    for (const QPointer<QWidget>& w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
}

void PatientBox::textWasChanged(const QString& text)
{
    if (text.isEmpty()) {
        // An emptied box lists nobody, however it was emptied.
        m_directory.cancel(this);
        m_waiting = false;
        hideList();
    }
    // Nothing to forget without a pick or while the text is still the picked one; e.g. after
    // picking "Ann Lee", deleting one letter to "Ann Le" forgets her.
    if (m_picked.id == 0 || text == m_pickedText)
        return;
    m_picked = {};
    m_pickedText.clear();
    Q_EMIT pickForgotten();
}

void PatientBox::textWasEdited() { search(false); }

// With refresh set, the same text is searched again to update an open list: the highlighted
// patient is kept and no patient is picked by exact name.
void PatientBox::search(bool refresh)
{
    const QString text = m_options.trimmed ? this->text().trimmed() : this->text();
    if (text.isEmpty()) {
        m_directory.cancel(this);
        m_waiting = false;
        m_rows.clear();
        m_list->clear();
        hideList();
        return;
    }
    PatientQuery query;
    query.text = text;
    query.match = m_options.match;
    query.activeOnly = m_options.activeOnly;
    query.knownDoctor = m_options.knownDoctor;
    query.knownInsurance = m_options.knownInsurance;
    query.exactName = m_options.pickExactName && !refresh;
    // m_asked is the newest text asked; the callback compares its own captured text with it, so a
    // late answer for an older text is dropped.
    m_asked = text;
    // True when the copy answered, in which case the callback has already run and filled the list
    // before find() returns.
    const bool inCopy = m_directory.find(query, this, [this, text, refresh](const PatientMatches& matches) {
        if (text != m_asked)
            return;
        m_waiting = false;
        showMatches(matches, refresh);
    });
    // The database answers later: the popup opens with "Searching…" and the old rows until
    // showMatches() replaces them.
    if (!inCopy) {
        m_waiting = true;
        m_searching->show();
        m_more->hide();
        showList();
    }
}

void PatientBox::showMatches(const PatientMatches& matches, bool refresh)
{
    m_searching->hide();
    {
        // The highlighted row's key is taken before the rows are replaced, so a refresh keeps the
        // same patient highlighted even when his row index moves.
        const QVariant highlighted = refresh ? m_list->currentKey() : QVariant();
        m_rows = matches.rows;
        QList<GridRow> rows;
        rows.reserve(m_rows.size());
        for (const PatientMatch& m : std::as_const(m_rows)) {
            QStringList cells;
            for (const ListColumn& c : std::as_const(m_columns)) {
                switch (c.column) {
                case Column::Number:
                    // The 1-based position: rows.size() is the count before this row is appended,
                    // so the third patient shows "3".
                    cells << QString::number(rows.size() + 1);
                    break;
                case Column::Id:
                    cells << QString::number(m.id);
                    break;
                case Column::FirstName:
                    cells << m.firstName;
                    break;
                case Column::LastName:
                    cells << m.lastName;
                    break;
                case Column::FullName:
                    cells << m.firstName + u' ' + m.lastName;
                    break;
                case Column::Mobile:
                    cells << m.mobile;
                    break;
                case Column::FileNumber:
                    cells << m.fileNumber;
                    break;
                }
            }
            rows.append({m.id, cells});
        }
        {
            // The grid's signals stay blocked while the rows are replaced and the highlight is put
            // back.
            const QSignalBlocker quiet(m_list);
            m_list->setRows(rows);
            const int row = highlighted.isValid() ? m_list->rowOfKey(highlighted) : -1;
            if (row >= 0)
                m_list->table()->setCurrentIndex(m_list->model()->index(row, 0));
        }
        m_more->setVisible(matches.more);
    }
    // A pick by exact name needs exactly one patient of that name and no patient already picked;
    // the full PatientMatch comes from the listed rows when he is among them, else only his id is
    // kept.
    if (!refresh && m_options.pickExactName && matches.named.size() == 1 && m_picked.id == 0) {
        // Typed in full: the one patient of that name is the box's patient.
        const qint64 id = matches.named.first();
        m_picked = {id, {}, {}, {}, {}};
        for (const PatientMatch& m : std::as_const(m_rows)) {
            if (m.id == id)
                m_picked = m;
        }
        m_pickedText = text();
        Q_EMIT patientPicked(id);
    }
    // Does nothing while the list is not allowed; the rows are filled all the same.
    showList();
}

void PatientBox::showList()
{
    if (!m_listAllowed)
        return;
    placeList();
    if (!m_popup->isVisible()) {
        m_popup->show();
        // The list belongs under its box: it follows when the box's window or a frame around
        // the box moves or changes size, and closes when it goes.
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            m_watched << w;
            w->installEventFilter(this);
        }
    }
}

void PatientBox::placeList()
{
    // Example: with the box 240 pixels wide and listWidth 400, the list is 400 wide.
    const int width = std::max(this->width(), m_options.listWidth);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // Example: box top at 900, height 24, screen bottom 1039: at.y is 924, and 924 + 220
        // passes the bottom, so if 680 is still on the screen the list is placed from 680, ending
        // at the box's top.
        if (at.y() + listHeight > room.bottom() && at.y() - height() - listHeight >= room.top())
            at.setY(at.y() - height() - listHeight); // above the box
        // The x is clamped so the list's right edge stays on the screen, though never left of the
        // screen's left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    }
    m_popup->setGeometry(QRect(at, QSize(width, listHeight)));
}

void PatientBox::moveHighlight(int steps)
{
    const int rows = m_list->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_list->table()->currentIndex();
    // Without a highlight, Down and PageDown start at the first row and Up and PageUp at the last;
    // otherwise the move stops at the ends, so PageDown on row 5 of 10 goes to row 9.
    const int row = current.isValid() ? std::clamp(current.row() + steps, 0, rows - 1) : (steps > 0 ? 0 : rows - 1);
    const QSignalBlocker quiet(m_list);
    m_list->table()->setCurrentIndex(m_list->model()->index(row, 0));
    m_list->table()->scrollTo(m_list->model()->index(row, 0));
}

void PatientBox::pickRow(int row)
{
    // The row must exist both among the stored matches and in the grid.
    if (row < 0 || row >= m_rows.size() || row >= m_list->rowCount())
        return;
    const PatientMatch match = m_rows.at(row);
    hideList();
    m_directory.cancel(this);
    m_waiting = false;
    // The box shows the first and last name; m_pickedText is set before setText() so
    // textWasChanged() keeps the new pick.
    const QString text = match.firstName + u' ' + match.lastName;
    m_picked = match;
    m_pickedText = text;
    setText(text);
    Q_EMIT patientPicked(match.id);
}

void PatientBox::keyPressEvent(QKeyEvent* event)
{
    // The keys below act on the list only while it is open; otherwise they reach QLineEdit as
    // usual.
    const bool open = isListShown();
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (open) {
            const int page = 8;
            const int steps = event->key() == Qt::Key_Down ? 1
                : event->key() == Qt::Key_Up               ? -1
                : event->key() == Qt::Key_PageDown         ? page
                                                           : -page;
            moveHighlight(steps);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (open) {
            const QModelIndex current = m_list->table()->currentIndex();
            if (current.isValid())
                pickRow(current.row());
            else if (m_list->rowCount() == 1)
                pickRow(0);
            return;
        }
        break;
    case Qt::Key_Escape:
        // With escapeEmpties, Escape empties the box even while the list is closed; clear() emits
        // textChanged, so a held pick is forgotten.
        if (open || m_options.escapeEmpties) {
            hideList();
            if (m_options.escapeEmpties) {
                m_directory.cancel(this);
                m_waiting = false;
                clear();
            }
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void PatientBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The focus moving on in the form closes the list; the list's own window being made active
    // (a window system that activates it after all) or the whole program losing the focus does not.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        const QWidget* active = QApplication::activeWindow();
        // No active window at all means the whole program lost the focus; the list stays open
        // then, as it does when the popup itself became active.
        if (!active || active == m_popup)
            return;
    }
    hideList();
}

void PatientBox::hideEvent(QHideEvent* event)
{
    // The popup is a window of its own, so it would stay on the screen after its box is hidden
    // without this.
    hideList();
    QLineEdit::hideEvent(event);
}

bool PatientBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the watched parents are acted on; no event is taken, each goes on through
    // QLineEdit::eventFilter().
    if (watched != m_popup && m_watched.contains(qobject_cast<QWidget*>(watched))) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placeList(); // stays under its box
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            hideList();
            break;
        default:
            break;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

} // namespace halvern
