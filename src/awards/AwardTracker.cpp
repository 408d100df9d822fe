/*
 * Fills an award table from a log: a claim copies the call, date, time, band, mode and R value of
 * a log row into the current award record, then updates the counters and the WAS marks.
 * AwardTracker owns both tables, their filters and the counters, and AwardPass works on that state
 * as a friend, making its claims in slices. Both tables must be open, useLogOrder() picks the
 * index a log search needs, a seek sets the current row, and claim() writes. While a pass runs,
 * activePass_ points to it, which lifts the award view filter and bars a second pass until
 * finish() clears it.
 */
#include "awards/AwardTracker.h"

#include "awards/SectionTable.h"
#include "core/Station.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

namespace awards {

using awardtable::Field;

namespace {

    const QString kNotIndexed = QStringLiteral("Old log, not indexed");
    const QString kWriteError = QStringLiteral("Error writing Award database");

    // Takes the text by value because replace() works in place; blanks inside the text go too, not
    // just those at the ends.
    QByteArray withoutBlanks(QByteArray text)
    {
        return text.replace(' ', QByteArray());
    }

    // The Ingest and view boxes: "ALL" takes any value, anything else the value
    // itself with its blanks removed.
    bool boxAllows(const QByteArray& box, const QByteArray& value)
    {
        // Only the value loses its blanks, so "20 M" in a table matches the box "20M", while a box
        // that itself holds a blank matches nothing.
        return box == "ALL" || withoutBlanks(value) == box;
    }

    // The last word of a contest exchange: the text after the last blank or
    // "-"; the whole comment when it has neither.
    QByteArray lastWord(const QByteArray& comments)
    {
        // Only the first 20 bytes are looked at. "599 OH" has its last blank at 3, so the text
        // from 4 on, "OH", is returned. With no separator both searches give -1 and mid(0) returns
        // the whole text; a separator at the very end gives an empty word.
        const QByteArray text = comments.left(20);
        const qsizetype cut = std::max(text.lastIndexOf(' '), text.lastIndexOf('-'));
        return text.mid(cut + 1);
    }

} // namespace

// ---------------------------------------------------------------- AwardPass

AwardPass::AwardPass(AwardTracker& tracker, Kind kind)
    : tracker_(&tracker)
    , kind_(kind)
{
}

// Ends a pass that is still running, so the tracker never keeps a pointer to a destroyed pass and
// the view filter returns. After a finished pass, or one whose start() failed, running_ is false
// and nothing happens.
AwardPass::~AwardPass()
{
    cancel();
}

// Sets the log order, then notes the record numbers of all rows to visit before any claim is made.
// The work itself moves the cursors of these tables, so walking them live would lose the place;
// the list also gives total() its value. False means the log order could not be set, and the pass
// was never registered with the tracker.
bool AwardPass::start()
{
    AwardTracker& t = *tracker_;
    dbf::DbfTable& award = t.award_.table();
    if (kind_ == Kind::Dxcc) {
        // Call order is what lets doDxccItem() seek by prefix and stop at the first call that no
        // longer matches.
        if (!t.useLogOrder(LogOrder::Call))
            return false;
        t.counters_ = {};
        // The boxes are copied here, so changing the Ingest boxes during the pass has no effect on
        // it.
        band_ = t.ingest.band.left(4);
        mode_ = t.ingest.mode.left(5);
    } else {
        // Date order decides which log row claims first. The counters are not zeroed in this
        // branch, since finish() recounts them.
        if (!t.useLogOrder(LogOrder::Date))
            return false;
        t.resetMarks();
    }
    running_ = true;
    // Must be set before applyAwardFilter(), which clears the filter only because it sees a pass
    // at work.
    t.activePass_ = this;
    // The claims do not depend on what the award grid shows.
    t.applyAwardFilter();
    dbf::DbfTable& walked = kind_ == Kind::Dxcc ? award : t.log_;
    for (bool more = walked.first(); more; more = walked.next())
        items_.push_back(walked.recNo());
    t.notifyCounters();
    // With nothing to walk the pass ends at once, yet start() still returns true: the caller gets
    // a pass whose running() is already false.
    if (items_.empty())
        finish();
    return true;
}

// The finish test follows the loop, so the call that does the last item also ends the pass. With
// 2000 items and slices of 1000, the second call returns false and no empty third call is needed.
bool AwardPass::step(int items)
{
    for (int i = 0; running_ && i < items && next_ < items_.size(); ++i)
        doItem(items_[next_++]);
    if (running_ && next_ >= items_.size())
        finish();
    return running_;
}

// The clock is read after each item, so every call on an unfinished pass does at least one item,
// even with 0 milliseconds; a single slow item can overrun the limit.
bool AwardPass::stepFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (running_ && next_ < items_.size()) {
        doItem(items_[next_++]);
        if (timer.elapsed() >= milliseconds)
            break;
    }
    if (running_ && next_ >= items_.size())
        finish();
    return running_;
}

