// The APRS parser under any (header, line) pair: the first input line is the
// header, the rest the received line. Never a crash; a report always has
// well-formed position texts, a call of at most 10 and a clean comment.
#include "aprs/AprsParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\n');
    const QByteArrayView header = split < 0 ? QByteArrayView() : input.first(split);
    const QByteArrayView line = split < 0 ? input : input.sliced(split + 1);
    aprs::sourceCall(header);
    aprs::destination(header);
    for (const aprs::Options options : { aprs::Options {}, aprs::Options { true, false } }) {
        const auto r = aprs::examineLine(line, header, options);
        if (!r)
            continue;
        if (r->call.isEmpty() || r->call.size() > 10 || r->latitude.size() != 8 || r->longitude.size() != 9
            || r->comment.size() > 40 || r->symbol.size() != 2)
            std::abort();
        if (r->latitude.mid(2, 2).toInt() > 59 || r->longitude.mid(3, 2).toInt() > 59
            || std::fabs(r->latitudeDegrees) > 90 || std::fabs(r->longitudeDegrees) > 180)
            std::abort();
        for (const char c : r->comment)
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                std::abort();
    }
    return 0;
}
