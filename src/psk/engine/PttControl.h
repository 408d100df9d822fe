#pragma once
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace halvix::psk {

// Keys the transmitter. Lines: 1 RTS, 2 DTR, 3 both.
class PttControl {
public:
    virtual ~PttControl() = default;
    virtual bool open(int port, int lines) = 0;
    virtual void setKeyed(bool keyed) = 0;
    virtual bool keyed() const = 0;
    virtual void close() = 0;
};

// PTT on the RTS and/or DTR line of a serial port (port number 1-8, mapped to
// a device path by `resolve`).
class SerialPtt : public PttControl {
public:
    explicit SerialPtt(std::function<QString(int)> resolve);
    ~SerialPtt() override;
    bool open(int port, int lines) override;
    void setKeyed(bool keyed) override;
    bool keyed() const override { return keyed_; }
    void close() override;

private:
    std::function<QString(int)> resolve_;
    std::unique_ptr<QSerialPort> port_;
    int lines_ = 0;
    bool keyed_ = false;
};

} // namespace halvix::psk
