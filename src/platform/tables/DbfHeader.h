#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The on-disk layout of a dBase III/IV table header, and its checked parse.
// Nothing in a header is trusted: every count and length is checked against
// the file before it is used.
namespace dbf {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Logical = 'L',
    Date = 'D',
    Memo = 'M',
};

struct FieldDesc {
    QByteArray name; // at most 10 characters, stored upper-case
    FieldType type = FieldType::Character;
    int length = 1; // bytes in the record
    int decimals = 0; // N and F only
    int offset = 0; // from the start of the record (after the deletion flag); set by the parser
};

// An index tag: rows ordered by the concatenated bytes of `fields` (the whole
// key, then the row number); seeks look at the first field.
struct TagDesc {
    QByteArray name;
    QList<QByteArray> fields;
};

struct Header {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint8_t productionIndex = 0; // byte 28
    std::uint8_t languageDriver = 0; // byte 29, kept as found
    QList<FieldDesc> fields;

    bool hasMemo() const;
    int fieldIndex(const QByteArray& name) const; // without regard to case; -1 when absent
};

constexpr int kPrefixSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kEndOfFile = 0x1A;
constexpr int kMaxFields = 1024;

// Parses a header from the first bytes of a file. `fileSize` is the size of the
// whole file; the record count and lengths must fit in it. On failure returns
// nullopt and says why in *why.
std::optional<Header> parseHeader(const QByteArray& head, qint64 fileSize, QString* why);

// How many bytes of the file parseHeader needs at most before it knows the
// header length: callers read min(fileSize, this) first.
constexpr int kMaxHeaderBytes = kPrefixSize + kDescriptorSize * kMaxFields + 2;

// Checks a field list for create: names, types and widths. Fills offsets.
bool checkFields(QList<FieldDesc>& fields, QString* why);

// The bytes of a new header (prefix, descriptors, terminator).
QByteArray buildHeader(const Header& h);

// Writes the record count and last-update date into a 32-byte prefix.
void stampPrefix(char* prefix, std::uint32_t recordCount);

} // namespace dbf
