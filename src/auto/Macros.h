#pragma once
#include "core/CommMode.h"

#include <QByteArray>
#include <QString>
#include <array>

// One macro button: caption (10 characters shown), hint and text. A text
// that begins with "#F" names a file to send instead.
struct MacroButton {
    QByteArray caption;
    QByteArray hint;
    QByteArray text;

    enum class Kind { Text, File, Sound };
    Kind kind() const;
    QByteArray shownCaption(int index) const; // "Macro n" when unset
    QByteArray fileName() const { return text.mid(2).trimmed(); }
};

struct MacroSet {
    std::array<MacroButton, 10> buttons;
};

// Reads a ".mac" file (sections "Macro 1" .. "Macro 10", keys "Caption",
// "Hint", "Text"). False, with `set` untouched, when the file cannot be read
// or is not a macro file (binary bytes, or text without any macro section).
bool loadMacroFile(const QString& path, MacroSet& set);

// What reading the macro file in use found.
enum class MacroFileState { Loaded, Missing, Unreadable };
// LoadMacros without the window. A missing file empties the buttons: they
// would otherwise send the texts of the file before it. A file that cannot
// be read leaves them as they were.
MacroFileState loadMacrosInUse(const QString& path, MacroSet& set);

// The macro file a mode uses: with mode files on the mode's own file when it
// exists, else "halvix.mac"; always in the station directory.
QString macroFileForMode(CommMode mode, bool separateModeFiles, const QString& stationDir);
