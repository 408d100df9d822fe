/*
 * Reads an ini-style macro file into ten buttons and works out which brag, CQ and macro files a
 * mode uses. SelectModeFiles only stores the chosen paths in the station; the buttons change when
 * loadMacrosInUse is then called with the macro path. That function tells a missing file from an
 * unreadable one and leaves the parsing to loadMacroFile, which fills the caller's set only on
 * success.
 */
#include "auto/Macros.h"

#include "core/Station.h"
#include "platform/StationDir.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>

MacroButton::Kind MacroButton::kind() const
{
    // The sound test comes first, so "#Fcq.wav" is a Sound although it also begins with "#F".
    // Extensions match in either case; "#F" must be a capital.
    const QByteArray upper = text.toUpper();
    if (upper.contains(".WAV") || upper.contains(".MP3"))
        return Kind::Sound;
    if (text.startsWith("#F"))
        return Kind::File;
    return Kind::Text;
}

QByteArray MacroButton::shownCaption(int index) const
{
    // With text but no caption the button stays blank; with neither, index 0 shows "Macro 1".
    if (caption.isEmpty())
        return text.isEmpty() ? "Macro " + QByteArray::number(index + 1) : QByteArray();
    return caption.left(10);
}

bool loadMacroFile(const QString& path, MacroSet& set)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > IniFile::kMaxFileSize)
        return false;
    const QByteArray content = f.readAll();
    for (char ch : content) {
        // As unsigned char, Latin-1 letters from 0x80 up count as 128 and more; a signed char
        // would make them negative and refuse the file as binary.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 && c != '\r' && c != '\n' && c != '\t')
            return false; // binary: not a macro file
    }
    const IniFile ini(content);
    // Starts from empty buttons, so a section the file lacks clears its button instead of keeping
    // the previous file's text.
    MacroSet read;
    bool any = false;
    for (int i = 0; i < 10; ++i) {
        const QByteArray section = "Macro " + QByteArray::number(i + 1);
        if (!ini.hasSection(section))
            continue;
        any = true;
        MacroButton& b = read.buttons[i];
        b.caption = ini.value(section, "Caption").value_or(QByteArray());
        b.hint = ini.value(section, "Hint").value_or(QByteArray());
        b.text = ini.value(section, "Text").value_or(QByteArray());
    }
    // An empty or blank file is accepted and gives ten empty buttons.
    if (!any && !content.trimmed().isEmpty())
        return false;
    set = read;
    return true;
}

MacroFileState loadMacrosInUse(const QString& path, MacroSet& set)
{
    if (!QFileInfo::exists(path)) {
        set = MacroSet {};
        return MacroFileState::Missing;
    }
    return loadMacroFile(path, set) ? MacroFileState::Loaded : MacroFileState::Unreadable;
}

ModeFiles modeFilesFor(CommMode mode, bool separateModeFiles, const QString& stationDir)
{
    struct Names {
        const char* brag;
        const char* cq;
        const char* macro;
    };
    const Names fallback { "halvix.brg", "halvix.cq", "halvix.mac" };
    // Modes without a case below keep these names even with mode files on.
    Names names = fallback;
    if (separateModeFiles) {
        switch (mode) {
        case CommMode::PacketVhf:
        case CommMode::PacketHf:
            names = { "Packet.brg", "Packet.CQ", "packet.mac" };
            break;
        case CommMode::Baudot:
            names = { "BAUDOT.brg", "BAUDOT.CQ", "baudot.mac" };
            break;
        case CommMode::AmtorMonitor:
        case CommMode::AmtorStandby:
            names = { "amtor.brg", "amtor.cq", "amtor.mac" };
            break;
        case CommMode::Pactor:
            names = { "Pactor.brg", "pactor.cq", "pactor.mac" };
            break;
        case CommMode::Cw:
            names = { "CW.brg", "cw.cq", "cw.mac" };
            break;
        case CommMode::Ascii:
            names = { "ascii.brg", "ascii.cq", "ascii.mac" };
            break;
        case CommMode::Gtor:
            names = { "Gtor.brg", "gtor.cq", "gtor.mac" };
            break;
        case CommMode::Psk:
            names = { "psk31.brg", "psk31.cq", "psk31.mac" };
            break;
        default:
            break;
        }
    }
    // A mode's file that is not there gives way to the station's own.
    auto pick = [&stationDir](const char* wanted, const char* own) {
        // Each file falls back separately: with "cw.mac" there but no "cw.cq", CW gets its own
        // macros and "halvix.cq". The fallback path is not checked, so it may name a file that
        // does not exist.
        const QString path = resolveStationFile(stationDir, QString::fromLatin1(wanted));
        return QFileInfo::exists(path) ? path : resolveStationFile(stationDir, QString::fromLatin1(own));
    };
    return { pick(names.brag, fallback.brag), pick(names.cq, fallback.cq),
        pick(names.macro, fallback.macro) };
}

QString macroFileForMode(CommMode mode, bool separateModeFiles, const QString& stationDir)
{
    return modeFilesFor(mode, separateModeFiles, stationDir).macro;
}

void SelectModeFiles(Station& station)
{
    const ModeFiles files
        = modeFilesFor(station.commMode, station.settings.separateModeCqBrgFiles, station.stationDir);
    station.bragFile = files.brag;
    station.cqFile = files.cq;
    station.settings.macroFile = files.macro;
}
