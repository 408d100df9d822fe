/*
 * Picks received lines by length and by a text at a fixed position, drops recent repeats and
 * appends the rest to the day's file. LurkLine runs these checks in that order and append() does
 * the file work, for the markers as well. A failed append switches Lurk off through setOn, which
 * emits only on a real change.
 */
#include "auto/LurkMonitor.h"

#include "auto/RecorderFiles.h"
#include "core/Station.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {
const char* const kFolder = "LurkFiles";
const char* const kExtension = ".LRK";
} // namespace

LurkMonitor::LurkMonitor(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
}

QString LurkMonitor::fileName() const
{
    return RecorderFiles::dailyPath(station_.stationDir, kFolder, station_.clock, kExtension);
}

void LurkMonitor::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    Q_EMIT stateChanged(on);
}

bool LurkMonitor::append(const QByteArray& text)
{
    // As for a capture: no station directory, no file (and no warning).
    if (station_.stationDir.isEmpty())
        return false;
    const QString path = fileName();
    QFile file(path);
    const QByteArray bytes = RecorderFiles::lineBytes(text);
    const bool written = RecorderFiles::makeFolderFor(path)
        && file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size()
        && file.flush();
    // close() comes before error() is read, so a failure while closing counts as well.
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return true;
    // Off before the warning is queued, so the lines after it add no more.
    setOn(false);
    RecorderFiles::warnLater(
        this, station_.prompter, QStringLiteral("Writing to ") + QDir::toNativeSeparators(path));
    return false;
}

void LurkMonitor::LurkToggle()
{
    const QByteArray marker = RecorderFiles::markerStart(station_.clock) + " Lurk TO DISK";
    if (on_) {
        // Off even when the stop marker fails: the operator asked for it.
        setOn(false);
        append(marker + " STOPPED");
    } else if (append(marker + " STARTED")) {
        setOn(true);
    }
}

bool LurkMonitor::qualifies(const QByteArray& line) const
{
    const Settings& s = station_.settings;
    // The line must be longer than the minimum; one of exactly that length is refused.
    if (line.size() <= s.minLengthOfLurkLine)
        return false;
    if (s.lurkTextPosition == 0)
        return true;
    if (s.lurkText.isEmpty() || s.lurkTextPosition < 0)
        return false;
    // The position counts from 1: with "R:" at position 1, indexOf must give 0. Only the first
    // occurrence counts, so an earlier one elsewhere rules the line out.
    return line.indexOf(s.lurkText) == s.lurkTextPosition - 1;
}

void LurkMonitor::LurkLine(const QByteArray& line)
{
    if (!on_ || !qualifies(line))
        return;
    // Repeats are compared on the first 255 bytes, but the whole line is written. A repeat does
    // not renew its slot; the oldest entry is overwritten next, slot 18 being followed by slot 0.
    const QByteArray kept = line.left(kSlotLength);
    if (std::find(ring_.begin(), ring_.end(), kept) != ring_.end())
        return;
    ring_[size_t(ringNext_)] = kept;
    ringNext_ = (ringNext_ + 1) % kRingSlots;
    append(line);
}
