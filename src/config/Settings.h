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
    std::array<ColourValue, 5> bbsMessageCol { Colour::Red, Colour::Green, Colour::Purple, Colour::Aqua,
        Colour::Maroon };
    std::array<int, 5> bbsMessageColPos { 8, 8, 10, 15, 10 };
};

// Appearance of one text window (receive or transmit).
struct TextWindowLook {
    ColourValue background = 0;
    QString fontName;
    ColourValue fontColour = Colour::Black;
    int fontHeight = -15; // negative: character height in pixels
    bool bold = false;
};

// Position and size of a window in screen pixels. A width or height of 0
// means "not stored yet": the window keeps its own initial geometry.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    bool isSet() const { return width > 0 && height > 0; }
};

// One row of the DX band table: band name, upper limit in MHz and whether the
// modes named by "Mode below Frequency" / "Mode above Frequency" apply.
struct BandRow {
    QByteArray name; // text(3)
    double limitMhz = 0.0;
    bool modeBelow = true;
    bool modeAbove = true;
    bool operator==(const BandRow&) const = default;
};

// Every persistent setting of the station, named after its configuration key.
// The built-in values here are the ones in force when the file or a key is
// missing. Only the configuration module reads and writes the file.
struct Settings {
    // My Station
    QByteArray myCallsign = "Q8AAA"; // text(10)
    QByteArray tncName = "****"; // "TNC", text(9)
    double myLat = 40.0;
    double myLong = 50.0;
    bool saveCurrentMode = false;
    int tncStartUpMode = 0;
    int tncStartUpPacketChannelMode = 0;
    bool keyboardAutoCrLf = true;
    int shutDownState = 0;
    QByteArray customPrompt; // text(20)
    bool soundsActive = false;
    bool scrollControl = true;
    bool saveStatusOnQrt = true;
    int shutDownDelay = 2; // 0..5 ticks
    int tncTimeoutDelay = 260; // ticks
    bool storeMessages = true;
    bool dxCheck = false;
    bool aprsActive = false;
    QByteArray myPacketBbsCall; // text(10)
    bool rxAfterFileXmit = true;
    bool separateModeCqBrgFiles = false;
    QString macroFile = QStringLiteral("Halvix.mac");
    QString contestMacroFile;
    QByteArray customMacroText;
    int defaultUsers = 1;
    int defaultAsciiBaudRate = 110;
    int defaultRttyBaudRate = 45;
    bool pk900Mcw = true;
    QByteArray mySelcall = "QAAA"; // text(4)
    int cqLines = 1;
    int cqWaitMinutes = 0;
    int cqWaitSeconds = 0;
    bool timeTagCq = true;
    int packetBeaconTime = 300; // seconds
    QByteArray lurkText = "R:"; // text(20)
    int minLengthOfLurkLine = 10;
    int lurkTextPosition = 1;
    QByteArray alertCall; // text(10)
    QByteArray buddyCall; // text(10)
    QByteArray aprsCall; // text(10)
    QByteArray cqTextLine; // text(80)
    QString callDirectoryFile = QStringLiteral("Hal-Vix.DIR");
    QString elmerConfigurationFile = QStringLiteral("Elmer\\Elmer.qso");
    bool elmerIgnoreCase = true;
    // A script line of Command Type 1 starts a program only with this on:
    // what triggers it is sent by another station.
    bool elmerStartPrograms = false;
    bool autoCaptureToDisk = true;
    bool writeLogToDisk = false;
    bool beaconInHalvix = true;
    bool beaconInAprs = false;
    QByteArray aprsFrequency; // text(80), MHz as typed
    bool bbsZapp = true;
    bool qtcZapp = true;
    QString fileButton1File = QStringLiteral("File1.txt");
    QString fileButton2File = QStringLiteral("File2.txt");
    QString fileButton3File = QStringLiteral("File3.txt");
    bool saveLoadCallsigns = true;
    QString callsignFile = QStringLiteral("Callsigns.sys");
    bool smartMonitoring = true;
    bool dxCheckSecondLog = false;
    bool dxSpotCheckSecondLog = false;
    bool deleteEarlierDxSpot = false;
    bool qslToFile = false;
    QString qslFile = QStringLiteral("QSL.TXT");
    QByteArray aprsFixedBeaconText = " HAL-VIX 4.01"; // text(80)
    QByteArray packetBeaconText;
    QByteArray unpAprsText = "APZ321"; // text(80)
    QByteArray unpText; // text(80)
    bool vhfLog = false; // the VHF log is the current log
    bool pxCheck = true;

