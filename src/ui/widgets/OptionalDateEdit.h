#pragma once

#include <QDate>
#include <QDateEdit>

namespace halvern {

// A date box that may hold no date. It shows "no date" until a date is typed or
// picked, and Delete or Backspace over its whole text empties it again, so a
// form never carries a date nobody entered. A date before the earliest one it
// offers (a date stored long ago) is shown as it is and given back unchanged
// until the user chooses another.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(const QDate& earliest, QWidget* parent = nullptr);

    // The date shown; an invalid date when the box holds none.
    QDate value() const;
    // An invalid date empties the box.
    void setValue(const QDate& date);
    void clearValue() { setValue({}); }
    bool hasValue() const { return value().isValid(); }
    // The earliest date that can be typed or picked.
    QDate earliest() const { return minimumDate().addDays(1); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNoDate(const QDate& kept);

    QDate m_kept; // a stored date before earliest(), shown while the box stands at it
    bool m_setting = false;
};

} // namespace halvern
