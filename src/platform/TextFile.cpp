/*
 * Turns file bytes into editable text and back. fromBytes() works out line end, encoding and byte
 * order mark and keeps them beside the text, and toBytes() applies them in reverse; load() and
 * save() wrap the two with file access. Utf8Validator decides the encoding and remembers its place
 * inside a character between calls, so TextLineReader can feed it block by block.
 */
#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>

// A character may be split between two calls, as pending_ and the bounds carry over. Once failed_
// is set, further input is ignored.
void Utf8Validator::feed(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end && !failed_) {
        const unsigned char b = *p++;
        if (pending_ > 0) {
            if (b < lower_ || b > upper_) {
                failed_ = true;
                break;
            }
            --pending_;
            // The narrowed bounds hold for the first continuation byte only.
            lower_ = 0x80;
            upper_ = 0xBF;
            continue;
        }
        if (b < 0x80)
            continue;
        // The first continuation byte's range rules out overlong forms,
        // surrogates and values past U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // ED A0 80 would be the surrogate U+D800: ED sets upper_ to 0x9F, so A0 fails. E0 80
            // 80 fails likewise, as 80 is below lower_ 0xA0.
            pending_ = 2;
            if (b == 0xE0)
                lower_ = 0xA0;
            else if (b == 0xED)
                upper_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0)
                lower_ = 0x90;
            else if (b == 0xF4)
                upper_ = 0x8F;
        } else {
            failed_ = true;
        }
    }
}

namespace {
const char kBom[] = "\xEF\xBB\xBF";

// CR LF when the first line end is one; a file without line ends is Windows text.
LineEnd detectLineEnd(const QByteArray& bytes)
{
    const qsizetype lf = bytes.indexOf('\n');
    if (lf < 0)
        return LineEnd::CrLf;
    return lf > 0 && bytes.at(lf - 1) == '\r' ? LineEnd::CrLf : LineEnd::Lf;
}
} // namespace

TextFile TextFile::fromBytes(const QByteArray& bytes)
{
    TextFile f;
    f.lineEnd = detectLineEnd(bytes);
    Utf8Validator utf8;
    utf8.feed(bytes);
    // Plain ASCII and empty input count as UTF-8; a sequence broken off at the end makes the file
    // Latin-1.
    f.encoding = utf8.valid() ? TextEncoding::Utf8 : TextEncoding::Latin1;
    QByteArrayView body(bytes);
    if (f.encoding == TextEncoding::Utf8 && body.startsWith(QByteArrayView(kBom, 3))) {
        f.byteOrderMark = true;
        body = body.sliced(3);
    }
    f.text = f.encoding == TextEncoding::Utf8 ? QString::fromUtf8(body) : QString::fromLatin1(body);
    if (f.lineEnd == LineEnd::CrLf)
        f.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return f;
}

qsizetype TextFile::firstUnencodable() const
{
    if (encoding == TextEncoding::Utf8)
        return -1;
    const QChar* begin = text.constData();
    // Latin-1 covers U+0000 to U+00FF: é (U+00E9) passes, € (U+20AC) is reported.
    for (const QChar* c = begin; c != begin + text.size(); ++c)
        if (c->unicode() > 0xFF)
            return c - begin;
    return -1;
}

QByteArray TextFile::toBytes() const
{
    QString out = text;
    if (lineEnd == LineEnd::CrLf)
        out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (encoding == TextEncoding::Latin1)
        return out.toLatin1();
    QByteArray bytes = out.toUtf8();
    if (byteOrderMark)
        bytes.prepend(kBom, 3);
    return bytes;
}

bool TextFile::load(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The bytes alone do not tell a failed read from an empty or shorter file. Returning here
    // leaves the object as it was.
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    *this = fromBytes(bytes);
    return true;
}

bool TextFile::save(const QString& path, QString* reason) const
{
    if (const qsizetype at = firstUnencodable(); at >= 0) {
        if (reason)
            *reason = QStringLiteral("the character '%1' has no Latin-1 form").arg(text.at(at));
        return false;
    }
    QSaveFile file(path);
    // Never fall back to writing the old file in place: that is what breaks it.
    file.setDirectWriteFallback(false);
    const QByteArray bytes = toBytes();
    // A short write is a failure too. commit() does the rename, so it runs only after all the
    // bytes were accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
