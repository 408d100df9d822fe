#include "auto/ElmerScript.h"

#include "platform/TextLineReader.h"

#include <QFileInfo>

namespace {

// A number field; anything that does not read as a whole integer is 0.
int number(QByteArrayView field)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

ElmerScript::LineKind ElmerScript::parseLine(const QString& text, int lineNumber, ElmerLine& line)
{
    const QString cut = text.left(kMaxTextLength);
    if (cut.startsWith(QLatin1Char('#')) || cut.trimmed().isEmpty())
        return LineKind::Skipped;
    // Matching works on the bytes the TNC delivers, and QByteArray changes
    // the case of ASCII letters only, as for the received lines.
    const QByteArray upper = cut.toLatin1().toUpper();

    // The sixth field is the rest of the line, commas and all.
    QByteArrayView fields[6];
    int count = 0;
    qsizetype from = 0;
    while (count < 5) {
        const qsizetype comma = upper.indexOf(',', from);
        if (comma < 0)
            break;
        fields[count++] = QByteArrayView(upper).sliced(from, comma - from);
        from = comma + 1;
    }
    fields[count++] = QByteArrayView(upper).sliced(from);

    const int state = number(fields[0]);
    if (state == kEndState)
        return LineKind::End;
    if (count < 6)
        return LineKind::Short;
    line = ElmerLine {};
    line.state = state;
    line.nextState = number(fields[1]);
    line.once = fields[2].trimmed() == "1";
    line.commandType = number(fields[3]);
    // Spaces in the string to match count: " K " finds a word.
    line.match = fields[4].toByteArray().left(kMaxMatchLength);
    line.file = fields[5].trimmed().toByteArray().left(kMaxFileLength);
    line.lineNumber = lineNumber;
    return LineKind::Entry;
}

ElmerScript ElmerScript::read(const QString& path)
{
    ElmerScript script;
    if (!QFileInfo(path).isFile()) {
        script.status = Status::Missing;
        return script;
    }
    TextLineReader reader;
    // Only the first 80 characters of a line count; the rest is passed over.
    reader.setMaxLineBytes(4 * kMaxTextLength);
    if (!reader.open(path)) {
        script.status = Status::ReadError;
        script.reason = reader.errorString();
        return script;
    }
    QString text;
    for (int lineNumber = 1;; ++lineNumber) {
        TextLineReader::Status got = reader.next(text);
        if (got == TextLineReader::Status::Line && reader.lineWasCut())
            got = reader.skipRestOfLine() == TextLineReader::Status::Error ? TextLineReader::Status::Error
                                                                           : got;
        if (got == TextLineReader::Status::End)
            break;
        if (got == TextLineReader::Status::Error) {
            script.status = Status::ReadError;
            script.reason = reader.errorString();
            script.lines.clear();
            return script;
        }
        ElmerLine line;
        const LineKind kind = parseLine(text, lineNumber, line);
        if (kind == LineKind::End)
            break;
        if (kind == LineKind::Skipped)
            continue;
        if (script.lines.size() == kMaxLines) {
            // Reported, so a script that outgrew the table is not cut short
            // without a word.
            script.firstLineLeftOut = lineNumber;
            break;
        }
        if (kind == LineKind::Short)
            script.shortLines << lineNumber;
        else
            script.lines << line;
    }
    return script;
}