    // Sound files (relative to the station directory unless a full path)
    QString onStartUp = QStringLiteral("sounds\\hal-vix.mp3");
    QString onConnected = QStringLiteral("sounds\\connected.mp3");
    QString onBusy = QStringLiteral("sounds\\busy.mp3");
    QString onDisconnected = QStringLiteral("sounds\\disconnected.mp3");
    QString onDigiDetected = QStringLiteral("sounds\\digipeat.mp3");
    QString onSarex = QStringLiteral("sounds\\sarex.mp3");
    QString onAlertCall = QStringLiteral("sounds\\alert.mp3");
    QString onAlarmCall;
    QString onPage = QStringLiteral("sounds\\page.mp3");
    QString onDupe = QStringLiteral("sounds\\dupe.mp3");
    QString onSendFileCompletion = QStringLiteral("sounds\\filesent.mp3");
    QString onAprsSpecificCall = QStringLiteral("sounds\\aprs.mp3");
    QString onEventAlarm = QStringLiteral("sounds\\ding.mp3");
    QString onDxAlert = QStringLiteral("sounds\\dx.mp3");
    QString onDxWorked = QStringLiteral("sounds\\worked.mp3");
    QString onDxAlreadyQsled = QStringLiteral("sounds\\dxqsl.mp3");
    QString onDxNewCountry = QStringLiteral("sounds\\newone.mp3");
    QString onQtc = QStringLiteral("sounds\\qtc.mp3");
    QString onBbsZappComplete = QStringLiteral("sounds\\bbszappcomplete.mp3");
    QString onZapp = QStringLiteral("sounds\\bbszapp.mp3");
    QString onReplyToCq = QStringLiteral("sounds\\replycq.mp3");
    QString voiceCq = QStringLiteral("sounds\\cq.mp3");
    QString voiceFile1 = QStringLiteral("sounds\\q5bbb.mp3");
    QString voiceFile2 = QStringLiteral("sounds\\qsltnx.mp3");
    QString voiceFile3 = QStringLiteral("sounds\\qsl5930.mp3");
    QString voiceFile4 = QStringLiteral("sounds\\cqcontest.mp3");
    int mp3WavFileType = -1; // 0 "*.WAV", 1 "*.MP3", -1 none chosen

    // Log files
    QString hfLog = QStringLiteral("hflog.dbf");
    QString vhfLogFile = QStringLiteral("vhflog.dbf"); // key "VHF Log" of this section
    QString secondaryLog;
    QString internetLog = QStringLiteral("internet.dbf");

    // BBS Zapp
    QByteArray bbsCallsign; // "BBS_callsign", text(10)
    QByteArray listCommand = "L"; // text(2)
    QByteArray listMine = "LM"; // text(2)
    QByteArray customCommand = "KM"; // text(2)
    QByteArray byeCommand = "B"; // text(2)
    QByteArray readBulletinCommand = "R"; // text(2)
    QByteArray bbsMailBeaconId = "Mail for"; // text(10)
    QByteArray bbsSetAreaCommand = "A"; // text(10), read only
    QByteArray bbsReadMyMessagesCommand = "RM"; // text(2)
    QByteArray bbsSubjectPrompt = "ubject"; // text(10)
    QByteArray bbsMessagePrompt = "essage"; // text(10)
    QByteArray bbsPromptForNextCommand = ">"; // text(10)
    bool bbsStayConnectedAfterZapp = false;
    std::array<QByteArray, 17> scanWords; // "Scan word 0".."Scan word 16", text(12) each
    int scanWordCount() const
    {
        int n = 0;
        for (const auto& w : scanWords)
            n += w.isEmpty() ? 0 : 1;
        return n;
    }

    // DX Alert
    QByteArray packetClusterCall; // text(10)
    QByteArray firstPacketClusterCommand; // text(10)
    QByteArray secondPacketClusterCommand; // text(10)
    QByteArray packetClusterPrompt; // text(10)
    int packetClusterPrefixMode = 0;
    // Rows 1 to 11 of the band table: 2m, 6m, 10m, 12m, 15m, 17m, 20m, 30m,
    // 40m, 80m, 160m ("2m Band Information" ... "160m Band Information").
    std::array<BandRow, 11> bandInformation { BandRow { "2", 144.2, true, true },
        BandRow { "6", 52.0, true, true }, BandRow { "10", 28.3, true, true },
        BandRow { "12", 24.93, true, true }, BandRow { "15", 21.2, true, true },
        BandRow { "17", 18.11, true, true }, BandRow { "20", 14.15, true, true },
        BandRow { "30", 10.15, true, true }, BandRow { "40", 7.3, true, true },
        BandRow { "80", 3.8, true, true }, BandRow { "160", 1.82, true, true } };
    QByteArray modeBelowFrequency = "CW"; // text(4)
    QByteArray modeAboveFrequency = "SSB"; // text(4)
    int hotFadeTime = 5; // minutes
    int warmFadeTime = 30;
    int coldFadeTime = 60;
    int setBandFlag = 4;
    QByteArray dxAlertAutoString = "tnx 4 qso"; // text(20)
    bool dxAlertAutoClear = true; // Parameters "Auto clear": the auto text goes out once
    bool flagAutoQsyDigitalModes = false;
    bool showDxCallInLog = false;
    QByteArray dxFilterBand = "14"; // text(4)
    bool gridSat = true; // "Grid/sat"
    bool autoQsyRestore = false;
    bool dxTableClear = true;

