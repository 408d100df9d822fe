#pragma once
#include "core/ReceiveView.h"

// A receive window that keeps nothing, only counts: for benchmarks that
// measure what lies behind the window.
class CountingReceiveView final : public ReceiveView {
public:
    void clear() override { }
    void newLine() override { ++lines; }
    void appendToLastLine(const QByteArray& text) override { bytes += text.size(); }
    void removeLastChar() override { }
    void setInsertionColour(ColourValue) override { }
    void colourCompletedLine(const std::vector<Segment>&) override { }
    void scrollToEnd(bool) override { }
    qint64 lines = 0;
    qint64 bytes = 0;
};
