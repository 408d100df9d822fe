// The TNC2 over an AGW engine: the station's command lines in, AGW frames out;
// the engine's frames in, the text a TNC2 shows out.
#include "core/Callsigns.h"
#include "net/agw/Tnc2Emulator.h"

#include <gtest/gtest.h>

using namespace agw;

namespace {

// Raw frames as a soundcard TNC program reported them, after the 'K' port byte.
const QByteArray kAprsUi
    = QByteArray::fromHex("82a0a4a64040e0a26282828240e103f0") + "=5130.00N/00007.00W-Test";
// Q1AAA>CQ,RELAY*,WIDE2-1: RELAY has repeated it.
const QByteArray kViaUi
    = QByteArray::fromHex("86a240404040e0a26282828240e0a48a9882b240e0ae92888a64406303f0") + "hello via";
// Q1AAA to Q2BBB: the connect request and an I frame of their link (modulo 128).
const QByteArray kSabme = QByteArray::fromHex("a26484848440e0a26282828240617f");
const QByteArray kInfo = QByteArray::fromHex("a26484848440e0a26282828240610000f0") + "line from A\r";

const QByteArray kStamp = "[12/15/26 08:00:05]";

Frame engine(char kind, const QByteArray& from, const QByteArray& to, const QByteArray& data = {})
{
    return { 0, kind, 0, from, to, data, 0 };
}

Frame raw(const QByteArray& ax25)
{
    return engine('K', "Q1AAA", "APRS", '\0' + ax25);
}

QByteArray kinds(const QList<Frame>& frames)
{
    QByteArray out;
    for (const Frame& f : frames)
        out += f.kind;
    return out;
}

QByteArray field(const QByteArray& call)
{
    return call + QByteArray(10 - call.size(), '\0');
}

struct Tnc2 {
    Tnc2Emulator tnc;

    explicit Tnc2(const QByteArray& call = "Q2BBB")
        : tnc(call)
    {
        tnc.setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(8, 0, 5), Qt::UTC); });
    }
    Tnc2Emulator::Output type(const QByteArray& bytes) { return tnc.fromStation(bytes); }
    Tnc2Emulator::Output hear(const Frame& f) { return tnc.fromEngine(f); }
    // A monitored frame's text, without the line end that leaves the prompt's line.
    QByteArray monitored(const QByteArray& ax25)
    {
        QByteArray t = hear(raw(ax25)).text;
        if (t.startsWith('\r'))
            t.remove(0, 1);
        return t;
    }
    // Linked to Q1AAA, who called.
    void linked()
    {
        hear(engine('C', "Q1AAA", "Q2BBB", "*** CONNECTED To Station Q1AAA\r\0"));
        ASSERT_EQ(tnc.linkedCall(), "Q1AAA");
    }
};

} // namespace

TEST(Tnc2Emulator, RegistersItsCallAndSaysOnceWhenRefused)
{
    Tnc2 t;
    const QList<Frame> start = t.tnc.startFrames();
    ASSERT_EQ(kinds(start), "Xk");
    EXPECT_EQ(start[0].callFrom, "Q2BBB");

    EXPECT_EQ(t.hear(engine('X', "Q2BBB", {}, "\x01")).text, "");
    const QByteArray refused = t.hear(engine('X', "Q2BBB", {}, QByteArray(1, '\0'))).text;
    EXPECT_TRUE(refused.contains("Q2BBB refused")) << refused.constData();
    EXPECT_EQ(t.hear(engine('X', "Q2BBB", {}, QByteArray(1, '\0'))).text, "");
}

