// The interface choice shared by the two settings dialogs and the rules of
// the quick configure dialog's start-up and shut-down groups.
#include "config/Settings.h"
#include "station/InterfaceChoice.h"

#include <gtest/gtest.h>

using namespace interfacechoice;

// The two dialogs list the same interfaces in different orders. Soundcard is item 8 in the quick
// dialog but 0 in the settings dialog, and PK-900 is 1 in one and 3 in the other, so an index from
// one must not be used in the other. Unknown and empty names fall back to Soundcard.
TEST(InterfaceChoice, StoredInterfaceShowsItsItemInBothDialogs)
{
    struct Case {
        const char* tncName;
        bool kamXl;
        int quick;
        int settings;
        const char* quickCaption;
        const char* settingsCaption;
    };
    const Case cases[] = {
        { "PK232", false, 0, 1, "PK-232", "PK-232" },
        { "PK900", false, 1, 3, "PK-900", "PK-900" },
        { "PK88", false, 2, 2, "PK-88", "PK-88" },
        { "TNC2", false, 3, 4, "TNC2", "TNC2" },
        { "KAM", false, 4, 5, "KAM", "Kam" },
        { "KAM", true, 5, 6, "KAM (XL)", "Kam (XL)" },
        { "KPC3", false, 6, 7, "KPC-3", "KPC-3" },
        { "MFJ1278", false, 7, 8, "MFJ1278", "MFJ1278" },
        { "Soundcard", false, 8, 0, "Soundcard", "Soundcard" },
        { "pk232", false, 0, 1, "PK-232", "PK-232" }, // as the model is found: any case
        { "PK232", true, 0, 1, "PK-232", "PK-232" }, // the variant is the KAM's only
        { "****", false, 8, 0, "Soundcard", "Soundcard" },
        { "agw", false, 9, 9, "AGW (network)", "AGW (network)" },
        { "", false, 8, 0, "Soundcard", "Soundcard" },
    };
    const QStringList quick = quickCaptions();
    const QStringList settings = settingsCaptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tncName);
        EXPECT_EQ(quickIndexFor(c.tncName, c.kamXl), c.quick);
        EXPECT_EQ(settingsIndexFor(c.tncName, c.kamXl), c.settings);
        // value() returns an empty text for an index outside the list, so a wrong index fails the
        // comparison and does not crash.
        EXPECT_EQ(quick.value(c.quick), c.quickCaption);
        EXPECT_EQ(settings.value(c.settings), c.settingsCaption);
    }
}

TEST(InterfaceChoice, EveryItemStoresWhatShowsItAgain)
{
    for (int i = 0; i < int(kInterfaceCount); ++i) {
        SCOPED_TRACE(i);
        Settings s;
        // The flag starts at the wrong value for both KAM items: set for the plain KAM at 4 and
        // clear for the XL at 5. The choice must write it in each direction for the item to show
        // again.
        s.kamXl = i != 5;
        ASSERT_TRUE(chooseQuickInterface(s, i));
        EXPECT_EQ(quickIndexFor(s.tncName, s.kamXl), i);
        // Goes from the stored name to the settings index and back to the item, which ties the two
        // orders together.
        const std::optional<InterfaceItem> item = itemAtSettingsIndex(settingsIndexFor(s.tncName, s.kamXl));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->quickIndex, i);
    }
    Settings s;
    const Settings before = s;
    // An index just past either end is refused and the stored name is left alone.
    EXPECT_FALSE(chooseQuickInterface(s, int(kInterfaceCount)));
    EXPECT_FALSE(chooseQuickInterface(s, -1));
    EXPECT_EQ(s.tncName, before.tncName);
    EXPECT_FALSE(itemAtSettingsIndex(int(kInterfaceCount)));
}

