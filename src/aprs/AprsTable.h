#pragma once
#include "aprs/AprsParser.h"
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Prompter;

namespace aprs {

// Great-circle distance in km between two points in decimal degrees (north
// and east positive), on a sphere of the earth's mean radius.
double distanceKm(double fromLat, double fromLong, double toLat, double toLong);
// Initial bearing from the first point to the second, 0 to under 360
// degrees clockwise from north; 0 when the points coincide.
double bearingDegrees(double fromLat, double fromLong, double toLat, double toLong);
// Decimal degrees from a stored "3455.20S" (two degree digits) or
// "13835.50E" (three); nullopt for text that is not such a position.
std::optional<double> storedLatitude(QByteArrayView text);
std::optional<double> storedLongitude(QByteArrayView text);

// What one row of the station list is marked with. Later rules of the same
// property win: text my call < buddy < alert; background current < moved.
enum class TextMark { None, MyCall, Buddy, Alert };
enum class BackMark { None, Current, Moved };
struct RowMarks {
    TextMark text = TextMark::None;
    BackMark back = BackMark::None;
};
struct MarkCalls {
    QByteArray own;
    QByteArray current; // the station of the report just stored
    QByteArray buddy;
    QByteArray alert;
};
// An empty call never marks a row (every call "begins with" nothing).
RowMarks rowMarks(const QByteArray& rowCall, const QByteArray& moved, const MarkCalls& calls);

// What store() wrote.
struct StoredRow {
    qint64 recNo = 0;
    int packets = 0;
    QByteArray moved; // "F", "M" or empty
};

// The APRS station list aprs.dbf: one row per station heard with a position.
class AprsTable {
public:
    enum Field { Call, Lat, Long, Packets, Symbol, Text, Gate, Time, Moved };

    static const QList<dbf::FieldDesc>& fields();
    static const QList<dbf::TagDesc>& tags();
    static QString fileName() { return QStringLiteral("aprs.dbf"); }
    // The largest packet count the field holds; a busy station stays there.
    static constexpr int kMaxPackets = 32767;

    explicit AprsTable(Prompter& prompter);

    // Opens the table on the APRSCALL tag, creating it empty when it is
    // missing. A table that cannot be read is reported and left alone.
    bool open(const QString& path);
    void close() { table_.close(); }
    bool isOpen() const { return table_.isOpen(); }
    QString path() const { return path_; }
    QString errorString() const { return table_.errorString().isEmpty() ? error_ : table_.errorString(); }
    dbf::DbfTable& table() { return table_; }
    qint64 stations() { return table_.isOpen() ? table_.rowCount() : 0; }
    // "APRS packets from N Stations".
    QString caption();

    // Files a report heard at `utcNow`: the station's row counted up (and
    // marked "M" when it moved), or a new row marked "F". The tag selected
    // for the view is kept, whatever happens; the cursor ends on the row.
    std::optional<StoredRow> store(const Report& report, const QDateTime& utcNow);

    // "Records" "Clear" and "Pack": both ask first and report the outcome.
    bool clear();
    bool pack();

private:
    bool reopen(dbf::DbfTable::Mode mode);
    void reopenShared(const QByteArray& tag);

    Prompter& prompter_;
    dbf::DbfTable table_;
    QString path_;
    QString error_;
};

} // namespace aprs
