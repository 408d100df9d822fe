#pragma once
#include "platform/TncLink.h"

class SerialTncLink;
class AgwTncLink;

// The station's TNC: a serial TNC, or a soundcard TNC program over the
// network when the settings name a network host. One of the two is open at
// a time; their signals come out of this one.
class StationTncLink final : public TncLink {
    Q_OBJECT
public:
    explicit StationTncLink(QObject* parent = nullptr);
    ~StationTncLink() override;

    bool open(const Settings& settings) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    std::optional<bool> carrierDetect() const override;
    QString errorString() const override;

private:
    SerialTncLink* serial_;
    AgwTncLink* agw_;
    TncLink* active_;
};
