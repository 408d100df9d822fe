// The radio driven over a fake port, and through a real rigctld with
// Hamlib's dummy rig.
#include "core/CommMode.h"
#include "core/Station.h"
#include "radio/RigControl.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// The rig holds on to the station and the port, so the port has to be declared before it: members
// are built in this order and destroyed in reverse. The hooks capture this, so a fixture must not
// be copied or moved.
struct RigFixture : StationFixture {
    FakeTncLink port;
    RigControl rig { station, port };
    QStringList notices;
    QStringList warnings;

    explicit RigFixture(const char* type)
    {
        station.settings.radio = type;
        station.settings.radioPort = 2;
        station.settings.radioDelay = 20;
        RigControl::Hooks h;
        h.notice = [this](const QString& t) { notices << t; };
        h.warning = [this](const QString& t) { warnings << t; };
        // The hooks are set before the port opens so that messages raised while opening are
        // collected too.
        rig.setHooks(h);
        rig.OpenRadioPort();
        // Whatever opening wrote is thrown away, so a test sees only the bytes its own calls
        // cause.
        port.takeWritten();
    }
    // The list is of int because a value such as 0xFE does not fit a signed char and would be a
    // narrowing error inside braces.
    QByteArray bytes(std::initializer_list<int> b)
    {
        QByteArray out;
        for (int x : b)
            out.append(char(x));
        return out;
    }
};

TEST(RigControl, KenwoodTunesThenReadsBackAfterAPauseAndShowsTheSecondAnswer)
{
    RigFixture f("Kenwood");
    ASSERT_TRUE(f.rig.active());
    // The selected VFO decides the prefix of what follows: both the set command and the read-back
    // use FB, not FA.
    f.rig.selectVfo(radio::Vfo::B);
    f.port.takeWritten();
    f.rig.TuneRadio(7070.1);
    EXPECT_EQ(f.port.takeWritten(), "FB00007070100;");
    // The read-back is sent from a timer, so the event loop has to run before it shows up.
    ASSERT_TRUE(waitUntil([&] { return !f.port.written.isEmpty(); }, 2000));
    EXPECT_EQ(f.port.takeWritten(), "FB;") << "the read-back after the pause";
    // The first answer after a request is asked again; the second is shown.
    Q_EMIT f.port.bytesReceived("FB0000707");
    // The second piece completes the first answer, and the repeated read goes out within this
    // call, without another pause. The frequency stays 0 until the second answer.
    Q_EMIT f.port.bytesReceived("0100;");
    EXPECT_EQ(f.port.takeWritten(), "FB;");
    EXPECT_EQ(f.rig.currentHz(), 0);
    Q_EMIT f.port.bytesReceived("FB00007070100;");
    EXPECT_EQ(f.rig.currentHz(), 7070100);
    EXPECT_EQ(f.rig.frequencyText(), QStringLiteral("7070.100 kHz"));
}

TEST(RigControl, IcomTunesInBcdReadsTwiceAndPassesOverItsOwnEcho)
{
    RigFixture f("Icom");
    f.rig.TuneRadio(14070.1);
    EXPECT_EQ(
        f.port.takeWritten(), f.bytes({ 0xFE, 0xFE, 0x33, 0xE0, 0x05, 0x00, 0x01, 0x07, 0x14, 0x00, 0xFD }));
    const QByteArray read = f.bytes({ 0xFE, 0xFE, 0x33, 0xE0, 0x03, 0xFD });
    // Unlike the Kenwood, the second read does not wait for an answer. The wait therefore runs
    // until both six-byte frames are written, not just until the first appears.
    ASSERT_TRUE(waitUntil([&] { return f.port.written.size() >= 2 * read.size(); }, 2000));
    EXPECT_EQ(f.port.takeWritten(), read + read) << "read, the Delay, read again";
    // The bus echoes our read; the radio answers.
    Q_EMIT f.port.bytesReceived(
        read + f.bytes({ 0xFE, 0xFE, 0xE0, 0x33, 0x03, 0x00, 0x01, 0x07, 0x14, 0x00, 0xFD }));
    // The echoed read is addressed to the radio and is ignored. The one answer behind it is
    // enough, as Icom answers are not asked for again.
    EXPECT_EQ(f.rig.currentHz(), 14070100);
}

TEST(RigControl, ModesPerCommunicationModeAndFamily)
{
    struct Case {
        const char* type;
        CommMode mode;
        bool icomFsk;
        TncModel model;
        QByteArray sent;
    };
    // The FSK setting matters only to the Icom: Baudot gives RTTY with it and LSB without, while
    // the Kenwood stays on LSB. The MCW setting is on in all rows, yet it turns CW into LSB only
    // with the PK900.
    const Case cases[] = {
        { "Kenwood", CommMode::Psk, false, TncModel::PK232, "MD2;" },
        { "Kenwood", CommMode::PacketVhf, false, TncModel::PK232, "MD4;" },
        { "Kenwood", CommMode::Baudot, true, TncModel::PK232, "MD1;" },
        { "Kenwood", CommMode::Cw, false, TncModel::PK232, "MD3;" },
        { "Kenwood", CommMode::Cw, false, TncModel::PK900, "MD1;" }, // MCW: audio on LSB
        { "Kenwood", CommMode::Pactor, false, TncModel::PK232, "MD1;" },
        { "Icom", CommMode::Baudot, true, TncModel::PK232, QByteArray::fromHex("fefe33e00604fd") },
        { "Icom", CommMode::Baudot, false, TncModel::PK232, QByteArray::fromHex("fefe33e00600fd") },
        { "Icom", CommMode::Psk, false, TncModel::PK232, QByteArray::fromHex("fefe33e00601fd") },
    };
    for (const Case& c : cases) {
        RigFixture f(c.type);
        // The settings change after the port was opened, so SetRadioMode has to read them when it
        // is called.
        f.station.settings.icomFsk = c.icomFsk;
        f.station.settings.pk900Mcw = true;
        f.station.tncModel = c.model;
        f.rig.SetRadioMode(c.mode);
        EXPECT_EQ(f.port.takeWritten(), c.sent) << c.type << ' ' << int(c.mode);
    }
}

