/*
 * Turns one line from the TNC monitor, together with the header line before it, into a position
 * report or nothing. examineLine splits direct lines from relayed ones that begin with "}", and
 * examineInfo picks a decoder from the first character of the information field. The plain,
 * compressed and Mic-E decoders all fill the same Position, which finish joins to a checked call
 * and renders as text. A decoder that meets a malformed field gives up with nullopt, and that
 * result travels back to the caller unchanged. No state is kept between calls, so the caller has
 * to supply the header that belongs to the line.
 */
#include "aprs/AprsParser.h"

#include "core/Callsigns.h"

#include <cmath>
#include <cstdio>

namespace aprs {

namespace {

    // Equals the width of the APRSCALL and APRSGATE columns in the station table.
    constexpr qsizetype maxCall = 10;
    // Equals the width of the APRSTEXT column.
    constexpr qsizetype maxComment = 40;

    // Compares ASCII codes directly, so a byte above 127 is simply no digit; std::isdigit would be
    // undefined for a negative char.
    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Cuts at the first '*' (the digipeated mark) and drops surrounding blanks.
    QByteArray cleanCall(QByteArrayView text)
    {
        const qsizetype star = text.indexOf('*');
        if (star >= 0)
            text = text.first(star);
        return text.toByteArray().trimmed();
    }

    // Bytes above 127 are kept, so text in other character sets passes through unchanged.
    QByteArray cleanComment(QByteArrayView text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (const char c : text) {
            // Where char is signed, a byte above 127 would compare as negative and be dropped as a
            // control character without this cast.
            const auto u = static_cast<unsigned char>(c);
            if (u >= 32 && u != 127)
                out.append(c);
        }
        // The second trim removes a blank that the cut at 40 may leave at the new end.
        return out.trimmed().left(maxComment).trimmed();
    }

    // Degrees and minutes text rounded to hundredths of a minute; a minute
    // value that rounds to 60.00 carries into the degrees.
    QByteArray angleText(double degrees, int degreeDigits, char positive, char negative)
    {
        // Rounding comes before the split, which is what makes the carry work: 34.92 gives 209520,
        // so 34 and 5520, "3455.20"; 34 degrees 59.996 minutes gives 210000, so "3500.00".
        const long long hundredths = std::llround(std::fabs(degrees) * 6000.0);
        const long long whole = hundredths / 6000;
        const long long rest = hundredths % 6000;
        char buffer[24];
        // The decoders keep angles within 180 degrees, so at most nine characters and the
        // terminator are written. A negative zero is not below 0 and gets the positive letter.
        std::snprintf(buffer, sizeof buffer, "%0*lld%02lld.%02lld%c", degreeDigits, whole, rest / 100,
            rest % 100, degrees < 0 ? negative : positive);
        return QByteArray(buffer);
    }

    QByteArray symbolText(char table, char code)
    {
        QByteArray out;
        out.append(table);
        out.append(code);
        return out;
    }

    // What each decoder hands to finish: signed degrees, north and east positive, with the symbol
    // and comment already cleaned.
    struct Position {
        double latitude = 0;
        double longitude = 0;
        QByteArray symbol;
        QByteArray comment;
        Encoding encoding = Encoding::Plain;
    };

    // "DDMM.HH" (or "DDDMM.HH") followed by the hemisphere letter. Spaces in
    // place of trailing digits are position ambiguity and read as zeros.
    std::optional<double> plainAngle(
        QByteArrayView text, int degreeDigits, char positive, char negative, int limit)
    {
        // Counts the degrees, two minute digits, the point and two decimals: 7 for a latitude, 8
        // for a longitude. The hemisphere letter stands at this index, hence the size check for
        // one more.
        const qsizetype length = degreeDigits + 5;
        if (text.size() < length + 1)
            return std::nullopt;
        if (text[degreeDigits + 2] != '.')
            return std::nullopt;
        // A longitude fills all seven places, three for degrees and four for minutes; the point is
        // skipped.
        int digits[7] = {};
        int count = 0;
        // Once a blank is seen, only blanks may follow: "3455.2 S" reads as 34 degrees 55.20
        // minutes, while a digit after a blank refuses the field.
        bool blank = false;
        for (qsizetype i = 0; i < length; ++i) {
            if (i == degreeDigits + 2)
                continue;
            const char c = text[i];
            if (c == ' ') {
                blank = true;
                digits[count++] = 0;
            } else if (isDigit(c) && !blank) {
                digits[count++] = c - '0';
            } else {
                return std::nullopt;
            }
        }
        // Ambiguity never reaches into the degrees.
        for (int i = 0; i < degreeDigits; ++i)
            if (text[i] == ' ')
                return std::nullopt;
        int whole = 0;
        for (int i = 0; i < degreeDigits; ++i)
            whole = whole * 10 + digits[i];
        // Minutes as a whole number of hundredths, so "55.20" becomes 5520 and the range check
        // below is exact.
        const int minutesHundredths = digits[degreeDigits] * 1000 + digits[degreeDigits + 1] * 100
            + digits[degreeDigits + 2] * 10 + digits[degreeDigits + 3];
        // The limit itself is allowed only with zero minutes: "9000.00N" passes and "9000.01N"
        // does not.
        if (minutesHundredths >= 6000 || whole > limit || (whole == limit && minutesHundredths > 0))
            return std::nullopt;
        const char hemisphere = text[length];
        if (hemisphere != positive && hemisphere != negative)
            return std::nullopt;
        const double value = whole + minutesHundredths / 6000.0;
        return hemisphere == negative ? -value : value;
    }

