#pragma once
// The table of every configuration key: its section, name, value form,
// capacity and the setting it fills. The table is in write order, which is
// also the read order: of two keys that fill the same setting, the later one
// wins on reading.
#include "config/Settings.h"

#include <span>
#include <variant>

namespace ConfigKeys {

enum class Kind {
    Bool,
    Int,
    Text, // QByteArray, cut to capacity on reading
    Path, // QString (Latin-1 in the file), cut to capacity on reading
    Real, // two decimals
    Colour, // colour name or "$" + eight hex digits
    IntColour, // colour as a decimal int
    FontStyle, // 1 for bold, 0 otherwise
    Band, // band table row
    IcomAddress, // two hex digits
    VariousParameters, // positional options, see ConfigFormat
};

enum Flag : unsigned {
    None = 0,
    ReadOnly = 1, // read, never written (an older name or a key the program does not change)
    TrimOnRead = 2, // spaces around the value are dropped on reading
    FileNameOnly = 4, // only the file name of the path is written
};

using Field = std::variant<bool& (*)(Settings&), int& (*)(Settings&), QByteArray& (*)(Settings&),
    QString& (*)(Settings&), double& (*)(Settings&), ColourValue& (*)(Settings&), BandRow& (*)(Settings&)>;

struct Key {
    const char* section;
    const char* name;
    Kind kind;
    int capacity; // text(N); 0: no limit
    unsigned flags;
    Field field;
};

std::span<const Key> all();
// The key the program writes under that section and name (case ignored);
// null when there is none. An older name that is only read is not found.
const Key* find(const char* section, const char* name);

} // namespace ConfigKeys
