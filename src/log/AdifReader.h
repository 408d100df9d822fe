#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

// Readers of the files the log imports: ADIF (.adi) and Digipan logs. They
// work on the whole text in memory (a mapped file) and hand out views into
// it, one record at a time; nothing is copied until a value is used.
namespace adif {

// The ADIF fields the import reads; every other tag is passed over.
enum class Field : int {
    Call,
    QsoDate,
    TimeOn,
    Band,
    Freq,
    Mode,
    Submode,
    RstSent,
    RstRcvd,
    TxPwr,
    Name,
    Qth,
    RxPwr,
    Comment,
    QslVia,
    QslSent,
    QslSentVia,
    QslRcvd,
    EqslQslSent,
    EqslQslRcvd,
    AppBand, // APP_HALVIX_BAND
    AppQslSent, // APP_HALVIX_QSL_SENT
    AppQslRcvd, // APP_HALVIX_QSL_RCVD
    Count
};

// One record: each known field's value as the file holds it. The first
// occurrence of a field in a record counts.
struct RawRecord {
    std::array<QByteArrayView, size_t(Field::Count)> values {};
    std::array<bool, size_t(Field::Count)> present {};

    bool has(Field f) const { return present[size_t(f)]; }
    // Empty for a field the record does not have.
    QByteArrayView value(Field f) const { return has(f) ? values[size_t(f)] : QByteArrayView(); }
    void clear() { present.fill(false); }
};

enum class ReadResult { Record, End, Damaged };

// The text of a whole file: valid UTF-8 (with characters beyond ASCII) is
// read as UTF-8, anything else as Latin-1.
bool looksUtf8(QByteArrayView text);

class AdifReader {
public:
    // `text` must outlive the reader.
    explicit AdifReader(QByteArrayView text);

    // Passes over the header: free text, or tags, up to "<EOH>". A file whose
    // first text is a tag and that has no "<EOH>" before its first record has
    // no header. False for text that never reaches "<EOH>" ("Bad header in
    // ADI File").
    bool readHeader();

    // The next record. Tags in any case, with or without a type indicator
    // (<CALL:5:S>), lengths of any number of digits, records over several
    // lines or several on one line, free text between fields; a last record
    // without "<EOR>" still counts. Empty records are passed over. Damaged:
    // the record cannot be read to its end (see damage()); reading stops.
    ReadResult next(RawRecord& record);

    // The number of the record last read or found damaged, from 1.
    qint64 recordNumber() const { return number_; }
    // Why the record is damaged.
    QString damage() const { return damage_; }
    // Bytes read so far, of size().
    qint64 position() const { return pos_; }
    qint64 size() const { return text_.size(); }
    bool utf8() const { return utf8_; }

private:
    enum class TagKind { NotATag, Cut, Bare, Data };
    struct Tag {
        TagKind kind = TagKind::NotATag;
        QByteArrayView name;
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
        bool tooLong = false; // the value would run past the end of the text
    };
    Tag readTag(qsizetype at) const;
    qsizetype valueEnd(qsizetype start, quint64 length) const;
    // Whether a value may end before `p`: a tag, a blank or the end follows.
    bool endsValue(qsizetype p) const;
    ReadResult damaged(QString why);

    QByteArrayView text_;
    qsizetype pos_ = 0;
    qint64 number_ = 0;
    bool utf8_ = false;
    bool stopped_ = false;
    QString damage_;
};

// One line of a Digipan log (views into the text).
struct DigipanRecord {
    QByteArrayView call;
    QByteArrayView date; // yyyymmdd
    QByteArrayView time; // hhmm
    QByteArrayView frequencyHz;
    QByteArrayView mode;
    QByteArrayView rstSent;
    QByteArrayView rstRcvd;
    QByteArrayView name;
    QByteArrayView qth;
    QByteArrayView comment;
};

// A Digipan log: one QSO a line, fields ending with ";". The call runs from
// the third character to the first ";"; the next field starts with
// yyyymmddhhmm; the frequency in Hz, mode, reports, name, QTH and comment
// follow at their places. Blank lines are passed over; a line with fewer
// fields than that is damaged and reading stops.
class DigipanReader {
public:
    explicit DigipanReader(QByteArrayView text);

    ReadResult next(DigipanRecord& record);
    qint64 recordNumber() const { return number_; }
    QString damage() const { return damage_; }
    qint64 position() const { return pos_; }
    qint64 size() const { return text_.size(); }
    bool utf8() const { return utf8_; }

private:
    QByteArrayView text_;
    qsizetype pos_ = 0;
    qint64 number_ = 0;
    bool utf8_ = false;
    bool stopped_ = false;
    QString damage_;
};

} // namespace adif
