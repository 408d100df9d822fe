// "Colours": one label per colour setting; a click chooses the colour. A
// label shows its colour as background where the colour is a background
// (rows, fields), otherwise as its text colour.
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QPushButton>

namespace {

struct ColourLabel {
    const char* name;
    const char* caption;
    const char* key; // in [Colours]
    bool background;
    bool spotWindow; // the spot window shows it and must redraw
    const char* shows;
};

// The receive window's own lines.
const ColourLabel kReceive[] = {
    { "VhfHeader", "VHF Header ", "VHF Packet header colour", false, false,
        "Monitored packet header lines on VHF" },
    { "HfHeader", "HF Header ", "HF Packet header colour", false, false,
        "Monitored packet header lines on HF" },
    { "TransmitedText", "Transmited text", "Transmitted text", false, false,
        "Your transmitted text echoed in the receive window" },
    { "NclLine", "NC/L line", "NC/L line", false, false, "NC/L protocol lines" },
    { "Emphasis", "Emphasis", "Emphasis", false, false, "Emphasised text" },
};

const ColourLabel kBbs[] = {
    { "ScanwordLine", "Scanword line", "BBS Scanword", false, false, "BBS list lines that hold a scan word" },
    { "Column1", "Column 1", "BBS Message col 1", false, false, "Column 1 of a BBS message list" },
    { "Column2", "Column 2", "BBS Message col 2", false, false, "Column 2 of a BBS message list" },
    { "Column3", "Column 3", "BBS Message col 3", false, false, "Column 3 of a BBS message list" },
    { "Column4", "Column 4", "BBS Message col 4", false, false, "Column 4 of a BBS message list" },
    { "Column5", "Column 5", "BBS Message col 5", false, false, "Column 5 of a BBS message list" },
};

// The parts of a spot line in the receive window.
const ColourLabel kSpotLines[] = {
    { "DxAnnouncer", "DX Announcer", "DX Alert Announcer", false, false, "The station that sent a spot" },
    { "DxFrequency", "DX Frequency", "DX Frequency", false, false, "The frequency of a spot" },
    { "DxCall", "DX Call", "DX Callsign", false, false, "The spotted call" },
    { "DxComments", "DX Comments", "DX Comment", false, false, "The comment of a spot" },
    { "DxTime", "DX Time", "DX Time", false, false, "The time of a spot" },
    { "DxAlertcallLine", "DX Alertcall line", "DX Alert call line", false, true,
        "Spot lines of the DX alert call, and the spot window's alert call box" },
};

const ColourLabel kSpotRows[] = {
    { "HotColor", "Hot color", "DX Hot fade", false, false, "Spots younger than the hot fade time" },
    { "WarmColor", "Warm color", "DX Warm fade", false, false, "Spots younger than the warm fade time" },
    { "ColdColor", "Cold color", "DX Cold fade", false, false, "Spots younger than the cold fade time" },
    { "DxRowWorked", "DX row worked", "DX rowcolour worked", true, false,
        "Spot rows of calls you have worked" },
    { "DxRowQsld", "DX row QSL'd", "DX rowcolour QSLd", true, false,
        "Spot rows of calls that are confirmed" },
    { "DxCallInLogF", "DX Call in log - f", "DX call in log font", false, false,
        "The spotted call shown in the log" },
    { "DxCallInLogB", "DX Call in log - b", "DX call in log brush", true, false,
        "The spotted call shown in the log" },
    { "DxIn2ndLogF", "DX in 2nd log - f", "DX call in 2nd log font", false, true,
        "Spotted calls found in the second log" },
    { "DxIn2ndLogB", "DX in 2nd log - b", "DX call in 2nd log brush", true, true,
        "Spotted calls found in the second log" },
};

// APRS window colours; named with "Aprs" in front so that they stay apart
// from the callsign boxes of the same captions.
const ColourLabel kAprs[] = {
    { "AprsDirect", "Direct", "APRS direct", false, false, "APRS stations heard directly" },
    { "AprsIndirect", "Indirect", "APRS indirect", false, false, "APRS stations heard through a digipeater" },
    { "AprsSpecificCall", "APRS call", "APRS specific call", false, false,
        "Reports of the station set as APRS Call" },
    { "AprsMycall", "Mycall", "APRS Window my call", false, false, "Your own callsign in the APRS window" },
    { "AprsBuddyCall", "Buddy call", "APRS Window buddy call", false, false,
        "The buddy call in the APRS window" },
    { "AprsAlertCall", "Alert call", "APRS Window alert call", false, false,
        "The alert call in the APRS window" },
    { "AprsCurrentPacket", "Current packet", "APRS current packet", true, false,
        "The APRS report just received" },
    { "AprsDataChanged", "Data changed", "APRS data changed", true, false,
        "APRS fields that changed with the latest report" },
};

template <std::size_t N> void addLabels(SettingsFields& f, const ColourLabel (&labels)[N])
{
    for (const ColourLabel& c : labels) {
        SettingsFields::After after;
        if (c.spotWindow) {
            after = [&f] {
                if (f.hooks().spotColoursChanged)
                    f.hooks().spotColoursChanged();
            };
        }
        QPushButton* l = f.colour(c.name, QLatin1String(c.caption), "Colours", c.key, c.background, after);
        l->setToolTip(QLatin1String(c.shows)
            + (c.background ? QStringLiteral(" (background colour)") : QStringLiteral(" (text colour)"))
            + QStringLiteral(": click to choose the colour"));
    }
}

} // namespace

void parameterspages::buildColours(SettingsFields& f)
{
    f.group("ReceiveColours", QStringLiteral("Receive window"));
    addLabels(f, kReceive);
    f.group("BbsColours", QStringLiteral("BBS lists"));
    addLabels(f, kBbs);

    f.column();
    f.group("SpotLineColours", QStringLiteral("DX spot lines"));
    addLabels(f, kSpotLines);
    f.group("SpotRowColours", QStringLiteral("DX spots and log"));
    addLabels(f, kSpotRows);

    f.column();
    f.group("AprsColours", QStringLiteral("APRS"));
    addLabels(f, kAprs);
}
