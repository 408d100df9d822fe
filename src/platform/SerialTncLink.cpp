/*
 * Drives a serial port through Qt and passes on its bytes, its carrier state and its failures as
 * signals. open() sets up the port and starts a timer that samples carrier detect; received data
 * goes straight out as bytesReceived. A device error while open runs through onError() to fail(),
 * which closes the port before it emits linkLost. A failed open() is reported by its return value
 * and errorString() instead.
 */
#include "platform/SerialTncLink.h"

#include <QSerialPort>

// A stored 4800 stays 4800, while 0 or 19200 becomes 1200.
int normaliseBitRate(int stored)
{
    switch (stored) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
        return stored;
    default:
        return 1200;
    }
}

SerialTncLink::SerialTncLink(QObject* parent)
    : TncLink(parent)
    , port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &SerialTncLink::onReadyRead);
    // The error travels as an int so that the header can do with a forward declaration of
    // QSerialPort.
    connect(port_, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError e) { onError(static_cast<int>(e)); });
    carrierPoll_.setInterval(250);
    connect(&carrierPoll_, &QTimer::timeout, this, &SerialTncLink::pollCarrier);
}

SerialTncLink::~SerialTncLink()
{
    close();
}

bool SerialTncLink::open(const Settings& settings)
{
    close();
    error_.clear();
    port_->setPortName(settings.device);
    port_->setBaudRate(normaliseBitRate(settings.bitRate));
    port_->setDataBits(settings.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port_->setParity(settings.parity == 'O' ? QSerialPort::OddParity
            : settings.parity == 'E'        ? QSerialPort::EvenParity
            : settings.parity == 'M'        ? QSerialPort::MarkParity
            : settings.parity == 'S'        ? QSerialPort::SpaceParity
                                            : QSerialPort::NoParity);
    port_->setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The reason is copied before close(), which clears the device's error string.
        error_ = port_->errorString();
        port_->close();
        return false;
    }
    // Pseudo-terminals refuse modem-line ioctls; that is not a failure.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    // An error left by the two calls above would be taken by pollCarrier() for its own.
    port_->clearError();
    lastCarrier_.reset();
    // With lastCarrier_ empty this first poll emits carrierChanged even for an inactive carrier,
    // and does so before open() returns.
    pollCarrier();
    carrierPoll_.start();
    return true;
}

void SerialTncLink::close()
{
    carrierPoll_.stop();
    if (port_->isOpen())
        port_->close();
    lastCarrier_.reset();
}

bool SerialTncLink::isOpen() const
{
    return port_->isOpen();
}

qint64 SerialTncLink::write(const QByteArray& bytes)
{
    if (!port_->isOpen() || bytes.isEmpty())
        return 0;
    return port_->write(bytes);
}

std::optional<bool> SerialTncLink::carrierDetect() const
{
    return lastCarrier_;
}

void SerialTncLink::onReadyRead()
{
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty())
        Q_EMIT bytesReceived(bytes);
}

// Errors met while opening arrive here too, with the port not yet open; open() returns those, so
// linkLost is kept for a link that was up.
void SerialTncLink::onError(int error)
{
    switch (static_cast<QSerialPort::SerialPortError>(error)) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError: // modem lines on a pty
    case QSerialPort::TimeoutError:
        return;
    case QSerialPort::OpenError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
        if (!port_->isOpen())
            return; // reported by open()
        break;
    default:
        break;
    }
    if (port_->isOpen())
        fail(port_->errorString());
}

void SerialTncLink::fail(const QString& reason)
{
    // Close first: Qt keeps reporting a dead device in a tight loop otherwise.
    error_ = reason;
    // close() leaves error_ alone, so errorString() still gives the reason afterwards.
    close();
    Q_EMIT linkLost(reason);
}

void SerialTncLink::pollCarrier()
{
    if (!port_->isOpen())
        return;
    const QSerialPort::PinoutSignals pins = port_->pinoutSignals();
    if (port_->error() == QSerialPort::UnsupportedOperationError) {
        // Cleared so that the next poll starts afresh; the carrier becomes unknown, not inactive.
        port_->clearError();
        lastCarrier_.reset();
        return;
    }
    if (port_->error() != QSerialPort::NoError)
        return; // errorOccurred handles real failures
    const bool active = pins.testFlag(QSerialPort::DataCarrierDetectSignal);
    // Readings of off, off, on after opening emit twice: the first off and the change to on.
    if (!lastCarrier_ || *lastCarrier_ != active) {
        lastCarrier_ = active;
        Q_EMIT carrierChanged(active);
    }
}
