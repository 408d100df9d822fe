/*
 * Turns scenario text into a list of timed events, line by line. Parsing stops at the first bad
 * line and returns its number in the error, together with the events read so far, so callers must
 * check the error before using the list.
 */
#include "tncsim/Scenario.h"

#include <QList>

QByteArray unescapeScenarioText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone backslash at the very end has nothing to escape and is kept.
        if (c != '\\' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const char n = text[++i];
        switch (n) {
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        case '\\':
            out.append('\\');
            break;
        case 'x': {
            bool ok = false;
            const int v = text.mid(i + 1, 2).toInt(&ok, 16);
            // Two digits must really be present: \x41 gives 'A', while \x4 at the end of the text
            // stays as written.
            if (ok && i + 2 < text.size()) {
                out.append(static_cast<char>(v));
                i += 2;
            } else {
                out.append("\\x");
            }
            break;
        }
        default:
            out.append('\\');
            out.append(n);
        }
    }
    return out;
}

Scenario parseScenario(const QByteArray& content)
{
    Scenario s;
    const QList<QByteArray> lines = content.split('\n');
    int lineNo = 0;
    for (QByteArray line : lines) {
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const bool wait = trimmed.startsWith("wait ");
        if (wait)
            line = trimmed.mid(5).trimmed();
        const QByteArray rest = wait ? line : trimmed;
        const qsizetype sp = rest.indexOf(' ');
        const QByteArray delay = sp < 0 ? rest : rest.left(sp);
        bool ok = false;
        const double seconds = delay.toDouble(&ok);
        // The upper limit of one day also keeps the milliseconds, at most 86400000, within an int.
        if (!ok || seconds < 0 || seconds > 86400) {
            s.error = QStringLiteral("line %1: a delay in seconds must come first").arg(lineNo);
            return s;
        }
        ScenarioEvent ev;
        // Adding 0.5 rounds to the nearest millisecond: 0.0016 s is 1.6, then 2.1, and is cut to
        // 2.
        ev.delayMs = static_cast<int>(seconds * 1000.0 + 0.5);
        ev.waitForStation = wait;
        qsizetype start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        const QByteArray body = line.mid(start);
        // Only the first space separates, so "2  hi" keeps one leading space in its text. A delay
        // alone gives an event with empty text, which a wait may not have.
        ev.text = sp < 0 ? QByteArray() : unescapeScenarioText(body.mid(body.indexOf(' ') + 1));
        if (wait && ev.text.trimmed().isEmpty()) {
            s.error = QStringLiteral("line %1: a wait needs the text to wait for").arg(lineNo);
            return s;
        }
        s.events.push_back(ev);
    }
    return s;
}
