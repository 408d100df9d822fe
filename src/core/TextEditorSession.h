#pragma once
#include "platform/TextFile.h"

#include <QString>
#include <functional>
#include <optional>

class Prompter;

// What the text editor does with its file, without the window: the name in
// force, the encoding and line ends the file was read with, saving and the
// question about unsaved changes.
class TextEditorSession {
public:
    static inline const QString kUntitled = QStringLiteral(" [Untitled] ");

    explicit TextEditorSession(Prompter& prompter)
        : prompter_(prompter)
    {
    }

    // Asks for the name to save under (the save dialog); empty when cancelled.
    std::function<QString()> chooseSaveName;

    const QString& name() const { return name_; }
    bool untitled() const { return name_ == kUntitled; }
    // The window caption: the file name without its folder.
    QString caption() const;
    bool notebook() const;
    TextEncoding encoding() const { return format_.encoding; }
    LineEnd lineEnd() const { return format_.lineEnd; }

    // New: no name, a new file's encoding and line ends.
    void reset();
    // The text of `path` for the memo. A file that does not exist gives an
    // empty text (saving creates it); one that cannot be read shows
    // "Opening " + name and gives nothing, the session unchanged.
    std::optional<QString> open(const QString& path);
    // Save: under the name in force, asking for one when there is none.
    // False when nothing was written (cancelled, refused or failed; the
    // failure shown as "Error saving " + name + ": " + reason).
    bool save(const QString& text);
    bool saveAs(const QString& path, const QString& text);
    // Before New, Open and closing: with the memo modified, asks
    // name + " has changed. Save?"; Yes saves. False when the memo must keep
    // its text because that save did not happen.
    bool settleChanges(bool modified, const QString& text);

    static QString changedQuestion(const QString& name)
    {
        return name + QStringLiteral(" has changed. Save?");
    }

private:
    bool write(const QString& path, const QString& text);

    Prompter& prompter_;
    QString name_ = kUntitled;
    TextFile format_; // its text unused: the encoding and line ends in force
};