TEST(Tnc2Emulator, MonitoredFramesBecomeTnc2HeaderLines)
{
    QByteArray hostile = kAprsUi.left(16)
        + QByteArray("ab\0c\x03"
                     "d\x07\x1b[2J\tf\xe9\r\n",
            16);
    const struct {
        const char* name;
        QByteArray commands; // typed first
        QByteArray ax25;
        QByteArray shown;
    } cases[] = {
        { "APRS position", {}, kAprsUi, "Q1AAA>APRS " + kStamp + " <UI>:\r=5130.00N/00007.00W-Test\r" },
        { "digipeated", {}, kViaUi, "Q1AAA>CQ,RELAY*,WIDE2-1 " + kStamp + " <UI>:\rhello via\r" },
        { "others' connected text", {}, kInfo, "Q1AAA>Q2BBB " + kStamp + " <I>:\rline from A\r" },
        { "others' connect request", {}, kSabme, "" },
        { "connect requests with MCOM ON", "MCOM ON\r", kSabme, "Q1AAA>Q2BBB " + kStamp + " <C>:\r" },
        { "connected text with MALL OFF", "MA OFF\r", kInfo, "" },
        { "MONITOR OFF", "MONITOR OFF\r", kAprsUi, "" },
        { "monitor on again", "MONITOR OFF\rM ON\r", kAprsUi,
            "Q1AAA>APRS " + kStamp + " <UI>:\r=5130.00N/00007.00W-Test\r" },
        { "text after the header with HEADERLN OFF", "HEADERLN OFF\r", kAprsUi,
            "Q1AAA>APRS " + kStamp + " <UI>: =5130.00N/00007.00W-Test\r" },
        { "hostile text", {}, hostile, "Q1AAA>APRS " + kStamp + " <UI>:\rabcd[2J\tf\xe9\r" },
        { "no AX.25 frame", {}, "garbage", "" },
    };
    for (const auto& c : cases) {
        Tnc2 t("Q3CCC"); // a third station, hearing Q1AAA and Q2BBB
        t.type(c.commands);
        EXPECT_EQ(t.monitored(c.ax25), c.shown) << c.name;
    }
    // The engine's own monitor texts (its own frames among them) repeat what the raw frames show.
    Tnc2 t("Q3CCC");
    for (char kind : { 'U', 'I', 'S', 'T' })
        EXPECT_EQ(
            t.hear(engine(kind, "Q1AAA", "APRS", " 1:Fm Q1AAA To APRS <UI pid=F0 Len=31 PF=0 >[16:13:14]\r"))
                .text,
            "")
            << kind;
}

TEST(Tnc2Emulator, TheMonitorLineIsAHeaderToTheStation)
{
    Tnc2 t("Q3CCC");
    // After a command the prompt stands alone: the header starts its own line.
    QByteArray text = t.type("MONITOR ON\r").text;
    text += t.hear(raw(kViaUi)).text;
    EXPECT_EQ(text, "MONITOR ON\rcmd:\rQ1AAA>CQ,RELAY*,WIDE2-1 " + kStamp + " <UI>:\rhello via\r");
    const QByteArray line = text.split('\r')[2];
    EXPECT_TRUE(Callsigns::IsHeaderLine(line, TncModel::Agw));
    EXPECT_EQ(Callsigns::HeaderSourceCall(line), "Q1AAA");
}

TEST(Tnc2Emulator, ConnectsEitherWay)
{
    // Called: the engine names the caller in CallFrom.
    Tnc2 called;
    const auto in = called.hear(engine('C', "Q1AAA", "Q2BBB", "*** CONNECTED To Station Q1AAA\r\0"));
    EXPECT_EQ(in.text, "*** CONNECTED to Q1AAA\r");
    EXPECT_EQ(called.tnc.linkedCall(), "Q1AAA");
    EXPECT_TRUE(called.tnc.converse());
    // While linked the channel's other traffic is not shown, and a second caller is turned away.
    EXPECT_EQ(called.hear(raw(kAprsUi)).text, "");
    const auto second = called.hear(engine('C', "Q4DDD", "Q2BBB", "*** CONNECTED To Station Q4DDD\r\0"));
    EXPECT_EQ(kinds(second.frames), "d");
    EXPECT_EQ(second.frames[0].callTo, "Q4DDD");
    EXPECT_EQ(called.tnc.linkedCall(), "Q1AAA");

    // Calling, directly or through digipeaters, as the station's command lines ask.
    const struct {
        QByteArray typed;
        char kind;
        QByteArray data;
    } calls[] = {
        { "C Q2BBB\r", 'C', {} },
        { "connect q2bbb-0\r", 'C', {} },
        { "C Q2BBB V RELAY\r", 'v', '\x01' + field("RELAY") },
        { "C Q2BBB VIA WIDE1-1,WIDE2-2\r", 'v', '\x02' + field("WIDE1-1") + field("WIDE2-2") },
        { "C Q2BBB V Q1AAA V RELAY\r", 'v', '\x02' + field("Q1AAA") + field("RELAY") },
    };
    for (const auto& c : calls) {
        Tnc2 calling("Q1AAA");
        const auto out = calling.type(c.typed);
        ASSERT_EQ(kinds(out.frames), QByteArray(1, c.kind)) << c.typed.constData();
        EXPECT_EQ(out.frames[0].callFrom, "Q1AAA");
        EXPECT_EQ(out.frames[0].callTo, "Q2BBB");
        EXPECT_EQ(out.frames[0].data, c.data) << c.typed.constData();
        const auto up = calling.hear(engine('C', "Q2BBB", "Q1AAA", "*** CONNECTED With Station Q2BBB\r\0"));
        EXPECT_EQ(up.text, "*** CONNECTED to Q2BBB\r");
        EXPECT_EQ(calling.tnc.linkedCall(), "Q2BBB");
    }

    Tnc2 bad;
    const auto refused = bad.type("C Q1AAA-16\r");
    EXPECT_TRUE(refused.frames.isEmpty());
    EXPECT_TRUE(refused.text.contains("?bad callsign"));
}

