/*
 * Sends a text file to the TNC or plays one back into the receive window, one transfer at a time.
 * Both kinds share one reader, one line of read-ahead in next_ and the running state that show
 * sets and FinishTransfer clears. A start opens the file and reads the first line; TransferTick
 * then calls sendStep or playbackStep several times, and an empty next_ means the end or a read
 * error. FinishTransfer closes each transfer, a failed open and an abort included.
 */
#include "station/FileTransfer.h"

#include "auto/MessageStore.h"
#include "core/LinkState.h"
#include "core/ReceivePipeline.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "core/UtcTexts.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "station/KeyOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// A played line holds at most the receive pipeline's line, in UTF-8 up to
// four bytes a character.
constexpr qsizetype kMaxPlayedLineBytes = 4 * ReceivePipeline::kMaxDispatchedLine;

// The 8-bit text the TNC takes. Control characters other than tab and
// backspace are left out: a stored Ctrl-C would put the TNC in command mode.
QByteArray lineForTnc(const QString& line, int& dropped)
{
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        // Codes above 0xFF have no byte in the 8-bit text. "A", Ctrl-C, "B" gives "AB" and adds 1
        // to dropped.
        const bool control = (c < 32 && c != '\t' && c != '\b') || c == 127;
        if (control || c > 0xFF) {
            ++dropped;
            // A character beyond the 16-bit range comes as two units; the second is skipped so
            // that the pair counts as one dropped character.
            if (line.at(i).isHighSurrogate() && i + 1 < line.size())
                ++i;
            continue;
        }
        out.append(char(c));
    }
    return out;
}
} // namespace

FileTransfer::FileTransfer(
    Station& station, KeyOperations& keys, Transmitter& transmitter, ReceivePipeline& receive)
    : station_(station)
    , keys_(keys)
    , transmitter_(transmitter)
    , receive_(receive)
{
}

QString FileTransfer::resolve(const QString& name) const
{
    return resolveStationFile(station_.stationDir, name);
}

void FileTransfer::setLinesPerSecond(int lines)
{
    linesPerSecond_ = std::clamp(lines, 1, 50);
}

QString FileTransfer::runningText() const
{
    switch (kind_) {
    case Kind::Send:
        return QStringLiteral("Sending ") + QFileInfo(sendFile_).fileName();
    case Kind::Playback:
        return QStringLiteral("Playback of ") + QFileInfo(playbackFile_).fileName();
    case Kind::None:
        break;
    }
    return {};
}

bool FileTransfer::refuseWhileRunning(const QString& what, Caller caller)
{
    if (kind_ == Kind::None)
        return false;
    // The running transfer would be left unfinished: refused, not dropped.
    report(caller,
        runningText() + QStringLiteral(" is still running: ") + what
            + QStringLiteral(" waits until it ends or is aborted"));
    return true;
}

void FileTransfer::report(Caller caller, const QString& text)
{
    // A box may wait for an operator, so a remote caller's message goes into the receive window as
    // a notice.
    if (caller == Caller::Remote)
        receive_.appendNotice(text.toLatin1());
    else
        station_.prompter.warning(text);
}

void FileTransfer::show(Kind kind, const QString& path)
{
    kind_ = kind;
    paused_ = false;
    // The new number makes a tick that is still looping stop instead of stepping the new transfer.
    ++generation_;
    Q_EMIT shown(kind, QFileInfo(path).fileName(), std::max<qint64>(size_, 0));
}

void FileTransfer::readAhead()
{
    next_.reset();
    if (readFailed_ || !reader_.isOpen())
        return;
    QString line;
    switch (reader_.next(line)) {
    case TextLineReader::Status::Line:
        // An overlong line is kept up to the limit and its rest skipped, or the rest would come
        // out as further lines. After an error while skipping, the kept part is still delivered
        // and the failure shows at the next step.
        if (reader_.lineWasCut() && reader_.skipRestOfLine() == TextLineReader::Status::Error)
            readFailed_ = true;
        next_ = std::move(line);
        break;
    case TextLineReader::Status::End:
        break;
    case TextLineReader::Status::Error:
        readFailed_ = true;
        break;
    }
}

