/*
 * Runs the halvix program, by default against a simulated TNC, and drives it from outside through
 * halvix-ctl on the session bus. start() checks what it needs, writes the station's files, starts
 * the simulator and then the station, and polls until the station is ready. ctl() runs one command
 * to its end, while watch() hands out a CtlWatch whose process keeps writing to files that are
 * read again on each look. ChannelTnc is a further simulator on a given channel, with the test
 * itself at its terminal. Startup failures leave their reason in failure().
 */
#include "support/LiveStation.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000;
constexpr int kSettleMs = 1500;

// A test that dies leaves no station, simulator or watch behind.
void diesWithTheTest(QProcess& p)
{
    // The modifier runs in the child between fork and exec, so it has to be set before start(),
    // and only async-signal-safe calls belong in it. The death signal stays set across the exec.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks with SIGTERM and waits up to ms, then kills; the second wait collects the process so that
// its QProcess is not destroyed while it runs.
void endProcess(QProcess& p, int ms)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

} // namespace

QString LiveStation::program(const QString& name)
{
    return QStringLiteral(HALVIX_BINARY_DIR) + QStringLiteral("/apps/") + name + QLatin1Char('/') + name;
}

LiveStation::LiveStation(Options options)
    : options_(std::move(options))
{
    // The process id tells test programs running side by side apart, and the counter the stations
    // within one: the second station of process 4711 gets org.halvix.Test.p4711n2. The letter p is
    // needed because a part of a bus name may not begin with a digit.
    static int counter = 0;
    busName_
        = QStringLiteral("org.halvix.Test.p%1n%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    stationDir_ = dir_.filePath(QStringLiteral("station"));
}

LiveStation::~LiveStation()
{
    stop();
}

QString LiveStation::failure() const
{
    return failure_;
}

QString LiveStation::busName() const
{
    return busName_;
}

qint64 LiveStation::stationPid() const
{
    return halvix_.state() == QProcess::NotRunning ? 0 : halvix_.processId();
}

QString LiveStation::stationDir() const
{
    return stationDir_;
}

bool LiveStation::fail(const QString& why)
{
    failure_ = why;
    return false;
}

bool LiveStation::start()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return fail(QStringLiteral("no session bus (DBUS_SESSION_BUS_ADDRESS is not set): run the test under "
                                   "dbus-run-session"));
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary directory: ") + dir_.errorString());
    // The station lists its directory (the mailbox's files): ours stay out of it.
    if (!QDir().mkpath(stationDir_))
        return fail(QStringLiteral("cannot make ") + stationDir_);
    for (const char* name : { "halvix", "halvix-tncsim", "halvix-ctl" }) {
        if (options_.noSimulator && std::strcmp(name, "halvix-tncsim") == 0)
            continue;
        if (!QFileInfo(program(QString::fromLatin1(name))).isExecutable())
            return fail(program(QString::fromLatin1(name)) + QStringLiteral(" is not built"));
    }
    // Written before the launch, so the station finds them at its first look; a key may name a
    // subdirectory, which is made first.
    for (auto it = options_.files.cbegin(); it != options_.files.cend(); ++it) {
        const QString path = QDir(stationDir_).filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return fail(QStringLiteral("cannot write ") + path);
    }

    const QString link = dir_.filePath(QStringLiteral("tnc"));
    // The simulator goes first because its link is what COM1 in the configuration below points to.
    if (!options_.noSimulator && !startSimulator(link))
        return false;

    // On a first run no Halvix.ini is written here, so options_.ini and options_.serialDevices
    // have no effect in that case.
    if (!options_.firstRun) {
        QByteArray ini = options_.ini;
        // Without the line end, an ini ending in a=1 would run into the section header as
        // a=1[Serial devices].
        if (!ini.isEmpty() && !ini.endsWith('\n'))
            ini += '\n';
        ini += "[Serial devices]\n";
        if (!options_.noSimulator)
            ini += "COM1=" + QFile::encodeName(link) + "\n";
        for (auto it = options_.serialDevices.cbegin(); it != options_.serialDevices.cend(); ++it)
            ini += "COM" + QByteArray::number(it.key()) + '=' + QFile::encodeName(it.value()) + '\n';
        QFile iniFile(QDir(stationDir_).filePath(QStringLiteral("Halvix.ini")));
        if (!iniFile.open(QIODevice::WriteOnly) || iniFile.write(ini) != ini.size())
            return fail(QStringLiteral("cannot write Halvix.ini"));
        iniFile.close();
    }

    if (!launchStation())
        return false;
    if (options_.firstRun) {
        // On a first run the sign of readiness is the dialog in the window list, not the state
        // that waitUntilStarted() reads.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kStartMs) {
            if (halvix_.state() == QProcess::NotRunning)
                return fail(QStringLiteral("halvix ended at start; its standard error:\n") + stationErr());
            if (ctl({ QStringLiteral("windows") }, 12000).out.contains(QStringLiteral("TFormQuicksetUp")))
                return true;
            waitUntil([] { return false; }, 200);
        }
        return fail(
            QStringLiteral("no quick configure dialog at a first run; its standard error:\n") + stationErr());
    }
    return waitUntilStarted();
}

