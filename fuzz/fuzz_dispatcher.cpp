// Random lines through the header parser and the dispatcher in every mode,
// model and link state: no crash, and the link state stays in its table.
#include "core/Callsigns.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Uses the first four input bytes to set up a station and sends the rest, split at carriage
// returns, through the callsign functions and the dispatcher. One station serves the whole input,
// so each line meets the state left by those before it. This table supplies the starting link
// state and is also the set allowed after each line, so a new link state has to be added here.
const unsigned kStates[] = { 0, 1, 2, 3, 5, 7, 9, 10, 11, 12, 13, 20, 22, 25, 28, 31, 33, 34, 35 };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Four bytes are enough: the text is then empty and gives one empty line.
    if (size < 4)
        return 0;
    TerminalFixture<> f;
    Station& station = f.station;
    station.stationDir = QStringLiteral("/nonexistent");
    station.commMode = static_cast<CommMode>(data[0] % 16);
    station.tncModel = static_cast<TncModel>(data[1] % 8);
    station.linkState = kStates[data[2] % (sizeof kStates / sizeof kStates[0])];
    station.settings.alertCall = "W1AW";
    station.settings.packetClusterPrompt = (data[3] & 1) ? QByteArray(">") : QByteArray();
    station.clusterZappState = (data[3] & 2) ? 35 : 0;
    TerminalCore& core = f.build();
    // A waiter that returns at once, so waits cost no fuzzing time.
    core.tnc().setWaiter([](int) {});
    core.watchedCalls().setAlertCall("W1AW", 16);
    const QByteArray text(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));
    for (const QByteArray& line : text.split('\r')) {
        Callsigns::IsHeaderLine(line, station.tncModel);
        Callsigns::HeaderSourceCall(line);
        Callsigns::CleanCapturedCall(line);
        Callsigns::MakeSelcal(line);
        core.dispatcher().DispatchReceivedLine(line.left(255));
        bool known = false;
        for (unsigned s : kStates)
            known |= station.linkState == s;
        if (!known || station.currentCall.size() > 30)
            std::abort();
    }
    return 0;
}
