#pragma once
// A private PulseAudio server for tests that play and record real sound: each
// named null sink (mono, 8000 Hz) comes with a source "<sink>_mic" remapped
// from its monitor, because Qt lists no monitor as an input. The first sink
// and its source are the defaults. Programs started after
// exportEnvironment() use this server and no other.
//
//   PulseServer pulse;
//   if (!PulseServer::available()) GTEST_SKIP() << "PulseAudio is not installed";
//   ASSERT_TRUE(pulse.start()) << pulse.failure();
//   pulse.exportEnvironment();
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PulseServer {
public:
    explicit PulseServer(QStringList sinks = { QStringLiteral("halvix_null") });
    ~PulseServer(); // stops the server and puts the environment back

    // pulseaudio and pactl are installed.
    static bool available();
    bool start();
    QString failure() const { return failure_; }

    // PULSE_SERVER for this process and every program it starts from now.
    void exportEnvironment();
    QProcessEnvironment clientEnvironment() const;

    // Runs pactl against this server; its output in `out`.
    bool pactl(const QStringList& args, QString* out = nullptr) const;
    // Plays a WAV file into a sink with paplay; returns at once, the
    // process runs until the file has played (or the server goes).
    QProcess* play(const QString& wav, const QString& sink);

private:
    QStringList sinks_;
    QTemporaryDir dir_;
    QString failure_;
    QProcess server_;
    QList<QProcess*> players_;
    QByteArray oldPulseServer_;
    bool exported_ = false;
};
