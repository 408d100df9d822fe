// APRS positions from the packet monitor reach "aprs.dbf" through the dispatcher.
#include "aprs/AprsTable.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AprsFixture : TerminalFixture<> {
    QTemporaryDir dir;

    AprsFixture()
    {
        // The directory and the settings are in place before build() and settingsChanged(), so the
        // table is made in the temporary directory with tracking already on.
        station.stationDir = dir.path();
        station.settings.aprsActive = true;
        station.tncModel = TncModel::PK232;
        clock.setUtc(QDateTime(QDate(2027, 1, 3), QTime(12, 30), Qt::UTC));
        build();
        core->settingsChanged();
    }
    // A monitored frame as a PK-232 shows it: its header, then its text.
    void heard(const QByteArray& header, const QByteArray& text)
    {
        // Header and text arrive as two lines, each ended by a carriage return.
        core->receive().appendReceived(header + '\r' + text + '\r');
    }
    QList<QByteArray> rows()
    {
        QList<QByteArray> out;
        dbf::DbfTable& t = core->aprsTable().table();
        // Walks the table from its first record, which moves its current record. An empty table
        // gives an empty list.
        for (bool more = t.first(); more; more = t.next())
            out << t.value(0) + '|' + t.value(1) + '|' + t.value(2) + '|' + t.value(6) + '|' + t.value(8);
        return out;
    }
};

} // namespace

TEST(AprsStation, MonitoredPositionsAreFiledWhileTrackingIsOn)
{
    AprsFixture f;
    ASSERT_TRUE(f.core->aprsTable().isOpen()) << "the table is made when missing";
    f.heard("Q1ABC*>APRS <UI>:", "!3455.20S/13835.50E-home");
    // The brace marks traffic passed on for another station. The position is filed under Q3XYZ,
    // the sender named inside, and the relaying Q2DIG goes into column 6.
    f.heard("Q2DIG*>APRS <UI>:", "}Q3XYZ>APRS,TCPIP:!3456.00S/13840.00E>mobile");
    // A second position from the same station replaces the first: the latitude becomes 3455.30S
    // and there are still two rows, not three. The chat line after it holds no position and adds
    // none.
    f.heard("Q1ABC*>APRS <UI>:", "!3455.30S/13835.50E-home");
    f.heard("Q1ABC*>APRS <UI>:", "just a chat line");
    EXPECT_EQ(
        f.rows(), QList<QByteArray>({ "Q1ABC|3455.30S|13835.50E||M", "Q3XYZ|3456.00S|13840.00E|Q2DIG|F" }));

    // Off, nothing more is filed.
    f.station.settings.aprsActive = false;
    f.heard("Q4NEW*>APRS <UI>:", "!3400.00S/13800.00E-");
    EXPECT_EQ(f.rows().size(), 2);
}

TEST(AprsStation, TheAprsFrequencyIsTakenInMegahertz)
{
    AprsFixture f;
    // The setting is text as typed. Blanks around the number are accepted, while an empty text, a
    // word or a negative number must be refused without tuning.
    for (const auto& [typed, tuned] :
        std::initializer_list<std::pair<const char*, bool>> {
            { "144.800", true }, { " 145.175 ", true }, { "", false }, { "APRS", false }, { "-1", false } }) {
        f.station.settings.aprsFrequency = typed;
        EXPECT_EQ(f.core->tuneToAprsFrequency(), tuned) << typed;
    }
}
