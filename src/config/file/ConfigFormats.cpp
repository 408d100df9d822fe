/*
 * Converts single configuration values between their INI text and their typed form, mostly as
 * parse and format pairs. The integer, boolean and colour parsers share one number reader that
 * accepts decimal and prefixed hexadecimal, and each then narrows the result by its own rules.
 * Parsers that return a value give nullopt for bad text, which lets the caller keep the old
 * setting. The band and various-parameters readers instead update their target piece by piece and
 * skip what is missing or, in places, unusable. Formatters pad some values to a fixed width, and
 * the matching parsers trim that padding away.
 */
#include "config/file/ConfigFormats.h"

#include <QList>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ConfigFormat {
namespace {

    // Serves both directions: parseColour searches by name and colourName by value, each stopping
    // at the first hit. A new alias for an existing value must therefore go below the name that is
    // to be written.
    struct NamedColour {
        const char* name;
        ColourValue value;
    };

    // The usual palette: the sixteen plain colours, four extra ones and the
    // system colours (top byte FF, low byte the system colour index). The first
    // name of a value is the one written.
    constexpr NamedColour kColours[] = {
        { "clBlack", 0x000000 },
        { "clMaroon", 0x000080 },
        { "clGreen", 0x008000 },
        { "clOlive", 0x008080 },
        { "clNavy", 0x800000 },
        { "clPurple", 0x800080 },
        { "clTeal", 0x808000 },
        { "clGray", 0x808080 },
        { "clSilver", 0xC0C0C0 },
        { "clRed", 0x0000FF },
        { "clLime", 0x00FF00 },
        { "clYellow", 0x00FFFF },
        { "clBlue", 0xFF0000 },
        { "clFuchsia", 0xFF00FF },
        { "clAqua", 0xFFFF00 },
        { "clWhite", 0xFFFFFF },
        { "clMoneyGreen", 0xC0DCC0 },
        { "clSkyBlue", 0xF0CAA6 },
        { "clCream", 0xF0FBFF },
        { "clMedGray", 0xA4A0A0 },
        { "clScrollBar", 0xFF000000 },
        { "clBackground", 0xFF000001 },
        { "clActiveCaption", 0xFF000002 },
        { "clInactiveCaption", 0xFF000003 },
        { "clMenu", 0xFF000004 },
        { "clWindow", 0xFF000005 },
        { "clWindowFrame", 0xFF000006 },
        { "clMenuText", 0xFF000007 },
        { "clWindowText", 0xFF000008 },
        { "clCaptionText", 0xFF000009 },
        { "clActiveBorder", 0xFF00000A },
        { "clInactiveBorder", 0xFF00000B },
        { "clAppWorkSpace", 0xFF00000C },
        { "clHighlight", 0xFF00000D },
        { "clHighlightText", 0xFF00000E },
        { "clBtnFace", 0xFF00000F },
        { "clBtnShadow", 0xFF000010 },
        { "clGrayText", 0xFF000011 },
        { "clBtnText", 0xFF000012 },
        { "clInactiveCaptionText", 0xFF000013 },
        { "clBtnHighlight", 0xFF000014 },
        { "cl3DDkShadow", 0xFF000015 },
        { "cl3DLight", 0xFF000016 },
        { "clInfoText", 0xFF000017 },
        { "clInfoBk", 0xFF000018 },
        { "clHotLight", 0xFF00001A },
        { "clGradientActiveCaption", 0xFF00001B },
        { "clGradientInactiveCaption", 0xFF00001C },
        { "clMenuHighlight", 0xFF00001D },
        { "clMenuBar", 0xFF00001E },
        { "clNone", 0x1FFFFFFF },
        { "clDefault", 0x20000000 },
        // Other names for the same values, accepted on reading only.
        { "clDkGray", 0x808080 },
        { "clLtGray", 0xC0C0C0 },
    };

    struct Number {
        qint64 value;
        // Tells parseInt which notation was used, because it treats values above 2^31-1
        // differently for hex and decimal. The colour parsers ignore it.
        bool hex;
    };

