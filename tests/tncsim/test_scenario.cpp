/*
 * Feeds scenario scripts as text to parseScenario and checks the events or the error that come
 * back. Each event line starts with a delay in seconds, kept as milliseconds, or with a wait, its
 * limit and the text to wait for. Callers read the events only once the error is empty.
 */
#include "support/TestSupport.h"
#include "tncsim/Scenario.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Scenario, ReadsDelaysAndEscapedText)
{
    // Covers what the parser skips or trims: a # line, a blank line, a CRLF ending and leading
    // spaces. Five input lines leave three events.
    const Scenario s = parseScenario("# demo\n"
                                     "\n"
                                     "1.5 W1AW>CQ,WIDE1-1: hello\r\n"
                                     "  0 *** CONNECTED to N0CALL\n"
                                     "0.25 bell\\x07 and \\\\ and  two spaces\n");
    ASSERT_TRUE(s.error.isEmpty());
    // An ASSERT stops the test here, so the indexing below cannot run past the end.
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].delayMs, 1500);
    EXPECT_EQ(s.events[0].text, "W1AW>CQ,WIDE1-1: hello");
    EXPECT_EQ(s.events[1].text, "*** CONNECTED to N0CALL");
    EXPECT_EQ(s.events[2].delayMs, 250);
    // The script spells the bell as backslash, x, 0, 7 and it arrives as one byte; a doubled
    // backslash becomes one, and the double space survives.
    EXPECT_EQ(s.events[2].text, "bell\x07 and \\ and  two spaces");
}

TEST(Scenario, ABadLineIsReportedWithItsNumber)
{
    // Line numbers count from 1, and "soon" is not a number.
    const Scenario s = parseScenario("1 ok\nsoon hello\n");
    EXPECT_EQ(s.error, "line 2: a delay in seconds must come first");
}

TEST(Scenario, TheShippedDemoScenarioReads)
{
    QFile f(sourceDir() + "/demo/demo.scenario");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Scenario s = parseScenario(f.readAll());
    EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_GE(s.events.size(), 10u);
}

TEST(Scenario, AWaitHoldsTheScenarioForTheStationsText)
{
    const Scenario s = parseScenario("2 *** CONNECTED to N1MM\n"
                                     "wait 90 name here\n"
                                     "wait 5\n");
    // "wait 5" has a limit but no text, which fails the whole scenario.
    EXPECT_EQ(s.error, "line 3: a wait needs the text to wait for");
    const Scenario ok = parseScenario("2 *** CONNECTED to N1MM\nwait 90 name here\n1 FB\n");
    ASSERT_TRUE(ok.error.isEmpty()) << ok.error.toStdString();
    ASSERT_EQ(ok.events.size(), 3u);
    EXPECT_TRUE(ok.events[1].waitForStation);
    EXPECT_EQ(ok.events[1].delayMs, 90000);
    EXPECT_EQ(ok.events[1].text, "name here");
    EXPECT_FALSE(ok.events[2].waitForStation);
}
