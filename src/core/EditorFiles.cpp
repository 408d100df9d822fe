/*
 * Holds the tables of editor file kinds and menu items, and turns a kind into a file dialog
 * filter. Menu items refer to a kind by its number, which editorFileFilter resolves to a table
 * entry. The open and save lists come from the same loop and differ in how many kinds they
 * include.
 */
#include "core/EditorFiles.h"

#include <QFileInfo>

// Order matters: kind n must sit at index n - 1, because the lookup uses the position and does not
// search. The save dialog takes the first 13 entries, so moving one across that border changes
// what it offers.
const std::array<EditorFileKind, 21> kEditorFileKinds { {
    { 1, "All files ", "*.*" },
    { 2, "Brag tapes ", "*.BRG" },
    { 3, "Capture files ", "*.RUN" },
    { 4, "Lurk files ", "*.LRK" },
    { 5, "Demo files ", "*.DMO" },
    { 6, "Directory files ", "*.DIR" },
    { 7, "Message Files ", "*.OUT" },
    { 8, "QTA Files", "*.QTA" },
    { 9, "CQ Files ", "*.CQ" },
    { 10, "BBS Files", "*.BBS" },
    { 11, "Text Files", "*.TXT" },
    { 12, "Configuration Files - SYS", "*.SYS" },
    { 13, "Configuration Files - INI", "*.INI" },
    { 14, "ELMER Files", "*.QSO" },
    { 15, "Macro Files", "*.MAC" },
    { 16, "Log files", "*.DBF" },
    { 17, "Sound files", "*.WAV" },
    { 18, "UUE Files", "*.UUE" },
    { 19, "Cabrillofiles", "*.LOG" },
    { 20, "ADIF Files", "*.ADI" },
    { 21, "Award Tab Files", "*.TAB" },
} };

// The second value is a kind number, not an index. Kinds 8, 16 and 17 have no item here.
const std::array<EditorMenuItem, 18> kEditMenuItems { {
    { "All Files [*.*]", 1 },
    { "BBS Files [*.BBS]", 10 },
    { "Brag Tapes [*.BRG]", 2 },
    { "Cabrillo Files [*.LOG]", 19 },
    { "Call Directory Files [*.DIR]", 6 },
    { "Capture Files [*.RUN]", 3 },
    { "Configuration Files [*.INI]", 13 },
    { "Configuration Files [*.SYS]", 12 },
    { "CQ Files [*.CQ]", 9 },
    { "Demo Files [*.DMO]", 5 },
    { "Elmer files [*.QSO]", 14 },
    { "Lurk Files [*.LRK]", 4 },
    { "Macro Files [*.MAC]", 15 },
    { "Message Files [*.OUT]", 7 },
    { "Text Files [*.TXT]", 11 },
    { "UUE Files [*.UUE]", 18 },
    { "ADIF files [*ADI]", 20 },
    { "Award tab Files [*.TAB]", 21 },
} };

const std::array<EditorMenuItem, 10> kFileTypeSubmenus { {
    { "Bragtapes", 2 },
    { "Call Directory Files", 6 },
    { "Capture Files", 3 },
    { "CQ Files", 9 },
    { "Demo Files", 5 },
    { "Elmer", 14 },
    { "Lurk Files", 4 },
    { "Macro Files", 15 },
    { "Message Files", 7 },
    { "Award Tab Files", 21 },
} };

QString editorFileFilter(int kind)
{
    // The range check comes before the subtraction is used as an index, so 0, negative and too
    // large kinds fall back to the first entry.
    const EditorFileKind& k = kind >= 1 && kind <= static_cast<int>(kEditorFileKinds.size())
        ? kEditorFileKinds[kind - 1]
        : kEditorFileKinds[0];
    const QString pattern = QString::fromLatin1(k.pattern);
    // "*.*" would leave out files without a dot; the dialog shows both cases.
    const QString patterns
        = k.kind == kAllFilesKind ? QStringLiteral("*") : pattern + QLatin1Char(' ') + pattern.toLower();
    return QString::fromLatin1(k.filterText) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

static QStringList filters(int count)
{
    QStringList out;
    // Starts at 1 and runs in order, so the filter at list position i belongs to kind i + 1.
    for (int kind = 1; kind <= count; ++kind)
        out << editorFileFilter(kind);
    return out;
}

QStringList editorOpenFilters()
{
    return filters(static_cast<int>(kEditorFileKinds.size()));
}

QStringList editorSaveFilters()
{
    // Ends with the *.INI kind; later ones such as *.MAC appear in the open dialog only.
    return filters(kSaveDialogKinds);
}

bool isNotebookFile(const QString& path)
{
    // The directory is ignored: a file of this name counts wherever it lies.
    return QFileInfo(path).fileName().compare(kNotebookFile, Qt::CaseInsensitive) == 0;
}
