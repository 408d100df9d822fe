#pragma once
#include "platform/TextFile.h"

#include <QFile>
#include <algorithm>

// Reads a text file one line at a time, whatever its size: sending and
// playback step through files far larger than memory should hold. Opening
// scans the file once, a block at a time, to learn its encoding (as
// TextFile). A line ends at LF, CR LF or a lone CR; a line longer than the
// limit comes out in pieces, so nothing is lost and nothing grows unbounded.
class TextLineReader {
public:
    enum class Status { Line, End, Error };
    static constexpr qsizetype kBlockSize = 64 * 1024;
    static constexpr qsizetype kDefaultMaxLineBytes = 64 * 1024;

    TextLineReader() = default;
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // False with errorString() when the file cannot be opened or scanned.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // The next line without its line end. End once the file is through
    // (a file cut short while being read simply ends there); Error when
    // reading failed.
    Status next(QString& line);
    // Whether the line next() last gave was cut for length (more follows).
    bool lineWasCut() const { return cut_; }
    // Passes over what is left of a cut line without keeping it, so a
    // reader that wants only the head of a long line holds no more of it.
    Status skipRestOfLine();

    TextEncoding encoding() const { return encoding_; }
    // Size when opened, and the bytes taken so far (for a progress gauge).
    qint64 size() const { return size_; }
    qint64 position() const { return consumed_; }
    QString errorString() const { return error_; }
    QString fileName() const { return file_.fileName(); }
    // At least 8 bytes, so a piece always holds a whole UTF-8 character.
    void setMaxLineBytes(qsizetype bytes) { maxLineBytes_ = std::max<qsizetype>(bytes, 8); }

private:
    bool fill();
    QString decode(const QByteArray& bytes) const;

    QFile file_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QByteArray block_;
    qsizetype at_ = 0; // next unread byte in block_
    QByteArray line_;
    qint64 size_ = 0;
    qint64 consumed_ = 0;
    qsizetype maxLineBytes_ = kDefaultMaxLineBytes;
    bool afterCr_ = false; // an LF right after a CR ends no second line
    bool atEnd_ = false;
    bool failed_ = false;
    bool cut_ = false;
    QString error_;
};
