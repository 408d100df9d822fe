/*
 * Converts between the bytes of a table header, in little-endian order, and the Header struct.
 * Reading goes through parseHeader(), which returns a Header only after its counts, lengths and
 * field descriptors agree with each other and with the file size. Writing goes through
 * checkFields(), which upper-cases names and fills in offsets, and then buildHeader().
 * stampPrefix() is a step of buildHeader() and also serves alone when just the record count
 * changes.
 */
#include "platform/tables/DbfHeader.h"

#include <QDate>
#include <cstring>

namespace dbf {

namespace {

    // Bytes are read as unsigned, since a plain char of 0x80 or more may be negative and spoil the
    // sum. The bytes 41 01 give 0x0141 = 321.
    std::uint16_t le16(const char* p)
    {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
    }

    // Each byte is widened before the shift; a top byte of 0x80 or more would not fit an int when
    // shifted by 24.
    std::uint32_t le32(const char* p)
    {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8)
            | (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
    }

    void put16(char* p, std::uint16_t v)
    {
        p[0] = static_cast<char>(v & 0xFF);
        p[1] = static_cast<char>(v >> 8);
    }

    void put32(char* p, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    // Ten characters leave the last of the eleven name bytes for a zero. Spaces, control
    // characters and bytes outside ASCII are refused.
    bool validName(const QByteArray& name)
    {
        if (name.isEmpty() || name.size() > 10)
            return false;
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u <= 0x20 || u >= 0x7F)
                return false;
        }
        return true;
    }

    // Width limits of each type. Reading accepts what other dBase tools write;
    // creating uses the same limits.
    bool validWidth(FieldType type, int length, int decimals)
    {
        switch (type) {
        case FieldType::Character:
            return length >= 1 && length <= 255 && decimals == 0;
        case FieldType::Numeric:
        case FieldType::Float:
            // With decimals there must be room for a digit and the point: a width of 5 takes at
            // most 3, as in "9.999".
            return length >= 1 && length <= 32 && decimals >= 0 && (decimals == 0 || decimals < length - 1);
        case FieldType::Logical:
            return length == 1;
        case FieldType::Date:
            return length == 8;
        case FieldType::Memo:
            return length == 10;
        }
        return false;
    }

    bool knownType(char c)
    {
        return c == 'C' || c == 'N' || c == 'F' || c == 'L' || c == 'D' || c == 'M';
    }

} // namespace

bool Header::hasMemo() const
{
    for (const auto& f : fields)
        if (f.type == FieldType::Memo)
            return true;
    return false;
}

