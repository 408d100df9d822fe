// The real station against a DX cluster node on 127.0.0.1, worked through
// halvix-ctl as a script works it: the telnet window connects and logs in,
// the node's spots land in cluster.dbf and the spot window, and a spot of
// ours reaches the node as the bytes a node expects.
#include "ClusterNode.h"
#include "platform/tables/TableTestTools.h"
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// PX check by prefix, so every filed spot carries a status; the locator is
// the one of 52.52 N 13.40 E, JO62QM.
const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                    "My Lat=52.52\nMy Long=13.40\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n"
                    "[DX Alert]\nPacketCluster Prefix Mode=1\n";

constexpr int kWaitMs = 10000;

void run(LiveStation& station, const QStringList& args)
{
    const CtlResult r = station.ctl(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
}

QJsonObject stateOf(LiveStation& station)
{
    const CtlResult r = station.ctl({ QStringLiteral("state") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

int stateNumber(LiveStation& station, const char* field)
{
    return stateOf(station).value(QLatin1String(field)).toInt(-1);
}

// Polls the state (the test's own event loop runs between polls, so the
// node accepts, reads and writes meanwhile).
bool waitForState(LiveStation& station, const char* field, int value)
{
    return waitUntil([&] { return stateNumber(station, field) == value; }, kWaitMs);
}

bool waitForListing(LiveStation& station, const QString& command, const QString& text)
{
    return waitUntil([&] { return station.ctl({ command }).out.contains(text); }, kWaitMs);
}

QString ctlText(LiveStation& station, const QString& control)
{
    return station.ctl({ QStringLiteral("text"), control }).out;
}

// Internet > Show DXCluster window, the node in the host box, Connect; the
// node's greeting names DXSpider, the default login trigger.
void connectToNode(LiveStation& station, const ClusterNode& node)
{
    run(station, { QStringLiteral("trigger"), QStringLiteral("ShowDXClusterwindow1") });
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormInternet\t")))
        << station.ctl({ QStringLiteral("windows") }).out.toStdString();
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormInternet>ComboBoxhost"),
            QStringLiteral("127.0.0.1:%1").arg(node.port()) });
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormInternet>ButtonConnect") });
    ASSERT_TRUE(waitForState(station, "telnetState", 2))
        << "telnetState " << stateNumber(station, "telnetState") << "; the node has "
        << node.received().toHex(' ').constData();
    ASSERT_TRUE(waitUntil([&] { return node.received().contains("Q8DEM\n"); }, kWaitMs))
        << node.received().toHex(' ').constData();
    // The node's welcome after the login, and the terminal type it asks for
    // once it is offered.
    ASSERT_TRUE(waitUntil(
        [&] {
            return ctlText(station, QStringLiteral("TFormInternet>TelnetDisplay"))
                .contains(QStringLiteral("Q8DEM de TEST-1 >"));
        },
        kWaitMs))
        << ctlText(station, QStringLiteral("TFormInternet>TelnetDisplay")).toStdString();
    ASSERT_TRUE(waitUntil([&] { return node.received().contains("\xff\xfa\x18\x00VT100\xff\xf0"); }, kWaitMs))
        << node.received().toHex(' ').constData();
}

// Show Dx in the telnet window, until the node has the command: what the
// station sent before it has reached the node too.
void showDxRoundTrip(LiveStation& station, const ClusterNode& node)
{
    const qsizetype before = node.received().size();
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormInternet>ButtonShowDx") });
    ASSERT_TRUE(waitUntil(
        [&] { return node.received().size() > before && node.received().endsWith("SH/DX\n"); }, kWaitMs))
        << node.received().toHex(' ').constData();
}

// A node's spot as DXSpider lays it out: the frequency ends in column 24,
// the call starts in 27, the comment in 40, the time in 71.
struct NodeSpot {
    QByteArray spotter;
    QByteArray kHz;
    QByteArray call;
    QByteArray comment;
    QByteArray time;
    bool colours = false;
};

QByteArray lineOf(const NodeSpot& s)
{
    QByteArray line = "DX de " + s.spotter + ':';
    line += QByteArray(24 - line.size() - s.kHz.size(), ' ') + s.kHz + "  ";
    line += s.call.leftJustified(13) + s.comment.leftJustified(31) + s.time + 'Z';
    if (s.colours) {
        // From the far end, so the columns before stay put.
        line.insert(39, "\x1b[0m");
        line.insert(26, "\x1b[1;31m");
        line.insert(0, "\x1b[0;32m");
        line += "\x1b[0m";
    }
    return line + "\a\a\r\n";
}

// Spots over the bands with calls, spotters and times of their own; every
// third one coloured.
std::vector<NodeSpot> burst(int count)
{
    const char* const frequencies[] = { "1825.0", "3505.0", "7005.5", "10105.0", "14025.5", "18075.0",
        "21025.0", "24895.0", "28025.0", "144300.0" };
    const char* const spotters[] = { "W3LPL", "DL1ABC", "JA1XYZ" };
    const char* const comments[] = { "CQ CQ", "up 2", "tnx qso 599", "" };
    std::vector<NodeSpot> spots;
    for (int n = 0; n < count; ++n) {
        const QByteArray call
            = "Q" + QByteArray::number(n % 10) + 'D' + char('A' + n / 10) + char('A' + n % 26);
        const QByteArray time = QByteArray::number(n % 24).rightJustified(2, '0')
            + QByteArray::number(n * 7 % 60).rightJustified(2, '0');
        spots.push_back({ spotters[n % 3], frequencies[n % 10], call, comments[n % 4], time, n % 3 == 0 });
    }
    return spots;
}

QByteArray linesOf(const std::vector<NodeSpot>& spots)
{
    QByteArray bytes;
    for (const NodeSpot& s : spots)
        bytes += lineOf(s);
    return bytes;
}

// cluster.dbf as Perl's XBase reads it: per row, the deleted flag and the
// fields by name.
QList<QList<QByteArray>> perlRows(const QString& path)
{
    const ToolRun r
        = runPerl(QStringLiteral("my $t=new XBase($ARGV[0]) or die XBase->errstr;"
                                 "for my $i (0..$t->last_record){"
                                 "my @r=$t->get_record($i, qw(DXFREQ DXCALL TIME AGE WHOHEARD "
                                 "STATUS INLOG R));"
                                 "print join(\"\\x1f\", map { defined $_ ? $_ : '' } @r), \"\\x1e\";}"),
            { path });
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    QList<QList<QByteArray>> rows;
    for (const QByteArray& record : r.out.split('\x1e')) {
        if (!record.isEmpty())
            rows.append(record.split('\x1f'));
    }
    return rows;
}

qint64 utcMinute()
{
    return QDateTime::currentSecsSinceEpoch() / 60;
}

} // namespace

TEST(DxClusterByScript, TheStationLogsInOnceAndFilesEverySpotOfABurst)
{
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    // The spot window opens by itself as the link comes up.
    EXPECT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormdx\t")))
        << station.ctl({ QStringLiteral("windows") }).out.toStdString();
    EXPECT_EQ(stateOf(station).value(QStringLiteral("dxActive")).toBool(), true);

    // The node's "Hello" names DXSpider again; so does a line of its own.
    const std::vector<NodeSpot> spots = burst(50);
    const qint64 firstMinute = utcMinute();
    node.send("TEST-1 DXSpider cluster v1.57 build 541\r\n" + linesOf(spots));
    ASSERT_TRUE(waitForState(station, "dxSpots", int(spots.size())))
        << "spots filed: " << stateNumber(station, "dxSpots");
    const qint64 lastMinute = utcMinute();

    // A second login would have gone out before this.
    ASSERT_NO_FATAL_FAILURE(showDxRoundTrip(station, node));
    EXPECT_EQ(node.received().count("Q8DEM\n"), 1) << node.received().toHex(' ').constData();
    EXPECT_EQ(node.connectionCount(), 1);
    EXPECT_EQ(stateNumber(station, "telnetState"), 2);

    // Another dBase reader finds each spot in its row, in the order sent.
    const QString table = QDir(station.stationDir()).filePath(QStringLiteral("cluster.dbf"));
    ASSERT_TRUE(perlXBaseAvailable()) << "Perl's XBase (Debian libdbd-xbase-perl) reads the table";
    const QList<QList<QByteArray>> rows = perlRows(table);
    ASSERT_EQ(rows.size(), qsizetype(spots.size()));
    for (std::size_t n = 0; n < spots.size(); ++n) {
        const NodeSpot& s = spots[n];
        const QList<QByteArray>& row = rows[qsizetype(n)];
        SCOPED_TRACE(lineOf(s).toStdString());
        ASSERT_EQ(row.size(), 9);
        EXPECT_EQ(row[0], "0") << "deleted";
        EXPECT_DOUBLE_EQ(row[1].toDouble(), s.kHz.toDouble()) << "DXFREQ " << row[1].constData();
        EXPECT_EQ(row[2], s.call) << "DXCALL";
        EXPECT_EQ(row[3], s.time) << "TIME";
        const qint64 filed = row[4].toLongLong();
        EXPECT_TRUE(filed >= firstMinute && filed <= lastMinute) << "AGE " << row[4].constData();
        EXPECT_EQ(row[5], s.spotter) << "WHOHEARD";
        EXPECT_EQ(row[6], "N") << "STATUS: a prefix not in the log";
        EXPECT_EQ(row[7], "0") << "INLOG";
        EXPECT_EQ(row[8], "") << "R";
    }

    // The spot window's grid shows them: frequency, call, time and spotter.
    QStringList grid;
    EXPECT_TRUE(waitUntil(
        [&] {
            grid = ctlText(station, QStringLiteral("TFormdx>DBGrid1")).trimmed().split(QLatin1Char('\n'));
            return grid.size() == qsizetype(spots.size());
        },
        kWaitMs))
        << grid.join(QLatin1Char('\n')).toStdString();
    for (const NodeSpot& s : spots) {
        const bool shown = std::any_of(grid.begin(), grid.end(), [&s](const QString& line) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            return cells.size() >= 5 && cells[1].trimmed() == QLatin1String(s.call)
                && cells[0].trimmed().toDouble() == s.kHz.toDouble()
                && cells[2].trimmed() == QLatin1String(s.time)
                && cells[4].trimmed() == QLatin1String(s.spotter);
        });
        EXPECT_TRUE(shown) << s.call.constData() << " not in the grid:\n"
                           << grid.join(QLatin1Char('\n')).toStdString();
    }

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

TEST(DxClusterByScript, ASpotOfOursReachesTheNodeByteForByte)
{
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    ASSERT_NO_FATAL_FAILURE(showDxRoundTrip(station, node));

    // The call from the main window's call box, the rest typed into the
    // "DX Alert" dialog (there is no radio to read the frequency from). The
    // auto text follows the comment once, then "Auto clear" has cleared it.
    const struct {
        const char* call;
        const char* frequency;
        const char* comment;
        bool grid;
        const char* mode;
        const char* square;
        QByteArray atNode;
    } cases[] = {
        { "Q1XYZ", "14025.5", "good sig", true, "<TR>", "IO92QB",
            "DX Q1XYZ 14025.5 good sig JO62QM<TR>IO92QB tnx 4 qso\n" },
        { "Q2ABC", "7005.0", "cq dx", false, "", "", "DX Q2ABC 7005.0 cq dx\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const QString call = QString::fromLatin1(c.call);
        const qsizetype sentBefore = node.received().size();
        run(station, { QStringLiteral("set"), QStringLiteral("TFormMain>ComboBoxcall"), call });
        run(station, { QStringLiteral("trigger"), QStringLiteral("CallButtonDX") });
        ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), QStringLiteral("DX Alert\t")))
            << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
        EXPECT_EQ(ctlText(station, QStringLiteral("TFormDXAlert>DXCall")).trimmed(), call);
        run(station,
            { QStringLiteral("set"), QStringLiteral("TFormDXAlert>Frequency"),
                QString::fromLatin1(c.frequency) });
        run(station,
            { QStringLiteral("set"), QStringLiteral("TFormDXAlert>Comments"),
                QString::fromLatin1(c.comment) });
        run(station,
            { QStringLiteral("set"), QStringLiteral("TFormDXAlert>AddGrid"),
                c.grid ? QStringLiteral("true") : QStringLiteral("false") });
        if (c.grid) {
            run(station,
                { QStringLiteral("set"), QStringLiteral("TFormDXAlert>PropagationMode"),
                    QString::fromLatin1(c.mode) });
            run(station,
                { QStringLiteral("set"), QStringLiteral("TFormDXAlert>GridSquare"),
                    QString::fromLatin1(c.square) });
        }
        run(station, { QStringLiteral("answer"), QStringLiteral("OK") });

        EXPECT_TRUE(waitUntil([&] { return node.received().mid(sentBefore).endsWith('\n'); }, kWaitMs));
        EXPECT_EQ(node.received().mid(sentBefore), c.atNode)
            << node.received().mid(sentBefore).toHex(' ').constData();
        EXPECT_TRUE(station.ctl({ QStringLiteral("prompts") }).out.isEmpty());
        EXPECT_EQ(stateOf(station).value(QStringLiteral("currentCall")).toString(), call);
    }
    EXPECT_EQ(stateNumber(station, "telnetState"), 2);
    EXPECT_FALSE(station.transcript().contains("DX Q")) << "the spots go by telnet, not the TNC";

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

