#pragma once
#include "core/TncModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct Settings;

// The interface choice of the settings dialog's "TNC" group and the quick
// configure dialog's "Interface" group, and the rules of the quick configure
// dialog's start-up and shut-down groups. Everything here reads and writes
// the live settings; the dialogs only show the result.
namespace interfacechoice {

struct InterfaceItem {
    int settingsIndex; // item of the settings dialog's "TNC" group
    int quickIndex; // item of the quick configure "Interface" group
    const char* settingsCaption;
    const char* quickCaption;
    TncModel model;
    bool kamXl; // the KAM variant (only for the KAM)
};

constexpr std::size_t kInterfaceCount = 10;
// Every interface, in the quick configure dialog's order.
const std::array<InterfaceItem, kInterfaceCount>& interfaceItems();
// The item at an index of either group; nullopt outside the group.
std::optional<InterfaceItem> itemAtQuickIndex(int index);
std::optional<InterfaceItem> itemAtSettingsIndex(int index);
// The item that shows a stored interface. A name no model has shows the
// soundcard.
int quickIndexFor(const QByteArray& tncName, bool kamXl);
int settingsIndexFor(const QByteArray& tncName, bool kamXl);
// The captions of each group in item order.
QStringList quickCaptions();
QStringList settingsCaptions();
// Stores what an item stands for: `TncName` and, for the KAM, the variant.
void storeInterface(Settings& settings, const InterfaceItem& item);
bool isSoundcard(const Settings& settings);

// "Startup Comunications Mode" items, indexed by the start-up mode.
QStringList startUpModeCaptions();
// "Default Packet Channel Mode" items.
QStringList packetChannelModeCaptions();
constexpr int kStartUpModeMax = 20; // the spin box goes beyond the items
constexpr int kPskStartUpMode = 12;
constexpr int kShutDownItems = 7;

// The "Shut Down && Restart Mode" items. Items 1 to 5 are TNC states and
// blank for the soundcard; item 6 names the active mode when one is given.
QStringList shutDownCaptions(bool soundcard, const QString& activeModeName = QString());

// The quick configure "Interface" group: stores the interface; the
// soundcard starts up in PSK31, a TNC takes the stored shut-down item's
// rule again. False (nothing stored) for an index outside the group.
bool chooseQuickInterface(Settings& settings, int quickIndex);
// A "Shut Down && Restart Mode" item: stored, and items 1 to 5 start up in
// VHF packet without saving the mode, item 6 saves the mode at exit.
bool chooseShutDownState(Settings& settings, int item);
// The start-up mode (0 to 20) and the packet channel mode (0 to 4).
bool setStartUpMode(Settings& settings, int mode);
bool setPacketChannelMode(Settings& settings, int mode);

// Which groups may be changed, from what is stored.
struct GroupsEnabled {
    bool startUp = true; // the start-up group and its spin box
    bool packetChannel = true;
    bool shutDown = true;
};
GroupsEnabled groupsEnabled(const Settings& settings);

// The callsign box: `Mycallsign` (up to 10 of A-Z, 0-9, "/" and "-") and
// the selective call made from it. Empty when stored; else what is wrong,
// and nothing is stored.
QString storeCallsign(Settings& settings, const QString& text);
// The "Selcall" box: up to 4 of A-Z, 0-9 and "*"; empty when stored.
QString storeSelcall(Settings& settings, const QString& text);

// A latitude (-90 to 90) or longitude (-180 to 360) as typed: a decimal
// point or comma, blanks around it allowed. The error says what is wrong.
struct Coordinate {
    std::optional<double> value;
    QString error;
};
Coordinate parseLatitude(const QString& text);
Coordinate parseLongitude(const QString& text);
// A position as the dialogs show it: 2 decimals, at least 5 characters.
QString coordinateText(double value);

// The TNC port's line: port 0 to 8, the bit rates the port knows.
constexpr std::array<int, 4> kBitRates { 1200, 2400, 4800, 9600 };
bool validTncPort(int port);
// A port above 0 that the radio already uses (the PSK keying port serves the
// soundcard, which needs no TNC port).
bool portAllocated(const Settings& settings, int port);
QString portAllocatedMessage(int port);
// The delays of the TNC line (0 to 2000 ms).
constexpr int kDelayMax = 2000;
constexpr int kDelayStep = 10;
bool setTimeoutDelay(Settings& settings, int value);
bool setCrDelay(Settings& settings, int value);

} // namespace interfacechoice
