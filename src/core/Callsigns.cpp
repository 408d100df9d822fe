/*
 * Recognises header lines in TNC output and reduces raw text to callsigns and selcals. The
 * functions keep no state and return new byte arrays, so they can be called in any order. What
 * counts as a header depends on the TNC model, while the cleaning functions work on capitals and
 * drop characters outside a small allowed set.
 */
#include "core/Callsigns.h"

namespace Callsigns {

bool IsHeaderLine(const QByteArray& line, TncModel model)
{
    // The '>' needs text on both sides: ">CQ" and "W1AW>" are both refused.
    const qsizetype gt = line.indexOf('>');
    if (gt <= 0 || gt == line.size() - 1)
        return false;
    switch (model) {
    case TncModel::PK88:
    case TncModel::PK232:
    case TncModel::PK900:
        // Angle brackets are allowed only if "<UI>" is among them: "W1AW*>CQ <UI>" passes,
        // "W1AW*>CQ <RR>" does not.
        return line.contains("*>") && (!line.contains('<') || line.contains("<UI>"));
    case TncModel::KAM:
        return line.contains("/V") || line.contains("/H");
    case TncModel::TNC2:
    case TncModel::Agw: // shows its frames as a TNC2 does
    case TncModel::MFJ1278:
        return line.contains('[') && line.contains(']');
    default:
        return false;
    }
}

bool isHfHeader(const QByteArray& line, TncModel model, CommMode mode)
{
    switch (model) {
    case TncModel::PK88:
    case TncModel::PK900:
        return line.startsWith("p1");
    case TncModel::KAM:
        return line.contains("/H");
    case TncModel::MFJ1278:
    case TncModel::TNC2:
    case TncModel::Agw:
    case TncModel::KPC3:
        // For these models the line is not examined; the caller's mode decides alone.
        return mode == CommMode::PacketHf;
    default:
        return false;
    }
}

QByteArray HeaderSourceCall(const QByteArray& header)
{
    const qsizetype gt = header.indexOf('>');
    if (gt < 0)
        return {};
    // In "p1 W1AW*>CQ" the '>' is at 8 and the space at 2, so five characters, "W1AW*", are taken
    // and the star is then cut. Without a space the -1 makes the call start at 0.
    const qsizetype space = header.lastIndexOf(' ', gt);
    QByteArray call = header.mid(space + 1, gt - space - 1);
    const qsizetype star = call.indexOf('*');
    if (star >= 0)
        call.truncate(star);
    return call.left(10);
}

namespace {
    bool isCallCharacter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-';
    }

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
} // namespace

QByteArray keepCallCharacters(const QByteArray& text)
{
    QByteArray out;
    for (char c : text.toUpper()) {
        if (isCallCharacter(c))
            out.append(c);
    }
    return out;
}

QByteArray cleanCallPath(const QByteArray& text, qsizetype maxLength)
{
    QByteArray out;
    bool blank = false;
    for (char c : text.toUpper()) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (!isCallCharacter(c) && c != ',')
            continue;
        // A space is written only once a later character is kept, so runs of blanks shrink to one
        // and none is left at either end.
        if (blank && !out.isEmpty())
            out.append(' ');
        blank = false;
        out.append(c);
    }
    // A negative maxLength means no limit. The cut can end on a space, hence the trim: "W1AW N0DE"
    // at 5 gives "W1AW".
    if (maxLength >= 0 && out.size() > maxLength)
        out = out.left(maxLength).trimmed();
    return out;
}

QByteArray keepSelcalCharacters(const QByteArray& text)
{
    QByteArray out;
    for (char c : text.toUpper()) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*')
            out.append(c);
    }
    return out;
}

QByteArray CleanCapturedCall(const QByteArray& captured)
{
    QByteArray call = captured.trimmed();
    // "?" joins the delimiters: a call asked back ("W1AW?") is still W1AW.
    const char delimiters[] = { '\r', '+', '.', ',', '>', '[', ']', '(', ')', ':', '{', '}', '*', 7, '?' };
    for (char d : delimiters) {
        // Only one leading delimiter of each kind is removed: "(W1AW)" gives "W1AW", but "((W1AW"
        // is cut to nothing by the second bracket.
        if (call.startsWith(d))
            call.remove(0, 1);
        const qsizetype at = call.indexOf(d);
        if (at >= 0)
            call.truncate(at);
    }
    call = call.trimmed();
    // A connect report may go on with its path ("G4ABC VIA N0DE"): the call is the first word.
    for (qsizetype i = 0; i < call.size(); ++i) {
        if (isBlank(call[i])) {
            call.truncate(i);
            break;
        }
    }
    // Must come after the cut at the first blank, or "G4ABC VIA" would close up to "G4ABCVIA".
    return keepCallCharacters(call).left(30);
}

namespace {
    QByteArray longerSide(const QByteArray& call)
    {
        const qsizetype slash = call.indexOf('/');
        if (slash < 0)
            return call;
        const QByteArray before = call.left(slash);
        const QByteArray after = call.mid(slash + 1);
        // On equal lengths the part before the slash wins.
        return after.size() > before.size() ? after : before;
    }
} // namespace

QByteArray BaseCallsign(const QByteArray& call)
{
    QByteArray c = call.trimmed().left(80);
    const qsizetype dash = c.indexOf('-');
    // The suffix goes first so that it does not count in the comparison: "F/G4ABC-2" gives
    // "G4ABC".
    if (dash >= 0)
        c.truncate(dash);
    return longerSide(c);
}

bool IsBadCall(const QByteArray& call)
{
    return call.isEmpty() || call.contains("--") || call.contains('_');
}

QByteArray MakeSelcal(const QByteArray& input)
{
    QByteArray call = longerSide(input.toUpper().left(10));
    auto notLetter = [](char c) { return static_cast<unsigned char>(c) <= 64; };
    QByteArray sel;
    switch (call.size()) {
    case 4:
        sel = call;
        // A non-letter is dropped and the first letter doubled to keep four characters: "W1AW"
        // becomes "WWAW".
        for (int pos : { 1, 2 }) {
            if (notLetter(sel[pos])) {
                sel.remove(pos, 1);
                sel.prepend(sel[0]);
            }
        }
        break;
    case 5: {
        sel = call;
        // Drops the first non-letter after the start: "G4ABC" becomes "GABC". If there is none,
        // the last character goes instead.
        for (int i = 1; i < 5; ++i) {
            if (notLetter(sel[i])) {
                sel.remove(i, 1);
                break;
            }
        }
        sel = sel.left(4);
        break;
    }
    case 6:
    case 7:
    case 8:
        sel = call.left(1) + call.right(3);
        break;
    default:
        return "   ";
    }
    if (sel.isEmpty() || sel[0] == ' ')
        return sel;
    static const char digitMap[] = "PQWERTYUIO";
    for (char& c : sel) {
        if (!notLetter(c))
            continue;
        // Digits still left become letters by position in the map: "4X1AB" has lost its 1 and
        // gives "RXAB". Other non-letters become '*'.
        c = (c >= '0' && c <= '9') ? digitMap[c - '0'] : '*';
    }
    return sel;
}

} // namespace Callsigns