    // Contest
    QString contestLog = QStringLiteral("contest.dbf");
    bool contestActive = false; // "Active"
    bool autoDupCheck = false;
    bool vhfContest = false;
    QByteArray contestCqText; // text(82)
    QString contestFile = QStringLiteral("contest.sys");
    bool announceNew = false;
    bool soundWhenLogContestQso = false;

    // Options
    bool autoclearLogEntry = false;

    // PSK31 Settings
    int pskDataRate = 31; // "Data rate"
    int cwidSpeed = 3;
    int afcRange = 10;
    QByteArray centerFreq = "1000"; // text(5), Hz
    int pskComPort = 1; // "ComPort": keying port 0..8
    int pskControl = 0; // "Control": 0 None, 1 RTS, 2 DTR, 3 both
    // 15 when the file has no value: where the PSK receiver ignores noise.
    int persistentSquelchLevel = 15;
    bool fftMode = true;
    bool persistentAfc = true;
    bool persistentNet = true;
    int intensity = 4;
    bool autoFft = false;

    // SAREX
    QByteArray sarexCall = "Q7WWWW"; // text(10)
    QString sarexCaptureFile = QStringLiteral("SAREX.RUN");
    bool sarexAutoCaptureToDisk = false;
    int sarexMode = -1;
    int sarexHeaderWaitCount = 0;
    int maxUsers = 10;

    // Settings
    int secondLogY2kConversion = 80;
    int maxCallsInCallsignList = 16;
    bool automaticQsoLogging = false;
    bool useTncDcdStatus = true;
    bool automaticDxAlertOnLogging = false;
    bool automaticQsyOnDxAlert = false; // also read from the older "Auto QSY" (DX Alert)

    // Settings: "Various Parameters" and the model options it carries.
    QByteArray variousParameters = "111234931"; // text(20)
    int mfjVhfRadioPort = 1; // position 1; the HF radio port is the other one
    int mfjCwMode = 0; // position 2: 0 CW, 1 MCW
    bool kamXl = false; // position 4
    int kamVhfPort = 1; // position 5
    bool pk232NoBattery = false; // position 6

    // Packet: the packet parameter lines, sent as they are.
    QByteArray hfPaclen = "PACLEN 30/128"; // text(16)
    QByteArray hfMaxframe = "MAXF 1/4";
    QByteArray vhfPaclen = "PACLEN 30/128";
    QByteArray vhfMaxframe = "MAXF 1/4";

    // Serial Port
    int comPort = 0; // 0 none, 1..8
    int comDataBits = 0; // despite the name, the bit rate
    int terminalCrLfDelay = 200; // ms

    // AGW: a soundcard TNC program's network interface, for the TNC "AGW".
    QByteArray agwHost = "localhost"; // "Host", text(80)
    int agwPort = 8000; // "Port"

    // Serial devices (Linux): device path for each port number 1..8.
    std::array<QString, 9> serialDevices { QString(), QStringLiteral("/dev/ttyUSB0"),
        QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB3"),
        QStringLiteral("/dev/ttyUSB4"), QStringLiteral("/dev/ttyUSB5"), QStringLiteral("/dev/ttyUSB6"),
        QStringLiteral("/dev/ttyUSB7") };

    // Colours
    ReceiveColours colours;
    bool colourBbsMessages = true;
    ColourValue aprsDirect = Colour::Olive;
    ColourValue aprsIndirect = Colour::Olive;
    ColourValue aprsSpecificCall = Colour::Olive;
    ColourValue aprsDataChanged = Colour::Blue;
    ColourValue aprsCurrentPacket = Colour::Yellow;
    ColourValue aprsWindowMyCall = Colour::Red;
    ColourValue aprsWindowBuddyCall = Colour::Blue;
    ColourValue aprsWindowAlertCall = Colour::Blue;
    ColourValue dxRowcolourQsld = Colour::Aqua;
    ColourValue dxRowcolourWorked = Colour::ScrollBar;
    ColourValue dxCallInLogFont = Colour::Blue;
    ColourValue dxCallInLogBrush = Colour::Yellow;
    ColourValue dxCallIn2ndLogFont = Colour::WindowText;
    ColourValue dxCallIn2ndLogBrush = Colour::BtnFace;
    ColourValue dxHotFade = Colour::Red;
    ColourValue dxWarmFade = Colour::Maroon;
    ColourValue dxColdFade = Colour::Blue;

