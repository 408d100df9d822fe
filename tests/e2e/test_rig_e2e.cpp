// Rig control on the real station, worked through halvix-ctl: halvix-rigsim
// plays a Kenwood or an Icom on the radio port (or Hamlib's rigctld stands
// in with its dummy rig), a cluster node's spot tunes it, the radio window
// shows what the radio reads back and tunes from its memory buttons, the
// radio memory keeps the call on the radio's frequency, and a radio that
// falls silent is reported once while the station runs on.
#include "ClusterNode.h"
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/prctl.h>

namespace {

constexpr int kWaitMs = 10000;

enum class Family { Kenwood, Icom };

const char* familyName(Family f)
{
    return f == Family::Kenwood ? "Kenwood" : "Icom";
}

// Test names and failures say the family.
void PrintTo(Family f, std::ostream* os)
{
    *os << familyName(f);
}

// A test that dies leaves no simulator or daemon behind.
void diesWithTheTest(QProcess& p)
{
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// halvix-rigsim on a pseudo-terminal of its own, with its control socket
// and its state file.
class SimulatedRig {
public:
    explicit SimulatedRig(Family family)
        : family_(family)
    {
    }
    ~SimulatedRig()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(2000);
    }
    SimulatedRig(const SimulatedRig&) = delete;
    SimulatedRig& operator=(const SimulatedRig&) = delete;

    // The Icom listens on CI-V address 5E: the station must use the
    // address it is given, not its default 33.
    static constexpr const char* kIcomAddress = "5E";

    bool start()
    {
        if (!dir_.isValid())
            return fail(QStringLiteral("no temporary directory"));
        QStringList args { family_ == Family::Kenwood ? QStringLiteral("--kenwood")
                                                      : QStringLiteral("--icom") };
        if (family_ == Family::Icom)
            args << QStringLiteral("--address") << QString::fromLatin1(kIcomAddress);
        args << QStringLiteral("--link") << link() << QStringLiteral("--control") << controlPath()
             << QStringLiteral("--state-file") << statePath();
        diesWithTheTest(process_);
        process_.setStandardOutputFile(dir_.filePath(QStringLiteral("rigsim.out")));
        process_.setStandardErrorFile(dir_.filePath(QStringLiteral("rigsim.err")));
        process_.start(LiveStation::program(QStringLiteral("halvix-rigsim")), args);
        const bool up = waitUntil(
            [&] {
                return (QFileInfo(link()).isSymLink() && QFileInfo::exists(controlPath()))
                    || process_.state() == QProcess::NotRunning;
            },
            5000);
        if (!up || process_.state() == QProcess::NotRunning)
            return fail(QStringLiteral("halvix-rigsim did not start: ")
                + QString::fromLocal8Bit(readFile(dir_.filePath(QStringLiteral("rigsim.err")))));
        return true;
    }
    QString failure() const { return failure_; }
    QString link() const { return dir_.filePath(QStringLiteral("rig")); }

    // One command on the control socket; its answer line, empty when none came.
    QString control(const QString& command)
    {
        QLocalSocket socket;
        socket.connectToServer(controlPath());
        if (!socket.waitForConnected(3000))
            return {};
        socket.write(command.toUtf8() + '\n');
        socket.flush();
        QByteArray answer;
        const bool answered = waitUntil(
            [&] {
                answer += socket.readAll();
                return answer.contains('\n');
            },
            3000);
        return answered ? QString::fromUtf8(answer).trimmed() : QString();
    }
    bool command(const QString& command) { return control(command) == QLatin1String("ok"); }

    QJsonObject state() const { return QJsonDocument::fromJson(readFile(statePath())).object(); }
    std::string stateText() const { return readFile(statePath()).trimmed().toStdString(); }
    qint64 frequency() const { return qint64(state().value(QStringLiteral("frequency")).toDouble(-1)); }
    QString mode() const { return state().value(QStringLiteral("mode")).toString(); }
    bool waitForFrequency(qint64 hz) const
    {
        return waitUntil([&] { return frequency() == hz; }, kWaitMs);
    }

private:
    bool fail(const QString& why)
    {
        failure_ = why;
        return false;
    }
    QString controlPath() const { return dir_.filePath(QStringLiteral("rig.ctl")); }
    QString statePath() const { return dir_.filePath(QStringLiteral("rig.json")); }

    Family family_;
    QTemporaryDir dir_;
    QProcess process_;
    QString failure_;
};

// Hamlib's rig daemon with its dummy rig (model 1) on a free port of
// 127.0.0.1, and rigctl (model 2, the network rig) to look at it as another
// program sharing the rig would.
class DummyRigctld {
public:
    ~DummyRigctld() { stop(); }

