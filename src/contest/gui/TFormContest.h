#pragma once
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <functional>

struct Station;
class CallHistory;
class ContestLogger;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

// The contest window ("Quick QSO"): the call under work, the reports and
// counters, the outgoing texts and the free line, over a ContestLogger. It
// stays on top unless told otherwise. What lies outside (the log window, the
// radio memory, the settings, a DX spot) is reached through Hooks.
class TFormContest final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing.
    struct Hooks {
        std::function<void()> showLog;
        std::function<void()> hideLog;
        std::function<void()> showRadioMemory;
        // Whether the radio memory table is there (its menu shows then).
        std::function<bool()> radioMemoryInUse;
        std::function<void()> showSettings;
        // "DX": the main window's DX spot.
        std::function<void()> announceSpot;
    };

    TFormContest(
        Station& station, ContestLogger& logger, const CallHistory& contestCalls, QWidget* parent = nullptr);

    Hooks hooks;

    // A menu entry by its menu and caption without accelerators, as
    // "Configure/WPX" or "Configure/Radio Memory/Show".
    QAction* action(const QString& menuAndCaption) const;
    // The "DX" button shows while the telnet link is connecting or up.
    void setDxButtonVisible(bool on);
    // "Settings" is offered only where there is a settings window.
    void setSettingsAvailable(bool on);

public Q_SLOTS:
    // Every box as the logic holds it now.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildControls();
    QAction* addAction(
        QMenu* menu, const QString& path, const char* caption, const char* name, std::function<void()> slot);
    void setStayOnTop(bool on);
    void sendOutgoing(bool toggleButton);
    void selectContestLog();

    Station& station_;
    ContestLogger& logger_;
    const CallHistory& contestCalls_;
    QComboBox* call_ = nullptr;
    QComboBox* incomingReport_ = nullptr;
    QComboBox* outgoingReport_ = nullptr;
    QComboBox* information_ = nullptr;
    QComboBox* texts_ = nullptr;
    QComboBox* line_ = nullptr;
    QComboBox* band_ = nullptr;
    QComboBox* power_ = nullptr;
    QSpinBox* incomingCounter_ = nullptr;
    QSpinBox* ownCounter_ = nullptr;
    QSpinBox* textIndex_ = nullptr;
    QLabel* incomingCounterLabel_ = nullptr;
    QLabel* ownCounterLabel_ = nullptr;
    QPushButton* txOutgoing_ = nullptr;
    QPushButton* dx_ = nullptr;
    QCheckBox* contestMode_ = nullptr;
    QCheckBox* logAutoSearch_ = nullptr;
    QCheckBox* exchange_ = nullptr;
    QCheckBox* searchSecondLog_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QCheckBox* multipleBands_ = nullptr;
    QCheckBox* dxSpotReport_ = nullptr;
    QCheckBox* reportCaps_ = nullptr;
    QAction* sweepstakes_ = nullptr;
    QAction* dxWaz_ = nullptr;
    QAction* wpx_ = nullptr;
    QAction* hfContest_ = nullptr;
    QAction* vhfContest_ = nullptr;
    QAction* announceNew_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QAction* settings_ = nullptr;
    QMenu* radioMemory_ = nullptr;
    QMap<QString, QAction*> actions_;
    // What the text list showed last: a refresh leaves a text being typed alone.
    QStringList shownTexts_;
    int shownIndex_ = -1;
    QStringList shownLines_;
    bool refreshing_ = false;
    bool reshowing_ = false; // shown again after "Stay on Top"
};