    // Forms: the main window's text panes
    TextWindowLook incoming { 10869464, QStringLiteral("Courier New"), Colour::Black, -15, false };
    TextWindowLook outgoing { 8454016, QStringLiteral("Courier New"), Colour::Black, -15, false };
    bool incomingWordwrap = false;
    int maxIncomingLines = 1000;
    int incomingHeight = 0; // 0: the window's own
    QString logbookTabHeadings = QStringLiteral("Logtabs.txt");
    TextWindowLook editor { Colour::White, QStringLiteral("Courier New"), Colour::Black, -15, false };
    TextWindowLook telnet { Colour::White, QStringLiteral("Courier New"), Colour::Black, -15, false };
    bool logandhideoption = false;
    int split = 0; // awards window log pane height; 0: the window's own
    WindowGeometry terminalGeometry; // "Terminal width" ... "Terminal left"
    WindowGeometry logGeometry;
    WindowGeometry contestGeometry;
    WindowGeometry dxGeometry;
    WindowGeometry editorGeometry;
    WindowGeometry settingsGeometry;
    WindowGeometry secondLogGeometry;
    WindowGeometry cardFileGeometry;
    WindowGeometry macroGeometry;
    WindowGeometry eventsGeometry;
    WindowGeometry aprsGeometry;
    WindowGeometry statsGeometry;
    WindowGeometry rmGeometry;
    WindowGeometry awardsGeometry;
    WindowGeometry browserGeometry;
    WindowGeometry telnetGeometry;
    WindowGeometry psk31Geometry;
    int dxAlertLeft = 20;
    int dxAlertTop = 40;

    // Radio
    QByteArray radio = "None"; // text(10): "None", "Kenwood", "Icom", "Hamlib"
    int radioPort = 0; // "Port"
    int radioBaudRate = 1200; // "Baud rate"
    int radioDataBits = 8; // "Data bits"
    int radioStopBits = 1; // "Stop bits"
    QByteArray radioParity = "N"; // "Parity", text(1)
    int radioDelay = 150; // "Delay", ms
    int icomAddress = 0x33; // stored as two hex digits
    bool icomFsk = false;
    std::array<QByteArray, 10> tb; // "TB1".."TB10": memory button captions (kHz)
    // "Rigctld": where Hamlib's rig daemon listens, for the radio "Hamlib".
    QByteArray rigctldAddress = "localhost:4532"; // text(80)
    bool dxFreqAutoMem = false;
    bool clearRadiomemoryOnShow = true;

    // Awards
    QString dxccDatabase = QStringLiteral("dxcc.dbf");
    QString wasDatabase = QStringLiteral("was.dbf");
    QString wazDatabase = QStringLiteral("waz.dbf");
    QString iotaDatabase = QStringLiteral("iota.dbf");
    QString jccDatabase = QStringLiteral("jcc.dbf");
    QString dokDatabase = QStringLiteral("dok.dbf");
    QString myAwards = QStringLiteral("Myawardlist.txt");
    QString awardDatabase = QStringLiteral("dxcc.dbf");
    QString awardsLogbook = QStringLiteral("dxcc.dbf"); // "Logbook"
    ColourValue workedColour = Colour::Yellow;
    ColourValue qsledColour = Colour::Green;
    ColourValue gotcardColour = 0xFF00000D; // system highlight
    QByteArray tabs = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString awardsDirectory;
    bool autocomputestats = false;

    // Internet. "Callsign lookup" and "Halvix home" are older names of
    // "URL QSL lookup" and "URL Q3CCC home".
    QString urlTropo = QStringLiteral("https://www.dxinfocentre.com/tropo.html");
    QString urlQslLookup = QStringLiteral("https://www.qrz.com/db/");
    QString urlQ3cccHome = QStringLiteral("https://halvix.example.org/");
    QString urlEqsl = QStringLiteral("https://www.eqsl.cc/qslcard/");

    // Telnet
    bool telnetAutoConnect = false; // "Auto connect"
    QByteArray autoConnectString = "DXspider"; // text(20), case-sensitive
    QString dxCluserHosts = QStringLiteral("Hosts.ini"); // only the file name is written
    QByteArray dxAlertCall; // text(10)
    QByteArray showDxCommand = "SH/DX"; // text(12)
    QString dxCluserHelpFile = QStringLiteral("DXClusterhelp.txt");

    // Files
    QString helpFileExtension = QStringLiteral("CHM"); // text(3)

    // External program: captions and programs of the extra mode entries (M)
    // and of the Externals menu (E).
    std::array<QString, 3> modeMenu;
    std::array<QString, 3> modeMenuPath;
    std::array<QString, 3> externalMenu;
    std::array<QString, 3> externalMenuPath;
};
