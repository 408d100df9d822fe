// The AGW link against a fake packet engine on 127.0.0.1.
#include "TestSupport.h"
#include "net/agw/AgwFrame.h"
#include "net/agw/AgwTncLink.h"
#include "net/agw/Tnc2Emulator.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The engine's side of the protocol: one client at a time; what it sends is
// kept as frames, in order, over every connection.
class FakeEngine {
public:
    // Frames travel one way through here: each accepted socket becomes client_, its bytes go into
    // reader_, and complete frames are appended to frames, where the tests look for them.
    // connections counts accepts, so a test can tell a reconnect from a link that stayed up.
    FakeEngine()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                client_ = s;
                // A new reader per connection, so half a frame left by the previous connection is
                // not joined to the first bytes of this one.
                reader_ = agw::FrameReader();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Late data from a replaced socket would otherwise be mixed into the reader of
                    // the current one.
                    if (s != client_)
                        return;
                    reader_.feed(s->readAll());
                    // One read may hold several frames or only part of one, so frames are taken
                    // until the reader has none complete.
                    while (const auto frame = reader_.next())
                        frames.append(*frame);
                });
            }
        });
    }
    // Port 0 lets the system choose a free port, read back with port(). Passing an earlier port
    // brings the engine back at the address the link is retrying.
    bool listen(quint16 port = 0) { return server_.listen(QHostAddress::LocalHost, port); }
    // Closing a QTcpServer ends listening only. The accepted socket lives on until dropClient(),
    // so a killed engine needs both calls.
    void stopListening() { server_.close(); }
    quint16 port() const { return server_.serverPort(); }

    void send(const agw::Frame& frame) { sendRaw(agw::encode(frame)); }
    void sendRaw(const QByteArray& bytes)
    {
        // A failed ASSERT leaves this method only; the calling test runs on.
        ASSERT_TRUE(client_);
        client_->write(bytes);
    }
    // As a killed engine's connection goes.
    void dropClient()
    {
        if (client_)
            client_->disconnectFromHost();
    }
    bool clientConnected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    bool received(char kind) const
    {
        return std::any_of(
            frames.begin(), frames.end(), [kind](const agw::Frame& f) { return f.kind == kind; });
    }

    int connections = 0;
    QList<agw::Frame> frames;

private:
    QTcpServer server_;
    // The server owns the sockets; the QPointer turns null if one is destroyed, which the checks
    // above rely on.
    QPointer<QTcpSocket> client_;
    agw::FrameReader reader_;
};

agw::Frame frame(
    char kind, const QByteArray& from, const QByteArray& to, const QByteArray& data, quint8 pid = 0)
{
    agw::Frame f;
    f.kind = kind;
    f.callFrom = from;
    f.callTo = to;
    f.data = data;
    f.pid = pid;
    return f;
}

