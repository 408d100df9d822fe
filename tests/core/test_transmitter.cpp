/*
 * Runs a Transmitter against a link that records the bytes written and a view kept in memory.
 * Lines and typed keys go in, and the checks follow them to the link, the view, the response watch
 * and the list of recent lines used to know the TNC's echo. Delays go to a recording waiter and
 * time moves by a settable clock, so nothing really waits. Clipboard text is checked apart,
 * through the function that converts it.
 */
#include "core/ResponseWatch.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "support/FakeTncLink.h"
#include "support/MemoryTransmitView.h"
#include "support/StationFixture.h"

#include <gtest/gtest.h>

namespace {
// tx keeps to the members declared above it, so they must stay before it to be constructed first.
struct Fixture : StationFixture {
    FakeTncLink link;
    ResponseWatch watch;
    MemoryTransmitView view;
    Transmitter tx { station, link, watch, view };
    QList<int> waits;
    Fixture()
    {
        tx.setWaiter([this](int ms) { waits << ms; });
    }
};
} // namespace

TEST(Transmitter, SendLineWritesTextThenCarriageReturnAndWaitsTheCrDelay)
{
    Fixture f;
    f.tx.SendLine("HELLO");
    f.tx.SendLine("");
    EXPECT_EQ(f.link.written, "HELLO\r\r");
    // One wait for each line, the empty one included.
    EXPECT_EQ(f.waits, (QList<int> { 200, 200 }));
    EXPECT_EQ(f.view.lines, (QList<QByteArray> { "HELLO", "", "" }));
    EXPECT_TRUE(f.watch.isArmed());

    Fixture g;
    g.station.settings.terminalCrLfDelay = 0;
    g.tx.SendLine("X");
    EXPECT_TRUE(g.waits.isEmpty()) << "no wait with CR delay 0";
}

TEST(Transmitter, WithThePortClosedEchoesAndWritesNothing)
{
    Fixture f;
    f.link.open_ = false;
    f.tx.SendLine("HELLO");
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_TRUE(f.waits.isEmpty());
    // Nothing went out, so no answer may be awaited.
    EXPECT_FALSE(f.watch.isArmed());
    EXPECT_EQ(f.view.lines.first(), "HELLO");
}

TEST(Transmitter, TypedKeysGoOutAtOnceWithTheAutomaticLineBreak)
{
    Fixture f;
    for (int i = 0; i < 73; ++i)
        EXPECT_EQ(f.tx.keyTyped('a'), 'a');
    EXPECT_EQ(f.tx.keyTyped(' '), '\r') << "the space after 73 keys becomes a line end";
    EXPECT_EQ(f.tx.keyTyped(' '), ' ') << "the next break needs another 73 keys";
    EXPECT_EQ(f.link.written, QByteArray(73, 'a') + "\r ");

    Fixture g;
    g.station.settings.keyboardAutoCrLf = false;
    for (int i = 0; i < 100; ++i)
        g.tx.keyTyped('a');
    EXPECT_EQ(g.tx.keyTyped(' '), ' ');

    // Enter starts the count again: a short line after a long one is not broken.
    Fixture h;
    // 70 and 10 keys make 80, past the limit of 73, so only a count restarted by Enter leaves the
    // blank alone.
    for (int i = 0; i < 70; ++i)
        h.tx.keyTyped('a');
    h.tx.keyTyped('\r');
    for (int i = 0; i < 10; ++i)
        h.tx.keyTyped('b');
    EXPECT_EQ(h.tx.keyTyped(' '), ' ');
}

TEST(Transmitter, TheTncsEchoOfASentLineIsKnownOnceWithinAMinute)
{
    Fixture f;
    f.tx.SendLine(":QSP: Q3XYZ");
    for (const char k : QByteArray("hel\x08lo\r"))
        f.tx.keyTyped(k);
    EXPECT_FALSE(f.tx.takeEcho(":QRV: Q3XYZ")) << "the other station's line";
    EXPECT_TRUE(f.tx.takeEcho(":QSP: Q3XYZ"));
    EXPECT_FALSE(f.tx.takeEcho(":QSP: Q3XYZ")) << "each sent line is echoed once";
    EXPECT_TRUE(f.tx.takeEcho("helo")) << "typed keys, the backspace applied";
    f.tx.SendLine(":QTR:");
    // One second past the minute.
    f.clock.advanceMs(61000);
    EXPECT_FALSE(f.tx.takeEcho(":QTR:")) << "too old to be an echo";
}

TEST(Transmitter, CtrlZInAmtorSendsTheEndOfFileText)
{
    Fixture f;
    f.station.commMode = CommMode::AmtorStandby;
    // Returns 0, as the key itself is replaced by the text; in Baudot below, byte 26 goes out
    // unchanged.
    EXPECT_EQ(f.tx.keyTyped(26), 0);
    EXPECT_EQ(f.link.written, ":EOF: +?");
    Fixture g;
    g.station.commMode = CommMode::Baudot;
    g.tx.keyTyped(26);
    EXPECT_EQ(g.link.written, QByteArray(1, 26));
}

TEST(Transmitter, ClipboardTextGetsCrLineEndsAndOnlyLatin1)
{
    const struct {
        QString text;
        QByteArray sent;
        int dropped;
    } rows[] = {
        { QStringLiteral("one\r\ntwo\nthree\rfour"), "one\rtwo\rthree\rfour", 0 },
        { QStringLiteral("73 de K1ABC \u00e9\u00df"), "73 de K1ABC \xe9\xdf", 0 },
        { QStringLiteral("price \u20ac5 \U0001F600!"), "price 5 !", 2 },
        { QStringLiteral("\n\n"), "\r\r", 0 },
        { QString(), "", 0 },
    };
    for (const auto& r : rows) {
        // Starts at -1 to show that a count of 0 is really written.
        int dropped = -1;
        EXPECT_EQ(textForTnc(r.text, &dropped), r.sent) << r.text.toStdString();
        EXPECT_EQ(dropped, r.dropped) << r.text.toStdString();
    }
}
