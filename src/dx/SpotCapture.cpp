/*
 * Takes received lines through to a filed spot and, if wanted, a retuned radio. captureSpotLine()
 * cleans the line, drops repeats, parses it, rates it against the log, files a row and then calls
 * autoQsy(); each earlier failure returns its own result and skips the rest. evaluateSpotStatus()
 * gives the status letter and the sound, leaving the log walk to checkPrefix(), which caches its
 * answers. Along the way the log's current mode and band may change, so a spot can act on the
 * operator's entry as well as on the table.
 */
#include "dx/SpotCapture.h"

#include "core/Station.h"
#include "log/LogTable.h"
#include "platform/Clock.h"

namespace dx {

SpotCapture::SpotCapture(Station& station, LogBook& log, SpotTable& table)
    : station_(station)
    , log_(log)
    , table_(table)
{
    // The bands are copied here, so later changes to the settings need another load() through
    // bands(). Station, log and table are held by reference and must outlive this object.
    bands_.load(station.settings);
}

qint64 SpotCapture::nowMinute() const
{
    return SpotTable::minuteOf(station_.clock.utcNow());
}

bool SpotCapture::isRepeat(QByteArrayView line)
{
    // Every line starts with an empty key, so unused ring entries have to be skipped or the first
    // line would count as a repeat.
    for (const QByteArray& seen : ring_)
        if (!seen.isEmpty() && line.startsWith(seen))
            return true;
    // Shifts from the back so that no key is overwritten before it has moved. The oldest of the 8
    // drops out, so a line can pass again after 8 newer ones; a repeat does not renew its place.
    for (std::size_t i = ring_.size() - 1; i > 0; --i)
        ring_[i] = std::move(ring_[i - 1]);
    ring_[0] = line.first(std::min<qsizetype>(line.size(), kRingKeyLength)).toByteArray();
    return false;
}

void SpotCapture::announce(const QByteArray& state, const char* sound)
{
    // Cut to 10 characters: "B", a blank and a call of 10 lose the last 2.
    if (hooks.announce)
        hooks.announce(state.left(10), sound);
}

SpotResult SpotCapture::packetLine(QByteArrayView receivedLine)
{
    const QByteArray line = packetSpotLine(receivedLine.first(std::min<qsizetype>(receivedLine.size(), 255)));
    if (line.isEmpty())
        return SpotResult::NotASpot;
    return captureSpotLine(line);
}

SpotResult SpotCapture::captureSpotLine(QByteArrayView raw, int column)
{
    // Cleaned before the repeat test, so the ring compares cleaned text. The line enters the ring
    // before it is parsed, and a line that fails to parse is therefore reported as a repeat the
    // second time.
    const QByteArray line = cleanNodeText(raw);
    if (!isSpotLine(line, column))
        return SpotResult::NotASpot;
    // A repeat is not filed and does nothing else either.
    if (isRepeat(line))
        return SpotResult::Repeat;
    ParsedSpot spot;
    switch (parseSpotLine(line, spot)) {
    case ParseResult::Spot:
        break;
    case ParseResult::NotASpot:
        return SpotResult::NotASpot;
    case ParseResult::NoColon:
        return SpotResult::NoColon;
    case ParseResult::BadFrequency:
        return SpotResult::BadFrequency;
    case ParseResult::NoCall:
        return SpotResult::NoCall;
    }
    const Settings& s = station_.settings;
    const QByteArray alertCall = s.dxAlertCall.trimmed();
    bool alert = !alertCall.isEmpty() && spot.call == alertCall;
    const bool inSecondLog = s.dxSpotCheckSecondLog && hooks.secondLogHas && hooks.secondLogHas(spot.call);

    // Mode 4 drops a spot outside the contest band before the last spot, the log entry or the
    // table is touched. In the other modes a spot without a slot is still filed, but the current
    // mode stays as it was.
    if (s.packetClusterPrefixMode == 4) {
        if (!bands_.slotFor(spot.kHz, contestBand))
            return SpotResult::OffContestBand;
    } else if (const auto slot = bands_.slotFor(spot.kHz)) {
        log_.current.mode = bands_.planMode(*slot, spot.kHz);
        if (s.automaticQsyOnDxAlert)
            log_.current.band = bands_.slot(*slot).name;
    }
    SpotRow row;
    row.inLog = log_.workedBefore(spot.call, {}, LogBook::BandRule::AnyBand);
    last_ = { spot.call, spot.frequencyText, spot.time, spot.comment, spot.kHz, alert, {} };

    // Done before the new row is filed, while that row cannot yet be among those deleted.
    if (s.deleteEarlierDxSpot)
        table_.deleteEarlier(spot.call, spot.kHz);

    // The call may raise alert through its reference, so last_ takes the flag only afterwards.
    // With the check off, the status is empty and no sound is announced.
    const QByteArray status = s.pxCheck ? evaluateSpotStatus(spot.call, spot.kHz, alert) : QByteArray();
    last_.alert = alert;
    last_.status = status;
    row.kHz = spot.kHz;
    row.call = spot.call;
    row.time = spot.time;
    // Our own clock's minute, kept beside the time given in the spot.
    row.filedMinute = nowMinute();
    row.spotter = spot.spotter;
    row.status = status;
    row.inSecondLog = inSecondLog;
    if (!table_.file(row)) {
        if (hooks.tableError)
            hooks.tableError(QStringLiteral("Appending to ") + table_.path());
        // The radio is not retuned for a spot that could not be filed, though last_ already holds
        // it.
        return SpotResult::TableError;
    }
    if (hooks.spotFiled)
        hooks.spotFiled(status + ' ' + spot.call + " on " + spot.frequencyText + " @" + spot.time + " by "
            + spot.spotter);
    autoQsy(spot, status);
    return SpotResult::Filed;
}

SpotCapture::PrefixCheck SpotCapture::checkPrefix(
    const QByteArray& prefix, const QByteArray& band, bool contest)
{
    PrefixCheck check;
    dbf::DbfTable& logTable = log_.table();
    if (!logTable.isOpen())
        return check;
    // A common prefix may stand in thousands of contacts: a node's burst of
    // spots must not walk them again for every spot while the log is unchanged.
    const quint64 version = logTable.version();
    if (version != cacheVersion_ || prefixCache_.size() >= kPrefixCacheSize) {
        prefixCache_.clear();
        cacheVersion_ = version;
    }
    // The zero byte keeps the parts apart: prefix "A1" with band "60" and prefix "A" with band
    // "160" would otherwise both read "A160". The final byte separates contest answers, which use
    // other letters.
    QByteArray key = prefix + '\0' + band;
    key.append(contest ? '\1' : '\0');
    if (const auto hit = prefixCache_.constFind(key); hit != prefixCache_.cend())
        return *hit;

    dbf::CursorGuard keep(logTable);
    // An active filter would hide contacts from the check.
    logTable.clearFilter();
    // seekNearest() may land on a call that merely sorts close by, so the row's own prefix
    // decides.
    check.found = logTable.setTag(logtable::kCallTag) && logTable.seekNearest(prefix) && logTable.onRow()
        && logTable.value(logtable::Call).startsWith(prefix);
    if (check.found) {
        // Outside a contest the letters rank Q, q, W, w. On band 20, a contact on 40 gives "w",
        // one on 20 "W", one on 40 with R or E "q", and one on 20 with R or E "Q", which ends the
        // walk. In a contest "W" means another band and "B" this one.
        QByteArray status = contest ? "W" : "w";
        bool done = false;
        logTable.walkWhile(
            [&](const dbf::RecordView& v) { return !done && v.value(logtable::Call).startsWith(prefix); },
            [&](const dbf::RecordView& v) {
                const bool onBand = v.value(logtable::Band) == band;
                if (contest) {
                    if (onBand) {
                        status = "B";
                        done = true;
                    }
                    return;
                }
                const QByteArray r = v.value(logtable::R);
                if (r == "R" || r == "E") {
                    if (onBand) {
                        status = "Q";
                        check.qslOnBand = done = true;
                        return;
                    }
                    status = "q";
                }
                // An on-band contact without R or E must not replace a "q" found earlier.
                if (onBand && status != "q")
                    status = "W";
            });
        check.status = status;
    }
    prefixCache_.insert(key, check);
    return check;
}

void SpotCapture::autoQsy(const ParsedSpot& spot, const QByteArray& status)
{
    const Settings& s = station_.settings;
    if (!s.automaticQsyOnDxAlert || !retune)
        return;
    // In a contest the mark is not worked out again and keeps the value it had.
    if (!s.contestActive) {
        modeChange_ = false;
        if (const auto slot = bands_.slotFor(spot.kHz)) {
            const BandSlot& b = bands_.slot(*slot);
            // The flag on the spot's side of the boundary decides: 14025 kHz with a boundary of
            // 14.15 asks below.
            if (bands_.isBelow(*slot, spot.kHz) ? b.below : b.above) {
                log_.current.mode = bands_.planMode(*slot, spot.kHz);
                log_.current.band = b.name;
                modeChange_ = true;
            }
        }
    }
    if (!modeChange_)
        return;
    // Upper case joins "q" with "Q" and "w" with "W", so a contact on another band holds the radio
    // back too. Mode 2 stops on both letters, mode 3 on Q alone, and an empty status passes.
    const QByteArray st = status.toUpper();
    switch (s.packetClusterPrefixMode) {
    case 0:
        return;
    case 2:
        if (st == "Q" || st == "W")
            return;
        break;
    case 3:
        if (st == "Q")
            return;
        break;
    default:
        break;
    }
    if (hooks.setCurrentCall)
        hooks.setCurrentCall(spot.call);
    if (!s.contestActive && hooks.switchModeForSpot)
        hooks.switchModeForSpot(log_.current.mode);
    // Both hooks are lvalues of one type, so this binds to the chosen one without copying it.
    const auto& tune = s.dxFreqAutoMem ? hooks.tuneRadioToMemory : hooks.tuneRadio;
    if (tune)
        tune(spot.kHz);
}

QByteArray SpotCapture::evaluateSpotStatus(const QByteArray& call, double kHz, bool& alert)
{
    const Settings& s = station_.settings;
    const int mode = s.packetClusterPrefixMode;
    const QByteArray alertCall = s.dxAlertCall.trimmed();
    // Mode 0 only watches for the alert call; it looks up neither band nor log and gives no
    // status.
    if (mode == 0) {
        if (!alertCall.isEmpty() && call == alertCall) {
            alert = true;
            announce({}, kSoundAlert);
        }
        return {};
    }
    const auto slot = bands_.slotFor(kHz);
    if (!slot)
        return {};
    const QByteArray band = bands_.slot(*slot).name;
    // "N" stands until the log shows a match, and so is also the answer when the log is closed.
    QByteArray status = "N";
    if (call == "*" || call == "TEST")
        return status;
    if (!alertCall.isEmpty() && call == alertCall)
        alert = true;
    const bool contest = s.contestActive;
    // Outside a contest the first two characters stand for the call, "A1" for "A1B"; a contest
    // checks up to 10 characters, in effect the call itself.
    const QByteArray prefix = contest ? call.left(10) : (call.size() >= 3 ? call.left(2) : QByteArray("???"));
    if (!log_.table().isOpen())
        return status;
    const PrefixCheck check = checkPrefix(prefix, band, contest);
    if (!check.found) {
        announce("DX " + call.left(2), alert ? kSoundAlert : kSoundNew);
        return status;
    }
    status = check.status;
    const bool qslOnBand = check.qslOnBand;
    const QByteArray text = status + ' ' + prefix;
    // The alert sound comes before the others. Mode 1 stays silent for a worked prefix unless it
    // is an alert.
    if (alert)
        announce(text, kSoundAlert);
    else if ((mode == 3 || mode == 4) && qslOnBand)
        announce(text, kSoundQsld);
    else if (mode == 2 || mode == 3 || mode == 4)
        announce(text, kSoundWorked);
    return status;
}

} // namespace dx
