#pragma once
#include "platform/Clock.h"

#include <QDateTime>
#include <utility>

// Wall time and tick stand still until the test sets or advances them.
class TestClock final : public Clock {
public:
    explicit TestClock(QDateTime utc = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC))
        : utc_(std::move(utc))
    {
    }
    QDateTime utcNow() const override { return utc_; }
    qint64 monotonicMs() const override { return ms_; }
    void setUtc(const QDateTime& utc) { utc_ = utc; }
    void advanceMs(qint64 ms)
    {
        ms_ += ms;
        utc_ = utc_.addMSecs(ms);
    }

private:
    QDateTime utc_;
    qint64 ms_ = 0;
};
