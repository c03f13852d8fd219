#pragma once

// Waiting on the user-interface thread: a local event loop in which the window paints and
// timers and sockets are served while keys and clicks stay queued, so nothing the user does
// re-enters the caller. A deadline bounds every wait.

#include <QEventLoop>

#include <functional>
#include <memory>

// The deadline of one wait. start() is called once with the milliseconds the wait may last; the
// timer calls Expire when they have passed, and never after it is destroyed. The program's timer
// is a single-shot QTimer; tests put in one that records the milliseconds and fires when they say.
class TWaitTimer {
public:
    virtual ~TWaitTimer() = default;
    virtual void start(int Milliseconds, std::function<void()> Expire) = 0;
};
using WaitTimerFactory = std::function<std::unique_ptr<TWaitTimer>()>;

// The program's timer: a single-shot QTimer.
std::unique_ptr<TWaitTimer> sg_NewWaitTimer();

class TLocalWait {
public:
    // An empty factory gives the program's timer.
    explicit TLocalWait(const WaitTimerFactory& Timer = {});
    TLocalWait(const TLocalWait&) = delete;
    TLocalWait& operator=(const TLocalWait&) = delete;

    // Runs until finish() or the deadline; True when finish() ended it (at once when finish()
    // came before).
    bool exec(int Milliseconds);
    void finish();

private:
    QEventLoop loop_;
    std::unique_ptr<TWaitTimer> timer_;
    bool finished_ = false;
    bool expired_ = false;
};

// Waits the milliseconds out.
void sg_Wait(int Milliseconds);
