/*
 * Splits the text of an ADIF file or a Digipan log into records without copying it: field values
 * are views into the caller's bytes, which must outlive the readers and the records. Each reader
 * decides once, over the whole text, whether it is UTF-8, then moves a position forward with every
 * next(). In ADIF, readTag classifies what follows a "<" and readHeader and next act on its kind;
 * readHeader has to run first, or header tags would be read as a record's fields. After damage or
 * the end, next() returns End for good.
 */
#include "log/AdifReader.h"

#include <cstring>

namespace adif {

namespace {

    struct Known {
        QByteArrayView name;
        Field field;
    };
    // Names must be in upper case here, because sameName raises only the letters of the file's
    // name. A name not in this table is read past and its value dropped.
    constexpr Known kKnown[] = {
        { "CALL", Field::Call },
        { "QSO_DATE", Field::QsoDate },
        { "TIME_ON", Field::TimeOn },
        { "BAND", Field::Band },
        { "FREQ", Field::Freq },
        { "MODE", Field::Mode },
        { "SUBMODE", Field::Submode },
        { "RST_SENT", Field::RstSent },
        { "RST_RCVD", Field::RstRcvd },
        { "TX_PWR", Field::TxPwr },
        { "NAME", Field::Name },
        { "QTH", Field::Qth },
        { "RX_PWR", Field::RxPwr },
        { "COMMENT", Field::Comment },
        { "QSL_VIA", Field::QslVia },
        { "QSL_SENT", Field::QslSent },
        { "QSL_SENT_VIA", Field::QslSentVia },
        { "QSL_RCVD", Field::QslRcvd },
        { "EQSL_QSL_SENT", Field::EqslQslSent },
        { "EQSL_QSL_RCVD", Field::EqslQslRcvd },
        { "APP_HALVIX_BAND", Field::AppBand },
        { "APP_HALVIX_QSL_SENT", Field::AppQslSent },
        { "APP_HALVIX_QSL_RCVD", Field::AppQslRcvd },
    };

    // Plain ASCII ranges, so the result does not depend on the locale and a byte from 0x80 up is
    // never part of a name.
    inline bool isNameChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }

    inline bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    inline bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }

    bool sameName(QByteArrayView a, QByteArrayView upper)
    {
        if (a.size() != upper.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != upper[i])
                return false;
        }
        return true;
    }

    int fieldOf(QByteArrayView name)
    {
        for (const Known& k : kKnown)
            if (sameName(name, k.name))
                return int(k.field);
        return -1;
    }

    // Whether `v` holds "<EOR>" in any case.
    bool holdsEndOfRecord(QByteArrayView v)
    {
        const char* p = v.data();
        const char* end = p + v.size();
        while (p < end) {
            const void* lt = std::memchr(p, '<', size_t(end - p));
            if (!lt)
                return false;
            p = static_cast<const char*>(lt);
            // "<EOR>" is five bytes, so a shorter rest cannot hold it. After a miss the search
            // moves on by one byte only, which still finds the tag in "<<EOR>".
            if (end - p >= 5 && sameName(QByteArrayView(p + 1, 3), "EOR") && p[4] == '>')
                return true;
            ++p;
        }
        return false;
    }

    // The length of the UTF-8 sequence a lead byte starts (1 for anything
    // that is not a lead byte, so a count always moves on).
    inline int sequenceLength(uchar c)
    {
        // 0xC0, 0xC1 and everything from 0xF5 up never begin valid UTF-8, and 0x80 to 0xBF only
        // continue a character; all of these give 1.
        if (c >= 0xF0 && c <= 0xF4)
            return 4;
        if (c >= 0xE0)
            return c <= 0xEF ? 3 : 1;
        if (c >= 0xC2)
            return 2;
        return 1;
    }

    // Returns an offset from the start of the text, not from `from`, or -1. A `from` at or past
    // the end is allowed, as happens after a value that closes the file.
    qsizetype findByte(QByteArrayView text, qsizetype from, char c)
    {
        if (from >= text.size())
            return -1;
        const void* p = std::memchr(text.data() + from, c, size_t(text.size() - from));
        return p ? static_cast<const char*>(p) - text.data() : -1;
    }

} // namespace