TEST(Tnc2Emulator, LinkedTextGoesBothWays)
{
    Tnc2 t;
    t.linked();
    const auto out = t.type("hello there\r");
    ASSERT_EQ(kinds(out.frames), "D");
    EXPECT_EQ(out.frames[0].callFrom, "Q2BBB");
    EXPECT_EQ(out.frames[0].callTo, "Q1AAA");
    EXPECT_EQ(out.frames[0].pid, 0xF0);
    EXPECT_EQ(out.frames[0].data, "hello there\r");
    EXPECT_EQ(out.text, "hello there\r") << "the TNC2 echoes";

    // Received text as it came, line ends kept; a NUL or a Ctrl-C never reaches the station.
    EXPECT_EQ(t.hear(engine('D', "Q1AAA", "Q2BBB", "line from B\r")).text, "line from B\r");
    const QByteArray hostile("\x03"
                             "cmd\0\x07\x08\x1b[H\r\n\tok\xfc\r",
        17);
    EXPECT_EQ(t.hear(engine('D', "Q1AAA", "Q2BBB", hostile)).text, "cmd[H\r\n\tok\xfc\r");
    EXPECT_EQ(t.hear(engine('D', "Q4DDD", "Q2BBB", "not ours\r")).text, "");

    // Text typed before Ctrl-C is sent, not lost.
    EXPECT_EQ(t.type("half a line\x03").frames.value(0).data, "half a line");

    // Long lines go in frames of at most the packet length.
    t.type("\x03PACLEN 10\rCONV\r");
    const auto longLine = t.type(QByteArray(25, 'x') + '\r');
    ASSERT_EQ(kinds(longLine.frames), "DDD");
    EXPECT_EQ(longLine.frames[2].data, "xxxxx\r");
}

TEST(Tnc2Emulator, TextTypedWhileCallingWaitsForTheLink)
{
    Tnc2 t("Q1AAA");
    const auto call = t.type("C Q2BBB\rearly text\r");
    EXPECT_EQ(kinds(call.frames), "C");
    const auto up = t.hear(engine('C', "Q2BBB", "Q1AAA", "*** CONNECTED With Station Q2BBB\r\0"));
    ASSERT_EQ(kinds(up.frames), "D");
    EXPECT_EQ(up.frames[0].data, "early text\r");
}

TEST(Tnc2Emulator, ConverseTextWithoutALinkGoesUnproto)
{
    Tnc2 t;
    const auto direct = t.type("UNPROTO QST\rCONV\rhello all\r");
    ASSERT_EQ(kinds(direct.frames), "M");
    EXPECT_EQ(direct.frames[0].callTo, "QST");
    EXPECT_EQ(direct.frames[0].pid, 0xF0);
    EXPECT_EQ(direct.frames[0].data, "hello all\r");

    const auto via = t.type("\x03UNP APRS VIA WIDE1-1,WIDE2-1\rK\r!5130.00N/00007.00W-\r");
    ASSERT_EQ(kinds(via.frames), "V");
    EXPECT_EQ(via.frames[0].callTo, "APRS");
    EXPECT_EQ(via.frames[0].data, '\x02' + field("WIDE1-1") + field("WIDE2-1") + "!5130.00N/00007.00W-\r");

    const auto bad = t.type("\x03UNPROTO TOOLONGCALL\r");
    EXPECT_TRUE(bad.text.contains("?bad callsign"));
    EXPECT_EQ(t.type("CONV\rstill\r").frames.value(0).callTo, "APRS") << "the path is kept";
}

