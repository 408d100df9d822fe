#pragma once
#include <QByteArray>
#include <QObject>
#include <functional>

struct Station;
class Transmitter;
class TncDriver;
class KeyOperations;
class FileTransfer;
class PacketConnect;
class CaptureToDisk;
enum class CommMode : int;

// The station on the air without typing: a single CQ, an automatic CQ
// repeated until somebody answers, a call to a station (and its retry), a
// QRZ and selective-call monitoring. They compose their texts from the own
// call, the CQ settings and the mode's end-of-over and end-of-CQ texts, and
// drive the link state; the line dispatcher sees the answers.
class AutoModes final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int soundIndex)> playSound;
        std::function<void(const QByteArray& call)> setCurrentCall;
        // AMTOR calls go out from AMTOR Standby.
        std::function<void(CommMode mode)> selectMode;
    };

    // The wait between automatic CQs when none is set.
    static constexpr int kDefaultWaitSeconds = 60;

    AutoModes(Station& station, Transmitter& transmitter, TncDriver& driver, KeyOperations& keys,
        FileTransfer& transfer, PacketConnect& connect, CaptureToDisk& capture, QObject* parent = nullptr);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // CallCq: "C&Q", "CQ D&X" and "CQ &File" (which only arms the CQ file
    // for the next automatic cycle).
    void CallCq(bool dx, bool cqFile = false);
    // ToggleAutoCq: on from link state 0, off from any running state.
    void ToggleAutoCq();
    void setCqDx(bool dx) { cqDx_ = dx; }
    // CqTick: once a second from the main timer.
    void CqTick();
    // AttemptQso asks for the call (and in AMTOR the SELCAL).
    void AttemptQso();
    void PlaceCall(const QByteArray& call);
    void RetryCall();
    void SendQrz();

    // The reset before an operation (a macro, a message, a QRZ, a call):
    // a running automatic CQ ends.
    void resetBeforeOperation();
    // The operator typed or sent a macro: an automatic CQ ends at once.
    void operatorActivity();
    // A packet connect ended the automatic CQ (the dispatcher saw it).
    void linkCameUp();

    bool autoCqRunning() const;
    int cqCount() const { return cqCount_; }
    int secondsLeft() const { return countdown_; }
    const QByteArray& rememberedCall() const { return rememberedCall_; }

Q_SIGNALS:
    // The "&Auto CQ" button is pressed or released.
    void autoCqChanged(bool on);

private:
    // A CQ, a call or a QRZ now would go over the link: refused, said once.
    bool refusedWhileLinked(const char* what);
    void cqCycle();
    void TransmitCq();
    void setAutoCq(bool on);
    QByteArray selcal() const;

    Station& station_;
    Transmitter& transmitter_;
    TncDriver& driver_;
    KeyOperations& keys_;
    FileTransfer& transfer_;
    PacketConnect& connect_;
    CaptureToDisk& capture_;
    Hooks hooks_;
    int cqCount_ = 0;
    int countdown_ = 0;
    bool cqDx_ = false;
    bool autoCq_ = false;
    QByteArray rememberedCall_;
};
