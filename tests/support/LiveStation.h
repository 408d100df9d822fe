#pragma once
// A real station for end-to-end tests: halvix on a temporary station
// directory, halvix-tncsim as its TNC, both driven only through halvix-ctl.
// Needs a session bus of its own: run the test under dbus-run-session
// (halvix_add_e2e_test does). Several stations may share one bus and, with
// Options::channel, one radio channel; ChannelTnc is a TNC on that channel
// with the test itself as its station.
//
//   LiveStation station({ "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\n..." });
//   ASSERT_TRUE(station.start()) << station.failure();
//   auto watch = station.watch();
//   ASSERT_TRUE(watch) << station.failure();
//   EXPECT_EQ(station.ctl({ "transmit", "hello\r" }).exitCode, 0);
//   EXPECT_TRUE(station.waitForTranscript("hello\r"));
//   EXPECT_FALSE(watch->waitForLine("LineReceived\t", "CONNECTED").isEmpty());
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// What one run of halvix-ctl gave.
struct CtlResult {
    int exitCode = -1; // -1: it did not finish in time or crashed
    QString out;
    QString err;
};

// A running "halvix-ctl watch": its lines as they come.
class CtlWatch {
public:
    ~CtlWatch();
    CtlWatch(const CtlWatch&) = delete;
    CtlWatch& operator=(const CtlWatch&) = delete;

    // The first line seen so far, or within ms, that starts with `prefix`
    // and contains `contains`; empty when none came.
    QString waitForLine(const QString& prefix, const QString& contains = {}, int ms = 5000);
    QStringList lines() const; // every line since start or clear()
    void clear(); // forget the lines seen so far

    // Waits for the watch to end by itself; its exit code, -1 if it did not.
    int waitForExit(int ms = 5000);
    QString err() const;

private:
    friend class LiveStation;
    CtlWatch(QString dir);
    QString outPath_;
    QString errPath_;
    qsizetype skip_ = 0; // bytes of the output that clear() forgot
    QProcess process_;
};

class LiveStation {
public:
    struct Options {
        Options(QByteArray iniText = {})
            : ini(std::move(iniText))
        {
        }
        QByteArray ini; // Halvix.ini; [Serial devices] COM1 (and serialDevices) are added
        QMap<QString, QByteArray> files; // more files in the station directory
        QByteArray scenario; // halvix-tncsim scenario text; empty for none
        bool loopScenario = false;
        QString model; // halvix-tncsim --model; empty for its default
        // The socket of a radio channel shared with other simulators
        // (halvix-tncsim --channel); empty for a TNC on its own.
        QString channel;
        // The TNC's call on the channel until the station sets MYCALL
        // (halvix-tncsim --call); empty for the simulator's default.
        QString call;
        // More ports of [Serial devices], COM2..COM8 by number (a radio's
        // simulator, say); port 1 is the TNC's.
        QMap<int, QString> serialDevices;
        // A first run: no Halvix.ini at all. start() then returns once the
        // quick configure dialog shows; waitUntilStarted() after it is closed.
        bool firstRun = false;
        // No simulator and no TNC port in [Serial devices]: for a station
        // whose TNC is elsewhere (a soundcard TNC program over the network).
        // transcript() stays empty.
        bool noSimulator = false;
    };

    explicit LiveStation(Options options);
    ~LiveStation(); // stop()

    // Starts the simulator and the station and waits until the station has
    // started: its configuration read and the TNC prepared ("started" in
    // its state). False with failure() saying why.
    bool start();
    // Waits for "started" in the station's state (start() does, but for a first run).
    bool waitUntilStarted();
    // Ends the station (SIGTERM, its orderly end) and starts it again on the
    // same directory and TNC; true once it has started.
    bool restartStation(int ms = 15000);
    QString failure() const;
    // The simulated TNC's serial device (a pseudo-terminal link).
    QString tncDevice() const;

    QString busName() const;
    // The running station's process id, 0 when none runs.
    qint64 stationPid() const;
    // Holds only what the station keeps: the simulator's and the station's
    // own output, the transcript and the watches are kept beside it.
    QString stationDir() const;

    // Runs halvix-ctl --name <busName> args..., with `input` on its standard
    // input. The wait is longer than halvix-ctl's own 10 s per call, so that
    // its own message says what took long.
    CtlResult ctl(const QStringList& args, int timeoutMs = 15000);
    CtlResult ctl(const QStringList& args, const QByteArray& input, int timeoutMs = 15000);

    // "halvix-ctl watch", subscribed when it returns; null on failure().
    std::unique_ptr<CtlWatch> watch();

    // Every byte the station sent to the TNC so far.
    QByteArray transcript() const;
    bool waitForTranscript(const QByteArray& text, int ms = 5000) const;

    // SIGTERM to the station, waits for its orderly end, then ends the
    // simulator. True when the station ended by itself, without a crash.
    bool stop(int ms = 15000);
    // After stop(): how halvix ended.
    int exitCode() const;
    bool exitedNormally() const; // by itself after the SIGTERM, no crash
    // What halvix wrote to standard error so far.
    QString stationErr() const;

    // A program of the build tree: apps/<name>/<name>.
    static QString program(const QString& name);

private:
    bool fail(const QString& why);
    bool startSimulator(const QString& link);
    bool launchStation();

    Options options_;
    QTemporaryDir dir_;
    QString stationDir_;
    QString busName_;
    QString failure_;
    QProcess tncsim_;
    QProcess halvix_;
    bool stopped_ = false;
    bool endedByItself_ = false;
};

// A simulated TNC on a shared radio channel with no station program behind
// it: the test types into its port as the station would and reads what the
// TNC shows. The simulator starts in converse mode.
//
//   ChannelTnc third(channelPath, QStringLiteral("Q3XYZ"));
//   ASSERT_TRUE(third.start()) << third.failure();
//   third.write("\x03" "C Q2BBB\r");
//   EXPECT_TRUE(third.waitFor("*** CONNECTED to Q2BBB"));
class ChannelTnc {
public:
    ChannelTnc(QString channel, QString call);
    ~ChannelTnc();
    ChannelTnc(const ChannelTnc&) = delete;
    ChannelTnc& operator=(const ChannelTnc&) = delete;

    // Starts the simulator and opens its port; false with failure() saying why.
    bool start();
    QString failure() const;

    bool write(const QByteArray& bytes);
    // Every byte the TNC sent since start or clear().
    QByteArray received();
    bool waitFor(const QByteArray& text, int ms = 5000);
    void clear();

private:
    QString channel_;
    QString call_;
    QTemporaryDir dir_;
    QString failure_;
    QProcess sim_;
    int fd_ = -1;
    QByteArray got_;
};
