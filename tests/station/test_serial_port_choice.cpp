// The settings dialog's port rules without its widgets: which user may take
// a port, the radio's parity and type as stored, the Icom address.
#include "config/Settings.h"
#include "station/SerialPortChoice.h"

#include <gtest/gtest.h>

using namespace serialports;

// Each case starts from fresh Settings with TNC 3, radio 5 and keying port 1. A refusal clears the
// asking user's own port and leaves the other two: the TNC asking for 5 ends at 0 while the radio
// keeps 5.
TEST(SerialPortChoice, APortOfAnotherUserIsRefusedAndLeavesNone)
{
    struct Case {
        PortUser user;
        int chosen;
        bool accepted;
        int tnc, radio, psk; // afterwards, from TNC 3, radio 5, PSK 1
    };
    // The rule is not the same for each user. TNC and keying port may share a number, but the
    // radio shares with neither: it is refused 3 and 1, and both others are refused 5. Zero is
    // accepted as no port.
    const Case cases[] = {
        { PortUser::Tnc, 5, false, 0, 5, 1 },
        { PortUser::Tnc, 1, true, 1, 5, 1 }, // the keying port serves the soundcard only
        { PortUser::Tnc, 3, true, 3, 5, 1 }, // its own port again
        { PortUser::Tnc, 8, true, 8, 5, 1 },
        { PortUser::Radio, 3, false, 3, 0, 1 },
        { PortUser::Radio, 1, false, 3, 0, 1 },
        { PortUser::Radio, 2, true, 3, 2, 1 },
        { PortUser::PskKeying, 3, true, 3, 5, 3 }, // and the TNC works without it
        { PortUser::PskKeying, 5, false, 3, 5, 0 },
        { PortUser::PskKeying, 0, true, 3, 5, 0 },
        { PortUser::Radio, 0, true, 3, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.user) << " " << c.chosen);
        Settings s;
        s.comPort = 3;
        s.radioPort = 5;
        s.pskComPort = 1;
        const PortChoice r = choosePort(s, c.user, c.chosen);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.refusal.isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(r.refusal, QStringLiteral("Serial Port %1 already allocated").arg(c.chosen));
        }
        EXPECT_EQ(s.comPort, c.tnc);
        EXPECT_EQ(s.radioPort, c.radio);
        EXPECT_EQ(s.pskComPort, c.psk);
        // The returned port must match what was stored, so after a refused clash it is 0, not the
        // number asked for.
        EXPECT_EQ(r.port, portOf(s, c.user));
    }

    // Outside 0 to 8: nothing changes, and nothing is said.
    Settings s;
    s.radioPort = 4;
    // Unlike a clash, an out-of-range number keeps the old port 4 and gives no text. An empty
    // refusal therefore does not mean success; callers must look at accepted.
    const PortChoice r = choosePort(s, PortUser::Radio, 9);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(s.radioPort, 4);
}

TEST(SerialPortChoice, IcomAddressIsExactlyTwoHexDigits)
{
    struct Case {
        const char* typed;
        int value; // -1: refused
    };
    // Outer blanks are dropped before the length counts. "+1" has two characters and a number
    // parser would take it as 1, so both characters must be hex digits.
    const Case cases[] = {
        { "5E", 0x5E },
        { "5e", 0x5E },
        { " 00 ", 0x00 },
        { "FF", 0xFF },
        { "G1", -1 },
        { "5", -1 },
        { "123", -1 },
        { "+1", -1 },
        { "", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const IcomAddress a = parseIcomAddress(QString::fromLatin1(c.typed));
        // Address 00 is valid, so a refusal is a missing value, not a zero one.
        EXPECT_EQ(a.value.value_or(-1), c.value);
        EXPECT_EQ(a.error.isEmpty(), c.value >= 0);
    }
    EXPECT_EQ(icomAddressText(0x0A), "0A");
    EXPECT_EQ(icomAddressText(0x5E), "5E");
}

TEST(SerialPortChoice, StoredRadioTextsShowTheirItems)
{
    // Case and outer blanks do not matter in the stored text, and an unknown text falls back to
    // item 0.
    EXPECT_EQ(radioTypeItem("icom"), 2);
    EXPECT_EQ(radioTypeItem(" Hamlib"), 3);
    EXPECT_EQ(radioTypeItem("Yaesu"), 0) << "a type the radio control does not know is none";
    EXPECT_EQ(radioParityItem("E"), 2);
    EXPECT_EQ(radioParityItem("X"), 0);
    // Going from item to stored text and back must give the same item, so two captions can never
    // share one stored text.
    for (int i = 0; i < radioParityCaptions().size(); ++i)
        EXPECT_EQ(radioParityItem(radioParityText(i)), i);
    for (int i = 0; i < tncParityCaptions().size(); ++i)
        EXPECT_EQ(tncParityItem(tncParityLetter(i)), i);
}
