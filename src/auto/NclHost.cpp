/*
 * Answers the ":Q" words that other stations send and sends the same words for the operator.
 * connectedLine serves a linked station and leaves messages and uploads to MessageStore, while
 * unconnectedLine serves monitored lines, where a ":QTC:" naming our call leads to a connection.
 * The heard list spans many lines: startHeardList asks the TNC and sets collecting_, then
 * heardListLine gathers the output and sends it over the link. answer() turns the link over after
 * its text, and linkDropped clears the collecting state so that nothing carries into the next
 * link.
 */
#include "auto/NclHost.h"

#include "auto/CaptureToDisk.h"
#include "auto/MessageStore.h"
#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "core/UtcTexts.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/StationDir.h"
#include "tnc/TncDriver.h"

#include <QFileInfo>

namespace {

const QByteArray kNoFile = ":QNO: Requested ASCII file/message does not exist.";

// Text of another station that goes back out: a control character in it
// would command our TNC (Ctrl-C drops it into command mode).
QByteArray echoable(const QByteArray& text, qsizetype maxLength)
{
    // Stricter than the mailbox's filter: tabs go too. The limit counts kept characters, so
    // dropped ones do not use it up.
    QByteArray out;
    for (const char c : text) {
        if (uchar(c) >= 0x20 && uchar(c) != 0x7f)
            out.append(c);
        if (out.size() >= maxLength)
            break;
    }
    return out;
}

bool isCallChar(char c)
{
    // Upper case only: a lower-case letter beside a call counts as its boundary.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-';
}

// The call stands in the text as a whole call, not inside a longer one.
bool holdsWholeCall(const QByteArray& text, const QByteArray& call)
{
    // An empty call would be found at the start of every text.
    if (call.isEmpty())
        return false;
    // A refused hit does not end the search: in "AN0CALL N0CALL" the one at 1 fails because of the
    // "A" before it, and the one at 8 is accepted.
    for (qsizetype at = text.indexOf(call); at >= 0; at = text.indexOf(call, at + 1)) {
        const qsizetype end = at + call.size();
        // An SSID after the call still names it.
        const bool before = at == 0 || !isCallChar(text.at(at - 1));
        // "N0CALL-7" passes, "N0CALL/P" and "N0CALLX" do not.
        const bool after = end >= text.size() || text.at(end) == '-' || !isCallChar(text.at(end));
        if (before && after)
            return true;
    }
    return false;
}

} // namespace

NclHost::NclHost(Station& station, Transmitter& transmitter, TncDriver& driver, MessageStore& store,
    CaptureToDisk& capture)
    : station_(station)
    , transmitter_(transmitter)
    , driver_(driver)
    , store_(store)
    , capture_(capture)
{
}

QByteArray NclHost::requestedName(const QByteArray& line, const char* word)
{
    const qsizetype at = line.indexOf(word);
    if (at < 0)
        return {};
    // ":QBM: news.txt +?" gives "news.txt": the cut at "+?" leaves a space that the last trim
    // removes. An empty result means either no word or no name.
    QByteArray name = line.mid(at + qstrlen(word)).trimmed();
    if (const qsizetype cut = name.indexOf("+?"); cut >= 0)
        name.truncate(cut);
    return name.trimmed();
}

void NclHost::answer(const QByteArray& text)
{
    transmitter_.SendText(text);
    if (hooks_.handOver)
        hooks_.handOver();
}

// In command mode the TNC takes what is sent as commands to itself; runTransmit has to follow
// before text can go to the other station.
void NclHost::runCmd()
{
    driver_.run(driver_.commands().cmd(driver_.context()));
}

void NclHost::runTransmit()
{
    driver_.run(driver_.commands().transmit(driver_.context()));
}

