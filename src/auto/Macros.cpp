#include "auto/Macros.h"

#include "platform/StationDir.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>

MacroButton::Kind MacroButton::kind() const
{
    const QByteArray upper = text.toUpper();
    if (upper.contains(".WAV") || upper.contains(".MP3"))
        return Kind::Sound;
    if (text.startsWith("#F"))
        return Kind::File;
    return Kind::Text;
}

QByteArray MacroButton::shownCaption(int index) const
{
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
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 && c != '\r' && c != '\n' && c != '\t')
            return false; // binary: not a macro file
    }
    const IniFile ini(content);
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

QString macroFileForMode(CommMode mode, bool separateModeFiles, const QString& stationDir)
{
    const QString fallback = resolveStationFile(stationDir, QStringLiteral("halvix.mac"));
    if (!separateModeFiles)
        return fallback;
    const char* name = nullptr;
    switch (mode) {
    case CommMode::PacketVhf:
    case CommMode::PacketHf:
        name = "packet.mac";
        break;
    case CommMode::Baudot:
        name = "baudot.mac";
        break;
    case CommMode::AmtorMonitor:
    case CommMode::AmtorStandby:
        name = "amtor.mac";
        break;
    case CommMode::Pactor:
        name = "pactor.mac";
        break;
    case CommMode::Cw:
        name = "cw.mac";
        break;
    case CommMode::Ascii:
        name = "ascii.mac";
        break;
    case CommMode::Gtor:
        name = "gtor.mac";
        break;
    case CommMode::Psk:
        name = "psk31.mac";
        break;
    default:
        return fallback;
    }
    const QString path = resolveStationFile(stationDir, QString::fromLatin1(name));
    return QFileInfo::exists(path) ? path : fallback;
}
