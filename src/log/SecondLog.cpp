/*
 * Keeps one handle on a second log table and turns it into rows for a view and answers to call
 * searches. An open goes through openTable(), which settles whether the rows are read with the
 * log's tags or plain; the searches need the tags and refuse a plain table. The table's active tag
 * and order_ have to agree, so a method that switches the tag either lets a CursorGuard put it
 * back or sets order_ as well. Where a search emits both signals, changed() comes before moved().
 * A failed open is told through the prompter unless it was quiet, as it is for contains().
 */
#include "log/SecondLog.h"

#include "core/Station.h"
#include "log/LogTable.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDate>
#include <QFileInfo>

namespace {

const char* const kNotIndexed = "Logbook is not indexed";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "79/12/31": two digits and then no third one.
bool hasTwoDigitYear(const QByteArray& date)
{
    // "1979/12/31" fails on its third character, which is a digit. The size test comes first and
    // keeps the three indexes in range for an empty or very short text.
    return date.size() >= 3 && isDigit(date[0]) && isDigit(date[1]) && !isDigit(date[2]);
}

// Both tags need their fields as text: a table of another layout is read
// by position only.
bool hasTagFields(const dbf::DbfTable& t)
{
    const dbf::Header& h = t.header();
    for (const auto& tag : logtable::tags()) {
        for (const auto& name : tag.fields) {
            const int i = h.fieldIndex(name);
            if (i < 0 || h.fields[i].type != dbf::FieldType::Character)
                return false;
        }
    }
    return true;
}

} // namespace

SecondLog::SecondLog(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
}

SecondLog::~SecondLog() = default;

// --- opening ---

bool SecondLog::open(const QString& path)
{
    return openTable(path, Reader::Indexed, false);
}

bool SecondLog::openPlain(const QString& path)
{
    return openTable(path, Reader::Plain, false);
}

bool SecondLog::openRemembered(bool quiet)
{
    const QString stored = station_.settings.secondaryLog;
    if (stored.isEmpty())
        return false;
    // rememberedPath() resolves the setting the way openTable() does, so a path stored in a
    // shorter form can still match path_.
    if (isOpen() && QFileInfo(path_) == QFileInfo(rememberedPath()))
        return true;
    // Holds back the quiet caller alone: a loud call tries the same path again, and a success
    // there clears quietFailure_.
    if (quiet && quietFailure_ == stored)
        return false;
    return openTable(stored, Reader::Indexed, quiet);
}

bool SecondLog::ensureOpen()
{
    return isOpen() || openRemembered(false);
}

// Probes the file with a second handle, decides on the reader, then moves table_ over to it. The
// reader, the order and the setting are written after table_ itself has opened, so a path that
// fails is not remembered. `pathIn` goes into the messages and the setting as given; the resolved
// form is for opening.
bool SecondLog::openTable(const QString& pathIn, Reader wanted, bool quiet)
{
    const QString resolved = resolveStationFile(station_.stationDir, pathIn);
    // Opened beside the table that is open: one that fails leaves it in place.
    dbf::DbfTable fresh;
    if (pathIn.isEmpty() || !fresh.open(resolved, openMode())) {
        if (quiet)
            quietFailure_ = pathIn;
        else
            station_.prompter.error(QStringLiteral("Opening ") + pathIn);
        return false;
    }
    Reader reader = wanted;
    // When `fresh` stands on no row there is no date to judge by and the field test decides alone.
    // A first field of "79/12/31" makes the log plain, "1979/12/31" does not.
    if (wanted == Reader::Indexed) {
        // A DOS log may have the same field names; its two-digit years
        // tell it apart, and its rows are read as the DOS reader does.
        bool indexed = hasTagFields(fresh) && !(fresh.onRow() && hasTwoDigitYear(fresh.value(0)));
        // The && stops at the first tag that cannot be added, and adds none to a log already
        // judged plain.
        for (const auto& tag : logtable::tags())
            indexed = indexed && fresh.addTag(tag);
        if (!indexed) {
            if (!quiet)
                station_.prompter.warning(QStringLiteral("Opening ") + pathIn);
            reader = Reader::Plain;
        }
    }
    table_.close();
    if (!table_.open(resolved, openMode())) { // joins the rows `fresh` holds
        if (!quiet)
            station_.prompter.error(QStringLiteral("Opening ") + pathIn);
        // The previous table is closed by now, so the views must hear of it although the open
        // failed.
        Q_EMIT changed();
        return false;
    }
    path_ = table_.path();
    reader_ = reader;
    order_ = Order::Date;
    table_.setTag(reader == Reader::Indexed ? QByteArray(logtable::kDateTag) : QByteArray());
    table_.last();
    // The last result belonged to the previous table; searchCall_ is kept for the next search.
    found_ = false;
    quietFailure_.clear();
    station_.settings.secondaryLog = pathIn;
    Q_EMIT changed();
    return true;
}

