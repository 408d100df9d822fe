#pragma once
#include "dx/SpotView.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>

struct Station;
class DxCluster;

// What the telnet window does, without widgets: the host and ignore lists,
// the hosts file, connecting and leaving, the cluster commands, and each
// node line on its way to the spot table. The window shows what this says.
class TelnetConsole final : public QObject {
    Q_OBJECT
public:
    enum class Command { ShowDx, ShowUsers, ShowConnected, ShowConditions };

    // Each hook may be empty.
    struct Hooks {
        // A connection came up: the spot window is shown.
        std::function<void()> showSpotWindow;
        // The current call, from a click in the display.
        std::function<void(const QByteArray& call)> setCurrentCall;
        // "Auto Dup Check": the contest window looks the clicked call up.
        std::function<void(const QByteArray& call)> dupeCheck;
        // Rig control. Without it the digital-mode follow-up never runs.
        std::function<bool()> rigControlActive;
        std::function<void()> selectBaudotLsb;
        std::function<void(int baud)> selectPsk;
        // The other windows' boxes of the shared switches follow these.
        std::function<void(bool on)> dxActiveChanged;
        std::function<void(bool on)> autoQsyChanged;
    };

    // How a completed node line is shown.
    struct LineLook {
        int spotAt = -1; // where "DX de" begins in the line; -1: not a spot
        bool alert = false; // the spotted call is the DX alert call
    };

    // Host texts longer than this are cut when connecting.
    static constexpr int MaxHostText = 20;

    TelnetConsole(Station& station, DxCluster& dx, QObject* parent = nullptr);
    ~TelnetConsole() override;

    Hooks hooks;

    // The host box's list, newest first.
    const QStringList& hosts() const { return hosts_; }
    // Enter in the host box or a pick: a new text goes at the end.
    void addHost(const QString& text);
    void sortHosts();
    // "DXCluser Hosts" in the station directory.
    QString hostsPath() const;
    // The hosts file into the list. Missing: false, and with `warn` the
    // operator is told.
    bool loadHosts(bool warn);
    // The list into the hosts file, when it holds anything.
    void saveHosts();
    // The cluster help file; empty (after a warning) when missing.
    QString helpFilePath(bool warn) const;

    // Connect: the text cut to 20 goes to the top of the list and the link
    // is started. False when it names no host.
    bool connectTo(const QString& hostText);
    // Disconnect: "Bye", the wait, the close; "DX Active" goes off.
    void disconnectFromNode();
    // A cluster command; only while logged in, else "You are not connected".
    bool command(Command c);
    // The "Mycall" button.
    void sendMyCall();
    // A key typed into the display goes to the node at once.
    void typeKey(char key);

    // "Ignore DX spot": the text in the box and its sorted list.
    QByteArray ignoreText;
    void addIgnoreText(const QByteArray& text);
    QList<QByteArray> ignoreList() const { return ignore_.sorted(); }

    // A completed node line (the link's lines come here by themselves): a
    // spot line not holding the ignore text is cut to begin at "DX de" and
    // filed, whether or not "DX Active" is on.
    LineLook lineArrived(const QByteArray& line);

    // A click in the display: any button switches "Auto QSY" off; a left
    // click makes the word under the pointer the current call.
    // `column` is 0-based in `line`; -1 when the click hit no character.
    void displayClicked(const QByteArray& line, int column, bool leftButton);

    void setDxActive(bool on);
    void setAutoQsy(bool on);

Q_SIGNALS:
    // The lists or a switch changed: the window shows them again.
    void changed();
    // A completed node line, after the spot parser saw it.
    void lineProcessed(const QByteArray& line, TelnetConsole::LineLook look);

private:
    void linkStateChanged(int state);
    void followUpMode(const QByteArray& comment);

    Station& station_;
    DxCluster& dx_;
    QStringList hosts_;
    dx::PrefixList ignore_;
};
