/*
 * Maps ten interface choices between the stored TNC name and the item orders of two dialogs, and
 * keeps the start-up and shut-down settings in line with the choice. Lookups by index or name run
 * over one constant table. The setters that report a result test their input first and leave the
 * settings untouched when they refuse it. chooseQuickInterface stores the interface before it
 * applies the start-up rule, and groupsEnabled derives from those stored values which groups may
 * be changed.
 */
#include "station/InterfaceChoice.h"

#include "config/Settings.h"
#include "core/Callsigns.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace interfacechoice {

namespace {

    // The first two numbers are the settings index and the quick index. Each column must hold
    // every value from 0 to 9 once, because the caption builders look up each index and use the
    // result unchecked.
    constexpr std::array<InterfaceItem, kInterfaceCount> kItems { {
        { 1, 0, "PK-232", "PK-232", TncModel::PK232, false },
        { 3, 1, "PK-900", "PK-900", TncModel::PK900, false },
        { 2, 2, "PK-88", "PK-88", TncModel::PK88, false },
        { 4, 3, "TNC2", "TNC2", TncModel::TNC2, false },
        { 5, 4, "Kam", "KAM", TncModel::KAM, false },
        { 6, 5, "Kam (XL)", "KAM (XL)", TncModel::KAM, true },
        { 7, 6, "KPC-3", "KPC-3", TncModel::KPC3, false },
        { 8, 7, "MFJ1278", "MFJ1278", TncModel::MFJ1278, false },
        { 0, 8, "Soundcard", "Soundcard", TncModel::Soundcard, false },
        { 9, 9, "AGW (network)", "AGW (network)", TncModel::Agw, false },
    } };
    // What a name no model has shows.
    constexpr std::size_t kFallback = 8;
    static_assert(kItems[kFallback].model == TncModel::Soundcard);

    // Outer blanks and case are ignored, and the variant flag counts only for the KAM: with kamXl
    // true the KAM row at quick index 4 is passed over and the one at 5 returned. The reference
    // points into the constant table, so it stays valid.
    const InterfaceItem& itemFor(const QByteArray& tncName, bool kamXl)
    {
        const QByteArray name = tncName.trimmed();
        for (const InterfaceItem& item : kItems) {
            if (name.compare(tncNameOf(item.model), Qt::CaseInsensitive) == 0
                && (item.model != TncModel::KAM || item.kamXl == kamXl))
                return item;
        }
        return kItems[kFallback];
    }

    // Accepts "51,5" and "51.5" alike: commas become points and the C locale reads the result,
    // whatever the system locale is. A grouped number such as "1,234.5" turns into "1.234.5" and
    // is refused.
    Coordinate parseCoordinate(const QString& text, double low, double high, const char* what)
    {
        QString t = text.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        // NaN has to be refused here, since both range comparisons below are false for it and
        // would let it through.
        if (!ok || !std::isfinite(v))
            return { std::nullopt, QStringLiteral("Not a number") };
        if (v < low || v > high)
            return { std::nullopt,
                QStringLiteral("%1 takes %2 to %3").arg(QLatin1String(what)).arg(low).arg(high) };
        return { v, QString() };
    }

    bool inDelayRange(int value)
    {
        return value >= 0 && value <= kDelayMax;
    }

} // namespace

const std::array<InterfaceItem, kInterfaceCount>& interfaceItems()
{
    return kItems;
}

std::optional<InterfaceItem> itemAtQuickIndex(int index)
{
    for (const InterfaceItem& item : kItems)
        if (item.quickIndex == index)
            return item;
    return std::nullopt;
}

std::optional<InterfaceItem> itemAtSettingsIndex(int index)
{
    for (const InterfaceItem& item : kItems)
        if (item.settingsIndex == index)
            return item;
    return std::nullopt;
}

