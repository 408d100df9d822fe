/*
 * Turns bytes into uuencoded text and back, in memory or from file to file. Both ways of decoding
 * feed lines to UuLineDecoder, which holds the state machine, the first error and the byte count.
 * uuDecode() keeps the bytes in memory, while UuStreamDecoder gathers them, writes them to a
 * temporary file and gives that its final name in finish(); uuDecodeFile() cuts a file into lines
 * for it. Encoding goes through encodeBody(), whose callers must pass multiples of 45 bytes until
 * the last piece, or a short line would land in the middle.
 */
#include "auto/UuCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qsizetype kLineBytes = 45; // a full data line
// Must stay a multiple of kLineBytes: 45 * 23302 = 1048590 bytes, which become 23302 full lines.
constexpr qsizetype kEncodeBlock = kLineBytes * 23302; // about 1 MB of source a read
constexpr qsizetype kDecodeBlock = 4 << 20; // bytes of a ".UUE" file a read
constexpr qsizetype kFlushBytes = 1 << 20; // decoded bytes gathered before a write
// Longer lines are cut here: no meaningful line comes near it, and a file
// without line ends must not be gathered whole.
constexpr qsizetype kMaxLine = 64 << 10;
constexpr int kMaxNumbered = 9999;

const QString kNothingToDecode = QStringLiteral("Nothing to decode.");
const QString kIncompleteHeader = QStringLiteral("Incomplete header");
const QString kBlankLine = QStringLiteral("Blank line in file");
const QString kIllegalCharacter = QStringLiteral("Illegal character in line.");
const QString kLineTooShort = QStringLiteral("Line too short.");
const QString kAbnormalEnd = QStringLiteral("Abnormal end");
const QString kCancelled = QStringLiteral("Conversion cancelled");
const QString kTooLarge = QStringLiteral("File too large");

// 6-bit value to character: value 0 as the grave accent, never a space, so
// no data line ends in blanks that a mailer or terminal might strip.
constexpr std::array<char, 64> kEncode = [] {
    std::array<char, 64> t {};
    t[0] = '`';
    for (int v = 1; v < 64; ++v)
        t[v] = char(v + 32);
    return t;
}();

// Character to 6-bit value; 0x80 marks a character outside 32..96.
constexpr std::array<unsigned char, 256> kDecode = [] {
    std::array<unsigned char, 256> t {};
    // Space and grave accent both decode to 0, as (96 - 32) & 63 = 0. Valid values stay below 64,
    // so bit 7 is free for the mark and several values can be ORed and tested at once.
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 32 && c <= 96) ? (unsigned char)((c - 32) & 63) : 0x80;
    return t;
}();

// Appends one data line of n (1..45) bytes.
char* encodeLine(const unsigned char* s, qsizetype n, char* d)
{
    *d++ = kEncode[n];
    // End of the complete groups of three: for n = 5 it is s + 3, and two bytes are left for the
    // padded group.
    const unsigned char* const whole = s + n / 3 * 3;
    for (; s < whole; s += 3) {
        // Three bytes become four 6-bit values: "Cat" is 0x436174, which splits into 16, 54, 5, 52
        // and is written "0V%T".
        const unsigned v = unsigned(s[0]) << 16 | unsigned(s[1]) << 8 | s[2];
        d[0] = kEncode[v >> 18];
        d[1] = kEncode[(v >> 12) & 63];
        d[2] = kEncode[(v >> 6) & 63];
        d[3] = kEncode[v & 63];
        d += 4;
    }
    // s[1] is read only when two bytes are left, so the source is not overrun. The group still
    // takes four characters; the length character tells the decoder how many bytes count.
    if (const qsizetype rest = n % 3) {
        // The last group is padded with zero bits.
        const unsigned v = unsigned(s[0]) << 16 | (rest == 2 ? unsigned(s[1]) << 8 : 0u);
        d[0] = kEncode[v >> 18];
        d[1] = kEncode[(v >> 12) & 63];
        d[2] = kEncode[(v >> 6) & 63];
        d[3] = kEncode[v & 63];
        d += 4;
    }
    *d++ = '\n';
    return d;
}

qsizetype encodedSize(qsizetype n)
{
    // A full line is 1 length character, 60 data characters and a line feed, 62 in all. For n =
    // 100 that is 2 * 62, plus 2 + 4 * 4 for the remaining 10 bytes, so 142.
    const qsizetype rest = n % kLineBytes;
    return n / kLineBytes * 62 + (rest ? 2 + (rest + 2) / 3 * 4 : 0);
}

