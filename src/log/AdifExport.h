#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

class LogBook;
class Prompter;
namespace dbf {
class DbfTable;
}

// ADIF files of the open log: the whole log for other logging programs, and
// the rows marked for eQSL ("e" in S). Rows are read in date order on the
// log's handle and the log window's place, order and filter come back.
namespace adif {

// The log's path with ".adi" for its extension (hflog.dbf: hflog.adi).
QString exportPath(const QString& logPath);
// The eQSL selection's own file beside it: hflog_eqsl.adi.
QString eqslPath(const QString& logPath);

struct ExportResult {
    bool written = false;
    QString reason; // why not
    qint64 records = 0;
    bool marked = true; // eQSL: every written row's S became "E"
};

// Writes the header and every row of `table` (null or closed: none) to
// `path`, replacing a file that is there. The file is written whole to a
// temporary file and renamed into place, so a failure leaves the old one.
ExportResult writeLog(
    const QString& path, dbf::DbfTable* table, const QByteArray& myCall, const QDateTime& utcNow);

// The rows whose S is "e", after what `path` holds already (the header
// only when the file is new), written as for writeLog; only once the file
// is in place does each of those rows get S "E". Their records carry the
// "E" they get.
ExportResult writeEqsl(
    const QString& path, dbf::DbfTable* table, const QByteArray& myCall, const QDateTime& utcNow);

// False after "No log is open" when there is nothing to export from.
bool logIsOpen(LogBook& book, Prompter& prompter);

// The messages after an export: the completion message, or "Writing to " +
// path with the reason, or "Error writing to logbook" for rows that could
// not be marked. True for the completion message.
bool reportLogExport(const ExportResult& result, const QString& path, Prompter& prompter);
bool reportEqslExport(const ExportResult& result, const QString& path, Prompter& prompter);

// "Tools", "Export Log", "ADIF": "Are you sure ?" (an open log), then writeLog to
// exportPath (or `path` when given) and "Export to " + path + " Complete";
// a failure shows "Writing to " + path with the reason instead.
bool exportLog(LogBook& book, const QByteArray& myCall, Prompter& prompter, const QString& path = {},
    ExportResult* result = nullptr);
// "QSL", "eQSL preselected": "Are you sure ?", then writeEqsl to eqslPath
// and "eQSL preselected entries to " + path + " Complete"; failures as for
// exportLog, and "Error writing to logbook" when rows could not be marked.
bool exportEqsl(LogBook& book, const QByteArray& myCall, Prompter& prompter, ExportResult* result = nullptr);

} // namespace adif