TEST(RigControl, MemoriesFillInARingAndTakeTheFrequencyReadBack)
{
    RigFixture f("Kenwood");
    f.station.settings.dxFreqAutoMem = true;
    // Ten buttons take eleven frequencies: i = 9 puts 14009 on button 10, i = 10 puts 14010 on
    // button 1 over the first one, and the next free place is 2.
    for (int i = 0; i < 11; ++i)
        f.rig.TuneRadioToMemory(14000.0 + i);
    EXPECT_EQ(f.rig.memoryCaption(1), QStringLiteral("14010.000")) << "the eleventh goes to button 1 again";
    EXPECT_EQ(f.rig.memoryCaption(10), QStringLiteral("14009.000"));
    EXPECT_EQ(f.rig.ringPosition(), 2);
    // A memory selected takes what the radio reads back.
    f.rig.selectMemory(3);
    // Two equal answers are needed because the first only triggers another read. The second
    // replaces the 14002 that the loop stored on button 3.
    f.rig.RequestRadioFrequency();
    Q_EMIT f.port.bytesReceived("FA00014070000;");
    Q_EMIT f.port.bytesReceived("FA00014070000;");
    EXPECT_EQ(f.rig.memoryCaption(3), QStringLiteral("14070.000"));
    // Captions never stored show the defaults.
    RigFixture g("Kenwood");
    // A default caption is shown as the text it is, not formatted to three decimals like a stored
    // frequency.
    EXPECT_EQ(g.rig.memoryCaption(4), QStringLiteral("7070.1"));
}

// The notice follows a change of condition, not each request: one when the radio falls silent, one
// when it answers again, one when the port is lost.
TEST(RigControl, ASilentRadioIsReportedOnceAndAgainWhenItAnswers)
{
    RigFixture f("Kenwood");
    for (int i = 0; i < 3; ++i)
        f.rig.RequestRadioFrequency();
    ASSERT_TRUE(waitUntil([&] { return !f.notices.isEmpty(); }, RigControl::kSilenceMs + 2000));
    f.rig.RequestRadioFrequency();
    // Time passes here with a further request unanswered, and the count must still be one.
    pumpEvents(200);
    EXPECT_EQ(f.notices.size(), 1);
    // Both answers come in one read: the first triggers the repeat, the second is shown, and
    // together they give a single notice.
    Q_EMIT f.port.bytesReceived("FA00014070000;FA00014070000;");
    EXPECT_EQ(f.notices.size(), 2);
    EXPECT_FALSE(f.rig.silent());
    // A lost port is said once and the radio is inactive; nothing is sent.
    f.port.takeWritten();
    f.port.open_ = false;
    Q_EMIT f.port.linkLost(QStringLiteral("device gone"));
    Q_EMIT f.port.linkLost(QStringLiteral("device gone"));
    EXPECT_EQ(f.notices.size(), 3);
    EXPECT_FALSE(f.rig.active());
    f.rig.TuneRadio(7000.0);
    EXPECT_TRUE(f.port.written.isEmpty());
}

TEST(RigControl, HamlibThroughARealRigctldWithTheDummyRig)
{
    const QString rigctld = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
    if (rigctld.isEmpty())
        GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    // Listening without a port number lets the system pick a free one. The probe has to close
    // before the daemon starts, or the daemon could not bind to it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 portNumber = probe.serverPort();
    probe.close();
    QProcess daemon;
    // Model 1 is Hamlib's dummy rig, which needs no device.
    daemon.start(rigctld,
        { QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
            QStringLiteral("-t"), QString::number(portNumber) });
    ASSERT_TRUE(daemon.waitForStarted());
    // The fixture opens with no radio type, as the daemon's address is set only afterwards. The
    // second OpenRadioPort below makes the real connection.
    RigFixture f("None");
    f.station.settings.radio = "Hamlib";
    f.station.settings.rigctldAddress = "127.0.0.1:" + QByteArray::number(portNumber);
    QList<radio::Hertz> shown;
    QObject::connect(&f.rig, &RigControl::frequencyShown, [&](radio::Hertz hz) { shown << hz; });
    // The daemon may take a moment to listen.
    ASSERT_TRUE(waitUntil(
        [&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, portNumber);
            return s.waitForConnected(100);
        },
        5000));
    f.rig.OpenRadioPort();
    // The connection is made asynchronously, so tuning has to wait until the rig reports itself
    // active.
    ASSERT_TRUE(waitUntil([&] { return f.rig.active(); }, 3000));
    f.rig.TuneRadio(14070.0);
    // The check is for the frequency being among those shown, as the rig may report others before
    // it.
    ASSERT_TRUE(waitUntil([&] { return shown.contains(14070000); }, 3000));
    f.rig.setMode(radio::RadioMode::Usb);
    f.rig.selectVfo(radio::Vfo::B);
    f.rig.TuneRadio(7070.1);
    ASSERT_TRUE(waitUntil([&] { return shown.contains(7070100); }, 3000));
    EXPECT_EQ(f.rig.frequencyText(), QStringLiteral("7070.100 kHz"));
    EXPECT_TRUE(f.notices.isEmpty());
    // The daemon does not end by itself. Waiting after the kill lets it finish before the QProcess
    // object is destroyed.
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace
