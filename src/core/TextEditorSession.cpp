/*
 * Keeps a text editor's file name, encoding and line ends between loading and saving, while the
 * text itself stays with the caller. Opening takes these from the file, and both ways of saving
 * end in write, which applies them to the text passed in. The session changes only after a load or
 * save has succeeded.
 */
#include "core/TextEditorSession.h"

#include "core/EditorFiles.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

QString TextEditorSession::caption() const
{
    return untitled() ? name_ : QFileInfo(name_).fileName();
}

bool TextEditorSession::notebook() const
{
    return !untitled() && isNotebookFile(name_);
}

void TextEditorSession::reset()
{
    name_ = kUntitled;
    format_ = TextFile();
}

std::optional<QString> TextEditorSession::open(const QString& path)
{
    // Loaded into a local object, so a failure leaves the name and format in force as they were.
    TextFile file;
    if (QFileInfo::exists(path)) {
        QString reason;
        if (!file.load(path, &reason)) {
            prompter_.error(
                QStringLiteral("Opening ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
            return std::nullopt;
        }
    }
    name_ = path;
    format_ = file;
    format_.text.clear();
    return file.text;
}

bool TextEditorSession::save(const QString& text)
{
    if (!untitled())
        return write(name_, text);
    // Without a chooser set, saving an untitled text counts as cancelled.
    const QString path = chooseSaveName ? chooseSaveName() : QString();
    return !path.isEmpty() && write(path, text);
}

bool TextEditorSession::saveAs(const QString& path, const QString& text)
{
    return !path.isEmpty() && write(path, text);
}

bool TextEditorSession::write(const QString& path, const QString& text)
{
    // A copy, so that a refused question or a failed save does not leave the session switched to
    // UTF-8.
    TextFile file = format_;
    file.text = text;
    const QString shown = QDir::toNativeSeparators(path);
    if (const qsizetype at = file.firstUnencodable(); at >= 0) {
        // Writing '?' in its place would lose the character without a word.
        const QString character = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
        if (!prompter_.confirm(shown + QStringLiteral(" is a Latin-1 file and cannot hold \"") + character
                + QStringLiteral("\" and other characters typed. Save it as UTF-8?")))
            return false;
        file.encoding = TextEncoding::Utf8;
    }
    QString reason;
    if (!file.save(path, &reason)) {
        prompter_.error(QStringLiteral("Error saving ") + shown + QStringLiteral(": ") + reason);
        return false;
    }
    // Save As thus makes the new path the name in force.
    name_ = path;
    format_ = file;
    format_.text.clear();
    return true;
}

bool TextEditorSession::settleChanges(bool modified, const QString& text)
{
    // Answering No also gives true: the caller may then drop the text.
    if (!modified || !prompter_.confirm(changedQuestion(name_)))
        return true;
    return save(text);
}
