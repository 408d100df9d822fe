#include "log/LogCopies.h"

#include "log/LogOperations.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Whether two paths name the same file: the same canonical path, or the same
// file reached through a hard link.
bool sameFile(const QString& a, const QString& b)
{
    // As a table is opened: the name found without regard to case.
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        return QFileInfo(resolveStationFile(info.absolutePath(), info.fileName())).canonicalFilePath();
    };
    const QString ca = canonical(a);
    const QString cb = canonical(b);
    if (ca.isEmpty() || cb.isEmpty())
        return false;
    if (ca == cb)
        return true;
    struct stat sa { };
    struct stat sb { };
    return ::stat(QFile::encodeName(ca).constData(), &sa) == 0
        && ::stat(QFile::encodeName(cb).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// Creates the new log `file` (a path ending in ".dbf") and opens it in the
// log book. False after a message when either fails.
bool createAndOpen(LogBook& book, const QString& file)
{
    QString why;
    if (!logtable::createLogTable(file.chopped(4), &why)) {
        book.prompter().error(why);
        return false;
    }
    return book.openLog(file);
}

// The open log as the source of a copy, read in date order on its own handle.
std::unique_ptr<LogSourceReader> openLogAsSource(LogBook& book)
{
    auto source = std::make_unique<LogSourceReader>(SourceKind::Indexed);
    if (!book.isOpen() || !source->open(book.openPath())) {
        book.prompter().error(QStringLiteral("Opening ") + book.openPath());
        return nullptr;
    }
    return source;
}

bool readsAsList(const QString& stationDir, const char* fileName)
{
    return QFileInfo::exists(resolveStationFile(stationDir, QString::fromLatin1(fileName)));
}

} // namespace

