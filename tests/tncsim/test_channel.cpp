// Simulated TNCs on one radio channel: the frame codec, two and three
// stations through the in-process channel, and the socket channel between
// relay and members.
#include "core/Callsigns.h"
#include "support/TestSupport.h"
#include "tncsim/AirFrame.h"
#include "tncsim/ChannelHub.h"
#include "tncsim/SocketChannel.h"
#include "tncsim/TncSimulator.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One simulated TNC and everything it showed its station.
struct Station {
    // Both callbacks set here capture or serve this very object, so a Station has to stay at one
    // address for as long as its simulator can show text.
    Station(const QByteArray& model, const QByteArray& call)
        : sim(model)
    {
        sim.setOutput([this](const QByteArray& b) { shown += b; });
        sim.setSetting("MYCALL", call);
        // A fixed time makes the monitor headers that carry a stamp predictable: the TNC2 form
        // shows it as [12/15/26 17:45:09].
        sim.setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(17, 45, 9), Qt::UTC); });
        // Thirty milliseconds keeps the tests of unanswered connects short, since they wait for
        // this timeout to run out.
        sim.setConnectTimeoutMs(30);
    }
    // Swapping with an empty array returns the text gathered since the last call and clears it in
    // one go. Tests also call it just to discard echoes and prompts, so that the next comparison
    // can be exact.
    QByteArray take()
    {
        QByteArray s;
        s.swap(shown);
        return s;
    }
    TncSimulator sim;
    QByteArray shown;
    // The number the hub gave at join(). It marks this station as the sender in transmit() and is
    // what leave() needs.
    int member = 0;
};

// Wires both directions: frames from the hub go into the simulator, and frames from the simulator
// go out under the station's member number. The callbacks keep references to the hub and the
// station, so a station that is destroyed early must leave the hub first.
void join(ChannelHub& hub, Station& s)
{
    s.member = hub.join([&s](const AirFrame& f) { s.sim.receiveFrame(f); });
    s.sim.attachChannel([&hub, &s](const AirFrame& f) { hub.transmit(s.member, f); });
}

} // namespace

// Encodes four frames into one run of bytes and expects the reader to give back equal frames in
// the same order, with carriage returns, zero bytes and high bytes in the text intact.
TEST(AirFrame, TravelsWholeInAnyPieces)
{
    const AirFrame frames[] = {
        { AirFrame::Kind::Info, "Q1ABC", "Q3XYZ-2", "hello\rsecond line\r" },
        { AirFrame::Kind::Ui, "Q1ABC/P", "CQ", QByteArray("\x00\x03\xff", 3) },
        { AirFrame::Kind::ConnectRequest, "Q1ABC", "Q3XYZ", {} },
        { AirFrame::Kind::Disconnect, "Q3XYZ", "Q1ABC", {} },
    };
    QByteArray wire;
    for (const AirFrame& f : frames)
        wire += encodeFrame(f);
    FrameReader reader;
    std::vector<AirFrame> got;
    // Feeding single bytes puts a break at every possible place, inside the length field as well
    // as inside a call. The inner loop drains whatever the last byte completed.
    for (char c : wire) {
        reader.feed(QByteArray(1, c));
        while (auto f = reader.next())
            got.push_back(*f);
    }
    // The count has to be fatal, because the loop below uses the index into got for frames as
    // well.
    ASSERT_EQ(got.size(), std::size(frames));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], frames[i]) << i;
    EXPECT_FALSE(reader.failed());
}

