/*
 * Keeps messages for third calls as files in the station directory, announces them and hands them
 * over when the call connects. OpenMessageFile opens the file and writes a header, then
 * StoreMessageLine appends until an end marker, a failure or AbortMessage closes it. The open
 * file_ is itself the receiving state, and discarding_ covers the rest of a message that failed
 * midway. The beacon text and the waiting count come from the directory's files on every rebuild,
 * not from a kept list. Hooks that are not set are skipped, so setHooks has to run before a file
 * can go out.
 */
#include "auto/MessageStore.h"

#include "auto/CaptureToDisk.h"
#include "core/Callsigns.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "core/UtcTexts.h"
#include "platform/Clock.h"
#include "platform/StationDir.h"
#include "tnc/TncDriver.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Tested before a call is appended, so the text may pass it by one call: at 239 bytes " N0CALL" is
// still added, giving 246.
constexpr int kBeaconLimit = 240;

// Stored text goes back to the TNC at delivery: a control character in it
// (a Ctrl-C, say) would command the TNC then.
QByteArray storableText(const QByteArray& line)
{
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line) {
        // The cast keeps bytes from 0x80 up from comparing as negative, so they stay. CR and LF
        // are dropped; writeLine adds the line end itself.
        const auto u = uchar(c);
        if ((u >= 0x20 && u != 0x7f) || c == '\t')
            out.append(c);
    }
    return out;
}

} // namespace

QByteArray storeReply(StoreStatus status)
{
    switch (status) {
    case StoreStatus::Ok:
        return {};
    case StoreStatus::ShortCall:
        return ":QNO: Callsign must be at least 3 characters long.";
    case StoreStatus::CreateError:
        return ":QNO: File creation error in host system.";
    case StoreStatus::WriteError:
        return ":QNO: Error during reception or storage of message.";
    case StoreStatus::NameInUse:
        return ":QNO: File name in use in host system.";
    case StoreStatus::NotMailbox:
        return ":QNO: Not configured as a store and forward mailbox.";
    }
    return {};
}

MessageStore::MessageStore(
    Station& station, Transmitter& transmitter, TncDriver& driver, CaptureToDisk& capture)
    : station_(station)
    , transmitter_(transmitter)
    , driver_(driver)
    , capture_(capture)
{
}

MessageStore::~MessageStore() = default;

QByteArray MessageStore::parseDestination(QByteArrayView text)
{
    // The cut to 10 comes first: "N0CALL-12 +?" becomes "N0CALL-12 ", then "N0CALL-12", and
    // mailCall leaves "N0CALL". A text that starts with a space gives an empty call, which
    // OpenMessageFile refuses as too short.
    QByteArray d = text.first(std::min<qsizetype>(text.size(), 10)).toByteArray();
    if (const qsizetype space = d.indexOf(' '); space >= 0)
        d.truncate(space);
    else if (const qsizetype cr = d.indexOf('\r'); cr >= 0)
        d.truncate(cr);
    for (const char* stop : { "+?", ".", "," })
        if (const qsizetype at = d.indexOf(stop); at >= 0)
            d.truncate(at);
    return mailCall(d);
}

QByteArray MessageStore::mailCall(const QByteArray& call)
{
    // Without the SSID, "N0CALL-7" and "N0CALL" share one mailbox file.
    QByteArray c = Callsigns::keepCallCharacters(call.trimmed());
    if (const qsizetype dash = c.indexOf('-'); dash >= 0)
        c.truncate(dash);
    return c.left(10);
}

QString MessageStore::fileNameFor(const QByteArray& call, const char* extension)
{
    QByteArray name = call;
    // A "/" would be read as a directory separator: "N0CALL/P" is stored in "N0CALL_P.OUT".
    // rebuildBeacon turns it back.
    name.replace('/', '_');
    return QString::fromLatin1(name + extension);
}

QString MessageStore::path(const QString& fileName) const
{
    return resolveStationFile(station_.stationDir, fileName);
}

qint64 MessageStore::mailboxBytes() const
{
    qint64 total = 0;
    const QDir dir(station_.stationDir);
    // QDir matches these filters without regard to case, so the upper-case names made by
    // fileNameFor are found. The answer file counts too.
    for (const QFileInfo& f :
        dir.entryInfoList({ QStringLiteral("*.out"), QStringLiteral("*.old") }, QDir::Files))
        total += f.size();
    return total;
}