void AwardPass::runToEnd()
{
    while (step(1000)) { }
}

void AwardPass::cancel()
{
    if (!running_)
        return;
    // Set only when a running pass is cut short, so cancelled() stays false for a pass that
    // reached its end.
    cancelled_ = true;
    finish();
}

void AwardPass::doItem(qint64 recNo)
{
    if (kind_ == Kind::Dxcc)
        doDxccItem(recNo);
    else
        doContestRow(recNo);
}

void AwardPass::failed()
{
    // Once a pass: a table that cannot be written fails for every item alike.
    if (!errorShown_)
        tracker_->prompter_.error(kWriteError);
    errorShown_ = true;
}

// Claims one award record for the best log row whose call begins with its item. Each award record
// is visited once, so the counters zeroed in start() can be kept up as the pass goes, without a
// recount at the end.
void AwardPass::doDxccItem(qint64 awardRecNo)
{
    AwardTracker& t = *tracker_;
    AwardTable& award = t.award_;
    dbf::DbfTable& log = t.log_;
    if (!award.isOpen() || !award.table().goTo(awardRecNo))
        return; // gone since the pass began
    // Confirmed records are counted but not claimed again, so a pass cannot replace a confirmed
    // QSO.
    if (award.value(Field::State) == "R") {
        ++t.counters_.qsld;
        t.notifyCounters();
        return;
    }
    const QByteArray item = award.value(Field::Item).left(4);
    // An empty item would take the first row of the whole log.
    if (item.isEmpty() || item.contains('#'))
        return;
    if (!log.seekNearest(item))
        return;
    // Among the rows whose call begins with the item and that pass the Ingest
    // band and mode: the first confirmed one in call order, else the last one.
    qint64 confirmed = 0;
    // Both numbers use 0 for "no row found". With item "DL" and passing calls DL1A, DL2B and DL9Z,
    // a confirmed DL2B ends the loop and is chosen; if none is confirmed, DL9Z, the last one, is.
    qint64 lastPassing = 0;
    for (; log.onRow(); log.next()) {
        const dbf::RecordView row = log.view();
        // In call order the calls with this prefix stand together, so the first one without it
        // ends the search.
        if (!t.logValue(row, logtable::Call).startsWith(item))
            break;
        if (!boxAllows(band_, t.logValue(row, logtable::Band))
            || !boxAllows(mode_, t.logValue(row, logtable::Mode)))
            continue;
        if (t.logValue(row, logtable::R) == "R") {
            confirmed = log.recNo();
            break;
        }
        lastPassing = log.recNo();
    }
    const qint64 chosen = confirmed ? confirmed : lastPassing;
    if (!chosen)
        return;
    // The loop has usually moved past the chosen row, so the log must go back to it before the
    // claim. The award table has not moved since goTo() above and is still on the record to fill.
    if (!log.goTo(chosen) || !t.claim(log.view()))
        failed();
}

// Claims the award record named by the last word of one log row's comments. An award record that
// is not yet confirmed may be claimed again by a later row, so the latest row in date order stays
// until a confirmed one claims the record; after that the record is left alone.
void AwardPass::doContestRow(qint64 logRecNo)
{
    AwardTracker& t = *tracker_;
    const auto row = t.log_.rowAt(logRecNo);
    if (!row || !t.award_.isOpen())
        return;
    const QByteArray word = lastWord(t.logValue(row->view(), logtable::Comments));
    QByteArray item;
    if (kind_ == Kind::Sweepstakes) {
        // The section is turned into a state before the search; a result of "*" makes the row
        // claim nothing.
        item = sectionToState(word.left(4));
        if (item == "*")
            return;
    } else {
        item = word.left(4);
    }
    if (item.isEmpty())
        return; // an empty comment names no item
    dbf::DbfTable& award = t.award_.table();
    // A nearest seek may stop on a later item, for instance on "OK" when "OH" is not in the table,
    // so the item must be compared before anything is written.
    if (!award.seekNearest(item) || t.award_.value(Field::Item) != item
        || t.award_.value(Field::State) == "R")
        return;
    if (!t.claim(row->view()))
        failed();
}

