// halvix: the station program.
#include "automation/BusNames.h"
#include "automation/gui/StationAutomation.h"
#include "awards/SectionTable.h"
#include "awards/gui/TFormAward.h"
#include "config/file/ConfigFile.h"
#include "core/Station.h"
#include "core/gui/MessageBoxPrompter.h"
#include "core/gui/TransmitWindow.h"
#include "net/StationTncLink.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/StationDir.h"
#include "platform/UnixSignals.h"
#include "psk/SoundcardPsk.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "web/gui/WebEngineSetup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QJsonObject>
#include <QJsonValue>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Reads the options, claims the station directory, and connects settings file, serial link, main
// window, signals and bus automation before the event loop starts. The order counts: help and
// version are answered before a display is needed, the directory must exist before its lock is
// taken, and the lock is held before any settings are read or written. The window gets its file
// access as service lambdas, which work on station.settings and hand failures to the prompter. Bad
// options end with 2, an unusable or already locked directory with 1.
const char* const kHelp = "Usage: halvix [--station-dir DIR] [--dbus-name NAME]\n"
                          "\n"
                          "Halvix, a station program for the keyboard modes: a terminal for a\n"
                          "multi-mode TNC on a serial port, with logbook and automatic operation.\n"
                          "\n"
                          "Options:\n"
                          "  --station-dir DIR  The station directory: Halvix.ini and every data file\n"
                          "                     (logs, macros, sounds, capture files). Without it:\n"
                          "                     $HALVIX_HOME, else $XDG_DATA_HOME/halvix\n"
                          "                     (~/.local/share/halvix). One station runs per directory.\n"
                          "  --dbus-name NAME   The station's name on the session bus, where scripts\n"
                          "                     and halvix-ctl reach it (default org.halvix.Station;\n"
                          "                     another name for a second station on the same bus).\n"
                          "  -h, --help         This text.\n"
                          "  -v, --version      The version.\n"
                          "\n"
                          "Halvix.ini in the station directory holds the settings: your callsign\n"
                          "(Mycallsign) and the TNC model (TNC) under [My Station], the port number\n"
                          "(COM Port) under [Serial Port], and under [Serial devices] the device\n"
                          "path of each port number (COM1=/dev/ttyUSB0 ... COM8=/dev/ttyUSB7).\n"
                          "\n"
                          "Without a TNC: halvix-tncsim --link PATH simulates one on a pseudo-\n"
                          "terminal; set COMn=PATH (relative to the station directory) and start\n"
                          "Halvix. scripts/run-demo.sh does all of this with a demo station.\n";

// How long a SIGTERM may take beyond the exit delay before the process ends
// regardless: an unattended station must never hang.
constexpr int kShutdownGraceMs = 5000;

} // namespace

