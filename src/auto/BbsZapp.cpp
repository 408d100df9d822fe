/*
 * Runs a packet BBS session as a state machine: linkedLine() gets the lines received on the link,
 * tests them for the BBS prompt and, by state_, sends the next command. A full run goes from
 * Connecting through Scanning, ListingMine, CustomCommand and OpeningFile to Reading, where the
 * command file goes out one line per prompt. Scanning adds read commands to that file through
 * append_, which must be committed before reader_ opens the same path. The file's name comes from
 * bbsCall_, so the starting methods set that before the link's lines are handled. finish() signs
 * off if so set and renames the file to a free number.
 */
#include "auto/BbsZapp.h"

#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "media/EventSounds.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Zapp BBS");
const QString kNoCall = QStringLiteral("No BBS callsign is set");
constexpr char kEndOfMessage = 26; // Ctrl-Z
constexpr int kNumbers = 1000; // .000 to .999

QString shownName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A line of the command file as the TNC gets it: Latin-1 and no control
// characters, which would command the TNC instead of reaching the BBS.
QByteArray commandBytes(const QString& text)
{
    QByteArray out;
    // The casts matter where char is signed: a Latin-1 byte such as 0xE9 would be negative there,
    // fail the test against 0x20 and be lost.
    for (const char c : textForTnc(text))
        if (uchar(c) >= 0x20 && uchar(c) != 0x7f)
            out.append(c);
    return out;
}

bool isBlank(const QByteArray& line)
{
    return line.trimmed().isEmpty();
}

// Knows upper case only, so the text has to be upper-cased first, as beaconLine() does.
bool isCallChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-';
}

// The call stands in the text on its own: "Q1AB" is not named by "Q1ABC"
// nor by "Q1AB-1".
bool namesExactly(const QByteArray& text, const QByteArray& call)
{
    // An empty call would be found at every position, so a station without a callsign would seem
    // to be named.
    if (call.isEmpty())
        return false;
    // The search goes on one byte after a refused hit, so it cannot hide a later one: in "Q1ABC
    // Q1AB" the hit at 0 is followed by "C" and refused, the one at 6 ends the text and counts.
    for (qsizetype at = text.indexOf(call); at >= 0; at = text.indexOf(call, at + 1)) {
        const qsizetype end = at + call.size();
        const bool before = at == 0 || !isCallChar(text.at(at - 1));
        const bool after = end >= text.size() || !isCallChar(text.at(end));
        if (before && after)
            return true;
    }
    return false;
}

// The sender of a monitored frame: the call before the first ">" or "*".
QByteArray frameSender(const QByteArray& header)
{
    QByteArray call = Callsigns::HeaderSourceCall(header);
    // A port prefix ("p1:") is not part of the call.
    if (const qsizetype colon = call.lastIndexOf(':'); colon >= 0)
        call.remove(0, colon + 1);
    return call.toUpper();
}

bool isNumber(const QByteArray& word)
{
    // all_of is true for an empty range, hence the separate test for an empty word. A sign or a
    // decimal point makes a word no number.
    return !word.isEmpty()
        && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the start of the line counts, so text after the marker is ignored; the mixed form "/Ex" is
// not a marker.
bool isMessageEnd(const QString& line)
{
    return line.startsWith(QLatin1String(":EOF:")) || line.startsWith(QLatin1String("/EX"))
        || line.startsWith(QLatin1String("/ex"));
}

} // namespace

BbsZapp::BbsZapp(Station& station)
    : station_(station)
{
}

// A QSaveFile destroyed without a commit drops all that was written to it and leaves the old file
// in place.
BbsZapp::~BbsZapp()
{
    // Whatever a zapp cut short had found is kept.
    if (append_)
        append_->commit();
}

