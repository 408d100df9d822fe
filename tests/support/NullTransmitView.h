#pragma once
#include "core/Transmitter.h"

// A transmit window that shows nothing.
class NullTransmitView final : public TransmitView {
public:
    void appendToLastLine(const QByteArray&) override { }
    void newLine() override { }
};
