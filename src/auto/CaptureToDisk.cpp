/*
 * Appends received lines and stamped markers to one QFile that stays open from start to stop.
 * CaptureStart and CaptureStop do the file work; the toggle, the automatic triggers and pause and
 * resume go through them. running_ stands for an open file whose start marker has been written,
 * and setRunning both changes it and emits the signal. Lines and notes go through write(), which
 * ends the capture through fail() at the first error.
 */
#include "auto/CaptureToDisk.h"

#include "auto/RecorderFiles.h"
#include "core/Station.h"

#include <QDir>

namespace {
const char* const kFolder = "CaptureFiles";
const char* const kExtension = ".RUN";
} // namespace

CaptureToDisk::CaptureToDisk(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
}

CaptureToDisk::~CaptureToDisk()
{
    // The marker goes out without setRunning or warnLater, so a capture ended here emits no signal
    // and reports no write error.
    if (running_) {
        file_.write(
            RecorderFiles::lineBytes(RecorderFiles::markerStart(station_.clock) + " CAPTURE TO DISK STOPPED")
            + "\r\n");
        file_.close();
    }
}

QString CaptureToDisk::fileName() const
{
    if (running_)
        return file_.fileName();
    return RecorderFiles::dailyPath(station_.stationDir, kFolder, station_.clock, kExtension);
}

void CaptureToDisk::setRunning(bool on)
{
    if (running_ == on)
        return;
    // Changed before the signal, so a slot that asks running() gets the new state.
    running_ = on;
    Q_EMIT stateChanged(on);
}

bool CaptureToDisk::CaptureStart()
{
    if (running_)
        return true;
    // A station without a directory (a test of something else) has no place
    // for its files; the working directory is nobody's to write in.
    if (station_.stationDir.isEmpty())
        return false;
    const QString path = RecorderFiles::dailyPath(station_.stationDir, kFolder, station_.clock, kExtension);
    file_.setFileName(path);
    const QByteArray marker
        = RecorderFiles::lineBytes(RecorderFiles::markerStart(station_.clock) + " CAPTURE TO DISK STARTED");
    // The chain stops at the first step that fails, and a marker written short counts as a
    // failure.
    const bool opened = RecorderFiles::makeFolderFor(path)
        && file_.open(QIODevice::WriteOnly | QIODevice::Append) && file_.write(marker) == marker.size()
        && file_.flush();
    if (!opened) {
        // The file may be open already when the marker fails, so it is closed here; running_ is
        // still false and no signal goes out.
        file_.close();
        RecorderFiles::warnLater(
            this, station_.prompter, QStringLiteral("Opening ") + QDir::toNativeSeparators(path));
        return false;
    }
    setRunning(true);
    return true;
}

void CaptureToDisk::CaptureStop()
{
    if (!running_)
        return;
    const QString name = QDir::toNativeSeparators(file_.fileName());
    const QByteArray marker
        = RecorderFiles::lineBytes(RecorderFiles::markerStart(station_.clock) + " CAPTURE TO DISK STOPPED")
        + "\r\n";
    const bool written = file_.write(marker) == marker.size() && file_.flush();
    file_.close();
    // Asked after close(), because closing can fail even when the marker was written and flushed.
    const bool closed = file_.error() == QFileDevice::NoError;
    setRunning(false);
    if (!written)
        RecorderFiles::warnLater(this, station_.prompter, QStringLiteral("Writing to ") + name);
    else if (!closed)
        RecorderFiles::warnLater(this, station_.prompter, QStringLiteral("Closing ") + name);
}

void CaptureToDisk::CaptureToggle()
{
    if (running_)
        CaptureStop();
    else
        CaptureStart();
}

bool CaptureToDisk::write(const QByteArray& bytes)
{
    // write() may only fill QFile's buffer, so a full disk can show first in flush().
    if (file_.write(bytes) == bytes.size() && file_.flush())
        return true;
    fail(QStringLiteral("Writing to "));
    return false;
}

void CaptureToDisk::fail(const QString& what)
{
    // Stopped before the warning is even queued: the lines that follow find
    // the capture off, so there is one warning however fast they come.
    const QString name = QDir::toNativeSeparators(file_.fileName());
    file_.close();
    setRunning(false);
    RecorderFiles::warnLater(this, station_.prompter, what + name);
}

void CaptureToDisk::CaptureLine(const QByteArray& line)
{
    if (running_)
        write(RecorderFiles::lineBytes(line));
}

void CaptureToDisk::note(const QByteArray& text)
{
    if (running_)
        write(RecorderFiles::lineBytes(RecorderFiles::markerStart(station_.clock) + text));
}

void CaptureToDisk::automaticStart(const QByteArray& firstLine)
{
    if (!station_.settings.autoCaptureToDisk || running_)
        return;
    if (CaptureStart() && !firstLine.isEmpty())
        CaptureLine(firstLine);
}

void CaptureToDisk::automaticStop()
{
    if (station_.settings.autoCaptureToDisk)
        CaptureStop();
}

void CaptureToDisk::automaticNote(const QByteArray& text)
{
    // CaptureStart also returns true for a running capture, so the note joins that one; a capture
    // started here stays on afterwards.
    if (station_.settings.autoCaptureToDisk && CaptureStart())
        note(text);
}

void CaptureToDisk::pause()
{
    // Without a running capture paused_ is left alone, so resume() does not start one that was off
    // before the pause.
    if (!running_)
        return;
    CaptureStop();
    paused_ = true;
}

void CaptureToDisk::resume()
{
    if (!paused_)
        return;
    // Cleared first, so a restart that fails is not tried again by the next resume().
    paused_ = false;
    CaptureStart();
}
