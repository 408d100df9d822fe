// The configuration file: every key written and read back, the value forms,
// capacities, aliases and what a save keeps of a file written by hand.
#include "config/file/ConfigFile.h"
#include "config/file/ConfigFormats.h"
#include "config/file/ConfigKeys.h"
#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ConfigKeys::Kind;

namespace {

// Settings read from an INI text, starting from the built-in values.
Settings fromIni(const QByteArray& text)
{
    Settings s;
    loadSettingsFromIni(IniFile(text), s);
    return s;
}

// The INI text a settings struct writes into an empty file.
IniFile toIni(const Settings& s)
{
    IniFile ini;
    storeSettingsInIni(ini, s);
    return ini;
}

template <typename T> bool holds(const ConfigKeys::Field& f)
{
    return std::holds_alternative<T& (*)(Settings&)>(f);
}

// A value for the setting of table row i that differs from its built-in
// value and survives its text form exactly.
void setDistinctValue(const ConfigKeys::Key& key, int i, Settings& s)
{
    std::visit(
        [&](auto get) {
            auto& field = get(s);
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                field = !field;
            } else if constexpr (std::is_same_v<T, int>) {
                field = key.kind == Kind::IcomAddress ? 0x100 + i : (i % 2 ? 1000 + i : -1000 - i);
            } else if constexpr (std::is_same_v<T, double>) {
                field = -30.25 + i;
            } else if constexpr (std::is_same_v<T, ColourValue>) {
                // Alternately a named plain colour, a named system colour and
                // one with no name.
                const ColourValue forms[] = { Colour::Fuchsia, 0xFF000010u /* clBtnShadow */,
                    0x00123400u + static_cast<ColourValue>(i) };
                field = forms[i % 3];
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                // Leading space and an 8-bit byte where the capacity allows.
                QByteArray v = " t\xE9" + QByteArray::number(i);
                field = key.capacity > 0 ? v.right(key.capacity) : v;
            } else if constexpr (std::is_same_v<T, QString>) {
                // Only a file name is written where the key keeps no folder.
                QString v = (key.flags & ConfigKeys::FileNameOnly) ? QStringLiteral("h\u00F6sts")
                                                                   : QStringLiteral("f\u00FCr\\");
                v += QString::number(i);
                field = key.capacity > 0 ? v.right(key.capacity) : v;
            } else if constexpr (std::is_same_v<T, BandRow>) {
                field = BandRow { QByteArray::number(i % 1000), 3.125 + i, i % 2 == 0, i % 3 == 0 };
            }
        },
        key.field);
}

bool sameValue(const ConfigKeys::Key& key, Settings& a, Settings& b)
{
    return std::visit([&](auto get) { return get(a) == get(b); }, key.field);
}

} // namespace

TEST(ConfigKeys, EveryRowFitsItsSetting)
{
    QSet<QByteArray> written;
    for (const ConfigKeys::Key& key : ConfigKeys::all()) {
        const QByteArray name = QByteArray(key.section) + "/" + key.name;
        bool fits = false;
        switch (key.kind) {
        case Kind::Bool:
        case Kind::FontStyle:
            fits = holds<bool>(key.field);
            break;
        case Kind::Int:
        case Kind::IcomAddress:
            fits = holds<int>(key.field);
            break;
        case Kind::Text:
        case Kind::VariousParameters:
            fits = holds<QByteArray>(key.field);
            break;
        case Kind::Path:
            fits = holds<QString>(key.field);
            break;
        case Kind::Real:
            fits = holds<double>(key.field);
            break;
        case Kind::Colour:
        case Kind::IntColour:
            fits = holds<ColourValue>(key.field);
            break;
        case Kind::Band:
            fits = holds<BandRow>(key.field);
            break;
        }
        EXPECT_TRUE(fits) << name.constData();
        // Only "URL Tropo" is written twice (once with each group of web addresses).
        if (!(key.flags & ConfigKeys::ReadOnly) && name != "Internet/URL Tropo") {
            EXPECT_FALSE(written.contains(name.toLower())) << "written twice: " << name.constData();
        }
        written.insert(name.toLower());
    }
}