    bool start()
    {
        daemon_ = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
        client_ = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
        if (daemon_.isEmpty() || client_.isEmpty())
            return fail(QStringLiteral("rigctld and rigctl are not installed (Debian libhamlib-utils)"));
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return fail(QStringLiteral("no free port: ") + probe.errorString());
            port_ = probe.serverPort();
        }
        diesWithTheTest(process_);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(daemon_,
            { QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                QStringLiteral("-t"), QString::number(port_) });
        const bool listening = waitUntil(
            [&] {
                if (process_.state() == QProcess::NotRunning)
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port_);
                return probe.waitForConnected(200);
            },
            5000);
        if (!listening || process_.state() == QProcess::NotRunning)
            return fail(
                QStringLiteral("rigctld did not start: ") + QString::fromLocal8Bit(process_.readAll()));
        return true;
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(2000);
    }
    QString failure() const { return failure_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    // rigctl's first answer line to one command, as "f" or "m".
    QString ask(const QStringList& command)
    {
        QProcess rigctl;
        rigctl.start(client_,
            QStringList { QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"), address() }
                + command);
        if (!rigctl.waitForFinished(5000))
            return QStringLiteral("(rigctl did not finish)");
        return QString::fromLocal8Bit(rigctl.readAllStandardOutput())
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }

private:
    bool fail(const QString& why)
    {
        failure_ = why;
        return false;
    }
    QString daemon_;
    QString client_;
    quint16 port_ = 0;
    QProcess process_;
    QString failure_;
};

// The station with the radio on port 2, "Auto QSY" on, PX check mode 1
// (under which a spot tunes whatever the log holds) and the radio memory
// kept when its window opens.
QByteArray iniFor(Family family)
{
    QByteArray ini = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                     "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n"
                     "[Settings]\nAutomatic QSY on DX alert=1\n"
                     "[DX Alert]\nPacketCluster Prefix Mode=1\n"
                     "[Radio]\nPort=2\nBaud rate=9600\nDelay=50\nClear Radiomemory on Show=0\nRadio=";
    ini += familyName(family);
    ini += '\n';
    if (family == Family::Icom)
        ini += QByteArray("Icom Address=") + SimulatedRig::kIcomAddress + '\n';
    return ini;
}

CtlResult run(LiveStation& station, const QStringList& args)
{
    const CtlResult r = station.ctl(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    return r;
}

QJsonObject stateOf(LiveStation& station)
{
    const CtlResult r = station.ctl({ QStringLiteral("state") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

QString ctlText(LiveStation& station, const QString& control)
{
    return station.ctl({ QStringLiteral("text"), control }).out.trimmed();
}

bool waitForText(LiveStation& station, const QString& control, const QString& text)
{
    return waitUntil([&] { return ctlText(station, control) == text; }, kWaitMs);
}

bool waitForListing(LiveStation& station, const QString& command, const QString& text)
{
    return waitUntil([&] { return station.ctl({ command }).out.contains(text); }, kWaitMs);
}

// Internet > Show DXCluster window, the node in the host box, Connect.
void connectToNode(LiveStation& station, const ClusterNode& node)
{
    run(station, { QStringLiteral("trigger"), QStringLiteral("ShowDXClusterwindow1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormInternet\t")));
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormInternet>ComboBoxhost"),
            QStringLiteral("127.0.0.1:%1").arg(node.port()) });
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormInternet>ButtonConnect") });
    ASSERT_TRUE(waitUntil(
        [&] { return stateOf(station).value(QStringLiteral("telnetState")).toInt() == 2; }, kWaitMs))
        << "the node has " << node.received().toHex(' ').constData();
}

// A spot as DXSpider lays it out: the frequency ends in column 24, the call
// starts in 27, the comment in 40, the time in 71.
QByteArray spotLine(const QByteArray& kHz, const QByteArray& call, const QByteArray& comment)
{
    QByteArray line = "DX de W3LPL:";
    line += QByteArray(24 - line.size() - kHz.size(), ' ') + kHz + "  ";
    return line + call.leftJustified(13) + comment.leftJustified(31) + "1200Z\a\a\r\n";
}

// The spot reaches the node's window and is filed.
bool sendSpot(LiveStation& station, ClusterNode& node, const QByteArray& kHz, const QByteArray& call)
{
    const int before = stateOf(station).value(QStringLiteral("dxSpots")).toInt();
    node.send(spotLine(kHz, call, "CQ"));
    return waitUntil(
        [&] { return stateOf(station).value(QStringLiteral("dxSpots")).toInt() == before + 1; }, kWaitMs);
}

// Radio > Show Radio: the window reads the radio as it opens.
void showRadioWindow(LiveStation& station)
{
    run(station, { QStringLiteral("trigger"), QStringLiteral("ShowRadio1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormRadio\t")))
        << station.ctl({ QStringLiteral("windows") }).out.toStdString();
}

const QString kFrequency = QStringLiteral("TFormRadio>LabelFrequency");

// The other station on the link answers once we have spoken, and again a
// little later (after more than the three seconds a silent radio is given).
const QByteArray kScenario = "wait 120 anyone there\n"
                             "0.2 Q5RST here, the band is open\n"
                             "4 Q5RST still here\n";

class RigByScript : public ::testing::TestWithParam<Family> {
protected:
    // The simulator first, tuned away from where the test sends it, so the
    // station opens its port at start-up and a tuning is seen.
    void SetUp() override
    {
        rig_ = std::make_unique<SimulatedRig>(GetParam());
        ASSERT_TRUE(rig_->start()) << rig_->failure().toStdString();
        ASSERT_TRUE(rig_->command(QStringLiteral("tune 3580000")));
        ASSERT_TRUE(rig_->command(QStringLiteral("mode LSB")));
        LiveStation::Options options(iniFor(GetParam()));
        options.serialDevices.insert(2, rig_->link());
        options.scenario = kScenario;
        station_ = std::make_unique<LiveStation>(options);
        ASSERT_TRUE(station_->start()) << station_->failure().toStdString();
        EXPECT_TRUE(stateOf(*station_).value(QStringLiteral("radioActive")).toBool())
            << station_->stationErr().toStdString();
    }
    void TearDown() override
    {
        if (station_) {
            EXPECT_TRUE(station_->stop()) << station_->stationErr().toStdString();
            EXPECT_EQ(station_->exitCode(), 0);
        }
    }
    // The radio window's Radio > Set Frequency, answered as the operator types it.
    void setFrequency(const QString& kHz)
    {
        LiveStation& station = *station_;
        run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>Radio>Set Frequency") });
        ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), QStringLiteral("What Frequency")))
            << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
        run(station, { QStringLiteral("answer"), QStringLiteral("OK"), kHz });
    }
    // Radio > Read Frequency; a radio that tells of its own changes (an
    // Icom in transceive mode) has shown the frequency already.
    void readFrequency()
    {
        run(*station_, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>Radio>Read Frequency") });
    }
    // The operator turns the knob; the station's display follows once it has read the radio.
    void turnTheKnobTo(qint64 hz, const QString& shown)
    {
        ASSERT_TRUE(rig_->command(QStringLiteral("tune %1").arg(hz)));
        readFrequency();
        ASSERT_TRUE(waitForText(*station_, kFrequency, shown))
            << ctlText(*station_, kFrequency).toStdString() << "\nthe radio: " << rig_->stateText();
    }
    QStringList memoryRows()
    {
        const QString grid = ctlText(*station_, QStringLiteral("TFormRadioMemory>DBGrid1"));
        return grid.isEmpty() ? QStringList() : grid.split(QLatin1Char('\n'));
    }

    std::unique_ptr<SimulatedRig> rig_;
    std::unique_ptr<LiveStation> station_;
};

} // namespace