TEST(AirFrame, BadFramesAreLeftOutAndABadLengthStopsTheStream)
{
    // Follows the bytes of each case, so reading it back shows that the reader is still in step
    // with the stream.
    const QByteArray good = encodeFrame({ AirFrame::Kind::Ui, "Q1ABC", "CQ", "after" });
    // Puts a four-byte length in front of the body, highest byte first: a body of 7 bytes is
    // preceded by 00 00 00 07.
    auto raw = [](const QByteArray& body) {
        const auto n = static_cast<quint32>(body.size());
        const char length[] = { static_cast<char>(n >> 24), static_cast<char>(n >> 16),
            static_cast<char>(n >> 8), static_cast<char>(n) };
        return QByteArray(length, 4) + body;
    };
    // Skipped drops one frame with an error and goes on to the next, Read hands the frame over,
    // and Stops ends the stream for good.
    enum Outcome { Skipped, Read, Stops };
    struct Case {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
    };
    // A body is a kind byte, two calls each behind its own length byte, then the text. The
    // lower-case case is thus 1 + 3 + 3 + 4 = 11 bytes. Sizes are given explicitly because a zero
    // byte would end a plain literal. In the two Stops cases the outer length itself is wrong, so
    // the start of the next frame cannot be found.
    const Case cases[] = {
        { "unknown kind", raw(QByteArray("\x09\x02Q1\x02Q3", 7)), Skipped },
        { "the relay's own kind", raw(QByteArray("\x07\x02Q1\x02Q3", 7)), Read },
        { "lower-case call", raw(QByteArray("\x02\x02q1\x02Q3text", 11)), Skipped },
        { "empty call", raw(QByteArray("\x02\x00\x02Q3", 5)), Skipped },
        { "call length past the end", raw(QByteArray("\x02\x30Q1", 4)), Skipped },
        { "destination cut", raw(QByteArray("\x02\x02Q1\x09Q3", 6)), Skipped },
        { "call of 16 characters", raw(QByteArray("\x02\x10Q1ABCDEFGHIJKLMN\x02Q3", 21)), Skipped },
        { "length too short", QByteArray("\x00\x00\x00\x02\x02\x00", 6), Stops },
        { "length beyond any frame", QByteArray("\x7f\xff\xff\xff", 4), Stops },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        // Both frames arrive in one block, so a single next() has to step over the bad one and
        // return the good one.
        reader.feed(c.bytes + good);
        const auto first = reader.next();
        EXPECT_EQ(reader.failed(), c.outcome == Stops);
        // A skipped frame leaves an error to fetch too, although failed() stays false for it.
        EXPECT_EQ(reader.takeError().isEmpty(), c.outcome == Read);
        switch (c.outcome) {
        case Stops:
            EXPECT_FALSE(first);
            reader.feed(good);
            EXPECT_FALSE(reader.next()) << "out of step for good";
            break;
        case Read:
            ASSERT_TRUE(first);
            EXPECT_EQ(first->kind, AirFrame::Kind::Gone);
            break;
        case Skipped:
            ASSERT_TRUE(first);
            EXPECT_EQ(first->text, "after");
        }
    }
}

// Frames pass through the hub within the input() call, so each result can be checked at once
// without waiting.
TEST(TncChannel, ConnectTalkBothWaysAndDisconnect)
{
    ChannelHub hub;
    Station a("PK232", "Q1ABC"), b("KAM", "Q3XYZ");
    join(hub, a);
    join(hub, b);

    // The literal is split because a hex escape takes all the hex digits that follow: "\x03C"
    // would be the single character 0x3C, not Ctrl-C and a C. Letters such as K, M, U or X need no
    // split.
    a.sim.input("\x03"
                "C Q3XYZ\r");
    EXPECT_TRUE(a.take().contains("*** CONNECTED to Q3XYZ\r\n"));
    // B was in converse mode with no prompt showing, so the report is all it gets. A's output also
    // holds the command echo, hence the looser check above.
    EXPECT_EQ(b.take(), "*** CONNECTED to Q1ABC\r\n");
    EXPECT_FALSE(a.sim.inCommandMode());
    EXPECT_FALSE(b.sim.inCommandMode());

    a.sim.input("hello Bob\rtwo lines\r");
    EXPECT_EQ(b.take(), "hello Bob\r\ntwo lines\r\n") << "connected text has no header";
    // Drops A's echo of its own two lines before B answers.
    a.take();
    b.sim.input("hi Alice\r");
    EXPECT_EQ(a.take(), "hi Alice\r\n");
    // What B sent is kept in B's own simulator, and the search ignores case.
    EXPECT_TRUE(b.sim.heard("hi alice"));

    b.take();
    b.sim.input("\x03"
                "D\r");
    EXPECT_TRUE(b.take().endsWith("*** DISCONNECTED\r\ncmd:"));
    // The far side falls back to its prompt without typing anything, which is why A can enter K
    // below with no Ctrl-C.
    EXPECT_EQ(a.take(), "*** DISCONNECTED\r\ncmd:");
    EXPECT_TRUE(a.sim.inCommandMode());
    EXPECT_FALSE(a.sim.connected());
    EXPECT_FALSE(b.sim.connected());

    // Unconnected text again goes out as UI frames, not to the old partner.
    a.sim.input("K\rQRT\r");
    EXPECT_TRUE(b.take().contains("Q1ABC>CQ/V: QRT\r\n"));
}