bool LiveStation::startSimulator(const QString& link)
{
    QStringList simArgs { QStringLiteral("--link"), link, QStringLiteral("--transcript"),
        dir_.filePath(QStringLiteral("tnc.transcript")) };
    if (!options_.model.isEmpty())
        simArgs << QStringLiteral("--model") << options_.model;
    if (!options_.channel.isEmpty())
        simArgs << QStringLiteral("--channel") << options_.channel;
    if (!options_.call.isEmpty())
        simArgs << QStringLiteral("--call") << options_.call;
    if (!options_.scenario.isEmpty()) {
        const QString path = dir_.filePath(QStringLiteral("tnc.scenario"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(options_.scenario) != options_.scenario.size())
            return fail(QStringLiteral("cannot write ") + path);
        simArgs << QStringLiteral("--scenario") << path;
        if (options_.loopScenario)
            simArgs << QStringLiteral("--loop");
    }
    diesWithTheTest(tncsim_);
    tncsim_.setStandardOutputFile(dir_.filePath(QStringLiteral("tncsim.out")));
    tncsim_.setStandardErrorFile(dir_.filePath(QStringLiteral("tncsim.err")));
    tncsim_.start(program(QStringLiteral("halvix-tncsim")), simArgs);
    // The link's appearance is the sign that the simulator is ready. Its exit ends the wait early,
    // and the second look at the link tells the two outcomes apart.
    if (!waitUntil(
            [&] { return QFileInfo(link).isSymLink() || tncsim_.state() == QProcess::NotRunning; }, 5000)
        || !QFileInfo(link).isSymLink())
        return fail(QStringLiteral("halvix-tncsim did not start: ")
            + QString::fromLocal8Bit(readFile(dir_.filePath(QStringLiteral("tncsim.err")))));
    return true;
}

bool LiveStation::launchStation()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The browser windows run their engine as root in a container.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    if (!env.contains(QStringLiteral("QT_MEDIA_BACKEND")))
        env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    halvix_.setProcessEnvironment(env);
    diesWithTheTest(halvix_);
    // Appending keeps the output of earlier runs when restartStation() launches again, so
    // stationErr() covers them all.
    halvix_.setStandardOutputFile(dir_.filePath(QStringLiteral("halvix.out")), QIODevice::Append);
    halvix_.setStandardErrorFile(dir_.filePath(QStringLiteral("halvix.err")), QIODevice::Append);
    halvix_.start(program(QStringLiteral("halvix")),
        { QStringLiteral("--station-dir"), stationDir_, QStringLiteral("--dbus-name"), busName_ });
    if (!halvix_.waitForStarted())
        return fail(QStringLiteral("halvix did not start: ") + halvix_.errorString());
    return true;
}

bool LiveStation::restartStation(int ms)
{
    if (halvix_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(halvix_.processId()), SIGTERM);
        // Unlike stop(), this does not fall back on a kill: a station that misses the deadline or
        // crashes makes the restart fail.
        if (!halvix_.waitForFinished(ms) || halvix_.exitStatus() != QProcess::NormalExit)
            return fail(QStringLiteral("halvix did not end by itself on SIGTERM"));
    }
    // The simulator and the station directory are left as they are, so the new run meets what the
    // last one saved.
    return launchStation() && waitUntilStarted();
}

QString LiveStation::tncDevice() const
{
    return dir_.filePath(QStringLiteral("tnc"));
}

