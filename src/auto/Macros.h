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

// The brag tape, CQ file and macro file a mode uses: with mode files on the
// mode's own files where they exist, else "halvix.brg", "halvix.cq" and
// "halvix.mac"; always in the station directory.
struct ModeFiles {
    QString brag;
    QString cq;
    QString macro;
};
ModeFiles modeFilesFor(CommMode mode, bool separateModeFiles, const QString& stationDir);
QString macroFileForMode(CommMode mode, bool separateModeFiles, const QString& stationDir);

struct Station;
// SelectModeFiles: the station's brag tape, CQ file and "Macro File" for its
// mode; run after every change of mode or of the mode-files switch, so a
// macro file loaded by hand holds only until then.
void SelectModeFiles(Station& station);
