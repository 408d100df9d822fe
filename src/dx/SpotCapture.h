#pragma once
#include "dx/BandTable.h"
#include "dx/SpotParser.h"
#include "dx/SpotTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <functional>

struct Station;
class LogBook;

namespace dx {

// The sounds a spot plays, by their names in the sound table.
inline constexpr const char* kSoundAlert = "On DX Alert";
inline constexpr const char* kSoundQsld = "On DX Already QSL'ed";
inline constexpr const char* kSoundWorked = "On DX Worked";
inline constexpr const char* kSoundNew = "On DX New Country";

// What the windows, the radio and the sounds do with a spot; each may be empty.
struct SpotHooks {
    std::function<void(const QByteArray& state, const char* sound)> announce; // "State" label and sound
    std::function<bool(const QByteArray& call)> secondLogHas;
    std::function<void(const QByteArray& call)> setCurrentCall;
    std::function<void(const QByteArray& mode)> switchModeForSpot;
    std::function<void(double kHz)> tuneRadio;
    std::function<void(double kHz)> tuneRadioToMemory;
    std::function<void(const QByteArray& caption)> spotFiled; // the window's caption text
    std::function<void(const QString& message)> tableError; // not a modal box: a node caused it
};

enum class SpotResult { NotASpot, Repeat, NoColon, BadFrequency, NoCall, OffContestBand, Filed, TableError };

struct LastSpot {
    QByteArray call;
    QByteArray frequencyText;
    QByteArray time;
    QByteArray comment;
    double kHz = 0.0;
    bool alert = false;
    QByteArray status;
};

// CaptureSpotLine and what it keeps: the recent-spot ring, the band table,
// the last spot and the mode-change mark.
class SpotCapture {
public:
    SpotCapture(Station& station, LogBook& log, SpotTable& table);

    SpotResult captureSpotLine(QByteArrayView line, int column = 1);
    // The packet stream's entry: one received line.
    SpotResult packetLine(QByteArrayView receivedLine);

    // The PX check: status letter of a spot, with its announcement.
    QByteArray evaluateSpotStatus(const QByteArray& call, double kHz, bool& alert);

    void clearRing() { ring_ = {}; }
    BandTable& bands() { return bands_; }
    const LastSpot& lastSpot() const { return last_; }
    bool modeChangeMarked() const { return modeChange_; }
    qint64 nowMinute() const;

    SpotHooks hooks;
    QByteArray contestBand; // the contest window's band box
    // Off while a played-back line is captured: old text never retunes.
    bool retune = true;

private:
    // What the log says of a prefix on a band: the walk of the PX check.
    struct PrefixCheck {
        bool found = false; // some call in the log begins with the prefix
        QByteArray status;
        bool qslOnBand = false;
    };
    static constexpr qsizetype kPrefixCacheSize = 4096;

    PrefixCheck checkPrefix(const QByteArray& prefix, const QByteArray& band, bool contest);
    bool isRepeat(QByteArrayView line);
    void announce(const QByteArray& state, const char* sound);
    void autoQsy(const ParsedSpot& spot, const QByteArray& status);

    Station& station_;
    LogBook& log_;
    SpotTable& table_;
    BandTable bands_;
    std::array<QByteArray, 8> ring_;
    LastSpot last_;
    bool modeChange_ = false;
    QHash<QByteArray, PrefixCheck> prefixCache_;
    quint64 cacheVersion_ = 0;
};

} // namespace dx
