/*
 * Runs a pulseaudio process of its own in a temporary directory, where clients reach it through
 * the socket "native". start() launches it, polls with pactl until it answers and then sets the
 * default sink and source. play() and pactl() hand their programs an environment whose
 * PULSE_SERVER names that socket; exportEnvironment() puts the same value into this process. The
 * destructor ends the players, then the server, and last restores the variable.
 */
#include "support/PulseServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int kStartMs = 10000;
}

PulseServer::PulseServer(QStringList sinks)
    : sinks_(std::move(sinks))
{
}

PulseServer::~PulseServer()
{
    for (QProcess* p : players_) {
        p->kill();
        p->waitForFinished(2000);
        delete p;
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    if (exported_) {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing, so the two are told apart here.
        if (oldPulseServer_.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", oldPulseServer_);
    }
}

bool PulseServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty();
}

QProcessEnvironment PulseServer::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(
        QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native")));
    return env;
}

bool PulseServer::start()
{
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temporary directory");
        return false;
    }
    // Staying in the foreground keeps the server this object's child, so that state() and
    // terminate() act on it; -n loads no default script, and the idle time of -1 keeps it up
    // without clients.
    QStringList args { QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=false"), QStringLiteral("-L"),
        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
            + dir_.filePath(QStringLiteral("native")) };
    for (const QString& sink : sinks_) {
        args << QStringLiteral("-L")
             << QStringLiteral("module-null-sink sink_name=%1 rate=8000 channels=1").arg(sink);
        // Must follow the null sink, whose monitor is its master: sink "a" gives source "a_mic"
        // from "a.monitor".
        args << QStringLiteral("-L")
             << QStringLiteral("module-remap-source source_name=%1_mic master=%1.monitor").arg(sink);
    }
    // The server's own state stays in the temporary directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    server_.setProcessEnvironment(env);
    server_.setStandardOutputFile(dir_.filePath(QStringLiteral("pulse.log")));
    server_.setStandardErrorFile(dir_.filePath(QStringLiteral("pulse.log")), QIODevice::Append);
    server_.start(QStringLiteral("pulseaudio"), args);
    if (!server_.waitForStarted()) {
        failure_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // A started process may not listen yet, so "pactl info" is the test; a server that has ended
    // stops the wait early.
    while (!pactl({ QStringLiteral("info") })) {
        if (server_.state() == QProcess::NotRunning || t.elapsed() > kStartMs) {
            QFile log(dir_.filePath(QStringLiteral("pulse.log")));
            log.open(QIODevice::ReadOnly);
            failure_ = QStringLiteral("PulseAudio did not start:\n") + QString::fromLocal8Bit(log.readAll());
            return false;
        }
        QThread::msleep(100);
    }
    if (!sinks_.isEmpty()
        && (!pactl({ QStringLiteral("set-default-sink"), sinks_.first() })
            || !pactl({ QStringLiteral("set-default-source"), sinks_.first() + QStringLiteral("_mic") }))) {
        failure_ = QStringLiteral("cannot set the default sink and source");
        return false;
    }
    return true;
}

void PulseServer::exportEnvironment()
{
    // A second call must not save our own socket as the old value.
    if (!exported_)
        oldPulseServer_ = qgetenv("PULSE_SERVER");
    exported_ = true;
    qputenv("PULSE_SERVER", clientEnvironment().value(QStringLiteral("PULSE_SERVER")).toLocal8Bit());
}

bool PulseServer::pactl(const QStringList& args, QString* out) const
{
    QProcess p;
    p.setProcessEnvironment(clientEnvironment());
    p.start(QStringLiteral("pactl"), args);
    // Also false when pactl could not be started; then, as after a timeout, out is left untouched.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QProcess* PulseServer::play(const QString& wav, const QString& sink)
{
    auto* p = new QProcess;
    p->setProcessEnvironment(clientEnvironment());
    p->start(QStringLiteral("paplay"), { QStringLiteral("--device=") + sink, wav });
    // The destructor kills and deletes the process, so the caller must not delete it.
    players_ << p;
    return p;
}
