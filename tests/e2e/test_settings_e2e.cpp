// A new station on the real program: no Halvix.ini, so it starts with the
// quick configure dialog before the TNC port opens; then the settings
// dialog sets the callsign, the TNC, a colour and the TNC's device, "Save
// Settings" writes them and the next start reads them back. A look-up of a
// call with "&" in it reaches a web server on 127.0.0.1 encoded.
#include "support/EchoServer.h"
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

bool set(LiveStation& station, const QString& name, const QString& value)
{
    const CtlResult r = station.ctl({ QStringLiteral("set"), name, value });
    EXPECT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.toStdString();
    return r.exitCode == 0;
}

bool trigger(LiveStation& station, const QString& name)
{
    const CtlResult r = station.ctl({ QStringLiteral("trigger"), name });
    EXPECT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.toStdString();
    return r.exitCode == 0;
}

QString text(LiveStation& station, const QString& name)
{
    return station.ctl({ QStringLiteral("text"), name }).out.trimmed();
}

bool windowShown(LiveStation& station, const QString& name)
{
    return waitUntil([&] { return station.ctl({ QStringLiteral("windows") }).out.contains(name); }, 10000);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SettingsByScript, AFirstRunIsConfiguredSavedAndReadBack)
{
    LiveStation::Options first;
    first.firstRun = true;
    auto station = std::make_unique<LiveStation>(first);
    ASSERT_TRUE(station->start()) << station->failure().toStdString();
    const QString ini = QDir(station->stationDir()).filePath(QStringLiteral("Halvix.ini"));

    // The dialog comes before the TNC port opens: nothing has gone to the TNC.
    EXPECT_TRUE(station->transcript().isEmpty()) << station->transcript().constData();
    EXPECT_EQ(text(*station, QStringLiteral("TFormQuicksetUp>Callsign")), "Q8AAA");
    ASSERT_TRUE(set(*station, QStringLiteral("TFormQuicksetUp>Callsign"), QStringLiteral("Q1NEW")));
    ASSERT_TRUE(set(*station, QStringLiteral("Interface0"), QStringLiteral("true"))); // PK-232
    ASSERT_TRUE(trigger(*station, QStringLiteral("TFormQuicksetUp>OK")));
    ASSERT_TRUE(station->waitUntilStarted()) << station->failure().toStdString();

    // The settings dialog: the TNC's device, then the callsign, the TNC and a colour.
    ASSERT_TRUE(trigger(*station, QStringLiteral("Settings1")));
    ASSERT_TRUE(windowShown(*station, QStringLiteral("TFormParameters")));
    ASSERT_TRUE(set(*station, QStringLiteral("PageList"), QStringLiteral("8")));
    ASSERT_TRUE(set(*station, QStringLiteral("TFormParameters>Com1"), station->tncDevice()));
    ASSERT_TRUE(set(*station, QStringLiteral("TFormParameters>TncPort"), QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] {
        return QJsonDocument::fromJson(station->ctl({ QStringLiteral("state") }).out.toUtf8())
            .object()
            .value(QStringLiteral("tncPortOpen"))
            .toBool();
    }));
    // The TNC answers on it: the Interface menu's commands go out.
    ASSERT_TRUE(trigger(*station, QStringLiteral("Interface>Initialise")));
    EXPECT_TRUE(station->waitForTranscript("DAY ", 10000)) << station->transcript().constData();

    ASSERT_TRUE(set(*station, QStringLiteral("PageList"), QStringLiteral("0")));
    ASSERT_TRUE(set(*station, QStringLiteral("TFormParameters>Callsign"), QStringLiteral("Q1CHG")));
    ASSERT_TRUE(set(*station, QStringLiteral("PageList"), QStringLiteral("9")));
    ASSERT_TRUE(set(*station, QStringLiteral("TFormParameters>Tnc3"), QStringLiteral("true"))); // PK-900
    ASSERT_TRUE(set(*station, QStringLiteral("PageList"), QStringLiteral("7")));
    ASSERT_TRUE(trigger(*station, QStringLiteral("AprsMycall")));
    ASSERT_TRUE(waitUntil([&] {
        return station->ctl({ QStringLiteral("prompts") }).out.contains(QStringLiteral("Select Color"));
    }));
    ASSERT_EQ(
        station->ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("#123456") }).exitCode,
        0);
    ASSERT_TRUE(trigger(*station, QStringLiteral("TFormParameters>SaveSettings")));
    ASSERT_TRUE(waitUntil([&] { return read(ini).contains("Mycallsign=Q1CHG"); }));
    const QByteArray saved = read(ini);
    EXPECT_TRUE(saved.contains("TNC=PK900")) << saved.constData();
    EXPECT_TRUE(saved.contains("APRS Window my call=$00563412")) << saved.constData();

    // The next start reads them back: no quick configure dialog this time.
    const qsizetype sentBefore = station->transcript().size();
    ASSERT_TRUE(station->restartStation()) << station->failure().toStdString();
    EXPECT_FALSE(station->ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("TFormQuicksetUp")));
    ASSERT_TRUE(trigger(*station, QStringLiteral("Settings1")));
    ASSERT_TRUE(windowShown(*station, QStringLiteral("TFormParameters")));
    EXPECT_EQ(text(*station, QStringLiteral("TFormParameters>Callsign")), "Q1CHG");
    EXPECT_EQ(text(*station, QStringLiteral("TFormParameters>Tnc3")), "true");
    // The TNC port and its device came back from the file: the start-up commands went out.
    EXPECT_TRUE(waitUntil([&] { return station->transcript().indexOf("PACKET", sentBefore) >= 0; }, 10000))
        << station->transcript().mid(sentBefore).constData();
    EXPECT_TRUE(station->stop());
    EXPECT_TRUE(read(ini).contains("APRS Window my call=$00563412"));
}

TEST(SettingsByScript, ALookUpOfACallWithAnAmpersandIsEncoded)
{
    EchoServer web;
    LiveStation station(
        LiveStation::Options { "[My Station]\nMycallsign=Q1WEB\nTNC=PK232\nShut down delay=0\n"
                               "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n"
                               "[Internet]\nURL QSL lookup="
            + web.base().toLatin1() + "/db/\n" });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_TRUE(set(station, QStringLiteral("ComboBoxcall"), QStringLiteral("Q1&AB")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(trigger(station, QStringLiteral("Lookupcall1")));
        ASSERT_TRUE(waitUntil([&] { return web.paths().size() > i; }, 30000))
            << station.stationErr().toStdString();
    }
    EXPECT_EQ(web.paths(), QStringList({ "/db/Q1%26AB", "/db/Q1%26AB" }));
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("Echo /db/Q1%26AB"));
    }));
    ASSERT_TRUE(trigger(station, QStringLiteral("TFormbrowser>WindowClose")));
    const QString urls = QDir(station.stationDir()).filePath(QStringLiteral("URLfile.ini"));
    ASSERT_TRUE(waitUntil([&] { return !read(urls).isEmpty(); }));
    EXPECT_EQ(read(urls).count("/db/Q1%26AB"), 1) << read(urls).constData();
    EXPECT_TRUE(station.stop());
}
