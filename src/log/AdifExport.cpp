/*
 * Writes a log out as ADIF text, either the whole log to a fresh file or only the rows preselected
 * for eQSL, appended to what their file already holds. Both paths walk the table with eachRow,
 * turn each visited row into a line and pass it to a Writer, which puts the file in place only on
 * commit. The eQSL path then goes back to the table and marks the rows it wrote, so file first,
 * table second is the order to keep. The outcome travels in an ExportResult, which the report
 * functions turn into one message for the user.
 */
#include "log/AdifExport.h"

#include "log/AdifRecord.h"
#include "log/LogTable.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace adif {

namespace {

    // Written in large pieces to an unbuffered file: with small buffered
    // writes a full disk can go unnoticed until after the commit.
    constexpr qsizetype kPiece = 256 * 1024;

    // Failure is sticky: once the open or a write fails, ok_ stays false, later flushes write
    // nothing and commit refuses.
    class Writer {
    public:
        explicit Writer(const QString& path)
            : out_(path)
        {
            // Without the fallback, open fails where no temporary file can be made beside the
            // target, instead of overwriting the old file in place.
            out_.setDirectWriteFallback(false);
            ok_ = out_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            // The margin lets a line that crosses the limit fit without a reallocation, as long as
            // it overshoots by no more than 1024 bytes.
            pending_.reserve(kPiece + 1024);
        }

        void put(const QByteArray& bytes)
        {
            pending_ += bytes;
            if (pending_.size() >= kPiece)
                flush();
        }
        void line(const QByteArray& text)
        {
            pending_ += text;
            pending_ += "\r\n";
            if (pending_.size() >= kPiece)
                flush();
        }
        // True when the whole file is in place.
        bool commit(QString* reason)
        {
            // The last piece is usually below kPiece and still pending; a failure here clears ok_
            // and so stops the commit.
            flush();
            if (ok_ && out_.commit())
                return true;
            *reason = out_.errorString();
            // Drops the temporary file, so whatever stood at the path before is still there.
            out_.cancelWriting();
            return false;
        }
        bool ok() const { return ok_; }

    private:
        void flush()
        {
            if (ok_ && !pending_.isEmpty() && out_.write(pending_) != pending_.size())
                ok_ = false;
            // Emptied after a failure too, so pending_ does not keep growing.
            pending_.clear();
        }

        QSaveFile out_;
        QByteArray pending_;
        bool ok_ = false;
    };

    // Only the last extension is replaced: "/logs/my.club.dbf" with ".adi" gives
    // "/logs/my.club.adi".
    QString besideLog(const QString& logPath, const QString& suffix)
    {
        const QFileInfo info(logPath);
        return info.path() + QLatin1Char('/') + info.completeBaseName() + suffix;
    }

    // Every row in date order (physical order for a log without its tags),
    // the handle's place, order and filter put back afterwards.
    template <typename Visit> void eachRow(dbf::DbfTable* table, Visit visit)
    {
        if (!table || !table->isOpen())
            return;
        dbf::CursorGuard keep(*table);
        // A filter left on by the user would silently drop rows from the export.
        table->clearFilter();
        if (!table->setTag(logtable::kDateTag))
            table->setTag({});
        TQsoRecord q;
        for (bool row = table->first(); row; row = table->next()) {
            logtable::loadRow(*table, q);
            // The visitor returns false to end the walk, as the exports do once a write has
            // failed.
            if (!visit(q, table->recNo()))
                break;
        }
    }

    bool report(const ExportResult& r, const QString& path, const QString& done, Prompter& prompter)
    {
        if (!r.written) {
            prompter.error(QStringLiteral("Writing to ") + path
                + (r.reason.isEmpty() ? QString() : QStringLiteral(": ") + r.reason));
            return false;
        }
        if (!r.marked) {
            prompter.error(QStringLiteral("Error writing to logbook"));
            return false;
        }
        prompter.information(done);
        return true;
    }

} // namespace

QString exportPath(const QString& logPath)
{
    return besideLog(logPath, QStringLiteral(".adi"));
}

QString eqslPath(const QString& logPath)
{
    return besideLog(logPath, QStringLiteral("_eqsl.adi"));
}