// Common end of completed and cancelled passes. The tracker pointer is null only for a pass that
// outlived its tracker.
void AwardPass::finish()
{
    running_ = false;
    if (!tracker_)
        return;
    AwardTracker& t = *tracker_;
    // Must come before applyAwardFilter(), which would otherwise still see a running pass and
    // leave the filter off.
    if (t.activePass_ == this)
        t.activePass_ = nullptr;
    t.applyAwardFilter();
    // In a contest pass several rows can claim one record and each claim is counted: three QSOs
    // for "OH" give worked 3 where the table holds 1. The recount puts that right.
    if (kind_ != Kind::Dxcc)
        t.computeStatistics();
    else
        t.notifyCounters();
}

// ---------------------------------------------------------------- AwardTracker

AwardTracker::AwardTracker(Station& station)
    : station_(station)
    , prompter_(station.prompter)
    , folder_(station.stationDir)
    , award_(station.prompter)
{
    // -1 marks every log field as not located until openLog() looks the positions up.
    logIndex_.fill(-1);
}

AwardTracker::~AwardTracker()
{
    // The local pointer is needed because cancel() runs finish(), which sets activePass_ to null.
    // That also recounts or notifies, so countersChanged and marksChanged can still be called
    // while the tracker is being destroyed; what they use must still exist then.
    if (AwardPass* pass = activePass_) {
        pass->cancel();
        pass->tracker_ = nullptr; // the pass may be destroyed later; it then does nothing
    }
}

// Settles the award folder first, because the award table's path is built from it. The results of
// the two opens are not looked at, so a log that fails does not keep the award table from opening.
void AwardTracker::show(const QString& logWindowLogPath)
{
    Settings& s = station_.settings;
    if (!shown_)
        folder_.startFrom(s);
    else if (QFileInfo(s.awardDatabase).isAbsolute())
        folder_.follow(s.awardDatabase);
    shown_ = true;
    s.awardDatabase = folder_.file(s.awardDatabase);
    // Without a log in the log window there is none to take (the stored
    // "Logbook" may still be its first default, an award table).
    if (!logWindowLogPath.isEmpty()) {
        s.awardsLogbook = logWindowLogPath;
        openLog(s.awardsLogbook);
    }
    openAwardTable(s.awardDatabase);
}

bool AwardTracker::openLog(const QString& pathIn)
{
    const QString path = resolveStationFile(station_.stationDir, pathIn);
    // Opened beside the log that is open, so a log that fails leaves it in place.
    dbf::DbfTable fresh;
    // Shared mode matters here: log_ opens the same file further down while this handle is still
    // open.
    if (!fresh.open(path, dbf::DbfTable::Mode::Shared)) {
        prompter_.error(QStringLiteral("Opening ") + pathIn);
        return false;
    }
    // A log of an older layout may lack a tag's fields: it opens, and its
    // searches say it is not indexed.
    for (const auto& tag : logtable::tags()) {
        bool fieldsThere = true;
        for (const auto& f : tag.fields)
            fieldsThere = fieldsThere && fresh.fieldIndex(f) >= 0;
        if (fieldsThere)
            fresh.addTag(tag);
    }
    log_.close();
    if (!log_.open(fresh.path(), dbf::DbfTable::Mode::Shared)) {
        prompter_.error(QStringLiteral("Opening ") + pathIn);
        return false;
    }
    // Positions are looked up by field name, since a log may order its fields differently.
    // logValue() depends on this table, so it must be filled again for each log opened.
    for (int f = 0; f < logtable::FieldCount; ++f)
        logIndex_[size_t(f)] = log_.fieldIndex(logtable::fields()[f].name);
    station_.settings.awardsLogbook = log_.path();
    logOrder_ = LogOrder::Date;
    // The result is ignored on purpose of the rule above: a log without the date tag still opens,
    // and useLogOrder() reports it when an order is asked for.
    log_.setTag(logtable::kDateTag);
    // The filter holds the column number of R, so it has to be built anew once logIndex_ has
    // changed, and before last() picks the row to show.
    applyLogFilter();
    log_.last();
    return true;
}