FileTransfer::Start FileTransfer::StartFileSend(const QString& name, Caller caller)
{
    const QString path = resolve(name);
    if (!QFileInfo(path).isFile()) {
        if (caller == Caller::Remote)
            report(caller, name + QStringLiteral(" does not exist"));
        else
            station_.prompter.error(name + QStringLiteral(" does not exist"));
        return Start::Missing;
    }
    const QString suffix = QFileInfo(path).suffix().toUpper();
    // Sound files are played, not sent. This comes before the busy test, so a running transfer
    // does not hold them back.
    if (suffix == QLatin1String("WAV") || suffix == QLatin1String("MP3")) {
        if (hooks_.playSoundOrWarn)
            hooks_.playSoundOrWarn(path);
        return Start::PlayedAsSound;
    }
    if (refuseWhileRunning(QStringLiteral("sending ") + QFileInfo(path).fileName(), caller))
        return Start::Busy;
    // Keying and the reader are touched only after the busy test, so a refused start leaves the
    // running transfer as it was.
    keys_.Transmit();
    reader_.setMaxLineBytes(kMaxSentLineBytes);
    readFailed_ = false;
    droppedControls_ = 0;
    if (!reader_.open(path)) {
        if (caller == Caller::Remote)
            report(caller, QStringLiteral("Opening ") + name);
        else
            station_.prompter.error(QStringLiteral("Opening ") + name);
        // Clears what was set up for this transfer; Receive then takes back the Transmit above.
        FinishTransfer();
        keys_.Receive();
        return Start::OpenFailed;
    }
    size_ = reader_.size();
    done_ = 0;
    sendFile_ = path;
    readAhead();
    show(Kind::Send, path);
    sendNotStarted_ = false;
    transmitter_.SendLine({});
    return Start::Started;
}

FileTransfer::Start FileTransfer::StartPlayback(const QString& name)
{
    const QString path = resolve(name);
    if (!QFileInfo(path).isFile()) {
        station_.prompter.error(name + QStringLiteral(" does not exist"));
        return Start::Missing;
    }
    if (refuseWhileRunning(QStringLiteral("playing back ") + QFileInfo(path).fileName()))
        return Start::Busy;
    paused_ = false;
    reader_.setMaxLineBytes(kMaxPlayedLineBytes);
    readFailed_ = false;
    if (!reader_.open(path)) {
        FinishTransfer();
        return Start::OpenFailed;
    }
    size_ = reader_.size();
    done_ = 0;
    playbackFile_ = path;
    readAhead();
    show(Kind::Playback, path);
    appendStamped(" Playback Started");
    return Start::Started;
}

void FileTransfer::appendStamped(const char* what)
{
    receive_.appendPlayed("*** " + UtcTexts::stamp(station_.clock.utcNow()) + what + '\r');
}

void FileTransfer::TransferTick()
{
    // A line sent waits the CR delay with the event loop running, so a tick
    // may come inside a tick: the outer one carries on.
    if (ticking_ || kind_ == Kind::None)
        return;
    ticking_ = true;
    const Kind kind = kind_;
    const quint64 generation = generation_;
    // A tick makes at most linesPerSecond_ + 1 steps, so 6 for a setting of 5. It stops early when
    // a step finishes the transfer, even if a new one of the same kind has started in between.
    for (int i = 0; i < linesPerSecond_ + 1 && kind_ == kind && generation_ == generation; ++i) {
        if (kind == Kind::Send)
            sendStep();
        else
            playbackStep();
    }
    ticking_ = false;
}

void FileTransfer::sendStep()
{
    // Tested before the pause, so a file whose last line has gone finishes even while paused.
    if (!next_) {
        if (readFailed_)
            FinishTransfer();
        else
            endOfSend();
        return;
    }
    if (paused_)
        return;
    // The line is taken out and the next one read before SendLine, which runs the event loop and
    // may let an abort in.
    const QString text = *std::exchange(next_, std::nullopt);
    readAhead();
    const int droppedBefore = droppedControls_;
    QByteArray line = lineForTnc(text, droppedControls_);
    if (droppedBefore == 0 && droppedControls_ > 0)
        receive_.appendNotice("Control characters in " + QFileInfo(sendFile_).fileName().toLatin1()
            + " are not sent to the TNC");
    const bool picture = station_.linkState == LinkState::PictureSending;
    if (!picture) {
        if (!IsPacketMode(station_.commMode)) {
            // Only the first '<' and the first "+?" are changed: "A<B" becomes "A DE B". This
            // comes before expand, so such marks from a macro code stay.
            if (const qsizetype at = line.indexOf('<'); at >= 0)
                line.replace(at, 1, " DE ");
            if (const qsizetype at = line.indexOf("+?"); at >= 0)
                line.remove(at, 2);
        }
        // Another station's text (stored mail) is sent as it was written:
        // its macro codes would act on this station.
        if (expandCodes_)
            line = keys_.expand(line);
    }
    done_ += line.size();
    Q_EMIT progressed(done_);
    transmitter_.SendLine(line);
}

