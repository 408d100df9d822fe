/*
 * Computes the status bar texts from the station, a set of inputs and the previous texts, and
 * checks them as the link opens and the mode changes. The link state wording comes from a separate
 * function whose result is fed in as an input.
 */
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/StatusBarTexts.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

TEST(StatusBar, ShowsTimeLinkModeAndState)
{
    TestClock clock(QDateTime(QDate(2026, 12, 15), QTime(7, 5, 59), Qt::UTC));
    ScriptedPrompter prompter;
    Station station(clock, prompter, QString());
    StatusInputs in;
    in.linkStateText = linkStateText(0, {});
    StatusBarTexts t = computeStatusBar(station, in, {});
    // The clock stands at 07:05:59: seconds are cut, not rounded up.
    EXPECT_EQ(t.text[StatusBarTexts::Time], "07:05 UTC");
    EXPECT_EQ(t.text[StatusBarTexts::Comport], "OFF LINE");
    EXPECT_EQ(t.text[StatusBarTexts::ModeString], "Packet VHF");
    EXPECT_EQ(t.text[StatusBarTexts::ConnectState], "Monitoring Radio Channel");
    EXPECT_EQ(t.text[StatusBarTexts::Elm], "R");
    EXPECT_FALSE(t.connectedIndicator);

    in.portOpen = true;
    station.linkState = 1;
    station.settings.dxCheck = true;
    in.contestMode = true;
    t = computeStatusBar(station, in, t);
    EXPECT_EQ(t.text[StatusBarTexts::Comport], "ON LINE");
    // R was there before; D comes from dxCheck and C from contestMode. Of the three, C alone
    // survives the change to Baudot below.
    EXPECT_EQ(t.text[StatusBarTexts::Elm], "RDC");
    EXPECT_TRUE(t.connectedIndicator);

    station.commMode = CommMode::Baudot;
    in.sarexMode = QStringLiteral("B");
    t = computeStatusBar(station, in, t);
    EXPECT_EQ(t.text[StatusBarTexts::Elm], "C") << "packet letters only in packet modes";
    EXPECT_EQ(t.text[StatusBarTexts::Rsx], "");
}

TEST(LinkStateText, TableValues)
{
    const LinkStateDetails d { "W1AW", "N0BBS", 3, 42 };
    EXPECT_EQ(linkStateText(1, d), "Connected with W1AW");
    EXPECT_EQ(linkStateText(2, d), "CONNECT in Progress: W1AW");
    EXPECT_EQ(linkStateText(7, d), "Auto CQ [3-42]");
    EXPECT_EQ(linkStateText(20, d), "Reading the mail on N0BBS");
    // A state without a wording of its own falls back to its number.
    EXPECT_EQ(linkStateText(18, d), "C=18");
}
