#pragma once
#include "core/Transmitter.h"

#include <QByteArray>
#include <QList>

// A transmit window that keeps its lines; the last one is still growing.
class MemoryTransmitView final : public TransmitView {
public:
    void appendToLastLine(const QByteArray& t) override { lines.back() += t; }
    void newLine() override { lines << QByteArray(); }
    QList<QByteArray> lines { QByteArray() };
};
