#include "auto/PictureExchange.h"

#include "auto/UuCodec.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray kOffer = ":QUU: ";
const QByteArray kEndOfFile = ":EOF:";
const QByteArray kOpenError = ":QNO: Error in opening file.";

bool isPictureState(unsigned state)
{
    return state >= LinkState::PictureUploadOffered && state <= LinkState::PictureClosing;
}

// The modes whose links carry the encoded text unchanged.
bool decodesPictures(CommMode m)
{
    return IsPacketMode(m) || m == CommMode::AmtorMonitor || m == CommMode::AmtorStandby
        || m == CommMode::Pactor;
}

// A word the other station sends on a line of its own. Encoded data never
// holds a space, so an echo of our own data lines cannot look like one.
bool isAnswer(const QByteArray& line, const QByteArray& word)
{
    return line.startsWith(word) && (line.size() == word.size() || line.at(word.size()) == ' ');
}

bool fileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// An offered name as the decoder reads names: UTF-8 when it is valid, else
// Latin-1; the answer gives it back in the same encoding.
struct OfferedName {
    QString name;
    QByteArray bytes;
};

OfferedName offeredName(const QByteArray& line, qsizetype at)
{
    qsizetype from = at + kOffer.size();
    while (from < line.size() && line.at(from) == ' ')
        ++from;
    qsizetype to = line.indexOf(' ', from);
    if (to < 0)
        to = line.size();
    const QByteArrayView raw = QByteArrayView(line).sliced(from, to - from);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(raw);
    const bool isUtf8 = !utf8.hasError();
    OfferedName out;
    out.name = uuPlainFileName(isUtf8 ? decoded : QString::fromLatin1(raw));
    out.bytes = isUtf8 ? out.name.toUtf8() : out.name.toLatin1();
    return out;
}

} // namespace

PictureExchange::PictureExchange(Station& station)
    : station_(station)
{
}

PictureExchange::~PictureExchange() = default;

QString PictureExchange::picturesFolder() const
{
    const QString path
        = QDir(resolveStationFile(station_.stationDir, QStringLiteral("Pictures"))).absolutePath();
    QDir().mkpath(path);
    return path;
}

void PictureExchange::warn(const QString& text)
{
    if (hooks_.warning)
        hooks_.warning(text);
    else
        station_.prompter.warning(text);
}

void PictureExchange::answer(const QByteArray& text)
{
    if (hooks_.sendMessage)
        hooks_.sendMessage(text);
}

void PictureExchange::enterExchange(unsigned state)
{
    // A new exchange remembers where it came from; a re-offer keeps it.
    if (!isPictureState(station_.linkState))
        returnState_ = station_.linkState;
    station_.linkState = state;
}

void PictureExchange::endExchange()
{
    // A state set meanwhile from elsewhere (the debug spin edit) stays.
    if (isPictureState(station_.linkState))
        station_.linkState = returnState_;
    if (std::exchange(capturePaused_, false) && hooks_.resumeCapture)
        hooks_.resumeCapture();
}

std::optional<QString> PictureExchange::prepare(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        warn(path + QStringLiteral(" does not exist"));
        return std::nullopt;
    }
    if (info.fileName().contains(QLatin1String(".UUE"), Qt::CaseInsensitive))
        return info.absoluteFilePath();
    // Beside the picture, as the encoder names it; in "Pictures" when that
    // folder cannot take it (a picture on a CD, another user's folder).
    UuResult r;
    if (QFileInfo(info.absolutePath()).isWritable())
        r = uuEncodeFile(info.absoluteFilePath());
    if (!r.ok) {
        const QString file = info.fileName();
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString target
            = QDir(picturesFolder()).filePath((dot > 0 ? file.left(dot) : file) + QStringLiteral(".uue"));
        r = uuEncodeFile(info.absoluteFilePath(), target);
    }
    if (!r.ok) {
        warn(r.message);
        return std::nullopt;
    }
    return r.path;
}

bool PictureExchange::send(const QString& path)
{
    if (receiving() || fileSending_) {
        warn(linkStateText(station_.linkState, {})
            + QStringLiteral(": the picture exchange is still running"));
        return false;
    }
    const std::optional<QString> uue = prepare(path);
    if (!uue)
        return false;
    prepared_ = *uue;
    const QString name = QFileInfo(prepared_).fileName();
    const QByteArray offer = kOffer + name.toUtf8();
    enterExchange(LinkState::PictureUploadOffered);
    if (IsPacketMode(station_.commMode)) {
        answer(offer);
        return true;
    }
    // Nobody answers in the keyboard modes: the offer opens the over that
    // carries the file.
    station_.linkState = LinkState::PictureSending;
    fileSending_ = hooks_.sendFile && hooks_.sendFile(prepared_);
    if (!fileSending_) {
        endExchange();
        return false;
    }
    if (hooks_.sendLine)
        hooks_.sendLine(offer);
    return true;
}

