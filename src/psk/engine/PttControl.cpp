/*
 * Keys a transmitter through the control lines of a serial port, with keyed_ mirroring their state
 * so that a repeated request does nothing.
 */
#include "psk/engine/PttControl.h"

#include <QSerialPort>

namespace halvix::psk {

SerialPtt::SerialPtt(std::function<QString(int)> resolve)
    : resolve_(std::move(resolve))
{
}

SerialPtt::~SerialPtt()
{
    close();
}

bool SerialPtt::open(int port, int lines)
{
    close();
    if (port < 1 || port > 8 || lines < 1 || lines > 3)
        return false;
    const QString path = resolve_ ? resolve_(port) : QString();
    if (path.isEmpty())
        return false;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
        port_.reset();
        return false;
    }
    lines_ = lines;
    // close() left keyed_ false, so without this setKeyed(false) would return early and leave the
    // lines however opening the port set them.
    keyed_ = true; // force the lines down below
    setKeyed(false);
    return true;
}

void SerialPtt::setKeyed(bool keyed)
{
    if (!port_ || keyed == keyed_)
        return;
    if (lines_ & 1)
        port_->setRequestToSend(keyed);
    if (lines_ & 2)
        port_->setDataTerminalReady(keyed);
    keyed_ = keyed;
}

void SerialPtt::close()
{
    if (port_) {
        // The lines can be changed only while the port is still open.
        setKeyed(false);
        port_->close();
        port_.reset();
    }
    keyed_ = false;
}

} // namespace halvix::psk
