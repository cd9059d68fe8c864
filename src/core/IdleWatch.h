#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

namespace halvern {

// Tells when nobody has used the program for a number of minutes: any key, click or wheel turn
// in any of its windows counts as use. Looks at the time every few seconds, and says idle() once;
// touch() (or use) starts the wait again. `clock` gives the time now; tests pass a fake one and
// call check() themselves.
class IdleWatch : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit IdleWatch(Clock clock = {}, QObject* parent = nullptr);
    ~IdleWatch() override;

    // Minutes without use before idle(); 0 switches the watch off.
    void start(int minutes);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // How often the time is looked at (every ten seconds unless set).
    void setCheckInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void touch();
    void check();

Q_SIGNALS:
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime now() const;

    Clock m_clock;
    QTimer m_timer;
    QDateTime m_lastUse;
    int m_minutes = 0;
};

} // namespace halvern