StoreStatus MessageStore::OpenMessageFile(const QByteArray& destination, const QByteArray& sender)
{
    // One QFile serves all messages, so one still open ends here with what it holds.
    if (receiving())
        file_.close();
    if (destination.size() <= 2)
        return status_ = StoreStatus::ShortCall;
    fileName_ = fileNameFor(destination);
    // The answer file is the station's own, never a mailbox.
    if (fileName_.compare(QLatin1String(kAnswerFile), Qt::CaseInsensitive) == 0)
        return status_ = StoreStatus::NameInUse;
    // Measured once per message; writeLine adds messageBytes_ to it instead of listing the
    // directory for each line.
    mailboxAtStart_ = mailboxBytes();
    if (mailboxAtStart_ >= kMaxMailboxBytes) {
        notice(QStringLiteral("Mailbox full: a message for ") + QString::fromLatin1(destination)
            + " was refused");
        return status_ = StoreStatus::WriteError;
    }
    const QString target = path(fileName_);
    // Has to be asked before the open, which creates the file. failReceiving needs the answer to
    // choose between removing the file and cutting it back.
    createdFile_ = !QFileInfo::exists(target);
    file_.setFileName(target);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        notice(QStringLiteral("Opening ") + target + QStringLiteral(": ") + file_.errorString());
        return status_ = StoreStatus::CreateError;
    }
    // The file may hold earlier messages for the same call; this is the length failReceiving
    // restores.
    messageStart_ = file_.size();
    messageBytes_ = 0;
    // The cut to 80 covers only the part before the sender, so a long destination cannot push the
    // sender out.
    const QByteArray header
        = ("R:" + UtcTexts::tncDay(station_.clock.utcNow()) + ' ' + destination + " < ").left(80)
        + Callsigns::keepCallCharacters(sender);
    status_ = StoreStatus::Ok;
    // A failed header does not set discarding_: the caller answers with the error and the other
    // station was never told to go ahead.
    if (!writeLine(header)) {
        failReceiving(StoreStatus::CreateError);
        return status_;
    }
    // The exchange itself is not captured; the note at its end is.
    if (capture_.running())
        capture_.CaptureStop();
    return status_;
}

bool MessageStore::writeLine(const QByteArray& line)
{
    // The 2 is the CR LF added below. Header and text both count towards the message limit.
    const qint64 bytes = line.size() + 2;
    if (messageBytes_ + bytes > kMaxMessageBytes
        || mailboxAtStart_ + messageBytes_ + bytes > kMaxMailboxBytes)
        return false;
    const QByteArray out = line + "\r\n";
    // Without the flush a full disk could go unnoticed until the close, after the line had counted
    // as stored.
    if (file_.write(out) != out.size() || !file_.flush())
        return false;
    messageBytes_ += bytes;
    return true;
}

void MessageStore::failReceiving(StoreStatus status)
{
    status_ = status;
    const QString target = file_.fileName();
    // Half a message is worse than none: the file is left as it was before.
    const bool resized = file_.resize(messageStart_);
    // Closing ends receiving() and must come before the removal, as Windows does not delete an
    // open file. A file this message created is removed, since an empty one would still be
    // announced as waiting mail.
    file_.close();
    if (createdFile_ || !resized)
        QFile::remove(target);
    notice(QStringLiteral("The message for ") + fileName_ + QStringLiteral(" could not be stored"));
}

void MessageStore::StoreMessageLine(const QByteArray& line)
{
    const bool end = line.contains(char(26)) || line.contains(":EOF:");
    if (discarding_) {
        // Its words are still the message's text; it was answered already.
        discarding_ = !end;
        return;
    }
    if (!receiving())
        return;
    if (end) {
        // Text beside the marker is still stored: "73 :EOF:+?" leaves "73 ". What is left at one
        // character or less is not written, and storableText takes out the Ctrl-Z.
        QByteArray last = line;
        last.replace(":EOF:", "");
        last.replace("+?", "");
        last = storableText(last);
        if (last.size() > 1 && !writeLine(last)) {
            // The end marker has already come, so discarding_ stays off.
            failReceiving(StoreStatus::WriteError);
        } else {
            file_.close();
            status_ = StoreStatus::Ok;
        }
        // Needed on both outcomes: the call's file may be new, or may just have been removed.
        rebuildBeacon();
        if (status_ == StoreStatus::Ok)
            capture_.automaticNote("QSP < \"" + fileName_.toLatin1() + '"');
        answer(status_ == StoreStatus::Ok ? QByteArray(":QSL: ") : storeReply(status_));
        return;
    }
    if (!writeLine(storableText(line))) {
        failReceiving(StoreStatus::WriteError);
        // The file is closed now, so only this flag keeps takesLines() true until the end marker.
        discarding_ = true;
        answer(storeReply(status_));
    }
}