TEST(Tnc2Emulator, DisconnectsAndDrops)
{
    // Ours: the report comes when the engine says the link is gone.
    Tnc2 ours;
    ours.linked();
    const auto ask = ours.type("\x03"
                               "D\r");
    ASSERT_EQ(kinds(ask.frames), "d");
    EXPECT_EQ(ask.frames[0].callTo, "Q1AAA");
    EXPECT_FALSE(ask.text.contains("DISCONNECTED"));
    const auto gone = ours.hear(engine('d', "Q1AAA", "Q2BBB", "*** DISCONNECTED From Station Q1AAA\r\0"));
    EXPECT_EQ(gone.text, "\r*** DISCONNECTED\rcmd:");
    EXPECT_EQ(ours.tnc.linkedCall(), "");
    EXPECT_FALSE(ours.tnc.converse());

    // Theirs, or a connect that timed out.
    Tnc2 theirs;
    theirs.linked();
    EXPECT_EQ(theirs.hear(engine('d', "Q1AAA", "Q2BBB", "*** DISCONNECTED From Station Q1AAA\r\0")).text,
        "*** DISCONNECTED\rcmd:");
    Tnc2 timedOut;
    timedOut.type("C Q3CCC\r");
    EXPECT_TRUE(timedOut.hear(engine('d', "Q3CCC", "Q2BBB", "*** DISCONNECTED RETRYOUT With Q3CCC\r\0"))
                    .text.contains("*** DISCONNECTED\r"));

    // A pending connect given up: the engine says nothing, so the TNC does.
    Tnc2 pending;
    pending.type("C Q3CCC\r");
    const auto abandon = pending.type("\x03"
                                      "D\r");
    EXPECT_EQ(kinds(abandon.frames), "d");
    EXPECT_TRUE(abandon.text.contains("*** DISCONNECTED\r"));

    // The engine gone while linked.
    Tnc2 dropped;
    dropped.linked();
    EXPECT_EQ(dropped.tnc.linkDropped(), "*** DISCONNECTED\r");
    EXPECT_EQ(dropped.tnc.linkedCall(), "");
    EXPECT_EQ(dropped.tnc.linkDropped(), "");
}

TEST(Tnc2Emulator, CommandLinesGetThePromptAndChangeWhatMatters)
{
    Tnc2 t;
    // LF is ignored, every command is taken, each line gets the prompt.
    const auto init = t.type("MONITOR ON\r\nLCALLS NONE\rDAY 2612150800\r");
    EXPECT_EQ(init.text, "MONITOR ON\rcmd:LCALLS NONE\rcmd:DAY 2612150800\rcmd:");
    EXPECT_TRUE(init.frames.isEmpty());

    const auto mycall = t.type("my q4ddd\r");
    ASSERT_EQ(kinds(mycall.frames), "xX");
    EXPECT_EQ(mycall.frames[0].callFrom, "Q2BBB");
    EXPECT_EQ(mycall.frames[1].callFrom, "Q4DDD");
    EXPECT_EQ(t.tnc.myCall(), "Q4DDD");
    EXPECT_EQ(kinds(t.type("MYCALL Q4DDD\r").frames), "") << "the same call again";
    EXPECT_TRUE(t.type("MYCALL ???\r").text.contains("?bad callsign"));
    EXPECT_EQ(t.tnc.startFrames().value(0).callFrom, "Q4DDD") << "a new session registers the new call";

    EXPECT_EQ(t.type("ECHO OFF\rLCALLS NONE\r").text, "ECHO OFF\rcmd:\rcmd:");
}

TEST(Tnc2Emulator, TheBeaconGoesOutOnTime)
{
    Tnc2 t;
    t.type("UNP BEACON\rBTEXT Halvix station\rBEACON EVERY 3\r");
    EXPECT_TRUE(t.tnc.tick(29).frames.isEmpty());
    const auto due = t.tnc.tick(1);
    ASSERT_EQ(kinds(due.frames), "M");
    EXPECT_EQ(due.frames[0].callTo, "BEACON");
    EXPECT_EQ(due.frames[0].data, "Halvix station");
    EXPECT_EQ(kinds(t.tnc.tick(30).frames), "M");

    // AFTER: once, after a quiet spell that followed traffic.
    t.type("BEACON AFTER 2\r");
    EXPECT_TRUE(t.tnc.tick(100).frames.isEmpty());
    t.hear(raw(kAprsUi));
    EXPECT_TRUE(t.tnc.tick(19).frames.isEmpty());
    EXPECT_EQ(kinds(t.tnc.tick(1).frames), "M");
    EXPECT_TRUE(t.tnc.tick(100).frames.isEmpty());

    t.type("BEACON EVERY 0\r");
    EXPECT_TRUE(t.tnc.tick(1000).frames.isEmpty());
}
