/*
 * Ties each award type to its fixed names and to the Settings field that holds its table, and
 * carries those settings to and from configuration files. The names come from a static table
 * indexed by type number; one switch picks the Settings field for both reading and writing. A list
 * pairing file keys with Settings members drives saving and loading alike, so both agree on the
 * keys. AwardFolder holds one current folder, which startFrom sets from the settings and follow
 * moves to an opened table's folder; file resolves names against whichever was set last.
 */
#include "awards/AwardTypes.h"

#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace awards {

namespace {

    struct TypeInfo {
        const char* statusName;
        const char* defaultTable;
        const char* tabFile;
    };

    const TypeInfo& info(AwardType type)
    {
        // Indexed by the enum's number, so the rows must stay in the order of AwardType: Waz is 2
        // and must find the "WAZ" row at index 2.
        static const TypeInfo table[] = {
            { "DXCC", "dxcc.dbf", "dxcc.tab" },
            { "IOTA", "iota.dbf", "iota.tab" },
            { "WAZ", "waz.dbf", "waz.tab" },
            { "WAS", "was.dbf", "was.tab" },
            { "DOK", "dok.dbf", "dok.tab" },
            { "JCC", "jcc.dbf", "jcc.tab" },
            { "OTHER", "", "awards.tab" },
        };
        const int i = int(type);
        // A number outside 0 to 6, such as a stored type of 9 cast to AwardType, gets the Other
        // row instead of reading past the table.
        return table[i >= 0 && i <= int(AwardType::Other) ? i : int(AwardType::Other)];
    }

    // Returns a pointer into `s`, valid as long as `s` is, or null for Other and for numbers
    // outside the enum; callers must test it.
    QString* configuredField(Settings& s, AwardType type)
    {
        switch (type) {
        case AwardType::Dxcc:
            return &s.dxccDatabase;
        case AwardType::Iota:
            return &s.iotaDatabase;
        case AwardType::Waz:
            return &s.wazDatabase;
        case AwardType::Was:
            return &s.wasDatabase;
        case AwardType::Dok:
            return &s.dokDatabase;
        case AwardType::Jcc:
            return &s.jccDatabase;
        case AwardType::Other:
            break;
        }
        return nullptr;
    }

    // The award keys in write order, with the setting each fills.
    struct ConfigKey {
        const char* name;
        // A pointer to member, so one loop can read or write the field on whichever Settings
        // object it is given.
        QString Settings::*field;
    };
    // Saving, loading and awardConfigurationKeys all walk this list, so a new entry takes effect
    // in all three.
    const ConfigKey kConfigKeys[] = {
        { "DXCC database", &Settings::dxccDatabase },
        { "WAS database", &Settings::wasDatabase },
        { "WAZ database", &Settings::wazDatabase },
        { "IOTA database", &Settings::iotaDatabase },
        { "Award database", &Settings::awardDatabase },
        { "Logbook", &Settings::awardsLogbook },
        { "My awards", &Settings::myAwards },
        { "JCC database", &Settings::jccDatabase },
        { "DOK database", &Settings::dokDatabase },
    };
    constexpr const char* kSection = "Awards";

} // namespace

QString statusBarName(AwardType type)
{
    return QString::fromLatin1(info(type).statusName);
}

QString defaultTableName(AwardType type)
{
    return QString::fromLatin1(info(type).defaultTable);
}

QString tabFileName(AwardType type)
{
    return QString::fromLatin1(info(type).tabFile);
}

QString configuredTable(const Settings& settings, AwardType type)
{
    // The cast lets the const path share configuredField; the field is only read here and handed
    // back as a copy.
    const QString* field = configuredField(const_cast<Settings&>(settings), type);
    return field ? *field : QString();
}

void setConfiguredTable(Settings& settings, AwardType type, const QString& path)
{
    if (QString* field = configuredField(settings, type))
        *field = path;
}