void NclHost::connectedLine(const QByteArray& line)
{
    // The words are tested one after the other, not as alternatives, so a line with two of them
    // gets both handled. The flag only decides whether the search for unknown words runs.
    bool matched = false;
    if (word(line, ":QIC:")) {
        matched = true;
        if (station_.settings.soundsActive) {
            if (hooks_.playSound)
                hooks_.playSound(SoundPage);
            answer(":QRX: ");
        } else {
            answer(":QNO: QRT ");
        }
    }
    if (word(line, ":QBM: ")) {
        matched = true;
        fileDownload(line);
    }
    if (word(line, ":QMH")) {
        matched = true;
        startHeardList();
    }
    if (word(line, ":QSM:")) {
        matched = true;
        // Only the linked station's own mail, whatever the call box says now.
        station_.settings.rxAfterFileXmit = true;
        // The result can be ignored: when there is no such file, the store has already answered.
        store_.SendDeliveredAgain(station_.linkCall);
    }
    if (word(line, ":QDB: ")) {
        matched = true;
        fileUpload(line);
    }
    if (word(line, ":QSP: ")) {
        matched = true;
        storeRequest(line);
    }
    if (word(line, ":QRT:")) {
        matched = true;
        station_.linkState = LinkState::Connected;
        if (hooks_.sarexOff)
            hooks_.sarexOff();
        answer(":QSL:");
    }
    if (word(line, ":QTC:")) {
        matched = true;
        // Our own beacon carries HAL-VIX: two stations never answer each other forever.
        if (!line.contains("HAL-VIX")) {
            // Files may have come or gone since the last beacon. The text sent drops the leading
            // CR.
            store_.rebuildBeacon();
            transmitter_.SendLine(store_.beaconText().mid(1));
            if (hooks_.handOver)
                hooks_.handOver();
        }
    }
    if (word(line, ":QTR:")) {
        matched = true;
        answer(UtcTexts::statusTime(station_.clock.utcNow()) + ' ');
    }
    if (word(line, ":QUU:")) {
        matched = true;
        if (hooks_.startPictureSend)
            hooks_.startPictureSend();
    }
    // These are replies, so they are taken without an answer; otherwise our ":QNO:" could bring
    // back another ":QNO:" without end.
    for (const char* quiet : { ":QJG:", ":QNO:", ":QRX:", ":QSL:", ":QRV:" })
        matched = matched || word(line, quiet);
    if (matched)
        return;
    // An unknown word is ":Q", two characters and a colon, five in all, as in ":QXX:". Plain text
    // such as ":Question" has no colon in that place and passes silently. Only the first such word
    // is answered.
    for (qsizetype at = line.indexOf(":Q"); at >= 0; at = line.indexOf(":Q", at + 1)) {
        if (at + 4 < line.size() && line.at(at + 4) == ':') {
            answer(":QNO: " + echoable(line.mid(at, 5), 5) + " :QNO: Non valid NC/L word.");
            return;
        }
    }
}

void NclHost::fileDownload(const QByteArray& line)
{
    const QByteArray name = requestedName(line, ":QBM: ");
    const QString folder = resolveStationFile(station_.stationDir, QStringLiteral("Files"));
    const QString path = resolvePeerFile(folder, QString::fromLatin1(name));
    // An empty path, a missing file and a send that does not start all end in the same answer,
    // with at most 40 characters of the name repeated.
    if (!path.isEmpty() && QFileInfo(path).isFile() && hooks_.sendFile) {
        station_.settings.rxAfterFileXmit = true;
        if (hooks_.sendFile(path))
            return;
    }
    answer(echoable(name, 40) + ' ' + kNoFile);
}

void NclHost::fileUpload(const QByteArray& line)
{
    const qsizetype at = line.indexOf(":QDB: ");
    // The 6 is the length of the word, which the caller has already matched. The name is cut like
    // a call, so "N0CALL.TXT" becomes "N0CALL" and is stored as "N0CALL.OUT".
    const QByteArray name = MessageStore::parseDestination(QByteArrayView(line).sliced(at + 6));
    StoreStatus status = StoreStatus::Ok;
    // OpenMessageFile would append to an existing file; an upload must be a new one, so the name
    // is checked first. An empty name skips that check and is refused by OpenMessageFile as too
    // short.
    if (!station_.settings.storeMessages)
        status = StoreStatus::NotMailbox;
    else if (!name.isEmpty()
        && QFileInfo::exists(resolveStationFile(station_.stationDir, MessageStore::fileNameFor(name))))
        status = StoreStatus::NameInUse;
    else
        status = store_.OpenMessageFile(name, station_.linkCall);
    answer(status == StoreStatus::Ok ? ":QRV: " + name + ' ' : storeReply(status));
}

void NclHost::storeRequest(const QByteArray& line)
{
    if (!station_.settings.storeMessages) {
        answer(storeReply(StoreStatus::NotMailbox));
        return;
    }
    // Opening another message would close the one being received, so the link is only turned over.
    // Unlike an upload, a message may be added to an existing file.
    if (store_.receiving()) {
        if (hooks_.handOver)
            hooks_.handOver();
        return;
    }
    const qsizetype at = line.indexOf(":QSP: ");
    const QByteArray call = MessageStore::parseDestination(QByteArrayView(line).sliced(at + 6));
    const StoreStatus status = store_.OpenMessageFile(call, station_.linkCall);
    answer(status == StoreStatus::Ok ? ":QRV: " + call + ' ' : storeReply(status));
}

void NclHost::startHeardList()
{
    // The state is set before anything is sent, so that the TNC's first line already finds it.
    collecting_ = true;
    firstPrompt_ = true;
    heard_.clear();
    // Goes out before the switch to command mode, so it reaches the linked station; the lines
    // after runCmd go to the TNC.
    transmitter_.SendLine(":QRX:");
    runCmd();
    transmitter_.SendLine("MH");
    transmitter_.SendLine("HVX");
}