TEST(InterfaceChoice, SoundcardStartsInPskAndBlanksTheTncStates)
{
    Settings s;
    // Stored to show that choosing the soundcard keeps the TNC shut-down state; the return to a
    // TNC at the end depends on it.
    s.shutDownState = 3;
    ASSERT_TRUE(chooseQuickInterface(s, 8));
    EXPECT_EQ(s.tncName, "Soundcard");
    EXPECT_EQ(s.tncStartUpMode, 12);
    const GroupsEnabled e = groupsEnabled(s);
    EXPECT_FALSE(e.startUp);
    EXPECT_FALSE(e.shutDown);
    EXPECT_FALSE(e.packetChannel);

    const QStringList blank = shutDownCaptions(true);
    // The list keeps its 7 entries and only the texts of 1 to 5 are emptied, so a list index still
    // equals the stored state.
    ASSERT_EQ(blank.size(), 7);
    EXPECT_EQ(blank[0], "Startup communications mode");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(blank[i].isEmpty()) << i;
    EXPECT_EQ(blank[6], "Active communications mode");
    const QStringList tnc = shutDownCaptions(false, QStringLiteral(" Packet VHF "));
    EXPECT_EQ(tnc.mid(1, 5),
        QStringList({ "VHF packet", "TNC off line", "Packet Standby", "Packet Standby Solo",
            "Packet mailbox active" }));
    // The spaces around the mode name are trimmed before it goes into the brackets.
    EXPECT_EQ(tnc[6], "Active mode [Packet VHF]");

    // Back to a TNC, the stored TNC state fixes the start-up mode again.
    ASSERT_TRUE(chooseQuickInterface(s, 3));
    // State 3 forces start-up mode 0, replacing the 12 left by the soundcard, and the start-up
    // group stays disabled because there is nothing to choose.
    EXPECT_EQ(s.tncStartUpMode, 0);
    EXPECT_FALSE(groupsEnabled(s).startUp);
    EXPECT_TRUE(groupsEnabled(s).shutDown);
}

