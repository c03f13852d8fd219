#pragma once

// Wait timers for the HTTP exchange that fire only when a test says, so a held request times out
// without anyone sleeping.

#include "core/SysWait.h"
#include "messaging/SysHTTPExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The exchange's wait timers while it lives: each records the milliseconds it was started with
// and expires when expire() is called during its wait.
class ManualWaitTimers {
public:
    ManualWaitTimers() {
        http_SetWaitTimer([this] { return std::make_unique<Timer>(*this); });
    }
    ~ManualWaitTimers() { http_SetWaitTimer({}); }
    ManualWaitTimers(const ManualWaitTimers&) = delete;
    ManualWaitTimers& operator=(const ManualWaitTimers&) = delete;

    std::vector<int> asked;  // the milliseconds of each wait, in order

    // The running wait's time is up.
    void expire() {
        ASSERT_NE(running_, nullptr) << "no wait is running";
        running_->fire();
    }

private:
    class Timer final : public TWaitTimer {
    public:
        explicit Timer(ManualWaitTimers& owner) : owner_(owner) {}
        ~Timer() override {
            if (owner_.running_ == this) owner_.running_ = nullptr;
        }
        void start(int Milliseconds, std::function<void()> Expire) override {
            owner_.asked.push_back(Milliseconds);
            owner_.running_ = this;
            expire_ = std::move(Expire);
        }
        void fire() {
            if (expire_) expire_();
        }

    private:
        ManualWaitTimers& owner_;
        std::function<void()> expire_;
    };
    Timer* running_ = nullptr;
};
