#pragma once
#include "log/CabrilloSettings.h"
#include "log/QsoRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

class LogBook;
class Prompter;
namespace dbf {
class DbfTable;
}

// The Cabrillo log (2.0 or 3.0) of the open log: header from the dialog's
// values, one "QSO:" line per row in date order, "END-OF-LOG:".
namespace cabrillo {

// The frequency column of a band: kHz at the band's lower edge up to 10 m,
// then the names Cabrillo uses (50, 144, 222, 432, 902, 1.2G ...). A band
// without one gives four blanks and the band's first character, and
// `known` false.
struct Frequency {
    QByteArray text;
    bool known = false;
};
Frequency frequencyForBand(const QByteArray& band);

// "CW", "PH", "RY" (2.0); 3.0 adds "FM" and "DG" for the data modes other
// than RTTY.
QByteArray modeCode(const QByteArray& mode, Version version);

// The exchange parts of COMMENTS as the contest window writes them
// ("007-042-CA"): the text before the first "-" (empty without one), the
// text after it up to the next "-" (the whole comment without any "-"), and
// everything after the second "-".
struct CommentFields {
    QByteArray first;
    QByteArray second;
    QByteArray rest;
};
CommentFields splitComments(const QByteArray& comments);

struct LineLayout {
    int format = 0;
    Version version = Version::V2;
    char separator = ' '; // "|" for checking the columns
    QByteArray myCall;
    QByteArray sentText;
};
// The layout of the dialog's values; `debug` gives the "|" separator.
LineLayout lineLayout(const CabrilloSettings& s, bool debug);

// One "QSO:" line (no line end). Every column holds one word: an empty
// value is written "-" and blanks or control characters inside a value
// become "_", so a reader that splits at blanks finds each field in its
// place whatever the row holds.
QByteArray qsoLine(const TQsoRecord& qso, const LineLayout& layout);

QList<QByteArray> headerLines(const CabrilloSettings& s);
// The column guide written before the QSO lines for checking the layout.
QList<QByteArray> templateLines(int format);

// Where the export goes: `cabrilloFile` in the station directory (or as
// given when it is a full path), with ".log" added when the name has no dot.
QString exportPath(const QString& stationDir, const QString& cabrilloFile);

struct ExportResult {
    enum class Status { Written, Exists, WriteFailed };
    Status status = Status::WriteFailed;
    QString reason; // why the write failed
    qint64 qsos = 0;
    QList<QByteArray> unknownBands; // each band once, as the rows hold it
};

// Writes the whole file to a temporary file beside `path` and renames it
// into place when complete; an existing file is never replaced and a
// failure leaves nothing behind. Every row of `table` (null or closed: none)
// is written in date order, whatever the view's filter; the table's cursor,
// tag and filter are as they were afterwards.
ExportResult writeLog(const QString& path, dbf::DbfTable* table, const CabrilloSettings& s, bool debug);

// The warning for bands without a frequency.
QString unknownBandsWarning(const QList<QByteArray>& bands, const QString& path);

// The messages of a written or failed export. True when it was written.
bool reportExport(const ExportResult& result, const QString& path, Prompter& prompter);

// writeLog of the open log with its messages: path + " exists", "Writing
// to " + path, the unknown-band warning and "Export Complete". True when
// the file was written.
bool exportLog(const QString& path, LogBook& book, const CabrilloSettings& s, bool debug, Prompter& prompter);

} // namespace cabrillo