    // The primary and alternate tables, or a letter or digit drawn over the symbol.
    bool isSymbolTable(char c)
    {
        return c == '/' || c == '\\' || (c >= 'A' && c <= 'Z') || isDigit(c);
    }

    std::optional<Position> plainPosition(QByteArrayView text)
    {
        // 8 latitude, 1 table, 9 longitude, 1 code
        if (text.size() < 19)
            return std::nullopt;
        // The length check above covers every fixed index here. The longitude starts at 9, after
        // the table character at 8, and a text of exactly 19 characters leaves an empty comment.
        const auto latitude = plainAngle(text, 2, 'N', 'S', 90);
        const auto longitude = plainAngle(text.sliced(9), 3, 'E', 'W', 180);
        if (!latitude || !longitude)
            return std::nullopt;
        const char table = text[8];
        const char code = text[18];
        if (!isSymbolTable(table))
            return std::nullopt;
        if (static_cast<unsigned char>(code) < 33 || static_cast<unsigned char>(code) > 126)
            return std::nullopt;
        Position p;
        p.latitude = *latitude;
        p.longitude = *longitude;
        p.symbol = symbolText(table, code);
        p.comment = cleanComment(text.sliced(19));
        return p;
    }

    // "!" counts as 0 and "{" as 90, first character most significant. Four characters reach at
    // most 68574960, which fits a 32-bit long.
    std::optional<long> base91(QByteArrayView text)
    {
        long value = 0;
        for (const char c : text) {
            if (c < '!' || c > '{')
                return std::nullopt;
            value = value * 91 + (c - '!');
        }
        return value;
    }

    // Table, four latitude and four longitude characters in base 91, code,
    // two course/speed or range characters and the compression type.
    std::optional<Position> compressedPosition(QByteArrayView text)
    {
        if (text.size() < 13)
            return std::nullopt;
        // A leading digit would be taken for a plain latitude, so overlay digits arrive as letters
        // here: "c" is turned back into "3".
        char table = text[0];
        if (table >= 'a' && table <= 'j')
            table = char('0' + (table - 'a'));
        else if (!(table == '/' || table == '\\' || (table >= 'A' && table <= 'Z')))
            return std::nullopt;
        const auto y = base91(text.sliced(1, 4));
        const auto x = base91(text.sliced(5, 4));
        if (!y || !x)
            return std::nullopt;
        const char code = text[9];
        if (code < '!' || code > '~')
            return std::nullopt;
        // These three characters are only checked for range; their content is not decoded.
        for (const char c : text.sliced(10, 3))
            if (c < ' ' || c > '{')
                return std::nullopt;
        Position p;
        // Four base 91 characters reach slightly past the globe, so the range test after this is
        // needed: "!!!!" is 90 north, but "{{{{" comes to about -90.02 and is refused.
        p.latitude = 90.0 - double(*y) / 380926.0;
        p.longitude = -180.0 + double(*x) / 190463.0;
        if (std::fabs(p.latitude) > 90.0 || std::fabs(p.longitude) > 180.0)
            return std::nullopt;
        p.symbol = symbolText(table, code);
        p.comment = cleanComment(text.sliced(13));
        p.encoding = Encoding::Compressed;
        return p;
    }

    // Either form, told apart by the first character: a plain latitude starts
    // with a digit, a compressed position with its symbol table.
    std::optional<Position> anyPosition(QByteArrayView text)
    {
        if (text.isEmpty())
            return std::nullopt;
        if (isDigit(text[0]))
            return plainPosition(text);
        return compressedPosition(text);
    }