// True only when there is at least one character beyond ASCII and all of them are well-formed
// sequences. In a Latin-1 text an "é" (0xE9) before an "r" asks for two continuation bytes, finds
// none, and settles the whole file as not UTF-8.
bool looksUtf8(QByteArrayView text)
{
    const auto* t = reinterpret_cast<const uchar*>(text.data());
    const qsizetype n = text.size();
    bool beyondAscii = false;
    qsizetype i = 0;
    while (i < n) {
        // Eight bytes at a time while none has its high bit set. memcpy is used because the
        // position need not be aligned for a 64-bit read.
        if (n - i >= 8) {
            quint64 word;
            std::memcpy(&word, t + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const uchar c = t[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        // A length of 1 here means a byte above 0x7F that cannot lead a sequence, since ASCII has
        // been dealt with above.
        const int len = sequenceLength(c);
        if (len == 1 || i + len > n)
            return false;
        for (int k = 1; k < len; ++k)
            if ((t[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return beyondAscii;
}

// --- ADIF ---

AdifReader::AdifReader(QByteArrayView text)
    : text_(text)
    , utf8_(looksUtf8(text))
{
}

// `at` is the position of a "<". Understands <NAME>, <NAME:length> and <NAME:length:type>. A text
// that ends inside the tag is Cut, which callers treat as damage and not as free text.
AdifReader::Tag AdifReader::readTag(qsizetype at) const
{
    Tag t;
    const qsizetype n = text_.size();
    qsizetype i = at + 1;
    const qsizetype nameStart = i;
    while (i < n && isNameChar(text_[i]))
        ++i;
    if (i >= n) {
        t.kind = TagKind::Cut;
        return t;
    }
    if (i == nameStart)
        return t;
    t.name = text_.sliced(nameStart, i - nameStart);
    if (text_[i] == '>') {
        t.kind = TagKind::Bare;
        // A bare tag has an empty value just behind its ">", so a caller can go on from valueEnd
        // with either kind.
        t.valueStart = t.valueEnd = i + 1;
        return t;
    }
    if (text_[i] != ':')
        return t;
    ++i;
    // Every digit counts; a length beyond any file is simply too long.
    quint64 length = 0;
    bool huge = false;
    while (i < n && isDigit(text_[i])) {
        // The limit stops the sum far below what 64 bits hold, while the digits are still consumed
        // so that the ">" is found. No digits at all give a length of 0.
        if (length > 100000000000000ULL)
            huge = true;
        else
            length = length * 10 + quint64(text_[i] - '0');
        ++i;
    }
    if (i < n && text_[i] == ':') { // the type indicator
        ++i;
        while (i < n && isNameChar(text_[i]))
            ++i;
    }
    if (i >= n) {
        t.kind = TagKind::Cut;
        return t;
    }
    if (text_[i] != '>')
        return t;
    t.kind = TagKind::Data;
    t.valueStart = i + 1;
    // Compared with what is left before anything is added, so valueEnd() gets a length that fits
    // in the text.
    if (huge || length > quint64(n - t.valueStart)) {
        t.tooLong = true;
        t.valueEnd = n;
    } else {
        t.valueEnd = valueEnd(t.valueStart, length);
    }
    return t;
}

qsizetype AdifReader::valueEnd(qsizetype start, quint64 length) const
{
    const qsizetype n = text_.size();
    const qsizetype byBytes = start + qsizetype(length);
    if (!utf8_)
        return byBytes;
    // Most writers count bytes, some count the characters of a UTF-8 text.
    // Bytes are right when they end on a character's edge before what may
    // follow a value (a tag, a blank, the end).
    auto follows = [this](qsizetype p) { return endsValue(p); };
    // With <NAME:4>José, four bytes end inside the two-byte "é", so the length must mean
    // characters; counting four of them ends one byte later, at the next tag.
    const bool cutsCharacter = byBytes < n && (uchar(text_[byBytes]) & 0xC0) == 0x80;
    if (!cutsCharacter && follows(byBytes))
        return byBytes;
    // <NAME:6>Müller comes here too: six bytes stop before the "r", which cannot follow a value,
    // and six characters take in all seven bytes. If neither count ends well, the byte count
    // stands.
    qsizetype p = start;
    for (quint64 chars = 0; chars < length && p < n; ++chars)
        p += sequenceLength(uchar(text_[p]));
    if (p <= n && p != byBytes && follows(p))
        return p;
    return byBytes;
}

bool AdifReader::endsValue(qsizetype p) const
{
    return p >= text_.size() || text_[p] == '<' || isBlank(text_[p]);
}

// Moves to the end so that nothing after the damage is read. The caller gets Damaged once, and the
// reason and record number stay available afterwards.
ReadResult AdifReader::damaged(QString why)
{
    damage_ = std::move(why);
    stopped_ = true;
    pos_ = text_.size();
    return ReadResult::Damaged;
}

bool AdifReader::readHeader()
{
    const qsizetype n = text_.size();
    qsizetype start = 0;
    if (n >= 3 && uchar(text_[0]) == 0xEF && uchar(text_[1]) == 0xBB && uchar(text_[2]) == 0xBF)
        start = 3;
    // Anything but blanks before the first tag marks the file as having a header, and then an
    // <EOH> has to follow. Without such text a missing <EOH> is fine.
    qsizetype firstTag = findByte(text_, start, '<');
    bool freeText = false;
    for (qsizetype i = start; i < (firstTag < 0 ? n : firstTag) && !freeText; ++i)
        freeText = !isBlank(text_[i]);

    qsizetype p = firstTag;
    while (p >= 0) {
        const Tag t = readTag(p);
        if (t.kind == TagKind::NotATag) {
            p = findByte(text_, p + 1, '<');
            continue;
        }
        if (t.kind == TagKind::Cut || (t.kind == TagKind::Data && t.tooLong))
            break;
        if (t.kind == TagKind::Bare) {
            if (sameName(t.name, "EOH")) {
                pos_ = t.valueStart;
                return true;
            }
            // A record that ends before any <EOH> shows that the records have already begun.
            if (sameName(t.name, "EOR"))
                break;
        }
        // Goes on behind the value, so an "<EOH>" written inside a header field is not taken for
        // the end of the header.
        p = findByte(text_, t.valueEnd, '<');
    }
    if (freeText)
        return false;
    pos_ = start; // no header: records from the first tag on
    return true;
}

// Collects fields until <EOR>, <EOF> or the end of the text. Tags the reader does not know still
// count as content, so a record of nothing else is returned too, with no values set.
ReadResult AdifReader::next(RawRecord& record)
{
    if (stopped_)
        return ReadResult::End;
    record.clear();
    bool any = false;
    for (;;) {
        const qsizetype p = findByte(text_, pos_, '<');
        if (p < 0) {
            pos_ = text_.size();
            // A last record without its <EOR> is still handed out; the next call then finds
            // nothing and returns End.
            if (any)
                return ReadResult::Record;
            stopped_ = true;
            return ReadResult::End;
        }
        const Tag t = readTag(p);
        switch (t.kind) {
        case TagKind::NotATag:
            pos_ = p + 1; // free text
            continue;
        case TagKind::Cut:
            // The cut tag may be the first of a new record, which has no number yet; it gets one
            // so the message names the right record.
            if (!any)
                ++number_;
            return damaged(QStringLiteral("the end of the file cuts it short"));
        case TagKind::Bare:
            pos_ = t.valueStart;
            if (sameName(t.name, "EOR")) {
                if (any)
                    return ReadResult::Record;
            } else if (sameName(t.name, "EOF")) {
                stopped_ = true;
                pos_ = text_.size();
                return any ? ReadResult::Record : ReadResult::End;
            }
            continue;
        case TagKind::Data:
            break;
        }
        // Numbers are given at the first data tag, so a stray <EOR> with nothing before it neither
        // counts nor gives an empty record.
        if (!any) {
            any = true;
            ++number_;
        }
        auto name = [&t] { return QString::fromLatin1(t.name.toByteArray()).toUpper(); };
        if (t.tooLong)
            return damaged(QStringLiteral("the %1 value runs past the end of the file").arg(name()));
        const QByteArrayView value = text_.sliced(t.valueStart, t.valueEnd - t.valueStart);
        // A value may hold "<EOR>" as text; a length too long to be true
        // swallows records and ends somewhere no value ends.
        if (holdsEndOfRecord(value) && !endsValue(t.valueEnd))
            return damaged(QStringLiteral("the %1 value runs into the next record").arg(name()));
        const int field = fieldOf(t.name);
        // When a field occurs twice in one record, the first value is kept.
        if (field >= 0 && !record.present[size_t(field)]) {
            record.present[size_t(field)] = true;
            record.values[size_t(field)] = value;
        }
        // Skips the value whole, so a "<" inside it is not read as a tag.
        pos_ = t.valueEnd;
    }
}

// --- Digipan ---

DigipanReader::DigipanReader(QByteArrayView text)
    : text_(text)
    , utf8_(looksUtf8(text))
{
    if (text_.startsWith("\xEF\xBB\xBF"))
        pos_ = 3; // a byte order mark is not part of the first call
}

// Each line that is not blank is one record, with its fields at fixed places between semicolons.
// One line that is too short ends the reading, and blank lines are not counted in the record
// number.
ReadResult DigipanReader::next(DigipanRecord& r)
{
    if (stopped_)
        return ReadResult::End;
    const qsizetype n = text_.size();
    while (pos_ < n) {
        const qsizetype eol = findByte(text_, pos_, '\n');
        const qsizetype lineEnd = eol < 0 ? n : eol;
        QByteArrayView line = text_.sliced(pos_, lineEnd - pos_);
        pos_ = eol < 0 ? n : eol + 1;
        // For files with CR LF ends; the CR would otherwise end up in the comment.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        ++number_;
        auto fail = [this] {
            damage_ = QStringLiteral("the line has fewer fields than a Digipan log line");
            stopped_ = true;
            pos_ = text_.size();
            return ReadResult::Damaged;
        };
        const qsizetype first = line.indexOf(';');
        // Two characters stand before the call, so a first ";" sooner than that, or none, is
        // damage. A ";" right after them gives an empty call, which is no damage here but makes
        // the row unusable later.
        if (first < 2)
            return fail();
        r = DigipanRecord {};
        r.call = line.sliced(2, first - 2);
        const qsizetype date = first + 1;
        // The date takes 8 characters, the time 4, and 4 more have to be there before the search
        // for the next ";" begins.
        if (date + 16 > line.size())
            return fail();
        r.date = line.sliced(date, 8);
        r.time = line.sliced(date + 8, 4);
        // The rest of that field, and two more, are passed over.
        qsizetype at = date + 16;
        // Takes the text up to the next ";" and steps over it; a null `into` only steps. A field
        // without a closing ";" fails, even if it has text.
        auto field = [&](QByteArrayView* into) {
            const qsizetype end = line.indexOf(';', at);
            if (end < 0)
                return false;
            if (into)
                *into = line.sliced(at, end - at);
            at = end + 1;
            return true;
        };
        QByteArrayView skipped;
        // The order is the file's layout: each call moves `at`, and || runs them from left to
        // right and stops at the first that fails.
        if (!field(nullptr) || !field(nullptr) || !field(nullptr) || !field(&r.frequencyHz)
            || !field(&skipped) || !field(&r.mode) || !field(&r.rstSent) || !field(&r.rstRcvd)
            || !field(nullptr) || !field(nullptr) || !field(&r.name) || !field(&r.qth))
            return fail();
        // The comment is the only field that may end with the line instead of a ";". Whatever
        // follows a ";" after it is dropped.
        const qsizetype end = line.indexOf(';', at);
        r.comment = end < 0 ? line.sliced(at) : line.sliced(at, end - at);
        return ReadResult::Record;
    }
    stopped_ = true;
    return ReadResult::End;
}

} // namespace adif