void NclHost::heardListLine(const QByteArray& line)
{
    if (!collecting_)
        return;
    // The first line may carry a prompt; a prompt in a later one marks the end of the output. The
    // line that ends the list, by prompt or by count, is not kept itself.
    if ((line.contains("md:") && !firstPrompt_) || heard_.size() >= kHeardLines) {
        collecting_ = false;
        // Must come before the list is sent, or the TNC would take the entries as commands.
        runTransmit();
        transmitter_.SendLine({});
        for (const QByteArray& h : std::as_const(heard_))
            if (!h.isEmpty())
                transmitter_.SendLine(h);
        if (hooks_.handOver)
            hooks_.handOver();
        return;
    }
    firstPrompt_ = false;
    QByteArray held = line;
    // The TNC's "cmd:" prompt is not part of the list.
    for (qsizetype at = held.indexOf("md:"); at >= 0; at = held.indexOf("md:")) {
        // Takes the character before "md:" as well: in "cmd:MH" the hit is at 1, four characters
        // go from 0 and "MH" is left. A "md:" at the very start loses just three.
        const qsizetype from = std::max<qsizetype>(0, at - 1);
        held.remove(from, at + 3 - from);
    }
    // A line that held only the prompt stays as an empty entry: it counts towards kHeardLines and
    // is passed over when the list is sent.
    heard_.append(echoable(held, kHeardLineLength));
}

void NclHost::linkDropped()
{
    collecting_ = false;
    firstPrompt_ = false;
    heard_.clear();
    zappCollecting_ = false;
}

void NclHost::unconnectedLine(const QByteArray& line)
{
    if (line.contains(":QRA:")) {
        if (hooks_.colourLine)
            hooks_.colourLine();
        store_.rebuildBeacon();
        // The whole beacon goes out, leading CR included, unlike the answer to a linked station.
        if (hooks_.sendMessage)
            hooks_.sendMessage(store_.beaconText() + '\r');
    }
    // rebuildBeacon's text holds HAL-VIX, so a beacon of that form, ours or another station's,
    // starts no connection.
    if (line.contains(":QTC:") && !line.contains("HAL-VIX") && !line.contains("BTEXT")
        && !line.contains("Text"))
        qtcZapp(line);
}

void NclHost::qtcZapp(const QByteArray& line)
{
    // With no call set this is empty and holdsWholeCall refuses the line.
    const QByteArray own = MessageStore::mailCall(station_.settings.myCallsign);
    if (!holdsWholeCall(line, own))
        return;
    if (hooks_.colourLine)
        hooks_.colourLine();
    // The sender: up to the first ">" or "*" of the monitor header, from the
    // nearest space or ":" before it.
    const QByteArray header
        = Callsigns::IsHeaderLine(line, station_.tncModel) || station_.lastHeader.isEmpty()
        ? line
        : station_.lastHeader;
    qsizetype end = header.size();
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header.at(i) == '>' || header.at(i) == '*') {
            end = i;
            break;
        }
    }
    // In "12:30 N0CALL>BEACON" the end is at ">" and the walk back stops after the space, giving
    // "N0CALL". With no ">" or "*" the last word of the header is taken.
    qsizetype start = end;
    while (start > 0 && header.at(start - 1) != ' ' && header.at(start - 1) != ':')
        --start;
    const QByteArray call = Callsigns::CleanCapturedCall(header.mid(start, end - start));
    // Compared without SSID, so a beacon from our own station under another SSID does not make us
    // call ourselves.
    if (call.size() <= 3 || MessageStore::mailCall(call) == own)
        return;
    if (hooks_.zappStatus)
        hooks_.zappStatus(QStringLiteral(":QTC: Zapp in progress"));
    if (hooks_.playSound)
        hooks_.playSound(SoundZapp);
    zappCollecting_ = true;
    // A capture already running (the operator's) goes on with the line.
    if (capture_.running()) {
        capture_.CaptureLine("QTC > " + call);
    } else if (station_.settings.autoCaptureToDisk) {
        capture_.automaticStart("QTC > " + call);
        capture_.automaticStop();
    }
    ++zappCount_;
    // connectToStation gets no argument, so the current call must be set before it runs.
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call);
    else
        station_.currentCall = call;
    if (hooks_.connectToStation)
        hooks_.connectToStation();
}

void NclHost::request(Request w, const QByteArray& argument)
{
    switch (w) {
    case Request::Qra:
        // Meant for all who listen, without a link: the TNC is put in transmit mode for this one
        // line and then back in command mode. The other words go out in the mode the TNC is
        // already in.
        runTransmit();
        transmitter_.SendLine(":QRA:");
        runCmd();
        return;
    case Request::Qsp:
        transmitter_.SendLine(":QSP: " + argument.toUpper());
        return;
    case Request::Qic:
        transmitter_.SendLine(":QIC:");
        return;
    case Request::Qtr:
        transmitter_.SendLine(":QTR:");
        return;
    case Request::Qmh:
        transmitter_.SendLine(":QMH:");
        return;
    case Request::Qbm:
        transmitter_.SendLine(":QBM: " + argument.toUpper());
        return;
    case Request::Qdb:
        // The argument keeps its case here, while QSP and QBM send theirs in upper case.
        transmitter_.SendLine(":QDB: " + argument);
        return;
    case Request::Qsm:
        transmitter_.SendLine(":QSM:");
        return;
    case Request::Qrt:
        transmitter_.SendLine(":QRT:");
        return;
    }
}
