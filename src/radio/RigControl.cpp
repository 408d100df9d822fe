/*
 * Turns tuning, mode and VFO requests into commands for one radio family, over a serial port or
 * rigctld, and carries the radio's answers back to the windows. OpenRadioPort comes first: it
 * fixes the family and opens the link, and until active() holds no command goes out. Tuning starts
 * a pause, after which RequestRadioFrequency asks for the frequency. The answer arrives through
 * the family's receiver or the rigctld client and ends in show(), which updates the current
 * frequency and the selected memory's caption and tells the listeners. A silence timer watches
 * over unanswered requests.
 */
#include "radio/RigControl.h"

#include "core/CommMode.h"
#include "core/SerialDevices.h"
#include "core/Station.h"
#include "platform/TncLink.h"
#include "radio/RadioTexts.h"

#include <cmath>
#include <utility>

namespace {

// Kilohertz texts for memories whose stored caption is blank; entry 0 belongs to memory 1.
const char* const kDefaultCaptions[RigControl::kMemories] = { "14070.1", "14226.0", "14234.1", "7070.1",
    "21070.1", "21080.1", "28120.1", "14020.1", "14030.1", "14040.1" };

// The mode a communication mode asks of the radio. SSB (mode 11) keeps
// its own and no button shows it.
enum class Wanted { Lsb, Usb, Cw, Fm, Rtty, Ssb };

Wanted wantedMode(const Station& s, CommMode m)
{
    switch (m) {
    case CommMode::PacketVhf:
        return Wanted::Fm;
    case CommMode::Psk:
        return Wanted::Usb;
    case CommMode::Cw:
        // A PK-900 sending MCW keys audio: the radio stays in LSB.
        return s.tncModel == TncModel::PK900 && s.settings.pk900Mcw ? Wanted::Lsb : Wanted::Cw;
    case CommMode::Ssb:
        return Wanted::Ssb;
    case CommMode::Fm:
        return Wanted::Fm;
    case CommMode::Usb:
        return Wanted::Usb;
    case CommMode::Baudot:
        return Wanted::Rtty; // the family decides between RTTY and LSB
    // A mode without a case of its own puts the radio in LSB.
    default:
        return Wanted::Lsb;
    }
}

// The uchar cast keeps bytes above 0x7F from turning negative: 0xFE 0x0A gives "FE 0A T ".
QString hexLine(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes)
        out += QStringLiteral("%1 ").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    return out + QStringLiteral("T ");
}

} // namespace

RigControl::RigControl(Station& station, TncLink& port, QObject* parent)
    : QObject(parent)
    , station_(station)
    , port_(port)
{
    // The pauses are the radio's settling times: a coarse timer may cut them short.
    readBack_.setTimerType(Qt::PreciseTimer);
    secondRead_.setTimerType(Qt::PreciseTimer);
    readBack_.setSingleShot(true);
    readBack_.setInterval(kReadBackMs);
    connect(&readBack_, &QTimer::timeout, this, &RigControl::RequestRadioFrequency);
    secondRead_.setSingleShot(true);
    connect(&secondRead_, &QTimer::timeout, this, &RigControl::sendRead);
    silence_.setSingleShot(true);
    silence_.setInterval(kSilenceMs);
    // Warns once per silence: silentWarned_ stays set until show() gets a frequency or the port is
    // opened again. A timeout after the link went down says nothing, as portLost reports that
    // case.
    connect(&silence_, &QTimer::timeout, this, [this] {
        if (silentWarned_ || !active())
            return;
        silentWarned_ = true;
        Q_EMIT silentChanged(true);
        if (hooks_.notice)
            hooks_.notice(QStringLiteral("The radio does not answer: is it switched on?"));
    });
    connect(&port_, &TncLink::bytesReceived, this, &RigControl::bytesReceived);
    connect(&port_, &TncLink::linkLost, this, &RigControl::portLost);
    // Hamlib's answers join the serial families here, so memories and the silence watch work alike
    // for all.
    connect(&rigctld_, &RigctldClient::frequencyRead, this, [this](qint64 hz) { show(hz); });
    connect(&rigctld_, &RigctldClient::sent, this,
        [this](const QByteArray& line) { Q_EMIT dialogue(QString::fromLatin1(line)); });
    // The connection completes long after OpenRadioPort has returned, so this is where a Hamlib
    // radio becomes active and gets its first read. Clearing lostWarned_ lets a later loss be told
    // again.
    connect(&rigctld_, &RigctldClient::connected, this, [this] {
        lostWarned_ = false;
        Q_EMIT activeChanged(true);
        RequestRadioFrequency();
    });
    connect(&rigctld_, &RigctldClient::disconnected, this, [this](const QString& reason) {
        if (family_ == Family::Hamlib)
            portLost(reason);
    });
}