// The TNC states tried here, 1, 3 and 5, force start-up mode 0 and disable that group. Items 0 and
// 6 leave the mode at 7 and the group enabled, and only 6 turns saveCurrentMode on.
TEST(InterfaceChoice, ShutDownItemsSetTheStartUp)
{
    struct Case {
        int item;
        bool saveCurrentMode;
        int startUpMode; // from 7
        bool startUpEnabled;
    };
    const Case cases[] = {
        { 0, false, 7, true },
        { 1, false, 0, false },
        { 3, false, 0, false },
        { 5, false, 0, false },
        { 6, true, 7, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Settings s;
        s.tncName = "PK232";
        s.tncStartUpMode = 7;
        // Starts as the opposite of the expected value, so the test passes only if the call really
        // writes it.
        s.saveCurrentMode = !c.saveCurrentMode;
        ASSERT_TRUE(chooseShutDownState(s, c.item));
        EXPECT_EQ(s.shutDownState, c.item);
        EXPECT_EQ(s.saveCurrentMode, c.saveCurrentMode);
        EXPECT_EQ(s.tncStartUpMode, c.startUpMode);
        EXPECT_EQ(groupsEnabled(s).startUp, c.startUpEnabled);
    }
    Settings s;
    EXPECT_FALSE(chooseShutDownState(s, 7));
    EXPECT_FALSE(chooseShutDownState(s, -1));
    EXPECT_EQ(s.shutDownState, 0);
}

// Start-up modes run from 0 to 20, and the packet channel can be chosen only for modes 0 and 1.
TEST(InterfaceChoice, RangesAreRefusedAndNotStored)
{
    Settings s;
    s.tncName = "TNC2";
    struct Case {
        int value;
        bool startUp;
        bool channelEnabled;
    };
    for (const Case& c : { Case { 0, true, true }, Case { 1, true, true }, Case { 2, true, false },
             Case { 20, true, false }, Case { 21, false, false }, Case { -1, false, false } }) {
        SCOPED_TRACE(c.value);
        // Reset for each row, so a refused value is seen to leave 1 in place.
        s.tncStartUpMode = 1;
        EXPECT_EQ(setStartUpMode(s, c.value), c.startUp);
        EXPECT_EQ(s.tncStartUpMode, c.startUp ? c.value : 1);
        // After a refusal the mode is still 1, where the channel is enabled, so the row's own
        // channel value is not used.
        EXPECT_EQ(groupsEnabled(s).packetChannel, c.startUp ? c.channelEnabled : true);
    }
    EXPECT_TRUE(setPacketChannelMode(s, 4));
    EXPECT_FALSE(setPacketChannelMode(s, 5));
    EXPECT_EQ(s.tncStartUpPacketChannelMode, 4);
    EXPECT_TRUE(setTimeoutDelay(s, 2000));
    EXPECT_FALSE(setTimeoutDelay(s, 2010));
    EXPECT_FALSE(setCrDelay(s, -10));
    EXPECT_EQ(s.tncTimeoutDelay, 2000);
    // Still the default, as the only attempt to set it was refused.
    EXPECT_EQ(s.terminalCrLfDelay, 200);
}

TEST(InterfaceChoice, CallsignMakesTheSelcallAndBadTextStoresNothing)
{
    Settings s;
    // The store functions return the reason for a refusal, and an empty text means the value was
    // stored. Outer spaces are trimmed and letters raised, but the space inside "G4 ABC" below is
    // refused.
    EXPECT_TRUE(storeCallsign(s, QStringLiteral(" g4abc ")).isEmpty());
    EXPECT_EQ(s.myCallsign, "G4ABC");
    EXPECT_EQ(s.mySelcall.size(), 4);
    EXPECT_NE(s.mySelcall, "QAAA");
    const Settings stored = s;
    for (const char* bad : { "", "G4 ABC", "G4ABC/PORTABLE", "G4ABC!" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(storeCallsign(s, QString::fromLatin1(bad)).isEmpty());
        // Both fields are compared because the selcall is derived from the callsign; a refusal
        // must not change one without the other.
        EXPECT_EQ(s.myCallsign, stored.myCallsign);
        EXPECT_EQ(s.mySelcall, stored.mySelcall);
    }
    // A typed selcall replaces the derived one. An asterisk is accepted, while a fifth letter or a
    // hyphen is refused.
    EXPECT_TRUE(storeSelcall(s, QStringLiteral("gab*")).isEmpty());
    EXPECT_EQ(s.mySelcall, "GAB*");
    EXPECT_FALSE(storeSelcall(s, QStringLiteral("GABCD")).isEmpty());
    EXPECT_FALSE(storeSelcall(s, QStringLiteral("G-B")).isEmpty());
    EXPECT_EQ(s.mySelcall, "GAB*");
}

TEST(InterfaceChoice, CoordinatesParseOrSayWhy)
{
    struct Case {
        const char* text;
        bool latitude;
        std::optional<double> value;
    };
    // A comma works as the decimal point, and latitude includes 90 itself. "nan" needs its own row
    // because comparisons with NaN are false, so a simple range check can let it through.
    // Longitude accepts 359 as well as negative values, but not -180.5.
    const Case cases[] = {
        { " 51.50", true, 51.5 },
        { "-33,9", true, -33.9 },
        { "90", true, 90.0 },
        { "90.01", true, std::nullopt },
        { "north", true, std::nullopt },
        { "", true, std::nullopt },
        { "nan", true, std::nullopt },
        { "-0.12", false, -0.12 },
        { "359", false, 359.0 },
        { "-180.5", false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Coordinate got = c.latitude ? parseLatitude(QString::fromLatin1(c.text))
                                          : parseLongitude(QString::fromLatin1(c.text));
        EXPECT_EQ(got.value, c.value);
        // Exactly one of the two is filled: a value without an error, or an error without a value.
        EXPECT_EQ(got.error.isEmpty(), c.value.has_value());
    }
    // Two decimals, rounded. The leading space in " 5.00" does no harm when the text is read back,
    // as the first case above shows.
    EXPECT_EQ(coordinateText(5.0), " 5.00");
    EXPECT_EQ(coordinateText(-123.456), "-123.46");
}

TEST(InterfaceChoice, PortUsedByTheRadioIsAllocated)
{
    Settings s;
    s.radioPort = 3;
    s.pskComPort = 1;
    EXPECT_TRUE(portAllocated(s, 3));
    EXPECT_FALSE(portAllocated(s, 1)) << "the keying port serves the soundcard, which needs no TNC port";
    EXPECT_FALSE(portAllocated(s, 2));
    s.radioPort = 0;
    s.pskComPort = 0;
    // The radio port and the asked port are both 0 here, so a plain comparison would call it
    // taken.
    EXPECT_FALSE(portAllocated(s, 0)) << "none is never taken";
    EXPECT_EQ(portAllocatedMessage(3), "Serial Port 3 already allocated");
    EXPECT_FALSE(validTncPort(9));
}