// Closes table_ first, so after a failure no table is open and the caller has to react. reader_,
// order_ and path_ are left alone and decide what is opened and which tag is active. A `recNo` of
// 0, or one that goTo() refuses, puts the cursor on the last row. No signal is sent from here: the
// callers emit changed().
bool SecondLog::reopen(dbf::DbfTable::Mode mode, qint64 recNo)
{
    table_.close();
    if (!table_.open(path_, mode, reader_ == Reader::Indexed ? logtable::tags() : QList<dbf::TagDesc> {}))
        return false;
    if (reader_ == Reader::Indexed)
        table_.setTag(order_ == Order::Call ? logtable::kCallTag : logtable::kDateTag);
    if (recNo <= 0 || !table_.goTo(recNo))
        table_.last();
    return true;
}

void SecondLog::close()
{
    table_.close();
    found_ = false;
    Q_EMIT changed();
}

QString SecondLog::rememberedPath() const
{
    const QString stored = station_.settings.secondaryLog;
    return stored.isEmpty() ? QString() : resolveStationFile(station_.stationDir, stored);
}

QString SecondLog::caption() const
{
    return isOpen() ? QStringLiteral("Second Logbook: ") + path_ : QStringLiteral("Second Logbook");
}

dbf::DbfTable::Mode SecondLog::openMode() const
{
    return readOnly_ ? dbf::DbfTable::Mode::ReadOnly : dbf::DbfTable::Mode::Shared;
}

bool SecondLog::setReadOnly(bool on)
{
    if (on == readOnly_)
        return true;
    // Set before the reopen because openMode() is derived from it. With no table open, the new
    // value simply applies to the next open.
    readOnly_ = on;
    if (!isOpen())
        return true;
    // Taken before reopen() closes the table; 0 stands for no row.
    const qint64 recNo = table_.onRow() ? table_.recNo() : 0;
    bool ok = reopen(openMode(), recNo);
    if (!ok) {
        // A file we may not write: it stays open read-only.
        station_.prompter.error(QStringLiteral("Opening ") + path_);
        readOnly_ = true;
        reopen(openMode(), recNo);
    }
    Q_EMIT changed();
    return ok;
}

// --- rows ---

int SecondLog::pivot() const
{
    return station_.settings.secondLogY2kConversion;
}

QByteArray SecondLog::fourDigitYear(const QByteArray& date, int pivot)
{
    if (!hasTwoDigitYear(date))
        return date;
    // With a pivot of 50, "05/01/02" gives 5 < 50 and becomes "2005/01/02", while "79/12/31"
    // becomes "1979/12/31". A year equal to the pivot gets "19".
    return (date.left(2).toInt() < pivot ? QByteArrayLiteral("20") : QByteArrayLiteral("19")) + date;
}

