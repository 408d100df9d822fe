#pragma once
#include "station/TelnetConsole.h"

#include <QMap>
#include <QWidget>
#include <functional>

struct Station;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class ReceiveWindow;
class TelnetLink;

// The telnet window: the node's text in a coloured display, the host and
// ignore boxes, the cluster commands and the DX switches. A view over the
// TelnetConsole; the link itself belongs to the station's DX cluster.
class TFormInternet final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing (or is hidden).
    struct Hooks {
        std::function<void(const QString& path)> openInEditor;
        std::function<void()> showSpotWindow; // Displays > DX
        std::function<void()> showRadioWindow; // Displays > Radio, with rig control
        // The other windows' boxes follow a switch changed here.
        std::function<void()> switchesChanged;
        // Tools > Settings: the settings dialog at its cluster page.
        std::function<void()> openSettings;
    };

    TFormInternet(Station& station, TelnetConsole& console, TelnetLink& link, QWidget* parent = nullptr);

    Hooks hooks;

    ReceiveWindow* display() const { return display_; }
    QComboBox* hostBox() const { return hostBox_; }
    // A menu entry by its menu and caption without accelerators, as "Tools/Clear".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // The buttons, boxes and menu ticks as the link and settings are now.
    void refresh();
    // The display's look from the settings.
    void applyLook();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus(QMenuBar* bar);
    QWidget* buildHostRow();
    QWidget* buildCommandRow();
    QWidget* buildSwitches();
    QPushButton* button(const char* name, const char* caption, std::function<void()> run);
    QCheckBox* box(const char* name, const char* caption, std::function<void(bool)> run);
    void showLine(const QByteArray& line, TelnetConsole::LineLook look);
    void showPending();
    void lineEndAfterCommand();
    void typed(const QString& text);
    void connectToHost();
    void showPort(const QString& hostText);
    void sendCommand(TelnetConsole::Command c);
    void find(bool again);
    void chooseFont();
    void chooseBackground();
    void setStayOnTop(bool on);
    void fillHostBox();
    void fillIgnoreBox();

    Station& station_;
    TelnetConsole& console_;
    TelnetLink& link_;
    ReceiveWindow* display_ = nullptr;
    QComboBox* hostBox_ = nullptr;
    QLineEdit* port_ = nullptr;
    QComboBox* ignoreBox_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QPushButton* mycall_ = nullptr;
    QPushButton* showDx_ = nullptr;
    QPushButton* showUsers_ = nullptr;
    QPushButton* showConnected_ = nullptr;
    QCheckBox* autoQsy_ = nullptr;
    QCheckBox* autoQsyRestore_ = nullptr;
    QCheckBox* autoRttyPsk_ = nullptr;
    QCheckBox* autoConnect_ = nullptr;
    QCheckBox* dxActive_ = nullptr;
    QCheckBox* autoDxSpot_ = nullptr;
    QCheckBox* sortedHosts_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QMap<QString, QAction*> actions_;
    int shownPending_ = 0; // node text of the unfinished line already shown
    QString lastFind_;
    bool quiet_ = false; // boxes being set from the settings
    bool reshowing_ = false; // shown again after "Stay on top"
};