TEST_P(RigByScript, ASpotWithAutoQsyTunesTheRadioAndTheWindowShowsWhatItReadsBack)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("3580.000 kHz")))
        << ctlText(station, kFrequency).toStdString() << "\nthe radio: " << rig_->stateText();

    ClusterNode node;
    ASSERT_TRUE(node.listen());
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));

    // 14070.0 lies below the 20 m band's 14.15 MHz boundary (band-plan mode
    // CW), 14195.5 above it (SSB, on 20 m the upper sideband).
    const struct {
        QByteArray kHz;
        QByteArray call;
        qint64 hz;
        QString shown;
        QString mode;
    } spots[] = {
        { "14070.0", "Q1XYZ", 14070000, QStringLiteral("14070.000 kHz"), QStringLiteral("CW") },
        { "14195.5", "Q2ABC", 14195500, QStringLiteral("14195.500 kHz"), QStringLiteral("USB") },
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.kHz.toStdString());
        ASSERT_TRUE(sendSpot(station, node, s.kHz, s.call)) << station.stationErr().toStdString();
        EXPECT_TRUE(rig_->waitForFrequency(s.hz)) << rig_->stateText();
        EXPECT_TRUE(waitForText(station, kFrequency, s.shown))
            << ctlText(station, kFrequency).toStdString() << "\nthe radio: " << rig_->stateText();
        const QJsonObject state = stateOf(station);
        EXPECT_EQ(qint64(state.value(QStringLiteral("radioFrequencyHz")).toDouble()), s.hz);
        EXPECT_EQ(state.value(QStringLiteral("currentCall")).toString(), QString::fromLatin1(s.call));
        EXPECT_EQ(rig_->mode(), s.mode)
            << "the band-plan mode through the radio; the station's mode is "
            << state.value(QStringLiteral("commModeName")).toString().toStdString();
    }
    EXPECT_EQ(rig_->state().value(QStringLiteral("vfo")).toString(), QStringLiteral("A"));
}