TEST(DxClusterByScript, GarbageFromTheNodeLeavesTheStationFilingSpots)
{
    ClusterNode node;
    ASSERT_TRUE(node.listen());
    LiveStation station({ kIni });
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectToNode(station, node));
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("TFormdx\t")));
    const int filedBefore = stateNumber(station, "dxSpots");
    ASSERT_EQ(filedBefore, 0);

    // 64 KB without a line end, every byte value but IAC, then a storm of
    // IACs (escaped pairs: data 0xFF to us), then the node comes to its senses.
    QByteArray binary;
    for (int b = 0; b < 255; ++b)
        binary += char(b);
    const NodeSpot good { "W3LPL", "21025.0", "Q9ZZ", "after the noise", "0815", true };
    node.send(
        QByteArray(65536, 'x') + binary.repeated(16) + QByteArray(8192, char(0xff)) + "\r\n" + lineOf(good));

    ASSERT_TRUE(waitForState(station, "dxSpots", filedBefore + 1))
        << "spots filed: " << stateNumber(station, "dxSpots") << "\n"
        << station.stationErr().toStdString();
    EXPECT_EQ(stateNumber(station, "telnetState"), 2);
    EXPECT_TRUE(waitUntil(
        [&] { return ctlText(station, QStringLiteral("TFormdx>DBGrid1")).contains(QStringLiteral("Q9ZZ")); },
        kWaitMs))
        << ctlText(station, QStringLiteral("TFormdx>DBGrid1")).toStdString();
    ASSERT_TRUE(perlXBaseAvailable()) << "Perl's XBase (Debian libdbd-xbase-perl) reads the table";
    const QList<QList<QByteArray>> rows
        = perlRows(QDir(station.stationDir()).filePath(QStringLiteral("cluster.dbf")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(2), "Q9ZZ");
    EXPECT_EQ(rows[0].value(3), "0815");
    EXPECT_EQ(rows[0].value(5), "W3LPL");
    // Our side of the link still carries commands.
    ASSERT_NO_FATAL_FAILURE(showDxRoundTrip(station, node));

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}
