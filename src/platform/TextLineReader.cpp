/*
 * Streams lines through two buffers: block_ holds the last block read, and line_ the bytes of the
 * line being built, which may span blocks. open() scans for the encoding, rewinds and steps over a
 * UTF-8 byte order mark. next() looks for a line end in block_, calls fill() when the block is
 * used up, and decodes line_ once the line is complete or too long. After a cut piece,
 * skipRestOfLine() moves the same state on to the next line.
 */
#include "platform/TextLineReader.h"

bool TextLineReader::open(const QString& path)
{
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    size_ = file_.size();
    Utf8Validator utf8;
    QByteArray scan(kBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file_.read(scan.data(), kBlockSize);
        if (got < 0) {
            error_ = file_.errorString();
            file_.close();
            return false;
        }
        if (got == 0)
            break;
        utf8.feed(scan.constData(), got);
        if (utf8.failed())
            break; // one bad sequence settles it
    }
    encoding_ = utf8.valid() ? TextEncoding::Utf8 : TextEncoding::Latin1;
    if (!file_.seek(0)) {
        error_ = file_.errorString();
        file_.close();
        return false;
    }
    if (encoding_ == TextEncoding::Utf8) {
        const QByteArray head = file_.peek(3);
        if (head == QByteArrayView("\xEF\xBB\xBF", 3)) {
            file_.skip(3);
            // The mark counts as taken, so position() can reach size().
            consumed_ = 3;
        }
    }
    return true;
}

void TextLineReader::close()
{
    file_.close();
    block_.clear();
    line_.clear();
    at_ = 0;
    size_ = 0;
    consumed_ = 0;
    afterCr_ = false;
    atEnd_ = false;
    failed_ = false;
    cut_ = false;
    error_.clear();
}

bool TextLineReader::fill()
{
    block_.resize(kBlockSize);
    const qint64 got = file_.read(block_.data(), kBlockSize);
    at_ = 0;
    // End and failure both set atEnd_, so nothing more is read until the file is reopened.
    if (got <= 0) {
        block_.clear();
        atEnd_ = true;
        if (got < 0) {
            failed_ = true;
            error_ = file_.errorString();
        }
        return false;
    }
    block_.resize(got);
    return true;
}

QString TextLineReader::decode(const QByteArray& bytes) const
{
    return encoding_ == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

TextLineReader::Status TextLineReader::next(QString& line)
{
    if (!file_.isOpen()) {
        error_ = QStringLiteral("the file is not open");
        return Status::Error;
    }
    cut_ = false;
    for (;;) {
        if (failed_)
            return Status::Error;
        if (at_ >= block_.size() && (atEnd_ || !fill())) {
            if (failed_)
                return Status::Error;
            // Bytes left in line_ are a last line; none left means End, so "a\n" gives one line,
            // not two.
            if (line_.isEmpty())
                return Status::End;
            // The last line had no line end.
            line = decode(line_);
            line_.clear();
            return Status::Line;
        }
        const char* data = block_.constData();
        const qsizetype size = block_.size();
        // The flag outlives the block, since a CR can be its last byte and the LF the first of the
        // next.
        if (afterCr_) {
            afterCr_ = false;
            if (data[at_] == '\n') {
                ++at_;
                ++consumed_;
                continue;
            }
        }
        qsizetype end = at_;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        // Never negative: a cut leaves at most 3 bytes in line_ and the limit is at least 8. A
        // line of exactly the limit is not cut.
        const qsizetype room = maxLineBytes_ - line_.size();
        if (end - at_ > room) {
            // Too long: hand out a piece, cut where a character begins.
            line_.append(data + at_, room);
            at_ += room;
            consumed_ += room;
            qsizetype cut = line_.size();
            if (encoding_ == TextEncoding::Utf8) {
                auto byte = [this](qsizetype i) { return static_cast<unsigned char>(line_.at(i)); };
                // With a limit of 8, abcdefg followed by é (C3 A9) puts C3 at index 7. It needs 2
                // bytes and has 1, so cut becomes 7 and C3 waits in line_ for A9.
                qsizetype lead = cut - 1;
                while (lead > 0 && (byte(lead) & 0xC0) == 0x80)
                    --lead;
                const int length = byte(lead) >= 0xF0 ? 4
                    : byte(lead) >= 0xE0              ? 3
                    : byte(lead) >= 0xC0              ? 2
                                                      : 1;
                if (lead > 0 && cut - lead < length)
                    cut = lead; // that character goes to the next piece whole
            }
            line = decode(line_.left(cut));
            line_.remove(0, cut);
            cut_ = true;
            return Status::Line;
        }
        line_.append(data + at_, end - at_);
        consumed_ += end - at_;
        at_ = end;
        if (end < size) {
            afterCr_ = data[end] == '\r';
            ++at_;
            ++consumed_;
            line = decode(line_);
            line_.clear();
            return Status::Line;
        }
    }
}

TextLineReader::Status TextLineReader::skipRestOfLine()
{
    // After a whole line there is nothing to pass over, so callers need not ask lineWasCut()
    // first.
    if (!cut_)
        return Status::Line;
    cut_ = false;
    // Drops the start of a split character that the cut held back.
    line_.clear();
    for (;;) {
        if (at_ >= block_.size() && (atEnd_ || !fill()))
            return failed_ ? Status::Error : Status::End;
        const char* data = block_.constData();
        const qsizetype size = block_.size();
        qsizetype end = at_;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        consumed_ += end - at_;
        at_ = end;
        if (end < size) {
            afterCr_ = data[end] == '\r';
            ++at_;
            ++consumed_;
            return Status::Line;
        }
    }
}