// A failed open returns before any setting, counter or filter of the tracker is touched. The type
// has to be set before computeStatistics(), which makes marks only for WAS.
bool AwardTracker::openAwardTable(const QString& path, std::optional<AwardType> type)
{
    if (!award_.open(path))
        return false;
    Settings& s = station_.settings;
    s.awardDatabase = award_.path();
    folder_.follow(award_.path());
    s.awardsDirectory = folder_.path();
    type_ = type.value_or(typeOfTable(award_.path(), s));
    awardView_ = {};
    applyAwardFilter();
    award_.table().first();
    counters_ = {};
    insertCall_.clear();
    resetMarks();
    if (s.autocomputestats)
        computeStatistics();
    else
        notifyCounters();
    return true;
}

bool AwardTracker::openAwardTab(const QString& caption)
{
    return openAwardTable(QDir(folder_.path()).filePath(caption + QStringLiteral(".dbf")));
}

bool AwardTracker::openConfigured(AwardType type)
{
    const QString configured = configuredTable(station_.settings, type);
    if (configured.isEmpty())
        return false;
    // The type is passed on, so it is not derived from the file name, which may be anything the
    // user configured.
    return openAwardTable(folder_.file(configured), type);
}

void AwardTracker::closeAwardTable()
{
    award_.close();
    resetMarks();
}

// The return value tells only whether the configuration was read; a log or award table that then
// fails to open does not make it false.
bool AwardTracker::loadConfiguration(const QString& iniPath)
{
    Settings& s = station_.settings;
    if (!loadAwardConfiguration(prompter_, iniPath, s))
        return false;
    openLog(s.awardsLogbook);
    const QFileInfo stored(s.awardDatabase);
    openAwardTable(stored.isAbsolute() && stored.isFile() ? s.awardDatabase : folder_.file(s.awardDatabase));
    return true;
}

bool AwardTracker::syncDatabase(AwardType type)
{
    if (!needAward())
        return false;
    setConfiguredTable(station_.settings, type, award_.path());
    type_ = type;
    resetMarks();
    return true;
}

TabSet AwardTracker::itemTabs() const
{
    // The namespace must be written out, because inside the class the member of the same name
    // hides the free function.
    return awards::itemTabs(folder_.file(tabFileName(type_)), station_.settings.tabs);
}

QStringList AwardTracker::awardTabs(int* selected) const
{
    QStringList tabs = awardList(folder_.file(station_.settings.myAwards));
    const int at = award_.isOpen() ? awardTabFor(tabs, award_.path()) : -1;
    if (selected)
        *selected = at;
    return tabs;
}

// Every search by call or date goes through here first. logOrder_ changes only after the tag was
// set, so on failure it keeps the former order.
bool AwardTracker::useLogOrder(LogOrder order)
{
    if (!log_.isOpen()) {
        prompter_.error(kNotIndexed);
        return false;
    }
    if (!log_.setTag(order == LogOrder::Date ? logtable::kDateTag : logtable::kCallTag)) {
        prompter_.error(kNotIndexed);
        return false;
    }
    logOrder_ = order;
    return true;
}

bool AwardTracker::setLogOrder(LogOrder order)
{
    return useLogOrder(order);
}

void AwardTracker::applyLogFilter()
{
    const int r = logIndex_[logtable::R];
    switch (logFilter_) {
    case LogFilter::All:
        log_.clearFilter();
        break;
    case LogFilter::Qsld:
        log_.setFilter([r](const dbf::RecordView& v) { return v.value(r) == "R"; });
        break;
    case LogFilter::Eqsld:
        log_.setFilter([r](const dbf::RecordView& v) { return v.value(r) == "E"; });
        break;
    }
}

void AwardTracker::setLogFilter(LogFilter filter)
{
    logFilter_ = filter;
    if (filter == LogFilter::All)
        ingest = {};
    applyLogFilter();
    log_.first();
}