int main(int argc, char** argv)
{
    // The options first, without a display: --help works on a console.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption helpOption(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption versionOption(QStringList { QStringLiteral("v"), QStringLiteral("version") });
    const QCommandLineOption stationDirOption(
        QStringLiteral("station-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption busNameOption(QStringLiteral("dbus-name"), QString(), QStringLiteral("NAME"),
        QString::fromLatin1(busnames::kDefaultService));
    parser.addOptions({ helpOption, versionOption, stationDirOption, busNameOption });
    // Qt's own options (-platform, -style ...) are known only once the
    // application has taken them out: a failed parse is tried again then.
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(helpOption)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parsed && parser.isSet(versionOption)) {
        std::printf("Halvix %s\n", HALVIX_VERSION);
        return 0;
    }

    // Sounds play through GStreamer: Qt's ffmpeg media backend crashes on a
    // machine without an audio server.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // Qt's own file dialogs: scripts answer them over the bus, offscreen too.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The browser window: before the application object, as Qt WebEngine needs.
    prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvix"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!parsed && !parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "halvix: %s\n%s", qPrintable(parser.errorText()), kHelp);
        return 2;
    }
    if (parser.isSet(helpOption) || parser.isSet(versionOption)) {
        std::fputs(parser.isSet(helpOption) ? kHelp : "Halvix " HALVIX_VERSION "\n", stdout);
        return 0;
    }

    const QString stationDir = resolveStationDir(parser.value(stationDirOption));
    if (!QDir().mkpath(stationDir)) {
        QMessageBox::critical(nullptr, QStringLiteral("Halvix"), QStringLiteral("Creating ") + stationDir);
        return 1;
    }

    // One station per station directory.
    InstanceLock lock(stationDir);
    if (!lock.tryLock()) {
        const QString text = lock.heldByOther()
            ? alreadyLoadedMessage(QCoreApplication::applicationFilePath())
            : QStringLiteral("Opening ") + stationDir + QStringLiteral(": ") + lock.errorString();
        std::fprintf(stderr, "%s\n", qPrintable(text));
        QMessageBox::warning(nullptr, QStringLiteral("Halvix"), text);
        return 1;
    }

    SystemClock clock;
    MessageBoxPrompter prompter;
    Station station(clock, prompter, stationDir);
    StationTncLink link;

    // Halvix.ini of the station directory: read on the first tick, written at
    // exit when "Save status on QRT" is set.
    const QString iniPath = defaultConfigurationPath(stationDir);
    auto readFrom = [&station, &prompter](const QString& path) {
        const ConfigResult r = readConfiguration(path, station.settings);
        if (!r.ok)
            prompter.error(r.message);
    };
    TFormMain::Services services;
    services.terminate = [] { QCoreApplication::exit(0); };
    services.readConfiguration = [&readFrom, iniPath] { readFrom(iniPath); };
    services.loadConfiguration = [&readFrom](const QString& path) { readFrom(path); };
    services.writeConfiguration = [&station, &prompter, iniPath] {
        const ConfigResult r = writeConfiguration(iniPath, station.settings);
        if (!r.ok)
            prompter.error(r.message);
    };
    services.quickConfigureAtFirstRun = true;
    TFormMain main(station, link, services);
    prompter.setParent(&main);

    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::terminateRequested, &main, [&main, &station](int) {
        const int deadline = station.settings.shutDownDelay * 1000 + kShutdownGraceMs;
        QTimer::singleShot(deadline, [] {
            std::fputs("halvix: the shut-down did not end in time; ending now\n", stderr);
            std::_Exit(0);
        });
        main.lifecycle().shutDown();
    });

    // Scripts reach the station on the session bus; without one it runs on.
    StationAutomation automation(main.core(), main.transmitWindow());
    // Settings read, port opened, log open: what a script waits for.
    automation.state().addField(QStringLiteral("started"),
        [&main] { return QJsonValue(main.lifecycle().runPhase() >= Lifecycle::Running); });
    automation.state().addField(
        QStringLiteral("capturing"), [&main] { return main.core().capture().running(); });
    automation.state().addField(QStringLiteral("lurking"), [&main] { return main.core().lurk().on(); });
    // The DX cluster: the telnet link's state (0 not connected, 1 connecting,
    // 2 logged in), "DX Active" and how many spots the table holds.
    automation.state().addField(
        QStringLiteral("telnetState"), [&main] { return int(main.core().dx().telnet().state()); });
    automation.state().addField(
        QStringLiteral("dxActive"), [&main] { return main.core().station().settings.dxCheck; });
    automation.state().addField(QStringLiteral("dxSpots"), [&main] {
        dx::SpotTable& spots = main.core().dx().table();
        return spots.isOpen() ? double(spots.table().rowCount()) : 0.0;
    });
    // The transceiver: under control, and the frequency last read back.
    automation.state().addField(
        QStringLiteral("radioActive"), [&main] { return main.core().rig().active(); });
    automation.state().addField(
        QStringLiteral("radioFrequencyHz"), [&main] { return double(main.core().rig().currentHz()); });
    // The award window: its counters and the WAS panel's states by mark.
    automation.state().addField(QStringLiteral("awardCounters"), [&main] {
        const awards::Counters c = main.awardWindow()->tracker().counters();
        return QJsonObject { { QStringLiteral("worked"), c.worked }, { QStringLiteral("qsld"), c.qsld },
            { QStringLiteral("eqsld"), c.eqsld }, { QStringLiteral("total"), c.total() } };
    });
    automation.state().addField(QStringLiteral("wasPanel"), [&main] {
        QJsonObject marks;
        const awards::AwardTracker& tracker = main.awardWindow()->tracker();
        for (const awards::WasCallArea& area : awards::wasCallAreas()) {
            for (const QByteArray& code : area.codes) {
                const awards::StateMark mark = tracker.stateMark(code);
                if (mark != awards::StateMark::None)
                    marks.insert(QString::fromLatin1(code),
                        mark == awards::StateMark::Confirmed    ? QStringLiteral("confirmed")
                            : mark == awards::StateMark::Worked ? QStringLiteral("worked")
                                                                : QStringLiteral("cleared"));
            }
        }
        return marks;
    });
    // The PSK engine: running, its status text and the receive frequency.
    automation.state().addField(QStringLiteral("pskRunning"), [&main] { return main.psk().running(); });
    automation.state().addField(QStringLiteral("pskStatus"), [&main] { return main.psk().statusText(); });
    automation.state().addField(QStringLiteral("pskRxHz"), [&main] { return main.psk().receiveFrequency(); });
    QString busProblem;
    if (!automation.registerOnSessionBus(parser.value(busNameOption), &busProblem))
        std::fprintf(stderr, "halvix: no automation: %s\n", qPrintable(busProblem));

    main.show();
    return app.exec();
}
