#pragma once
#include <QByteArray>
#include <QString>

// Station text files come from Windows as often as from here: Latin-1 or
// UTF-8, CR LF or LF. A file is read as UTF-8 when its bytes are valid UTF-8
// and as Latin-1 otherwise, and written back as it was read.
enum class TextEncoding { Utf8, Latin1 };
enum class LineEnd { CrLf, Lf };

// Checks UTF-8 a piece at a time, so a file never has to be held whole.
// Overlong forms, surrogates and code points beyond U+10FFFF are invalid.
class Utf8Validator {
public:
    void feed(const char* data, qsizetype size);
    void feed(const QByteArray& bytes) { feed(bytes.constData(), bytes.size()); }
    // After the last piece: true when everything fed was valid UTF-8.
    bool valid() const { return !failed_ && pending_ == 0; }
    bool failed() const { return failed_; }

private:
    int pending_ = 0; // continuation bytes still expected
    unsigned char lower_ = 0x80; // bounds of the next continuation byte
    unsigned char upper_ = 0xBF;
    bool failed_ = false;
};

class TextFile {
public:
    // Text with '\n' line ends, as a text widget holds it.
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    // A new file gets the station's Windows line ends.
    LineEnd lineEnd = LineEnd::CrLf;
    bool byteOrderMark = false;

    static TextFile fromBytes(const QByteArray& bytes);
    // The bytes of `text` in the file's encoding and line ends. Only valid
    // when firstUnencodable() is -1.
    QByteArray toBytes() const;
    // Index in `text` of the first character the encoding cannot hold, or -1.
    qsizetype firstUnencodable() const;

    // False with the system's reason when the file cannot be read.
    bool load(const QString& path, QString* reason);
    // Writes a temporary file beside `path`, flushes it and renames it over
    // the old one: on any failure the old file stays whole. The caller checks
    // firstUnencodable() first; characters the encoding cannot hold are refused.
    bool save(const QString& path, QString* reason) const;
};