TEST_P(RigByScript, TheCallAndTheRadiosFrequencyGoIntoTheRadioMemory)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    // The spot tunes the radio and makes its call the current one.
    ASSERT_TRUE(sendSpot(station, node, "14070.0", "Q1XYZ"));
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("14070.000 kHz")))
        << ctlText(station, kFrequency).toStdString() << "\nthe radio: " << rig_->stateText();
    ASSERT_EQ(stateOf(station).value(QStringLiteral("currentCall")).toString(), QStringLiteral("Q1XYZ"));

    run(station, { QStringLiteral("trigger"), QStringLiteral("SaveCallFreqToRadioMemory1") });
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormMain>ShowRadioMemory1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormRadioMemory\t")));
    EXPECT_TRUE(
        waitUntil([&] { return memoryRows() == QStringList { QStringLiteral("14,070.0\tQ1XYZ") }; }, kWaitMs))
        << memoryRows().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(station.ctl({ QStringLiteral("prompts") }).out.isEmpty()) << "the radio gave the frequency";

    // Found again further down the band: with "Delete pre QSY" (on at
    // first) the memory holds only where the station is now.
    ASSERT_NO_FATAL_FAILURE(turnTheKnobTo(14072500, QStringLiteral("14072.500 kHz")));
    run(station, { QStringLiteral("trigger"), QStringLiteral("SaveCallFreqToRadioMemory1") });
    EXPECT_TRUE(
        waitUntil([&] { return memoryRows() == QStringList { QStringLiteral("14,072.5\tQ1XYZ") }; }, kWaitMs))
        << memoryRows().join(QLatin1Char('\n')).toStdString();
    // A second call beside it, in frequency order.
    ASSERT_TRUE(sendSpot(station, node, "7012.3", "Q2ABC"));
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("7012.300 kHz")));
    run(station, { QStringLiteral("trigger"), QStringLiteral("SaveCallFreqToRadioMemory1") });
    const QStringList both { QStringLiteral("7,012.3\tQ2ABC"), QStringLiteral("14,072.5\tQ1XYZ") };
    EXPECT_TRUE(waitUntil([&] { return memoryRows() == both; }, kWaitMs))
        << memoryRows().join(QLatin1Char('\n')).toStdString();

    // A double click on a row goes back to that station: its call is the
    // current one and the radio is on its frequency again.
    ASSERT_NO_FATAL_FAILURE(turnTheKnobTo(3580000, QStringLiteral("3580.000 kHz")));
    run(station, { QStringLiteral("set"), QStringLiteral("TFormRadioMemory>DBGrid1"), QStringLiteral("1") });
    EXPECT_TRUE(rig_->waitForFrequency(14072500)) << rig_->stateText();
    EXPECT_TRUE(waitUntil(
        [&] {
            return stateOf(station).value(QStringLiteral("currentCall")).toString()
                == QStringLiteral("Q1XYZ");
        },
        kWaitMs));
}

