/*
 * Expands two-character "#" tokens in one pass from the fields of MacroValues. Inserted values are
 * not scanned again, and "#H" also updates lastFormattedNumber for later calls.
 */
#include "auto/MacroTokens.h"

#include "core/UtcTexts.h"

QByteArray formatContestNumber(int n)
{
    // Pads to three digits without cutting: 7 gives "007" and 1234 stays "1234".
    return QByteArray::number(n).rightJustified(3, '0');
}

QByteArray ExpandMacroTokens(const QByteArray& input, MacroValues& v)
{
    const QByteArray text = input.left(255);
    // Kept from before the pass, so with "007" stored and 8 incoming, "#H ##" gives "(008) 007".
    const QByteArray serialBefore = v.lastFormattedNumber;
    QByteArray out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '#' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        switch (text[i + 1]) {
        case '#':
            out += serialBefore;
            break;
        case '1':
            out += v.currentCall;
            break;
        case '2':
            out += v.myCall;
            break;
        case 'G':
            out += v.locator;
            break;
        case 'L':
            out += '\r';
            break;
        case 'N':
            out += v.tncName;
            break;
        case 'P':
            out += v.power.left(6);
            break;
        case 'R':
            out += v.reportSent.left(3);
            break;
        case 'H':
            v.lastFormattedNumber = formatContestNumber(v.incomingNumber);
            out += '(' + v.lastFormattedNumber + ')';
            break;
        case 'T':
            out += UtcTexts::stamp(v.utc.isValid() ? v.utc : QDateTime::currentDateTimeUtc());
            break;
        default:
            // An unknown token keeps its "#", and i is not moved past the next character, which is
            // then read on its own.
            out.append(c);
            continue;
        }
        ++i;
    }
    // Values can make the text longer than the input, so the limit is applied again.
    return out.left(255);
}
