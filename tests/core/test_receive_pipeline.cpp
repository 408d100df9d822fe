/*
 * Raw byte blocks go into a ReceivePipeline, and two results come out: the lines in an in-memory
 * view and the completed lines handed to a line handler. The tests compare the two, because they
 * differ: the view also holds the unfinished line and keeps long lines whole, while the handler
 * gets a line once its end has arrived. Line assembly, the overflow reset, colouring by column and
 * clearing are covered in turn.
 */
#include "core/ReceivePipeline.h"
#include "core/Station.h"
#include "support/MemoryReceiveView.h"
#include "support/StationFixture.h"

#include <gtest/gtest.h>

namespace {
// The view is declared ahead of the pipeline because the pipeline is built from it, and members
// are initialised in declaration order.
struct Fixture : StationFixture {
    MemoryReceiveView view;
    ReceivePipeline pipeline { station, view };
    QList<QByteArray> dispatched;

    Fixture()
    {
        // The handler keeps the fixture's address, so a fixture has to stay where it was built.
        pipeline.setLineHandler([this](const QByteArray& l) { dispatched << l; });
    }
    void feed(std::initializer_list<QByteArray> blocks)
    {
        for (const QByteArray& b : blocks)
            pipeline.appendReceived(b);
    }
};

struct Case {
    const char* name;
    CommMode mode;
    std::vector<QByteArray> blocks;
    QList<QByteArray> window; // expected lines of the window
    QList<QByteArray> dispatched; // expected dispatched lines
};
} // namespace