RigControl::~RigControl() = default;

// Case and outer spaces in the setting don't matter; any text but the three names selects no
// radio.
void RigControl::SelectRadioType()
{
    const QByteArray type = station_.settings.radio.trimmed().toUpper();
    family_ = type == "KENWOOD" ? Family::Kenwood
        : type == "ICOM"        ? Family::Icom
        : type == "HAMLIB"      ? Family::Hamlib
                                : Family::None;
    icom_.setRadioAddress(quint8(station_.settings.icomAddress));
}

// A serial family needs both a configured port and an open one. A rigctld connection still being
// set up does not count.
bool RigControl::active() const
{
    switch (family_) {
    case Family::Kenwood:
    case Family::Icom:
        return station_.settings.radioPort != 0 && port_.isOpen();
    case Family::Hamlib:
        return rigctld_.isConnected();
    case Family::None:
        break;
    }
    return false;
}

void RigControl::OpenRadioPort()
{
    // Closing must precede SelectRadioType: closeRadioPort asks active(), which judges the old
    // link by the old family.
    closeRadioPort();
    SelectRadioType();
    // Drops what the receivers hold from the previous link, so that it can't mix with the new
    // radio's answers.
    kenwood_.reset();
    icom_.reset();
    silentWarned_ = false;
    lostWarned_ = false;
    const Settings& s = station_.settings;
    if (family_ == Family::Hamlib) {
        RigctldClient::Address address;
        if (!RigctldClient::parseAddress(QString::fromLatin1(s.rigctldAddress), address)) {
            if (hooks_.warning)
                hooks_.warning(QStringLiteral("Warning, Error opening Radio Port"));
            return;
        }
        // Returns without activeChanged, since the connected handler emits it once rigctld
        // accepts.
        rigctld_.connectTo(address);
        return;
    }
    if (family_ == Family::None || s.radioPort == 0)
        return;
    TncLink::Settings ps;
    ps.device = serialDevicePath(station_, s.radioPort);
    ps.bitRate = s.radioBaudRate;
    // Unexpected settings fall back to 8 data bits, 1 stop bit and no parity.
    ps.dataBits = s.radioDataBits == 7 ? 7 : 8;
    ps.stopBits = s.radioStopBits == 2 ? 2 : 1;
    ps.parity = s.radioParity == "O" ? 'O' : s.radioParity == "E" ? 'E' : 'N';
    if (ps.device.isEmpty() || !port_.open(ps)) {
        port_.close();
        if (hooks_.warning)
            hooks_.warning(QStringLiteral("Warning, Error opening Radio Port"));
    }
    // Emitted after a failed open too, with false, so the listeners always learn the outcome.
    Q_EMIT activeChanged(active());
}

void RigControl::closeRadioPort()
{
    readBack_.stop();
    secondRead_.stop();
    silence_.stop();
    // Taken before the links close, because afterwards active() is false and the change could not
    // be told.
    const bool was = active();
    port_.close();
    rigctld_.close();
    if (was)
        Q_EMIT activeChanged(false);
}

void RigControl::portLost(const QString& reason)
{
    // The timers stop first, so no read or silence warning follows for a link that is gone. The
    // notice comes once per loss, while activeChanged(false) is emitted on each call.
    readBack_.stop();
    secondRead_.stop();
    silence_.stop();
    Q_EMIT activeChanged(false);
    if (lostWarned_)
        return;
    lostWarned_ = true;
    if (hooks_.notice)
        hooks_.notice(QStringLiteral("The radio port closed: ") + reason);
}

// Serial families only; rigctld commands reach the dialogue through the client's sent signal. Icom
// frames are binary and so shown in hex, the rest as text.
void RigControl::send(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !port_.isOpen())
        return;
    port_.write(bytes);
    Q_EMIT dialogue(family_ == Family::Icom ? hexLine(bytes) : QString::fromLatin1(bytes));
}

void RigControl::tuneHz(radio::Hertz hz)
{
    if (!active() || !radio::isShowableFrequency(hz))
        return;
    switch (family_) {
    case Family::Kenwood:
        send(radio::kenwood::setFrequency(vfo_, hz));
        break;
    case Family::Icom:
        send(radio::icom::setFrequency(icom_.radioAddress(), hz));
        break;
    case Family::Hamlib:
        rigctld_.setFrequency(hz);
        break;
    case Family::None:
        return;
    }
    // Starting again restarts the pause, so several quick tunings lead to a single read, 500 ms
    // after the last.
    readBack_.start();
}

