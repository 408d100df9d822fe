/*
 * Presents a serial and a network TNC link as one TncLink. Both are created up front as children,
 * and open() picks one by whether the settings name a network host. Calls go to active_, which
 * starts as the serial link and so is not null even before the first open().
 */
#include "net/StationTncLink.h"

#include "net/agw/AgwTncLink.h"
#include "platform/SerialTncLink.h"

StationTncLink::StationTncLink(QObject* parent)
    : TncLink(parent)
    , serial_(new SerialTncLink(this))
    , agw_(new AgwTncLink(this))
    , active_(serial_)
{
    // Each handler compares with active_ when the signal arrives, not when it is connected, so
    // open() can switch links without rewiring.
    for (TncLink* link : { static_cast<TncLink*>(serial_), static_cast<TncLink*>(agw_) }) {
        // Only the link in use speaks for the station.
        connect(link, &TncLink::bytesReceived, this, [this, link](const QByteArray& bytes) {
            if (link == active_)
                Q_EMIT bytesReceived(bytes);
        });
        connect(link, &TncLink::carrierChanged, this, [this, link](bool on) {
            if (link == active_)
                Q_EMIT carrierChanged(on);
        });
        connect(link, &TncLink::linkLost, this, [this, link](const QString& reason) {
            if (link == active_)
                Q_EMIT linkLost(reason);
        });
        connect(link, &TncLink::linkUp, this, [this, link] {
            if (link == active_)
                Q_EMIT linkUp();
        });
    }
}

StationTncLink::~StationTncLink() = default;

bool StationTncLink::open(const Settings& settings)
{
    TncLink* wanted = settings.networkHost.isEmpty() ? static_cast<TncLink*>(serial_) : agw_;
    // The old link closes while it is still active_, so signals it sends during close() still get
    // out.
    if (wanted != active_)
        active_->close();
    active_ = wanted;
    return active_->open(settings);
}

void StationTncLink::close()
{
    active_->close();
}

bool StationTncLink::isOpen() const
{
    return active_->isOpen();
}

qint64 StationTncLink::write(const QByteArray& bytes)
{
    return active_->write(bytes);
}

std::optional<bool> StationTncLink::carrierDetect() const
{
    return active_->carrierDetect();
}

QString StationTncLink::errorString() const
{
    return active_->errorString();
}
