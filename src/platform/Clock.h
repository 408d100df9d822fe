#pragma once
#include <QDateTime>
#include <QElapsedTimer>

// One source of time for the whole station: UTC wall time and a monotonic tick.
// Tests install a clock of their own to control both.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const = 0;
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock() { started_.start(); }
    QDateTime utcNow() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 monotonicMs() const override { return started_.elapsed(); }

private:
    QElapsedTimer started_;
};