void RigControl::TuneRadio(double kHz)
{
    if (!std::isfinite(kHz) || kHz <= 0)
        return;
    // Rounding matters because a decimal kHz value is rarely exact in binary: 14070.1 must become
    // 14070100 Hz, where truncation could lose a hertz.
    tuneHz(std::llround(kHz * 1000.0));
}

// Tunes and gives the next memory in the ring to this frequency. The caption is written at once
// from the requested value, then replaced by show() when the read-back arrives.
void RigControl::TuneRadioToMemory(double kHz)
{
    if (!active())
        return;
    TuneRadio(kHz);
    selectedMemory_ = ring_;
    memoryOnce_ = true;
    if (std::isfinite(kHz) && kHz > 0) {
        station_.settings.tb[size_t(ring_ - 1)] = radio::memoryCaption(std::llround(kHz * 1000.0)).toLatin1();
        Q_EMIT memoryChanged(ring_);
    }
    // Memories count from 1: 3 goes to 4, and 10 wraps to 1.
    ring_ = ring_ % kMemories + 1;
}

void RigControl::RequestRadioFrequency()
{
    if (!active())
        return;
    switch (family_) {
    case Family::Kenwood:
        // The receiver is told of a new request here and not in sendRead, because handle() also
        // uses sendRead to repeat a request already counted.
        kenwood_.requestSent();
        sendRead();
        break;
    case Family::Icom:
        // Some radios miss the first read after a command: it goes twice.
        sendRead();
        // A negative delay becomes 0, as a QTimer interval must not be negative.
        secondRead_.start(std::max(0, station_.settings.radioDelay));
        break;
    case Family::Hamlib:
        rigctld_.requestFrequency();
        break;
    case Family::None:
        return;
    }
    armSilenceWatch();
}

void RigControl::sendRead()
{
    if (family_ == Family::Kenwood)
        send(radio::kenwood::readFrequency(vfo_));
    else if (family_ == Family::Icom)
        send(radio::icom::readFrequency(icom_.radioAddress()));
}

// A running watch is not restarted: with a read each second, restarting would push the 3000 ms
// limit ahead forever and a silent radio would never be noticed.
void RigControl::armSilenceWatch()
{
    if (!silence_.isActive())
        silence_.start();
}

// Feeds the receiver of the current family, which may return no event, or several, for one chunk
// of bytes.
void RigControl::bytesReceived(const QByteArray& bytes)
{
    if (family_ == Family::Kenwood)
        handle(kenwood_.feed(bytes));
    else if (family_ == Family::Icom)
        handle(icom_.feed(bytes));
}

void RigControl::handle(const radio::RadioEvents& events)
{
    for (const radio::RadioEvent& e : events) {
        if (e.kind == radio::RadioEvent::Kind::RequestAgain)
            sendRead();
        else
            show(e.hz);
    }
}

// The single end point for frequencies read from the radio. An answer ends the silence watch and,
// if the operator had been warned, takes the warning back.
void RigControl::show(radio::Hertz hz)
{
    silence_.stop();
    if (silentWarned_) {
        silentWarned_ = false;
        Q_EMIT silentChanged(false);
        if (hooks_.notice)
            hooks_.notice(QStringLiteral("The radio answers again"));
    }
    // Set before the signals below, so a slot that calls currentHz() or frequencyText() gets the
    // new value.
    currentHz_ = hz;
    if (selectedMemory_ > 0) {
        station_.settings.tb[size_t(selectedMemory_ - 1)] = radio::memoryCaption(hz).toLatin1();
        Q_EMIT memoryChanged(selectedMemory_);
        // A spot's memory takes its read-back once; a later turn of the knob
        // must not overwrite it.
        if (std::exchange(memoryOnce_, false))
            selectedMemory_ = 0;
    }
    Q_EMIT frequencyShown(hz);
}

QString RigControl::frequencyText() const
{
    return radio::frequencyText(currentHz_);
}

// An index outside 1..10 deselects. A memory chosen here follows every frequency read until the
// selection changes, unlike one from TuneRadioToMemory, hence the cleared flag.
void RigControl::selectMemory(int index)
{
    selectedMemory_ = index >= 1 && index <= kMemories ? index : 0;
    memoryOnce_ = false;
}

