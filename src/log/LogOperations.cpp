/*
 * Carries out the log window's commands on one LogBook: it writes new QSOs, finds and filters
 * rows, holds edits of a row until they are posted, and marks QSL fields in bulk. A new QSO goes
 * from the entry line into the book's current QSO, and the row is written from there. Searches
 * first choose an index order and then move the table's own cursor, so the row found is simply
 * where the table stands afterwards. Questions and errors go through the book's prompter; windows,
 * sounds and labels go through hooks, each tested before its call so that it may be left empty.
 */
#include "log/LogOperations.h"

#include "core/UtcTexts.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// A slice of a long pass between two looks at the event loop: so long or
// so many rows, whichever comes first.
constexpr int kPassSliceMs = 20;
// Rows that a pass skips do not reach its clock test, so this count is what ends a slice made up
// of skipped rows.
constexpr int kPassSliceRows = 256;

// The comparison is exact and in capitals; every other mode name, an empty one included, counts as
// not voice and so gets the report 599 instead of 59.
bool isVoiceMode(const QByteArray& logMode)
{
    return logMode == "SSB" || logMode == "FM";
}

} // namespace

LogOperations::LogOperations(LogBook& book, Hooks hooks)
    : book_(book)
    , hooks_(std::move(hooks))
{
    // The callback holds this object's address, and the book has one such slot: the object must
    // stay in place while the book may call it.
    book_.entryLineReset = [this] { resetEntryLine(); };
}

LogOperations::~LogOperations()
{
    // The book may live on after this object, so the callback that points here is taken away.
    book_.entryLineReset = nullptr;
}

void LogOperations::resetEntryLine()
{
    const QDateTime now = book_.clock().utcNow();
    // The satellite is kept across the reset, so a series of QSOs through one satellite needs it
    // typed once; the rest of the line returns to its defaults with a fresh date and time.
    const QByteArray satellite = entry.satellite;
    entry = LogEntryLine {};
    entry.date = UtcTexts::date(now);
    entry.time = UtcTexts::time(now);
    entry.satellite = satellite;
}

void LogOperations::setCurrentCall(const QByteArray& call)
{
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call.left(30));
}

bool LogOperations::logQso()
{
    return logQso(options);
}

// Asks before a repeat is logged, then leaves the checks and the writing to the overload that
// takes the entry line. Answering No returns before any clearing, so the line stays as typed.
bool LogOperations::logQso(const Options& options)
{
    const QByteArray call = entry.call.trimmed().toUpper();
    // An empty call and TEST skip the question because the writing overload refuses them with its
    // own message.
    if (!call.isEmpty() && call != "TEST" && loggedWithinAMinute(call, entry.band, entry.mode)) {
        const QByteArray qso = (call + ' ' + entry.band.trimmed() + ' ' + entry.mode.trimmed()).simplified();
        if (!book_.prompter().confirm(QString::fromLatin1(qso)
                + QStringLiteral(" was logged less than a minute ago. Log it again ?")))
            return false;
    }
    return logQso(entry, options);
}

// Walks the rows of one call in call order, looking for the same band and mode in this minute or
// the one before. Without a call index there is nothing to seek in, and the answer is false, so
// the QSO is logged unasked.
bool LogOperations::loggedWithinAMinute(
    const QByteArray& call, const QByteArray& band, const QByteArray& mode)
{
    auto& t = book_.table();
    if (!t.isOpen() || !t.hasTag(logtable::kCallTag))
        return false;
    // As the row writer stores them.
    const QByteArray wantedCall = call.trimmed().toUpper().left(10);
    const QByteArray wantedBand = band.left(3).trimmed();
    const QByteArray wantedMode = mode.left(5).trimmed();
    const QDateTime now = book_.clock().utcNow();
    // Rows store hours and minutes without seconds, so the present time is cut to the minute as
    // well. A row stored as 1200 matches at 12:01:59 (one minute apart) but not at 12:02:00 (two).
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
    bool found = false;
    dbf::CursorGuard keep(t);
    // A band or mode filter set for the view could hide the very row that is looked for.
    t.clearFilter();
    if (t.setTag(logtable::kCallTag) && t.seekExact(wantedCall)) {
        // The first function keeps the walk going while the call is the same and nothing has been
        // found; the second examines each row.
        t.walkWhile(
            [&](const dbf::RecordView& v) {
                return !found && v.value(logtable::Call).trimmed() == wantedCall;
            },
            [&](const dbf::RecordView& v) {
                if (v.value(logtable::Band).trimmed() != wantedBand
                    || v.value(logtable::Mode).trimmed() != wantedMode)
                    return;
                const QDateTime at(QDate::fromString(QString::fromLatin1(v.value(logtable::Date).trimmed()),
                                       QStringLiteral("yyyy/MM/dd")),
                    QTime::fromString(
                        QString::fromLatin1(v.value(logtable::Time).trimmed()), QStringLiteral("hhmm")),
                    Qt::UTC);
                // A date or time that cannot be read gives -1, which matches nothing, as does a
                // row stamped later than now.
                const qint64 minutesAgo = at.isValid() ? at.secsTo(thisMinute) / 60 : -1;
                found = minutesAgo == 0 || minutesAgo == 1;
            });
    }
    return found;
}