// Needs no failure value: an unknown name gives the soundcard row, 8 here and 0 in
// settingsIndexFor.
int quickIndexFor(const QByteArray& tncName, bool kamXl)
{
    return itemFor(tncName, kamXl).quickIndex;
}

int settingsIndexFor(const QByteArray& tncName, bool kamXl)
{
    return itemFor(tncName, kamXl).settingsIndex;
}

QStringList quickCaptions()
{
    QStringList captions;
    for (int i = 0; i < int(kItems.size()); ++i)
        captions << QString::fromLatin1(itemAtQuickIndex(i)->quickCaption);
    return captions;
}

QStringList settingsCaptions()
{
    QStringList captions;
    for (int i = 0; i < int(kItems.size()); ++i)
        captions << QString::fromLatin1(itemAtSettingsIndex(i)->settingsCaption);
    return captions;
}

void storeInterface(Settings& settings, const InterfaceItem& item)
{
    settings.tncName = tncNameOf(item.model);
    if (item.model == TncModel::KAM)
        settings.kamXl = item.kamXl;
}

bool isSoundcard(const Settings& settings)
{
    return settings.tncName.trimmed().compare(tncNameOf(TncModel::Soundcard), Qt::CaseInsensitive) == 0;
}

// The position is the stored start-up mode, so the order is fixed: kPskStartUpMode, 12, must land
// on PSK31. setStartUpMode accepts values up to 20, and 14 to 20 have no caption here.
QStringList startUpModeCaptions()
{
    return { QStringLiteral("VHF Packet"), QStringLiteral("HF Packet"), QStringLiteral("Baudot"),
        QStringLiteral("CW"), QStringLiteral("AMTOR Monitor"), QStringLiteral("AMTOR Standby"),
        QStringLiteral("ASCII"), QStringLiteral("PACTOR"), QStringLiteral("SSB"), QStringLiteral("FM"),
        QStringLiteral("NAVTEX"), QStringLiteral("SIGNAL"), QStringLiteral("PSK31"), QStringLiteral("GTOR") };
}

QStringList packetChannelModeCaptions()
{
    return { QStringLiteral("All &Traffic"), QStringLiteral("&CQ/Beacons"), QStringLiteral("&Data"),
        QStringLiteral("&Standby"), QStringLiteral("Read the &Mail") };
}

QStringList shutDownCaptions(bool soundcard, const QString& activeModeName)
{
    QStringList captions { QStringLiteral("Startup communications mode") };
    const QStringList tncStates { QStringLiteral("VHF packet"), QStringLiteral("TNC off line"),
        QStringLiteral("Packet Standby"), QStringLiteral("Packet Standby Solo"),
        QStringLiteral("Packet mailbox active") };
    // Blank entries keep the list at seven, so the active-mode caption stays at item 6, the number
    // chooseShutDownState tests for.
    for (const QString& state : tncStates)
        captions << (soundcard ? QString() : state);
    captions << (activeModeName.trimmed().isEmpty()
            ? QStringLiteral("Active communications mode")
            : QStringLiteral("Active mode [") + activeModeName.trimmed() + QLatin1Char(']'));
    return captions;
}

bool chooseQuickInterface(Settings& settings, int quickIndex)
{
    const std::optional<InterfaceItem> item = itemAtQuickIndex(quickIndex);
    if (!item)
        return false;
    storeInterface(settings, *item);
    // The shut-down item itself survives a soundcard choice. With item 3 stored, the soundcard
    // sets start-up mode 12, and going back to a TNC applies item 3 again and returns the mode to
    // 0.
    if (item->model == TncModel::Soundcard)
        settings.tncStartUpMode = kPskStartUpMode;
    else
        chooseShutDownState(settings, settings.shutDownState);
    return true;
}

bool chooseShutDownState(Settings& settings, int item)
{
    if (item < 0 || item >= kShutDownItems)
        return false;
    settings.shutDownState = item;
    // Items 0 and 6 leave the start-up mode as it is. Item 6 sets saveCurrentMode, on which
    // Lifecycle::shutDown later replaces the start-up mode with one made from the active mode.
    if (item >= 1 && item <= 5) {
        settings.saveCurrentMode = false;
        settings.tncStartUpMode = 0;
    } else {
        settings.saveCurrentMode = item == 6;
    }
    return true;
}

