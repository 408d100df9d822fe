// The automatic CQ on the real station, pressed as a script presses it: in
// packet it goes out again on every count-down until another station
// connects; in Baudot it sends its counted lines and sign-off, waits QRV,
// and a reply naming us ends it with the caller as the current call.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

QByteArray iniFor(int cqWaitSeconds, const QByteArray& cqText)
{
    return "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
           "CQ Lines=2\nCQ Wait Minutes=0\nCQ Wait Seconds="
        + QByteArray::number(cqWaitSeconds) + "\nTime Tag CQ=1\nSmart monitoring=1\nCQ Text Line=" + cqText
        + "\n[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";
}

// Control characters spelled out, so a failure shows what the TNC got.
std::string shown(const QByteArray& bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (static_cast<unsigned char>(c) < 32)
            out += "^" + std::string(1, char(c + 64));
        else
            out += c;
    }
    return out;
}

QJsonObject stateOf(LiveStation& station)
{
    return QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8()).object();
}

QString linkText(const QJsonObject& state)
{
    return state.value(QStringLiteral("linkStateText")).toString();
}

QString connectPanel(const QJsonObject& state)
{
    return state.value(QStringLiteral("statusBar")).toArray().at(3).toString();
}

QString controlText(LiveStation& station, const char* name)
{
    return station.ctl({ QStringLiteral("text"), QString::fromLatin1(name) }).out.trimmed();
}

// Samples the state until the link-state text `prefix` "[count-seconds]"
// has counted down within one cycle (the same count, fewer seconds left,
// never more than the wait) with the status bar showing the same text.
// Every sample's text is kept in `seen`. While a CQ is being sent, or
// just after its echo changed the link state, the status bar may lag until
// its next second: such samples do not count.
bool countsDown(LiveStation& station, const QString& prefix, int waitSeconds, QStringList& seen)
{
    const QRegularExpression form(
        QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral(" \\[(\\d+)-(\\d+)\\]$"));
    int lastCount = -1;
    int lastSeconds = -1;
    return waitUntil(
        [&] {
            const QJsonObject state = stateOf(station);
            const QString text = linkText(state);
            const QString sample = connectPanel(state) == text
                ? text
                : text + QStringLiteral(" (status bar: ") + connectPanel(state) + QLatin1Char(')');
            if (seen.isEmpty() || seen.last() != sample)
                seen << sample;
            const QRegularExpressionMatch m = form.match(text);
            if (!m.hasMatch() || sample != text)
                return false;
            const int count = m.captured(1).toInt();
            const int seconds = m.captured(2).toInt();
            if (count < 1 || seconds < 1 || seconds > waitSeconds)
                return false;
            const bool ticked = count == lastCount && seconds < lastSeconds;
            lastCount = count;
            lastSeconds = seconds;
            return ticked;
        },
        15000);
}

std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

TEST(AutoCqByScript, APacketCqRepeatsOnItsCountDownUntilAStationConnects)
{
    constexpr int kWait = 2;
    const QByteArray cqText = "CQ CQ CQ de Q1ABC pse K";
    QTemporaryDir air;
    ASSERT_TRUE(air.isValid());
    const QString channel = air.filePath(QStringLiteral("air"));
    // The other station listens first, so it hears the first CQ.
    ChannelTnc peer(channel, QStringLiteral("G4ABC"));
    ASSERT_TRUE(peer.start()) << peer.failure().toStdString();

    LiveStation::Options options(iniFor(kWait, cqText));
    options.channel = channel;
    options.call = QStringLiteral("Q1ABC");
    LiveStation a(options);
    ASSERT_TRUE(a.start()) << a.failure().toStdString();
    auto watch = a.watch();
    ASSERT_TRUE(watch) << a.failure().toStdString();
    EXPECT_FALSE(a.transcript().contains(cqText)) << "no CQ before the button";

    const CtlResult r = a.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonAutoCQ") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(controlText(a, "ToolButtonAutoCQ"), QStringLiteral("true")) << "the button stays pressed";
    EXPECT_EQ(controlText(a, "CallAutoCQ1"), QStringLiteral("true")) << "and the menu item checked";

    // Each CQ is one unconnected frame, monitored by the peer under the
    // PK-232's header, and it comes again after the wait.
    const QByteArray heard = "Q1ABC*>CQ <UI>: " + cqText + "\r\n";
    ASSERT_TRUE(waitUntil([&] { return peer.received().count(heard) >= 2; }, 15000))
        << shown(peer.received()) << "\nA sent: " << shown(a.transcript());
    EXPECT_GE(a.transcript().count(cqText + '\r'), 2) << shown(a.transcript());

    // The status bar and the state show the CQs so far and the seconds to the next.
    QStringList seen;
    EXPECT_TRUE(countsDown(a, QStringLiteral("Waiting for reply"), kWait, seen)) << joined(seen);
    EXPECT_EQ(stateOf(a).value(QStringLiteral("linkState")).toInt(), 9);

    // G4ABC answers the CQ by connecting.
    ASSERT_TRUE(peer.write("\x03"
                           "C Q1ABC\r"));
    ASSERT_TRUE(peer.waitFor("*** CONNECTED to Q1ABC\r\n", 10000)) << shown(peer.received());
    ASSERT_FALSE(
        watch->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** CONNECTED to G4ABC"), 10000)
            .isEmpty())
        << watch->lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return stateOf(a).value(QStringLiteral("linkState")).toInt() == 1; }))
        << linkText(stateOf(a)).toStdString();
    QJsonObject state = stateOf(a);
    EXPECT_EQ(linkText(state), QStringLiteral("Connected with G4ABC"));
    EXPECT_EQ(state.value(QStringLiteral("currentCall")).toString(), QStringLiteral("G4ABC"));
    EXPECT_TRUE(waitUntil([&] { return controlText(a, "ToolButtonAutoCQ") == QStringLiteral("false"); }))
        << "the connect releases the button";
    EXPECT_EQ(controlText(a, "CallAutoCQ1"), QStringLiteral("false"));

    // Several cycles' time: no CQ goes out over the link.
    const qsizetype sent = a.transcript().count(cqText);
    peer.clear();
    EXPECT_FALSE(
        waitUntil([&] { return a.transcript().count(cqText) > sent || peer.received().contains("CQ CQ CQ"); },
            (3 * kWait + 1) * 1000))
        << "G4ABC got: " << shown(peer.received());
    state = stateOf(a);
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), 1) << linkText(state).toStdString();

    EXPECT_TRUE(a.stop()) << a.stationErr().toStdString();
}

