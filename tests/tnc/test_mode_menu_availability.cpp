// What each model offers of the Modes menu and the mode controls.
#include "tnc/ModeMenuAvailability.h"
#include "tnc/ModeSwitch.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {
// Builds std::string values so that the comparison goes by text and not by pointer. A set drops
// duplicates, so a caption listed twice shows only in the size check below.
std::set<std::string> captions(const std::vector<const char*>& list)
{
    return { list.begin(), list.end() };
}

const std::set<std::string> kHf = { "Baudot", "Morse (CW)", "AMTOR-Monitor", "AMTOR Standby", "ASCII",
    "Pactor Standby", "Pactor Monitor", "Navtex", "Signal" };

// Starts from a copy of kHf, so the soundcard's expected set stays in step with it: nine captions
// plus the two packet ones, eleven in all.
std::set<std::string> hfAndPacket()
{
    std::set<std::string> all = kHf;
    all.insert({ "Packet HF", "Packet VHF" });
    return all;
}
} // namespace

TEST(ModeMenuAvailability, EachModelOffersItsModesAndControls)
{
    struct Row {
        TncModel model;
        std::set<std::string> disabled;
        bool gtor, signal, disc, connected, autoCq, closesPort, psk;
    };
    using M = TncModel;
    // model, disabled items, GTOR, Signal, Disc, connected control, Auto CQ, closes port, PSK
    const Row rows[] = {
        { M::PK88, {}, false, true, true, true, true, false, false },
        { M::PK232, {}, false, true, true, true, true, false, false },
        { M::PK900, {}, false, true, true, true, true, false, false },
        { M::KAM, {}, true, false, true, true, true, false, false },
        { M::MFJ1278, {}, false, true, false, true, false, false, false },
        { M::TNC2, kHf, false, true, true, true, true, false, false },
        { M::KPC3, kHf, false, true, true, true, true, false, false },
        { M::Soundcard, hfAndPacket(), false, true, false, false, true, true, true },
        { M::Agw, kHf, false, true, true, true, true, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(tncNameOf(r.model).constData());
        const ModeMenuAvailability a = modeMenuAvailability(r.model);
        EXPECT_EQ(captions(a.disabledModes), r.disabled);
        EXPECT_EQ(a.disabledModes.size(), r.disabled.size()) << "no caption twice";
        EXPECT_EQ(a.gtorVisible, r.gtor);
        EXPECT_EQ(a.signalVisible, r.signal);
        EXPECT_EQ(a.discVisible, r.disc);
        EXPECT_EQ(a.connectedControlVisible, r.connected);
        EXPECT_EQ(a.autoCqVisible, r.autoCq);
        EXPECT_EQ(a.closesTncPort, r.closesPort);
        EXPECT_EQ(a.pskEnabled, r.psk);
        // Only the network TNC says why: a serial model's items go with its hardware.
        EXPECT_EQ(QByteArray(a.disabledWhy).isEmpty(), r.model != M::Agw);
    }
}

// The window looks the items up by caption: one it lacks would not be found.
TEST(ModeMenuAvailability, DisabledItemsAreModesMenuItemsButNeverPsk)
{
    std::set<std::string> menu;
    for (const ModeMenuItem& item : modeMenuItems())
        menu.insert(item.caption);
    for (int m = 0; m <= static_cast<int>(TncModel::Agw); ++m) {
        SCOPED_TRACE(m);
        for (const char* caption : modeMenuAvailability(static_cast<TncModel>(m)).disabledModes) {
            EXPECT_TRUE(menu.count(caption)) << caption;
            EXPECT_STRNE(caption, "PSK") << "PSK follows pskEnabled when the menu opens";
        }
    }
}
