#pragma once
// Runs the event loop (deferred deletions included) until `done` holds or `ms` pass; whether it held.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

inline bool waitUntil(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(5);
    }
    return true;
}
