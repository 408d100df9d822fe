#pragma once
// A soundcard TNC for tests: Debian's direwolf with its AGW port on
// 127.0.0.1, its audio through a private PulseAudio server (PulseServer):
// it transmits into one null sink and listens to another sink's source, so
// two of them hear each other.
//
//   PulseServer pulse({ "air_a", "air_b" });
//   ASSERT_TRUE(pulse.start()) << pulse.failure();
//   DirewolfTnc a(pulse, "Q1AAA", "air_a", "air_b_mic");
//   DirewolfTnc b(pulse, "Q2BBB", "air_b", "air_a_mic");
//   ASSERT_TRUE(a.start() && b.start()) << a.failure() << b.failure();
//   AgwTestClient client;
//   ASSERT_TRUE(client.open(b.agwPort(), "Q2BBB")) << client.failure();
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PulseServer;

class DirewolfTnc {
public:
    // PulseServer's null sinks run at 8000 Hz; direwolf decodes nothing
    // resampled from them at its own 44100 Hz, so it runs at the sinks' rate.
    static constexpr int kSampleRate = 8000;

    // `sink` is where it transmits, `source` where it listens ("<sink>_mic" of the other).
    DirewolfTnc(
        const PulseServer& pulse, QString call, QString sink, QString source, int sampleRate = kSampleRate);
    ~DirewolfTnc(); // stop()
    DirewolfTnc(const DirewolfTnc&) = delete;
    DirewolfTnc& operator=(const DirewolfTnc&) = delete;

    // direwolf is installed.
    static bool available();

    // Starts direwolf and waits until its AGW port takes clients. The first
    // start picks a free port; later ones use the same port again. False
    // with failure() saying why.
    bool start(int ms = 15000);
    // SIGTERM, then SIGKILL if it does not end.
    void stop(int ms = 3000);
    // SIGKILL at once: a crash.
    void kill();
    bool running() const;

    quint16 agwPort() const { return port_; }
    QString call() const { return call_; }
    qint64 pid() const;
    // What direwolf printed, every run.
    QString output() const;
    QString failure() const { return failure_; }

private:
    bool fail(const QString& why);

    const PulseServer& pulse_;
    QString call_;
    QString sink_;
    QString source_;
    int sampleRate_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString failure_;
};
