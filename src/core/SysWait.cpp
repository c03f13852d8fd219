#include "core/SysWait.h"

#include <QTimer>

namespace {

class SingleShotTimer final : public TWaitTimer {
public:
    void start(int Milliseconds, std::function<void()> Expire) override {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(Expire));
        timer_.start(Milliseconds);
    }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TWaitTimer> sg_NewWaitTimer() { return std::make_unique<SingleShotTimer>(); }

TLocalWait::TLocalWait(const WaitTimerFactory& Timer) : timer_(Timer ? Timer() : sg_NewWaitTimer()) {}

bool TLocalWait::exec(int Milliseconds) {
    if (finished_) return true;
    timer_->start(Milliseconds, [this] {
        expired_ = true;
        loop_.quit();
    });
    // finish() or the timer may already have come while the timer was started.
    if (!finished_ && !expired_) loop_.exec(QEventLoop::ExcludeUserInputEvents);
    return finished_;
}

void TLocalWait::finish() {
    finished_ = true;
    loop_.quit();
}

void sg_Wait(int Milliseconds) { TLocalWait().exec(Milliseconds); }