bool LiveStation::waitUntilStarted()
{

    // The station answers on the bus before its first tick has read the
    // configuration and prepared the TNC. It is started when its state says
    // so; a station that does not say is taken as started once its state has
    // changed from the first answer and then held still a while (the clock
    // panel aside).
    QElapsedTimer t;
    t.start();
    CtlResult last;
    QByteArray first;
    QByteArray seen;
    QElapsedTimer still;
    // The limit is looked at between polls only, and one ctl() may take 12 s: a poll begun at 19 s
    // can end near 31 s.
    while (t.elapsed() < kStartMs) {
        if (halvix_.state() == QProcess::NotRunning)
            return fail(QStringLiteral("halvix ended at start (exit code %1); its standard error:\n%2")
                            .arg(halvix_.exitCode())
                            .arg(stationErr()));
        last = ctl({ QStringLiteral("state") }, 12000);
        if (last.exitCode == 0) {
            QJsonObject state = QJsonDocument::fromJson(last.out.toUtf8()).object();
            if (state.contains(QStringLiteral("started"))) {
                if (state.value(QStringLiteral("started")).toBool())
                    return true;
            } else {
                QJsonArray panels = state.value(QStringLiteral("statusBar")).toArray();
                // The first panel is the clock; left in, it would keep changing the text and the
                // state would not hold still.
                if (!panels.isEmpty())
                    panels.removeFirst();
                state.insert(QStringLiteral("statusBar"), panels);
                const QByteArray now = QJsonDocument(state).toJson(QJsonDocument::Compact);
                if (first.isEmpty())
                    first = now;
                // Example: state A at 0 s, B at 1 s and B again at 2.6 s has been still for 1600
                // ms, which passes 1500, and differs from A, so the station counts as started. A
                // state that stays at A does not, however long it holds.
                if (now != seen) {
                    seen = now;
                    still.start();
                } else if (now != first && still.elapsed() >= kSettleMs) {
                    return true;
                }
            }
        }
        waitUntil([] { return false; }, 200);
    }
    return fail(
        QStringLiteral("the station did not start within %1 s: %2\nits standard error:\n%3")
            .arg(kStartMs / 1000)
            .arg(last.exitCode == 0 ? QStringLiteral("its state: ") + last.out.trimmed() : last.err.trimmed(),
                stationErr()));
}

CtlResult LiveStation::ctl(const QStringList& args, int timeoutMs)
{
    return ctl(args, QByteArray(), timeoutMs);
}

CtlResult LiveStation::ctl(const QStringList& args, const QByteArray& input, int timeoutMs)
{
    QProcess p;
    p.start(program(QStringLiteral("halvix-ctl")), QStringList { QStringLiteral("--name"), busName_ } + args);
    CtlResult r;
    if (!p.waitForStarted()) {
        r.err = p.errorString();
        return r;
    }
    p.write(input);
    // Closing the channel gives halvix-ctl its end of input, also when input is empty; a command
    // that reads to the end would otherwise wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.err = QStringLiteral("halvix-ctl did not finish within %1 ms").arg(timeoutMs);
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

std::unique_ptr<CtlWatch> LiveStation::watch()
{
    static int counter = 0;
    std::unique_ptr<CtlWatch> w(new CtlWatch(dir_.filePath(QStringLiteral("watch%1").arg(++counter))));
    diesWithTheTest(w->process_);
    // The wait below holds watch() back until the subscription stands, so a test may cause a
    // change right afterwards without missing its line.
    w->process_.start(program(QStringLiteral("halvix-ctl")),
        { QStringLiteral("--name"), busName_, QStringLiteral("watch") });
    // It says so on standard error once it is subscribed.
    const bool ready = waitUntil(
        [&] {
            return readFile(w->errPath_).contains("watching ") || w->process_.state() == QProcess::NotRunning;
        },
        10000);
    if (!ready || w->process_.state() == QProcess::NotRunning) {
        fail(QStringLiteral("halvix-ctl watch did not start: ") + w->err());
        return nullptr;
    }
    return w;
}

QByteArray LiveStation::transcript() const
{
    return readFile(dir_.filePath(QStringLiteral("tnc.transcript")));
}

bool LiveStation::waitForTranscript(const QByteArray& text, int ms) const
{
    return waitUntil([&] { return transcript().contains(text); }, ms);
}

bool LiveStation::stop(int ms)
{
    // A second call, such as the destructor's after an explicit stop(), only repeats the first
    // result.
    if (stopped_)
        return exitedNormally();
    stopped_ = true;
    if (halvix_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(halvix_.processId()), SIGTERM);
        endedByItself_ = halvix_.waitForFinished(ms);
        if (!endedByItself_) {
            halvix_.kill();
            halvix_.waitForFinished(2000);
        }
    }
    // The simulator ends last, so the station has its serial line until it is gone.
    endProcess(tncsim_, 3000);
    return exitedNormally();
}

int LiveStation::exitCode() const
{
    return halvix_.exitCode();
}

bool LiveStation::exitedNormally() const
{
    return endedByItself_ && halvix_.exitStatus() == QProcess::NormalExit;
}

QString LiveStation::stationErr() const
{
    return QString::fromLocal8Bit(readFile(dir_.filePath(QStringLiteral("halvix.err"))));
}

