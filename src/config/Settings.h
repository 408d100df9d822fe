#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// A colour as the configuration stores it: blue * 65536 + green * 256 + red,
// or a system colour (top byte 0xFF, low byte the system colour index).
using ColourValue = std::uint32_t;

namespace Colour {
constexpr ColourValue Black = 0x00000000;
constexpr ColourValue Maroon = 0x00000080;
constexpr ColourValue Green = 0x00008000;
constexpr ColourValue Olive = 0x00008080;
constexpr ColourValue Navy = 0x00800000;
constexpr ColourValue Purple = 0x00800080;
constexpr ColourValue Teal = 0x00808000;
constexpr ColourValue Gray = 0x00808080;
constexpr ColourValue Silver = 0x00C0C0C0;
constexpr ColourValue Red = 0x000000FF;
constexpr ColourValue Lime = 0x0000FF00;
constexpr ColourValue Yellow = 0x0000FFFF;
constexpr ColourValue Blue = 0x00FF0000;
constexpr ColourValue Fuchsia = 0x00FF00FF;
constexpr ColourValue Aqua = 0x00FFFF00;
constexpr ColourValue White = 0x00FFFFFF;
// System colours.
constexpr ColourValue ScrollBar = 0xFF000000;
constexpr ColourValue ActiveCaption = 0xFF000002;
constexpr ColourValue WindowText = 0xFF000008;
constexpr ColourValue BtnFace = 0xFF00000F;
} // namespace Colour

// Colours of the receive window, by role.
struct ReceiveColours {
    ColourValue incomingText = Colour::Black;
    ColourValue transmittedText = Colour::Teal;
    ColourValue outgoingText = Colour::Black;
    ColourValue vhfPacketHeader = Colour::Red;
    ColourValue hfPacketHeader = Colour::Green;
    ColourValue dxAlertAnnouncer = Colour::Navy;
    ColourValue dxFrequency = Colour::Purple;
    ColourValue dxCallsign = Colour::Maroon;
    ColourValue dxComment = Colour::Green;
    ColourValue dxTime = Colour::Aqua;
    ColourValue dxAlertCallLine = Colour::Lime;
    ColourValue nclLine = Colour::Teal;
    ColourValue bbsScanword = Colour::Yellow;
    ColourValue emphasis = Colour::ActiveCaption;
    std::array<ColourValue, 5> bbsMessageCol{Colour::Red, Colour::Green, Colour::Purple,
                                             Colour::Aqua, Colour::Maroon};
    std::array<int, 5> bbsMessageColPos{8, 8, 10, 15, 10};
};

// Appearance of one text window (receive or transmit).
struct TextWindowLook {
    ColourValue background = 0;
    QString fontName;
    ColourValue fontColour = Colour::Black;
    int fontHeight = -15; // negative: character height in pixels
    bool bold = false;
};

// Every persistent setting of the station, named after its configuration key.
// The built-in values here are the ones in force when the file or a key is
// missing. Only the configuration module reads and writes the file.
struct Settings {
    // My Station
    QByteArray myCallsign = "Q8AAA";        // text(10)
    QByteArray tncName = "****";            // "TNC", text(9)
    double myLat = 40.0;
    double myLong = 50.0;
    bool saveCurrentMode = false;
    int tncStartUpMode = 0;
    int tncStartUpPacketChannelMode = 0;
    bool keyboardAutoCrLf = true;
    int shutDownState = 0;
    QByteArray customPrompt;               // text(20)
    bool soundsActive = false;
    bool scrollControl = true;
    bool saveStatusOnQrt = true;
    int shutDownDelay = 2;                 // 0..5 ticks
    int tncTimeoutDelay = 260;             // ticks
    bool storeMessages = true;
    bool dxCheck = false;
    bool aprsActive = false;
    QByteArray myPacketBbsCall;            // text(10)
    bool rxAfterFileXmit = true;
    bool separateModeCqBrgFiles = false;
    QString macroFile = QStringLiteral("Halvix.mac");
    QString contestMacroFile;
    QByteArray customMacroText;
    int defaultUsers = 1;
    int defaultAsciiBaudRate = 110;
    int defaultRttyBaudRate = 45;
    bool pk900Mcw = true;

    // Settings: "Various Parameters" and the model options it carries.
    QByteArray variousParameters = "111234931"; // text(20)
    int mfjVhfRadioPort = 1;               // position 1; the HF radio port is the other one
    int mfjCwMode = 0;                     // position 2: 0 CW, 1 MCW
    bool kamXl = false;                    // position 4
    int kamVhfPort = 1;                    // position 5
    bool pk232NoBattery = false;           // position 6

    // Packet: the packet parameter lines, sent as they are.
    QByteArray hfPaclen = "PACLEN 30/128";  // text(16)
    QByteArray hfMaxframe = "MAXF 1/4";
    QByteArray vhfPaclen = "PACLEN 30/128";
    QByteArray vhfMaxframe = "MAXF 1/4";

    // Serial Port
    int comPort = 0;                       // 0 none, 1..8
    int comDataBits = 0;                   // despite the name, the bit rate
    int terminalCrLfDelay = 200;           // ms

    // Serial devices (Linux): device path for each port number 1..8.
    std::array<QString, 9> serialDevices{
        QString(), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"),
        QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB3"),
        QStringLiteral("/dev/ttyUSB4"), QStringLiteral("/dev/ttyUSB5"),
        QStringLiteral("/dev/ttyUSB6"), QStringLiteral("/dev/ttyUSB7")};

    // Colours
    ReceiveColours colours;
    bool colourBbsMessages = true;

    // Forms: the main window's text panes
    TextWindowLook incoming{10869464, QStringLiteral("Courier New"), Colour::Black, -15, false};
    TextWindowLook outgoing{8454016, QStringLiteral("Courier New"), Colour::Black, -15, false};
    bool incomingWordwrap = false;
    int maxIncomingLines = 1000;

    // Files
    QString helpFileExtension = QStringLiteral("CHM"); // text(3)

    // External program: captions and programs of the extra mode entries (M)
    // and of the Externals menu (E).
    std::array<QString, 3> modeMenu;
    std::array<QString, 3> modeMenuPath;
    std::array<QString, 3> externalMenu;
    std::array<QString, 3> externalMenuPath;
};
