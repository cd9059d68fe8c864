#pragma once

#include "TestDatabase.h"

#include "data/Database.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <exception>
#include <functional>

namespace halvern::test {

// Runs `work` on `count` threads started together, each with a connection of its
// own to the test database, as that many workstations would. Gives what they
// threw, in no particular order; an empty list when every one finished.
inline QStringList runAsWorkstations(
    const TestDatabase& t, int count, const std::function<void(const QSqlDatabase& db, int station)>& work)
{
    QStringList errors;
    QMutex lock;
    QSemaphore start;
    QList<QThread*> stations;
    for (int s = 0; s < count; ++s) {
        stations << QThread::create([&, s] {
            const QString name = QStringLiteral("workstation_%1_%2").arg(s).arg(quintptr(QThread::currentThreadId()));
            try {
                const QSqlDatabase db = Database::open(DatabaseUrl::parse(t.url(), t.folder()), name);
                start.acquire();
                work(db, s);
            } catch (const std::exception& e) {
                const QMutexLocker locked(&lock);
                errors << QString::fromStdString(e.what());
            }
            Database::close(name);
        });
    }
    for (QThread* th : stations)
        th->start();
    start.release(count);
    for (QThread* th : stations) {
        if (th->wait(120000))
            delete th;
        else
            errors << QStringLiteral("a workstation did not finish within two minutes");
    }
    return errors;
}

} // namespace halvern::test
