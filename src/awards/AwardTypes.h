#pragma once
#include "config/Settings.h"

#include <QList>
#include <QString>

class Prompter;

// The kinds of award, where their tables and tab files live, and the award
// configuration files that carry the award table names.
namespace awards {

// The numbers are the stored type numbers.
enum class AwardType { Dxcc = 0, Iota = 1, Waz = 2, Was = 3, Dok = 4, Jcc = 5, Other = 6 };

// The name the award window's status bar shows ("DXCC" ... "OTHER").
QString statusBarName(AwardType type);
// The table a type starts with ("dxcc.dbf"); empty for Other, which has none.
QString defaultTableName(AwardType type);
// The tab file that labels a type's item tab strip ("dxcc.tab", Other "awards.tab").
QString tabFileName(AwardType type);

// The configured table of a type (the Settings field); empty for Other.
QString configuredTable(const Settings& settings, AwardType type);
// "Sync database": makes `path` the configured table of a type; Other changes nothing.
void setConfiguredTable(Settings& settings, AwardType type, const QString& path);

// The type of a table by its file name: when it equals (without regard to case)
// the file name of the configured DXCC, WAS, WAZ, JCC, DOK or IOTA table, in that
// order, that type; otherwise Other. The extension of `path` does not matter:
// the table's base name with ".dbf" is compared.
AwardType typeOfTable(const QString& path, const Settings& settings);

// `path` with its extension replaced by `extension` (".dbf"), or added when it has none.
QString withExtension(const QString& path, const QString& extension);

// The award folder: the "Awards" folder of the station until the award window
// has been shown once (or the configured "Awards directory" when one is set),
// then the folder of the award table last opened.
class AwardFolder {
public:
    explicit AwardFolder(QString stationDir);
    // The folder for the window's first show: "Awards directory" when set
    // (relative to the station directory), else "Awards" under it.
    void startFrom(const Settings& settings);
    // A table was opened: its folder becomes the award folder.
    void follow(const QString& tablePath);
    QString path() const { return folder_; }
    // A file of the award folder by its stored name (only its file name counts),
    // found without regard to case.
    QString file(const QString& storedName) const;

private:
    QString stationDir_;
    QString folder_;
};

// The keys an award configuration file carries, in the order they are written.
QList<QByteArray> awardConfigurationKeys();

// "Save configuration": writes the award keys of `settings` into [Awards] of
// `chosenPath` (its extension forced to ".ini"). An existing file is replaced
// only when the operator agrees; the other lines of that file are kept. The
// file is written through a temporary file. False when declined or failed
// ("Writing to " + path).
bool saveAwardConfiguration(Prompter& prompter, const QString& chosenPath, const Settings& settings);
// "Load new configuration": reads the award keys from [Awards] of `chosenPath`
// (".ini" forced); a key that is absent keeps its value. A missing file gives
// "<path> does not exist", an unreadable one "Opening <path>"; false then and
// nothing changes. The caller then opens the configured log and award table.
bool loadAwardConfiguration(Prompter& prompter, const QString& chosenPath, Settings& settings);

} // namespace awards