TEST(ConfigFile, EveryKeyWrittenIsReadBackEqual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = defaultConfigurationPath(dir.path());
    EXPECT_EQ(path, dir.path() + "/Halvix.ini");

    Settings out;
    const auto keys = ConfigKeys::all();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!(keys[i].flags & ConfigKeys::ReadOnly))
            setDistinctValue(keys[i], static_cast<int>(i), out);
    // The options carried by "Various Parameters", all away from their
    // built-in values, with other positions that are kept as they are.
    out.variousParameters = "21x121ABCDEFGHIJKLMN";
    out.mfjVhfRadioPort = 2;
    out.mfjCwMode = 1;
    out.kamXl = true;
    out.kamVhfPort = 2;
    out.pk232NoBattery = true;
    out.saveStatusOnQrt = false;

    const ConfigResult w = writeConfiguration(path, out);
    ASSERT_TRUE(w.ok) << w.message.toStdString() << w.detail.toStdString();

    Settings in;
    const ConfigResult r = readConfiguration(path, in);
    ASSERT_TRUE(r.ok);
    Settings builtIn;
    for (const ConfigKeys::Key& key : keys) {
        if (key.flags & ConfigKeys::ReadOnly)
            continue;
        EXPECT_TRUE(sameValue(key, in, out)) << key.section << "/" << key.name;
        // The values chosen really differ from the built-in ones.
        EXPECT_FALSE(sameValue(key, in, builtIn)) << key.section << "/" << key.name;
    }
    EXPECT_EQ(in.mfjVhfRadioPort, 2);
    EXPECT_EQ(in.mfjCwMode, 1);
    EXPECT_TRUE(in.kamXl);
    EXPECT_EQ(in.kamVhfPort, 2);
    EXPECT_TRUE(in.pk232NoBattery);
    EXPECT_FALSE(in.saveStatusOnQrt);

    // A second write of what was read gives the same file.
    ASSERT_TRUE(writeConfiguration(dir.filePath("again.ini"), in).ok);
    EXPECT_EQ(readFile(dir.filePath("again.ini")), readFile(path));
}

TEST(ConfigFile, NewFileHasSectionsInWriteOrderAndTheListedForms)
{
    const QByteArray text = toIni(Settings {}).toBytes();
    QList<QByteArray> sections;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('['))
            sections << line;
    const QList<QByteArray> expected = { "[My Station]", "[Sound files]", "[Log files]", "[Forms]",
        "[Serial Port]", "[BBS Zapp]", "[DX Alert]", "[Contest]", "[Options]", "[PSK31 Settings]", "[SAREX]",
        "[Settings]", "[Colours]", "[Radio]", "[Files]", "[External program]", "[Awards]", "[Internet]",
        "[Telnet]", "[Packet]", "[AGW]", "[Serial devices]" };
    EXPECT_EQ(sections, expected);

    const char* lines[] = {
        "[My Station]\nMycallsign=Q8AAA\nMySelcall=QAAA\nTNC=****\nMy Lat=40.00\nMy Long=50.00\n",
        "\nAPRS Fixed beacon text= HAL-VIX 4.01\n",
        // Programs named in an Elmer script stay off until the operator allows them.
        "\nElmer Ignore Case=1\nElmer Start Programs=0\nAuto Capture to Disk=",
        "\n20m Band Information=20, 14150000.0,Y,Y\n",
        "\n2m Band Information=2,144200000.0,Y,Y\n",
        "\n160m Band Information=160,  1820000.0,Y,Y\n",
        "\nDX rowcolour worked=clScrollBar\n",
        "\nDX call in 2nd log font=clWindowText\n",
        "\nAPRS direct=clOlive\n",
        "\nGotcard colour=-16777203\n",
        "\nWorked colour=65535\n",
        "\nIcom Address=33\n",
        "\nOn Start Up=sounds\\hal-vix.mp3\n",
        "\nMP3-WAV file type=-1\n",
        "\nTerminal width=0\nTerminal height=0\nTerminal top=0\nTerminal left=0\n",
        "\nDX Alert left=20\nDX Alert top=40\n",
        "\nCOM1=/dev/ttyUSB0\n",
        "\nCOM8=/dev/ttyUSB7\n",
        // Both names of the aliased web addresses are written.
        "\nCallsign lookup=https://",
        "\nURL QSL lookup=https://",
        "\nHalvix home=https://",
        "\nURL Q3CCC home=https://",
    };
    for (const char* l : lines)
        EXPECT_TRUE(text.contains(l)) << l;
    // Keys that are read but never written.
    EXPECT_FALSE(text.contains("\nAuto QSY="));
    EXPECT_FALSE(text.contains("\nBBS Set Area command="));
    // "MP3-WAV file type" belongs to the sound section although written later.
    const qsizetype sound = text.indexOf("[Sound files]");
    EXPECT_LT(text.indexOf("MP3-WAV file type"), text.indexOf("[Log files]"));
    EXPECT_GT(text.indexOf("MP3-WAV file type"), sound);
}