QByteArray SecondLog::displayForm(int field, const QByteArray& value) const
{
    const dbf::Header& h = table_.header();
    // A table with fewer fields than the log layout gives empty text for the missing ones, so
    // record() can ask for its positions without checking.
    if (field < 0 || field >= h.fields.size())
        return {};
    // "19791231" is shown as "1979/12/31"; eight characters that are no date, such as "19791331",
    // come back unchanged.
    if (h.fields[field].type == dbf::FieldType::Date && value.size() == 8) {
        const QDate d = QDate::fromString(QString::fromLatin1(value), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")).toLatin1() : value;
    }
    if (field == logtable::Date && reader_ == Reader::Plain)
        return fourDigitYear(value, pivot());
    return value;
}

TQsoRecord SecondLog::record() const
{
    TQsoRecord q;
    // Without a current row the caller gets a record of empty fields, not an error.
    if (!table_.onRow())
        return q;
    auto f = [this](int field) { return displayForm(field, table_.value(field)); };
    q.date = f(logtable::Date);
    q.time = f(logtable::Time);
    q.band = f(logtable::Band);
    q.call = f(logtable::Call);
    q.reportReceived = f(logtable::Rx);
    q.reportSent = f(logtable::Tx);
    q.mode = f(logtable::Mode);
    q.power = f(logtable::Power);
    q.qslSent = f(logtable::S);
    q.qslReceived = f(logtable::R);
    q.comments = f(logtable::Comments);
    return q;
}

QByteArray SecondLog::cellText(const dbf::Record& row, int field) const
{
    return displayForm(field, row.value(field));
}

bool SecondLog::canWriteField(int field) const
{
    const dbf::Header& h = table_.header();
    if (!isOpen() || readOnly_ || field < 0 || field >= h.fields.size())
        return false;
    if (h.fields[field].type == dbf::FieldType::Memo)
        return false;
    return !(reader_ == Reader::Plain && field == logtable::Date);
}

bool SecondLog::writeField(qint64 recNo, int field, const QByteArray& text)
{
    // Tested here again, so a refused field returns false with no message and no signal.
    if (!canWriteField(field))
        return false;
    // The chain stops at the first step that fails, and cancel() then drops the edit. goTo() moves
    // the cursor that the searches and record() share, and it is not put back.
    const bool ok = table_.goTo(recNo) && table_.edit() && table_.setValue(field, text) && table_.post();
    if (!ok) {
        table_.cancel();
        station_.prompter.error(QStringLiteral("Writing to ") + path_);
    }
    Q_EMIT changed();
    return ok;
}

// --- order and searches ---

QByteArray SecondLog::currentCall() const
{
    return station_.currentCall;
}

bool SecondLog::setOrder(Order order)
{
    if (!isOpen() || reader_ != Reader::Indexed)
        return false;
    // order_ follows once the table has taken the tag, so a failed switch leaves order() as it
    // was.
    if (!table_.setTag(order == Order::Call ? logtable::kCallTag : logtable::kDateTag))
        return false;
    order_ = order;
    Q_EMIT changed();
    return true;
}

// Switches the table's tag and leaves order_ alone: search() has its guard restore the tag, while
// findCall() and prefix() set order_ themselves.
bool SecondLog::callOrder()
{
    if (reader_ != Reader::Indexed || !table_.setTag(logtable::kCallTag)) {
        station_.prompter.error(QString::fromLatin1(kNotIndexed));
        return false;
    }
    return true;
}

bool SecondLog::searchFor(const QByteArray& boxText)
{
    // " ok1abc " becomes "OK1ABC", at most ten characters, the form the other searches use too.
    searchCall_ = boxText.trimmed().toUpper().left(10);
    return search();
}

bool SecondLog::search()
{
    if (!ensureOpen())
        return false;
    // Nothing to ask for when the answer could not be looked up.
    if (reader_ != Reader::Indexed) {
        station_.prompter.error(QString::fromLatin1(kNotIndexed));
        return false;
    }
    // Cut to ten like searchCall_; a longer current call could otherwise never equal it.
    const QByteArray current = currentCall().left(10);
    // Cancel or a blank answer ends the search with the old searchCall_ still in place.
    if (searchCall_.isEmpty() || searchCall_ == current) {
        const auto answer = station_.prompter.input(QStringLiteral("Search"), QStringLiteral("Find ?"),
            QString::fromLatin1(searchCall_.isEmpty() ? current : searchCall_));
        if (!answer)
            return false;
        const QByteArray call = answer->trimmed().toUpper().toLatin1().left(10);
        if (call.isEmpty())
            return false;
        searchCall_ = call;
    }
    {
        // The order comes back; the cursor stays on the call found.
        dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag);
        if (!callOrder())
            return false;
        found_ = table_.seekExact(searchCall_);
    }
    // The guard's scope has ended, so views that follow the cursor find the tag of order_ active
    // again.
    Q_EMIT moved();
    const QString call = QString::fromLatin1(searchCall_);
    if (found_) {
        if (hooks.playSound)
            hooks.playSound(QStringLiteral("dupe"));
        station_.prompter.warning(call + QStringLiteral(" is in the log"));
    } else {
        station_.prompter.information(call + QStringLiteral(" is not in the Log"));
    }
    return found_;
}

