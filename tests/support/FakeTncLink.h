#pragma once
#include "platform/TncLink.h"

#include <utility>

// A TNC link that records what is written; open or closed as the test says.
class FakeTncLink final : public TncLink {
public:
    explicit FakeTncLink(bool open = true)
        : open_(open)
    {
    }
    bool open(const Settings& settings) override
    {
        opened = settings;
        return open_ = !refuse;
    }
    bool refuse = false; // open() fails, as a network TNC that is not there
    QString problem; // errorString()
    Settings opened; // the line it was last opened with
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    qint64 write(const QByteArray& bytes) override
    {
        if (!open_)
            return 0;
        written += bytes;
        return bytes.size();
    }
    std::optional<bool> carrierDetect() const override { return carrier; }
    QString errorString() const override { return problem; }
    // What was written since the last call.
    QByteArray takeWritten() { return std::exchange(written, {}); }

    bool open_;
    QByteArray written;
    std::optional<bool> carrier; // none: the port cannot tell
};
