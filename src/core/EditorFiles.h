#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The kinds of station file the text editor's file dialogs offer, and the
// main window's menu items that pass one.
struct EditorFileKind {
    int kind;
    const char* filterText;
    const char* pattern;
};
extern const std::array<EditorFileKind, 21> kEditorFileKinds;
constexpr int kAllFilesKind = 1;
// The save dialog offers only the first ones.
constexpr int kSaveDialogKinds = 13;

// A file dialog filter ("Brag tapes  (*.BRG *.brg)"); an unknown kind is all files.
QString editorFileFilter(int kind);
QStringList editorOpenFilters();
QStringList editorSaveFilters();

struct EditorMenuItem {
    const char* caption;
    int kind;
};
// File > Edit: one item per file type.
extern const std::array<EditorMenuItem, 18> kEditMenuItems;
// The File submenus of a file type, each with its Edit and Print items.
extern const std::array<EditorMenuItem, 10> kFileTypeSubmenus;

// The notebook, edited on yellow.
inline const QString kNotebookFile = QStringLiteral("hal-vix.txt");
bool isNotebookFile(const QString& path);