// The operator types the call and picks the menu entry: the menu does not
// take the focus from the call box, so nothing but the entry itself can
// take the typed call.
TEST_P(RigByScript, TheCallTypedInTheCallBoxIsTheOneSavedToTheRadioMemory)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    ASSERT_NO_FATAL_FAILURE(setFrequency(QStringLiteral("14070.0")));
    ASSERT_TRUE(rig_->waitForFrequency(14070000)) << rig_->stateText();
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("14070.000 kHz")))
        << ctlText(station, kFrequency).toStdString();
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormMain>ComboBoxcall"), QStringLiteral("Q1XYZ") });
    ASSERT_TRUE(waitForText(station, QStringLiteral("TFormMain>ComboBoxcall"), QStringLiteral("Q1XYZ")));

    run(station, { QStringLiteral("trigger"), QStringLiteral("SaveCallFreqToRadioMemory1") });
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormMain>ShowRadioMemory1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormRadioMemory\t")));
    EXPECT_TRUE(
        waitUntil([&] { return memoryRows() == QStringList { QStringLiteral("14,070.0\tQ1XYZ") }; }, kWaitMs))
        << "rows: " << memoryRows().join(QLatin1Char('\n')).toStdString() << "\ncurrent call: "
        << stateOf(station).value(QStringLiteral("currentCall")).toString().toStdString();
}

// "Auto Mem": the spot's frequency, as the radio read it back, goes into
// the next memory button. A left click on a memory button tunes there and
// switches "Auto QSY" off, so the next spot leaves the radio alone.
TEST_P(RigByScript, MemoryButtonsTakeTheRadioBackToWhereASpotTunedIt)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormRadio>CheckBoxAutoMem"), QStringLiteral("true") });
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    ASSERT_TRUE(sendSpot(station, node, "21074.5", "Q3DEF"));
    ASSERT_TRUE(rig_->waitForFrequency(21074500)) << rig_->stateText();
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("21074.500 kHz")));
    EXPECT_TRUE(waitForText(station, QStringLiteral("TFormRadio>TB1"), QStringLiteral("21074.500")))
        << ctlText(station, QStringLiteral("TFormRadio>TB1")).toStdString();
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>TB2")), QStringLiteral("14226.0"))
        << "the next spot's button keeps its caption";

    // A memory of its own (a button's first caption) first: that ends the
    // spot's button taking the reads.
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>TB2") });
    EXPECT_TRUE(rig_->waitForFrequency(14226000)) << rig_->stateText();
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("14226.000 kHz")))
        << ctlText(station, kFrequency).toStdString();
    EXPECT_TRUE(waitForText(station, QStringLiteral("TFormdx>AutoQSY"), QStringLiteral("false")));
    ASSERT_NO_FATAL_FAILURE(turnTheKnobTo(7035000, QStringLiteral("7035.000 kHz")));
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>TB1")), QStringLiteral("21074.500"));
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>TB2")), QStringLiteral("14226.0"));

    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>TB1") });
    EXPECT_TRUE(rig_->waitForFrequency(21074500)) << rig_->stateText();
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("21074.500 kHz")))
        << ctlText(station, kFrequency).toStdString();

    // The next spot is filed but tunes nothing: the mode set after it goes
    // down the same port, so once the radio has it, it has had anything
    // the spot sent before.
    ASSERT_TRUE(sendSpot(station, node, "28074.0", "Q4GHI"));
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>ButtonUSB") });
    EXPECT_TRUE(waitUntil([&] { return rig_->mode() == QLatin1String("USB"); }, kWaitMs))
        << rig_->stateText();
    EXPECT_EQ(rig_->frequency(), 21074500) << rig_->stateText();
    EXPECT_EQ(stateOf(station).value(QStringLiteral("currentCall")).toString(), QStringLiteral("Q3DEF"));
}