TEST(ConfigFile, MissingFileGivesTheBuiltInValues)
{
    QTemporaryDir dir;
    const QString path = defaultConfigurationPath(dir.path());
    Settings s;
    s.saveStatusOnQrt = false; // cleared by the first tick before the read
    const ConfigResult r = readConfiguration(path, s);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(s.myCallsign, "Q8AAA");
    EXPECT_EQ(s.tncName, "****");
    EXPECT_EQ(s.tncStartUpMode, 0);
    EXPECT_EQ(s.myLat, 40.0);
    EXPECT_EQ(s.myLong, 50.0);
    EXPECT_TRUE(s.saveStatusOnQrt);
    EXPECT_FALSE(QFile::exists(path));

    // The first write creates a complete file.
    ASSERT_TRUE(writeConfiguration(path, s).ok);
    IniFile ini;
    ASSERT_EQ(ini.load(path), IniFile::LoadStatus::Ok);
    for (const ConfigKeys::Key& key : ConfigKeys::all())
        if (!(key.flags & ConfigKeys::ReadOnly)) {
            EXPECT_TRUE(ini.contains(key.section, key.name)) << key.name;
        }
}

TEST(ConfigFile, SaveKeepsWhatItDoesNotOwn)
{
    QTemporaryDir dir;
    const QString path = defaultConfigurationPath(dir.path());
    const QByteArray hand = "; Written by hand\r\n"
                            "[my station]\r\n"
                            "  MYCALLSIGN = N0CALL\r\n"
                            "tnc=KAM\r\n"
                            "Favourite band=20m\r\n"
                            "# comment inside\r\n"
                            "\r\n"
                            "[Logger Plugin]\r\n"
                            "Path=/opt/plugin\r\n"
                            "Args=  --fast , --quiet\r\n"
                            "\r\n"
                            "[COLOURS]\r\n"
                            "apRS DIRECT=clred\r\n";
    ASSERT_TRUE(writeFile(path, hand));

    Settings s;
    ASSERT_TRUE(readConfiguration(path, s).ok);
    EXPECT_EQ(s.myCallsign, " N0CALL"); // the value is the rest of the line as it stands
    EXPECT_EQ(s.tncName, "KAM");
    EXPECT_EQ(s.aprsDirect, Colour::Red);

    s.myCallsign = "Q1ZZZ";
    ASSERT_TRUE(writeConfiguration(path, s).ok);
    const QByteArray saved = readFile(path);
    EXPECT_FALSE(saved.contains('\r'));
    EXPECT_TRUE(saved.startsWith("; Written by hand\n"
                                 "[my station]\n"
                                 "  MYCALLSIGN =Q1ZZZ\n"
                                 "tnc=KAM\n"
                                 "Favourite band=20m\n"
                                 "# comment inside\n"
                                 "MySelcall=QAAA\n"))
        << saved.left(200).constData();
    EXPECT_TRUE(saved.contains("\n[Logger Plugin]\nPath=/opt/plugin\nArgs=  --fast , --quiet\n\n[COLOURS]\n"
                               "apRS DIRECT=clRed\nAPRS indirect=clOlive\n"));
    // Each owned key once, in the file's own spelling where it had one.
    EXPECT_EQ(saved.count("MYCALLSIGN") + saved.count("Mycallsign"), 1);
    EXPECT_EQ(saved.count("[My Station]") + saved.count("[my station]"), 1);
}