QString BbsZapp::statusText(int state, int counter)
{
    const QString n = QString::number(counter);
    switch (state) {
    case BbsZappState::Idle:
        return QStringLiteral("");
    case BbsZappState::Connecting:
        return QStringLiteral("Connecting to BBS");
    case BbsZappState::Scanning:
        return QStringLiteral("Checking for Scan words ") + n;
    case BbsZappState::ListingMine:
        return QStringLiteral("Listing my messages ") + n;
    case BbsZappState::OpeningFile:
        return QStringLiteral("Opening BBS file ") + n;
    case BbsZappState::Reading:
        return QStringLiteral("Reading my messages ") + n;
    case BbsZappState::QtcZapp:
        return QStringLiteral(":QTC: Zapp in progress");
    case BbsZappState::CustomCommand:
        return QStringLiteral("Processing Custom Command");
    case BbsZappState::OpeningCommandFile:
        return QStringLiteral("Opening BBS.BBS command file");
    case BbsZappState::OneLineCommand:
        return QStringLiteral("Sending one line command");
    default:
        // Steps without a text of their own, such as AwaitingMessagePrompt and SendingMessage,
        // give a null string, which setState() and setCounter() do not hand to the panel.
        return {};
    }
}

QString BbsZapp::statusText() const
{
    return statusText(state_, counter_);
}

void BbsZapp::setState(int state)
{
    state_ = state;
    // Derived from the state at each change, so state_ must not be assigned elsewhere. The three
    // resting states count as not running, all others do, also the steps without a text.
    station_.bbsZappRunning
        = state != BbsZappState::Idle && state != BbsZappState::Failed && state != BbsZappState::CannotAppend;
    const QString text = statusText();
    if (!text.isNull() && hooks_.statusChanged)
        hooks_.statusChanged(text);
}

void BbsZapp::setCounter(int counter)
{
    // Counts up for each bulletin selected and down for each read command sent. The file may hold
    // read commands from before this scan: with 2 selected and 5 in the file the count goes 1, 0,
    // 0, 0, 0 instead of below zero.
    counter_ = std::max(0, counter);
    const QString text = statusText();
    if (!text.isNull() && hooks_.statusChanged)
        hooks_.statusChanged(text);
}

void BbsZapp::send(const QByteArray& line)
{
    if (hooks_.sendLine)
        hooks_.sendLine(line);
}

void BbsZapp::play(int index)
{
    if (hooks_.playSound)
        hooks_.playSound(index);
}

void BbsZapp::failLater(const QString& text)
{
    if (hooks_.notice) {
        hooks_.notice(text);
        return;
    }
    // Raised while a received line is dispatched: a box opened here would
    // hold up that line's other analysers and the lines after it.
    Prompter* prompter = &station_.prompter;
    // With context_ as receiver the call is dropped if the zapp is destroyed first. The text is
    // captured by value because the caller's string may be gone when the timer fires.
    QTimer::singleShot(0, &context_, [prompter, text] { prompter->error(text); });
}

bool BbsZapp::isPrompt(const QByteArray& line) const
{
    // An empty prompt would make every line one and send the whole file at once.
    const QByteArray& prompt = station_.settings.bbsPromptForNextCommand;
    return !prompt.isEmpty() && line.contains(prompt);
}

QString BbsZapp::commandFilePath(const QByteArray& call) const
{
    // A call holds only call characters; "/" would be a folder.
    QByteArray name = Callsigns::keepCallCharacters(call);
    // "Q1AB/P" thus uses "Q1AB-P.BBS". Two calls that differ only in "/" and "-" share one file.
    name.replace('/', '-');
    // "--" is no call: a name needs a letter or a digit.
    if (!std::any_of(name.begin(), name.end(), [](char c) { return c != '-'; }))
        return {};
    return resolvePeerFile(station_.stationDir, QString::fromLatin1(name + ".BBS"));
}

QString BbsZapp::firstFreeNumberedName(const QString& commandFile)
{
    const QFileInfo info(commandFile);
    const QString base = info.completeBaseName();
    QSet<QString> taken;
    // Folders, hidden files and system entries count as taken too, as a rename onto them would
    // fail. The filter also lets through names such as "CALL.BBS", which do no harm in the set.
    const QStringList used = info.absoluteDir().entryList(
        QStringList { base + QStringLiteral(".???") }, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& name : used)
        taken.insert(name.toLower());
    // Gaps are filled first: with .000, .001 and .003 taken the result is .002.
    for (int n = 0; n < kNumbers; ++n) {
        const QString name = base + QLatin1Char('.') + QString::number(n).rightJustified(3, QLatin1Char('0'));
        if (!taken.contains(name.toLower()))
            return info.absoluteDir().filePath(name);
    }
    return {};
}