    // Mic-E: latitude digits and flags in the destination, longitude, speed,
    // course and symbol in the information field.
    std::optional<Position> micEPosition(QByteArrayView info, QByteArrayView destination)
    {
        // The field holds the type, three longitude bytes, three speed and course bytes, then
        // symbol code and table; the latitude needs six destination characters.
        if (info.size() < 9 || destination.size() < 6)
            return std::nullopt;
        // Each destination character gives a latitude digit and a flag. In "3T5U20" the digits are
        // 345520, or 34 degrees 55.20 minutes, and the "U" in the fourth place sets the flag for
        // north. K, L and Z stand for an unsent digit and read as 0.
        int digits[6];
        bool high[6];
        for (int i = 0; i < 6; ++i) {
            const char c = destination[i];
            if (isDigit(c)) {
                digits[i] = c - '0';
                high[i] = false;
            } else if (c >= 'A' && c <= 'J') {
                digits[i] = c - 'A';
                high[i] = true;
            } else if (c >= 'P' && c <= 'Y') {
                digits[i] = c - 'P';
                high[i] = true;
            } else if (c == 'K' || c == 'Z') {
                digits[i] = 0;
                high[i] = true;
            } else if (c == 'L') {
                digits[i] = 0;
                high[i] = false;
            } else {
                return std::nullopt;
            }
            // Custom message letters A-K only stand in the first three places.
            if (i >= 3 && c >= 'A' && c <= 'K')
                return std::nullopt;
        }
        const int latWhole = digits[0] * 10 + digits[1];
        const int latHundredths = digits[2] * 1000 + digits[3] * 100 + digits[4] * 10 + digits[5];
        if (latWhole > 90 || latHundredths >= 6000 || (latWhole == 90 && latHundredths > 0))
            return std::nullopt;
        // Bounds each byte so that subtracting the offset of 28 yields 0 to 99, never a negative
        // value.
        for (int i = 1; i <= 8; ++i)
            if (static_cast<unsigned char>(info[i]) < 28 || static_cast<unsigned char>(info[i]) > 127)
                return std::nullopt;
        // The fifth flag adds 100, and two bands are then folded back: a byte of 110 gives 82,
        // then 182, then 102 degrees; a byte of 123 gives 95, then 195, then 5 degrees.
        int degrees = info[1] - 28;
        if (high[4])
            degrees += 100;
        if (degrees >= 180 && degrees <= 189)
            degrees -= 80;
        else if (degrees >= 190 && degrees <= 199)
            degrees -= 190;
        // Values from 60 up wrap round, so a byte of 88 gives 60 and means 0 minutes.
        int minutes = info[2] - 28;
        if (minutes >= 60)
            minutes -= 60;
        const int hundredths = info[3] - 28;
        if (degrees > 180 || minutes > 59 || hundredths > 99
            || (degrees == 180 && (minutes > 0 || hundredths > 0)))
            return std::nullopt;
        // The code comes before the table here, the reverse of the plain form.
        const char code = info[7];
        const char table = info[8];
        if (!isSymbolTable(table) || code < '!' || code > '~')
            return std::nullopt;
        Position p;
        p.latitude = latWhole + latHundredths / 6000.0;
        // A set fourth flag means north, and a set sixth flag below means west.
        if (!high[3])
            p.latitude = -p.latitude;
        p.longitude = degrees + (minutes * 100 + hundredths) / 6000.0;
        if (high[5])
            p.longitude = -p.longitude;
        p.symbol = symbolText(table, code);
        p.comment = cleanComment(info.sliced(9));
        p.encoding = Encoding::MicE;
        return p;
    }

    // A time stamp of six digits and its zone letter.
    bool hasTimeStamp(QByteArrayView text)
    {
        if (text.size() < 7)
            return false;
        for (int i = 0; i < 6; ++i)
            if (!isDigit(text[i]))
                return false;
        return text[6] == 'z' || text[6] == 'h' || text[6] == '/';
    }

    // Last gate for all decoders: checks and normalises the call, works out the gateway and writes
    // the angles as text. Refuses a call that is empty, too long or holds characters foreign to
    // calls.
    std::optional<Report> finish(
        Kind kind, QByteArray call, const QByteArray& source, const Position& position)
    {
        if (call.isEmpty() || call.size() > maxCall)
            return std::nullopt;
        // These characters do not refuse the call by themselves; they only keep a leading "CMD:"
        // from being cut.
        static const QByteArrayView forbidden = "=@?.\"";
        bool plain = true;
        for (const char c : call)
            if (forbidden.contains(c))
                plain = false;
        Report r;
        r.kind = kind;
        r.encoding = position.encoding;
        // Compared before the prefix is cut, because the source still carries it too; afterwards a
        // directly heard station would look like its own gateway.
        r.gateway = call == source ? QByteArray() : Callsigns::keepCallCharacters(source);
        if (plain && call.size() >= 4 && call.left(4).toUpper() == "CMD:")
            call.remove(0, 4);
        // Another station's text on its way to a table: a call keeps to the
        // characters of calls (one with others is no call); an object's
        // name is free text but loses control characters.
        if (kind == Kind::Object)
            call = cleanComment(call);
        else if (const QByteArray clean = Callsigns::keepCallCharacters(call); clean == call.toUpper())
            call = clean;
        else
            return std::nullopt;
        // Tested again, since cutting the prefix or the control characters can leave nothing.
        if (call.isEmpty())
            return std::nullopt;
        // A station's call is upper case by now, whereas an object's name keeps its own case.
        r.call = call;
        r.latitude = angleText(position.latitude, 2, 'N', 'S');
        r.longitude = angleText(position.longitude, 3, 'E', 'W');
        r.latitudeDegrees = position.latitude;
        r.longitudeDegrees = position.longitude;
        r.symbol = position.symbol;
        r.comment = position.comment;
        return r;
    }

