#pragma once
#include "psk/engine/AudioBackend.h"
#include "psk/engine/PttControl.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace halvix::psk {

class PskWorker;
struct EngineShared;

// The PSK31/63/125 soundcard engine. Its operations carry the names, arguments
// and results the PSK window uses; its notifications are queued signals,
// delivered on the thread that owns the engine. The DSP runs on a thread of
// its own. Every operation may be called whether or not the engine runs.
class PskEngine : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
    using PttFactory = std::function<std::unique_ptr<PttControl>()>;

    static constexpr int kVersion = 101; // shown as "1.01"

    explicit PskEngine(QObject* parent = nullptr);
    ~PskEngine() override;

    // Where audio comes from (default: the sound card through Qt Multimedia).
    void setAudioBackendFactory(BackendFactory factory);
    // How PTT is keyed (default: a serial port's RTS/DTR).
    void setPttFactory(PttFactory factory);
    // Device path of each serial port number 1-8 (index 0 unused).
    void setSerialDevices(const std::array<QString, 9>& devices);
    // Received audio (8000 Hz, full scale +-1) as it arrives, called on the
    // DSP thread: it must not block. An empty function removes the tap; a
    // removed tap may still be called once, so it should hold only what
    // outlives that (a shared_ptr).
    using ReceiveTap = std::function<void(const float* samples, int count)>;
    void setReceiveTap(ReceiveTap tap);

    int fnGetDLLVersion() const { return kVersion; }
    // 0 when started (also when already running), else a start error code.
    // `window` and `channels` are accepted for the caller's convenience: the
    // notifications are this object's signals, and the engine receives one
    // channel.
    int fnStartSoundCard(QObject* window, int device, int channels);
    void fnStopSoundCard();
    // enable: 0 stops computing spectra; scale: the largest magnitude;
    // mode 0: averaged frames (for a spectrum), 1: single frames (waterfall).
    void fnSetFFTMode(int enable, int scale, int mode);
    // Copies magnitudes of bins first..last (0..1024) into buffer; returns
    // 1 when the input was overloaded during the last frame, else 0.
    uint8_t fnGetFFTData(int* buffer, int first, int last) const;
    void fnSetRXPSKMode(int modeCode, int reserved);
    void fnSetRXFrequency(int hz, int reserved1, int reserved2);
    int fnGetRXFrequency(int reserved) const;
    void fnSetTXFrequency(int hz);
    void fnSetAFCLimit(int limitHz, int reserved);
    void fnSetSquelchThreshold(int threshold, int reserved1, int reserved2);
    // Mode code as for receive; 4 sends the CW identifier. While an over is
    // ending (stop asked for, end marker queued ahead, tail or CW identifier
    // going out) the start waits and then begins a new over.
    void fnStartTX(int modeCode);
    void fnStopTX();
    void fnAbortTX();
    // control 0: `code` is a byte to send. control 1: code 1 ends the
    // transmission after what is queued before it, code 2 sends a TAB.
    void fnSendTXCharacter(int code, int control);
    int fnGetTXCharsRemaining() const;
    void fnClearTXBuffer();
    void fnSetCWIDString(const char* text);
    // 1 to 4: 35.5, 18.75, 12.75, 9.375 words per minute.
    void fnSetCWIDSpeed(int index);
    // Port 1-8, line 1 RTS, 2 DTR, 3 both; non-zero when the port keys PTT.
    int fnSetComPort(int port, int line);
    // Decodes the last 25 seconds of received audio again.
    void fnRewindInput(int reserved);

    bool isRunning() const { return thread_ != nullptr; }
    bool pttKeyed() const { return ptt_ && ptt_->keyed(); }
    bool transmitting() const { return transmitting_; }

signals:
    void fftDataReady(int rxFrequency, int signalLevel);
    void characterReceived(int code);
    // 0 receive, 1 transmit; 10 to 13 the sound card failed while running
    // (memory, cannot open, failure, taken by another program): the engine
    // has then stopped, after a 0 when it was transmitting.
    void statusChanged(int status);
    void imdMeasured(int imdDb, int quality);
    void clockErrorMeasured(int ppm);

private:
    friend class PskWorker;
    void post(std::function<void()> fn); // from the DSP thread to ours
    void onStatus(int status);
    void onFailure(int code);
    void releasePtt();

    std::shared_ptr<EngineShared> shared_;
    BackendFactory backendFactory_;
    PttFactory pttFactory_;
    std::array<QString, 9> serialDevices_;
    std::unique_ptr<PttControl> ptt_;
    QThread* thread_ = nullptr;
    PskWorker* worker_ = nullptr;
    unsigned generation_ = 0;
    bool transmitting_ = false;
};

} // namespace halvix::psk