// The BBS chosen last goes before the one in the settings. bbsCall_ is not cleared when a zapp
// ends, so it also decides which sender beaconLine() listens to.
QByteArray BbsZapp::effectiveCall() const
{
    return bbsCall_.isEmpty() ? Callsigns::CleanCapturedCall(station_.settings.bbsCallsign) : bbsCall_;
}

void BbsZapp::refuseEmptyCall()
{
    station_.prompter.warning(kNoCall);
}

bool BbsZapp::beginConnect(const QByteArray& answer)
{
    // The first word names the BBS and its file; a path after it is kept
    // for the connect.
    const QByteArray path = Callsigns::cleanCallPath(answer.toUpper(), 30);
    const QByteArray call = Callsigns::CleanCapturedCall(path);
    // Checked before anything is changed, so a refused answer leaves the current call, bbsCall_
    // and the state as they were.
    if (call.isEmpty() || commandFilePath(call).isEmpty()) {
        refuseEmptyCall();
        return false;
    }
    bbsCall_ = call;
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(path);
    else
        station_.currentCall = path;
    // Set before the connect is asked for, because linkedLine() ignores what arrives while the
    // state is Idle or Failed.
    setState(BbsZappState::Connecting);
    if (hooks_.connectToStation)
        hooks_.connectToStation();
    return true;
}

void BbsZapp::start()
{
    switch (station_.linkState) {
    case LinkState::Monitoring: {
        const std::optional<QString> answer = station_.prompter.input(
            kTitle, QStringLiteral("Which BBS ?"), QString::fromLatin1(station_.settings.bbsCallsign));
        if (answer)
            beginConnect(answer->toLatin1());
        return;
    }
    case LinkState::Connected:
        uploadOrDownload();
        return;
    case LinkState::Connecting:
        station_.prompter.information(QStringLiteral("Wait For It"));
        return;
    default:
        return;
    }
}

bool BbsZapp::startFromEvent()
{
    if (station_.linkState != LinkState::Monitoring)
        return false;
    return beginConnect(station_.settings.bbsCallsign);
}

void BbsZapp::uploadOrDownload()
{
    const std::optional<QString> answer
        = station_.prompter.input(kTitle, QStringLiteral("Upload or Download"), QStringLiteral("D"));
    if (!answer)
        return;
    if (effectiveCall().isEmpty()) {
        refuseEmptyCall();
        return;
    }
    // Fixed here because the file methods use bbsCall_ directly and do not fall back to the
    // settings.
    bbsCall_ = effectiveCall();
    if (answer->trimmed().toUpper() == QLatin1String("D")) {
        reader_.close();
        // The link is up already, so this only means waiting for the next prompt, at which
        // linkedLine() opens the file and sends the list command.
        setState(BbsZappState::Connecting);
        return;
    }
    const QString path = commandFilePath(bbsCall_);
    // Any answer but "D" is an upload, which needs a prepared file. Testing for it here leaves the
    // state alone when it is missing, where openForReading() would set Failed.
    if (!QFileInfo(path).isFile()) {
        station_.prompter.error(shownName(path.isEmpty() ? QString::fromLatin1(bbsCall_ + ".BBS") : path)
            + QStringLiteral(" does not exist"));
        return;
    }
    if (!openForReading(true) || state_ == BbsZappState::Failed)
        return;
    setState(BbsZappState::Reading);
    // The first command goes out without waiting for a prompt; the later ones each follow one.
    sendNextCommand();
}

