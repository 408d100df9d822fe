#pragma once
#include <QString>
#include <QStringList>

namespace cabrillo {
enum class Version { V2, V3 };
}

// What the Cabrillo dialog holds. It is kept between exports in
// "Cabrillo.ini" and "soapbox.txt" in the station directory.
struct CabrilloSettings {
    QString name;
    QString address;
    QString cabrilloFile; // relative to the station directory unless a full path
    QString myCall;
    QString contest;
    QString section;
    QString claimedScore;
    QString club;
    QString sentText;
    QString categoryOperator;
    QString categoryBand;
    QString categoryPower;
    QString categoryMode;
    QString categoryOverlay;
    int logFormat = 0; // 0 to 5; follows the contest unless set by hand
    QString operators;
    QStringList soapbox;
    cabrillo::Version version = cabrillo::Version::V2;

    // The five category words as "CATEGORY" stores them: each trimmed, the
    // ones not empty joined by single blanks, at most 80 characters.
    QString category() const;
    // The stored words back in their fields. A word goes to the field whose
    // list holds it, so an empty band leaves the power in the power field; a
    // word of no list takes the first field still empty.
    void setCategory(const QString& stored);

    bool operator==(const CabrilloSettings&) const = default;
};

namespace cabrillo {

inline constexpr const char* kSettingsFile = "Cabrillo.ini";
inline constexpr const char* kSoapboxFile = "soapbox.txt";
inline constexpr const char* kCreatedBy = "HAL-VIX 4.01";

// The dialog's lists.
const QStringList& contestNames(); // sorted
const QStringList& operatorCategories();
const QStringList& bandCategories(); // ends with a blank entry
const QStringList& powerCategories();
const QStringList& modeCategories();
const QStringList& overlayCategories();

// The QSO line layout a contest uses (0 to 5), from the start of its name.
int logFormatForContest(const QString& contest);

// The file name offered before a stored one: the call with "_" for "/"
// (Q9ZZZ/P gives Q9ZZZ_P.log).
QString defaultFileName(const QString& myCall);

// The values before the stored ones are read: own call, its file name and
// the format of no contest.
CabrilloSettings initialSettings(const QString& myCall);

// The two files in a station directory, found in any letter case.
QString settingsPath(const QString& stationDir);
QString soapboxPath(const QString& stationDir);

// The soapbox's lines from a text: CR LF or LF, without the empty lines
// before the first and after the last line of text.
QStringList soapboxLines(const QString& text);

// Reads the stored values over `s`; a key that is missing keeps the value
// `s` had. Missing files are no error. An unreadable file gives false and
// "Opening " + its path in `problem`, and leaves `s` as it was. The log
// format then follows the contest.
bool loadSettings(const QString& iniPath, const QString& soapboxFile, CabrilloSettings& s, QString* problem);
// Writes both files, each through a temporary file renamed into place,
// keeping the lines of the INI that are not ours. False with "Writing to "
// + path (and the reason) in `problem`.
bool saveSettings(
    const QString& iniPath, const QString& soapboxFile, const CabrilloSettings& s, QString* problem);

} // namespace cabrillo
