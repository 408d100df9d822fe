/*
 * Keeps notes by callsign as rows of a DBF table whose cursor is the current card. Opening creates
 * a missing table, checks its layout and selects the callsign order that the searches use. Changes
 * to a card given by number pass through one edit routine that restores the cursor, while adding
 * and searching move it. Emptying and packing reopen the table for exclusive use and then go back
 * to shared use. Signals tell listeners whether to read the list, one text or just the position
 * again.
 */
#include "log/CardFile.h"

#include "core/Station.h"
#include "core/UtcTexts.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

// Used for storing and for searching alike, so both work with the same form of a call. Blanks go
// before the cut and do not use up the ten characters: " q9zzz/portable" becomes "Q9ZZZ/PORT".
QByteArray cleanCall(const QByteArray& call)
{
    return call.trimmed().toUpper().left(CardFile::kCallLength);
}

} // namespace

// The order must match enum Field, whose values serve as column numbers throughout.
const QList<dbf::FieldDesc>& CardFile::fields()
{
    using dbf::FieldType;
    static const QList<dbf::FieldDesc> f = {
        { "CALLSIGN", FieldType::Character, kCallLength, 0 },
        { "CARDDATA", FieldType::Memo, 10, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& CardFile::tags()
{
    static const QList<dbf::TagDesc> t = { { "CALLSIGN", { "CALLSIGN" } } };
    return t;
}

CardFile::CardFile(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
}

bool CardFile::open()
{
    return open(QDir(station_.stationDir).filePath(fileName()));
}

bool CardFile::open(const QString& pathIn)
{
    table_.close();
    const QFileInfo info(pathIn);
    path_ = resolveStationFile(info.absolutePath(), info.fileName());
    error_.clear();
    // Only a missing table is made: a damaged one is left for the operator.
    bool ok = QFileInfo::exists(path_) || dbf::DbfTable::create(path_, fields(), tags(), &error_);
    // Skipped when creating the table failed, so error_ keeps the reason from there.
    ok = ok && reopen(dbf::DbfTable::Mode::Shared);
    openFailed_ = !ok;
    if (!ok)
        station_.prompter.error(QStringLiteral("Opening ") + path_ + QStringLiteral("\n") + error_);
    Q_EMIT changed();
    return ok;
}

bool CardFile::reopen(dbf::DbfTable::Mode mode)
{
    table_.close();
    if (!table_.open(path_, mode, tags())) {
        error_ = table_.errorString();
        return false;
    }
    // A table of another layout would take notes it cannot hold.
    const dbf::Header& h = table_.header();
    // Both columns must stand at their enum positions, as values are read and written by number.
    // The memo test comes last because only then is CardData known to be a valid index.
    if (h.fieldIndex("CALLSIGN") != Callsign || h.fieldIndex("CARDDATA") != CardData
        || h.fields[CardData].type != dbf::FieldType::Memo) {
        table_.close();
        error_ = QStringLiteral("not a card file: CALLSIGN and the memo CARDDATA are wanted");
        return false;
    }
    // The tag is set before first(), so the cursor starts on the first card in callsign order.
    table_.setTag("CALLSIGN");
    table_.first();
    return true;
}

bool CardFile::ensureOpen()
{
    if (isOpen())
        return true;
    // Each call on a closed card file tries again, and open() reports each failure to the
    // operator.
    return open(path_.isEmpty() ? QDir(station_.stationDir).filePath(fileName()) : path_);
}

// --- the current card ---

QByteArray CardFile::callsign() const
{
    return table_.onRow() ? table_.value(Callsign) : QByteArray();
}

QByteArray CardFile::text() const
{
    return table_.onRow() ? table_.value(CardData) : QByteArray();
}

bool CardFile::goTo(qint64 recNo)
{
    if (!isOpen() || !table_.goTo(recNo))
        return false;
    Q_EMIT moved();
    return true;
}

// --- commands ---

bool CardFile::writeFailed()
{
    // Drops the unfinished edit or append before the message appears and listeners read the table
    // again.
    table_.cancel();
    station_.prompter.error(QStringLiteral("Writing to ") + path_);
    Q_EMIT changed();
    return false;
}

bool CardFile::editCard(qint64 recNo, const std::function<bool()>& change)
{
    if (!isOpen())
        return false;
    bool ok = false;
    bool renamed = false;
    {
        // The card shown may be another one than the card written.
        dbf::CursorGuard keep(table_, dbf::CursorGuard::Row);
        if (!table_.goTo(recNo))
            return false;
        const QByteArray before = table_.value(Callsign);
        // The chain stops at the first step that fails, and nothing is posted then. The callsign
        // is cleaned after `change` has run, so even a text edit turns a stored "q9zzz" into
        // "Q9ZZZ" and then counts as a rename.
        ok = table_.edit() && change() && table_.setValue(Callsign, cleanCall(table_.value(Callsign)))
            && table_.post();
        // Must happen while the cursor is still on the edited row, before the guard moves it back.
        if (!ok)
            table_.cancel();
        renamed = ok && table_.value(Callsign) != before;
    }
    // Messages and signals wait until the guard's block has ended, so listeners find the cursor on
    // the card shown.
    if (!ok)
        return writeFailed();
    if (renamed)
        Q_EMIT changed();
    else
        Q_EMIT textWritten(recNo);
    return true;
}

bool CardFile::addCard(const QByteArray& call)
{
    if (!ensureOpen())
        return false;
    // Unlike addNote, this does not look for a card of the same call first.
    if (!table_.append() || !table_.setValue(Callsign, cleanCall(call)) || !table_.post())
        return writeFailed();
    Q_EMIT changed();
    return true;
}

bool CardFile::setText(qint64 recNo, const QByteArray& text)
{
    return editCard(recNo, [&] { return table_.setValue(CardData, text); });
}

bool CardFile::setCallsign(qint64 recNo, const QByteArray& call)
{
    return editCard(recNo, [&] { return table_.setValue(Callsign, cleanCall(call)); });
}

bool CardFile::timeTag()
{
    if (!ensureOpen() || !table_.onRow())
        return false;
    // The whole memo is read, extended and written back through setText: "Hi" becomes "Hi", a line
    // break, the stamp and another line break.
    QByteArray text = table_.value(CardData);
    // The stamp stands on a line of its own.
    if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
        text += kLineBreak;
    text += UtcTexts::stamp(station_.clock.utcNow()) + kLineBreak;
    return setText(table_.recNo(), text);
}

bool CardFile::findCard()
{
    const auto answer = station_.prompter.input(
        QStringLiteral("Call Search"), QStringLiteral("Find ?"), QString::fromLatin1(station_.currentCall));
    if (!answer)
        return false;
    const QByteArray call = answer->trimmed().toUpper().toLatin1();
    if (call.isEmpty())
        return false;
    // The call is set before the search, so it becomes the current call even when it has no card.
    if (hooks.setCurrentCall)
        hooks.setCurrentCall(call);
    return goToCard(call);
}

bool CardFile::goToCard(const QByteArray& call)
{
    if (!ensureOpen())
        return false;
    const QByteArray wanted = cleanCall(call);
    const bool found = table_.seekExact(wanted);
    // True only for an exact match, though the cursor moves in the other cases too. With cards Q1A
    // and Q5A, Q3A lands on Q5A as the nearest after it, and Q9A lands on Q5A as the last; both
    // return false.
    if (!found && !table_.seekNearest(wanted))
        table_.last();
    Q_EMIT moved();
    return found;
}

bool CardFile::goToLetter(const QByteArray& letter)
{
    if (!ensureOpen())
        return false;
    // True means that a card at or after the letter exists, not that its call begins with it: with
    // no B card, "B" may stop at a C card.
    const bool there = table_.seekNearest(letter.toUpper());
    if (!there)
        table_.last();
    Q_EMIT moved();
    return there;
}

void CardFile::cardDoubleClicked()
{
    const QByteArray call = callsign().trimmed();
    if (!call.isEmpty() && hooks.setCurrentCall)
        hooks.setCurrentCall(call);
}

bool CardFile::deleteCard()
{
    if (!isOpen() || !table_.onRow() || !station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    if (!table_.deleteRow())
        return writeFailed();
    // Deleting can leave the cursor past the end; the last card then becomes the current one.
    if (!table_.onRow())
        table_.last();
    Q_EMIT changed();
    return true;
}

bool CardFile::clear()
{
    if (!isOpen() || !station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // reopen() closes the shared table before it asks for exclusive use. Shared use is restored
    // below whatever the outcome, and the result tells only whether the emptying worked.
    const bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.empty();
    if (!ok)
        station_.prompter.error(QStringLiteral("Error clearing table"));
    if (!reopen(dbf::DbfTable::Mode::Shared))
        station_.prompter.error(QStringLiteral("Opening ") + path_);
    Q_EMIT changed();
    return ok;
}

bool CardFile::pack()
{
    if (!isOpen() || !station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // As in clear(), the exclusive table is given up again even when packing fails.
    const bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.pack();
    if (ok)
        station_.prompter.information(QStringLiteral("Packing Complete"));
    else
        station_.prompter.error(QStringLiteral("Unknown BDE error"));
    if (!reopen(dbf::DbfTable::Mode::Shared))
        station_.prompter.error(QStringLiteral("Opening ") + path_);
    Q_EMIT changed();
    return ok;
}

bool CardFile::addNote(const QByteArray& call, const QByteArray& note, const QByteArray& date)
{
    const QByteArray wanted = cleanCall(call);
    // An import adds many notes: a card file that failed to open says so once.
    if (wanted.isEmpty() || (!isOpen() && openFailed_) || !ensureOpen())
        return false;
    QByteArray text;
    // No guard is used here, so the cursor stays on the card that got the note.
    const bool existing = table_.seekExact(wanted);
    if (existing) {
        text = table_.value(CardData);
        if (!table_.edit())
            return writeFailed();
    } else if (!table_.append() || !table_.setValue(Callsign, wanted)) {
        return writeFailed();
    }
    if (!text.isEmpty())
        text += kLineBreak;
    // A card with the text "Hi" ends up as "Hi", the date, and the note, each on its own line; an
    // empty card starts with the date.
    text += date.left(kDateLength) + kLineBreak + note;
    if (!table_.setValue(CardData, text) || !table_.post())
        return writeFailed();
    if (existing)
        Q_EMIT textWritten(table_.recNo());
    else
        Q_EMIT changed();
    return true;
}

// --- text ---

QString CardFile::noteText(const QByteArray& bytes)
{
    Utf8Validator utf8;
    utf8.feed(bytes);
    QString text = utf8.valid() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    // CR LF is replaced before the lone CR, so one line end does not turn into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray CardFile::noteBytes(const QString& textIn)
{
    QString text;
    text.reserve(textIn.size());
    bool latin1 = true;
    for (const QChar c : textIn) {
        // A memo ends at its first 0x1A, and no other control character
        // belongs in a note.
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            continue;
        latin1 = latin1 && c.unicode() <= 0xFF;
        text += c;
    }
    // Any CR in the input was dropped above, so each line end becomes exactly one CR LF, even if
    // the text came with CR LF already.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return latin1 ? text.toLatin1() : text.toUtf8();
}