bool LogOperations::logQso(const LogEntryLine& entry, const Options& options)
{
    const QByteArray call = entry.call.trimmed().toUpper();
    bool written = false;
    if (call.isEmpty()) {
        book_.prompter().error(QStringLiteral("No callsign entered"));
    } else if (call == "TEST") {
        book_.prompter().error(QStringLiteral("TEST is not a valid callsign"));
    } else {
        const QDateTime now = book_.clock().utcNow();
        TQsoRecord& q = book_.current;
        // The time of writing is stored, not the date and time shown on the entry line, which may
        // have been set some while ago.
        q.date = UtcTexts::date(now);
        q.time = UtcTexts::time(now);
        q.band = entry.band;
        q.call = call;
        q.reportReceived = entry.reportReceived;
        q.reportSent = entry.reportSent;
        q.mode = entry.mode;
        q.power = entry.power;
        q.qslSent = entry.qslSent;
        q.qslReceived = entry.qslReceived;
        if (hooks_.publishMacroValues)
            hooks_.publishMacroValues(entry.reportSent.left(3), entry.power.left(6));
        // Trimming removes the joining blank when either part is empty.
        q.comments = (entry.comments + ' ' + entry.satellite).trimmed();
        const QByteArray band = q.band;
        // Whole band texts are compared, so "2" sets the flag while "20" clears it. The flag is
        // thus set anew for each QSO.
        book_.setVhfFlag(band == "6" || band == "4" || band == "2" || band == "0.7");
        written = book_.writeRow();
        if (!written) {
            if (hooks_.closeWindow)
                hooks_.closeWindow();
        } else {
            if (hooks_.afterWrite)
                hooks_.afterWrite();
            // When hiding is asked for but no hook is given, the table moves to its last row, as
            // it does when the window stays.
            if (options.logAndHide && hooks_.hideWindow)
                hooks_.hideWindow();
            else
                book_.table().last();
        }
    }
    // This point is reached after a refused call or a failed write too, so the line is then
    // cleared as well.
    if (options.autoClear && hooks_.clearEntry)
        hooks_.clearEntry();
    return written;
}

// The sound for a worked station plays whatever the settings say; the one for a new station
// depends on announceNew.
bool LogOperations::workedBefore()
{
    const bool worked = book_.workedBefore(currentCall(), entry.band, bandRule);
    if (worked) {
        if (hooks_.playSound)
            hooks_.playSound(QStringLiteral("dupe"));
    } else if (book_.settings().announceNew && hooks_.playSound) {
        hooks_.playSound(QStringLiteral("newone"));
    }
    return worked;
}

// The entry line and the book's current QSO are set together so that the two agree on mode and
// reports.
void LogOperations::resetModeAndReports(const QByteArray& logModeName)
{
    entry.mode = logModeName;
    const QByteArray report = isVoiceMode(logModeName) ? "59" : "599";
    entry.reportReceived = entry.reportSent = report;
    book_.current.mode = logModeName;
    book_.current.reportReceived = report;
    book_.current.reportSent = report;
}