TEST(AutoCqByScript, ABaudotCqSignsOffQrvAndAReplyNamingUsEndsIt)
{
    // Long enough for the status bar to show two seconds of one count-down
    // after the echo made the station QRV.
    constexpr int kWait = 3;
    const QByteArray cqText = "UR RST AND QTH PSE";
    // The other station lets the first CQ go by and answers the second.
    LiveStation::Options options(iniFor(kWait, cqText));
    options.scenario = "wait 60 DE Q1ABC K K K\n"
                       "wait 60 DE Q1ABC K K K\n"
                       "0.5 Q1ABC DE G4ABC G4ABC KN\n";
    LiveStation a(options);
    ASSERT_TRUE(a.start()) << a.failure().toStdString();

    CtlResult r = a.ctl({ QStringLiteral("trigger"), QStringLiteral("Mode Baudot") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return stateOf(a).value(QStringLiteral("commModeName")).toString() == QStringLiteral("Baudot");
    })) << linkText(stateOf(a)).toStdString();
    EXPECT_TRUE(a.waitForTranscript("BAUDOT\r")) << shown(a.transcript());

    const QDateTime before = QDateTime::currentDateTimeUtc();
    r = a.ctl({ QStringLiteral("trigger"), QStringLiteral("ToolButtonAutoCQ") });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The TNC is keyed, then gets the counted CQ lines, the CQ text and the
    // time-tagged sign-off with the mode's end-of-CQ text.
    const QRegularExpression cycle(QStringLiteral("\x03X\r\r"
                                                  "CQ CQ CQ DE Q1ABC Q1ABC Q1ABC \\(2\\)\r"
                                                  "CQ CQ CQ DE Q1ABC Q1ABC Q1ABC \\(1\\)\r")
        + QRegularExpression::escape(QString::fromLatin1(cqText))
        + QStringLiteral("\r(\\d\\d-[A-Z][a-z][a-z]-\\d{4} \\d\\d:\\d\\d) :QRV:DE Q1ABC K K K\r"));
    ASSERT_TRUE(waitUntil([&] { return cycle.match(QString::fromLatin1(a.transcript())).hasMatch(); }))
        << shown(a.transcript());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const QString stamp = cycle.match(QString::fromLatin1(a.transcript())).captured(1);
    QDateTime tagged = QLocale::c().toDateTime(stamp, QStringLiteral("dd-MMM-yyyy HH:mm"));
    tagged.setTimeZone(QTimeZone::utc());
    const QDateTime fromMinute(
        before.date(), QTime(before.time().hour(), before.time().minute()), QTimeZone::utc());
    EXPECT_TRUE(tagged.isValid() && tagged >= fromMinute && tagged <= after)
        << "the time tag is the UTC minute of the CQ: " << stamp.toStdString();

    // The TNC echoes what it sends; the echoed end-of-CQ text makes the
    // station QRV for a reply while the count-down runs.
    QStringList seen;
    EXPECT_TRUE(countsDown(a, QStringLiteral("QRV for reply"), kWait, seen)) << joined(seen);
    EXPECT_TRUE(seen.filter(QStringLiteral("QRV for reply [1-")).size() > 0) << joined(seen);

    // The reply comes after the second CQ: the caller becomes the current
    // call, the station monitors again and the run ends.
    ASSERT_TRUE(waitUntil(
        [&] { return stateOf(a).value(QStringLiteral("currentCall")).toString() == QStringLiteral("G4ABC"); },
        20000))
        << shown(a.transcript());
    EXPECT_EQ(a.transcript().count("Q1ABC Q1ABC Q1ABC (1)\r"), 2) << shown(a.transcript());
    QJsonObject state = stateOf(a);
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), 0) << linkText(state).toStdString();
    EXPECT_EQ(linkText(state), QStringLiteral("Monitoring Radio Channel"));
    EXPECT_EQ(controlText(a, "ComboBoxcall"), QStringLiteral("G4ABC"));
    EXPECT_TRUE(waitUntil([&] { return controlText(a, "ToolButtonAutoCQ") == QStringLiteral("false"); }))
        << "the reply releases the button";

    const qsizetype sent = a.transcript().count("Q1ABC Q1ABC Q1ABC (2)\r");
    EXPECT_FALSE(waitUntil(
        [&] { return a.transcript().count("Q1ABC Q1ABC Q1ABC (2)\r") > sent; }, (3 * kWait + 1) * 1000))
        << "a CQ went out after the reply: " << shown(a.transcript());
    state = stateOf(a);
    EXPECT_EQ(state.value(QStringLiteral("linkState")).toInt(), 0) << linkText(state).toStdString();
    EXPECT_EQ(state.value(QStringLiteral("currentCall")).toString(), QStringLiteral("G4ABC"));

    EXPECT_TRUE(a.stop()) << a.stationErr().toStdString();
}