bool SecondLog::findCall(const QByteArray& call, bool show)
{
    const QByteArray wanted = call.trimmed().toUpper().left(10);
    if (wanted.isEmpty())
        return false;
    if (show)
        Q_EMIT showRequested();
    // Cleared before the open is tried, so found() does not repeat an earlier hit when the open or
    // the tag switch fails.
    found_ = false;
    if (!ensureOpen())
        return false;
    searchCall_ = wanted;
    if (!callOrder())
        return false;
    // order_ is set before the signals go out: on changed() the views read the rows in call order,
    // then moved() takes them to the cursor.
    const bool reordered = order_ != Order::Call;
    order_ = Order::Call;
    found_ = table_.seekExact(wanted);
    // With no nearest call either, the cursor goes to the last row.
    if (!found_ && !table_.seekNearest(wanted))
        table_.last();
    if (reordered)
        Q_EMIT changed();
    Q_EMIT moved();
    return found_;
}

bool SecondLog::contains(const QByteArray& call)
{
    const QByteArray wanted = call.trimmed().toUpper().left(10);
    // False for a plain log means that it cannot be looked up, not that the call is absent.
    if (wanted.isEmpty() || (!isOpen() && !openRemembered(true)) || reader_ != Reader::Indexed)
        return false;
    // Lives until the result is computed, so tag and row come back whether the call is found or
    // not; found_ and searchCall_ are not touched.
    dbf::CursorGuard keep(table_);
    return table_.setTag(logtable::kCallTag) && table_.seekExact(wanted);
}

bool SecondLog::prefix()
{
    const auto answer = station_.prompter.input(
        QStringLiteral("Search"), QStringLiteral("Find ?"), QString::fromLatin1(currentCall().left(3)));
    if (!answer)
        return false;
    const QByteArray key = answer->trimmed().toUpper().toLatin1().left(10);
    if (key.isEmpty())
        return false;
    // Sent after the answer is known to hold text, so Cancel does not bring the window up.
    Q_EMIT showRequested();
    if (!ensureOpen() || !callOrder())
        return false;
    const bool reordered = order_ != Order::Call;
    order_ = Order::Call;
    if (!table_.seekNearest(key))
        table_.last();
    if (reordered)
        Q_EMIT changed();
    Q_EMIT moved();
    return true;
}

// --- grid ---

SecondLog::RowColour SecondLog::rowColour(const QByteArray& rowCall) const
{
    const QByteArray current = currentCall();
    // Needed because every text starts with an empty one: without this test all rows would turn
    // red.
    if (current.isEmpty())
        return RowColour::Normal;
    const QByteArray call = rowCall.trimmed();
    if (call.startsWith(current))
        return RowColour::Red;
    // With current call "DL5X" and search call "OK1A", "OK1ABC" is cut to four characters and
    // matches. With a current call of six characters it stays whole and does not.
    if (!searchCall_.isEmpty() && call.left(current.size()) == searchCall_)
        return RowColour::Red;
    return RowColour::Normal;
}

void SecondLog::rowDoubleClicked()
{
    if (!table_.onRow())
        return;
    // A copy, so both hooks get values of the same row even if the first one moves the cursor.
    const TQsoRecord row = record();
    if (hooks.setSelectedDate)
        hooks.setSelectedDate(row.date);
    if (hooks.setCurrentCall && !row.call.isEmpty())
        hooks.setCurrentCall(row.call.text().trimmed());
}

bool SecondLog::erase()
{
    if (!isOpen())
        return false;
    if (readOnly_) {
        station_.prompter.warning(
            QStringLiteral("The second log is read only: clear \"Read only\" first to erase it"));
        return false;
    }
    if (!station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // Exclusive use fails while any other window has the table open, the
    // log window included: that log is never emptied from here.
    bool ok = reopen(dbf::DbfTable::Mode::Exclusive, 0) && table_.empty();
    if (!ok)
        station_.prompter.error(QStringLiteral("Error clearing table"));
    // Runs after success and failure alike: it gives up exclusive use, or brings back the table
    // that a failed exclusive open left closed.
    if (!reopen(openMode(), 0))
        station_.prompter.error(QStringLiteral("Opening ") + path_);
    Q_EMIT changed();
    return ok;
}