// Rebuilds the award filter from awardView_. The predicates hold copies of the view and the column
// numbers, so this must run again after the view changes, the table is reopened or a pass begins
// or ends.
void AwardTracker::applyAwardFilter()
{
    dbf::DbfTable& t = award_.table();
    if (activePass_ || awardView_.filter == AwardFilter::All || !award_.isOpen()) {
        t.clearFilter();
        return;
    }
    const AwardView v = awardView_;
    const int band = award_.index(Field::Band);
    const int mode = award_.index(Field::Mode);
    const int state = award_.index(Field::State);
    const int call = award_.index(Field::Call);
    std::function<bool(const dbf::RecordView&)> keep;
    switch (v.filter) {
    // Not reached, since All returned above; the case keeps the switch complete.
    case AwardFilter::All:
        break;
    case AwardFilter::ByBand:
        keep = [=](const dbf::RecordView& r) { return boxAllows(v.band, r.value(band)); };
        break;
    case AwardFilter::ByMode:
        keep = [=](const dbf::RecordView& r) { return boxAllows(v.mode, r.value(mode)); };
        break;
    case AwardFilter::ByBandMode:
        keep = [=](const dbf::RecordView& r) {
            return boxAllows(v.band, r.value(band)) && boxAllows(v.mode, r.value(mode));
        };
        break;
    case AwardFilter::ByQslState:
        keep = [=](const dbf::RecordView& r) { return v.qslState == "ALL" || r.value(state) == v.qslState; };
        break;
    case AwardFilter::ByContacts:
        keep = [=](const dbf::RecordView& r) { return !r.value(call).isEmpty(); };
        break;
    case AwardFilter::ByStillNeeded:
        keep = [=](const dbf::RecordView& r) { return r.value(call).isEmpty(); };
        break;
    }
    t.setFilter(std::move(keep));
}

void AwardTracker::setAwardView(const AwardView& view)
{
    awardView_ = view;
    // Choosing All also puts the boxes back to "ALL", whatever the caller passed in them.
    if (view.filter == AwardFilter::All)
        awardView_ = {};
    applyAwardFilter();
    award_.table().first();
}

bool AwardTracker::needAward()
{
    if (award_.isOpen())
        return true;
    prompter_.error(QStringLiteral("Open the Award database first"));
    return false;
}

void AwardTracker::notifyCounters()
{
    if (countersChanged)
        countersChanged();
}

void AwardTracker::resetMarks()
{
    marks_.clear();
    if (marksChanged)
        marksChanged();
}

// Leaves the marks alone unless the type is WAS and the item is a state code, so callers need not
// check either.
void AwardTracker::mark(const QByteArray& item, StateMark m)
{
    if (type_ != AwardType::Was || !isWasState(item))
        return;
    marks_.insert(item, m);
    if (marksChanged)
        marksChanged();
}

StateMark AwardTracker::stateMark(const QByteArray& code) const
{
    return marks_.value(code, StateMark::None);
}

// An "E" claim counts as worked and as eqsld, so total() leaves eqsld out. Claims with "R", "E"
// and an empty state give qsld 1, worked 2, eqsld 1 and a total of 3.
void AwardTracker::count(const QByteArray& state, const QByteArray& item)
{
    if (state == "R") {
        ++counters_.qsld;
        mark(item, StateMark::Confirmed);
    } else {
        ++counters_.worked;
        if (state == "E")
            ++counters_.eqsld;
        mark(item, StateMark::Worked);
    }
    notifyCounters();
}

void AwardTracker::reopenAward()
{
    // The path is copied first because it is empty once the table is closed. Reopening lands on
    // the first row, not on the record that was current.
    const QString path = award_.path();
    award_.close();
    if (!path.isEmpty() && award_.open(path))
        applyAwardFilter();
}

// Writes the log row into the current award record; the caller must have placed the award table on
// it. The chain stops at the first step that fails, and the counters change only after post()
// succeeded. The message is left to the caller: transfer() shows it each time, a pass only once.
bool AwardTracker::claim(const dbf::RecordView& logRow)
{
    dbf::DbfTable& t = award_.table();
    const QByteArray state = logValue(logRow, logtable::R);
    const QByteArray item = award_.value(Field::Item);
    const bool ok = t.edit() && award_.setValue(Field::Call, logValue(logRow, logtable::Call))
        && award_.setValue(Field::Date, logValue(logRow, logtable::Date))
        && award_.setValue(Field::Time, logValue(logRow, logtable::Time))
        && award_.setValue(Field::Band, logValue(logRow, logtable::Band))
        && award_.setValue(Field::Mode, logValue(logRow, logtable::Mode))
        && award_.setValue(Field::State, state) && t.post();
    if (!ok) {
        t.cancel();
        reopenAward();
        return false;
    }
    count(state, item);
    return true;
}

