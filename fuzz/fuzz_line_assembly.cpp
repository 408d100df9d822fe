// Line assembly under random bytes and random block splits: never a crash,
// never a line over 255 characters to the dispatcher, the window bounded.
#include "core/ReceivePipeline.h"
#include "core/Station.h"
#include "support/MemoryReceiveView.h"
#include "support/StationFixture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    StationFixture f;
    Station& station = f.station;
    station.commMode = static_cast<CommMode>(data[0] % 16);
    station.settings.maxIncomingLines = 1 + data[1] % 40;
    MemoryReceiveView view;
    ReceivePipeline pipeline(station, view);
    pipeline.setLineHandler([](const QByteArray& line) {
        if (line.size() > ReceivePipeline::kMaxDispatchedLine)
            std::abort();
    });

    std::size_t pos = 2;
    while (pos < size) {
        // Each block's length is taken from the data itself.
        const std::size_t len = 1 + data[pos] % 64;
        ++pos;
        const std::size_t take = std::min(len, size - pos);
        pipeline.appendReceived(
            QByteArray(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(take)));
        pos += take;
        if (static_cast<int>(view.lines.size()) != pipeline.lineCount())
            std::abort();
        if (pipeline.lineCount() > station.settings.maxIncomingLines + 2 + 64)
            std::abort();
    }
    return 0;
}
