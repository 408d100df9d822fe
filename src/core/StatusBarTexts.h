#pragma once
#include <QString>
#include <array>

struct Station;

// The seven panels of the main window's status bar, computed once a second.
struct StatusBarTexts {
    enum Panel { Time, Comport, ModeString, ConnectState, BbsCluster, Elm, Rsx, PanelCount };
    static constexpr std::array<int, PanelCount> kWidths { 80, 66, 90, 180, 180, 30, 50 };
    static constexpr std::array<const char*, PanelCount> kDesignTexts { "Time", "Comport", "Mode String",
        "Connect State", "BBS Cluster", "ELM", "RSX" };

    std::array<QString, PanelCount> text;
    bool connectedIndicator = false; // the "Con" image
};

// What the refresh needs beyond the station: facts owned by other windows.
struct StatusInputs {
    bool portOpen = false;
    QString linkStateText; // text of the current link state
    QString pskStatus; // PSK engine status text (PSK mode)
    bool pskEnabled = false;
    QString pskVersion; // the engine's version text, in the fourth panel in PSK mode
    QString bbsClusterText; // cluster or BBS zapp state text
    bool clusterZappRunning = false;
    int elmerState = -1; // -1 when Elmer is not active
    bool autoQsy = false;
    bool contestMode = false;
    QString sarexMode; // "B", "C", "BC" or empty
    QString telnetClusterState; // "Connecting to DXCluster" etc. or empty
};

// Fills the panels; `previous` keeps "BBS Cluster" unchanged where it must.
StatusBarTexts computeStatusBar(
    const Station& station, const StatusInputs& in, const StatusBarTexts& previous);
