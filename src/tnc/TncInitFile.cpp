/*
 * Turns a command file into lines fit to send to the TNC and reports trouble as text, so the
 * caller can go on with whatever was read. A missing file gives no problem text, while one that
 * will not open does.
 */
#include "tnc/TncInitFile.h"

#include <QFile>

namespace {
constexpr qint64 kMaxFileSize = 1 << 20;
constexpr int kMaxLine = 255;

bool isCommandText(const QByteArray& line)
{
    for (char ch : line) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Without the unsigned cast, bytes from 128 up would be negative where char is signed and
        // would count as control characters.
        if ((c < 32 && c != '\t') || c == 127)
            return false;
    }
    return true;
}
} // namespace

TncInitFile readTncInitFile(const QString& path)
{
    TncInitFile out;
    QFile f(path);
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        out.problem = QStringLiteral("Opening ") + path;
        return out;
    }
    out.found = true;
    const QByteArray content = f.read(kMaxFileSize);
    int skipped = 0;
    int lineNo = 0;
    int firstBad = 0;
    for (QByteArray line : content.split('\n')) {
        ++lineNo;
        // The carriage return of a CR LF file must go first, or isCommandText would reject the
        // line.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > kMaxLine || !isCommandText(line)) {
            if (skipped++ == 0)
                firstBad = lineNo;
            continue;
        }
        out.lines << line;
    }
    if (!f.atEnd())
        out.problem = path + QStringLiteral(" is too large; only its first megabyte was used");
    if (skipped > 0) {
        out.problem = path
            + QStringLiteral(": %1 line(s) that are not TNC commands were not sent (first at line %2)")
                  .arg(skipped)
                  .arg(firstBad);
    }
    return out;
}