// Appends the data lines of `n` bytes (a multiple of 45 except at the end).
void encodeBody(const char* data, qsizetype n, QByteArray& out)
{
    // encodeLine() writes through a bare pointer without a bounds check, so encodedSize() has to
    // match its output exactly. The pointer is taken after the resize, which may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + encodedSize(n));
    char* d = out.data() + start;
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype done = 0; done < n; done += kLineBytes) {
        d = encodeLine(s + done, std::min(kLineBytes, n - done), d);
    }
}

QByteArray headerLine(const QString& name)
{
    return "begin 664 " + uuPlainFileName(name).toUtf8() + '\n';
}

// A line of length zero closes the data, then comes the end line.
const QByteArray kTrailer = QByteArrayLiteral("`\nend\n");

QString nameFromBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs as the result is stored in the QString, so hasError() means something
    // only after this line. Latin-1 accepts any byte and so serves as the fallback.
    QString s = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return s;
}

// "name(3).jpg"; the number goes before the extension, if there is one.
QString numberedName(const QString& name, int n)
{
    const QString number = QStringLiteral("(%1)").arg(n);
    // A dot in first place does not start an extension: ".profile" becomes ".profile(3)", while
    // "a.tar.gz" becomes "a.tar(3).gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

bool fileExists(const QString& path)
{
    // exists() follows links and is false for a dangling one; isSymLink() makes such a name count
    // as taken too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString uuPlainFileName(QStringView name)
{
    // lastIndexOf() gives -1 when nothing is found, so slash + 1 is then 0 and the whole name is
    // kept. Both separators count on any platform.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString plain;
    plain.reserve(name.size() - slash - 1);
    for (QChar c : name.mid(slash + 1))
        if (c.category() != QChar::Other_Control)
            plain += c;
    // Tested after the control characters are gone, since removing them can leave just the dots.
    // An empty result tells header() that there is no usable name.
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        return {};
    return plain;
}

// The decoding rules, line by line; the decoded bytes go to a buffer the
// caller empties.
class UuLineDecoder {
public:
    // ZeroLine means the zero-length line was read and the end line must follow. Ended and Failed
    // take no more lines, but fail() can still turn Ended into Failed.
    enum class State { Searching, Data, ZeroLine, Ended, Failed };

    explicit UuLineDecoder(qint64 maxBytes)
        : max_(maxBytes)
    {
    }

    State state() const { return state_; }
    bool running() const { return state_ != State::Ended && state_ != State::Failed; }
    const QString& name() const { return name_; }
    const QString& message() const { return message_; }
    qint64 written() const { return written_; }

    void feed(const char* p, qsizetype n, QByteArray& out)
    {
        if (!running())
            return;
        // Lines before the header are counted too, so an error names the line's place in the whole
        // input.
        ++lineNumber_;
        switch (state_) {
        case State::Searching:
            // The first line that starts like this is taken as the header; if it is malformed,
            // decoding fails and the search does not go on.
            if (n >= 6 && std::memcmp(p, "begin ", 6) == 0)
                header(p + 6, n - 6);
            break;
        case State::Data:
            dataLine(reinterpret_cast<const unsigned char*>(p), n, out);
            break;
        case State::ZeroLine:
            if (n >= 3 && std::memcmp(p, "end", 3) == 0)
                state_ = State::Ended;
            else
                fail(kAbnormalEnd);
            break;
        case State::Ended:
        case State::Failed:
            break;
        }
    }

    // The input is over.
    void finish()
    {
        if (state_ == State::Searching)
            fail(kNothingToDecode);
        else if (running())
            fail(kAbnormalEnd);
    }

    // Also after the end line: the file may still fail to be written.
    void fail(const QString& reason)
    {
        // The first reason stays; later failures are mostly its consequences.
        if (state_ == State::Failed)
            return;
        state_ = State::Failed;
        message_ = lineNumber_ > 0 ? QStringLiteral("Line %1: %2").arg(lineNumber_).arg(reason) : reason;
    }

private:
    void header(const char* p, qsizetype n)
    {
        const char* const end = p + n;
        auto skipSpaces = [&] {
            while (p < end && *p == ' ')
                ++p;
        };
        skipSpaces();
        const char* const mode = p;
        while (p < end && *p != ' ')
            ++p;
        const QByteArrayView modeText(mode, p - mode);
        // After these spaces the name runs to the end of the line, so "644 my file.jpg" gives the
        // name "my file.jpg".
        skipSpaces();
        // The mode is checked, not applied: we write plain files.
        const bool octal = !modeText.isEmpty()
            && std::all_of(modeText.begin(), modeText.end(), [](char c) { return c >= '0' && c <= '7'; });
        if (!octal || p == end) {
            fail(kIncompleteHeader);
            return;
        }
        name_ = uuPlainFileName(nameFromBytes(QByteArrayView(p, end - p)));
        // A name such as "pics/" or ".." has nothing left once it is reduced to a plain file name.
        if (name_.isEmpty()) {
            fail(kIncompleteHeader);
            return;
        }
        state_ = State::Data;
    }

    void dataLine(const unsigned char* s, qsizetype n, QByteArray& out)
    {
        if (n == 0) {
            fail(kBlankLine);
            return;
        }
        // Length zero, in either spelling. It must stand alone on its line, and the end line is
        // then due.
        if (s[0] == ' ' || s[0] == '`') {
            if (n == 1)
                state_ = State::ZeroLine;
            else
                fail(kAbnormalEnd);
            return;
        }
        // Accepted without a zero-length line before it. This must precede the length check, which
        // would refuse 'e' (101) as outside 32..96; for the same reason no valid data line can
        // look like this.
        if (n >= 3 && std::memcmp(s, "end", 3) == 0) {
            state_ = State::Ended;
            return;
        }
        // From here the length is 1..63, so lines longer than the 45 bytes we write ourselves are
        // decoded as well.
        const unsigned char length = kDecode[s[0]];
        if (length & 0x80) {
            fail(kIllegalCharacter);
            return;
        }
        // Checked before anything is appended, so the output stays within the limit. Reaching max_
        // exactly is allowed.
        if (max_ >= 0 && written_ + length > max_) {
            fail(kTooLarge);
            return;
        }
        // Length 45 needs 15 groups, which is 60 characters after the length character. Characters
        // beyond the needed groups are ignored and not checked.
        const qsizetype groups = (length + 2) / 3;
        const qsizetype available = (n - 1) / 4;
        const qsizetype whole = std::min(groups, available);
        const qsizetype start = out.size();
        // The loop writes three bytes a group, so there must be room for whole groups; length 4
        // takes two groups and 6 bytes, of which the last resize keeps 4.
        out.resize(start + groups * 3);
        auto* d = reinterpret_cast<unsigned char*>(out.data() + start);
        const unsigned char* c = s + 1;
        for (qsizetype g = 0; g < whole; ++g, c += 4, d += 3) {
            const unsigned a = kDecode[c[0]], b = kDecode[c[1]], e = kDecode[c[2]], f = kDecode[c[3]];
            if ((a | b | e | f) & 0x80) {
                // Takes back the room made above, so a refused line leaves nothing in the buffer.
                out.resize(start);
                fail(kIllegalCharacter);
                return;
            }
            const unsigned v = a << 18 | b << 12 | e << 6 | f;
            d[0] = (unsigned char)(v >> 16);
            d[1] = (unsigned char)(v >> 8);
            d[2] = (unsigned char)v;
        }
        if (whole < groups) {
            out.resize(start);
            // A bad character among what is there is the better report.
            for (const unsigned char* x = c; x < s + n; ++x)
                if (kDecode[*x] & 0x80) {
                    fail(kIllegalCharacter);
                    return;
                }
            fail(kLineTooShort);
            return;
        }
        out.resize(start + length);
        written_ += length;
    }

    // Negative means no limit.
    const qint64 max_;
    State state_ = State::Searching;
    qint64 lineNumber_ = 0;
    // Decoded bytes accepted so far, whether or not the caller has stored them.
    qint64 written_ = 0;
    QString name_;
    QString message_;
};

// ---- in memory

QByteArray uuEncode(QByteArrayView data, const QString& name)
{
    QByteArray out = headerLine(name);
    out.reserve(out.size() + encodedSize(data.size()) + kTrailer.size());
    encodeBody(data.data(), data.size(), out);
    out += kTrailer;
    return out;
}

UuDecoded uuDecode(QByteArrayView text, qint64 maxBytes)
{
    UuDecoded r;
    UuLineDecoder lines(maxBytes);
    // Four characters give at most three bytes, so this is enough for any valid text, and a
    // smaller limit caps it.
    r.data.reserve(std::min<qsizetype>(text.size() / 4 * 3, maxBytes >= 0 ? maxBytes : text.size()));
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && lines.running()) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* const lineEnd = nl ? nl : end;
        qsizetype n = lineEnd - p;
        if (n > 0 && p[n - 1] == '\r')
            --n;
        lines.feed(p, n, r.data);
        p = nl ? nl + 1 : end;
    }
    // Input that stops before the end line becomes a failure here; after the end line this changes
    // nothing.
    lines.finish();
    r.name = lines.name();
    // A failure gives no partial data, but the name is still reported if the header was read.
    if (lines.state() != UuLineDecoder::State::Ended) {
        r.message = lines.message();
        r.data.clear();
        return r;
    }
    r.ok = true;
    return r;
}

