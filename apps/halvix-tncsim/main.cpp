// halvix-tncsim: a simulated TNC on a pseudo-terminal, for running the
// station without hardware and for end-to-end tests.
#include "tncsim/PtyEndpoint.h"
#include "tncsim/Scenario.h"
#include "tncsim/SocketChannel.h"
#include "tncsim/TncSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("halvix-tncsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated TNC on a pseudo-terminal. Prints the device path the station opens, "
                       "then runs until killed.\n\n"
                       "With --channel, every simulator given the same PATH shares one radio channel: "
                       "the TNC's MYCALL is its call there; converse text goes to the linked station, "
                       "or as UI frames to the UNPROTO address when there is no link; the other TNCs "
                       "show those under their model's monitor header while monitoring is on (MONITOR "
                       "OFF stops it); \"C CALL\" connects to the TNC whose MYCALL is CALL and \"D\" "
                       "disconnects, with the connect and disconnect reports on both sides. A call "
                       "nobody answers, or a station that vanishes, gives \"*** retry count exceeded\" "
                       "and \"*** DISCONNECTED\". The first simulator on PATH relays for the others; "
                       "if it ends, the others lose their links and one of them takes over."));
    parser.addHelpOption();
    QCommandLineOption link(QStringLiteral("link"),
        QStringLiteral("Place a symbolic link to the device at PATH."), QStringLiteral("PATH"));
    QCommandLineOption model(QStringLiteral("model"), QStringLiteral("TNC model name (default PK232)."),
        QStringLiteral("NAME"), QStringLiteral("PK232"));
    QCommandLineOption scenario(QStringLiteral("scenario"),
        QStringLiteral("Scenario file of timed on-air traffic to play."), QStringLiteral("FILE"));
    QCommandLineOption loop(QStringLiteral("loop"), QStringLiteral("Play the scenario again when it ends."));
    QCommandLineOption transcript(QStringLiteral("transcript"),
        QStringLiteral("Write every byte the station sends to FILE (emptied at start)."),
        QStringLiteral("FILE"));
    QCommandLineOption channelPath(QStringLiteral("channel"),
        QStringLiteral("Share a radio channel with the other simulators on PATH (a Unix socket; "
                       "PATH.lock beside it)."),
        QStringLiteral("PATH"));
    QCommandLineOption callOption(QStringLiteral("call"),
        QStringLiteral("The TNC's MYCALL until the station sets one (default NOCALL)."),
        QStringLiteral("CALL"));
    QCommandLineOption timeout(QStringLiteral("connect-timeout"),
        QStringLiteral("Seconds a connect waits for an answer on the channel (default 2)."),
        QStringLiteral("SECONDS"), QStringLiteral("2"));
    parser.addOptions({ link, model, scenario, loop, transcript, channelPath, callOption, timeout });
    parser.process(app);

    // Without --call this is not checked or used, and the simulator keeps the call it starts with.
    const QByteArray myCall = normalisedCall(parser.value(callOption).toLatin1());
    if (parser.isSet(callOption) && !isValidFrameCall(myCall)) {
        std::fprintf(stderr, "halvix-tncsim: --call takes a callsign (A-Z, 0-9, / and -, at most %d): %s\n",
            kMaxFrameCall, qPrintable(parser.value(callOption)));
        return 2;
    }
    bool timeoutOk = false;
    const double timeoutSeconds = parser.value(timeout).toDouble(&timeoutOk);
    // The bounds also keep the later conversion to whole milliseconds in an int: 0.05 gives 50 and
    // 600 gives 600000.
    if (!timeoutOk || timeoutSeconds < 0.05 || timeoutSeconds > 600) {
        std::fprintf(stderr, "halvix-tncsim: --connect-timeout takes 0.05 to 600 seconds: %s\n",
            qPrintable(parser.value(timeout)));
        return 2;
    }

    // Stays without events when no --scenario is given, and the player is then not started. The
    // file is parsed before the pseudo-terminal is made, so a bad scenario ends the program
    // without leaving a device or link behind.
    Scenario play;
    if (parser.isSet(scenario)) {
        QFile f(parser.value(scenario));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "halvix-tncsim: cannot read %s\n", qPrintable(parser.value(scenario)));
            return 2;
        }
        play = parseScenario(f.readAll());
        if (!play.error.isEmpty()) {
            std::fprintf(stderr, "halvix-tncsim: %s: %s\n", qPrintable(parser.value(scenario)),
                qPrintable(play.error));
            return 2;
        }
    }

    // A test reads it while we run: each block goes out at once.
    QFile heard;
    if (parser.isSet(transcript)) {
        heard.setFileName(parser.value(transcript));
        if (!heard.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            std::fprintf(stderr, "halvix-tncsim: cannot write %s\n", qPrintable(parser.value(transcript)));
            return 2;
        }
    }

    PtyEndpoint pty;
    if (!pty.open()) {
        std::fprintf(
            stderr, "halvix-tncsim: cannot create a pseudo-terminal: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    if (parser.isSet(link) && !pty.placeLink(parser.value(link))) {
        std::fprintf(stderr, "halvix-tncsim: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    // The path goes out before the simulator is set up. What a quick station sends in the meantime
    // waits in the pseudo-terminal until the notifier below reads it.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);

    // The name is turned to capitals first, so "pk232" selects the same model as "PK232".
    TncSimulator sim(parser.value(model).toLatin1().toUpper());
    sim.setOutput([&pty](const QByteArray& bytes) { pty.write(bytes); });
    // Set before the channel is attached, so the TNC has its own call from the first frame on.
    if (parser.isSet(callOption))
        sim.setSetting("MYCALL", myCall);
    // Adding 0.5 rounds to the nearest millisecond, as the cast alone would cut off: 0.0576
    // seconds is 57.6 ms and becomes 58, not 57.
    sim.setConnectTimeoutMs(static_cast<int>(timeoutSeconds * 1000.0 + 0.5));

    // Null without --channel, which leaves the simulator with no channel attached.
    std::unique_ptr<SocketChannel> channel;
    if (parser.isSet(channelPath)) {
        channel = std::make_unique<SocketChannel>(parser.value(channelPath));
        // The signals are connected before start(), so a frame or notice that arises while the
        // channel starts is not missed.
        QObject::connect(
            channel.get(), &SocketChannel::frameReceived, [&sim](const AirFrame& f) { sim.receiveFrame(f); });
        QObject::connect(channel.get(), &SocketChannel::channelLost, [&sim] { sim.channelLost(); });
        QObject::connect(channel.get(), &SocketChannel::notice, [](const QString& text) {
            std::fprintf(stderr, "halvix-tncsim: channel: %s\n", qPrintable(text));
        });
        SocketChannel* ch = channel.get();
        // The simulator keeps a plain pointer to the channel. It is good only until
        // channel.reset() at the end, so nothing may make the simulator transmit after that.
        sim.attachChannel([ch](const AirFrame& f) { ch->transmit(f); });
        if (!channel->start()) {
            std::fprintf(stderr, "halvix-tncsim: %s\n", qPrintable(channel->errorString()));
            return 1;
        }
    }

    QSocketNotifier reader(pty.masterFd(), QSocketNotifier::Read);
    QObject::connect(&reader, &QSocketNotifier::activated, [&] {
        const QByteArray in = pty.readAvailable();
        if (in.isEmpty()) {
            // Nothing to read although readable: the station side hung up.
            reader.setEnabled(false);
            QTimer::singleShot(200, [&reader] { reader.setEnabled(true); });
            return;
        }
        // Written before the simulator sees the bytes, so by the time a test reads the simulator's
        // answer the input that caused it is already in the transcript.
        if (heard.isOpen()) {
            heard.write(in);
            heard.flush();
        }
        sim.input(in);
    });

    // The player's position in the scenario, and how long the present wait has lasted. Both live
    // across timer shots; waitedMs is back at 0 whenever a new event is scheduled.
    std::size_t next = 0;
    int waitedMs = 0;
    constexpr int kWaitStepMs = 200;
    QTimer player;
    player.setSingleShot(true);
    // The first moment an event may happen: a wait starts looking at once.
    auto schedule = [&] { player.start(play.events[next].waitForStation ? 0 : play.events[next].delayMs); };
    QObject::connect(&player, &QTimer::timeout, [&] {
        const ScenarioEvent& e = play.events[next];
        if (e.waitForStation) {
            // A wait that runs out is not an error; the scenario goes on as if the text had come.
            // Time counts in steps of 200 ms: with delayMs 500 the looks come at 0, 200, 400 and
            // 600 ms, and the one at 600 gives up.
            if (!sim.heard(e.text) && waitedMs < e.delayMs) {
                waitedMs += kWaitStepMs;
                player.start(kWaitStepMs);
                return;
            }
            waitedMs = 0;
            // Forgets what was heard after a success and after a timeout alike, so a later wait
            // for the same text needs the station to send it again.
            sim.forgetHeard();
        } else {
            sim.airLine(e.text);
        }
        ++next;
        // At the end the timer is simply not started again, and the simulator keeps running
        // without scenario traffic. With --loop the first event follows, again after its own
        // delay.
        if (next >= play.events.size()) {
            if (!parser.isSet(loop))
                return;
            next = 0;
        }
        schedule();
    });
    // An empty scenario must not reach schedule(), which would read an event that does not exist;
    // this holds with --loop too.
    if (!play.events.empty())
        schedule();

    // Remove the link on SIGTERM/SIGINT.
    static volatile std::sig_atomic_t stop = 0;
    // The handlers only set a flag, as Qt may not be called from a signal handler. The timer below
    // looks at it every 100 ms and leaves the event loop, so the closing steps after exec() still
    // run.
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (stop)
            app.quit();
    });
    stopper.start(100);

    const int rc = app.exec();
    // The channel goes first, while the simulator and the pseudo-terminal that its callbacks lead
    // to still exist.
    channel.reset();
    pty.close();
    return rc;
}
