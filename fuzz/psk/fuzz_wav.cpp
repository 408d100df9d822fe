// The WAV reader of the PSK tool under random bytes: no crash, no runaway
// allocation, and a parsed file always has a usable sample rate.
#include "psk/engine/WavFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    halvix::psk::WavAudio audio;
    QString error;
    if (halvix::psk::parseWav(bytes, audio, error)) {
        if (audio.sampleRate <= 0 || audio.samples.size() > static_cast<std::size_t>(size))
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
