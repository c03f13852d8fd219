#pragma once

#include <QDateTime>

namespace platform {

// A source of the current local date-time. The workstation and the database
// server each have one; tests fix them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The machine's own local time.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until a test moves it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }
    void advanceSeconds(qint64 s) { at_ = at_.addSecs(s); }

private:
    QDateTime at_;
};

// The workstation clock and the server clock the program uses; tests replace them.
Clock& workstationClock();
Clock& serverClock();
void setWorkstationClock(Clock* clock);  // nullptr restores the system clock
void setServerClock(Clock* clock);       // nullptr restores the system clock

}  // namespace platform
