#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

// Comma-separated text as spreadsheets and other programs exchange it
// (RFC 4180: fields with commas, quotes or line ends are quoted, a quote
// inside is doubled), read and written through libcsv.
//
// Reading is strict: a quote out of place or a quoted value that is never
// closed is an error naming its line, never a guess. Values are not trimmed.
// A file is UTF-8 (with or without a byte order mark) when its bytes are
// valid UTF-8, Latin-1 otherwise; CR LF, LF and CR all end a line.
namespace csv {

// What a file may hold before it is refused: garbage (a binary file, a
// runaway quote) must not take all memory or time.
struct Limits {
    qsizetype maxFields = 1024; // per row
    qsizetype maxRowBytes = 1024 * 1024; // one row with its quotes and line ends
    qint64 maxFileBytes = 64 * 1024 * 1024;
};

struct Row {
    int line = 0; // the file line the row starts on, 1-based
    QStringList fields;
};

struct Document {
    QList<Row> rows; // blank lines give no row
    bool utf8 = true; // false: the bytes were read as Latin-1
};

// Parses a whole buffer. On failure returns nullopt and a reason that names
// the line ("line 3: ...").
std::optional<Document> parse(const QByteArray& bytes, QString* error, const Limits& limits = {});
// Reads and parses a whole file; the reason also covers a file that cannot be read.
std::optional<Document> parseFile(const QString& path, QString* error, const Limits& limits = {});

// One row as UTF-8 with a CR LF line end. A field is quoted only when it must
// be: it holds a comma, a quote or a line end, or begins or ends with a blank
// (which readers that trim would lose).
QByteArray formatRow(const QStringList& fields);

// The UTF-8 byte order mark: spreadsheets take a file that starts with it as
// UTF-8 instead of the system's code page.
inline const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Writes rows to a device, the byte order mark first, in large pieces. Open
// a file Unbuffered: a buffered QFileDevice can drop a write that fails while
// it empties its buffer at close, and report the truncated file as written.
class Writer {
public:
    explicit Writer(QIODevice& out, bool byteOrderMark = true);
    ~Writer() { finish(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // False once the device refused a write (and for every row after it).
    bool writeRow(const QStringList& fields);
    // Writes what is still held; false when any write failed.
    bool finish();
    bool ok() const { return ok_; }

private:
    bool flush();

    QIODevice& out_;
    QByteArray pending_;
    bool ok_ = true;
    bool started_ = false;
    bool byteOrderMark_;
};

} // namespace csv