QString RigControl::memoryCaption(int index) const
{
    if (index < 1 || index > kMemories)
        return {};
    const QByteArray& stored = station_.settings.tb[size_t(index - 1)];
    return stored.trimmed().isEmpty() ? QString::fromLatin1(kDefaultCaptions[index - 1])
                                      : QString::fromLatin1(stored.trimmed());
}

void RigControl::SetRadioMode(CommMode mode)
{
    Wanted w = wantedMode(station_, mode);
    // RTTY is kept only for an Icom with icomFsk set; otherwise Baudot runs in LSB.
    if (w == Wanted::Rtty && !(family_ == Family::Icom && station_.settings.icomFsk))
        w = Wanted::Lsb;
    switch (w) {
    case Wanted::Lsb:
        setMode(radio::RadioMode::Lsb);
        return;
    case Wanted::Usb:
        setMode(radio::RadioMode::Usb);
        return;
    case Wanted::Cw:
        setMode(radio::RadioMode::Cw);
        return;
    case Wanted::Fm:
        setMode(radio::RadioMode::Fm);
        return;
    case Wanted::Rtty:
        setMode(radio::RadioMode::Rtty);
        return;
    // Sends directly instead of through setMode, so mode_ and the buttons stay as they were.
    case Wanted::Ssb:
        // The radio keeps its sideband; an Icom is put in LSB as for any other mode.
        if (active() && family_ == Family::Icom)
            send(radio::icom::setMode(icom_.radioAddress(), radio::RadioMode::Lsb));
        return;
    }
}

void RigControl::setMode(radio::RadioMode mode)
{
    // Recorded and shown before the active() check, so the buttons follow the choice even with no
    // radio connected.
    mode_ = mode;
    Q_EMIT modeShown(mode);
    if (!active())
        return;
    switch (family_) {
    case Family::Kenwood:
        send(radio::kenwood::setMode(mode));
        break;
    case Family::Icom:
        send(radio::icom::setMode(icom_.radioAddress(), mode));
        break;
    case Family::Hamlib: {
        // Indexed by RadioMode, so the order must match that enum: Rtty is 3 and gives "RTTY".
        static const char* const names[] = { "LSB", "USB", "CW", "RTTY", "FM" };
        rigctld_.setMode(names[int(mode)]);
        break;
    }
    case Family::None:
        break;
    }
}

void RigControl::selectVfo(radio::Vfo vfo)
{
    // Kept even when inactive, since later Kenwood commands name this VFO.
    vfo_ = vfo;
    if (!active())
        return;
    if (family_ == Family::Kenwood)
        send(radio::kenwood::selectVfo(vfo));
    else if (family_ == Family::Icom)
        send(radio::icom::selectVfo(icom_.radioAddress(), vfo));
    else if (family_ == Family::Hamlib)
        rigctld_.selectVfo(vfo == radio::Vfo::B ? 'B' : 'A');
    // The other VFO may stand on another frequency, so it is read at once.
    RequestRadioFrequency();
}

void RigControl::memoryMode()
{
    if (!active())
        return;
    if (family_ == Family::Kenwood)
        send(radio::kenwood::memoryMode());
    else if (family_ == Family::Icom)
        send(radio::icom::memoryMode(icom_.radioAddress()));
    else if (family_ == Family::Hamlib)
        rigctld_.memoryMode();
}

void RigControl::scan(bool on)
{
    if (!active())
        return;
    if (family_ == Family::Kenwood)
        send(radio::kenwood::scan(on));
    else if (family_ == Family::Icom)
        send(radio::icom::scan(icom_.radioAddress(), on));
    else if (family_ == Family::Hamlib)
        rigctld_.scan(on);
}

// Kenwood and Icom only; with Hamlib nothing is sent.
void RigControl::speakFrequency()
{
    if (!active())
        return;
    if (family_ == Family::Kenwood)
        send(radio::kenwood::speakFrequency());
    else if (family_ == Family::Icom)
        send(radio::icom::speakFrequency(icom_.radioAddress()));
}

void RigControl::identify()
{
    if (active() && family_ == Family::Kenwood)
        send(radio::kenwood::identify());
}

void RigControl::manualCommand(const QString& text)
{
    if (active() && family_ == Family::Kenwood)
        send(radio::kenwood::manualCommand(text));
}

// Driven from outside once a second; without an active radio the request does nothing.
void RigControl::perSecond()
{
    if (following)
        RequestRadioFrequency();
}