namespace logcopies {

SourceKind sourceKind(ImportKind kind)
{
    switch (kind) {
    case ImportKind::HalVixWindows:
    case ImportKind::HalVixContest:
        return SourceKind::Indexed;
    case ImportKind::HalVixDos:
        return SourceKind::Plain;
    case ImportKind::LogVrr:
        return SourceKind::LogVrr;
    }
    return SourceKind::Indexed;
}

QString importCaption(ImportKind kind)
{
    switch (kind) {
    case ImportKind::HalVixWindows:
        return QStringLiteral("Hal-Vix Windows");
    case ImportKind::HalVixContest:
        return QStringLiteral("Hal-Vix Contest");
    case ImportKind::HalVixDos:
        return QStringLiteral("Hal-Vix DOS");
    case ImportKind::LogVrr:
        return QStringLiteral("LogVRR");
    }
    return {};
}

// --- RowCopy ---

RowCopy::RowCopy(LogBook& book, std::unique_ptr<LogSourceReader> source,
    std::function<bool(const TQsoRecord&)> condition, CardNoteHook cardNote)
    : book_(book)
    , source_(std::move(source))
    , condition_(std::move(condition))
    , cardNote_(std::move(cardNote))
    , bulk_(std::make_unique<LogBook::BulkWrite>(book))
    , target_(book.openPath())
    , current_(book.current)
{
    total_ = source_ ? source_->rowCount() : 0;
    more_ = source_ && source_->onRow();
}

RowCopy::~RowCopy()
{
    // Each row passes through the current QSO; the operator's comes back.
    book_.current = current_;
}

bool RowCopy::step(int sliceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (more_) {
        // Another log opened meanwhile (a mode change, say) takes no rows of this copy.
        if (!book_.isOpen() || book_.openPath() != target_) {
            failed_ = true;
            more_ = false;
            break;
        }
        QByteArray note;
        const TQsoRecord row = source_->read(&note);
        if (condition_ && !condition_(row)) {
            more_ = false;
            break;
        }
        book_.current = row;
        if (!book_.writeRow()) {
            failed_ = true;
            more_ = false;
            break;
        }
        ++copied_;
        ++done_;
        if (cardNote_ && !note.isEmpty() && !cardNote_(row.call, note, row.date)) {
            failed_ = true;
            more_ = false;
            break;
        }
        // The rows there were at the start and no more: a source that grows
        // while it is read is never followed round.
        more_ = done_ < total_ && source_->next();
        if (clock.elapsed() >= sliceMs)
            break;
    }
    return more_;
}

// --- Save Logbook as, Extract Selection, Import Log ---

std::unique_ptr<RowCopy> startSaveLogbookAs(LogBook& book)
{
    Prompter& prompter = book.prompter();
    const auto answer
        = prompter.input(QStringLiteral("Save Logbook as"), QStringLiteral("New Name ?"), QString());
    if (!answer)
        return nullptr;
    const QString name = answer->section(QLatin1Char('.'), 0, 0).trimmed();
    if (name.isEmpty())
        return nullptr;
    const QString file = name + QStringLiteral(".dbf");
    const QString target = book.logPath(file);
    if (QFileInfo::exists(target)) {
        prompter.error(file + QStringLiteral(" exists"));
        return nullptr;
    }
    auto source = openLogAsSource(book);
    if (!source || !createAndOpen(book, target))
        return nullptr;
    source->first();
    return std::make_unique<RowCopy>(book, std::move(source));
}

QString extractName(const QString& typed)
{
    QString name = typed.trimmed();
    if (name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
        name.chop(4);
    return name.trimmed();
}

std::unique_ptr<RowCopy> startExtractSelection(LogBook& book, const ExtractChoice& choice)
{
    const QString name = extractName(choice.name);
    if (name.isEmpty())
        return nullptr;
    const QString target = book.logPath(name + QStringLiteral(".dbf"));
    if (QFileInfo::exists(target)) {
        book.prompter().error(QStringLiteral("New logbook exists"));
        return nullptr;
    }
    auto source = openLogAsSource(book);
    if (!source)
        return nullptr;
    if (!source->dateOrdered()) {
        book.prompter().error(QStringLiteral("Old log, not indexed"));
        return nullptr;
    }
    if (!createAndOpen(book, target))
        return nullptr;
    const QByteArray end = choice.endDate.trimmed();
    source->seekDate(choice.startDate.trimmed());
    return std::make_unique<RowCopy>(book, std::move(source),
        [end](const TQsoRecord& row) { return !end.isEmpty() && row.date.text() <= end; });
}

std::unique_ptr<RowCopy> startImport(
    LogBook& book, ImportKind kind, const QString& sourcePath, int pivot, CardNoteHook cardNote)
{
    if (book.isOpen() && sameFile(sourcePath, book.openPath())) {
        book.prompter().error(QStringLiteral("Cannot import self"));
        return nullptr;
    }
    auto source = std::make_unique<LogSourceReader>(sourceKind(kind), pivot);
    if (!source->open(sourcePath)) {
        book.prompter().error(QStringLiteral("Opening ") + sourcePath);
        return nullptr;
    }
    source->first();
    return std::make_unique<RowCopy>(book, std::move(source), nullptr, std::move(cardNote));
}

// --- Adjust data elements ---

AdjustJob::AdjustJob(LogBook& book, const Adjustment& adjustment)
    : book_(book)
    , adjustment_(adjustment)
    , path_(book.openPath())
    , order_(book.order())
    , filter_(book.table().filter())
{
    // A stored field never ends in a blank: a blank typed after the value
    // would only make it match nothing.
    for (Adjustment::Element* e : { &adjustment_.band, &adjustment_.mode, &adjustment_.power })
        while (e->current.endsWith(' '))
            e->current.chop(1);
}

std::unique_ptr<AdjustJob> AdjustJob::start(LogBook& book, const Adjustment& adjustment)
{
    if (!adjustment.any() || !book.isOpen())
        return nullptr;
    if (!book.prompter().confirm(
            QStringLiteral("Are you sure, this action changes logbook entries permanently?")))
        return nullptr;
    std::unique_ptr<AdjustJob> job(new AdjustJob(book, adjustment));
    dbf::DbfTable& t = book.table();
    t.close();
    if (!t.open(job->path_, dbf::DbfTable::Mode::Exclusive)) {
        job->failed_ = true;
        job->end();
        return nullptr;
    }
    job->lastRec_ = t.header().recordCount;
    job->total_ = job->lastRec_;
    return job;
}

AdjustJob::~AdjustJob()
{
    end();
}

bool AdjustJob::step(int sliceMs)
{
    dbf::DbfTable& t = book_.table();
    QElapsedTimer clock;
    clock.start();
    struct Change {
        const Adjustment::Element& element;
        int field;
    };
    const Change changes[] = { { adjustment_.band, logtable::Band }, { adjustment_.mode, logtable::Mode },
        { adjustment_.power, logtable::Power } };
    while (!ended_ && nextRec_ <= lastRec_) {
        // The log was closed or another opened meanwhile: nothing more is ours to change.
        if (!t.isOpen() || t.mode() != dbf::DbfTable::Mode::Exclusive || t.path() != path_) {
            failed_ = true;
            break;
        }
        // Physical row numbers: a row logged meanwhile (it goes through this
        // handle and moves its cursor) neither hides a row nor is changed.
        const qint64 rec = nextRec_++;
        ++done_;
        if (!t.goTo(rec) || !t.onRow())
            continue; // a deleted row
        bool changed = false;
        bool ok = true;
        for (const Change& c : changes) {
            if (!c.element.checked || t.value(c.field) != c.element.current)
                continue;
            ok = (changed || t.edit()) && t.setValue(c.field, c.element.replacement);
            changed = true;
            if (!ok)
                break;
        }
        if (changed && ok)
            ok = t.post();
        if (!ok) {
            t.cancel();
            failed_ = true;
            break;
        }
        if (changed)
            ++adjusted_;
        if (clock.elapsed() >= sliceMs)
            break;
    }
    const bool more = !failed_ && nextRec_ <= lastRec_;
    if (!more)
        end();
    return more;
}

void AdjustJob::end()
{
    if (ended_)
        return;
    ended_ = true;
    dbf::DbfTable& t = book_.table();
    // The table is ours to reopen only while it is still the log we changed.
    const bool ours = !t.isOpen() || t.path() == path_;
    if (ours && book_.openPath() == path_) {
        t.flush();
        t.close();
        if (t.open(path_, dbf::DbfTable::Mode::Shared)) {
            for (const auto& tag : logtable::tags()) {
                bool fieldsThere = true;
                for (const auto& f : tag.fields)
                    fieldsThere = fieldsThere && t.fieldIndex(f) >= 0;
                if (fieldsThere)
                    t.addTag(tag);
            }
            book_.setOrder(order_);
            t.setFilter(filter_);
            t.last();
        }
    }
    if (failed_)
        book_.prompter().error(QStringLiteral("Error adjusting data"));
    else
        book_.prompter().information(QString::number(adjusted_) + QStringLiteral(" Records adjusted"));
}

QList<QByteArray> adjustBandList(const LogOperations& ops, const QString& stationDir)
{
    return readsAsList(stationDir, "logfilterband.sys") ? ops.bandFilterList() : QList<QByteArray>();
}

QList<QByteArray> adjustModeList(const LogOperations& ops, const QString& stationDir)
{
    static const QList<QByteArray> builtIn = { "AMTR", "ASCII", "CW", "FM", "GTOR", "NVTX", "PCKT", "PCTR",
        "PSK31", "PSK63", "RTTY", "SSB", "SSTV" };
    return readsAsList(stationDir, "logfiltermode.sys") ? ops.modeFilterList() : builtIn;
}

QList<QByteArray> adjustPowerList()
{
    return { "1000", "100", "10" };
}

} // namespace logcopies
