// Spots from the packet stream reach the spot table through the dispatcher.
#include "core/Station.h"
#include "dx/SpotTable.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The columns are fixed: the frequency ends just before column 24, the call starts at 26, the
// comment at 39 and the time at 70. For W1AW on 14025.0 the 11 characters of "DX de W1AW:" are
// padded to 17, and the frequency fills 17 to 23. leftJustified pads but does not cut, so an
// over-long field would push the later ones to the right.
QByteArray nodeLine(const QByteArray& spotter, const QByteArray& freq, const QByteArray& call)
{
    QByteArray l = "DX de " + spotter + ':';
    l = l.leftJustified(24 - freq.size(), ' ') + freq;
    l = l.leftJustified(26, ' ') + call.leftJustified(13, ' ') + QByteArray("CQ CQ").leftJustified(31, ' ');
    return l + "1234Z";
}

struct DxFixture : TerminalFixture<> {
    QTemporaryDir dir;
    QList<QByteArray> calls;

    DxFixture()
    {
        station.stationDir = dir.path();
        station.settings.dxCheck = true;
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        build();
        // These hooks live in the core, so they are set after build(). Only the second is filled;
        // it records the call of each spot that would retune the radio.
        core->dx().setHooks({ {}, [this](const QByteArray& c) { calls << c; }, {}, {}, {} });
    }
    int rows() { return int(core->dx().table().table().rowCount()); }
};

TEST(DxCluster, PacketSpotsAreFiledOnceAndPlayedOnesNeverRetune)
{
    DxFixture f;
    f.station.settings.automaticQsyOnDxAlert = true;
    f.station.settings.packetClusterPrefixMode = 1;
    // The node's prompt before the spot is cut; the same spot again is a repeat.
    f.core->receive().appendReceived("PC1> " + nodeLine("W1AW", "14025.0", "VK9XX") + '\r');
    f.core->receive().appendReceived(nodeLine("W1AW", "14025.0", "VK9XX") + '\r');
    ASSERT_EQ(f.rows(), 1);
    EXPECT_EQ(f.calls, QList<QByteArray> { "VK9XX" });
    dbf::DbfTable& t = f.core->dx().table().table();
    t.first();
    EXPECT_EQ(t.value(dx::SpotTable::DxCall), "VK9XX");
    EXPECT_EQ(t.value(dx::SpotTable::WhoHeard), "W1AW");

    // Played text is filed like received text, so the table grows to 2 rows, but the retune hook
    // stays silent.
    f.core->receive().appendPlayed(nodeLine("G4ABC", "7010.0", "ZL1ZZ") + '\r');
    EXPECT_EQ(f.rows(), 2);
    EXPECT_EQ(f.calls.size(), 1) << "a played spot retuned the radio";

    // Off, the packet stream files nothing.
    f.station.settings.dxCheck = false;
    // The switch was changed long after build(), so it has to be looked up as the line arrives.
    f.core->receive().appendReceived(nodeLine("G4ABC", "7012.0", "JA1AA") + '\r');
    EXPECT_EQ(f.rows(), 2);
}

TEST(DxCluster, TheMinuteClockAgesTheTable)
{
    DxFixture f;
    f.core->receive().appendReceived(nodeLine("W1AW", "14025.0", "VK9XX") + '\r');
    ASSERT_EQ(f.rows(), 1);
    int aged = 0;
    QObject::connect(&f.core->dx(), &DxCluster::spotsAged, [&](int n) { aged += n; });
    // Filed at 09:30, the spot is 59 minutes old at 10:29 and stays. One minute later it reaches
    // 60 and the next perSecond() counts it as aged.
    f.clock.setUtc(f.clock.utcNow().addSecs(59 * 60));
    f.core->perSecond();
    EXPECT_EQ(aged, 0);
    f.clock.setUtc(f.clock.utcNow().addSecs(60));
    f.core->perSecond();
    EXPECT_EQ(aged, 1);
}

TEST(DxCluster, AnUnwritableTableIsReportedOnceAndTheStreamGoesOn)
{
    DxFixture f;
    // Neither folder level exists, so the table cannot be created when the first spot comes in.
    f.station.stationDir = f.dir.filePath(QStringLiteral("missing/deeper"));
    QStringList problems;
    QObject::connect(&f.core->dx(), &DxCluster::tableProblem, [&](const QString& p) { problems << p; });
    QList<QByteArray> lines;
    QObject::connect(f.core.get(), &TerminalCore::lineDispatched, [&](const QByteArray& l) { lines << l; });
    f.core->receive().appendReceived(nodeLine("W1AW", "14025.0", "VK9XX") + '\r');
    f.core->receive().appendReceived(nodeLine("W1AW", "14026.0", "VK9XY") + "\rnext\r");
    // Both spots fail to be filed but only the first raises a problem. All three lines, the two
    // spots and "next", are still dispatched.
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(lines.size(), 3);
}

} // namespace
