/*
 * Checks how a connect request becomes TNC commands on a KAM. ConnectToStation takes
 * station.currentCall and sends the path that hal-vix.dir gives for it, or the call itself in
 * upper case when there is none. A path with '!' is a chain: its first part goes out at once, and
 * the rest waits for the connected message or a call to sendNextHop. The tests read link.written,
 * which keeps growing until it is cleared.
 */
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Fixture : TemporaryStationDir, TerminalFixture<> {
    Fixture()
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::KAM;
        station.settings.myCallsign = "Q8DEM";
        build();
        core->tnc().loadModel();
    }
    // The file is written after the core is built, and the first test adds it between two
    // connects, so an entry has to be found without a restart.
    void directory(const QByteArray& content)
    {
        QFile f(dir.filePath(QStringLiteral("hal-vix.dir")));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
};
} // namespace

TEST(PacketConnect, ThePlainCallOrTheDirectoryPath)
{
    Fixture f;
    f.station.currentCall = "w1aw";
    f.core->packetConnect().ConnectToStation();
    EXPECT_EQ(f.link.written, "C W1AW\r");
    EXPECT_EQ(f.station.linkState, 2u);

    f.directory("# calls\nK1ABC N0NOD V K1ABC\nW1AW W1AW-2!&N1NODE! %W1BBS\n");
    f.link.written.clear();
    f.station.currentCall = "K1ABC";
    f.core->packetConnect().ConnectToStation();
    EXPECT_EQ(f.link.written, "C N0NOD V K1ABC\r");
    EXPECT_FALSE(f.core->packetConnect().chainPending());
}

TEST(PacketConnect, TheFirstNodeHopGoesOutOnTheConnect)
{
    Fixture f;
    // The chain splits at '!': W1AW-2 is the first connect, &N1NODE goes out as XC N1NODE, and
    // %W1BBS as C W1BBS.
    f.directory("W1AW W1AW-2!&N1NODE! %W1BBS\n");
    f.station.currentCall = "W1AW";
    f.core->packetConnect().ConnectToStation();
    EXPECT_EQ(f.link.written, "C W1AW-2\r");
    EXPECT_TRUE(f.core->packetConnect().chainPending());
    f.link.written.clear();
    f.core->bytesReceived("*** CONNECTED to W1AW-2\r\n");
    EXPECT_EQ(f.link.written, "XC N1NODE\r") << "the first hop goes out with the connect";
    EXPECT_EQ(f.station.currentCall, "N1NODE");
    EXPECT_EQ(f.core->packetConnect().chain(), " %W1BBS");
    f.link.written.clear();
    EXPECT_TRUE(f.core->packetConnect().sendNextHop());
    EXPECT_EQ(f.link.written, "C W1BBS\r");
    EXPECT_FALSE(f.core->packetConnect().sendNextHop()) << "the chain is finished";
}

TEST(PacketConnect, LoopbackGoesThroughTheOtherStationToOurselves)
{
    Fixture f;
    f.core->packetConnect().Loopback("n0dig");
    EXPECT_EQ(f.link.written, "C Q8DEM V N0DIG\r");
}

TEST(PacketConnect, APathTypedKeepsItsSeparators)
{
    struct Row {
        const char* currentCall;
        const char* sent;
    };
    // Runs of spaces, tabs and control bytes become one space and the ends are trimmed, while the
    // comma stays. A leading slash asks for the loopback route, with our own call put in front.
    for (const Row& r :
        { Row { "g4abc v n0de", "C G4ABC V N0DE\r" }, Row { "G4ABC VIA N0DE", "C G4ABC VIA N0DE\r" },
            Row { " G4ABC\x03  V\tN0DE,N1XYZ ", "C G4ABC V N0DE,N1XYZ\r" },
            Row { "/g4abc v n0de", "C Q8DEM V G4ABC V N0DE\r" } }) {
        Fixture f;
        f.station.currentCall = r.currentCall;
        f.core->packetConnect().ConnectToStation();
        EXPECT_EQ(f.link.written, r.sent) << r.currentCall;
    }
    Fixture loop;
    loop.core->packetConnect().Loopback("g4abc v n0de");
    EXPECT_EQ(loop.link.written, "C Q8DEM V G4ABC V N0DE\r");
    // The slash kept here is the form that ConnectToStation turns into a loopback.
    EXPECT_EQ(loop.station.currentCall, "/G4ABC V N0DE");
}