// The button a spot's frequency went into keeps it when the radio is read
// later: after the knob has moved, a left click there goes back to the spot.
TEST_P(RigByScript, ASpotsMemoryButtonKeepsItsFrequencyWhenTheKnobMoves)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormRadio>CheckBoxAutoMem"), QStringLiteral("true") });
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    ASSERT_TRUE(sendSpot(station, node, "21074.5", "Q3DEF"));
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("21074.500 kHz")));
    ASSERT_TRUE(waitForText(station, QStringLiteral("TFormRadio>TB1"), QStringLiteral("21074.500")))
        << ctlText(station, QStringLiteral("TFormRadio>TB1")).toStdString();

    ASSERT_NO_FATAL_FAILURE(turnTheKnobTo(7035000, QStringLiteral("7035.000 kHz")));
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>TB1")), QStringLiteral("21074.500"))
        << "the spot's memory followed the knob";
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>TB1") });
    EXPECT_TRUE(rig_->waitForFrequency(21074500)) << rig_->stateText();
}

TEST_P(RigByScript, ASilentRadioIsReportedOnceAndTheStationRunsOn)
{
    LiveStation& station = *station_;
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();
    // A link to another station, who answers when called.
    run(station, { QStringLiteral("trigger"), QStringLiteral("AttemptQSO1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), QStringLiteral("Which Station ?")));
    run(station, { QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q5RST") });
    ASSERT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to Q5RST")).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("3580.000 kHz")));
    // "Track VFO" reads the radio every second.
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormRadio>CheckBoxTrackVfo"), QStringLiteral("true") });

    ASSERT_TRUE(rig_->command(QStringLiteral("off")));
    const QString silent = QStringLiteral("The radio does not answer");
    ASSERT_TRUE(waitUntil([&] { return station.stationErr().contains(silent); }, kWaitMs))
        << station.stationErr().toStdString();
    // The station goes on answering scripts and receiving while the reads
    // go unanswered (an Icom's bus still echoes them).
    for (int i = 0; i < 10; ++i) {
        const CtlResult r = station.ctl({ QStringLiteral("state") });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(
            QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("started")).toBool());
    }
    run(station, { QStringLiteral("transmit"), QStringLiteral("anyone there\r") });
    EXPECT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\tQ5RST here, the band is open")).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\tQ5RST still here"), {}, kWaitMs).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(station.stationErr().count(silent), 1) << station.stationErr().toStdString();
    EXPECT_EQ(ctlText(station, QStringLiteral("Richedit1")).count(silent), 1)
        << ctlText(station, QStringLiteral("Richedit1")).toStdString();
    EXPECT_TRUE(stateOf(station).value(QStringLiteral("radioActive")).toBool()) << "the port stays open";

    // Switched on again and turned: the next read shows where it is.
    ASSERT_TRUE(rig_->command(QStringLiteral("on")));
    ASSERT_TRUE(rig_->command(QStringLiteral("tune 7035000")));
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("7035.000 kHz")))
        << ctlText(station, kFrequency).toStdString() << "\nthe radio: " << rig_->stateText();
    EXPECT_TRUE(waitUntil(
        [&] { return station.stationErr().contains(QStringLiteral("The radio answers again")); }, kWaitMs))
        << station.stationErr().toStdString();
    EXPECT_EQ(station.stationErr().count(silent), 1) << station.stationErr().toStdString();
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormRadio>CheckBoxTrackVfo"), QStringLiteral("false") });
}