CtlWatch::CtlWatch(QString dir)
    : outPath_(dir + QStringLiteral(".out"))
    , errPath_(dir + QStringLiteral(".err"))
{
    process_.setStandardOutputFile(outPath_);
    process_.setStandardErrorFile(errPath_);
}

CtlWatch::~CtlWatch()
{
    endProcess(process_, 3000);
}

QStringList CtlWatch::lines() const
{
    QByteArray out = readFile(outPath_).mid(skip_);
    // Only whole lines: the last one may still be on its way.
    out.truncate(out.lastIndexOf('\n') + 1);
    // Whole lines end in a newline, so the split leaves an empty last part: "a\nb\n" gives a, b
    // and that part. With no whole line yet the split still gives one empty part, so removeLast()
    // has something to remove.
    QStringList result = QString::fromUtf8(out).split(QLatin1Char('\n'));
    result.removeLast();
    return result;
}

void CtlWatch::clear()
{
    const QByteArray out = readFile(outPath_);
    // Stops behind the last newline, not at the end of the file: with "a\nb" skip_ becomes 2, and
    // the line begun with b is shown whole once it is finished.
    skip_ = out.lastIndexOf('\n') + 1;
}

QString CtlWatch::waitForLine(const QString& prefix, const QString& contains, int ms)
{
    // An empty string means that no line came in time. Lines already written since clear() count
    // as well.
    QString found;
    waitUntil(
        [&] {
            for (const QString& line : lines())
                if (line.startsWith(prefix) && line.contains(contains)) {
                    found = line;
                    return true;
                }
            return false;
        },
        ms);
    return found;
}

int CtlWatch::waitForExit(int ms)
{
    // A watch still running after ms gives -1, as does a crash; it is not ended here.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString CtlWatch::err() const
{
    return QString::fromUtf8(readFile(errPath_));
}

ChannelTnc::ChannelTnc(QString channel, QString call)
    : channel_(std::move(channel))
    , call_(std::move(call))
{
}

ChannelTnc::~ChannelTnc()
{
    if (fd_ >= 0)
        ::close(fd_);
    endProcess(sim_, 3000);
}

QString ChannelTnc::failure() const
{
    return failure_;
}

bool ChannelTnc::start()
{
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temporary directory: ") + dir_.errorString();
        return false;
    }
    const QString link = dir_.filePath(QStringLiteral("tnc"));
    const QString err = dir_.filePath(QStringLiteral("tncsim.err"));
    diesWithTheTest(sim_);
    sim_.setStandardOutputFile(dir_.filePath(QStringLiteral("tncsim.out")));
    sim_.setStandardErrorFile(err);
    sim_.start(LiveStation::program(QStringLiteral("halvix-tncsim")),
        { QStringLiteral("--link"), link, QStringLiteral("--channel"), channel_, QStringLiteral("--call"),
            call_ });
    if (!waitUntil([&] { return QFileInfo(link).isSymLink() || sim_.state() == QProcess::NotRunning; }, 5000)
        || !QFileInfo(link).isSymLink()) {
        failure_ = QStringLiteral("halvix-tncsim did not start: ") + QString::fromLocal8Bit(readFile(err));
        return false;
    }
    // O_NONBLOCK is what lets received() stop when the port is empty and write() notice a full
    // one. O_NOCTTY keeps the port from becoming the test's controlling terminal, and O_CLOEXEC
    // keeps it out of programs started later.
    fd_ = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw {};
    if (fd_ < 0 || ::tcgetattr(fd_, &raw) != 0) {
        failure_ = QStringLiteral("cannot open ") + link + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Bytes as the TNC sends them: no line discipline turning CR into LF.
    ::cfmakeraw(&raw);
    ::tcsetattr(fd_, TCSANOW, &raw);
    return true;
}

bool ChannelTnc::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    QElapsedTimer t;
    t.start();
    // The port may take part of the bytes: of 300, a first write of 100 leaves 200 to send from
    // offset 100. If 5 s pass before the rest is out, the result is false.
    while (fd_ >= 0 && done < bytes.size() && t.elapsed() < 5000) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else
            pumpEvents(10); // the port is full until the TNC reads
    }
    return done == bytes.size();
}

// Reads until the port has nothing more and returns all bytes since the last clear(), not just the
// new ones; waitFor() therefore finds text that arrives in pieces.
QByteArray ChannelTnc::received()
{
    char buffer[4096];
    while (fd_ >= 0) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got_.append(buffer, n);
    }
    return got_;
}

bool ChannelTnc::waitFor(const QByteArray& text, int ms)
{
    return waitUntil([&] { return received().contains(text); }, ms);
}

void ChannelTnc::clear()
{
    // Bytes still waiting in the port are read first, so that they do not turn up after the clear.
    received();
    got_.clear();
}