// ---- streaming to a folder

struct UuStreamDecoder::Output {
    // Removes itself on destruction until finish() has renamed it and switched that off.
    QTemporaryFile file;
    QByteArray pending;
};

UuStreamDecoder::UuStreamDecoder(QString targetFolder, qint64 maxBytes)
    : folder_(std::move(targetFolder))
    , lines_(std::make_unique<UuLineDecoder>(maxBytes))
{
}

UuStreamDecoder::~UuStreamDecoder() = default; // an unfinished temporary file goes with out_

UuStreamDecoder::Status UuStreamDecoder::status() const
{
    switch (lines_->state()) {
    case UuLineDecoder::State::Searching:
        return Status::Searching;
    case UuLineDecoder::State::Data:
    case UuLineDecoder::State::ZeroLine:
        return Status::Data;
    case UuLineDecoder::State::Ended:
        return Status::Ended;
    case UuLineDecoder::State::Failed:
        break;
    }
    return Status::Failed;
}

QString UuStreamDecoder::name() const
{
    return lines_->name();
}

void UuStreamDecoder::fail(const QString& reason)
{
    // The line decoder holds failures of the disk as well, so one state decides whether decoding
    // goes on and which message is reported.
    lines_->fail(reason);
}

bool UuStreamDecoder::openOutput()
{
    // Called once the header has been accepted, so text without one creates neither folder nor
    // file.
    if (!QDir().mkpath(folder_)) {
        fail(QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(folder_));
        return false;
    }
    out_ = std::make_unique<Output>();
    // A hidden name, so a folder listing never shows a half-decoded picture.
    out_->file.setFileTemplate(QDir(folder_).filePath(QStringLiteral(".uudecode-XXXXXX")));
    if (!out_->file.open()) {
        fail(QStringLiteral("Cannot create a file in %1: %2")
                 .arg(QDir::toNativeSeparators(folder_), out_->file.errorString()));
        return false;
    }
    out_->pending.reserve(kFlushBytes + kLineBytes);
    return true;
}

