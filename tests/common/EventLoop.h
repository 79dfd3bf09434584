#pragma once
// Running the event loop from a test: until a condition holds, or for a while.
#include <QCoreApplication>
#include <QElapsedTimer>

// Waits (at most a few seconds) for a condition that events will make true.
template <class F> bool ProcessUntil(F cond) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

// Runs whatever events arrive within Ms milliseconds (to see that nothing more happens).
inline void ProcessFor(int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