// A port that nothing listens on now (taken and given back at once).
quint16 freePort()
{
    // The port is read before the probe's destructor releases it, so a later listen() or a refused
    // connect can use that number.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

// The link is declared after the engine and so destroyed before it. The three signals go into one
// list because the tests check their order relative to each other, not just that they came.
struct AgwLink : ::testing::Test {
    FakeEngine engine;
    AgwTncLink link;
    // Every signal in order: "text:...", "lost:..." or "up".
    QStringList events;
    QByteArray text; // all bytesReceived together

    void SetUp() override
    {
        // Short enough that the 100 and 150 ms waits in the tests span several retry intervals.
        link.setRetryIntervalMs(30);
        QObject::connect(&link, &TncLink::bytesReceived, [this](const QByteArray& bytes) {
            events << QStringLiteral("text:") + QString::fromLatin1(bytes);
            text += bytes;
        });
        QObject::connect(
            &link, &TncLink::linkLost, [this](const QString& reason) { events << "lost:" + reason; });
        QObject::connect(&link, &TncLink::linkUp, [this] { events << QStringLiteral("up"); });
    }

    TncLink::Settings settings(quint16 port) const
    {
        TncLink::Settings s;
        s.networkHost = QStringLiteral("127.0.0.1");
        s.networkPort = port;
        s.myCall = "Q3CCC";
        return s;
    }

    // Open against the listening engine, the start frames received.
    void openLinked()
    {
        // A failed ASSERT in this helper does not stop the test that called it.
        ASSERT_TRUE(engine.listen());
        ASSERT_TRUE(link.open(settings(engine.port())));
        ASSERT_TRUE(link.isOpen());
        // The expected frames come from a second emulator with the same call, so this compares the
        // link with the emulator's own start sequence instead of a fixed list.
        const QList<agw::Frame> start = agw::Tnc2Emulator("Q3CCC").startFrames();
        ASSERT_TRUE(waitUntil([&] { return engine.frames.size() >= start.size(); }));
        ASSERT_EQ(engine.frames, start);
        // Emptied so that received() in a test sees only what was sent after the start.
        engine.frames.clear();
    }
};

TEST_F(AgwLink, RegistersAndShowsMonitoredFrames)
{
    openLinked();
    // What the engine reports for one UI frame with raw frames and monitoring on.
    const QByteArray raw = QByteArray("\x00\x82\xa0\xa4\xa6@@\xe0\xa2"
                                      "b\x82\x82\x82@\xe1\x03\xf0",
                               17)
        + "=5130.00N/00007.00W-Test";
    engine.send(frame('X', "Q3CCC", "", QByteArray(1, '\x01')));
    engine.send(frame('K', "Q1AAA", "APRS", raw));
    engine.send(frame('U', "Q1AAA", "APRS",
        QByteArray(
            " 1:Fm Q1AAA To APRS <UI pid=F0 Len=31 PF=0 >[16:13:14]\r=5130.00N/00007.00W-Test\r\0", 80)));
    ASSERT_TRUE(waitUntil([&] { return text.contains("=5130.00N/00007.00W-Test"); }));
    EXPECT_TRUE(text.contains("Q1AAA")) << text.constData();
    EXPECT_FALSE(events.contains(QStringLiteral("up"))); // open() said so already
}

TEST_F(AgwLink, ConnectsAndReportsTheEngineGoingAndComingBack)
{
    openLinked();
    // Kept now, as serverPort() gives 0 once the server has stopped listening.
    const quint16 port = engine.port();
    link.write("C Q2BBB\r");
    ASSERT_TRUE(waitUntil([&] { return engine.received('C'); }));
    // The iterator can be used unchecked because the wait above has just found a C frame.
    const auto c = std::find_if(
        engine.frames.begin(), engine.frames.end(), [](const agw::Frame& f) { return f.kind == 'C'; });
    EXPECT_EQ(c->callFrom, "Q3CCC");
    EXPECT_EQ(c->callTo, "Q2BBB");

    // The explicit size of 34 keeps the trailing NUL in the data; a plain literal would stop
    // before it.
    engine.send(frame('C', "Q2BBB", "Q3CCC", QByteArray("*** CONNECTED With Station Q2BBB\r\0", 34)));
    ASSERT_TRUE(waitUntil([&] { return text.contains("*** CONNECTED to Q2BBB"); })) << text.constData();
    engine.send(frame('D', "Q2BBB", "Q3CCC", "Hello from Q2BBB\r", 0xF0));
    ASSERT_TRUE(waitUntil([&] { return text.contains("Hello from Q2BBB\r"); })) << text.constData();
    // Set while linked, needed after the engine is back.
    link.write("\x03UNPROTO APRS VIA WIDE1-1\r");
    // The answer comes after write() has returned. Waiting for the closing prompt makes sure the
    // command was carried out before the engine goes.
    ASSERT_TRUE(waitUntil([&] { return text.contains("WIDE1-1") && text.endsWith("cmd:"); }));

    // The engine is killed: the station sees the link go, then the link lost.
    events.clear();
    // Listening stops first, or a quick retry could get in between the drop and the end of
    // listening.
    engine.stopListening();
    engine.dropClient();
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    pumpEvents(100); // retries against nothing: no more signals
    ASSERT_EQ(events.size(), 2) << events.join('|').toStdString();
    EXPECT_TRUE(events[0].startsWith("text:") && events[0].contains("*** DISCONNECTED"))
        << events[0].toStdString();
    // The prefix "lost:" has five characters, so a longer entry proves that a reason was given.
    EXPECT_TRUE(events[1].startsWith("lost:") && events[1].size() > 5) << events[1].toStdString();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.write("C Q2BBB\r"), 0);

    // Back: a new session, registered again.
    engine.frames.clear();
    // The same port again, because the link retries with the settings from open().
    ASSERT_TRUE(engine.listen(port));
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[2], "up");
    EXPECT_TRUE(link.isOpen());
    ASSERT_TRUE(waitUntil([&] { return engine.received('X'); }));
    EXPECT_EQ(engine.frames.first().kind, 'X');
    EXPECT_EQ(engine.connections, 2);
    // The TNC kept its settings over the reconnect.
    link.write("CONV\r=5130.00N/00007.00W-\r");
    // A V frame, not M, shows that the digipeater path set before the break is still in use. Its
    // data starts with that path, so only the end is compared with the typed text.
    ASSERT_TRUE(waitUntil([&] { return engine.received('V'); }));
    EXPECT_EQ(engine.frames.last().callTo, "APRS");
    EXPECT_TRUE(engine.frames.last().data.endsWith("=5130.00N/00007.00W-\r"));
}

