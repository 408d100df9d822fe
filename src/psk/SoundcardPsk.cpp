/*
 * Drives a sound-card PSK modem for the program: user actions become calls on engine_, and the
 * engine's signals come back as status text, received characters and Qt signals. setRunning() is
 * the turning point, since a successful start writes the mode, AFC, squelch and receive frequency
 * into the engine, while the five connected handlers ignore whatever arrives when running_ is
 * false. AFC, net, FFT mode and data rate live in the station's settings, so this object and the
 * rest of the program see the same values. Calls outward go through hooks_, where each hook may be
 * unset and is tested before use.
 */
#include "psk/SoundcardPsk.h"

#include "core/Station.h"
#include "platform/Prompter.h"
#include "platform/WaitMs.h"
#include "psk/engine/PskMode.h"

#include <QTimer>
#include <algorithm>

namespace halvix::psk {

namespace {
    const QString kNotEnabled = QStringLiteral("PSK31 Not enabled");
    const QString kReceive = QStringLiteral("   Receive");
    const QString kTransmit = QStringLiteral("  Transmit");
    const QString kOverload = QStringLiteral("** Input Overload **");
    constexpr int kAfcPullMs = 1000;
    // The pause next to an abort: receive() waits before fnAbortTX(), setRunning(false) after it
    // and ahead of stopping the card.
    constexpr int kDropWaitMs = 200;
    // Counts the callsign only; the "de " in front of it comes on top.
    constexpr int kCwCallLength = 10;
} // namespace

SoundcardPsk::SoundcardPsk(Station& station, QObject* parent)
    : QObject(parent)
    , station_(station)
{
    connect(&engine_, &PskEngine::fftDataReady, this, &SoundcardPsk::onFrame);
    connect(&engine_, &PskEngine::characterReceived, this, &SoundcardPsk::onCharacter);
    connect(&engine_, &PskEngine::statusChanged, this, &SoundcardPsk::onStatus);
    connect(&engine_, &PskEngine::imdMeasured, this, &SoundcardPsk::onImd);
    connect(&engine_, &PskEngine::clockErrorMeasured, this, &SoundcardPsk::onClockError);
}

SoundcardPsk::~SoundcardPsk()
{
    // What the hooks reach may already be gone.
    hooks_ = {};
    // Still emits runningChanged(false) if the card was running, but calls no hook because they
    // were cleared first.
    stopSoundCard();
}

// A code without a case keeps its number in the text: 15 reads "PSK31 Undefined error: code 15".
QString SoundcardPsk::startErrorText(int code)
{
    switch (code) {
    case 10:
        return QStringLiteral("Memory allocation error");
    case 11:
        return QStringLiteral("Cannot open sound card");
    case 12:
        return QStringLiteral("Sound card failure");
    case 13:
        return QStringLiteral("Sound card already in use");
    case 14:
        return QStringLiteral("Tried to write and soundcard is not open");
    case 17:
        return QStringLiteral("Card doesn't support 16bit, 8000Hz, Mono format");
    case 21:
        return QStringLiteral("Sound card not present");
    case 3:
        return QStringLiteral("Error: Code 3");
    default:
        return QStringLiteral("PSK31 Undefined error: code %1").arg(code);
    }
}

QString SoundcardPsk::statusCodeText(int code)
{
    switch (code) {
    case 0:
        return kReceive;
    case 1:
        return kTransmit;
    case 2:
        return QStringLiteral("** CPU busy **");
    case 3:
        return QStringLiteral("Status change: Code 3");
    case 10:
    case 11:
    case 12:
    case 13:
        return startErrorText(code); // a failure while running reads as at the start
    default:
        return QStringLiteral("Undefined error: code %1").arg(code);
    }
}

QString SoundcardPsk::versionText() const
{
    // The first digit is the major version and the rest the minor one, so 123 would read "1.23".
    const QString digits = QString::number(engine_.fnGetDLLVersion());
    return QStringLiteral("PSKCORE.DLL version ") + digits.left(1) + QLatin1Char('.') + digits.mid(1);
}

QByteArray SoundcardPsk::cwIdText() const
{
    return "de " + station_.settings.myCallsign.left(kCwCallLength);
}

void SoundcardPsk::waitMs(int ms)
{
    if (hooks_.wait)
        hooks_.wait(ms);
    else
        WaitMs(ms);
}

// An unchanged text fires neither the signal nor the hook. status_ is stored first, so a listener
// that reads it back gets the new text.
void SoundcardPsk::setStatus(const QString& text)
{
    if (status_ == text)
        return;
    status_ = text;
    Q_EMIT statusTextChanged(status_);
    if (hooks_.statusChanged)
        hooks_.statusChanged();
}

// Records and announces the frequency without telling the engine. onFrame() passes in what the
// engine itself reported, so a caller that wants to retune must also call fnSetRXFrequency().
void SoundcardPsk::setReceiveFrequency(int hz)
{
    if (rxHz_ == hz)
        return;
    rxHz_ = hz;
    Q_EMIT receiveFrequencyChanged(hz);
}

void SoundcardPsk::setTransmitFrequency(int hz)
{
    if (txHz_ == hz)
        return;
    txHz_ = hz;
    Q_EMIT transmitFrequencyChanged(hz);
}

void SoundcardPsk::applyPtt()
{
    engine_.setSerialDevices(station_.settings.serialDevices);
    const int port = station_.settings.pskComPort;
    const int line = station_.settings.pskControl;
    // A port or line of 0 means no PTT line is chosen; the engine's port selection is then left
    // alone and no warning appears.
    if (port == 0 || line == 0)
        return;
    if (engine_.fnSetComPort(port, line) == 0)
        station_.prompter.warning(QStringLiteral("Error in COM port selection for PTT control"));
}

void SoundcardPsk::setUp()
{
    applyPtt();
    engine_.fnSetCWIDSpeed(std::clamp(station_.settings.cwidSpeed, 1, 4));
    bool ok = false;
    // Text that is not a whole number above zero falls back to 1000: " 1500 " gives 1500, while
    // "", "abc" and "-5" all give 1000.
    const int centre = station_.settings.centerFreq.trimmed().toInt(&ok);
    const int hz = ok && centre > 0 ? centre : 1000;
    setReceiveFrequency(hz);
    setTransmitFrequency(hz);
    squelch_ = std::clamp(station_.settings.persistentSquelchLevel, 0, 100);
    engine_.fnSetSquelchThreshold(squelch_, 1, 0);
    receive();
    Q_EMIT controlsChanged();
}

// The setters write each value back to the setting it came from. Only the rate can change on the
// way, because anything but 63 or 125 is stored as 31; setRate() also replaces station_.pskSpeed.
void SoundcardPsk::applyStoredSettings()
{
    engine_.fnSetCWIDSpeed(std::clamp(station_.settings.cwidSpeed, 1, 4));
    setRate(station_.settings.pskDataRate);
    setAfc(station_.settings.persistentAfc);
    setNet(station_.settings.persistentNet);
    setFftBox(station_.settings.fftMode);
    Q_EMIT controlsChanged();
}

void SoundcardPsk::prepareForPskMode()
{
    setUp();
    receive();
    deactivate();
    // deactivate() leaves the engine alone when running_ is already false, so this call catches an
    // engine that is running without it.
    stopSoundCard();
    // The rate the station is to work at (the stored rate, or the one a
    // spot asked for).
    setRate(station_.pskSpeed);
}

void SoundcardPsk::activate()
{
    setModulation(Bpsk);
    // Leftover text goes before the start, so it cannot be sent in the first over.
    clearTransmitBuffer();
    applyPtt();
    setRunning(true);
}

void SoundcardPsk::deactivate()
{
    setRunning(false);
    // The engine is off whatever the toggle showed.
    setStatus(kNotEnabled);
}

// The short way to stop: unlike setRunning(false) it does not abort an over, clear the spectrum or
// change the status text.
void SoundcardPsk::stopSoundCard()
{
    if (running_ || engine_.isRunning())
        engine_.fnStopSoundCard();
    if (running_) {
        running_ = false;
        if (hooks_.txEnabled)
            hooks_.txEnabled(false);
        Q_EMIT runningChanged(false);
    }
}

// Returns the state that results, which is false after a failed start. Asking for the present
// state does nothing and sends no signal.
bool SoundcardPsk::setRunning(bool on)
{
    if (on == running_)
        return running_;
    if (on) {
        const int rc = engine_.fnStartSoundCard(this, -1, 1);
        if (rc != 0) {
            // The toggle is released and nothing else is set up.
            if (rc == 3)
                setStatus(startErrorText(3));
            // Shown once the caller is through: a start from the mode switch
            // at start-up must not wait on the box.
            QMetaObject::invokeMethod(
                this, [this, rc] { station_.prompter.warning(startErrorText(rc)); }, Qt::QueuedConnection);
            // Sent although running_ was false all along, so that a toggle already shown as
            // pressed comes up again.
            Q_EMIT runningChanged(false);
            return false;
        }
        running_ = true;
        // Forgets an overload from the previous run, so the next overloaded frame counts as a new
        // one and saves the current status.
        overloaded_ = false;
        engine_.fnSetFFTMode(1, 100, fftBox() ? 0 : 1);
        engine_.fnSetRXPSKMode(modeCode(), 0);
        // A limit of 0 switches the engine's AFC off.
        engine_.fnSetAFCLimit(afc() ? station_.settings.afcRange : 0, 0);
        engine_.fnSetSquelchThreshold(squelch_, 1, 0);
        engine_.fnSetRXFrequency(rxHz_, 0, 0);
        std::fill(fft_.begin(), fft_.end(), 0);
        setStatus(kReceive);
        if (hooks_.txEnabled)
            hooks_.txEnabled(true);
        Q_EMIT runningChanged(true);
        return true;
    }
    setStatus(kNotEnabled);
    // An over in progress is wound up first: button released, unsent text dropped, transmission
    // aborted, then a short wait before the card stops.
    if (station_.transmitting) {
        if (hooks_.txButton)
            hooks_.txButton(false);
        if (engine_.fnGetTXCharsRemaining() > 0)
            engine_.fnClearTXBuffer();
        engine_.fnAbortTX();
        waitMs(kDropWaitMs);
    }
    engine_.fnStopSoundCard();
    running_ = false;
    std::fill(fft_.begin(), fft_.end(), 0);
    level_ = 0;
    if (hooks_.txEnabled)
        hooks_.txEnabled(false);
    Q_EMIT runningChanged(false);
    // One more frame after the clearing lets a view draw the empty spectrum and the zero level.
    Q_EMIT frame();
    return false;
}

// Settles the transmit frequency without starting the over, so it comes before fnStartTX(). With
// receive at 1200 and transmit at 1000, net moves transmit to 1200; without net it stays at 1000.
void SoundcardPsk::startTransmitting()
{
    if (net())
        setTransmitFrequency(rxHz_);
    engine_.fnSetTXFrequency(txHz_);
}

void SoundcardPsk::sendLine(const QByteArray& text)
{
    // A stopped engine would hold the text for an over that never starts,
    // and the TX button would stay down with nothing to release it.
    if (!running_)
        return;
    startTransmitting();
    if (hooks_.txButton && !station_.transmitting)
        hooks_.txButton(true);
    engine_.fnStartTX(modeCode());
    // The cast keeps bytes above 127 positive: 0xE9 goes out as 233, not as -23 where char is
    // signed.
    for (const char c : text)
        engine_.fnSendTXCharacter(uchar(c), 0);
}

// Keys 3 and 9 are turned into codes 1 and 2 and sent with a second argument of 1, where ordinary
// text has 0. This only queues characters; it does not start an over.
void SoundcardPsk::sendTypedCharacter(char key)
{
    if (!running_)
        return;
    switch (key) {
    case 3:
        engine_.fnSendTXCharacter(1, 1);
        break;
    case 9:
        engine_.fnSendTXCharacter(2, 1);
        break;
    case '\r':
        // Other PSK programs start a new line on the line feed.
        engine_.fnSendTXCharacter('\r', 0);
        engine_.fnSendTXCharacter('\n', 0);
        break;
    default:
        engine_.fnSendTXCharacter(uchar(key), 0);
        break;
    }
}

void SoundcardPsk::transmit()
{
    if (!running_)
        return;
    startTransmitting();
    engine_.fnStartTX(modeCode());
}

// Ends the over in one of two ways. With nothing left to send the engine is asked to stop;
// otherwise the waiting text is discarded and the over aborted after a pause. Use stopAtEnd() to
// keep the waiting text.
void SoundcardPsk::receive()
{
    if (engine_.fnGetTXCharsRemaining() == 0) {
        engine_.fnStopTX();
        return;
    }
    engine_.fnClearTXBuffer();
    waitMs(kDropWaitMs);
    engine_.fnAbortTX();
    // An over aborted before it began reports no end of its own.
    if (station_.transmitting && hooks_.txButton)
        hooks_.txButton(false);
}

// Neither clears the waiting characters nor aborts, unlike receive().
void SoundcardPsk::stopAtEnd()
{
    engine_.fnStopTX();
}

void SoundcardPsk::clearTransmitBuffer()
{
    if (engine_.fnGetTXCharsRemaining() > 0)
        engine_.fnClearTXBuffer();
}

void SoundcardPsk::cwIdentification()
{
    // Held in a local because constData() points into it; the bytes must stay alive while the
    // engine is called.
    const QByteArray text = cwIdText();
    engine_.fnSetCWIDString(text.constData());
    engine_.fnStartTX(PskMode::kCwIdCode);
    receive();
}

void SoundcardPsk::stepReceive(int delta)
{
    // Steps from the engine's own frequency, since AFC may have moved it, and stops at 0: a step
    // of -10 from 5 gives 0.
    const int hz = std::max(0, engine_.fnGetRXFrequency(0) + delta);
    engine_.fnSetRXFrequency(hz, 0, 0);
    setReceiveFrequency(hz);
}

void SoundcardPsk::stepTransmit(int delta)
{
    setTransmitFrequency(std::max(0, txHz_ + delta));
    engine_.fnSetTXFrequency(txHz_);
}

// Only the left button retunes. Either button starts the AFC pull when AFC is off, and either
// stops the automatic modes.
void SoundcardPsk::clickTune(int hz, bool leftButton)
{
    if (leftButton) {
        setReceiveFrequency(std::max(0, hz));
        engine_.fnSetRXFrequency(rxHz_, 0, 0);
    }
    if (!afc()) {
        // Without AFC the click is rarely exact: let the AFC pull the
        // receiver onto the signal for a second, then hold it there. A
        // timer rather than a wait, so the window stays responsive.
        engine_.fnSetAFCLimit(station_.settings.afcRange, 0);
        // Each click takes a new number, which makes older timers void. If clicks 5 and 6 come 400
        // ms apart, the timer of 5 finds 6 and does nothing, so the second click gets its full
        // second.
        const int generation = ++afcPullGeneration_;
        QTimer::singleShot(kAfcPullMs, this, [this, generation] {
            if (generation != afcPullGeneration_ || afc())
                return;
            engine_.fnSetAFCLimit(0, 0);
            // Takes over the frequency the pull ended on, which may differ from the one clicked.
            setReceiveFrequency(engine_.fnGetRXFrequency(0));
        });
    }
    if (hooks_.stopAutomaticModes)
        hooks_.stopAutomaticModes();
}

void SoundcardPsk::tuneTo(int hz)
{
    clickTune(hz, true);
    // Copies the clicked frequency, before any AFC pull has finished; startTransmitting() copies
    // the receive frequency again when an over begins.
    if (net()) {
        setTransmitFrequency(rxHz_);
        engine_.fnSetTXFrequency(txHz_);
    }
}

bool SoundcardPsk::afc() const
{
    return station_.settings.persistentAfc;
}

void SoundcardPsk::setAfc(bool on)
{
    station_.settings.persistentAfc = on;
    ++afcPullGeneration_; // a pending pull no longer applies
    engine_.fnSetAFCLimit(on ? station_.settings.afcRange : 0, 0);
}

bool SoundcardPsk::net() const
{
    return station_.settings.persistentNet;
}

// The engine is not told: net is read when an over starts and in tuneTo().
void SoundcardPsk::setNet(bool on)
{
    station_.settings.persistentNet = on;
}

bool SoundcardPsk::fftBox() const
{
    return station_.settings.fftMode;
}

void SoundcardPsk::setFftBox(bool on)
{
    station_.settings.fftMode = on;
    // The last argument is inverted: 0 with the box on, 1 with it off, as in setRunning().
    engine_.fnSetFFTMode(1, 100, on ? 0 : 1);
}

// Returns the level after limiting, so the caller can show what was really set.
int SoundcardPsk::squelchFromMeter(int x)
{
    squelch_ = std::clamp(x, kMinSquelch, kMaxSquelch);
    engine_.fnSetSquelchThreshold(squelch_, 1, 0);
    return squelch_;
}

int SoundcardPsk::rate() const
{
    return station_.pskSpeed == 63 || station_.pskSpeed == 125 ? station_.pskSpeed : 31;
}

// The rate adds an offset to the modulation's number: a modulation numbered 1 gives 1 at rate 31,
// 9 at 63 and 17 at 125.
int SoundcardPsk::modeCode() const
{
    const int r = rate();
    return int(modulation_) + (r == 63 ? 8 : r == 125 ? 16 : 0);
}

// The log's mode: the rate's name for BPSK, "QPSK" for either sideband.
static QByteArray logMode(SoundcardPsk::Modulation m, int rate)
{
    if (m != SoundcardPsk::Bpsk)
        return "QPSK";
    return rate == 125 ? "PSK125" : rate == 63 ? "PSK63" : "PSK31";
}

void SoundcardPsk::setModulation(Modulation m)
{
    modulation_ = m;
    station_.pskLogMode = logMode(modulation_, rate());
    if (hooks_.logModeText)
        hooks_.logModeText(station_.pskLogMode);
    engine_.fnSetRXPSKMode(modeCode(), 0);
    Q_EMIT controlsChanged();
}

void SoundcardPsk::setRate(int baud)
{
    const int r = baud == 63 || baud == 125 ? baud : 31;
    station_.settings.pskDataRate = r;
    // Must be stored before modeCode() is called below, because modeCode() reads the rate from
    // here.
    station_.pskSpeed = r;
    station_.pskLogMode = logMode(modulation_, r);
    if (hooks_.logModeText)
        hooks_.logModeText(station_.pskLogMode);
    engine_.fnSetRXPSKMode(modeCode(), 0);
    if (hooks_.statusChanged)
        hooks_.statusChanged();
    Q_EMIT controlsChanged();
}

void SoundcardPsk::rewind()
{
    if (running_)
        engine_.fnRewindInput(99);
}

void SoundcardPsk::setFetchLastBin(int bin)
{
    fetchLast_ = std::clamp(bin, 0, kFftBins - 1);
}

void SoundcardPsk::onFrame(int rxHz, int level)
{
    if (!running_)
        return;
    // One call does both jobs: it fills fft_ up to the chosen bin and reports an input overload by
    // a non-zero result.
    const bool overload = engine_.fnGetFFTData(fft_.data(), 0, fetchLast_) != 0;
    // Steady while the input overloads; the status it covered comes back.
    if (overload && !overloaded_) {
        statusBeforeOverload_ = status_;
        overloaded_ = true;
        setStatus(kOverload);
    } else if (!overload && overloaded_) {
        overloaded_ = false;
        // The saved text can be empty, because a clock error of 0 blanks the status; the receive
        // text then takes its place.
        setStatus(statusBeforeOverload_.isEmpty() ? kReceive : statusBeforeOverload_);
    }
    level_ = level;
    setReceiveFrequency(rxHz);
    Q_EMIT frame();
}

// Passes on backspace, line feed, carriage return and codes 32 to 255, one byte at a time; other
// codes are dropped.
void SoundcardPsk::onCharacter(int code)
{
    if (!running_)
        return;
    if (code == 8 || code == 10 || code == 13 || (code >= 32 && code <= 255)) {
        if (hooks_.received)
            hooks_.received(QByteArray(1, char(code)));
    }
}

// Code 0 releases the TX button, and 1 to 3 change only the text. Codes 10 to 13 mean the engine
// has stopped, while other codes give a warning and leave running_ set.
void SoundcardPsk::onStatus(int code)
{
    if (!running_)
        return;
    const QString text = statusCodeText(code);
    // Only the receive and transmit texts wait behind the overload notice; an error text replaces
    // it at once.
    if (overloaded_ && (code == 0 || code == 1))
        statusBeforeOverload_ = text; // shown again when the overload ends
    else
        setStatus(text);
    if (code == 0) {
        if (hooks_.txButton)
            hooks_.txButton(false);
        return;
    }
    if (code == 1 || code == 2 || code == 3)
        return;
    if (code < 10 || code > 13) {
        station_.prompter.warning(text);
        return;
    }
    // The engine has stopped on this error: so does the toggle.
    running_ = false;
    // The state is settled before the hooks, the signal and the warning, so whoever reacts to them
    // already finds the modem stopped.
    overloaded_ = false;
    if (station_.transmitting && hooks_.txButton)
        hooks_.txButton(false);
    if (hooks_.txEnabled)
        hooks_.txEnabled(false);
    Q_EMIT runningChanged(false);
    station_.prompter.warning(text);
}

void SoundcardPsk::onImd(int imdDb, int quality)
{
    if (!running_)
        return;
    // A quality above 99 blanks the reading; otherwise -25 is shown as "-25dB".
    const QString text = quality > 99 ? QString() : QString::number(imdDb) + QStringLiteral("dB");
    if (text == imd_)
        return;
    imd_ = text;
    Q_EMIT imdTextChanged(imd_);
}

// A reading during an overload is dropped, not kept for later. A value of 0 empties the status
// line.
void SoundcardPsk::onClockError(int ppm)
{
    if (!running_ || overloaded_)
        return;
    setStatus(ppm != 0 ? QStringLiteral("Clk Err: %1ppm").arg(ppm) : QString());
}

} // namespace halvix::psk
