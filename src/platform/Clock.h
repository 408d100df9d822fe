#pragma once
#include <QDateTime>
#include <QElapsedTimer>

// One source of time for the whole station: UTC wall time and a monotonic tick.
// Tests install a TestClock to control both.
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

class TestClock final : public Clock {
public:
    explicit TestClock(QDateTime utc = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC))
        : utc_(std::move(utc)) {}
    QDateTime utcNow() const override { return utc_; }
    qint64 monotonicMs() const override { return ms_; }
    void setUtc(const QDateTime& utc) { utc_ = utc; }
    void advanceMs(qint64 ms) { ms_ += ms; utc_ = utc_.addMSecs(ms); }

private:
    QDateTime utc_;
    qint64 ms_ = 0;
};