    // The information field of a report from a station heard directly, or of
    // the packet inside a relayed line.
    std::optional<Report> examineInfo(QByteArrayView info, const QByteArray& call,
        QByteArrayView destinationField, const QByteArray& source, bool relayed)
    {
        if (info.isEmpty())
            return std::nullopt;
        const char type = info[0];
        std::optional<Position> position;
        Kind kind = relayed ? Kind::Relayed : Kind::Position;
        QByteArray name = call;
        switch (type) {
        case '!':
        case '=':
            position = anyPosition(info.sliced(1));
            break;
        case '@':
        case '/':
            if (!relayed)
                kind = Kind::PositionWithTime;
            // The stamp fills places 1 to 7, so the position starts at 8. Without a valid stamp no
            // position is set and the report is dropped.
            if (hasTimeStamp(info.sliced(1)))
                position = anyPosition(info.sliced(8));
            break;
        case '`':
        case '\'':
            position = micEPosition(info, destinationField);
            break;
        case ';':
            // The nine places after the type hold the name and place 10 the live mark; an object
            // with any other mark gives no report.
            if (relayed || info.size() < 11 || info[10] != '*')
                break;
            kind = Kind::Object;
            name = info.sliced(1, 9).toByteArray().trimmed();
            // A valid stamp in places 11 to 17 also proves that the line is long enough to slice
            // at 18.
            if (hasTimeStamp(info.sliced(11)))
                position = anyPosition(info.sliced(18));
            break;
        case '>':
            // A status holds a position only right after a zulu time stamp.
            if (relayed)
                break;
            kind = Kind::Status;
            // hasTimeStamp must come first, as it proves that place 7 exists.
            if (hasTimeStamp(info.sliced(1)) && info[7] == 'z')
                position = anyPosition(info.sliced(8));
            break;
        default:
            break;
        }
        if (!position)
            return std::nullopt;
        return finish(kind, name, source, *position);
    }

} // namespace

QByteArray sourceCall(QByteArrayView headerLine)
{
    const qsizetype arrow = headerLine.indexOf('>');
    if (arrow < 0)
        return {};
    // Without a blank this is -1, and the slice then starts at 0. In "cmd: Q1ABC>APRS" the blank
    // leaves "Q1ABC".
    const qsizetype blank = headerLine.first(arrow).lastIndexOf(' ');
    return cleanCall(headerLine.sliced(blank + 1, arrow - blank - 1));
}

QByteArray destination(QByteArrayView headerLine)
{
    const qsizetype arrow = headerLine.indexOf('>');
    if (arrow < 0)
        return {};
    // The field may also run to the end of the line, with no delimiter after it.
    qsizetype end = arrow + 1;
    while (
        end < headerLine.size() && headerLine[end] != ',' && headerLine[end] != ' ' && headerLine[end] != ':')
        ++end;
    return cleanCall(headerLine.sliced(arrow + 1, end - arrow - 1));
}

std::optional<Report> examineLine(QByteArrayView line, QByteArrayView headerLine, Options options)
{
    if (line.isEmpty())
        return std::nullopt;
    const QByteArray source = sourceCall(headerLine);
    if (line[0] == '}') {
        if (!options.relayed)
            return std::nullopt;
        const qsizetype arrow = line.indexOf('>');
        // In "}Q1ABC>APRS,TCPIP:!..." the arrow is at 6 and the colon at 17, so the inner header
        // is "Q1ABC>APRS,TCPIP". The test below refuses a missing arrow as well as an empty call.
        const qsizetype colon = line.indexOf(':', arrow);
        if (arrow <= 1 || colon < 0)
            return std::nullopt;
        const QByteArrayView innerHeader = line.sliced(1, colon - 1);
        const QByteArray call = line.sliced(1, arrow - 1).toByteArray().trimmed();
        // The inner destination is passed because a relayed Mic-E latitude sits there, while the
        // outer source becomes the gateway. A further "}" inside matches no report type, so
        // nesting ends here.
        return examineInfo(line.sliced(colon + 1), call, destination(innerHeader), source, true);
    }
    if (!options.direct)
        return std::nullopt;
    return examineInfo(line, source, destination(headerLine), source, false);
}

} // namespace aprs