bool BbsZapp::openForAppend()
{
    closeAppend();
    filePath_ = commandFilePath(bbsCall_);
    if (filePath_.isEmpty())
        return false;
    // What the file holds already stays in front; the whole file is written
    // anew and replaces the old one only when complete.
    QByteArray existing;
    if (QFileInfo::exists(filePath_)) {
        QFile old(filePath_);
        if (!old.open(QIODevice::ReadOnly))
            return false;
        existing = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return false;
    }
    const qsizetype lf = existing.indexOf('\n');
    // New lines follow the file's first line end: "a\nb" gives "\n", "a\r\nb" gives "\r\n". An
    // empty file, or one without a line feed, gets "\r\n".
    appendLineEnd_ = lf > 0 && existing.at(lf - 1) != '\r' ? "\n" : "\r\n";
    // Without this the first new command would join an unfinished last line, as in "R 12R 15".
    if (!existing.isEmpty() && !existing.endsWith('\n') && !existing.endsWith('\r'))
        existing += appendLineEnd_;
    auto file = std::make_unique<QSaveFile>(filePath_);
    // With the fallback on, Qt could write straight into the old file when it cannot make a
    // temporary one, and a broken run would then damage it.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly) || file->write(existing) != existing.size())
        return false;
    // Handed over only when the old content is written. On the earlier returns the uncommitted
    // file is dropped and the old one stays untouched.
    append_ = std::move(file);
    return true;
}

void BbsZapp::closeAppend()
{
    if (!append_)
        return;
    // The commit puts the new file in the old one's place; if a write failed before, it refuses
    // and the old file stays.
    const bool written = append_->commit();
    append_.reset();
    if (!written) {
        setState(BbsZappState::Failed);
        failLater(QStringLiteral("Writing to ") + shownName(filePath_));
    }
}

bool BbsZapp::openForReading(bool reportMissing)
{
    reader_.close();
    closeAppend();
    if (state_ == BbsZappState::Failed)
        return false;
    filePath_ = commandFilePath(bbsCall_);
    if (filePath_.isEmpty() || !QFileInfo(filePath_).isFile()) {
        setState(BbsZappState::Failed);
        if (reportMissing)
            failLater(shownName(filePath_) + QStringLiteral(" does not exist"));
        return false;
    }
    if (!reader_.open(filePath_)) {
        setState(BbsZappState::Failed);
        failLater(QStringLiteral("Opening ") + shownName(filePath_));
        return false;
    }
    return true;
}

void BbsZapp::linkedLine(const QByteArray& line)
{
    if (station_.linkState != LinkState::Connected || state_ == BbsZappState::Idle
        || state_ == BbsZappState::Failed)
        return;
    const Settings& s = station_.settings;
    const bool prompt = isPrompt(line);
    switch (state_) {
    case BbsZappState::Connecting:
        if (!prompt)
            return;
        // The file is opened before the list is asked for, since the list lines start to arrive
        // after that command and need a place to go.
        setCounter(0);
        if (!openForAppend()) {
            // Nothing asked of the BBS: the zapp stops here.
            setState(BbsZappState::CannotAppend);
            failLater(QStringLiteral("Opening ") + shownName(filePath_));
            return;
        }
        send(s.listCommand);
        setState(BbsZappState::Scanning);
        return;
    case BbsZappState::Scanning:
        // Scanned before the prompt test, so a list line that comes in one piece with the prompt
        // is not missed.
        scanLine(line);
        if (!prompt)
            return;
        closeAppend();
        // closeAppend() returns nothing; a failed commit shows only in the state.
        if (state_ == BbsZappState::Failed)
            return;
        send(s.listMine);
        setState(BbsZappState::ListingMine);
        return;
    case BbsZappState::ListingMine:
        if (!prompt)
            return;
        send(s.bbsReadMyMessagesCommand);
        // The state now names what the next prompt will set off: during CustomCommand the BBS is
        // still sending the mail asked for here.
        setState(BbsZappState::CustomCommand);
        return;
    case BbsZappState::CustomCommand:
        if (!prompt)
            return;
        send(s.customCommand);
        setState(BbsZappState::OpeningFile);
        return;
    case BbsZappState::OpeningFile:
        if (!prompt)
            return;
        // The scan's commit leaves a file even if nothing was selected. If that file is empty,
        // sendNextCommand() finds its end at once and finishes the zapp.
        if (!openForReading(true) || state_ == BbsZappState::Failed)
            return;
        setState(BbsZappState::Reading);
        sendNextCommand();
        return;
    case BbsZappState::Reading:
    case BbsZappState::OneLineCommand:
        if (prompt)
            sendNextCommand();
        return;
    case BbsZappState::AwaitingMessagePrompt:
        // The BBS asks for a message's text with a prompt of its own, so the command prompt is not
        // looked at here. An empty setting never matches.
        if (!s.bbsMessagePrompt.isEmpty() && line.contains(s.bbsMessagePrompt)) {
            setState(BbsZappState::SendingMessage);
            sendNextCommand();
        }
        return;
    case BbsZappState::SendingMessage:
        sendNextCommand();
        return;
    case BbsZappState::AwaitingFinalPrompt:
        // A BBS that drops the link without a last prompt is covered by linkDropped(), which sets
        // Idle too.
        if (prompt)
            setState(BbsZappState::Idle);
        return;
    default:
        return;
    }
}