int Header::fieldIndex(const QByteArray& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<Header> parseHeader(const QByteArray& head, qint64 fileSize, QString* why)
{
    auto fail = [why](const char* text) -> std::optional<Header> {
        if (why)
            *why = QString::fromLatin1(text);
        return std::nullopt;
    };
    if (fileSize < kPrefixSize + 1 || head.size() < kPrefixSize + 1)
        return fail("file too short for a table header");
    const char* p = head.constData();
    Header h;
    h.version = static_cast<std::uint8_t>(p[0]);
    // The low three bits carry the family, so the memo versions 0x83 and 0x8B also give 3.
    const int family = h.version & 0x07;
    if (family != 3 && family != 4)
        return fail("not a dBase III/IV table");
    h.recordCount = le32(p + 4);
    h.headerLength = le16(p + 8);
    h.recordLength = le16(p + 10);
    h.productionIndex = static_cast<std::uint8_t>(p[28]);
    h.languageDriver = static_cast<std::uint8_t>(p[29]);
    if (h.headerLength < kPrefixSize + kDescriptorSize + 1 || h.headerLength > fileSize)
        return fail("header length outside the file");
    if (h.recordLength < 2)
        return fail("record length too small");

    // Descriptors run until the 0x0D terminator, which must lie inside the header.
    const int limit = std::min<qint64>(h.headerLength, head.size());
    int pos = kPrefixSize;
    int offset = 0;
    while (true) {
        if (pos >= limit)
            return fail("field descriptors not terminated");
        if (p[pos] == 0x0D)
            break;
        // A descriptor must leave one byte for the terminator: with a limit of 65, the one at 32
        // ends at 64 and passes, while a second one does not fit.
        if (pos + kDescriptorSize > limit - 1 || h.fields.size() >= kMaxFields)
            return fail("field descriptors not terminated");
        const char* d = p + pos;
        FieldDesc f;
        // The name may fill all eleven bytes without a zero; validName() then refuses it as too
        // long.
        const int nameLen = static_cast<int>(strnlen(d, 11));
        f.name = QByteArray(d, nameLen).toUpper();
        if (!validName(f.name))
            return fail("bad field name");
        // Tested before the cast, so that FieldType holds one of its named values.
        if (!knownType(d[11]))
            return fail("unknown field type");
        f.type = static_cast<FieldType>(d[11]);
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        if (!validWidth(f.type, f.length, f.decimals))
            return fail("bad field width");
        // Offset 0 is the deletion flag: widths of 10 and 5 give the offsets 1 and 11 and a record
        // length of 16.
        f.offset = 1 + offset;
        offset += f.length;
        h.fields.push_back(f);
        pos += kDescriptorSize;
    }
    if (h.fields.isEmpty())
        return fail("table without fields");
    if (offset + 1 != h.recordLength)
        return fail("record length does not match the fields");
    // Worked out in 64 bits, since the largest count times the largest record length overflows 32.
    // A longer file is accepted, which leaves room for the end-of-file mark.
    const qint64 needed = qint64(h.headerLength) + qint64(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        return fail("record count beyond the end of the file");
    return h;
}

// Changes the list in place. After a failure the fields before the bad one may already have their
// new name and offset.
bool checkFields(QList<FieldDesc>& fields, QString* why)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (fields.isEmpty() || fields.size() > kMaxFields)
        return fail(QStringLiteral("bad number of fields"));
    int offset = 1;
    for (int i = 0; i < fields.size(); ++i) {
        auto& f = fields[i];
        f.name = f.name.toUpper();
        if (!validName(f.name))
            return fail(QStringLiteral("bad field name ") + QString::fromLatin1(f.name));
        if (!validWidth(f.type, f.length, f.decimals))
            return fail(QStringLiteral("bad width for field ") + QString::fromLatin1(f.name));
        for (int j = 0; j < i; ++j)
            if (fields[j].name == f.name)
                return fail(QStringLiteral("duplicate field ") + QString::fromLatin1(f.name));
        f.offset = offset;
        offset += f.length;
    }
    // The header stores the record length in 16 bits.
    if (offset > 0xFFFF)
        return fail(QStringLiteral("record too long"));
    return true;
}

// Touches bytes 1 to 7 and no others, so a caller can pass an eight-byte copy. The year counts
// from 1900: 2024 is stored as 124.
void stampPrefix(char* prefix, std::uint32_t recordCount)
{
    const QDate today = QDate::currentDate();
    prefix[1] = static_cast<char>(today.year() - 1900);
    prefix[2] = static_cast<char>(today.month());
    prefix[3] = static_cast<char>(today.day());
    put32(prefix + 4, recordCount);
}

QByteArray buildHeader(const Header& h)
{
    // The length comes from the field list, not from h.headerLength: three fields give 32 + 96 + 1
    // = 129.
    const int length = kPrefixSize + kDescriptorSize * int(h.fields.size()) + 1;
    QByteArray out(length, '\0');
    char* p = out.data();
    p[0] = static_cast<char>(h.version);
    stampPrefix(p, h.recordCount);
    put16(p + 8, static_cast<std::uint16_t>(length));
    put16(p + 10, h.recordLength);
    p[28] = static_cast<char>(h.productionIndex);
    p[29] = static_cast<char>(h.languageDriver);
    for (int i = 0; i < h.fields.size(); ++i) {
        char* d = p + kPrefixSize + kDescriptorSize * i;
        const auto& f = h.fields[i];
        std::memcpy(d, f.name.constData(), std::min<qsizetype>(f.name.size(), 10));
        d[11] = static_cast<char>(f.type);
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
    }
    p[length - 1] = 0x0D;
    return out;
}

} // namespace dbf