TEST(ConfigFile, ColourForms)
{
    struct Case {
        const char* text;
        std::optional<ColourValue> read; // nullopt: not a colour, the setting stays
        const char* written;
    };
    const Case cases[] = {
        { "clRed", Colour::Red, "clRed" },
        { "$000000FF", Colour::Red, "clRed" },
        { "CLRED", Colour::Red, "clRed" },
        { "clBtnFace", Colour::BtnFace, "clBtnFace" },
        { "clwindowtext", Colour::WindowText, "clWindowText" },
        { "$FF00000F", Colour::BtnFace, "clBtnFace" },
        { "clHighlight", 0xFF00000Du, "clHighlight" },
        { "clMoneyGreen", 0x00C0DCC0u, "clMoneyGreen" },
        { "clLtGray", Colour::Silver, "clSilver" },
        { "$00123456", 0x00123456u, "$00123456" },
        { "0x00ABCDEF", 0x00ABCDEFu, "$00ABCDEF" },
        { "$ff000099", 0xFF000099u, "$FF000099" },
        { "255", Colour::Red, "clRed" },
        { "clNoSuchColour", std::nullopt, nullptr },
        { "$123456789", std::nullopt, nullptr },
        { "$", std::nullopt, nullptr },
        { "", std::nullopt, nullptr },
    };
    for (const Case& c : cases) {
        const Settings s = fromIni(QByteArray("[Colours]\nDX Time=") + c.text + "\n");
        EXPECT_EQ(s.colours.dxTime, c.read.value_or(Colour::Aqua)) << c.text;
        if (c.written) {
            EXPECT_EQ(toIni(s).value("Colours", "DX Time"), QByteArray(c.written)) << c.text;
        }
    }
    // Outside "Colours" a colour is a decimal int; system colours are negative.
    Settings s
        = fromIni("[Forms]\nIncoming color=-16777211\nOutgoing color=$00FF00\n[Awards]\nQSLed colour=x\n");
    EXPECT_EQ(s.incoming.background, 0xFF000005u);
    EXPECT_EQ(s.outgoing.background, Colour::Lime);
    EXPECT_EQ(s.qsledColour, Colour::Green);
    EXPECT_EQ(toIni(s).value("Forms", "Incoming color"), QByteArray("-16777211"));
    EXPECT_EQ(toIni(s).value("Forms", "Outgoing color"), QByteArray("65280"));
}

TEST(ConfigFile, IntegersAndBooleans)
{
    struct Case {
        const char* text;
        int comPort; // the int read ("COM Port", built-in 0)
        bool dxCheck; // the same text as a bool ("DX check", built-in false)
    };
    const Case cases[] = {
        { "5", 5, true },
        { "0", 0, false },
        { "-3", -3, true },
        { "+7", 7, true },
        { "$8", 8, true },
        { "$0", 0, false },
        { "0x10", 16, true },
        { "0X1f", 31, true },
        { "$FFFFFFFF", -1, true },
        { " 42 ", 42, true },
        { "2147483647", 2147483647, true },
        { "2147483648", 0, false },
        { "99999999999", 0, false },
        { "12abc", 0, false },
        { "", 0, false },
        { "yes", 0, false },
        { "0x", 0, false },
        { "$123456789", 0, false },
        { "1.5", 0, false },
        { "--1", 0, false },
    };
    for (const Case& c : cases) {
        const Settings s = fromIni(
            QByteArray("[Serial Port]\nCOM Port=") + c.text + "\n[My Station]\nDX check=" + c.text + "\n");
        EXPECT_EQ(s.comPort, c.comPort) << c.text;
        EXPECT_EQ(s.dxCheck, c.dxCheck) << c.text;
    }
    // A bool that cannot be read keeps a true setting true.
    EXPECT_TRUE(fromIni("[My Station]\nTime Tag CQ=on\n").timeTagCq);
    // Font.Style: 1 is bold, any other number is not.
    EXPECT_TRUE(fromIni("[Forms]\nIncoming Font.Style=1\n").incoming.bold);
    EXPECT_FALSE(fromIni("[Forms]\nIncoming Font.Style=2\n").incoming.bold);
}