bool UuStreamDecoder::flushOutput()
{
    QByteArray& pending = out_->pending;
    // A short write is a failure too. The message gives the name the user expects, not the hidden
    // one.
    if (!pending.isEmpty() && out_->file.write(pending) != pending.size()) {
        fail(QStringLiteral("Cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(QDir(folder_).filePath(lines_->name())),
                     out_->file.errorString()));
        return false;
    }
    // Unlike clear(), this keeps the reserved memory for the next megabyte.
    pending.resize(0);
    return true;
}

UuStreamDecoder::Status UuStreamDecoder::feedLine(QByteArrayView line)
{
    if (finished_ || !lines_->running())
        return status();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > kMaxLine)
        line.truncate(kMaxLine);
    // Remembered before the line is fed, because the step from Searching to Data is the moment to
    // open the output.
    const bool searching = lines_->state() == UuLineDecoder::State::Searching;
    QByteArray none; // nothing is decoded before the header
    lines_->feed(line.data(), line.size(), out_ ? out_->pending : none);
    if (searching && lines_->state() == UuLineDecoder::State::Data && !openOutput())
        return status();
    // The result needs no check: a failed flush has already put the decoder into Failed, which
    // status() returns.
    if (out_ && out_->pending.size() >= kFlushBytes)
        flushOutput();
    return status();
}

