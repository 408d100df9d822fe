#pragma once
#include "platform/TextFile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct Station;
class LogSession;

// What the contest window does, without the window: the call under work,
// the reports, the two QSO counters and the serial text, the outgoing texts
// ("contest.sys"), the dupe check, logging through the log window's entry
// line, and the contest-mode switch. The window shows what this holds and
// calls these; the station wires the hooks.
class ContestLogger final : public QObject {
    Q_OBJECT
public:
    enum class Preset { None, Sweepstakes, DxWaz, Wpx };

    static constexpr int kMaxTexts = 16;
    static constexpr int kMaxIndex = 16;
    static constexpr int kMaxCounter = 20000;
    static constexpr int kMaxLineHistory = 16;
    static constexpr const char* kTextFile = "contest.sys";

    // Each hook may be empty: what it stands for then does not happen.
    // The current call goes through the log session's SetCurrentCall.
    struct Hooks {
        // A running automatic CQ ends.
        std::function<void()> stopAutoCq;
        // The main window's action that calls a station.
        std::function<void()> callStation;
        std::function<void(const QByteArray& text)> sendMacroText;
        // The serial text becomes what "##" stands for.
        std::function<void(const QByteArray& serial)> publishSerial;
        std::function<void(int soundIndex)> playSound;
        // The macro set of the mode just switched to.
        std::function<void()> reloadMacros;
        // The band box changed (the spot capture's band check follows it).
        std::function<void(const QByteArray& band)> bandChanged;
        // The second log window: its log, and a search there.
        std::function<void(bool vhf)> openSecondLog;
        std::function<void(const QByteArray& call)> searchSecondLog;
        std::function<void(const QString& path)> openInEditor;
    };

    ContestLogger(Station& station, LogSession& log, QObject* parent = nullptr);
    // The outgoing texts are saved when there are any; a failure is not reported.
    ~ContestLogger() override;
    ContestLogger(const ContestLogger&) = delete;
    ContestLogger& operator=(const ContestLogger&) = delete;

    Hooks hooks;

    // --- the call box ---
    const QByteArray& call() const { return call_; }
    // Typing, or a call put in from outside ("Last DX Alert"): the box only.
    void setCall(const QByteArray& text);
    // A click, leaving the box or Enter: the box's call becomes the current
    // call; with "Log auto search" a new call (or Enter) is searched.
    void takeCall(bool enterPressed = false);
    // A double click: the call becomes current and the station is called.
    void callDoubleClicked();
    // "Auto Dup Check" from another window: the call in the box, searched.
    void dupeCheck(const QByteArray& call);

    // --- reports, counters, information ---
    const QByteArray& incomingReport() const { return incomingReport_; }
    const QByteArray& outgoingReport() const { return outgoingReport_; }
    const QByteArrayList& incomingReports() const { return incomingReports_; }
    const QByteArrayList& outgoingReports() const { return outgoingReports_; }
    void setIncomingReport(const QByteArray& text);
    void setOutgoingReport(const QByteArray& text);
    // Enter or a click in a box: its text joins the box's list when new.
    void keepIncomingReport();
    void keepOutgoingReport();
    void keepInformation();
    void keepPower();

    int incomingCounter() const { return incoming_; }
    int ownCounter() const { return own_; }
    void setIncomingCounter(int n);
    void setOwnCounter(int n);
    // The own counter as "##" sends it: at least three digits.
    const QByteArray& serialText() const { return serial_; }

    const QByteArray& information() const { return information_; }
    const QByteArrayList& informationList() const { return informationList_; }
    void setInformation(const QByteArray& text);

    // --- band and power ---
    const QByteArray& band() const { return band_; }
    const QByteArray& power() const { return power_; }
    const QByteArrayList& powerList() const { return powerList_; }
    void setBand(const QByteArray& text);
    void setPower(const QByteArray& text);
    static const QByteArrayList& bands();