TEST(ConfigFile, TextIsCutToItsCapacity)
{
    const QByteArray longText(1000, 'Z');
    const Settings s = fromIni("[My Station]\nMycallsign=ABCDEFGHIJKL\nCQ Text Line=" + longText
        + "\nCustom Macro text=" + longText
        + "\n[Files]\nHelp File Extension=chmx\n[Settings]\nVarious Parameters="
          "1112349310123456789ABCDEF\n[Radio]\nParity=EVEN\n");
    EXPECT_EQ(s.myCallsign, "ABCDEFGHIJ");
    EXPECT_EQ(s.cqTextLine, longText.left(80));
    EXPECT_EQ(s.customMacroText, longText); // no limit
    EXPECT_EQ(s.helpFileExtension, "chm");
    EXPECT_EQ(s.variousParameters, "1112349310123456789A");
    EXPECT_EQ(s.radioParity, "E");
}

TEST(ConfigFile, AliasedKeysLaterOneWins)
{
    const Settings s = fromIni("[Internet]\n"
                               "URL QSL lookup=https://new/callsign.html?callsign=\n"
                               "Callsign lookup=https://old/callsign.html?callsign=\n"
                               "Halvix home=https://old-home/\n"
                               "[DX Alert]\nAuto QSY=1\n[Settings]\nAutomatic QSY on DX alert=0\n");
    EXPECT_EQ(s.urlQslLookup, "https://new/callsign.html?callsign=");
    EXPECT_EQ(s.urlQ3cccHome, "https://old-home/"); // only the older name present
    EXPECT_FALSE(s.automaticQsyOnDxAlert);
    EXPECT_TRUE(fromIni("[DX Alert]\nAuto QSY=1\n").automaticQsyOnDxAlert);
    EXPECT_EQ(fromIni("[BBS Zapp]\nBBS Set Area command=AREA\n").bbsSetAreaCommand, "AREA");

    const IniFile written = toIni(s);
    EXPECT_EQ(
        written.value("Internet", "Callsign lookup"), QByteArray("https://new/callsign.html?callsign="));
    EXPECT_EQ(written.value("Internet", "URL QSL lookup"), QByteArray("https://new/callsign.html?callsign="));
    EXPECT_EQ(written.value("Internet", "URL Q3CCC home"), QByteArray("https://old-home/"));
}

