/*
 * Joins the cluster's parts: spot lines from the packet stream or the telnet link go to capture_,
 * which files them in table_, and perSecond ages the table. The constructor routes the callbacks
 * of capture_ and telnet_ to this object's signals and hooks_. A table not yet open is opened at
 * the first spot line.
 */
#include "station/DxCluster.h"

#include "core/Station.h"
#include "log/LogSession.h"
#include "media/EventSounds.h"

#include <QDir>
#include <cstdio>
#include <cstring>

DxCluster::DxCluster(
    Station& station, LogSession& log, TncDriver& driver, Transmitter& transmitter, QObject* parent)
    : QObject(parent)
    , station_(station)
    , capture_(station, log.book(), table_)
    , sender_(station, driver, transmitter, telnet_)
{
    capture_.hooks.announce = [this](const QByteArray& state, const char* sound) { announce(state, sound); };
    capture_.hooks.spotFiled = [this](const QByteArray& caption) { Q_EMIT spotFiled(caption); };
    capture_.hooks.tableError = [this](const QString& text) {
        std::fprintf(stderr, "Halvix: %s\n", qPrintable(text));
        Q_EMIT tableProblem(text);
    };
    // hooks_ is looked up at each call, so setHooks may come after the constructor, and an unset
    // hook is passed over.
    capture_.hooks.setCurrentCall = [this](const QByteArray& call) {
        if (hooks_.setCurrentCall)
            hooks_.setCurrentCall(call);
    };
    telnet_.captureLine = [this](const QByteArray& line) {
        if (hooks_.captureLine)
            hooks_.captureLine(line);
    };
    telnet_.captureStart = [this] {
        if (hooks_.captureStart)
            hooks_.captureStart();
    };
    telnet_.captureStop = [this] {
        if (hooks_.captureStop)
            hooks_.captureStop();
    };
}

void DxCluster::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
}

QString DxCluster::tablePath(const Station& station)
{
    return QDir(station.stationDir).filePath(QStringLiteral("cluster.dbf"));
}

bool DxCluster::openTable()
{
    // Set before the attempt: spot lines then try a table that fails just once, while a direct
    // call of openTable tries again.
    tableTried_ = true;
    if (table_.isOpen())
        return true;
    if (station_.stationDir.isEmpty() || !table_.open(tablePath(station_))) {
        const QString text
            = QStringLiteral("Opening ") + tablePath(station_) + QStringLiteral(": ") + table_.errorString();
        std::fprintf(stderr, "Halvix: %s\n", qPrintable(text));
        Q_EMIT tableProblem(text);
        return false;
    }
    return true;
}

void DxCluster::packetLine(const QByteArray& line, LineOrigin origin, ReceivePipeline& receive)
{
    const qsizetype at = line.indexOf("DX de");
    if (at < 0)
        return;
    receive.colourSpotLine(int(at));
    // A table that would not open was reported once; the stream goes on.
    if (!table_.isOpen() && (tableTried_ || !openTable()))
        return;
    // Only a line received live may retune. The flag goes back to true because nodeLine uses the
    // same capture_ and does not set it.
    capture_.retune = origin == LineOrigin::Received;
    capture_.packetLine(line);
    capture_.retune = true;
}

dx::SpotResult DxCluster::nodeLine(const QByteArray& spotLine)
{
    if (!table_.isOpen() && (tableTried_ || !openTable()))
        return dx::SpotResult::TableError;
    return capture_.captureSpotLine(spotLine, 1);
}

void DxCluster::perSecond()
{
    const qint64 minute = capture_.nowMinute();
    // Any change counts, so a clock set back also brings an ageing pass. lastAgedMinute_ starts at
    // -1, which makes the first call a new minute.
    if (minute == lastAgedMinute_)
        return;
    lastAgedMinute_ = minute;
    if (!table_.isOpen())
        return;
    const Settings& s = station_.settings;
    if (const int removed = table_.age(minute, { s.hotFadeTime, s.warmFadeTime, s.coldFadeTime });
        removed > 0)
        Q_EMIT spotsAged(removed);
}

void DxCluster::announce(const QByteArray& state, const char* sound)
{
    Q_EMIT announced(state);
    if (!hooks_.playSound || !sound)
        return;
    // The names are compared as text; one that matches none of the three gets SoundDxNew.
    const int index = std::strcmp(sound, dx::kSoundAlert) == 0 ? SoundDxAlert
        : std::strcmp(sound, dx::kSoundQsld) == 0              ? SoundDxQsl
        : std::strcmp(sound, dx::kSoundWorked) == 0            ? SoundDxWorked
                                                               : SoundDxNew;
    hooks_.playSound(index);
}