    // --- options ---
    bool contestMode() const;
    bool exchangeQsoNumber() const { return exchange_; }
    bool multipleBands() const { return multipleBands_; }
    bool logAutoSearch() const;
    bool searchSecondLog() const;
    bool dxSpotReport() const { return dxSpotReport_; }
    bool reportCaps() const { return reportCaps_; }
    bool vhfContest() const;
    bool announceNew() const;
    Preset preset() const { return preset_; }
    void setExchangeQsoNumber(bool on);
    // Checked: a call is a dupe only on the band of the band box; unchecked:
    // on any band. The log window's worked-before check follows it.
    void setMultipleBands(bool on);
    void setLogAutoSearch(bool on);
    void setSearchSecondLog(bool on);
    void setDxSpotReport(bool on);
    void setReportCaps(bool on);
    void setAnnounceNew(bool on);
    void applyPreset(Preset preset);
    // "HF Contest" and "VHF Contest": the log to check against, and contest mode on.
    void setVhfContest(bool vhf);

    // What the window shows.
    QString caption() const;
    bool countersShown() const { return contestMode(); }
    bool incomingCounterShown() const { return contestMode() && exchange_; }

    // --- the operations ---
    // Search: the worked-before check of the call box's call; "Worked "
    // when it was, then the log at its last date.
    bool search();
    // Log QSO through the log window's entry line; false when nothing was written.
    bool logQso();
    // Clear entry, also for the log window's "Clear current entry".
    void clearEntry();
    // The contest-mode switch with its logs, captions and options.
    void switchContestMode(bool on);
    // A timed event: the other mode, without any box.
    void toggleContestMode();
    // The window is shown.
    void windowShown();
    // "Select Contest Log": the chosen log becomes the contest log.
    bool selectContestLog(const QString& path);

    // --- outgoing texts ---
    const QStringList& texts() const { return texts_; }
    int textIndex() const { return index_; }
    QString currentText() const { return texts_.value(index_); }
    void setTextIndex(int index);
    // Enter in the list: a new text joins it (when full, in the place of the
    // oldest) and is chosen. Returns its index, -1 for an empty text.
    int addText(const QString& text);
    // "TX Outgoing" or a double click: the text is kept and sent.
    bool sendOutgoing(const QString& text);
    QString textFilePath() const;
    // "Reload list": the file again; a missing file keeps the list and says so.
    bool reloadTexts();
    // "Save list"; `report` shows a failure.
    bool saveTexts(bool report = true);
    // "Edit list": the file in the text editor, or " does not exist".
    void editTexts();

    // --- the line of text ---
    const QStringList& lineHistory() const { return lineHistory_; }
    bool sendLine(const QString& text);

    // --- for other windows ---
    // A DX spot with "DX spot rprt" in contest mode: the outgoing report,
    // a blank and the serial text.
    std::optional<QByteArray> contestReport() const;
    // Mail offered in contest mode: the chosen outgoing text instead.
    std::optional<QByteArray> transmitText() const;

Q_SIGNALS:
    // Anything the window shows changed.
    void changed();
    // A QSO was logged from here (the DX alert on logging follows it).
    void qsoLogged();

private:
    void followSwitch(bool on);
    void afterLogOpened();
    void takeBandAndPowerFromQso();
    void entryCleared();
    void publishSerial();
    void publishReports();
    bool exchangePasses() const;
    bool loadTexts(bool reportMissing);
    void openLogForMode();
    QByteArray logModeName() const;

    Station& station_;
    LogSession& log_;
    QByteArray call_;
    QByteArray incomingReport_;
    QByteArray outgoingReport_;
    QByteArrayList incomingReports_ { "59", "599" };
    QByteArrayList outgoingReports_ { "59", "599" };
    int incoming_ = 0;
    int own_ = 1;
    QByteArray serial_;
    QByteArray information_ = "300";
    QByteArrayList informationList_;
    QByteArray band_ = "20";
    QByteArray power_ = "1000";
    QByteArrayList powerList_ { "10", "100", "1000", "400" };
    bool exchange_ = true;
    bool multipleBands_ = true;
    bool dxSpotReport_ = false;
    bool reportCaps_ = true;
    Preset preset_ = Preset::None;
    QStringList texts_;
    // Lines of the file beyond the list's room: written back after it.
    QStringList textsBeyond_;
    // The file's encoding and line ends, kept for writing it back.
    TextFile textFile_;
    int index_ = 0;
    int replaceAt_ = 0; // the oldest text, replaced when the list is full
    QStringList lineHistory_;
};