void LogOperations::showWindow(const QByteArray& logModeName)
{
    book_.setOrder(LogBook::Order::Date);
    // The newest row becomes the current QSO, from which the band and power below are taken. In an
    // empty log the current QSO keeps what it had.
    if (book_.table().last())
        book_.loadRow();
    if (currentCall().isEmpty())
        resetModeAndReports(logModeName);
    const QDateTime now = book_.clock().utcNow();
    entry.date = UtcTexts::date(now);
    entry.time = UtcTexts::time(now);
    entry.call = currentCall();
    entry.comments.clear();
    entry.qslReceived = entry.qslSent = "-";
    entry.band = book_.current.band;
    entry.power = book_.current.power;
    // The name "XXXX" is a special case that leaves the reports alone here.
    if (logModeName != "XXXX")
        entry.reportReceived = entry.reportSent = isVoiceMode(logModeName) ? "59" : "599";
    if (hooks_.publishMacroValues)
        hooks_.publishMacroValues(entry.reportSent.left(3), entry.power.left(6));
}

// Shows the message itself, so a caller that gets false just returns.
bool LogOperations::indexedOrder(LogBook::Order order)
{
    if (book_.setOrder(order))
        return true;
    book_.prompter().error(QStringLiteral("Old log, not indexed"));
    return false;
}

bool LogOperations::findCall()
{
    const QByteArray call = currentCall();
    if (call.isEmpty() || !indexedOrder(LogBook::Order::Call))
        return false;
    auto& t = book_.table();
    // The exact call is tried first; failing that, the nearest one is accepted. True can therefore
    // mean that the table stands on a different call.
    return t.seekExact(call) || t.seekNearest(call);
}

bool LogOperations::searchCallsign()
{
    const auto answer = book_.prompter().input(
        QStringLiteral("Call Search"), QStringLiteral("Find ?"), QString::fromLatin1(currentCall()));
    // An empty search text never matches anything: it is a cancel.
    if (!answer || answer->trimmed().isEmpty())
        return false;
    // findCall takes its key from the current call, so the answer has to be set before it runs. It
    // stays set when the search fails.
    setCurrentCall(answer->trimmed().toUpper().toLatin1());
    return findCall();
}

bool LogOperations::searchDate()
{
    const auto answer = book_.prompter().input(
        QStringLiteral("Date Search"), QStringLiteral("Which date YYYY/MM/DD ?"), QString());
    if (!answer || answer->trimmed().isEmpty() || !indexedOrder(LogBook::Order::Date))
        return false;
    // The answer is not checked as a date, just cut to ten characters, the length of YYYY/MM/DD.
    return book_.table().seekNearest(answer->toLatin1().left(10));
}

bool LogOperations::searchPrefix()
{
    const auto answer = book_.prompter().input(QStringLiteral("Prefix Search"), QStringLiteral("Find ?"),
        QString::fromLatin1(currentCall().left(3)));
    if (!answer || answer->trimmed().isEmpty())
        return false;
    // Unlike a call search, this leaves the current call as it was.
    return goToNearestCall(answer->toLatin1());
}

bool LogOperations::goToNearestCall(const QByteArray& call)
{
    const QByteArray key = call.left(10).toUpper();
    // A blank key is turned away before the order changes, so the view stays as it is.
    if (key.trimmed().isEmpty() || !indexedOrder(LogBook::Order::Call))
        return false;
    return book_.table().seekNearest(key);
}

bool LogOperations::lastDate()
{
    book_.setOrder(LogBook::Order::Date);
    return book_.table().last();
}

// Gives the first character of the call on the current row, "K" for K1ABC, or nothing when the log
// has no row to stand on. The row is kept if there is one; otherwise the first is taken.
QByteArray LogOperations::showCallOrder()
{
    book_.setOrder(LogBook::Order::Call);
    auto& t = book_.table();
    if (!t.onRow())
        t.first();
    if (!t.onRow())
        return {};
    book_.loadBandCall();
    return t.value(logtable::Call).left(1);
}

void LogOperations::showDateOrder()
{
    book_.setOrder(LogBook::Order::Date);
}

// Takes the caption as a call prefix to seek. The empty caption that ends the default tabs does
// nothing.
bool LogOperations::chooseTab(const QByteArray& caption)
{
    if (caption.isEmpty() || !indexedOrder(LogBook::Order::Call))
        return false;
    return book_.table().seekNearest(caption);
}