void PictureExchange::dispatch(const QByteArray& line)
{
    switch (station_.linkState) {
    case LinkState::PictureUploadOffered:
    case LinkState::PictureSending:
        senderLine(line);
        break;
    case LinkState::PictureReceiving:
        receiveLine(line);
        break;
    default:
        offerLine(line);
        break;
    }
}

void PictureExchange::senderLine(const QByteArray& line)
{
    if (station_.linkState == LinkState::PictureUploadOffered) {
        if (line.contains(":QRV:")) {
            station_.linkState = LinkState::PictureSending;
            fileSending_ = hooks_.sendFile && hooks_.sendFile(prepared_);
            if (!fileSending_) {
                // The other station has its file open: the end marker closes it.
                if (hooks_.sendLine)
                    hooks_.sendLine(kEndOfFile + ' ');
                endExchange();
            }
        } else if (line.contains(":QNO:")) {
            endExchange();
        }
        return;
    }
    if (station_.linkState != LinkState::PictureSending)
        return;
    if (line.startsWith(kEndOfFile) || isAnswer(line, ":QSL:")) {
        endExchange();
    } else if (isAnswer(line, ":QNO:")) {
        // Refused on the way (too large, a full disk): the rest is not sent.
        if (std::exchange(fileSending_, false) && hooks_.abortFileSend)
            hooks_.abortFileSend();
        endExchange();
    }
}

void PictureExchange::offerLine(const QByteArray& line)
{
    const qsizetype at = line.indexOf(kOffer);
    if (at < 0 || receiving())
        return;
    const bool packet = IsPacketMode(station_.commMode);
    if (packet ? station_.linkState != LinkState::Connected
               : station_.linkState != LinkState::Monitoring || station_.debug)
        return;
    const OfferedName offered = offeredName(line, at);
    if (offered.name.isEmpty()) {
        answer(kOpenError);
        return;
    }
    const QString folder = picturesFolder();
    // Looked up without regard to case, as the other station may think of it.
    if (fileExists(resolveStationFile(folder, offered.name))) {
        answer(":QNO: File name exists in host system.");
        return;
    }
    capturePaused_ = hooks_.pauseCapture && hooks_.pauseCapture();
    receivedPath_ = QDir(folder).filePath(offered.name);
    file_ = std::make_unique<QSaveFile>(receivedPath_);
    file_->setDirectWriteFallback(false);
    // Unbuffered: every line reaches the disk as it comes, so a write error
    // shows on the line that met it.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        file_.reset();
        if (std::exchange(capturePaused_, false) && hooks_.resumeCapture)
            hooks_.resumeCapture();
        answer(kOpenError);
        return;
    }
    received_ = 0;
    discarding_ = false;
    enterExchange(LinkState::PictureReceiving);
    // In the keyboard modes the file is already on its way: an answer
    // would key our transmitter over it.
    if (packet)
        answer(":QRV: " + offered.bytes);
}

void PictureExchange::receiveLine(const QByteArray& line)
{
    if (station_.linkState != LinkState::PictureReceiving)
        return;
    if (line.startsWith(kEndOfFile)) {
        finishReception();
        return;
    }
    if (!file_)
        return;
    const qint64 size = line.size() + 1;
    if (received_ + size > kMaxTransferBytes) {
        dropReception();
        endExchange();
        answer(":QNO: File too large.");
        return;
    }
    if (file_->write(line) != line.size() || file_->write("\n", 1) != 1) {
        dropReception();
        discarding_ = true;
        warn(QStringLiteral("Writing to ") + QDir::toNativeSeparators(receivedPath_));
        return;
    }
    received_ += size;
}

void PictureExchange::finishReception()
{
    bool stored = false;
    if (file_) {
        stored = file_->commit();
        file_.reset();
        if (!stored)
            warn(QStringLiteral("Writing to ") + QDir::toNativeSeparators(receivedPath_));
    }
    discarding_ = false;
    endExchange();
    if (!stored)
        return;
    if (decodesPictures(station_.commMode)) {
        const UuResult r = uuDecodeFile(receivedPath_, picturesFolder(), kMaxTransferBytes);
        if (!r.ok)
            warn(r.message);
        else if (hooks_.showPicture)
            hooks_.showPicture(r.path);
    }
    answer(":QSL:");
}

void PictureExchange::dropReception()
{
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    discarding_ = false;
}

void PictureExchange::fileSendEnded()
{
    // Whoever started it, a file sent in state 33 is a picture: the other
    // station closes its file on the marker.
    if (!std::exchange(fileSending_, false) && station_.linkState != LinkState::PictureSending)
        return;
    if (hooks_.sendLine)
        hooks_.sendLine(kEndOfFile + ' ');
}

void PictureExchange::fileSendAborted()
{
    if (!std::exchange(fileSending_, false))
        return;
    if (station_.linkState == LinkState::PictureSending)
        endExchange();
}

void PictureExchange::linkDropped()
{
    const bool open = receiving();
    dropReception();
    fileSending_ = false;
    if (open || isPictureState(station_.linkState))
        endExchange();
}
