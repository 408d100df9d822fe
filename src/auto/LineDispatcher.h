#pragma once
#include <QByteArray>

struct Station;
class ReceivePipeline;

// The one entry point for every completed received line. The analysers of
// the automatic features are called from here, in a fixed order.
class LineDispatcher {
public:
    LineDispatcher(Station& station, ReceivePipeline& receive);

    void DispatchReceivedLine(const QByteArray& line);

    const QByteArray& lastLine() const { return lastLine_; }

private:
    Station& station_;
    ReceivePipeline& receive_;
    QByteArray lastLine_;
};