ExportResult writeLog(
    const QString& path, dbf::DbfTable* table, const QByteArray& myCall, const QDateTime& utcNow)
{
    ExportResult r;
    Writer out(path);
    if (!out.ok()) {
        // Nothing can be committed here; the call only fetches the reason for the failed open.
        out.commit(&r.reason);
        return r;
    }
    for (const QByteArray& line : headerLines(myCall, utcNow))
        out.line(line);
    eachRow(table, [&](const TQsoRecord& q, qint64) {
        out.line(adifRecordLine(q));
        ++r.records;
        return out.ok();
    });
    r.written = out.commit(&r.reason);
    if (!r.written)
        r.records = 0;
    return r;
}

ExportResult writeEqsl(
    const QString& path, dbf::DbfTable* table, const QByteArray& myCall, const QDateTime& utcNow)
{
    ExportResult r;
    QByteArray before;
    // The commit replaces the whole file, so the earlier records must be read first and written
    // again; a read error ends the export before the old file is touched.
    if (QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly)) {
            r.reason = old.errorString();
            return r;
        }
        before = old.readAll();
        if (old.error() != QFileDevice::NoError) {
            r.reason = old.errorString();
            return r;
        }
    }
    Writer out(path);
    if (!out.ok()) {
        out.commit(&r.reason);
        return r;
    }
    if (before.isEmpty()) {
        for (const QByteArray& line : headerLines(myCall, utcNow))
            out.line(line);
    } else {
        out.put(before);
        // Keeps the first new record off an unfinished last line.
        if (!before.endsWith('\n'))
            out.put("\r\n");
    }
    QList<qint64> rows;
    eachRow(table, [&](const TQsoRecord& row, qint64 recNo) {
        // The case matters: "e" is preselected, "E" is already exported and is skipped.
        if (row.qslSent != "e")
            return true;
        // The copy lets the file say "E" while the table still holds "e".
        TQsoRecord q = row;
        q.qslSent = "E";
        out.line(adifRecordLine(q));
        rows << recNo;
        return out.ok();
    });
    r.written = out.commit(&r.reason);
    if (!r.written)
        return r;
    r.records = rows.size();
    // Marked only now: a row is "E" once its record is in the file.
    if (!rows.isEmpty()) {
        dbf::CursorGuard keep(*table);
        // One failed row makes marked false for good, but the remaining rows are still tried
        // because r.marked is tested last.
        for (const qint64 recNo : rows)
            r.marked = table->goTo(recNo) && table->edit() && table->setValue(logtable::S, "E")
                && table->post() && r.marked;
        r.marked = table->flush() && r.marked;
    }
    return r;
}

bool logIsOpen(LogBook& book, Prompter& prompter)
{
    if (book.isOpen())
        return true;
    prompter.error(QStringLiteral("No log is open"));
    return false;
}

bool reportLogExport(const ExportResult& r, const QString& path, Prompter& prompter)
{
    return report(r, path, QStringLiteral("Export to ") + path + QStringLiteral(" Complete"), prompter);
}

bool reportEqslExport(const ExportResult& r, const QString& path, Prompter& prompter)
{
    return report(r, path,
        QStringLiteral("eQSL preselected entries to ") + path + QStringLiteral(" Complete"), prompter);
}

bool exportLog(
    LogBook& book, const QByteArray& myCall, Prompter& prompter, const QString& path, ExportResult* result)
{
    if (!logIsOpen(book, prompter) || !prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    const QString file = path.isEmpty() ? exportPath(book.openPath()) : path;
    const ExportResult r
        = writeLog(file, book.isOpen() ? &book.table() : nullptr, myCall, book.clock().utcNow());
    // Filled in before the report, so the caller also gets the details of a failed export; it
    // stays untouched when the user declines.
    if (result)
        *result = r;
    return reportLogExport(r, file, prompter);
}

bool exportEqsl(LogBook& book, const QByteArray& myCall, Prompter& prompter, ExportResult* result)
{
    if (!logIsOpen(book, prompter) || !prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    const QString file = eqslPath(book.openPath());
    const ExportResult r
        = writeEqsl(file, book.isOpen() ? &book.table() : nullptr, myCall, book.clock().utcNow());
    if (result)
        *result = r;
    return reportEqslExport(r, file, prompter);
}

} // namespace adif