void UuStreamDecoder::cancel()
{
    // Works after the end line as well, so until finish() a cancel still prevents the file from
    // appearing.
    if (!finished_)
        fail(kCancelled);
}

UuResult UuStreamDecoder::finish()
{
    // Later calls return the stored result and do not try to place the file again.
    if (finished_)
        return result_;
    finished_ = true;
    lines_->finish();
    // Ended is reached only through Data, and that state survives only if openOutput() succeeded,
    // so out_ is set here.
    if (lines_->state() == UuLineDecoder::State::Ended && flushOutput()) {
        QTemporaryFile& file = out_->file;
        // The data is forced to disk before the rename, so that a crash cannot leave the final
        // name on an incomplete file. The temporary file starts out private to its owner; the
        // wider permissions let others read the result.
        if (!file.flush() || ::fsync(file.handle()) != 0)
            fail(QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(QDir(folder_).filePath(lines_->name())),
                         file.errorString()));
        else
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // Asked again because a failed flush or fsync above has changed the state.
    if (lines_->state() == UuLineDecoder::State::Ended) {
        // An existing file is never replaced, not even one that appears
        // while we choose: the rename itself refuses to overwrite.
        const QDir dir(folder_);
        QTemporaryFile& file = out_->file;
        // The plain name is tried first, then "(1)" up to "(9999)".
        for (int n = 0; n <= kMaxNumbered; ++n) {
            const QString path = dir.filePath(n == 0 ? lines_->name() : numberedName(lines_->name(), n));
            if (fileExists(path))
                continue;
            if (file.rename(path)) {
                // The object follows the file to its new name and would otherwise delete it there
                // on destruction.
                file.setAutoRemove(false);
                result_.ok = true;
                result_.path = path;
                break;
            }
            // If the path exists now, somebody took the name since the check and the next number
            // is tried. If it does not, the rename failed for another reason, and more numbers
            // would not help.
            if (!fileExists(path)) {
                fail(QStringLiteral("Cannot write %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString()));
                break;
            }
        }
        // After a rename error this call has no effect, since fail() keeps the earlier message.
        if (!result_.ok)
            fail(QStringLiteral("Cannot write %1: no free name")
                     .arg(QDir::toNativeSeparators(dir.filePath(lines_->name()))));
    }
    if (!result_.ok) {
        result_.message = lines_->message();
        // Deletes the temporary file at once, without waiting for the decoder to be destroyed.
        out_.reset();
    }
    return result_;
}

// ---- files

UuResult uuEncodeFile(const QString& source, const QString& target, const UuProgress& progress)
{
    UuResult r;
    const QFileInfo sourceInfo(source);
    QString path = target;
    if (path.isEmpty()) {
        const QString file = sourceInfo.fileName();
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        // "pic.jpg" gives "pic.uue" and ".profile" gives ".profile.uue", both beside the source.
        path = sourceInfo.dir().filePath((dot > 0 ? file.left(dot) : file) + QStringLiteral(".uue"));
    }
    const QFileInfo targetInfo(path);
    // Canonical paths resolve links, so a target that is a link to the source is caught too.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
        r.message = QStringLiteral("Cannot encode %1 into itself").arg(QDir::toNativeSeparators(source));
        return r;
    }
    QFile in(source);
    if (sourceInfo.isDir() || !in.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("Cannot open %1: %2")
                        .arg(QDir::toNativeSeparators(source),
                            sourceInfo.isDir() ? QStringLiteral("it is a folder") : in.errorString());
        return r;
    }
    // The text goes to a temporary file that replaces the target in commit(), so any return before
    // that leaves an existing target as it was. Without the fallback, open() fails where no such
    // file can be made, instead of overwriting the target directly.
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.message
            = QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), out.errorString());
        return r;
    }
    auto writeFailed = [&] {
        r.message
            = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), out.errorString());
        return r;
    };

    const qint64 total = in.size();
    QByteArray block(kEncodeBlock, Qt::Uninitialized);
    QByteArray text = headerLine(sourceInfo.fileName());
    text.reserve(encodedSize(kEncodeBlock) + 256);
    qint64 done = 0;
    for (;;) {
        // Whole blocks (a multiple of 45 bytes) keep the lines full across reads.
        qsizetype have = 0;
        // A read may return less than was asked for; a block is short only at the end of the
        // input.
        while (have < block.size()) {
            const qint64 got = in.read(block.data() + have, block.size() - have);
            if (got < 0) {
                r.message = QStringLiteral("Cannot read %1: %2")
                                .arg(QDir::toNativeSeparators(source), in.errorString());
                return r;
            }
            if (got == 0)
                break;
            have += got;
        }
        encodeBody(block.constData(), have, text);
        done += have;
        // A source of exactly one block is not last in the first round; the second reads nothing,
        // adds no data lines and appends the trailer.
        const bool last = have < block.size();
        if (last)
            text += kTrailer;
        if (out.write(text) != text.size())
            return writeFailed();
        text.resize(0);
        // The total is raised to done in case the source grew after its size was taken. A refusal
        // in the last round still cancels, as commit() comes later.
        if (progress && !progress(done, std::max(total, done))) {
            out.cancelWriting();
            r.message = kCancelled;
            return r;
        }
        if (last)
            break;
    }
    if (!out.commit())
        return writeFailed();
    r.ok = true;
    r.path = path;
    return r;
}