void BbsZapp::scanLine(const QByteArray& line)
{
    if (isBlank(line))
        return;
    const Settings& s = station_.settings;
    bool matched = false;
    // The words match anywhere in the line and by exact case; the first hit is enough, so a line
    // is selected once however many words it holds.
    for (const QByteArray& word : s.scanWords) {
        // A word of blanks would select every line.
        if (!isBlank(word) && line.contains(word)) {
            matched = true;
            break;
        }
    }
    if (!matched) {
        if (s.colourBbsMessages && hooks_.colourColumns)
            hooks_.colourColumns();
        return;
    }
    // Trimmed first because list numbers may be padded: with the read command "R" a selected line
    // "  4711 B 900 ALL" adds "R 4711" to the file.
    const QByteArray first = line.trimmed().split(' ').first();
    if (!isNumber(first) || !append_)
        return;
    const QByteArray command = s.readBulletinCommand + ' ' + first + appendLineEnd_;
    if (append_->write(command) != command.size())
        return; // the commit at the prompt reports it
    setCounter(counter_ + 1);
    if (hooks_.colourLine)
        hooks_.colourLine(s.colours.bbsScanword);
}

// Sends one command per call and then waits for linkedLine() to see the next prompt; the loop only
// serves to skip blank lines.
void BbsZapp::sendNextCommand()
{
    if (state_ == BbsZappState::SendingMessage) {
        sendMessageBody();
        return;
    }
    const QByteArray& read = station_.settings.readBulletinCommand;
    for (;;) {
        QString text;
        switch (reader_.next(text)) {
        case TextLineReader::Status::End:
            finish();
            return;
        case TextLineReader::Status::Error:
            reader_.close();
            setState(BbsZappState::Failed);
            failLater(QStringLiteral("Reading ") + shownName(filePath_));
            return;
        case TextLineReader::Status::Line:
            break;
        }
        const QByteArray line = commandBytes(text);
        // A blank line would wait for a prompt the BBS may never send.
        if (isBlank(line))
            continue;
        // Tested before the "S" below, so a read command that itself starts with "S" is not taken
        // for the start of a message.
        if (!read.isEmpty() && line.startsWith(read)) {
            setCounter(counter_ - 1);
            setState(BbsZappState::Reading);
        } else if (line.startsWith('S') || line.startsWith('s')) {
            // Set before the line is sent, so the answer already meets the right state. Commands
            // of other kinds leave the state as it is.
            setState(BbsZappState::AwaitingMessagePrompt);
        }
        send(line);
        return;
    }
}

void BbsZapp::sendMessageBody()
{
    for (;;) {
        QString text;
        switch (reader_.next(text)) {
        case TextLineReader::Status::End:
            // A message the file leaves open is ended all the same: the sign
            // off would otherwise become its last line.
            send(QByteArray(1, kEndOfMessage));
            finish();
            return;
        case TextLineReader::Status::Error:
            reader_.close();
            send(QByteArray(1, kEndOfMessage));
            setState(BbsZappState::Failed);
            failLater(QStringLiteral("Reading ") + shownName(filePath_));
            return;
        case TextLineReader::Status::Line:
            break;
        }
        // The marker itself is not sent; Ctrl-Z takes its place. The next prompt then brings the
        // next command from the same file.
        if (isMessageEnd(text)) {
            send(QByteArray(1, kEndOfMessage));
            setState(BbsZappState::OneLineCommand);
            return;
        }
        // The whole text goes out without waiting for prompts, and blank lines are kept as part of
        // it. commandBytes() removes a Ctrl-Z within the text, which would end the message early.
        send(commandBytes(text));
    }
}

