/*
 * Moves rows between a dBase table and a CSV file. Both directions turn the field list into names
 * and then into field indexes; an empty name and the index -1 mark an ignored column, so the two
 * lists keep the same length and order. Export streams rows from the table's cursor into a file
 * that takes the target's place only on commit. Import collects and checks all rows in memory
 * before the first append, so a bad line leaves the table as it was. Failures come back as false
 * or nullopt, with the reason stored through the error pointer.
 */
#include "platform/tables/TableCsv.h"

#include "platform/tables/DbfTable.h"

#include <QFileInfo>
#include <QSaveFile>

namespace dbf {

namespace {

    const QString kIgnoreMarker = QStringLiteral("(ignore)");

    // The constant false lets a bool function end with `return fail(...)`; functions returning an
    // optional call it for the message alone. A null `error` drops the message.
    bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    QString fieldText(const QByteArray& name)
    {
        return QString::fromLatin1(name);
    }

    // The table field of every column (-1 for an ignored one).
    std::optional<QList<int>> resolveColumns(
        const DbfTable& table, const QList<QByteArray>& names, bool textOnly, QString* error)
    {
        QList<int> columns;
        for (const QByteArray& name : names) {
            // The ignored column keeps its place, so one index fits names, columns and cells
            // alike. With ITEM as field 0 and QTY as field 2, "$ITEM,(ignore),$QTY" gives 0, -1,
            // 2.
            if (name.isEmpty()) {
                columns << -1;
                continue;
            }
            const int field = table.fieldIndex(name);
            if (field < 0) {
                fail(error, QStringLiteral("the table has no field ") + fieldText(name));
                return std::nullopt;
            }
            // Import sets textOnly because it hands the cell's bytes to setValue() unconverted;
            // export can write a field of any type.
            if (textOnly && table.header().fields[field].type != FieldType::Character) {
                fail(error, fieldText(name) + QStringLiteral(" is not a text field"));
                return std::nullopt;
            }
            columns << field;
        }
        return columns;
    }

    // canonicalFilePath() is empty for a file that does not exist. Without the fallback a new CSV
    // file and a missing companion would compare equal, and the export would be refused.
    QString canonical(const QString& path)
    {
        const QFileInfo info(path);
        return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    }

    // True when `path` is the table's own file or one of its companions: writing
    // the CSV there would destroy the table.
    bool isTableFile(const DbfTable& table, const QString& path)
    {
        const QString target = canonical(path);
        for (const QString& own : { table.path(), DbfTable::companionPath(table.path(), ".dbt"),
                 DbfTable::companionPath(table.path(), ".mdx") }) {
            if (canonical(own) == target)
                return true;
        }
        return false;
    }

    // A header cell names a field when it is the field's name in any case,
    // with or without the indicator and blanks around it.
    QByteArray headerName(const QString& cell)
    {
        QString name = cell.trimmed();
        if (name.startsWith(QLatin1Char('$')))
            name.remove(0, 1);
        return name.toUpper().toLatin1();
    }

    // Blank cells are passed over, but at least one cell must be filled and each filled one must
    // name a field. One cell of ordinary data is enough to make the row a data row.
    bool isHeader(const DbfTable& table, const QStringList& cells)
    {
        bool named = false;
        for (const QString& cell : cells) {
            if (cell.trimmed().isEmpty())
                continue;
            if (table.fieldIndex(headerName(cell)) < 0)
                return false;
            named = true;
        }
        return named;
    }

    bool isBlankRow(const QStringList& cells)
    {
        for (const QString& cell : cells) {
            if (!cell.trimmed().isEmpty())
                return false;
        }
        return true;
    }

    // The first character that Latin-1 cannot hold, as "“€” (U+20AC)"; empty when none.
    QString firstUnstorable(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() <= 0xFF)
                continue;
            char32_t code = c.unicode();
            qsizetype length = 1;
            // A character above U+FFFF takes two QChars. Joining them reports D83D DE00 as
            // U+1F600; a lone surrogate is reported by its own code.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, text[i + 1]);
                length = 2;
            }
            return QStringLiteral("\u201C") + text.mid(i, length) + QStringLiteral("\u201D (U+")
                + QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char(')');
        }
        return {};
    }

    QString lineText(int line)
    {
        return QStringLiteral("line ") + QString::number(line);
    }

} // namespace

std::optional<QList<QByteArray>> parseCsvFieldList(const QString& list, QString* error)
{
    if (list.trimmed().isEmpty()) {
        fail(error, QStringLiteral("no fields are chosen"));
        return std::nullopt;
    }
    QList<QByteArray> names;
    // split() keeps empty entries, so "$ITEM,,$QTY" fails on the middle one instead of shifting
    // the later columns.
    for (const QString& entry : list.split(QLatin1Char(','))) {
        const QString item = entry.trimmed();
        if (item.compare(kIgnoreMarker, Qt::CaseInsensitive) == 0) {
            names << QByteArray();
            continue;
        }
        const QString name = item.mid(1).trimmed();
        if (!item.startsWith(QLatin1Char('$')) || name.isEmpty()) {
            fail(error,
                QStringLiteral("\u201C") + item
                    + QStringLiteral("\u201D is not a field (a field is written $NAME)"));
            return std::nullopt;
        }
        // Upper case is needed here: importCsv() compares these names byte for byte with those
        // from headerName().
        names << name.toUpper().toLatin1();
    }
    return names;
}

