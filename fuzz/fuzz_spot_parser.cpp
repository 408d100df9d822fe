// The spot parser under any node text: never a crash, a parsed call never
// over 13 characters nor a spotter over 10, and no control character kept.
#include "dx/SpotParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : { dx::cleanNodeText(text), dx::packetSpotLine(text) }) {
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 32)
                std::abort();
        dx::ParsedSpot spot;
        if (dx::parseSpotLine(line, spot) == dx::ParseResult::Spot
            && (spot.call.isEmpty() || spot.call.size() > 13 || spot.spotter.size() > 10 || !(spot.kHz > 0)))
            std::abort();
        dx::digitalModeInComment(spot.comment);
    }
    return 0;
}