TEST_F(AgwLink, RefusedOpenFailsOnceThenComesUpByItself)
{
    const quint16 port = freePort();
    // open() reports the failure by its result and errorString(), yet leaves the link retrying. No
    // "lost" is expected because the link was never up.
    ASSERT_FALSE(link.open(settings(port)));
    EXPECT_TRUE(link.errorString().contains("Connection refused")) << link.errorString().toStdString();
    EXPECT_TRUE(link.errorString().contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.write("C Q2BBB\r"), 0);
    pumpEvents(150); // several refused retries
    EXPECT_TRUE(events.isEmpty()) << events.join('|').toStdString();
    EXPECT_TRUE(link.retrying());

    ASSERT_TRUE(engine.listen(port));
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("up")); }));
    EXPECT_EQ(events, QStringList { "up" });
    EXPECT_TRUE(link.isOpen());
    ASSERT_TRUE(waitUntil([&] { return engine.received('X'); }));
    pumpEvents(100); // up: no further attempts
    EXPECT_EQ(engine.connections, 1);
    EXPECT_FALSE(link.retrying());
}

TEST_F(AgwLink, HeaderWithAnImpossibleLengthClosesTheLink)
{
    // The largest 32-bit value, which would be -1 if read as signed, and the first value above the
    // limit.
    const quint32 lengths[] = { 0xFFFFFFFFu, agw::kMaxDataLength + 1 };
    openLinked();
    for (const quint32 length : lengths) {
        SCOPED_TRACE(length);
        // Drops the "up" of the previous pass, which would satisfy the next wait at once.
        events.clear();
        QByteArray bytes = agw::encode(frame('U', "Q2BBB", "APRS", "text"));
        // Overwrites the length field at bytes 28 to 31, low byte first: 0x01020304 would be
        // stored as 04 03 02 01. The rest of the frame stays valid.
        for (int i = 0; i < 4; ++i)
            bytes[28 + i] = char((length >> (8 * i)) & 0xFF);
        engine.sendRaw(bytes);
        ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
        ASSERT_TRUE(events[0].startsWith("lost:") && events[0].size() > 5) << events[0].toStdString();
        EXPECT_FALSE(link.isOpen());
        // The engine may be sound after a reconnect.
        ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
        EXPECT_EQ(events[1], "up");
        // Both conditions are needed: the next pass writes to the new socket, and its X must have
        // arrived before frames is cleared.
        ASSERT_TRUE(waitUntil([&] { return engine.clientConnected() && engine.received('X'); }));
        engine.frames.clear();
    }
}

TEST_F(AgwLink, TheTncAnswersOutsideWrite)
{
    openLinked();
    bool inWrite = false;
    bool answeredInside = false;
    // The signal is delivered directly within the emitting call, so an answer emitted from inside
    // write() would find inWrite still true.
    QObject::connect(&link, &TncLink::bytesReceived, [&](const QByteArray&) { answeredInside |= inWrite; });
    for (const QByteArray& bytes : { QByteArray("\x03"), QByteArray("MYCALL Q3CCC\r") }) {
        inWrite = true;
        EXPECT_EQ(link.write(bytes), bytes.size());
        inWrite = false;
    }
    ASSERT_TRUE(waitUntil([&] { return text.contains("cmd:"); })) << text.constData();
    EXPECT_FALSE(answeredInside);
}

TEST_F(AgwLink, BeaconsGoOutOnTheTncsClock)
{
    // Shortens the TNC's second to 5 ms. BEACON EVERY counts in units of ten seconds, so EVERY 1
    // is due after about 10 x 5 = 50 ms.
    link.setSecondMs(5);
    openLinked();
    link.write("\x03UNPROTO BEACON\rBTEXT Halvix beacon\rBEACON EVERY 1\r");
    ASSERT_TRUE(waitUntil([&] { return engine.received('M'); }));
    EXPECT_EQ(engine.frames.last().callTo, "BEACON");
    EXPECT_EQ(engine.frames.last().data, "Halvix beacon");
}

TEST_F(AgwLink, CloseEndsEverythingQuietly)
{
    openLinked();
    link.close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.write("C Q2BBB\r"), 0);
    // The engine learns of the close only once its own socket has handled it, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !engine.clientConnected(); }));
    pumpEvents(100); // no retries either
    EXPECT_TRUE(events.isEmpty()) << events.join('|').toStdString();
    EXPECT_EQ(engine.connections, 1);

    // Closed while retrying: the retries stop.
    const quint16 port = freePort();
    ASSERT_FALSE(link.open(settings(port)));
    link.close();
    EXPECT_FALSE(link.retrying());
    // Listens on the port the link was retrying. At 30 ms a retry, one left running would connect
    // well within the 150 ms wait.
    FakeEngine late;
    ASSERT_TRUE(late.listen(port));
    pumpEvents(150);
    EXPECT_EQ(late.connections, 0);
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