QList<QByteArray> LogOperations::defaultTabs()
{
    QList<QByteArray> tabs;
    for (char c = 'A'; c <= 'Z'; ++c)
        tabs << QByteArray(1, c);
    for (char c = '1'; c <= '9'; ++c)
        tabs << QByteArray(1, c);
    tabs << QByteArray();
    return tabs;
}

// The filter kind decides which of the two values count: by band, a mode passed along is ignored.
// An empty value accepts every row, and with both empty the filter is removed.
void LogOperations::setViewFilter(
    ViewFilter filter, const QByteArray& filterBand, const QByteArray& filterMode)
{
    filter_ = filter;
    auto& t = book_.table();
    const QByteArray band
        = (filter == ViewFilter::ByBand || filter == ViewFilter::ByBandMode) ? filterBand : QByteArray();
    const QByteArray mode
        = (filter == ViewFilter::ByMode || filter == ViewFilter::ByBandMode) ? filterMode : QByteArray();
    if (band.isEmpty() && mode.isEmpty()) {
        t.clearFilter();
    } else {
        // Band and mode are captured by copy because the filter is used long after this call
        // returns.
        t.setFilter([band, mode](const dbf::RecordView& v) {
            return (band.isEmpty() || v.value(logtable::Band) == band)
                && (mode.isEmpty() || v.value(logtable::Mode) == mode);
        });
    }
    // The grid is rebuilt from the first row of the order.
    t.first();
}

// Time shares the date order and band shares the call order; other columns have no order of their
// own.
std::optional<LogBook::Order> LogOperations::orderForColumn(int column)
{
    switch (column) {
    case logtable::Date:
    case logtable::Time:
        return LogBook::Order::Date;
    case logtable::Call:
    case logtable::Band:
        return LogBook::Order::Call;
    default:
        return std::nullopt;
    }
}

bool LogOperations::canOrder(LogBook::Order order) const
{
    return book_.table().hasTag(order == LogBook::Order::Date ? logtable::kDateTag : logtable::kCallTag);
}

bool LogOperations::deleteRow()
{
    if (!book_.table().onRow() || !book_.prompter().confirm(QStringLiteral("Delete record?")))
        return false;
    // Unposted edits are dropped first; otherwise a later post could aim at the deleted row.
    cancelEdit();
    if (book_.deleteCurrentRow())
        return true;
    book_.prompter().error(QStringLiteral("Error writing to logbook"));
    return false;
}

bool LogOperations::beginEdit()
{
    auto& t = book_.table();
    if (!t.onRow())
        return false;
    // An edit belongs to a row number in a particular log, since two logs can both have a row 5.
    // Calling again on the same row keeps the values typed so far; a different row or log discards
    // them.
    if (editRecNo_ != t.recNo() || editPath_ != book_.openPath()) {
        edited_.clear();
        editRecNo_ = t.recNo();
        editPath_ = book_.openPath();
    }
    return true;
}

// Values wait in memory and the table is untouched until postEdit. A call is trimmed and put in
// capitals, as for a new QSO; field numbers out of range are ignored.
void LogOperations::setEditedField(int field, const QByteArray& value)
{
    if (editing() && field >= 0 && field < logtable::FieldCount)
        edited_.insert(field, field == logtable::Call ? value.trimmed().toUpper() : value);
}

// No value means that the stored field should be shown. A field edited to be empty gives an empty
// value, which is not the same.
std::optional<QByteArray> LogOperations::editedField(qint64 recNo, int field) const
{
    if (!editing() || recNo != editRecNo_ || !edited_.contains(field))
        return std::nullopt;
    return edited_.value(field);
}

bool LogOperations::postEdit()
{
    if (!editing())
        return false;
    auto& t = book_.table();
    bool ok = true;
    // Another log opened meanwhile: the edits belonged to the one before.
    if (editPath_ == book_.openPath() && !edited_.isEmpty()) {
        // The cursor may have moved since the edit began, so the table goes back to the edited
        // row. All fields then go in as one edit, and the first failure cancels the lot.
        ok = t.goTo(editRecNo_) && t.edit();
        for (auto it = edited_.cbegin(); ok && it != edited_.cend(); ++it)
            ok = t.setValue(it.key(), it.value());
        ok = ok && t.post();
        if (!ok) {
            t.cancel();
            book_.prompter().error(QStringLiteral("Error writing to logbook"));
        }
    }
    // The edits are dropped after a failure too, so they cannot be posted a second time. With
    // nothing to write the result is true.
    cancelEdit();
    return ok;
}

