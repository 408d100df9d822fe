#pragma once
#include "auto/NclHost.h"
#include "core/FindInText.h"
#include "core/StatusBarTexts.h"
#include "station/Lifecycle.h"
#include "tnc/ModeSwitch.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

struct Station;
class TncLink;
class TerminalCore;
class ReceiveWindow;
class TransmitWindow;
class TFormAbout;
class ModePages;
class WatchedCallsPanel;
class TFormMacro;
class TFormLog;
class TFormAward;
class TformSecondlog;
class TFormCardFile;
class TFormQSL;
class TFormLogStats;
class TFormchart;
class TFormAPRS;
class TFormtimers;
class TFormQuicksetUp;
class TFormbrowser;
class TFormParameters;
class TFormJPG;
class PicturesMenu;
class TFormPSK31App;
namespace halvix::psk {
class SoundcardPsk;
}
class TFormEdit;
class TFormFiles;
class EventSounds;
class SoundPlayer;
class QLabel;
class QSplitter;
class QComboBox;
class QAction;
class QMenu;
class QVBoxLayout;
class FindDialog;
class TFormdx;
class TFormInternet;
class TFormRadio;
class TFormRadioMemory;
namespace radio {
class RadioMemory;
}
class DxAnnounce;
class TFormContest;

// The station's main window: receive and transmit windows, call group,
// mode pages, toolbars and status bar. It owns the life cycle of the program.
class TFormMain final : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        std::function<void()> readConfiguration; // fills station.settings
        std::function<void()> writeConfiguration;
        std::function<void()> terminate; // ends the program
        // Tools > Configure for another callsign: re-reads from that file.
        std::function<void(const QString& path)> loadConfiguration;
        // The screens' available rectangles; empty: the desktop's.
        std::function<QList<QRect>()> screens;
        // A station without its callsign starts with the quick configure
        // dialog (modal). Off in tests that drive the window themselves.
        bool quickConfigureAtFirstRun = false;
    };

    TFormMain(Station& station, TncLink& link, Services services, QWidget* parent = nullptr);
    ~TFormMain() override;

    TerminalCore& core() { return *core_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    ReceiveWindow* receiveWindow() const { return receive_; }
    TransmitWindow* transmitWindow() const { return transmit_; }
    ModePages* modePages() const { return pages_; }
    WatchedCallsPanel* watchedCalls() const { return watched_; }
    QComboBox* callBox() const { return callBox_; }
    EventSounds& sounds() { return *sounds_; }
    TFormMacro* macroWindow() const { return macros_; }
    TFormLog* logWindow() const { return log_; }
    TFormEdit* editor() const { return editor_; }
    TFormFiles* transferWindow() const { return files_; }
    TFormdx* spotWindow() const { return spots_; }
    TFormContest* contestWindow() const { return contest_; }
    TFormAward* awardWindow() const { return awards_; }
    TformSecondlog* secondLogWindow() const { return secondLogWindow_; }
    TFormCardFile* cardFileWindow() const { return cardFileWindow_; }
    TFormQSL* qslWindow() const { return qslWindow_; }
    TFormLogStats* statsWindow() const { return statsWindow_; }
    TFormchart* chartWindow() const { return chartWindow_; }
    TFormAPRS* aprsWindow() const { return aprsWindow_; }
    TFormPSK31App* pskWindow() const { return pskWindow_; }
    TFormtimers* timersWindow() const { return timersWindow_; }
    TFormJPG* pictureWindow() const { return pictureWindow_; }
    TFormbrowser* browserWindow() const { return browser_; }
    TFormParameters* parametersWindow() const { return parameters_; }
    // Openatpage: the settings dialog at a page, with the page's refresh.
    void openSettingsAtPage(int page);
    halvix::psk::SoundcardPsk& psk() const { return *psk_; }
    // CaptureCallAt: the callsign under a point of the receive window.
    void captureCallAt(const QPoint& viewportPos);
    void loadCallsigns();
    void saveCallsigns();
    QTimer& timer() { return timer1_; }
    QLabel* statusPanel(int i) const { return panels_[i]; }
    QAction* modeAction(const char* caption) const
    {
        return modeActions_.value(QString::fromLatin1(caption));
    }
    QAction* toolButton(const char* caption) const
    {
        return toolActions_.value(QString::fromLatin1(caption));
    }

    // Exit: asks "Are you sure ?", then shuts down.
    void exitCommand();
    void refreshCaption();
    // Find in the receive window; shows the not-found message.
    void findInReceive(const QString& text, bool matchCase);
    // SelectMode: the full switch through a Modes menu item.
    void SelectMode(const ModeMenuItem& item);
    // SetTncModel with the menus: a chosen item, or by TncName when none.
    void SetTncModel(std::optional<TncModel> chosen = std::nullopt, bool kamXl = false);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildWindow();
    void buildParameterGroup();
    void buildMenus();
    void buildModesMenu();
    void buildInterfaceAndRadioMenus(QMenu* tools);
    void wireToolbars();
    // The text editor's entry points: File menus, "Notes", call list and macro files.
    void wireFileEditing();
    // The "CTD" and " Lurk" buttons over the two recorders.
    void wireRecorders();
    // File sending and playback: the transfer window, the file buttons, the
    // File menu's send and playback entries, "#F" macros.
    void wireTransfers();
    void refreshFileButtons();
    // The DX cluster: the spot window, the telnet window, sending spots, and
    // their menus and buttons (TFormMainDx.cpp).
    void wireDxCluster();
    void showSpotWindow();
    void wireTelnetWindow();
    // CQ, Auto CQ and the Call menu's calls (TFormMainAuto.cpp).
    void wireAutoModes();
    // Features > ELMER and the ELMER window.
    void wireElmer();
    // The radio window, the radio memory and their Radio menu entries (TFormMainRadio.cpp).
    void wireRadio(QMenu* radioMenu);
    // The contest window, its Features entry and what the other windows
    // ask of it (TFormMainContest.cpp).
    void wireContest();
    void wireAwards();
    void wireLogWindows();
    void wireAprs();
    // The PSK engine's side of the station, its window and the mode switch into PSK.
    void wirePsk();
    void wireTimedEvents();
    // "Zapp BBS", SAREX's indicators; the Pictures menu and the viewer.
    void wireZapps();
    void wirePictures();
    // The browser window and the web look-ups.
    void wireWeb();
    // The settings dialog and the entries of every window that open it.
    void wireSettings();
    // Tools > Quick configure: the few settings a new station needs.
    void quickConfigure();
    // The NC/L menu (TFormMainNcl.cpp).
    void buildNclMenu();
    void nclRequest(NclHost::Request word);
    // In PSK a spot can only go out over the telnet link: the DX button
    // shows while it is up.
    void refreshDxButton();
    void showTelnetWindow();
    // AnnounceSpot from the main window: the call box's call first.
    void announceSpot(bool withComment);
    void chooseFileToSend();
    void chooseFileToPlayBack(const QString& filter);
    // Right-click on "Brag" and "File1".."File3": the file in the text editor.
    void editTransferFile(const QString& path);
    void showLogWindow();
    void startUp();
    void Timer1Timer();
    void applyStatusBar(const StatusBarTexts& texts);
    // A line in the status bar saying what keeps the station from working.
    void showStationNotice(const QString& text);
    // TX from clipboard: the clipboard text to the TNC without a line end.
    void transmitClipboard();
    void applyWindowLooks();
    // Looks, geometry and the receive pane's height from the settings, and back.
    void applyWindowSettings();
    void storeWindowSettings();
    void applyIncomingHeight();
    // The Externals menu shows only the entries that have a caption.
    void refreshExternalsMenu();
    void saveWindowToFile(QWidget* which);
    void chooseFont(bool receive);
    void chooseBackground(bool receive);
    void showFindDialog();
    // Tools > Soundcard: the desktop's mixer at its input or output devices.
    void startMixer(bool receive);
    void setHelpType(const QString& type);
    void runExternal(int index);
    void runExternalMode(int index);
    void modesMenuOpening();
    void readTheMail();
    void refreshTxIndicator();
    void refreshSoundIndicator();
    // The call box's text as the current call; `contestSearch` (a click or
    // leaving the box, not Enter) runs the contest window's "Log auto search".
    void takeCallBoxText(bool contestSearch = false);
    void showCurrentCall(const QByteArray& call);
    void clusterZapp();
    void loopback();
    bool specialKey(int key);

    Station& station_;
    Services services_;
    std::unique_ptr<TerminalCore> core_;
    std::unique_ptr<Lifecycle> lifecycle_;
    QTimer timer1_;
    QVBoxLayout* central_ = nullptr;
    ReceiveWindow* receive_ = nullptr;
    TransmitWindow* transmit_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QComboBox* callBox_ = nullptr;
    ModePages* pages_ = nullptr;
    WatchedCallsPanel* watched_ = nullptr;
    TFormMacro* macros_ = nullptr;
    TFormLog* log_ = nullptr;
    TFormEdit* editor_ = nullptr;
    TFormFiles* files_ = nullptr;
    TFormdx* spots_ = nullptr;
    TFormInternet* telnet_ = nullptr;
    TFormRadio* radioWindow_ = nullptr;
    TFormRadioMemory* radioMemoryWindow_ = nullptr;
    TFormContest* contest_ = nullptr;
    TFormAward* awards_ = nullptr;
    TformSecondlog* secondLogWindow_ = nullptr;
    TFormCardFile* cardFileWindow_ = nullptr;
    TFormQSL* qslWindow_ = nullptr;
    TFormLogStats* statsWindow_ = nullptr;
    TFormchart* chartWindow_ = nullptr;
    TFormAPRS* aprsWindow_ = nullptr;
    std::unique_ptr<halvix::psk::SoundcardPsk> psk_;
    TFormPSK31App* pskWindow_ = nullptr;
    TFormtimers* timersWindow_ = nullptr;
    TFormJPG* pictureWindow_ = nullptr;
    PicturesMenu* picturesMenu_ = nullptr;
    TFormbrowser* browser_ = nullptr;
    TFormQuicksetUp* quickSetup_ = nullptr;
    TFormParameters* parameters_ = nullptr;
    std::unique_ptr<radio::RadioMemory> radioMemory_;
    std::unique_ptr<DxAnnounce> announce_;
    QMenu* featuresMenu_ = nullptr;
    QMenu* internetMenu_ = nullptr;
    QMenu* nclMenu_ = nullptr;
    QMenu* radioMenu_ = nullptr;
    std::unique_ptr<SoundPlayer> player_;
    std::unique_ptr<EventSounds> sounds_;
    QAction* soundMenu_ = nullptr;
    QMenu* callMenu_ = nullptr;
    QAction* loopBack_ = nullptr;
    QAction* zappCluster_ = nullptr;
    QLabel* conIndicator_ = nullptr;
    QLabel* stationNotice_ = nullptr;
    QString portProblem_;
    TFormAbout* about_ = nullptr;
    std::array<QLabel*, StatusBarTexts::PanelCount> panels_ {};
    std::array<QAction*, 3> externals_ {};
    std::array<QAction*, 3> externalModes_ {};
    QMap<QString, QAction*> modeActions_;
    QMap<QString, QAction*> modelActions_;
    QMap<QString, QAction*> toolActions_;
    QMenu* modesMenu_ = nullptr;
    QMenu* interfaceMenu_ = nullptr;
    QMenu* externalsMenu_ = nullptr;
    QAction* initialise_ = nullptr;
    QAction* setDate_ = nullptr;
    QAction* callToAlert_ = nullptr;
    QAction* callToBuddy_ = nullptr;
    QAction* mailboxOn_ = nullptr;
    QAction* mailboxOff_ = nullptr;
    QAction* connectMailbox_ = nullptr;
    QAction* helpHlp_ = nullptr;
    QAction* helpChm_ = nullptr;
    QAction* wordWrap_ = nullptr;
    FindInText find_;
    FindDialog* findDialog_ = nullptr;
    QString helpFile_;
    bool firstShow_ = true;
    int pendingIncomingHeight_ = 0;
};