TEST(ReceivePipeline, AssemblesLinesAsTheTncSendsThem)
{
    // A trailing "" in a window is the empty line opened by the last carriage return. In the
    // backspace case the block "XY\b\r" arrives while "ABC" is shown: the backspace takes the C,
    // since XY is still pending, and XY then follows, giving "ABXY".
    const std::vector<Case> cases = {
        { "split over blocks", CommMode::PacketVhf, { "AB", "C\r" }, { "ABC", "" }, { "ABC" } },
        { "CR LF", CommMode::PacketVhf, { "one\r\ntwo\r\n" }, { "one", "two", "" }, { "one", "two" } },
        { "LF CR", CommMode::PacketVhf, { "one\n\rtwo\n\r" }, { "one", "two", "" }, { "one", "two" } },
        { "lone LF", CommMode::PacketVhf, { "one\ntwo" }, { "onetwo" }, {} },
        { "CR LF split across blocks", CommMode::PacketVhf, { "one\r", "\ntwo\r" }, { "one", "two", "" },
            { "one", "two" } },
        { "NUL and BEL dropped", CommMode::Baudot, { QByteArray("a\0b\ac\r", 7) }, { "abc", "" }, { "abc" } },
        { "top bit cleared in packet", CommMode::PacketVhf, { "\xC1\xE2\r" }, { "Ab", "" }, { "Ab" } },
        { "top bit kept in Baudot", CommMode::Baudot, { "\xC1\r" }, { "\xC1", "" }, { "\xC1" } },
        { "backspace acts on the shown line, not the pending text", CommMode::PacketVhf, { "ABC", "XY\b\r" },
            { "ABXY", "" }, { "ABXY" } },
        { "backspace needs two characters on the line", CommMode::PacketVhf, { "A", "\b\r" }, { "A", "" },
            { "A" } },
        { "backspace after a line end keeps the previous line", CommMode::PacketVhf, { "AB\r", "\bC\r" },
            { "AB", "C", "" }, { "AB", "C" } },
        { "control characters kept", CommMode::Baudot, { "\x01\x1b\x7f\r" }, { "\x01\x1b\x7f", "" },
            { "\x01\x1b\x7f" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, since "lone LF" leaves an unfinished line that would run into
        // the next case.
        Fixture f;
        f.station.commMode = c.mode;
        for (const QByteArray& b : c.blocks)
            f.pipeline.appendReceived(b);
        EXPECT_EQ(f.view.texts(), c.window);
        EXPECT_EQ(f.dispatched, c.dispatched);
        // The count includes the line still being built.
        EXPECT_EQ(f.pipeline.lineCount(), static_cast<int>(f.view.lines.size()));
    }
}

TEST(ReceivePipeline, LinesAreCutTo255ForTheDispatcherOnly)
{
    Fixture f;
    const QByteArray longLine(400, 'x');
    f.feed({ longLine + "\r" });
    // Fatal on failure, because the next check indexes the list.
    ASSERT_EQ(f.dispatched.size(), 1);
    EXPECT_EQ(f.dispatched[0], longLine.left(255));
    EXPECT_EQ(f.view.lines[0].text, longLine);
    EXPECT_EQ(f.pipeline.lastCompletedLine(), longLine);
}

TEST(ReceivePipeline, ResetsTheWindowAboveTheLineLimit)
{
    Fixture f;
    QByteArray thousand;
    for (int i = 0; i < 999; ++i)
        thousand += "line " + QByteArray::number(i) + "\r";
    f.feed({ thousand });
    ASSERT_EQ(f.pipeline.lineCount(), 1000); // 999 lines and the one being built
    // The limit is tested when a block arrives, against the lines already there: 1000 is not above
    // it.
    f.feed({ "x" });
    EXPECT_EQ(f.pipeline.lineCount(), 1000) << "exactly 1000 lines: appended normally";
    f.feed({ "\r" });
    ASSERT_EQ(f.pipeline.lineCount(), 1001);
    // This block finds 1001 lines, so the window is emptied and the notice put first. The
    // dispatcher loses nothing: 999 lines, "x" and "next" make 1001.
    f.feed({ "next\r" });
    EXPECT_EQ(f.view.texts(), (QList<QByteArray> { "Buffer reset to avoid overflow", "next", "" }));
    EXPECT_EQ(f.dispatched.size(), 1001);
    EXPECT_EQ(f.dispatched.back(), "next");
}

TEST(ReceivePipeline, ALinePartlyShownBeforeAnOverflowResetReachesTheDispatcherWhole)
{
    Fixture f;
    // With a limit of 3 the second block triggers the reset while "half " is on screen, so the
    // pipeline has to carry that text over into the fresh window.
    f.station.settings.maxIncomingLines = 3;
    f.feed({ "a\rb\rc\rhalf " }); // 4 lines: a, b, c and "half "
    f.feed({ "of it\r" });
    EXPECT_EQ(f.dispatched.back(), "half of it");
    EXPECT_EQ(f.view.texts(), (QList<QByteArray> { "Buffer reset to avoid overflow", "half of it", "" }));
}

TEST(ReceivePipeline, ColoursCompletedLinesAndKeepsTheInsertionColour)
{
    Fixture f;
    f.pipeline.setReceiveColour(Colour::Black);
    f.feed({ "*** CONNECTED to W1AW\r" });
    // Acts on the line just completed, not on the empty one after it; position 20 is the last
    // character of the text.
    f.pipeline.colourLastLine(Colour::Red);
    EXPECT_EQ(f.view.colourAt(0, 0), Colour::Red);
    EXPECT_EQ(f.view.colourAt(0, 20), Colour::Red);
    EXPECT_EQ(f.view.insertion, Colour::Black);

    const QByteArray spot = "DX de K1ABC:     14025.0  JA1XYZ       CQ CQ up 2                     1234Z";
    f.feed({ spot + "\r" });
    f.pipeline.colourSpotLine();
    const ReceiveColours& c = f.station.settings.colours;
    // Colours go by fixed columns, not by the words found: position 16 is still the blank in front
    // of 14025.0.
    EXPECT_EQ(f.view.colourAt(1, 0), c.dxAlertAnnouncer);
    EXPECT_EQ(f.view.colourAt(1, 16), c.dxFrequency);
    EXPECT_EQ(f.view.colourAt(1, 27), c.dxCallsign);
    EXPECT_EQ(f.view.colourAt(1, 40), c.dxComment);
    EXPECT_EQ(f.view.colourAt(1, 71), c.dxTime);
    EXPECT_EQ(f.view.insertion, c.incomingText);

    f.feed({ "12345678abcdefgh0123456789\r" });
    f.pipeline.colourBbsLine();
    // Positions 7 and 8 lie on either side of the first column edge, and 16 opens the third
    // column.
    EXPECT_EQ(f.view.colourAt(2, 7), c.bbsMessageCol[0]);
    EXPECT_EQ(f.view.colourAt(2, 8), c.bbsMessageCol[1]);
    EXPECT_EQ(f.view.colourAt(2, 16), c.bbsMessageCol[2]);
}

TEST(ReceivePipeline, ClearStartsAFreshWindow)
{
    Fixture f;
    // The unfinished "partial" must vanish with the window, or the next line would be dispatched
    // as "partialnew".
    f.feed({ "abc\rpartial" });
    f.pipeline.clear();
    EXPECT_EQ(f.pipeline.lineCount(), 0);
    f.feed({ "new\r" });
    EXPECT_EQ(f.view.texts(), (QList<QByteArray> { "new", "" }));
    EXPECT_EQ(f.dispatched.back(), "new");
}
