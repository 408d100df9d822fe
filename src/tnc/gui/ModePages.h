#pragma once
#include <QStackedWidget>

struct Station;
class ModeSwitch;
class TncDriver;
class Transmitter;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QWidget;

// Notebook2: the parameter pages of the communication modes ("Flags",
// "Packet", "Baudot", "Morse (CW)", "Amtor", "Pactor", "SSB/FM", "Startup",
// "ASCII") and the RTTY shift/phase panel (PanelRTTY). Each control sends
// its command through the current model's command set.
class ModePages final : public QStackedWidget {
    Q_OBJECT
public:
    enum Page { Flags, Packet, Baudot, Morse, Amtor, Pactor, SsbFm, Startup, Ascii };

    ModePages(Station& station, TncDriver& tnc, ModeSwitch& modes, Transmitter& transmitter,
        QWidget* parent = nullptr);

    QWidget* rttyPanel() const { return rttyPanel_; }
    QLabel* dcdIndicator() const { return dcd_; }
    QCheckBox* mconnected() const { return mcon_; }
    // The SAREX indicators of the packet page (0 heard, 1 connected, 2 busy;
    // the hint is the caption) and their group.
    void setSarexIndicators(const QStringList& hints);
    void showSarexIndicator(int which, bool shown);
    void showSarexGroup(bool shown);

    // Shows the start-up values without sending anything.
    void setValuesQuietly();
    // Refills the shift choices and the CW abbreviation list for the model.
    void modelChanged();
    // The channel-mode group follows the station's channel mode.
    void showChannelMode(int mode);
    // Sends the spin box's CW speed (after a switch to CW).
    void sendCwSpeed();

Q_SIGNALS:
    void readTheMailRequested();
    // "Voice 1" .. "Voice 4" on the SSB/FM page (1..4).
    void voiceRequested(int number);
    // The "SELCAL" box changed while a selcal message was being captured.
    void selcalCaptureEnds();
    // The operator hides the SAREX indicators again.
    void sarexResetRequested();

private:
    QWidget* buildPacket();
    QWidget* buildBaudot();
    QWidget* buildMorse();
    QWidget* buildAmtor();
    QWidget* buildAscii();
    QWidget* buildRttyPanel();

    Station& station_;
    TncDriver& tnc_;
    ModeSwitch& modes_;
    Transmitter& transmitter_;
    bool quiet_ = false;
    QWidget* rttyPanel_ = nullptr;
    QWidget* sarexGroup_ = nullptr;
    QList<QLabel*> sarexLabels_;
    QLabel* dcd_ = nullptr;
    QCheckBox* mcon_ = nullptr;
    QButtonGroup* channel_ = nullptr;
    QButtonGroup* rttySpeed_ = nullptr;
    QButtonGroup* asciiSpeed_ = nullptr;
    QButtonGroup* shift_ = nullptr;
    QButtonGroup* phase_ = nullptr;
    QCheckBox* usos_ = nullptr;
    QSpinBox* cwSpeed_ = nullptr;
    QCheckBox* cwLock_ = nullptr;
    QListWidget* abbreviations_ = nullptr;
    QCheckBox* selcal_ = nullptr;
    QCheckBox* quiescent_ = nullptr;
    QWidget* shift425_ = nullptr;
};