bool exportCsv(DbfTable& table, const QString& fieldList, const QString& path, QString* error)
{
    if (!table.isOpen())
        return fail(error, QStringLiteral("the table is not open"));
    const auto names = parseCsvFieldList(fieldList, error);
    if (!names)
        return false;
    const auto columns = resolveColumns(table, *names, false, error);
    if (!columns)
        return false;
    // Must come before the file is opened and committed, since the commit would replace the table.
    if (isTableFile(table, path))
        return fail(error, QStringLiteral("that is the table's own file"));

    QSaveFile file(path);
    // Without a temporary file beside the target, open() then fails rather than writing over the
    // existing file directly.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    csv::Writer writer(file);
    QStringList cells;
    // An ignored column gets an empty header cell, which importCsv() accepts at any position.
    for (const QByteArray& name : *names)
        cells << fieldText(name);
    writer.writeRow(cells);
    {
        CursorGuard keep(table);
        // A write error ends the scan early; finish() below decides whether the export failed.
        for (bool on = table.first(); on && writer.ok(); on = table.next()) {
            cells.clear();
            for (int field : *columns)
                cells << (field < 0 ? QString() : QString::fromLatin1(table.value(field)));
            writer.writeRow(cells);
        }
    }
    if (!writer.finish()) {
        // A short write sets no error of its own.
        const QString why = file.error() == QFileDevice::NoError
            ? QStringLiteral("the file could not be written whole (is the disk full?)")
            : file.errorString();
        // The reason is copied first because cancelWriting() sets an error of its own.
        file.cancelWriting();
        return fail(error, why);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

std::optional<qint64> importCsv(
    DbfTable& table, const QString& fieldList, const QString& path, QString* error, const csv::Limits& limits)
{
    if (!table.isOpen()) {
        fail(error, QStringLiteral("the table is not open"));
        return std::nullopt;
    }
    if (table.mode() == DbfTable::Mode::ReadOnly) {
        fail(error, QStringLiteral("the table is open read-only"));
        return std::nullopt;
    }
    const auto names = parseCsvFieldList(fieldList, error);
    if (!names)
        return std::nullopt;
    const auto columns = resolveColumns(table, *names, true, error);
    if (!columns)
        return std::nullopt;
    const auto doc = csv::parseFile(path, error, limits);
    if (!doc)
        return std::nullopt;

    // `values` has entries only for the columns that are not ignored, so it can be shorter than
    // `columns`.
    struct Pending {
        int line;
        QList<QByteArray> values;
    };
    QList<Pending> pending;
    const auto& fields = table.header().fields;
    for (qsizetype r = 0; r < doc->rows.size(); ++r) {
        const csv::Row& row = doc->rows[r];
        if (r == 0 && isHeader(table, row.fields)) {
            // Only cells present in both lists are compared. For "$ITEM,$DESCRIPT" a header
            // DESCRIPT,ITEM stops at column 1, as the values would land in the wrong fields.
            for (qsizetype c = 0; c < qMin(row.fields.size(), names->size()); ++c) {
                const QByteArray named = headerName(row.fields[c]);
                if ((*names)[c].isEmpty() || named.isEmpty() || named == (*names)[c])
                    continue;
                QStringList wanted;
                for (const QByteArray& name : *names)
                    wanted << (name.isEmpty() ? kIgnoreMarker : fieldText(name));
                fail(error,
                    lineText(row.line) + QStringLiteral(": column ") + QString::number(c + 1)
                        + QStringLiteral(" is named ") + fieldText(named)
                        + QStringLiteral("; the columns must be ") + wanted.join(QLatin1Char(','))
                        + QStringLiteral(" in that order"));
                return std::nullopt;
            }
            continue;
        }
        // A table row whose exported cells are all blank is therefore not added again by an
        // import.
        if (isBlankRow(row.fields))
            continue;
        Pending p { row.line, {} };
        for (qsizetype c = 0; c < columns->size(); ++c) {
            const int field = (*columns)[c];
            if (field < 0)
                continue;
            // A short row is filled up with empty values; cells beyond the listed columns are not
            // read.
            const QString value = c < row.fields.size() ? row.fields[c] : QString();
            const QString bad = firstUnstorable(value);
            if (!bad.isEmpty()) {
                fail(error,
                    lineText(row.line) + QStringLiteral(": ") + bad
                        + QStringLiteral(" cannot be stored in the table (Latin-1 letters only)"));
                return std::nullopt;
            }
            // Latin-1 has one byte per character, so the cut counts characters: ABCDEFG in a field
            // of width 5 becomes ABCDE. The check above covers the part cut off too.
            p.values << value.toLatin1().left(fields[field].length);
        }
        pending << std::move(p);
    }

    CursorGuard keep(table);
    qint64 added = 0;
    for (const Pending& p : pending) {
        bool ok = table.append();
        // Steps through `values` separately from the columns: for 0, -1, 2 the second value goes
        // to field 2.
        qsizetype v = 0;
        for (int field : *columns) {
            if (ok && field >= 0)
                ok = table.setValue(field, p.values[v++]);
        }
        if (ok)
            ok = table.post();
        if (!ok) {
            QString why = lineText(p.line) + QStringLiteral(": ") + table.errorString();
            table.cancel();
            // Each row is posted on its own, so earlier ones stay. If the third fails, `added` is
            // 2 and the message says so.
            if (added > 0)
                why += QStringLiteral(" (the ") + QString::number(added)
                    + QStringLiteral(" rows before it were added)");
            fail(error, why);
            return std::nullopt;
        }
        ++added;
    }
    // Zero is a success, as for a file with only a header; failure is nullopt.
    return added;
}

} // namespace dbf
