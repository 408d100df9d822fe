/*
 * Runs one direwolf process at a time in a temporary directory of its own. start() settles the
 * port, writes the configuration, points the audio at the given sink and source through the
 * environment, and then watches the output file until the ready line appears. A step that fails
 * stores its reason through fail(). The port and the output file outlast a run, so start() can
 * follow stop() or kill() on the same object.
 */
#include "support/DirewolfTnc.h"

#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <csignal>
#include <sys/prctl.h>

namespace {

const char kReady[] = "Ready to accept AGW client";

// A port nobody listens on now. direwolf takes it a moment later; another
// program could take it in between, which start() then reports.
quint16 freePort()
{
    // Port 0 lets the system choose; the probe is closed before the number is returned, since
    // direwolf has to bind it itself.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::AnyIPv4, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

DirewolfTnc::DirewolfTnc(const PulseServer& pulse, QString call, QString sink, QString source, int sampleRate)
    : pulse_(pulse)
    , call_(std::move(call))
    , sink_(std::move(sink))
    , source_(std::move(source))
    , sampleRate_(sampleRate)
{
}

DirewolfTnc::~DirewolfTnc()
{
    stop();
}

bool DirewolfTnc::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("direwolf")).isEmpty();
}

bool DirewolfTnc::fail(const QString& why)
{
    failure_ = why;
    return false;
}

QString DirewolfTnc::output() const
{
    return QString::fromLocal8Bit(readFile(dir_.filePath(QStringLiteral("direwolf.out"))));
}

bool DirewolfTnc::running() const
{
    return process_.state() != QProcess::NotRunning;
}

qint64 DirewolfTnc::pid() const
{
    return running() ? process_.processId() : 0;
}

bool DirewolfTnc::start(int ms)
{
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary directory: ") + dir_.errorString());
    if (running())
        return fail(QStringLiteral("direwolf %1 runs already").arg(call_));
    if (port_ == 0)
        port_ = freePort();
    if (port_ == 0)
        return fail(QStringLiteral("no free TCP port for the AGW interface"));

    const QString config = dir_.filePath(QStringLiteral("direwolf.conf"));
    // ADEVICE pulse leads to PulseAudio, where PULSE_SINK and PULSE_SOURCE below pick the two
    // ends. KISSPORT 0 turns the KISS port off, so two instances do not compete for its default
    // number.
    const QByteArray text = "ADEVICE pulse\n"
                            "ARATE "
        + QByteArray::number(sampleRate_)
        + "\n"
          "ACHANNELS 1\n"
          "CHANNEL 0\n"
          "MYCALL "
        + call_.toLatin1()
        + "\n"
          "MODEM 1200\n"
          "AGWPORT "
        + QByteArray::number(port_)
        + "\n"
          "KISSPORT 0\n";
    if (!writeFile(config, text))
        return fail(QStringLiteral("cannot write ") + config);

    QProcessEnvironment env = pulse_.clientEnvironment();
    env.insert(QStringLiteral("PULSE_SINK"), sink_);
    env.insert(QStringLiteral("PULSE_SOURCE"), source_);
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(dir_.path());
    // A test that dies leaves no direwolf behind.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Every run's output in one file; this run's starts here.
    const QString out = dir_.filePath(QStringLiteral("direwolf.out"));
    // Taken before the process starts: the file still holds the ready line of earlier runs, which
    // mid(from) below leaves out.
    const qsizetype from = readFile(out).size();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(out, QIODevice::Append);
    // No colours, no decoded packets printed: the AGW client sees them.
    process_.start(QStringLiteral("direwolf"),
        { QStringLiteral("-c"), config, QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-q"),
            QStringLiteral("d") });
    if (!process_.waitForStarted())
        return fail(QStringLiteral("direwolf did not start: ") + process_.errorString());

    // An early exit ends the wait as well, so running() is asked again before this counts as
    // success.
    const bool ready = waitUntil([&] { return readFile(out).mid(from).contains(kReady) || !running(); }, ms);
    if (ready && running())
        return true;
    const QString said = QString::fromLocal8Bit(readFile(out).mid(from));
    stop();
    // The output goes in last, because a %1 in it would be filled by an arg() that came after.
    return fail(QStringLiteral("direwolf %1 did not take AGW clients on port %2 within %3 ms; it said:\n%4")
                    .arg(call_)
                    .arg(port_)
                    .arg(ms)
                    .arg(said));
}

void DirewolfTnc::stop(int ms)
{
    if (!running())
        return;
    process_.terminate();
    if (!process_.waitForFinished(ms)) {
        // The second wait lets Qt collect the killed process, so that running() turns false and a
        // new start() is possible.
        process_.kill();
        process_.waitForFinished(2000);
    }
}

void DirewolfTnc::kill()
{
    if (!running())
        return;
    process_.kill();
    process_.waitForFinished(2000);
}