bool setStartUpMode(Settings& settings, int mode)
{
    if (mode < 0 || mode > kStartUpModeMax)
        return false;
    settings.tncStartUpMode = mode;
    return true;
}

bool setPacketChannelMode(Settings& settings, int mode)
{
    if (mode < 0 || mode >= int(packetChannelModeCaptions().size()))
        return false;
    settings.tncStartUpPacketChannelMode = mode;
    return true;
}

GroupsEnabled groupsEnabled(const Settings& settings)
{
    GroupsEnabled e;
    const bool soundcard = isSoundcard(settings);
    e.shutDown = !soundcard;
    // A TNC state to return to at the next start fixes the start-up mode.
    e.startUp = !soundcard && (settings.shutDownState < 1 || settings.shutDownState > 5);
    e.packetChannel = settings.tncStartUpMode == 0 || settings.tncStartUpMode == 1;
    return e;
}

QString storeCallsign(Settings& settings, const QString& text)
{
    const QByteArray typed = text.trimmed().toUpper().toLatin1();
    if (typed.isEmpty())
        return QStringLiteral("Type your callsign");
    // The size test catches letters that grow when uppercased: "ß" becomes "SS", which holds
    // allowed characters but is longer than what was typed.
    if (Callsigns::keepCallCharacters(typed) != typed || typed.size() != text.trimmed().size())
        return QStringLiteral("A callsign holds only A-Z, 0-9, / and -");
    if (typed.size() > 10)
        return QStringLiteral("At most 10 characters");
    settings.myCallsign = typed;
    // Overwrites a selcall typed earlier, so a caller storing both must store the callsign first.
    settings.mySelcall = Callsigns::MakeSelcal(typed).left(4);
    return QString();
}

QString storeSelcall(Settings& settings, const QString& text)
{
    const QByteArray typed = text.trimmed().toUpper().toLatin1();
    if (Callsigns::keepSelcalCharacters(typed) != typed || typed.size() != text.trimmed().size())
        return QStringLiteral("A selcall holds only A-Z, 0-9 and *");
    if (typed.size() > 4)
        return QStringLiteral("At most 4 characters");
    settings.mySelcall = typed;
    return QString();
}

Coordinate parseLatitude(const QString& text)
{
    return parseCoordinate(text, -90, 90, "Latitude");
}

// Both ways of counting are taken, -180 to 180 and 0 to 360, and the value is returned as typed:
// 350 is not turned into -10.
Coordinate parseLongitude(const QString& text)
{
    return parseCoordinate(text, -180, 360, "Longitude");
}

// Pads short values on the left, so 5.1 gives " 5.10"; parseCoordinate trims that blank when the
// text is read back.
QString coordinateText(double value)
{
    return QString::asprintf("%5.2f", value);
}

bool validTncPort(int port)
{
    return port >= 0 && port <= 8;
}

bool portAllocated(const Settings& settings, int port)
{
    // The PSK keying port serves the soundcard, which needs no TNC port: the
    // two never work at once (else the default keying port 1 would keep a
    // new station's TNC off its first port).
    return port > 0 && port == settings.radioPort;
}

QString portAllocatedMessage(int port)
{
    return QStringLiteral("Serial Port ") + QString::number(port) + QStringLiteral(" already allocated");
}

bool setTimeoutDelay(Settings& settings, int value)
{
    if (!inDelayRange(value))
        return false;
    settings.tncTimeoutDelay = value;
    return true;
}

bool setCrDelay(Settings& settings, int value)
{
    if (!inDelayRange(value))
        return false;
    settings.terminalCrLfDelay = value;
    return true;
}

} // namespace interfacechoice