UuResult uuDecodeFile(
    const QString& uue, const QString& targetFolder, qint64 maxBytes, const UuProgress& progress)
{
    QFile in(uue);
    if (QFileInfo(uue).isDir() || !in.open(QIODevice::ReadOnly)) {
        UuResult r;
        r.message = QStringLiteral("Cannot open %1: %2")
                        .arg(QDir::toNativeSeparators(uue),
                            QFileInfo(uue).isDir() ? QStringLiteral("it is a folder") : in.errorString());
        return r;
    }
    UuStreamDecoder decoder(targetFolder, maxBytes);
    auto running = [&] {
        const auto s = decoder.status();
        return s == UuStreamDecoder::Status::Searching || s == UuStreamDecoder::Status::Data;
    };
    const qint64 total = in.size();
    qint64 done = 0;
    // Room for a block after the unfinished line carried from the last one.
    QByteArray buffer(kDecodeBlock + kMaxLine, Qt::Uninitialized);
    // Bytes of an unfinished line at the start of the buffer. At most kMaxLine, so a full read
    // after them still fits.
    qsizetype carried = 0;
    bool dropping = false; // the carried line reached kMaxLine: the rest of it is dropped
    while (running()) {
        char* const base = buffer.data();
        const qint64 got = in.read(base + carried, kDecodeBlock);
        if (got < 0) {
            // The caller gets the read error from r; the decoder is dropped unfinished, and its
            // temporary file goes with it.
            decoder.cancel();
            UuResult r;
            r.message
                = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(uue), in.errorString());
            return r;
        }
        if (got == 0)
            break;
        done += got;
        const char* p = base;
        const char* const end = base + carried + got;
        const char* scan = base + carried; // the carried part holds no line end
        if (dropping) {
            const char* nl = static_cast<const char*>(std::memchr(scan, '\n', end - scan));
            if (nl) {
                // The overlong line ends here: its first kMaxLine bytes are fed as one line, and
                // normal scanning resumes after the line end.
                decoder.feedLine(QByteArrayView(base, carried));
                dropping = false;
                carried = 0;
                p = scan = nl + 1;
            } else {
                // The carried start of the line stays in place, and the next read overwrites what
                // follows it.
                p = end; // all of this block belongs to the overlong line
            }
        }
        if (!dropping) {
            // Asked for each line, so scanning stops at the end line or the first error.
            while (running()) {
                const char* nl = static_cast<const char*>(std::memchr(scan, '\n', end - scan));
                if (!nl)
                    break;
                decoder.feedLine(QByteArrayView(p, nl - p));
                p = scan = nl + 1;
            }
            qsizetype rest = end - p;
            // With 100000 bytes left and no line end, the first 65536 are kept and the rest is
            // dropped up to the next line end.
            if (rest > kMaxLine) {
                rest = kMaxLine;
                dropping = true;
            }
            // Source and destination can overlap, which memcpy() does not allow.
            std::memmove(base, p, rest);
            carried = rest;
        }
        // A refusal counts only while decoding is still running; once the end line has been read,
        // the file is kept.
        if (progress && !progress(done, std::max(total, done)) && running())
            decoder.cancel();
    }
    if (running() && carried > 0)
        decoder.feedLine(QByteArrayView(buffer.constData(), carried)); // the last line has no line end
    return decoder.finish();
}