TEST(TncChannel, UnconnectedTextIsMonitoredUnderEachModelsHeader)
{
    struct Case {
        const char* model;
        const char* ui;
        const char* connected; // A's text to B as a third station monitors it
    };
    const Case cases[] = {
        { "PK232", "Q1ABC*>CQ <UI>: CQ de Q1ABC\r\n", "Q1ABC*>Q3XYZ: hi\r\n" },
        { "PK88", "Q1ABC*>CQ <UI>: CQ de Q1ABC\r\n", "Q1ABC*>Q3XYZ: hi\r\n" },
        { "PK900", "Q1ABC*>CQ <UI>: CQ de Q1ABC\r\n", "Q1ABC*>Q3XYZ: hi\r\n" },
        { "KAM", "Q1ABC>CQ/V: CQ de Q1ABC\r\n", "Q1ABC>Q3XYZ/V: hi\r\n" },
        { "TNC2", "Q1ABC>CQ [12/15/26 17:45:09] <UI>: CQ de Q1ABC\r\n",
            "Q1ABC>Q3XYZ [12/15/26 17:45:09] <I>: hi\r\n" },
        { "MFJ1278", "Q1ABC>CQ [12/15/26 17:45:09] <UI>: CQ de Q1ABC\r\n",
            "Q1ABC>Q3XYZ [12/15/26 17:45:09] <I>: hi\r\n" },
        { "KPC3", "Q1ABC>CQ: CQ de Q1ABC\r\n", "Q1ABC>Q3XYZ: hi\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ChannelHub hub;
        // Sender and partner stay the same TNC2 model throughout, so a difference in the header
        // comes from the watcher's model alone.
        Station a("TNC2", "Q1ABC"), b("TNC2", "Q3XYZ"), watcher(c.model, "Q5MON");
        join(hub, a);
        join(hub, b);
        join(hub, watcher);
        a.sim.input("CQ de Q1ABC\r");
        EXPECT_EQ(watcher.take(), c.ui);
        a.sim.input("\x03"
                    "C Q3XYZ\r");
        a.sim.input("hi\r");
        // Nothing was taken since the CQ, so the exact match also shows that the connect exchange
        // itself puts no line on the watcher's screen.
        EXPECT_EQ(watcher.take(), c.connected);
        // The station must take every monitored line as a header, or text in a
        // frame could pass for its own TNC's report.
        const TncModel model = tncModelFromName(c.model);
        if (model != TncModel::KPC3) {
            EXPECT_TRUE(Callsigns::IsHeaderLine(QByteArray(c.ui).trimmed(), model));
            EXPECT_TRUE(Callsigns::IsHeaderLine(QByteArray(c.connected).trimmed(), model));
        }
    }
}

TEST(TncChannel, MonitorSettingsAndTheUnprotoAddress)
{
    struct Case {
        const char* commands; // typed at B's prompt
        const char* shown; // what B shows of A's "hello"
    };
    // MON takes numbers as well as words: 0 silences the monitor and 6 leaves it on. M is accepted
    // as a short form, and the later of two settings counts.
    const Case cases[] = {
        { "", "Q1ABC*>CQ <UI>: hello\r\n" },
        { "MONITOR OFF\r", "" },
        { "MON 0\r", "" },
        { "MONITOR OFF/OFF\r", "" },
        { "M OFF\rM ON\r", "Q1ABC*>CQ <UI>: hello\r\n" },
        { "MON 6\r", "Q1ABC*>CQ <UI>: hello\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        ChannelHub hub;
        Station a("PK232", "Q1ABC"), b("PK232", "Q3XYZ");
        join(hub, a);
        join(hub, b);
        b.sim.input("\x03" + QByteArray(c.commands));
        // Removes the echoes and prompts of the commands, leaving just what the monitor shows. B
        // stays at its prompt, where monitored frames still appear.
        b.take();
        a.sim.input("hello\r");
        EXPECT_EQ(b.take(), c.shown);
    }
    ChannelHub hub;
    Station a("PK232", "Q1ABC"), b("PK232", "Q3XYZ");
    join(hub, a);
    join(hub, b);
    // Text sent unconnected now goes to QST instead of CQ. The digipeater after V does not appear
    // in the monitored header.
    a.sim.input("\x03UNPROTO QST V Q2DIG\rK\rbulletin\r");
    EXPECT_EQ(b.take(), "Q1ABC*>QST <UI>: bulletin\r\n");
}

TEST(TncChannel, ANewMyCallIsTheStationsCallOnTheChannel)
{
    ChannelHub hub;
    Station a("TNC2", "Q1ABC"), b("TNC2", "NOCALL");
    join(hub, a);
    join(hub, b);
    b.sim.input("\x03MY Q3XYZ-1\r");
    EXPECT_EQ(b.sim.call(), "Q3XYZ-1");
    // The call is typed in lower case yet reaches Q3XYZ-1, and A's report below gives it in
    // capitals.
    a.sim.input("\x03"
                "C q3xyz-1\r");
    // B never left its prompt, so the report follows "cmd:" on the same line.
    EXPECT_TRUE(b.take().endsWith("cmd:*** CONNECTED to Q1ABC\r\n"));
    EXPECT_TRUE(a.take().contains("*** CONNECTED to Q3XYZ-1\r\n"));
}

TEST(TncChannel, AConnectNobodyAnswersFailsAfterTheRetries)
{
    ChannelHub hub;
    Station a("KAM", "Q1ABC"), b("KAM", "Q3XYZ");
    join(hub, a);
    join(hub, b);
    a.sim.input("\x03"
                "C Q9NOB\r");
    // Clears the prompt that Ctrl-C produced; otherwise the wait below would end at once on the
    // old "cmd:".
    a.take();
    a.sim.input("typed while waiting\r");
    ASSERT_TRUE(waitUntil([&] { return a.shown.contains("cmd:"); }));
    EXPECT_TRUE(a.take().endsWith("*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:"));
    EXPECT_TRUE(a.sim.inCommandMode());
    EXPECT_FALSE(b.take().contains("typed while waiting")) << "held for the link, then dropped";
}

TEST(TncChannel, ALinkedStationIsBusyForAThird)
{
    ChannelHub hub;
    Station a("PK232", "Q1ABC"), b("PK232", "Q3XYZ"), c("PK232", "Q5CCC");
    join(hub, a);
    join(hub, b);
    join(hub, c);
    a.sim.input("\x03"
                "C Q3XYZ\r");
    c.take();
    c.sim.input("\x03"
                "C Q3XYZ\r");
    // The refusal is there as soon as input() returns, unlike a call to an absent station, which
    // has to wait for the timeout.
    EXPECT_TRUE(c.take().endsWith("*** Q3XYZ busy\r\n*** DISCONNECTED\r\ncmd:"));
    EXPECT_TRUE(b.sim.connected());
    a.take();
    b.take();
    b.sim.input("still here\r");
    EXPECT_EQ(a.take(), "still here\r\n");
    // Linked TNCs keep the channel's other traffic to themselves, unless told.
    b.take();
    c.sim.input("K\rCQ\r");
    EXPECT_EQ(a.take() + b.take(), "");
    // MCON ON lets A monitor other traffic while linked, and K takes it back to converse with the
    // link still up.
    a.sim.input("\x03MCON ON\rK\r");
    a.take();
    c.sim.input("CQ\r");
    EXPECT_EQ(a.take(), "Q5CCC*>CQ <UI>: CQ\r\n");
}

TEST(TncChannel, AStationThatLeavesMidLinkIsALostLink)
{
    ChannelHub hub;
    Station a("TNC2", "Q1ABC"), c("TNC2", "Q5CCC");
    // Held by pointer so that the station can be destroyed in the middle of the test.
    auto b = std::make_unique<Station>("TNC2", "Q3XYZ");
    join(hub, a);
    join(hub, *b);
    join(hub, c);
    a.sim.input("\x03"
                "C Q3XYZ\r");
    ASSERT_TRUE(a.sim.connected());
    a.take();
    c.take();
    // Leaving has to come before the reset, because the hub's callback refers to the station. A
    // learns of the loss during this call, with no timeout involved.
    hub.leave(b->member);
    b.reset();
    EXPECT_EQ(a.take(), "*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:");
    EXPECT_FALSE(a.sim.connected());
    EXPECT_EQ(c.take(), "") << "not linked to it: nothing to report";
    a.sim.input("C Q3XYZ\r");
    // Nobody answers to that call any more, so this second attempt fails through the connect
    // timeout and must be waited for.
    ASSERT_TRUE(waitUntil([&] { return a.shown.contains("retry count exceeded"); }));
}

// With no channel attached there is no other station to ask, and the simulator plays the partner
// itself.
TEST(TncChannel, WithoutAChannelAConnectIsAnsweredAtOnce)
{
    TncSimulator sim("PK232");
    QByteArray out;
    sim.setOutput([&](const QByteArray& b) { out += b; });
    sim.input("\x03"
              "C Q9NOB\r");
    EXPECT_TRUE(out.contains("*** CONNECTED to Q9NOB\r\n"));
}

namespace {
// A simulated TNC on a socket channel, as the program wires them.
struct SocketStation : Station {
    // The channel is a member of the derived part, so it is destroyed before the simulator its
    // signals feed.
    SocketStation(const QString& path, const QByteArray& call)
        : Station("PK232", call)
        , channel(std::make_unique<SocketChannel>(path))
    {
        QObject::connect(
            channel.get(), &SocketChannel::frameReceived, [this](const AirFrame& f) { sim.receiveFrame(f); });
        QObject::connect(channel.get(), &SocketChannel::channelLost, [this] { sim.channelLost(); });
        QObject::connect(channel.get(), &SocketChannel::notice, [this](const QString& t) { notices << t; });
        // The simulator borrows the channel through a plain pointer, while the unique_ptr keeps
        // ownership.
        SocketChannel* ch = channel.get();
        sim.attachChannel([ch](const AirFrame& f) { ch->transmit(f); });
    }
    std::unique_ptr<SocketChannel> channel;
    QStringList notices;
};
} // namespace

TEST(SocketChannel, CarriesALinkAndOneStationTakesOverWhenTheRelayEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("air"));
    // The first station to start on a path becomes the relay. It is held by pointer so that the
    // test can end it later.
    auto a = std::make_unique<SocketStation>(path, "Q1ABC");
    ASSERT_TRUE(a->channel->start());
    EXPECT_TRUE(a->channel->isRelay());
    SocketStation b(path, "Q3XYZ"), c(path, "Q5CCC");
    ASSERT_TRUE(b.channel->start());
    ASSERT_TRUE(c.channel->start());
    // A successful start() does not mean that the member has joined yet; that needs the event loop
    // to run.
    ASSERT_TRUE(waitUntil([&] { return b.channel->isJoined() && c.channel->isJoined(); }));
    EXPECT_FALSE(b.channel->isRelay());

    b.sim.input("\x03"
                "C Q1ABC\r");
    ASSERT_TRUE(waitUntil([&] { return b.shown.contains("*** CONNECTED to Q1ABC"); }));
    EXPECT_TRUE(a->take().contains("*** CONNECTED to Q3XYZ\r\n"));
    b.sim.input("via the relay\r");
    ASSERT_TRUE(waitUntil([&] { return a->shown.contains("via the relay\r\n"); }));

    // A member that sends nonsense is cut off; the channel goes on.
    QLocalSocket rogue;
    rogue.connectToServer(path);
    ASSERT_TRUE(rogue.waitForConnected(1000));
    // The first four bytes read as a length of 0xffffffff, beyond any frame, so the relay cannot
    // get back in step with this sender.
    rogue.write(QByteArray(16, '\xff'));
    ASSERT_TRUE(waitUntil([&] { return rogue.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_FALSE(a->notices.isEmpty());

    b.take();
    // Destroying A ends both B's partner and the relay that B and C depend on.
    a.reset();
    ASSERT_TRUE(waitUntil([&] { return b.shown.contains("cmd:"); }));
    EXPECT_EQ(b.take(), "*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:");
    ASSERT_TRUE(waitUntil([&] { return b.channel->isJoined() && c.channel->isJoined(); }));
    // Either of the two may take over, so the test compares them instead of naming one.
    EXPECT_NE(b.channel->isRelay(), c.channel->isRelay()) << "exactly one relays";
    c.take();
    b.sim.input("C Q5CCC\r");
    ASSERT_TRUE(waitUntil([&] { return c.shown.contains("*** CONNECTED to Q3XYZ"); }));
}

TEST(SocketChannel, NeverReplacesAFileThatIsNotASocket)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Halvix.ini"));
    // Stands for a path given by mistake: start() has to fail and leave the file's content alone.
    ASSERT_TRUE(writeFile(path, "[Station]\n"));
    SocketChannel channel(path);
    EXPECT_FALSE(channel.start());
    EXPECT_TRUE(channel.errorString().contains(QStringLiteral("is not a socket")));
    EXPECT_EQ(readFile(path), "[Station]\n");
    SocketChannel nowhere(dir.filePath(QStringLiteral("no/such/dir/air")));
    EXPECT_FALSE(nowhere.start());
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}
