#pragma once
// Uuencoding of the pictures we exchange (".UUE" text files).
//
// Encoded file: "begin 664 NAME", data lines of up to 45 bytes (a length
// character, then 4 characters per 3 bytes, value 0 written as "`"), a lone
// "`" line and "end", each ended by "\n". The decoder also takes "\r\n".
//
// Decoded files get one plain name in the folder the caller gives, never
// replace a file there (a numbered name is chosen instead) and appear only
// when whole: a failed decode leaves nothing behind.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

struct UuResult {
    bool ok = false;
    QString message; // empty when ok
    QString path; // the file written when ok
};

// Bytes done and the total; returning false cancels ("Conversion cancelled").
using UuProgress = std::function<bool(qint64 done, qint64 total)>;

// No limit on the decoded size.
inline constexpr qint64 kUuNoLimit = -1;

// Encodes `source` into `target` (empty: "<source without extension>.uue"
// beside it), replacing the target atomically.
UuResult uuEncodeFile(const QString& source, const QString& target = {}, const UuProgress& progress = {});

// Decodes the first uuencoded file in `uue` into `targetFolder` (made when
// missing). `maxBytes` limits the decoded size (kUuNoLimit: none).
UuResult uuDecodeFile(const QString& uue, const QString& targetFolder, qint64 maxBytes = kUuNoLimit,
    const UuProgress& progress = {});

// The whole encoded text of `data` under `name` (only its last path
// component is written, without control characters).
QByteArray uuEncode(QByteArrayView data, const QString& name);

struct UuDecoded {
    bool ok = false;
    QString message;
    QString name; // the header's name reduced to one plain component
    QByteArray data;
};
UuDecoded uuDecode(QByteArrayView text, qint64 maxBytes = kUuNoLimit);

// A name from elsewhere reduced to one plain file name: the text after the
// last "/" or "\\", without control characters. Empty when nothing usable is
// left ("", "." or "..").
QString uuPlainFileName(QStringView name);

class UuLineDecoder;

// Decodes a uuencoded file arriving line by line into `targetFolder`, with
// the name rules and size limit of uuDecodeFile. Lines before "begin " are
// passed over. Destroying it before finish() leaves nothing behind.
class UuStreamDecoder {
public:
    enum class Status {
        Searching, // no "begin " line yet
        Data, // inside the data
        Ended, // the "end" line came: finish() writes the file
        Failed, // see finish() for the message
    };

    explicit UuStreamDecoder(QString targetFolder, qint64 maxBytes = kUuNoLimit);
    ~UuStreamDecoder();
    UuStreamDecoder(const UuStreamDecoder&) = delete;
    UuStreamDecoder& operator=(const UuStreamDecoder&) = delete;

    // One line, with or without its "\n" or "\r\n". Lines after the end (or
    // a failure) are ignored.
    Status feedLine(QByteArrayView line);
    Status status() const;
    // The decoded file's plain name once the header has been read.
    QString name() const;
    // Stops the decoding: finish() reports "Conversion cancelled".
    void cancel();

    // The input is over: puts the file in place if it ended properly,
    // otherwise returns the message ("Abnormal end" for a file cut short).
    // Only the first call acts; later ones repeat its result.
    UuResult finish();

private:
    bool openOutput();
    bool flushOutput();
    void fail(const QString& reason);

    QString folder_;
    std::unique_ptr<UuLineDecoder> lines_;
    struct Output;
    std::unique_ptr<Output> out_;
    bool finished_ = false;
    UuResult result_;
};
