#pragma once

// Notices a TNC that stays silent after something was sent to it.
// A send arms the watch; any received byte disarms it; each main-timer tick
// counts, and the tick on which the count reaches the time-out reports once.
class ResponseWatch {
public:
    void armed()
    {
        armed_ = true;
        count_ = 0;
    }
    void received() { armed_ = false; }
    void clear()
    {
        armed_ = false;
        count_ = 0;
    }

    // One tick. True when the TNC is to be reported as not found; a time-out
    // of 0 never reports.
    bool tick(int timeoutTicks)
    {
        if (!armed_) {
            count_ = 0;
            return false;
        }
        ++count_;
        if (count_ == timeoutTicks) {
            armed_ = false;
            count_ = 0;
            return true;
        }
        return false;
    }

    bool isArmed() const { return armed_; }
    int count() const { return count_; }

private:
    bool armed_ = false;
    int count_ = 0;
};
