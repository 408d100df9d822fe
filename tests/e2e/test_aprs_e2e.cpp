// APRS tracking on the real station: a few hundred position reports come
// through the simulated TNC's monitor output, fill aprs.dbf with the
// positions direwolf's decode_aprs finds in the same packets, and the APRS
// window shows them with distance and bearing; the own beacon goes to the
// TNC after a disconnect.
#include "platform/tables/DbfTable.h"
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QByteArray kIni = "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                        "My Lat=-34.92\nMy Long=138.6\nAPRS Active=1\nBeacon in APRS=1\n"
                        "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

struct Packet {
    QByteArray call;
    QByteArray info;
};

// Stations around the own position, some reporting twice from another place,
// in the forms trackers send: plain, with a time stamp, with messaging.
QList<Packet> packets(int stations)
{
    QList<Packet> out;
    for (int i = 0; i < stations; ++i) {
        const QByteArray call = "Q" + QByteArray::number(i % 10) + char('A' + i % 26)
            + char('A' + i / 26 % 26) + char('A' + i / 676 % 26);
        const int latMin = 3400 + i % 60; // 34 degrees and some minutes
        const int lonMin = 13800 + i * 7 % 59;
        const QByteArray lat
            = QByteArray::number(latMin) + '.' + QByteArray::number(i % 100).rightJustified(2, '0') + 'S';
        const QByteArray lon
            = QByteArray::number(lonMin) + '.' + QByteArray::number(i * 3 % 100).rightJustified(2, '0') + 'E';
        switch (i % 3) {
        case 0:
            out.append({ call, "!" + lat + '/' + lon + "-home " + QByteArray::number(i) });
            break;
        case 1:
            out.append({ call, "@031230z" + lat + '/' + lon + ">mobile" });
            break;
        default:
            out.append({ call, "=" + lat + '\\' + lon + "kcar" });
            break;
        }
    }
    return out;
}

QByteArray scenarioOf(const QList<Packet>& list)
{
    // The traffic starts some seconds after the simulator, once the station
    // listens (a wait for text the station never sends, cut at its limit).
    QByteArray s = "wait 10 nothing the station sends\n";
    for (const Packet& p : list)
        s += "0.03 " + p.call + "*>APRS,WIDE1-1 <UI>:\n0.005 " + p.info + '\n';
    // A link that ends: the station sets its beacon up again.
    s += "1 *** CONNECTED to Q9XX\n1 *** DISCONNECTED\n";
    return s;
}

// decode_aprs's position of one packet in degrees, north and east positive.
std::optional<std::pair<double, double>> decoded(const Packet& p)
{
    QProcess d;
    d.start(QStringLiteral("decode_aprs"), {});
    if (!d.waitForStarted(5000))
        return std::nullopt;
    d.write(p.call + ">APRS,WIDE1-1:" + p.info + '\n');
    d.closeWriteChannel();
    d.waitForFinished(5000);
    QString out = QString::fromUtf8(d.readAllStandardOutput());
    out.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]")));
    const QRegularExpression position(
        QStringLiteral("([NS]) (\\d+) (\\d+\\.\\d+), ([EW]) (\\d+) (\\d+\\.\\d+)"));
    const QRegularExpressionMatch m = position.match(out);
    if (!m.hasMatch())
        return std::nullopt;
    const double lat
        = (m.captured(2).toDouble() + m.captured(3).toDouble() / 60) * (m.captured(1) == "S" ? -1 : 1);
    const double lon
        = (m.captured(5).toDouble() + m.captured(6).toDouble() / 60) * (m.captured(4) == "W" ? -1 : 1);
    return std::pair(lat, lon);
}

// A stored "3455.20S" or "13835.50E" in degrees.
double degreesOf(const QByteArray& text, int degreeDigits)
{
    const double d = text.left(degreeDigits).toDouble()
        + text.mid(degreeDigits, text.size() - degreeDigits - 1).toDouble() / 60;
    return text.endsWith('S') || text.endsWith('W') ? -d : d;
}

} // namespace

TEST(AprsByScript, MonitoredReportsFillTheTableAsTheReferenceDecoderReadsThem)
{
    constexpr int kStations = 300;
    const QList<Packet> sent = packets(kStations);
    LiveStation::Options options(kIni);
    options.scenario = scenarioOf(sent);
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();

    const QString table = QDir(station.stationDir()).filePath(QStringLiteral("aprs.dbf"));
    auto rows = [&] {
        dbf::DbfTable t;
        return t.open(table, dbf::DbfTable::Mode::ReadOnly) ? t.rowCount() : -1;
    };
    ASSERT_TRUE(waitUntil([&] { return rows() == kStations; }, 60000)) << rows();

    // Every stored position is the one the reference decoder finds.
    QMap<QByteArray, Packet> byCall;
    for (const Packet& p : sent)
        byCall.insert(p.call, p);
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(table, dbf::DbfTable::Mode::ReadOnly));
    int checked = 0;
    for (bool more = t.first(); more; more = t.next()) {
        const QByteArray call = t.value(QByteArray("APRSCALL"));
        ASSERT_TRUE(byCall.contains(call)) << call.toStdString();
        const auto reference = decoded(byCall.value(call));
        ASSERT_TRUE(reference) << "decode_aprs found no position in "
                               << byCall.value(call).info.toStdString();
        // To the hundredth of a minute.
        EXPECT_NEAR(degreesOf(t.value(QByteArray("APRSLAT")), 2), reference->first, 0.01 / 60 + 1e-9)
            << call.toStdString();
        EXPECT_NEAR(degreesOf(t.value(QByteArray("APRSLONG")), 3), reference->second, 0.01 / 60 + 1e-9)
            << call.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, kStations);

    // The window lists them with distance and bearing from the own position.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("FeaturesAPRS") }).exitCode, 0);
    QString grid;
    ASSERT_TRUE(waitUntil(
        [&] {
            grid = station.ctl({ QStringLiteral("text"), QStringLiteral("TFormAPRS>DBGrid1") }).out;
            return grid.count(QLatin1Char('\n')) >= kStations;
        },
        10000))
        << grid.left(500).toStdString();
    const QString first = grid.section(QLatin1Char('\n'), 0, 0);
    const QStringList cells = first.split(QLatin1Char('\t'));
    ASSERT_GE(cells.size(), 11) << first.toStdString();
    bool distanceOk = false, bearingOk = false;
    const double km = cells[9].toDouble(&distanceOk);
    const double bearing = cells[10].toDouble(&bearingOk);
    EXPECT_TRUE(distanceOk && km >= 0 && km < 300) << first.toStdString();
    EXPECT_TRUE(bearingOk && bearing >= 0 && bearing < 360) << first.toStdString();

    // After the link ends the beacon is set up with the own position.
    EXPECT_TRUE(station.waitForTranscript("BTEXT !3455.20S/13836.00E-", 15000))
        << station.transcript().right(400).toStdString();

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}
