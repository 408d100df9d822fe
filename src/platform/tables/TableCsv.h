#pragma once
#include "platform/csv/CsvText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A dBase table exchanged with a CSV file. The columns are named by a field
// list: field names with the field indicator "$" in front, separated by ",",
// in column order ("$ITEM,$DESCRIPT"); "(ignore)" stands for a column no field
// takes. Table bytes are Latin-1; files are written as UTF-8.
namespace dbf {

class DbfTable;

// The field names of a list in column order; an empty name is an ignored
// column. Nullopt with a reason for a malformed list.
std::optional<QList<QByteArray>> parseCsvFieldList(const QString& list, QString* error);

// Writes the rows the table's handle shows (its order and filter) to `path`:
// a header line of the field names, then one line per row. The file is
// replaced only once it is whole; on failure an existing one is untouched.
// The table's cursor is left where it was.
bool exportCsv(DbfTable& table, const QString& fieldList, const QString& path, QString* error);

// Appends one row per data line of the CSV file at `path`, the columns going
// to the listed fields (character fields), each value cut to its field's
// width. A first line that names the fields is skipped; lines with nothing
// but blanks are too. The whole file is read and checked first, so a file
// that is damaged, or holds a character the table cannot store, adds
// nothing. Returns the number of rows added; nullopt with a reason naming
// the line otherwise. The table is not emptied first, and its cursor is left
// where it was.
std::optional<qint64> importCsv(DbfTable& table, const QString& fieldList, const QString& path,
    QString* error, const csv::Limits& limits = {});

} // namespace dbf