TEST(ConfigFile, SpecialForms)
{
    // Reals: two decimals right-aligned in five; anything but a number keeps the value.
    Settings s = fromIni("[My Station]\nMy Lat=-34.92\nMy Long= 151.2 \n");
    EXPECT_DOUBLE_EQ(s.myLat, -34.92);
    EXPECT_DOUBLE_EQ(s.myLong, 151.2);
    s.myLat = 5;
    EXPECT_EQ(toIni(s).value("My Station", "My Lat"), QByteArray(" 5.00"));
    EXPECT_EQ(toIni(s).value("My Station", "My Long"), QByteArray("151.20"));
    for (const char* bad : { "north", "", "nan", "inf", "1,5" })
        EXPECT_EQ(fromIni(QByteArray("[My Station]\nMy Lat=") + bad + "\n").myLat, 40.0) << bad;

    // Band rows: a limit beginning with "0" keeps the stored limit.
    s = fromIni("[DX Alert]\n20m Band Information=20,0,Y,N\n"
                "40m Band Information= 40 ,  7200000.0 , n , Y \n"
                "6m Band Information=6\n"
                "80m Band Information=\n");
    EXPECT_EQ(s.bandInformation[6], (BandRow { "20", 14.15, true, false }));
    EXPECT_EQ(s.bandInformation[8], (BandRow { "40", 7.2, false, true }));
    EXPECT_EQ(s.bandInformation[1], (BandRow { "6", 52.0, true, true }));
    EXPECT_EQ(s.bandInformation[9], (BandRow { "80", 3.8, true, true }));
    EXPECT_EQ(toIni(s).value("DX Alert", "20m Band Information"), QByteArray("20, 14150000.0,Y,N"));

    // Icom address: two upper-case hex digits; up to four hex digits read.
    const std::pair<const char*, int> icom[] = { { "5E", 0x5E }, { "a4", 0xA4 }, { "0", 0 },
        { "FFFF", 0xFFFF }, { "12345", 0x33 }, { "zz", 0x33 }, { "$33", 0x33 }, { "", 0x33 } };
    for (auto [text, value] : icom)
        EXPECT_EQ(fromIni(QByteArray("[Radio]\nIcom Address=") + text + "\n").icomAddress, value) << text;
    s.icomAddress = 4;
    EXPECT_EQ(toIni(s).value("Radio", "Icom Address"), QByteArray("04"));

    // Only the file name of the cluster host list is written.
    s.dxCluserHosts = "/home/op/cluster/MyHosts.ini";
    EXPECT_EQ(toIni(s).value("Telnet", "DXCluser Hosts"), QByteArray("MyHosts.ini"));
    s.dxCluserHosts = "C:\\Halvix\\Hosts.ini";
    EXPECT_EQ(toIni(s).value("Telnet", "DXCluser Hosts"), QByteArray("Hosts.ini"));

    // External program entries are trimmed; other text is not.
    s = fromIni("[External program]\nMode Menu 2=  SSTV  \nPath and name M2= /usr/bin/qsstv \n");
    EXPECT_EQ(s.modeMenu[1], "SSTV");
    EXPECT_EQ(s.modeMenuPath[1], "/usr/bin/qsstv");

    // Linux serial devices.
    s = fromIni("[Serial devices]\nCOM3=/dev/ttyACM0\n");
    EXPECT_EQ(s.serialDevices[3], "/dev/ttyACM0");
    EXPECT_EQ(s.serialDevices[1], "/dev/ttyUSB0");
}

TEST(ConfigFile, VariousParameters)
{
    // Missing: the model options keep their built-in values.
    Settings s = fromIni("[Settings]\nSecond Log Y2K conversion=70\n");
    const Settings builtIn;
    EXPECT_EQ(s.mfjVhfRadioPort, builtIn.mfjVhfRadioPort);
    EXPECT_EQ(s.mfjCwMode, builtIn.mfjCwMode);
    EXPECT_EQ(s.kamXl, builtIn.kamXl);
    EXPECT_EQ(s.kamVhfPort, builtIn.kamVhfPort);
    EXPECT_EQ(s.pk232NoBattery, builtIn.pk232NoBattery);

    // Decoding by position.
    s = fromIni("[Settings]\nVarious Parameters=111234931\n");
    EXPECT_EQ(s.mfjVhfRadioPort, 1);
    EXPECT_EQ(s.mfjCwMode, 1);
    EXPECT_TRUE(s.kamXl);
    EXPECT_EQ(s.kamVhfPort, 2);
    EXPECT_FALSE(s.pk232NoBattery);
    s = fromIni("[Settings]\nVarious Parameters=2x1011\n");
    EXPECT_EQ(s.mfjVhfRadioPort, 2);
    EXPECT_EQ(s.mfjCwMode, 0); // not a digit: unchanged
    EXPECT_FALSE(s.kamXl);
    EXPECT_EQ(s.kamVhfPort, 1);
    EXPECT_TRUE(s.pk232NoBattery);

    // Writing: the positions that mirror options follow the settings, the
    // others are kept; a KAM XL on VHF port 2 without a PK-232 battery gives "121".
    s = fromIni("[Settings]\nVarious Parameters=111234931\n");
    s.kamXl = true;
    s.kamVhfPort = 2;
    s.pk232NoBattery = true;
    EXPECT_EQ(toIni(s).value("Settings", "Various Parameters"), QByteArray("111121931"));
    // A short string is filled up so that the positions exist.
    s = fromIni("[Settings]\nVarious Parameters=2\n");
    EXPECT_EQ(toIni(s).value("Settings", "Various Parameters"), QByteArray("201010"));
}