    int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Hex digits only, at most maxDigits of them.
    std::optional<qint64> parseHexDigits(QByteArrayView digits, int maxDigits)
    {
        // An empty run is refused, so a lone "$" is not read as zero. With the callers' limits of
        // 4 and 8 digits the sum always fits in 32 bits.
        if (digits.isEmpty() || digits.size() > maxDigits)
            return std::nullopt;
        qint64 v = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            // For "FF" this gives 15, then 15 * 16 + 15 = 255.
            v = v * 16 + d;
        }
        return v;
    }

    // Decimal (range -2^31 .. 2^32-1) or "$"/"0x" hexadecimal (0 .. 2^32-1).
    std::optional<Number> parseNumber(QByteArrayView text)
    {
        const QByteArrayView t = text.trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (t[0] == '$') {
            if (auto v = parseHexDigits(t.sliced(1), 8))
                return Number { *v, true };
            return std::nullopt;
        }
        // A bare "0x" is too short for this branch and falls through to the decimal loop, which
        // rejects the x.
        if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
            if (auto v = parseHexDigits(t.sliced(2), 8))
                return Number { *v, true };
            return std::nullopt;
        }
        qsizetype i = 0;
        bool negative = false;
        if (t[0] == '-' || t[0] == '+') {
            negative = t[0] == '-';
            ++i;
        }
        // A sign alone is no number. Ten digits are enough for 4294967295 and keep the sum far
        // from overflowing 64 bits; leading zeros count towards the ten.
        if (i == t.size() || t.size() - i > 10)
            return std::nullopt;
        qint64 v = 0;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
                return std::nullopt;
            v = v * 10 + (t[i] - '0');
        }
        if (negative)
            v = -v;
        // The range spans signed and unsigned 32-bit values, so a colour may be given either way:
        // -16777211 and 4278190085 are the same 32 bits.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return Number { v, false };
    }

    bool sameNameIgnoringCase(QByteArrayView a, const char* b)
    {
        return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
    }

} // namespace

std::optional<int> parseInt(QByteArrayView text)
{
    const auto n = parseNumber(text);
    if (!n)
        return std::nullopt;
    // Hex is taken as a bit pattern, so "$FFFFFFFF" becomes -1, while the decimal 4294967295 is
    // refused below.
    if (n->hex)
        return static_cast<int>(static_cast<std::uint32_t>(n->value));
    if (n->value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n->value);
}

QByteArray formatInt(int value)
{
    return QByteArray::number(value);
}

