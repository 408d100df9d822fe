/*
 * Checks a reply timeout counted in ticks: armed() starts the count, tick() advances it against
 * the limit passed in, and received() calls it off.
 */
#include "core/ResponseWatch.h"

#include <gtest/gtest.h>

TEST(ResponseWatch, ReportsOnTheTickThatReachesTheTimeoutOnce)
{
    ResponseWatch w;
    w.armed();
    EXPECT_FALSE(w.tick(3));
    EXPECT_FALSE(w.tick(3));
    EXPECT_TRUE(w.tick(3)) << "third tick after the send";
    EXPECT_FALSE(w.tick(3));
    EXPECT_FALSE(w.tick(3)) << "waits for the next send";
}

TEST(ResponseWatch, AnyReceivedByteCancelsAndASendRestartsTheCount)
{
    ResponseWatch w;
    w.armed();
    // Two ticks of three, so the byte arrives just before the report would be due.
    w.tick(3);
    w.tick(3);
    w.received();
    EXPECT_FALSE(w.tick(3));
    EXPECT_EQ(w.count(), 0);
    w.armed();
    w.tick(3);
    w.armed(); // a second send restarts the count
    EXPECT_FALSE(w.tick(3));
    EXPECT_FALSE(w.tick(3));
    EXPECT_TRUE(w.tick(3));
}

TEST(ResponseWatch, ZeroTimeoutNeverReports)
{
    ResponseWatch w;
    w.armed();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(w.tick(0));
}
