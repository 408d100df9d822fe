#pragma once
#include <QString>

// Keeps one station running per station directory. The lock is an advisory
// file lock that the kernel drops when the process ends, even after a crash.
class InstanceLock {
public:
    explicit InstanceLock(const QString& stationDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock; false when another holds it
    // or the lock file cannot be made (errorString() says which).
    bool tryLock();
    bool heldByOther() const { return heldByOther_; }
    QString errorString() const { return error_; }

private:
    QString path_;
    int fd_ = -1;
    bool heldByOther_ = false;
    QString error_;
};

// The text shown by a second start: the program path + " is already loaded".
QString alreadyLoadedMessage(const QString& programPath);