std::optional<bool> parseBool(QByteArrayView text)
{
    const auto v = parseInt(text);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

QByteArray formatBool(bool value)
{
    return value ? QByteArray("1") : QByteArray("0");
}

std::optional<double> parseReal(QByteArrayView text)
{
    bool ok = false;
    const double v = text.toByteArray().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QByteArray formatReal(double value)
{
    // Two decimals, padded on the left to five characters: 1.5 becomes " 1.50". Further decimals
    // are rounded away on writing.
    return QByteArray::number(value, 'f', 2).rightJustified(5, ' ');
}

std::optional<ColourValue> parseColour(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    // Names are tried before numbers and in any letter case. Text that is neither, such as a
    // misspelt name, ends as nullopt.
    for (const NamedColour& c : kColours)
        if (sameNameIgnoringCase(t, c.name))
            return c.value;
    const auto n = parseNumber(t);
    if (!n)
        return std::nullopt;
    return static_cast<ColourValue>(n->value);
}

QByteArray colourName(ColourValue value)
{
    for (const NamedColour& c : kColours)
        if (c.value == value)
            return QByteArray(c.name);
    return QByteArray();
}

QByteArray formatColour(ColourValue value)
{
    const QByteArray name = colourName(value);
    if (!name.isEmpty())
        return name;
    // Eight digits, the most parseNumber takes after "$": 0x123456 is written as "$00123456".
    return '$' + QByteArray::number(value, 16).toUpper().rightJustified(8, '0');
}

std::optional<ColourValue> parseIntColour(QByteArrayView text)
{
    const auto n = parseNumber(text);
    if (!n)
        return std::nullopt;
    return static_cast<ColourValue>(n->value);
}

QByteArray formatIntColour(ColourValue value)
{
    // The cast makes system colours negative: 0xFF000005 is written as -16777211, which
    // parseIntColour accepts again.
    return QByteArray::number(static_cast<std::int32_t>(value));
}

std::optional<int> parseIcomAddress(QByteArrayView text)
{
    // The digits are hex without any prefix, so "94" means 148 and "$94" is refused.
    // formatIcomAddress writes the same bare form with at least two digits, 4 as "04".
    const auto v = parseHexDigits(text.trimmed(), 4);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

QByteArray formatIcomAddress(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

// Expects name, limit in Hz and two Y/N flags, separated by commas. Blank text changes nothing;
// otherwise the name is always replaced, while absent or empty later fields keep the row's values.
void parseBand(QByteArrayView text, BandRow& row)
{
    if (text.trimmed().isEmpty())
        return;
    const QList<QByteArray> fields = text.toByteArray().split(',');
    // The second trim removes a blank left by the cut: " 20 m" becomes "20 m", then "20 ", then
    // "20".
    row.name = fields[0].trimmed().left(3).trimmed();
    if (fields.size() > 1) {
        const QByteArray limit = fields[1].trimmed();
        // A limit that starts with 0 counts as not given, and the row keeps its present one.
        if (!limit.isEmpty() && limit[0] != '0') {
            if (const auto hz = parseReal(limit))
                row.limitMhz = *hz / 1000000.0;
        }
    }
    auto flag = [](const QByteArray& field, bool& target) {
        const QByteArray f = field.trimmed();
        // Only the first letter matters, and any text that does not start with Y or y means false.
        if (!f.isEmpty())
            target = f[0] == 'Y' || f[0] == 'y';
    };
    if (fields.size() > 2)
        flag(fields[2], row.modeBelow);
    if (fields.size() > 3)
        flag(fields[3], row.modeAbove);
}

QByteArray formatBand(const BandRow& row)
{
    QByteArray out = row.name;
    out += ',';
    // The row holds MHz and the file Hz: a row "160" with limit 1.8 gives "160,  1800000.0" before
    // the flags. The padding to eleven characters is trimmed again by parseBand.
    out += QByteArray::number(row.limitMhz * 1000000.0, 'f', 1).rightJustified(11, ' ');
    out += row.modeBelow ? ",Y" : ",N";
    out += row.modeAbove ? ",Y" : ",N";
    return out;
}

// Each character position is a setting of its own, and positions beyond the end of the text leave
// theirs unchanged. "21-101" gives VHF radio port 2, CW mode 1, kamXl true, KAM VHF port 2 and
// pk232NoBattery true. The third character is not decoded and lives on only in the raw string.
void decodeVariousParameters(const QByteArray& text, Settings& s)
{
    if (text.size() >= 1)
        s.mfjVhfRadioPort = text[0] == '1' ? 1 : 2;
    if (text.size() >= 2 && text[1] >= '0' && text[1] <= '9')
        s.mfjCwMode = text[1] - '0';
    if (text.size() >= 4)
        s.kamXl = text[3] != '0';
    if (text.size() >= 5)
        s.kamVhfPort = text[4] == '1' ? 1 : 2;
    if (text.size() >= 6)
        s.pk232NoBattery = text[5] == '1';
}

// Overwrites the decoded positions in a copy of the raw string, so the third character and those
// after the sixth pass through, up to 20 in all. The positions must match those in
// decodeVariousParameters.
QByteArray encodeVariousParameters(const Settings& s)
{
    static const QByteArray kBuiltIn = Settings {}.variousParameters;
    QByteArray out = s.variousParameters;
    // A short string is filled up from the built-in one so that the
    // positions below exist.
    if (out.size() < 6)
        out += kBuiltIn.mid(out.size(), 6 - out.size());
    out[0] = s.mfjVhfRadioPort == 1 ? '1' : '2';
    // One character holds one digit, so a mode outside 0 to 9 leaves the character already there.
    if (s.mfjCwMode >= 0 && s.mfjCwMode <= 9)
        out[1] = static_cast<char>('0' + s.mfjCwMode);
    out[3] = s.kamXl ? '1' : '0';
    out[4] = s.kamVhfPort == 1 ? '1' : '2';
    out[5] = s.pk232NoBattery ? '1' : '0';
    return out.left(20);
}

QString fileNameOnly(const QString& path)
{
    // Both separators count, whatever the platform: "C:\cfg/a.dat" is cut after the slash and
    // gives "a.dat". With neither present both searches return -1, so mid(0) returns the whole
    // text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace ConfigFormat