void LogOperations::cancelEdit()
{
    edited_.clear();
    editRecNo_ = 0;
    editPath_.clear();
}

// The fallback serves when the file cannot be opened; a file that opens but holds no text gives an
// empty list. Trimming also removes the carriage return of DOS line ends.
QList<QByteArray> LogOperations::readList(const char* fileName, const QList<QByteArray>& fallback) const
{
    QFile f(resolveStationFile(book_.stationDir(), QString::fromLatin1(fileName)));
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    QList<QByteArray> out;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

QList<QByteArray> LogOperations::bandFilterList() const
{
    return readList("logfilterband.sys", logtable::bands());
}

QList<QByteArray> LogOperations::modeFilterList() const
{
    return readList("logfiltermode.sys", logtable::filterModes());
}

// A partly typed call is enough: with K1A current, the rows of K1ABC are coloured too, red on the
// current band and green on others.
LogOperations::RowColour LogOperations::rowColour(const dbf::RecordView& row) const
{
    const QByteArray call = currentCall();
    if (call.isEmpty() || !row.value(logtable::Call).startsWith(call))
        return RowColour::Normal;
    return row.value(logtable::Band).startsWith(book_.current.band.text()) ? RowColour::Red
                                                                           : RowColour::Green;
}

QByteArray LogOperations::rowDoubleClicked()
{
    auto& t = book_.table();
    if (!t.onRow())
        return {};
    // Such a row gives a picture's file name, K1ABC.jpg for K1ABC, and leaves the current call and
    // selected date alone.
    if (t.value(logtable::R) == "E")
        return t.value(logtable::Call) + ".jpg";
    selectedDate_ = t.value(logtable::Date);
    setCurrentCall(t.value(logtable::Call));
    return {};
}

void LogOperations::rowClicked()
{
    if (book_.table().onRow())
        selectedDate_ = book_.table().value(logtable::Date);
}

bool LogOperations::showEqslCard(const QString& fileName)
{
    // Turns a picture's name back into a call: the folder and all from the first dot on are
    // removed, so K1ABC.jpg finds K1ABC.
    const QString base = QFileInfo(fileName).fileName().section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return false;
    setCurrentCall(base.toUpper().toLatin1());
    return findCall();
}

bool LogOperations::qslPass(bool receivedOnly)
{
    const QString title = QStringLiteral("Auto QSL");
    const auto answer = book_.prompter().input(
        title, QStringLiteral("Via Manager [M], Direct [D], or Bureau [B]?"), QString());
    // Cancel stops; so does an empty answer, which gives no letter to store.
    if (!answer || answer->trimmed().isEmpty())
        return false;
    // One letter is stored, so "direct" gives D.
    const QByteArray letter = answer->trimmed().left(1).toUpper().toLatin1();
    if (!indexedOrder(LogBook::Order::Call))
        return false;
    auto& t = book_.table();
    // The rows are taken in call order first: what else the station does
    // with the log between two slices (an automatic log on a connect) then
    // neither skips nor repeats a row.
    QList<qint64> rows;
    for (bool more = t.first(); more; more = t.next())
        rows << t.recNo();

    if (hooks_.qslPassStarted)
        hooks_.qslPassStarted();
    qsizetype done = 0;
    bool ok = true;
    const QString path = t.path();
    // One slice of the pass, true while rows remain. Its progress lives in `done` and `ok` outside
    // it, so it can be called again until it returns false.
    const auto step = [&] {
        // Another log opened meanwhile (a mode change) ends the pass: its
        // rows are not this log's.
        if (!t.isOpen() || t.path() != path)
            done = rows.size();
        QElapsedTimer clock;
        clock.start();
        // For 1000 rows the slices end at 256, 512, 768 and 1000 at the latest, sooner when time
        // runs out.
        const qsizetype sliceEnd = std::min<qsizetype>(rows.size(), done + kPassSliceRows);
        while (ok && done < sliceEnd) {
            // The count moves on before the row is handled, so a skipped row still counts as
            // progress and is not tried again.
            if (!t.goTo(rows.at(done++)))
                continue; // deleted meanwhile
            book_.loadRow();
            if (receivedOnly) {
                const QByteArray s = book_.current.qslSent;
                // Wanted are rows with a card received and no M, D, B or X yet in the sent field.
                if (book_.current.qslReceived.text() != "R" || s == "M" || s == "D" || s == "B" || s == "X")
                    continue;
            }
            // The current QSO gets the letter too, because it is what the label hook receives.
            book_.current.qslSent = letter;
            if (!t.edit() || !t.setValue(logtable::S, letter) || !t.post()) {
                ok = false;
                break;
            }
            if (hooks_.addQslLabel)
                hooks_.addQslLabel(book_.current);
            if (clock.elapsed() >= kPassSliceMs)
                break;
        }
        return ok && done < rows.size();
    };
    const auto progress = [&] { return std::pair<qint64, qint64>(done, rows.size()); };
    bool finished = true;
    // The hook runs the slices and reports whether they reached the end; without one they run here
    // in a single stretch.
    if (hooks_.runLong)
        finished = hooks_.runLong(title, step, progress);
    else
        while (step()) { }
    if (!ok)
        book_.prompter().error(QStringLiteral("Error writing to logbook"));
    // Also done after a Cancel or a failure, as the rows marked by then stay marked.
    t.flush();
    // Rows marked before a Cancel or a failure still get their labels.
    if (hooks_.qslPassEnded)
        hooks_.qslPassEnded();
    return ok && finished;
}

bool LogOperations::qslEveryEntry()
{
    return qslPass(false);
}
bool LogOperations::qslReceivedCards()
{
    return qslPass(true);
}

bool LogOperations::markEveryEntryAsEqsl()
{
    if (!book_.prompter().confirm(QStringLiteral("Are you sure ?")))
        return false;
    book_.setOrder(LogBook::Order::Date);
    auto& t = book_.table();
    bool ok = true;
    for (bool more = t.first(); more && ok; more = t.next()) {
        // The stored text is read raw because a blank is one of the two values to replace; rows
        // with any other mark keep it.
        const QByteArray s = t.raw(logtable::S);
        if (s == "-" || s == " ")
            ok = t.edit() && t.setValue(logtable::S, "e") && t.post();
    }
    if (!ok)
        book_.prompter().error(QStringLiteral("Error writing to logbook"));
    t.flush();
    return ok;
}

bool LogOperations::openLog(LogKind kind)
{
    const LogSettings& s = book_.settings();
    // The flag is set only once the log is open: a log that fails to open
    // leaves the one that stays open with its own flag.
    switch (kind) {
    case LogKind::Hf:
        if (!book_.openLog(s.hfLog))
            return false;
        book_.setVhfFlag(false);
        return true;
    case LogKind::Vhf:
        if (!book_.openLog(s.vhfLog))
            return false;
        book_.setVhfFlag(true);
        return true;
    // The contest and internet logs leave the VHF flag as it was.
    case LogKind::Contest:
        return book_.openLog(s.contestLog);
    case LogKind::Internet:
        return book_.openLog(s.internetLog);
    }
    return false;
}

bool LogOperations::createNewLog()
{
    const auto answer
        = book_.prompter().input(QStringLiteral("Logbook"), QStringLiteral("Name ?"), QString());
    if (!answer)
        return false;
    const QString name = answer->section(QLatin1Char('.'), 0, 0).trimmed();
    // An empty name (or one that is all extension) would make a hidden ".dbf": a cancel.
    if (name.isEmpty())
        return false;
    const QString file = name + QStringLiteral(".dbf");
    const QString existing = book_.logPath(file);
    // An existing log is not created anew: after the message it is opened by the last line, like a
    // new one.
    if (QFileInfo::exists(existing)) {
        book_.prompter().error(file + QStringLiteral(" exists"));
    } else {
        QString error;
        // The table is created from a path without its extension, in the folder that logPath gave.
        if (!logtable::createLogTable(QFileInfo(existing).absolutePath() + QLatin1Char('/') + name, &error)) {
            book_.prompter().error(error);
            return false;
        }
    }
    return book_.openLog(file);
}
