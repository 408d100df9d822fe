/*
 * Builds the text of outgoing spots and keeps the list of reusable comments. The free functions
 * assemble a comment and cut it to length, then lay it out as a node command or a broadcast line,
 * dropping control characters at that last step. SpotCommentList starts with built-in texts;
 * load() replaces them and remembers the file's format, which save() uses again.
 */
#include "dx/SpotAnnouncement.h"

#include "platform/StationDir.h"

#include <QFileInfo>

namespace dx {

QByteArray frequencyTextFromHz(qint64 hz)
{
    if (hz <= 0)
        return {};
    // Rounded to the nearest 100 Hz: 14025460 gives "14025.5".
    return QByteArray::number(double(hz) / 1000.0, 'f', 1);
}

QByteArray commentWithGrid(
    const QByteArray& comment, const QByteArray& ownLocator, const QByteArray& mode, const QByteArray& grid)
{
    const QByteArray tail = ownLocator.trimmed() + mode.trimmed() + grid.trimmed();
    const QByteArray text = comment.trimmed();
    if (text.isEmpty())
        return tail.left(kSpotCommentLength);
    if (tail.isEmpty())
        return text.left(kSpotCommentLength);
    // The cut falls on the end, so the comment wins over the tail: a comment of 75 characters
    // leaves room for 4 of it.
    return (text + ' ' + tail).left(kSpotCommentLength);
}

QByteArray autoTextFor(const QByteArray& autoString, const std::optional<QByteArray>& contestReport)
{
    // A contest report that is present but empty still replaces the auto text, so nothing is
    // appended then.
    return (contestReport ? *contestReport : autoString).trimmed().left(kAutoTextLength);
}

QByteArray commentWithAutoText(const QByteArray& comment, const QByteArray& autoText)
{
    const QByteArray text = comment.trimmed();
    const QByteArray extra = autoText.trimmed();
    if (text.isEmpty() || extra.isEmpty())
        return (text + extra).left(kSpotCommentLength);
    return (text + ' ' + extra).left(kSpotCommentLength);
}

QByteArray withoutControls(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would be dropped by the
        // comparison without this cast.
        const auto byte = uchar(c);
        if (byte >= 0x20 && byte != 0x7f)
            out.append(c);
    }
    return out;
}

QByteArray spotCommand(const QByteArray& call, const QByteArray& frequencyText, const QByteArray& comment)
{
    // Controls go first and blanks second, so that a blank uncovered by a removed control is
    // trimmed as well.
    const QByteArray line = "DX " + withoutControls(call).trimmed() + ' '
        + withoutControls(frequencyText).trimmed() + ' ' + withoutControls(comment).trimmed();
    return line;
}

QByteArray broadcastSpotLine(const QByteArray& ownCall, const QByteArray& frequencyText,
    const QByteArray& call, const QByteArray& comment, const QTime& utc)
{
    const QByteArray head
        = "DX de " + withoutControls(ownCall).trimmed() + ":   " + withoutControls(frequencyText).trimmed();
    // The columns are padded and also cut to fixed widths: 26 + 13 + 31 + 4, then "Z" and two
    // bells, make 77.
    QByteArray line = head.leftJustified(26, ' ', true);
    line += withoutControls(call).trimmed().leftJustified(13, ' ', true);
    line += withoutControls(comment).trimmed().leftJustified(31, ' ', true);
    // An invalid time gives an empty string, which is padded to "0000".
    line += utc.toString(QStringLiteral("HHmm")).toLatin1().leftJustified(4, '0', true);
    line += "Z\a\a";
    return line;
}

QStringList SpotCommentList::builtIn()
{
    return { QStringLiteral("thank you"), QStringLiteral("no ears"), QStringLiteral("good ears"),
        QStringLiteral("fine qso"), QStringLiteral("73"), QStringLiteral("73 thank you") };
}

SpotCommentList::SpotCommentList()
    : items_(builtIn())
{
}

bool SpotCommentList::add(const QString& text)
{
    // Compared exactly, so a text differing only in case or outer blanks counts as new. The list
    // reaches the disk only through save().
    if (text.trimmed().isEmpty() || items_.contains(text))
        return false;
    items_.append(text);
    return true;
}

QString SpotCommentList::path(const QString& stationDir)
{
    return resolveStationFile(stationDir, FileName);
}

bool SpotCommentList::load(const QString& stationDir, QString* reason)
{
    const QString file = path(stationDir);
    if (!QFileInfo::exists(file)) {
        items_ = builtIn();
        // Forgets the format of a file loaded earlier, so the next save() does not carry it over.
        file_ = TextFile();
        return true;
    }
    // Read into a local first, so a failure leaves both the list and the remembered format
    // untouched.
    TextFile read;
    if (!read.load(file, reason))
        return false;
    QStringList lines = read.text.split(QLatin1Char('\n'));
    // The last line end leaves an empty piece; blank lines hold no comment.
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
    items_ = lines;
    file_ = read;
    return true;
}

bool SpotCommentList::save(const QString& stationDir, QString* reason)
{
    TextFile out = file_;
    // An empty list is written as one line end and loads again as an empty list, not as the
    // built-in one.
    out.text = items_.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (out.firstUnencodable() >= 0)
        out.encoding = TextEncoding::Utf8;
    if (!out.save(path(stationDir), reason))
        return false;
    // Taken over only after a successful write; from then on a switch to UTF-8 also holds for
    // later saves.
    file_ = out;
    return true;
}

} // namespace dx
