// Capture to disk on the real station: a connect starts it, the CTD button
// (as a script presses it) stops and starts it, and the file holds the lot.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Follows a capture through its life: none at first, started by a connect, stopped and restarted
// by the button, ended by the station's exit. The running state comes from the station's JSON, the
// content from the one capture file on disk. The file is read only after a stop, by the button or
// by the exit, so the marker that closes the capture can be checked too.
const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

// The other station's side, once we have asked for it.
const char kScenario[] = "wait 120 go ahead\n"
                         "0.2 Hello from Q1ABC, the capture should keep this.\n"
                         "0.2 Name here is Sam.\n";

bool capturing(LiveStation& station)
{
    // Output that is not a JSON object gives an empty one, and a missing value reads as false.
    const CtlResult r = station.ctl({ QStringLiteral("state") });
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("capturing")).toBool();
}

// The one capture file of the run (the date is the real clock's).
QList<QByteArray> captureLines(LiveStation& station)
{
    const QDir folder(QDir(station.stationDir()).filePath(QStringLiteral("CaptureFiles")));
    const QStringList files = folder.entryList({ QStringLiteral("*.RUN") }, QDir::Files);
    // The file is found by its ending because its name depends on the day. No file, or more than
    // one, gives an empty list, which the caller's checks do not accept.
    if (files.size() != 1)
        return {};
    // Splitting leaves an empty last element when the file ends in a line end, and trimming
    // removes the CR: "a\r\n\r\n" becomes "a", "", "".
    QList<QByteArray> lines = readFile(folder.filePath(files.front())).split('\n');
    for (QByteArray& l : lines)
        l = l.trimmed();
    return lines;
}

} // namespace

TEST(CaptureByScript, AConnectStartsACaptureAndTheCtdButtonStopsIt)
{
    LiveStation::Options options(kIni);
    options.scenario = kScenario;
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    // The watch starts before the connect is asked for, so that its signals cannot be missed.
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();
    EXPECT_FALSE(capturing(station));

    CtlResult r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("Zapp PacketCluster") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("prompts") }).out.contains(QStringLiteral("Which Station ?"));
    }));
    ASSERT_EQ(
        station.ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q1ABC") }).exitCode, 0);
    ASSERT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to Q1ABC")).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return capturing(station); }));

    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("go ahead\r") }).exitCode, 0);
    // This is the scenario's last line; once it has arrived, both spoken lines are due in the
    // capture and it can be stopped.
    ASSERT_FALSE(watch->waitForLine(QStringLiteral("LineReceived\tName here is Sam.")).isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();

    r = station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonCTD") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !capturing(station); }));

    const QList<QByteArray> lines = captureLines(station);
    ASSERT_FALSE(lines.isEmpty()) << "one capture file";
    EXPECT_TRUE(lines.front().startsWith("*** ") && lines.front().endsWith(" CAPTURE TO DISK STARTED"))
        << lines.front().constData();
    EXPECT_EQ(lines.value(1), "*** CONNECTED to Q1ABC") << "the connect line comes first";
    for (const char* said : { "Hello from Q1ABC, the capture should keep this.", "Name here is Sam." })
        EXPECT_TRUE(lines.contains(said)) << said;
    // Starting on the connect must not write that line a second time.
    EXPECT_EQ(lines.count(QByteArray("*** CONNECTED to Q1ABC")), 1);
    // "STOPPED\r\n\r\n" splits into the marker and two empty elements, so the marker stands third
    // from the end.
    EXPECT_TRUE(lines.last().isEmpty() && lines.value(lines.size() - 2).isEmpty()
        && lines.value(lines.size() - 3).endsWith(" CAPTURE TO DISK STOPPED"))
        << "the stop marker and an empty line";

    // Pressed again it runs again, into the same day's file.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonCTD") }).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return capturing(station); }));
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
    // The capture still running at the end closes with its stop marker.
    int started = 0;
    int stopped = 0;
    // Each comparison adds 0 or 1. The starts are the connect and the second press, the stops the
    // first press and the exit; finding both pairs here also shows that no second file was made.
    for (const QByteArray& l : captureLines(station)) {
        started += l.endsWith(" CAPTURE TO DISK STARTED");
        stopped += l.endsWith(" CAPTURE TO DISK STOPPED");
    }
    EXPECT_EQ(started, 2);
    EXPECT_EQ(stopped, 2);
}
