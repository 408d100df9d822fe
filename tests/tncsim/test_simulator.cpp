/*
 * Drives a single TNC simulator with typed bytes and compares what it shows with what a real
 * terminal session would expect. No channel is attached, so connects are answered by the simulator
 * itself and airLine() supplies reports from outside. Input runs synchronously: each check reads
 * the output right after the call. The mode matters throughout, as the same text is a command at
 * the prompt and traffic in converse, and heard() finds traffic only if a link was up or the
 * transmitter was keyed.
 */
#include "tncsim/TncSimulator.h"

#include <gtest/gtest.h>

TEST(TncSimulator, EchoesInConverseAndAnswersAtTheCommandPrompt)
{
    TncSimulator sim("PK232");
    QByteArray out;
    sim.setOutput([&](const QByteArray& b) { out += b; });
    sim.input("hi\r");
    EXPECT_EQ(out, "hi\r\n");
    out.clear();
    sim.input("\x03");
    EXPECT_TRUE(sim.inCommandMode());
    EXPECT_EQ(out, "\r\ncmd:");
    out.clear();
    sim.input("MYCALL W1AW\r");
    EXPECT_EQ(out, "MYCALL W1AW\r\ncmd:");
    out.clear();
    sim.input("mycall\r");
    // A command name without a value reports the current setting, and the echo keeps the case as
    // typed.
    EXPECT_EQ(out, "mycall\r\nMYCALL W1AW\r\ncmd:");
    out.clear();
    sim.input("FROB\r");
    EXPECT_EQ(out, "FROB\r\n?EH\r\ncmd:");
    out.clear();
    sim.input("K\r");
    EXPECT_FALSE(sim.inCommandMode());
    sim.airLine("*** CONNECTED to K1ABC");
    // No "cmd:" stands between the echo of K and the report, since converse mode has no prompt.
    EXPECT_EQ(out, "K\r\n*** CONNECTED to K1ABC\r\n");
}

TEST(TncSimulator, TakesEveryModelsCommandsAndAnswersConnects)
{
    TncSimulator sim("KAM");
    QByteArray out;
    sim.setOutput([&](const QByteArray& b) { out += b; });
    // One batch mixes commands of different forms; a single unknown one would leave "?EH" in the
    // output.
    sim.input("\x03X\r|A\rHB 300/1200\rMONITOR ON/ON\r~1A\r");
    EXPECT_FALSE(out.contains("?EH")) << out.constData();
    out.clear();
    sim.input("C W1AW\r");
    EXPECT_TRUE(out.contains("*** CONNECTED to W1AW\r\n"));
    EXPECT_FALSE(sim.inCommandMode());
    out.clear();
    sim.input("\x03"
              "D\r");
    EXPECT_TRUE(out.contains("*** DISCONNECTED\r\n"));
}

TEST(TncSimulator, HearsWhatTheStationSendsOnlyWhileConnected)
{
    TncSimulator sim("PK232");
    sim.input("Name here is Alex\r");
    EXPECT_FALSE(sim.heard("NAME")) << "not connected: nobody hears it";
    sim.airLine("*** CONNECTED to N1MM");
    sim.input("N1MM de Q8DEM = Name here is Alex\r");
    EXPECT_TRUE(sim.heard("name here"));
    EXPECT_FALSE(sim.heard("73"));
    // Clears the record of sent text but not the link.
    sim.forgetHeard();
    EXPECT_FALSE(sim.heard("name"));
}

TEST(TncSimulator, AnAeaXKeysTheTransmitterAndWhatIsTypedThenIsHeard)
{
    TncSimulator sim("PK232");
    QByteArray out;
    sim.setOutput([&](const QByteArray& b) { out += b; });
    sim.input("\x03"
              "BAUDOT\r");
    out.clear();
    sim.input("X\r");
    EXPECT_FALSE(sim.inCommandMode()) << "XMIT goes to converse";
    EXPECT_TRUE(sim.keyed());
    EXPECT_EQ(out, "X\r\n") << "no prompt while transmitting";
    out.clear();
    sim.input("CQ CQ DE Q8DEM K K K\r");
    EXPECT_EQ(out, "CQ CQ DE Q8DEM K K K\r\n") << "the transmitted text is echoed";
    EXPECT_TRUE(sim.heard("de q8dem k k k")) << "keyed text is on the air, no link needed";

    // Ctrl-D returns to receive: text typed after it went nowhere.
    sim.forgetHeard();
    // Ctrl-D acts before the rest of the same block is handled, so the words behind it are already
    // off the air.
    sim.input("\x04"
              "after the over\r");
    EXPECT_FALSE(sim.keyed());
    EXPECT_FALSE(sim.heard("after"));

    // RCVE from the prompt does the same.
    sim.input("\x03X\r");
    EXPECT_TRUE(sim.keyed());
    sim.input("\x03R\r");
    EXPECT_FALSE(sim.keyed());
    EXPECT_TRUE(sim.inCommandMode());
    // K by itself enters converse without keying, so with no link this text reaches nobody.
    sim.input("K\rstill receiving\r");
    EXPECT_FALSE(sim.heard("still"));

    // A Kantronics "X" leaves an HF mode and stays at the prompt.
    TncSimulator kam("KAM");
    kam.input("\x03X\r");
    EXPECT_TRUE(kam.inCommandMode());
    EXPECT_FALSE(kam.keyed());
}
