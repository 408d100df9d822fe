// The scan word rule of the settings dialog's BBS Zapp page.
#include "station/ScanWords.h"

#include <gtest/gtest.h>

using namespace scanwords;

TEST(ScanWords, TypedWordGoesIntoTheFirstEmptySlotUnlessItIsThere)
{
    Slots words;
    words[0] = "QST";
    words[2] = "dx";
    struct Case {
        const char* word;
        Added result;
        int slot; // where it went, -1: nowhere
    };
    const Case cases[] = {
        { "DX", Added::Stored, 1 }, // another word: capitals count, as when scanning
        { "QST", Added::Ignored, -1 }, { "dx", Added::Ignored, -1 }, { "", Added::Ignored, -1 },
        { "   ", Added::Ignored, -1 }, { "SATELLITES-AND-MORE", Added::Stored, 3 }, // cut to 12
        { "SATELLITES-A", Added::Ignored, -1 }, // the same word once cut
    };
    for (const Case& c : cases) {
        const Slots before = words;
        EXPECT_EQ(add(words, c.word), c.result) << c.word;
        if (c.slot < 0) {
            EXPECT_EQ(words, before) << c.word;
        } else {
            EXPECT_EQ(words[std::size_t(c.slot)], QByteArray(c.word).left(kLength)) << c.word;
        }
    }
    EXPECT_EQ(listed(words), QList<QByteArray>({ "DX", "dx", "QST", "SATELLITES-A" }));
}

TEST(ScanWords, AllSeventeenInUseStoresNothing)
{
    Slots words;
    for (int i = 0; i < kSlots; ++i)
        words[std::size_t(i)] = "W" + QByteArray::number(i);
    const Slots before = words;
    EXPECT_EQ(add(words, "NEWONE"), Added::Full);
    EXPECT_EQ(words, before);
    EXPECT_EQ(listed(words).size(), kSlots);
    // A word already there is ignored before the words are counted.
    EXPECT_EQ(add(words, "W3"), Added::Ignored);
}
