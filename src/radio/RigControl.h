#pragma once
#include "radio/IcomCiv.h"
#include "radio/KenwoodCat.h"
#include "radio/RadioFamily.h"
#include "radio/RadioTypes.h"
#include "radio/RigctldClient.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

struct Station;
class TncLink;
enum class CommMode : int;

// The transceiver: tuning, reading the frequency back, the mode for each
// communication mode, the VFO, memory mode, scan and speech, over the radio
// port (Kenwood, Icom) or through Hamlib's rigctld. Nothing here waits: the
// pause after tuning and between Icom reads are timers, so the windows stay
// responsive. Every operation does nothing while the radio is not active.
class RigControl final : public QObject {
    Q_OBJECT
public:
    enum class Family { None, Kenwood, Icom, Hamlib };

    struct Hooks {
        // A message for the operator that is not a question (a lost port, a
        // silent radio): the receive window and the status bar.
        std::function<void(const QString& text)> notice;
        // "Warning, Error opening Radio Port": asked for by the operator's
        // settings, so a box.
        std::function<void(const QString& text)> warning;
    };

    // The wait after tuning before the frequency is read back.
    static constexpr int kReadBackMs = 500;
    // A request unanswered this long means the radio is off.
    static constexpr int kSilenceMs = 3000;
    static constexpr int kMemories = 10;

    RigControl(Station& station, TncLink& port, QObject* parent = nullptr);
    ~RigControl() override;
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // SelectRadioType: the family from "Radio" ("Kenwood", "Icom", "Hamlib").
    void SelectRadioType();
    // OpenRadioPort: the port of "Radio"/"Port" through "Serial devices", or
    // the rigctld address for Hamlib. Closes what was open first.
    void OpenRadioPort();
    void closeRadioPort();

    Family family() const { return family_; }
    bool active() const;

    void TuneRadio(double kHz);
    void tuneHz(radio::Hertz hz);
    void TuneRadioToMemory(double kHz);
    void RequestRadioFrequency();
    // SetRadioMode: the radio's mode for a communication mode.
    void SetRadioMode(CommMode mode);
    // The radio window's mode buttons.
    void setMode(radio::RadioMode mode);
    void selectVfo(radio::Vfo vfo);
    void memoryMode();
    void scan(bool on);
    void speakFrequency();
    void identify(); // Kenwood only
    void manualCommand(const QString& text); // Kenwood only

    radio::Vfo vfo() const { return vfo_; }
    // The last frequency read from the radio; 0 before any.
    radio::Hertz currentHz() const { return currentHz_; }
    QString frequencyText() const;
    // The memory button that takes the next frequency read (1..10, 0: none).
    int selectedMemory() const { return selectedMemory_; }
    void selectMemory(int index);
    int ringPosition() const { return ring_; }
    // The ten memory buttons' captions (kHz), defaults where none is stored.
    QString memoryCaption(int index) const;
    bool silent() const { return silentWarned_; }
    // The mode last set (the buttons show it); none before any.
    std::optional<radio::RadioMode> mode() const { return mode_; }

    // The radio window's "Radio Scan" and "Track VFO": the main timer reads
    // the frequency each second while either is on.
    bool following = false;
    void perSecond();

Q_SIGNALS:
    void frequencyShown(radio::Hertz hz);
    void memoryChanged(int index);
    // The mode the buttons show; nullopt-like RTTY and SSB show none.
    void modeShown(radio::RadioMode mode);
    void activeChanged(bool active);
    // Every command as it goes out (the settings dialog's radio dialogue).
    void dialogue(const QString& line);
    // The radio stopped answering, or answers again.
    void silentChanged(bool silent);

private:
    void send(const QByteArray& bytes);
    void bytesReceived(const QByteArray& bytes);
    void handle(const radio::RadioEvents& events);
    void show(radio::Hertz hz);
    void sendRead();
    void armSilenceWatch();
    void portLost(const QString& reason);

    Station& station_;
    TncLink& port_;
    RigctldClient rigctld_;
    Hooks hooks_;
    Family family_ = Family::None;
    radio::Vfo vfo_ = radio::Vfo::A;
    radio::Hertz currentHz_ = 0;
    int selectedMemory_ = 0;
    bool memoryOnce_ = false; // the selected memory came from TuneRadioToMemory
    int ring_ = 1;
    radio::KenwoodReceiver kenwood_;
    radio::CivReceiver icom_;
    QTimer readBack_; // the pause after tuning
    QTimer secondRead_; // Icom: the read again after "Delay"
    QTimer silence_;
    bool silentWarned_ = false;
    std::optional<radio::RadioMode> mode_;
    bool lostWarned_ = false;
};
