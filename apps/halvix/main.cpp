// halvix: the station program.
#include "config/file/ConfigFile.h"
#include "core/Station.h"
#include "core/gui/MessageBoxPrompter.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/SerialTncLink.h"
#include "platform/StationDir.h"
#include "platform/UnixSignals.h"
#include "station/gui/TFormMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>

int main(int argc, char** argv)
{
    // Sounds play through GStreamer: Qt's ffmpeg media backend crashes on a
    // machine without an audio server.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvix"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Halvix station program for the keyboard modes."));
    parser.addHelpOption();
    QCommandLineOption stationDirOption(QStringLiteral("station-dir"),
        QStringLiteral("Station directory (default $HALVIX_HOME, "
                       "else $XDG_DATA_HOME/halvix)."),
        QStringLiteral("DIR"));
    parser.addOption(stationDirOption);
    parser.process(app);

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
    SerialTncLink link;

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
    TFormMain main(station, link, services);
    prompter.setParent(&main);

    UnixSignals unixSignals;
    QObject::connect(
        &unixSignals, &UnixSignals::terminateRequested, &main, [&main](int) { main.lifecycle().shutDown(); });

    main.show();
    return app.exec();
}