void MessageStore::AbortMessage()
{
    // Cleared even when no file is open, or the next link's lines would be swallowed as the rest
    // of this message.
    discarding_ = false;
    if (!receiving())
        return;
    const QByteArray marker = "*** ABORTED\r\n";
    // Unlike after a failure the partial text stays. The marker bypasses writeLine, so a reached
    // size limit cannot keep it out.
    file_.write(marker);
    file_.close();
    rebuildBeacon();
    capture_.automaticNote("QSP \"" + fileName_.toLatin1() + "\" ABORTED");
}

void MessageStore::OfferWaitingMail(const QByteArray& call)
{
    if (station_.settings.contestActive && hooks_.contestText) {
        // No text from the contest hook means the caller is offered mail as usual.
        if (const auto text = hooks_.contestText()) {
            transmitter_.SendLine(*text);
            return;
        }
    }
    const QByteArray mail = mailCall(call);
    // A caller named HALVIX gets the answer file like anyone else; as its
    // mail it would be marked delivered and gone for every later caller.
    if (mail.size() > 2 && fileNameFor(mail).compare(QLatin1String(kAnswerFile), Qt::CaseInsensitive) != 0) {
        const QString own = path(fileNameFor(mail));
        // A call with mail never gets the answer file as well, not even when the send does not
        // start.
        if (QFileInfo(own).isFile()) {
            if (hooks_.sendFile)
                hooks_.sendFile(own, true);
            return;
        }
    }
    const QString answerFile = path(QString::fromLatin1(kAnswerFile));
    if (station_.sendAutoAnswerFile && QFileInfo(answerFile).isFile() && hooks_.sendFile)
        hooks_.sendFile(answerFile, false);
}

bool MessageStore::SendDeliveredAgain(const QByteArray& call)
{
    const QByteArray mail = mailCall(call);
    const QString old = mail.size() > 2 ? path(fileNameFor(mail, ".OLD")) : QString();
    // A send that does not start is answered like a missing file. After a started one nothing is
    // answered here, because the file sender turns the link over itself.
    if (!old.isEmpty() && QFileInfo(old).isFile() && hooks_.sendFile && hooks_.sendFile(old, false))
        return true;
    answer(":QNO: Requested ASCII file/message does not exist.");
    return false;
}

void MessageStore::rebuildBeacon()
{
    beacon_ = "\rHAL-VIX 4.01 :QTC:";
    waiting_ = 0;
    const QByteArray own = mailCall(station_.settings.myCallsign);
    const QDir dir(station_.stationDir);
    // Sorted by name: once the text is full, later calls are still counted in waiting_ but not
    // named.
    const QStringList files = dir.entryList({ QStringLiteral("*.out") }, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QByteArray base = QFileInfo(f).completeBaseName().toUpper().toLatin1();
        // The file name holds the call with "_" for "/".
        QByteArray call = base;
        call.replace('_', '/');
        if (base == "HALVIX" || call == own)
            continue;
        ++waiting_;
        if (beacon_.size() < kBeaconLimit)
            beacon_ += ' ' + call;
    }
}

void MessageStore::SendMessageBeacon()
{
    const Settings& s = station_.settings;
    if (!s.beaconInHalvix && !s.beaconInAprs)
        return;
    rebuildBeacon();
    // The script begins with the switch to command mode, as UNP and BTEXT are commands to the TNC.
    TncScript script = driver_.commands().cmd(driver_.context());
    if (s.beaconInHalvix && waiting_ > 0) {
        // The beacon's leading line end would end the BTEXT command early.
        script.line("UNP " + s.unpText).line("BTEXT " + beacon_.mid(1)).wait(200);
    }
    if (s.beaconInAprs && hooks_.aprsBeacon)
        script.line("UNP " + s.unpAprsText).line("BTEXT " + hooks_.aprsBeacon()).wait(200);
    driver_.run(script);
}

bool MessageStore::markDelivered(const QString& outPath, QString* reason)
{
    // Relies on a three-letter extension: "N0CALL.OUT" loses "OUT" and gains "OLD".
    const QString old = outPath.left(outPath.size() - 3) + QStringLiteral("OLD");
    // QFile::rename does not overwrite, so an older file of that name would make it fail.
    QFile::remove(old);
    QFile out(outPath);
    if (out.rename(old))
        return true;
    if (reason)
        *reason = out.errorString();
    return false;
}

void MessageStore::answer(const QByteArray& text)
{
    transmitter_.SendText(text);
    if (hooks_.handOver)
        hooks_.handOver();
}

void MessageStore::notice(const QString& text)
{
    if (hooks_.notice)
        hooks_.notice(text);
}