QString withExtension(const QString& path, const QString& extension)
{
    // Both separators count, and with neither present lastIndexOf gives -1, so the name starts at
    // 0. In "a.b/dxcc" the name starts at 4 and the dot at 1 belongs to the folder, so the
    // extension is appended.
    const qsizetype nameStart
        = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name (".dbf") is part of the name, not an extension.
    if (dot > nameStart)
        return path.left(dot) + extension;
    return path + extension;
}

AwardType typeOfTable(const QString& path, const Settings& settings)
{
    // "DXCC.tab" becomes "DXCC.dbf" and matches a configured "dxcc.dbf". The configured name keeps
    // its own extension, so one that does not end in ".dbf" matches nothing.
    const QString name = withExtension(storedFileName(path), QStringLiteral(".dbf"));
    for (AwardType type : { AwardType::Dxcc, AwardType::Was, AwardType::Waz, AwardType::Jcc, AwardType::Dok,
             AwardType::Iota }) {
        const QString configured = storedFileName(configuredTable(settings, type));
        if (!configured.isEmpty() && name.compare(configured, Qt::CaseInsensitive) == 0)
            return type;
    }
    return AwardType::Other;
}

// folder_ is built from the member stationDir_ because the parameter has already been moved from;
// stationDir_ must therefore stay declared before folder_.
AwardFolder::AwardFolder(QString stationDir)
    : stationDir_(std::move(stationDir))
    , folder_(QDir(stationDir_).filePath(QStringLiteral("Awards")))
{
}

void AwardFolder::startFrom(const Settings& settings)
{
    folder_ = settings.awardsDirectory.isEmpty() ? QDir(stationDir_).filePath(QStringLiteral("Awards"))
                                                 : resolveStationFile(stationDir_, settings.awardsDirectory);
}

void AwardFolder::follow(const QString& tablePath)
{
    folder_ = QFileInfo(tablePath).absolutePath();
}

QString AwardFolder::file(const QString& storedName) const
{
    return resolveStationFile(folder_, storedFileName(storedName));
}

QList<QByteArray> awardConfigurationKeys()
{
    QList<QByteArray> out;
    for (const auto& key : kConfigKeys)
        out << QByteArray(key.name);
    return out;
}

bool saveAwardConfiguration(Prompter& prompter, const QString& chosenPath, const Settings& settings)
{
    const QString path = withExtension(chosenPath, QStringLiteral(".ini"));
    IniFile ini;
    if (QFileInfo::exists(path)) {
        if (!prompter.confirm(path + QStringLiteral("\n\r")
                + QStringLiteral("exists, are you sure you want to replace it")))
            return false;
        // What the file holds besides the award keys stays; a file that cannot
        // be read as one is replaced whole, as the operator agreed.
        if (ini.load(path) != IniFile::LoadStatus::Ok)
            ini = IniFile();
    }
    // Runs over whatever was loaded above, so the award keys are overwritten and the other content
    // goes back out with them.
    for (const auto& key : kConfigKeys)
        ini.setValue(kSection, key.name, (settings.*key.field).toLatin1());
    if (!ini.save(path)) {
        prompter.error(QStringLiteral("Writing to ") + path);
        return false;
    }
    return true;
}

bool loadAwardConfiguration(Prompter& prompter, const QString& chosenPath, Settings& settings)
{
    const QString path = withExtension(chosenPath, QStringLiteral(".ini"));
    if (!QFileInfo(path).isFile()) {
        prompter.error(path + QStringLiteral(" does not exist"));
        return false;
    }
    // Loaded into a local object first: both failure returns come before the loop that touches
    // `settings`, so a failed load leaves it unchanged.
    IniFile ini;
    if (ini.load(path) != IniFile::LoadStatus::Ok) {
        prompter.error(QStringLiteral("Opening ") + path);
        return false;
    }
    for (const auto& key : kConfigKeys)
        if (const auto value = ini.value(kSection, key.name))
            settings.*key.field = QString::fromLatin1(*value);
    return true;
}

} // namespace awards