void BbsZapp::finish()
{
    // Closed before the rename below, which fails on Windows while the file is open.
    reader_.close();
    play(SoundBbsZappComplete);
    if (station_.settings.bbsStayConnectedAfterZapp) {
        setState(BbsZappState::Idle);
    } else {
        send(station_.settings.byeCommand);
        setState(BbsZappState::AwaitingFinalPrompt);
    }
    // Comes last so that a failed rename leaves Failed as the final state; the sign off has gone
    // out by then.
    numberCommandFile();
}

void BbsZapp::numberCommandFile()
{
    // Each attempt takes the first free number; a file made meanwhile under
    // it is never replaced (a rename does not overwrite).
    for (int attempt = 0; attempt < kNumbers; ++attempt) {
        const QString target = firstFreeNumberedName(filePath_);
        if (target.isEmpty()) {
            setState(BbsZappState::Failed);
            failLater(QStringLiteral("No free number for ") + shownName(filePath_)
                + QStringLiteral(": the command file is kept"));
            return;
        }
        if (QFile::rename(filePath_, target))
            return;
        // If the target does not exist, the rename failed for another reason than a name just
        // taken, and further numbers would not help.
        if (!QFileInfo::exists(target))
            break;
    }
    setState(BbsZappState::Failed);
    failLater(
        QStringLiteral("Renaming ") + shownName(filePath_) + QStringLiteral(": the command file is kept"));
}

void BbsZapp::beaconLine(const QByteArray& line)
{
    const Settings& s = station_.settings;
    if (station_.linkState != LinkState::Monitoring || !s.bbsZapp)
        return;
    // A beacon's text may come on a line after its header; the sender is then taken from the last
    // header seen.
    const QByteArray header
        = Callsigns::IsHeaderLine(line, station_.tncModel) || station_.lastHeader.isEmpty()
        ? line
        : station_.lastHeader;
    const QByteArray sender = frameSender(header);
    const QByteArray bbs = effectiveCall();
    // Without the test for an empty sender, a line without a call would match when no BBS is set.
    // A line that starts nothing sets Idle, which also ends an earlier Failed or CannotAppend.
    if (sender.isEmpty() || sender != bbs) {
        setState(BbsZappState::Idle);
        return;
    }
    // An empty identifier would be found at position 0 of every line, so it counts as not found.
    const qsizetype id = s.bbsMailBeaconId.isEmpty() ? -1 : line.indexOf(s.bbsMailBeaconId);
    if (id < 0) {
        setState(BbsZappState::Idle);
        return;
    }
    QByteArray own = Callsigns::keepCallCharacters(s.myCallsign);
    // The own call is looked for without its SSID: "Q1AB-2" is searched as "Q1AB".
    if (const qsizetype dash = own.indexOf('-'); dash >= 0)
        own.truncate(dash);
    // Only the text after the identifier is searched, so the own call earlier in the line, as in a
    // header, does not count.
    const bool forUs = namesExactly(line.mid(id + s.bbsMailBeaconId.size()).toUpper(), own);
    // Compared with the setting itself, because the sender may have matched only through bbsCall_
    // from an earlier zapp.
    const bool configured = !s.bbsCallsign.isEmpty() && sender == Callsigns::CleanCapturedCall(s.bbsCallsign);
    if (!forUs && !(zappOnBeacon_ && configured)) {
        setState(BbsZappState::Idle);
        return;
    }
    bbsCall_ = sender;
    // The connect goes to the BBS whatever the call box held.
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(sender);
    else
        station_.currentCall = sender;
    setState(BbsZappState::Connecting);
    play(SoundZapp);
    if (hooks_.captureNote)
        hooks_.captureNote("BBS > " + sender);
    if (hooks_.connectToStation)
        hooks_.connectToStation();
}

void BbsZapp::linkDropped()
{
    // The command file is not numbered here: it keeps its name, and the next zapp with this BBS
    // finds its commands still in it.
    reader_.close();
    if (append_) {
        // The bulletins found so far are whole lines: they are kept.
        append_->commit();
        append_.reset();
    }
    setState(BbsZappState::Idle);
}
