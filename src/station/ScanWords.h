#pragma once
// The BBS zapp's scan words as the settings dialog edits them: 17 slots of
// at most 12 characters, empty slots allowed.
#include <QByteArray>
#include <QList>
#include <array>

namespace scanwords {

constexpr int kSlots = 17;
constexpr int kLength = 12;
using Slots = std::array<QByteArray, kSlots>;

// The words in use, sorted without regard to case, as the list shows them.
QList<QByteArray> listed(const Slots& words);

enum class Added {
    Stored, // in the first empty slot
    Ignored, // blank, or already in a slot
    Full, // every slot is in use
};

// A typed word (cut to kLength) goes into the first empty slot unless it
// equals a slot; a blank word would mark every line, so it is never stored.
Added add(Slots& words, QByteArray word);

} // namespace scanwords