// Noise on the radio line (a burst of random bytes, then an answer that
// never ends) is passed over: the next read shows the radio's frequency.
TEST_P(RigByScript, GarbageFromTheRadioLeavesTheReadsWorking)
{
    LiveStation& station = *station_;
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    ASSERT_TRUE(waitForText(station, kFrequency, QStringLiteral("3580.000 kHz")));
    for (const qint64 hz : { 7035000, 10142000 }) {
        ASSERT_TRUE(rig_->command(QStringLiteral("garbage")));
        EXPECT_NO_FATAL_FAILURE(turnTheKnobTo(hz, QStringLiteral("%1.000 kHz").arg(hz / 1000)));
    }
    ASSERT_NO_FATAL_FAILURE(setFrequency(QStringLiteral("14070.0")));
    EXPECT_TRUE(rig_->waitForFrequency(14070000)) << rig_->stateText();
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("14070.000 kHz")))
        << ctlText(station, kFrequency).toStdString();
    EXPECT_FALSE(station.stationErr().contains(QStringLiteral("The radio does not answer")))
        << station.stationErr().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, RigByScript, ::testing::Values(Family::Kenwood, Family::Icom),
    [](const ::testing::TestParamInfo<Family>& info) { return std::string(familyName(info.param)); });

TEST(RigctldByScript, TheRadioWindowTunesTheRigBehindRigctld)
{
    DummyRigctld rigctld;
    ASSERT_TRUE(rigctld.start()) << rigctld.failure().toStdString();
    const QByteArray ini = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                           "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n"
                           "[Radio]\nRadio=Hamlib\nRigctld="
        + rigctld.address().toLatin1() + '\n';
    LiveStation station { LiveStation::Options(ini) };
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return stateOf(station).value(QStringLiteral("radioActive")).toBool(); }, kWaitMs))
        << station.stationErr().toStdString();

    // The dummy rig starts on 145 MHz.
    ASSERT_NO_FATAL_FAILURE(showRadioWindow(station));
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("145000.000 kHz")))
        << ctlText(station, kFrequency).toStdString();
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio")), QStringLiteral("Hamlib"));

    // A memory button's first caption, then a frequency typed in.
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>TB1") });
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("14070.100 kHz")))
        << ctlText(station, kFrequency).toStdString();
    EXPECT_EQ(rigctld.ask({ QStringLiteral("f") }), QStringLiteral("14070100"));
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>Radio>Set Frequency") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), QStringLiteral("What Frequency")));
    run(station, { QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("7035.5") });
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("7035.500 kHz")))
        << ctlText(station, kFrequency).toStdString();
    EXPECT_EQ(rigctld.ask({ QStringLiteral("f") }), QStringLiteral("7035500"));
    EXPECT_EQ(qint64(stateOf(station).value(QStringLiteral("radioFrequencyHz")).toDouble()), 7035500);

    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>ButtonUSB") });
    EXPECT_TRUE(
        waitUntil([&] { return rigctld.ask({ QStringLiteral("m") }) == QLatin1String("USB"); }, kWaitMs))
        << rigctld.ask({ QStringLiteral("m") }).toStdString();
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>ButtonUSB")), QStringLiteral("true"));

    // Another program shares the rig and tunes it; a read shows where it is.
    EXPECT_EQ(rigctld.ask({ QStringLiteral("F"), QStringLiteral("3580000") }), QString());
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>Radio>Read Frequency") });
    EXPECT_TRUE(waitForText(station, kFrequency, QStringLiteral("3580.000 kHz")))
        << ctlText(station, kFrequency).toStdString();

    // The daemon goes away: said once, and the station runs on without it.
    rigctld.stop();
    const QString lost = QStringLiteral("The radio port closed");
    EXPECT_TRUE(waitUntil([&] { return station.stationErr().contains(lost); }, kWaitMs))
        << station.stationErr().toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return !stateOf(station).value(QStringLiteral("radioActive")).toBool(); }, kWaitMs));
    EXPECT_EQ(ctlText(station, QStringLiteral("TFormRadio>LabelInactive")),
        QStringLiteral("Radio inactive: rigctld is not connected (Settings, Radio, Rigctld)"));
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>TB2") });
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormRadio>Radio>Read Frequency") });
    EXPECT_EQ(stateOf(station).value(QStringLiteral("started")).toBool(), true);
    EXPECT_EQ(station.stationErr().count(lost), 1) << station.stationErr().toStdString();
    EXPECT_EQ(ctlText(station, kFrequency), QStringLiteral("3580.000 kHz"));

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}