bool AwardTracker::transfer()
{
    if (!needAward() || !log_.onRow() || !award_.table().onRow())
        return false;
    if (!claim(log_.view())) {
        prompter_.error(kWriteError);
        return false;
    }
    return true;
}

void AwardTracker::setInsertCall(const QString& text)
{
    insertCall_ = text.trimmed().toUpper().toLatin1().left(10);
}

// True means only that the log stands on some row, not that the row matches the key; a caller that
// needs a match must check it, as insert() does. False means that even last() found no row.
bool AwardTracker::seekLog(const QByteArray& key, bool exactFirst)
{
    if (exactFirst && log_.seekExact(key))
        return true;
    if (log_.seekNearest(key))
        return true;
    // Past the last key: the last row, as a grid shows it.
    log_.last();
    return log_.onRow();
}

bool AwardTracker::seekAward(const QByteArray& key)
{
    dbf::DbfTable& t = award_.table();
    if (!t.isOpen())
        return false;
    if (t.seekNearest(key))
        return true;
    t.last();
    return t.onRow();
}

bool AwardTracker::findInsertCall()
{
    if (!useLogOrder(LogOrder::Call))
        return false;
    return seekLog(insertCall_, true);
}

bool AwardTracker::insert()
{
    if (!needAward() || !findInsertCall())
        return false;
    // Every call begins with an empty text, so without the first test an empty box would claim
    // whatever row the search reached.
    if (insertCall_.isEmpty() || !logValue(log_.view(), logtable::Call).startsWith(insertCall_))
        return false;
    return transfer();
}

bool AwardTracker::newRecord()
{
    if (!needAward())
        return false;
    dbf::DbfTable& t = award_.table();
    insertCall_.clear();
    if (!t.append() || !t.post()) {
        t.cancel();
        prompter_.error(kWriteError);
        return false;
    }
    return true;
}

bool AwardTracker::editCurrentRecord(const QByteArray& item, const QByteArray& descript)
{
    dbf::DbfTable& t = award_.table();
    if (!needAward() || !t.onRow())
        return false;
    if (!t.edit() || !award_.setValue(Field::Item, item) || !award_.setValue(Field::Descript, descript)
        || !t.post()) {
        t.cancel();
        prompter_.error(kWriteError);
        return false;
    }
    return true;
}

bool AwardTracker::clearDataFields()
{
    dbf::DbfTable& t = award_.table();
    if (!needAward() || !t.onRow())
        return false;
    if (!prompter_.confirm(QStringLiteral("Are you sure you want to clear Award data?")))
        return false;
    // Once a step fails the remaining ones are skipped and cancel() drops the edit, so the record
    // is not left half cleared.
    bool ok = t.edit();
    for (Field f : { Field::Call, Field::Date, Field::Time, Field::Band, Field::Mode, Field::State })
        ok = ok && award_.setValue(f, QByteArray());
    ok = ok && t.post();
    if (!ok) {
        t.cancel();
        prompter_.error(kWriteError);
        return false;
    }
    if (type_ == AwardType::Was) {
        marks_.clear();
        mark(award_.value(Field::Item), StateMark::Cleared);
    }
    return true;
}

bool AwardTracker::locate()
{
    dbf::DbfTable& t = award_.table();
    if (!t.isOpen() || !t.onRow())
        return false;
    const QByteArray key = award_.value(type_ == AwardType::Dxcc ? Field::Item : Field::Call);
    if (!useLogOrder(LogOrder::Call))
        return false;
    return seekLog(key, false);
}

bool AwardTracker::findCallsign()
{
    const auto answer = prompter_.input(
        QStringLiteral("Callign Search"), QStringLiteral("Find ?"), QString::fromLatin1(lastCall_));
    if (!answer)
        return false;
    // Kept even when the search then fails: it is offered again next time, and its first three
    // characters are the default of findPrefix(), which does not store its own answer.
    lastCall_ = answer->trimmed().left(10).toUpper().toLatin1();
    if (!useLogOrder(LogOrder::Call))
        return false;
    return seekLog(lastCall_, true);
}

