#include "ui/widgets/OptionalDateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace halvern {

OptionalDateEdit::OptionalDateEdit(const QDate& earliest, QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    // The day before the earliest date stands for "no date".
    setMinimumDate(earliest.addDays(-1));
    showNoDate({});
    calendarWidget()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // Any date the user sets replaces a kept old one.
        if (!m_setting && m_kept.isValid()) {
            m_kept = {};
            setSpecialValueText(tr("no date"));
        }
    });
}

QDate OptionalDateEdit::value() const { return date() == minimumDate() ? m_kept : date(); }

void OptionalDateEdit::setValue(const QDate& date)
{
    if (!date.isValid() || date < earliest()) {
        showNoDate(date);
        return;
    }
    const bool setting = std::exchange(m_setting, true);
    m_kept = {};
    setSpecialValueText(tr("no date"));
    setDate(date);
    m_setting = setting;
}

void OptionalDateEdit::showNoDate(const QDate& kept)
{
    const bool setting = std::exchange(m_setting, true);
    m_kept = kept;
    setSpecialValueText(kept.isValid() ? kept.toString(displayFormat()) : tr("no date"));
    setDate(minimumDate());
    m_setting = setting;
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Empty or standing at a kept old date, the box holds no typed date to edit.
    const bool atBottom = date() == minimumDate();
    const bool wholeText = lineEdit()->selectedText() == lineEdit()->text();
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier
        && (wholeText || atBottom)) {
        clearValue();
        event->accept();
        return;
    }
    // A digit typed into an empty box starts a date from today, day first.
    if (atBottom && !event->text().isEmpty() && event->text().front().isDigit()) {
        setValue(QDate::currentDate());
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
    QDateEdit::keyPressEvent(event);
}

bool OptionalDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar of an empty box opens on this month, not on the day before the earliest.
    if (watched == calendarWidget() && event->type() == QEvent::Show && date() == minimumDate()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace halvern