void FileTransfer::endOfSend()
{
    // Read out before FinishTransfer, which clears it.
    const bool handOver = std::exchange(handOverAfter_, false);
    FinishTransfer();
    if (station_.linkState == LinkState::PictureSending) {
        if (hooks_.pictureSendEnded)
            hooks_.pictureSendEnded();
        else
            transmitter_.SendLine(":EOF: ");
    }
    if (handOver) {
        keys_.HandOver();
        keys_.Over();
        return;
    }
    if (!station_.settings.rxAfterFileXmit)
        return;
    // A CQ file is addressed to nobody, so it gets no handover and no over signal.
    if (!station_.cqFileFlag) {
        keys_.HandOver();
        transmitter_.SendLine(station_.overSignal);
    }
    // In packet a line with the single byte 26 (Ctrl-Z) marks the end, in place of the over.
    if (IsPacketMode(station_.commMode))
        transmitter_.SendLine(QByteArray(1, 26));
    else
        keys_.Over();
}

void FileTransfer::playbackStep()
{
    if (!next_) {
        const bool failed = readFailed_;
        FinishTransfer();
        if (!failed)
            appendStamped(" Playback Ended");
        return;
    }
    if (paused_)
        return;
    // The reader's limit counts bytes, four for each character, so a line of one-byte characters
    // can arrive longer than the pipeline takes and is cut here.
    const QString text = std::exchange(next_, std::nullopt)->left(ReceivePipeline::kMaxDispatchedLine);
    readAhead();
    QByteArray line = text.toLatin1();
    done_ += line.size();
    Q_EMIT progressed(done_);
    receive_.appendPlayed(line + '\r');
}

void FileTransfer::FinishTransfer()
{
    // Kind and path are noted first, because the delivery mark below needs them after the transfer
    // state has been cleared.
    const Kind was = kind_;
    const QString path = reader_.fileName();
    Q_EMIT hidden();
    reader_.close();
    next_.reset();
    kind_ = Kind::None;
    paused_ = false;
    handOverAfter_ = false;
    expandCodes_ = true;
    ++generation_;
    // An aborted send (send-not-started set again) leaves the message waiting.
    if (was == Kind::Send && std::exchange(markDelivered_, false) && !sendNotStarted_) {
        // The hook takes over the marking completely; without it only a file with the suffix OUT
        // is marked.
        if (hooks_.markDelivered) {
            hooks_.markDelivered(path);
        } else if (QFileInfo(path).suffix().compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0
            && !MessageStore::markDelivered(path)) {
            receive_.appendNotice("Could not mark " + QDir::toNativeSeparators(path).toLatin1()
                + " delivered: it stays as it was");
        }
    }
    if (hooks_.playEventSound)
        hooks_.playEventSound(SoundFileSent);
}

void FileTransfer::Abort()
{
    // Set before FinishTransfer, which then leaves the message unmarked. The kind is also read
    // first, since FinishTransfer resets it to None.
    sendNotStarted_ = true;
    const bool sending = kind() == Kind::Send;
    FinishTransfer();
    keys_.Flush(FlushReason::Operator);
    receive_.appendPlayed("*** File operation aborted\r");
    if (sending && hooks_.sendAborted)
        hooks_.sendAborted();
}

void FileTransfer::Pause()
{
    // Takes hold at the next step, even within a running tick. The line read ahead stays in next_
    // and goes out first on resuming.
    paused_ = !paused_;
    Q_EMIT pausedChanged(paused_);
}