bool AwardTracker::findDate()
{
    const auto answer = prompter_.input(
        QStringLiteral("Date Search"), QStringLiteral("Which date YYYY/MM/DD ?"), QString());
    if (!answer)
        return false;
    // YYYY/MM/DD is ten characters long, so the cut keeps a whole date and drops anything typed
    // after it.
    const QByteArray date = answer->trimmed().left(10).toLatin1();
    if (!useLogOrder(LogOrder::Date))
        return false;
    return seekLog(date, false);
}

bool AwardTracker::findPrefix()
{
    const auto answer = prompter_.input(
        QStringLiteral("Prefix Search"), QStringLiteral("Find ?"), QString::fromLatin1(lastCall_.left(3)));
    if (!answer)
        return false;
    const QByteArray prefix = answer->trimmed().left(10).toUpper().toLatin1();
    if (!useLogOrder(LogOrder::Call))
        return false;
    return seekLog(prefix, false);
}

bool AwardTracker::seekLogTab(const QString& caption)
{
    if (!useLogOrder(LogOrder::Call))
        return false;
    return seekLog(caption.toLatin1(), false);
}

bool AwardTracker::seekItemTab(const QString& caption)
{
    return seekAward(caption.toLatin1());
}

bool AwardTracker::seekStateLabel(const QString& caption)
{
    insertCall_.clear();
    return seekAward(caption.trimmed().toLatin1());
}

bool AwardTracker::statistics()
{
    if (!needAward() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    computeStatistics();
    return true;
}

// Rebuilds counters and marks from the table alone, using the same rules as count(), except that a
// record without "R" must have a call to be counted. With no table open everything becomes zero,
// and the callbacks still run.
void AwardTracker::computeStatistics()
{
    counters_ = {};
    marks_.clear();
    dbf::DbfTable& t = award_.table();
    if (t.isOpen()) {
        // Every record counts, whatever the grid shows.
        dbf::CursorGuard keep(t);
        t.clearFilter();
        t.setTag(QByteArray());
        const int state = award_.index(Field::State);
        const int call = award_.index(Field::Call);
        const int item = award_.index(Field::Item);
        for (bool more = t.first(); more; more = t.next()) {
            const dbf::RecordView row = t.view();
            const QByteArray s = row.value(state);
            const QByteArray code = row.value(item);
            if (s == "R") {
                ++counters_.qsld;
                if (type_ == AwardType::Was && isWasState(code))
                    marks_.insert(code, StateMark::Confirmed);
            } else if (!row.value(call).isEmpty()) {
                ++counters_.worked;
                if (s == "E")
                    ++counters_.eqsld;
                if (type_ == AwardType::Was && isWasState(code))
                    marks_.insert(code, StateMark::Worked);
            }
        }
    }
    if (marksChanged)
        marksChanged();
    notifyCounters();
}

std::unique_ptr<AwardPass> AwardTracker::startPass(AwardPass::Kind kind)
{
    if (activePass_ || !needAward())
        return nullptr;
    if (!log_.isOpen()) {
        prompter_.error(QStringLiteral("Open a database first"));
        return nullptr;
    }
    if (!prompter_.confirm(QStringLiteral("Are you sure ?")))
        return nullptr;
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not, hence the plain new.
    std::unique_ptr<AwardPass> pass(new AwardPass(*this, kind));
    if (!pass->start())
        return nullptr;
    return pass;
}

RowColour AwardTracker::awardRowColour(const dbf::RecordView& row) const
{
    return award_.value(row, Field::State) == "R" ? RowColour::GotCard : RowColour::Normal;
}

RowColour AwardTracker::logRowColour(const dbf::RecordView& row) const
{
    // The test for empty text comes first because startsWith() is true for an empty prefix and
    // would colour every row.
    if (insertCall_.isEmpty() || !logValue(row, logtable::Call).startsWith(insertCall_))
        return RowColour::Normal;
    return logValue(row, logtable::R).startsWith('R') ? RowColour::GotCard : RowColour::Worked;
}

std::optional<ColourValue> AwardTracker::colourValue(RowColour colour) const
{
    switch (colour) {
    case RowColour::Worked:
        return station_.settings.workedColour;
    case RowColour::GotCard:
        return station_.settings.gotcardColour;
    case RowColour::Normal:
        break;
    }
    return std::nullopt;
}

} // namespace awards
