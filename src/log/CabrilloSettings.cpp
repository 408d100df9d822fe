/*
 * Loads and saves the values of the Cabrillo dialog in an INI file and a soapbox text file, and
 * holds the lists and rules those values depend on. initialSettings gives the starting values,
 * loadSettings lays the stored ones over them and saveSettings writes them back. Loading and
 * saving walk the same key table, so a text field added there is read and written alike. The five
 * category fields share one CATEGORY entry, joined by category and taken apart by setCategory with
 * the help of the word lists.
 */
#include "log/CabrilloSettings.h"

#include "platform/StationDir.h"
#include "platform/TextFile.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <array>

namespace {

constexpr const char* kMyStation = "My Station";
constexpr const char* kContest = "Contest";
constexpr qsizetype kCategoryLength = 80;
// A soapbox is a few lines; a bigger file is not one of ours.
constexpr qint64 kMaxSoapboxSize = 64 * 1024;

// Values are 8-bit like the station's other INI files: Latin-1 where the
// text allows, UTF-8 for what Latin-1 cannot hold (never a '?').
QByteArray encodeValue(const QString& text)
{
    // One character above U+00FF turns the whole value to UTF-8, so a value never mixes encodings:
    // "é" alone is the byte E9, but next to "ł" it is written as C3 A9.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    return text.toLatin1();
}

QString decodeValue(const QByteArray& bytes)
{
    // A lone E9 byte is not valid UTF-8 and is read as Latin-1 "é"; plain ASCII reads the same
    // either way.
    Utf8Validator utf8;
    utf8.feed(bytes);
    return utf8.valid() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// A null field marks a key with a fixed value: saveSettings writes kCreatedBy for it and
// loadSettings passes over it.
struct Key {
    const char* section;
    const char* name;
    QString CabrilloSettings::*field;
};

// Every text field and its key, in the order they are written. CATEGORY,
// the version and CREATED-BY are handled on their own.
const std::array<Key, 10>& textKeys()
{
    static const std::array<Key, 10> keys = { {
        { kMyStation, "ARRL-SECTION", &CabrilloSettings::section },
        { kContest, "CLAIMED-SCORE", &CabrilloSettings::claimedScore },
        { kMyStation, "CLUB", &CabrilloSettings::club },
        { kContest, "CONTEST", &CabrilloSettings::contest },
        { kMyStation, "NAME", &CabrilloSettings::name },
        { kMyStation, "ADDRESS", &CabrilloSettings::address },
        { kContest, "OPERATORS", &CabrilloSettings::operators },
        { kContest, "Sent text", &CabrilloSettings::sentText },
        { kContest, "Cabrillo file", &CabrilloSettings::cabrilloFile },
        { kMyStation, "CREATED-BY", nullptr },
    } };
    return keys;
}

// Returns false so that a caller can report and leave in one statement; problem may be null.
bool fail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

} // namespace

QString CabrilloSettings::category() const
{
    QStringList words;
    for (const QString* w :
        { &categoryOperator, &categoryBand, &categoryPower, &categoryMode, &categoryOverlay }) {
        const QString t = w->trimmed();
        if (!t.isEmpty())
            words << t;
    }
    // The cut comes after the joining, so it counts the blanks and may shorten the last word.
    return words.join(QLatin1Char(' ')).left(kCategoryLength);
}

void CabrilloSettings::setCategory(const QString& stored)
{
    QString* fields[] = { &categoryOperator, &categoryBand, &categoryPower, &categoryMode, &categoryOverlay };
    const QStringList* lists[] = { &cabrillo::operatorCategories(), &cabrillo::bandCategories(),
        &cabrillo::powerCategories(), &cabrillo::modeCategories(), &cabrillo::overlayCategories() };
    for (QString* f : fields)
        f->clear();
    // Words that find no place in the first pass wait until the others have theirs, so they cannot
    // take a field a later word needs: "FOO SINGLE-OP" puts SINGLE-OP in the operator field and
    // then FOO in the band field.
    QStringList unplaced;
    for (const QString& word : stored.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool placed = false;
        for (int i = 0; i < 5 && !placed; ++i) {
            // A field takes one word and the match is exact, case included. In "SINGLE-OP LOW CW"
            // neither the operator nor the band list holds LOW, so it goes to power and the band
            // stays empty.
            if (fields[i]->isEmpty() && lists[i]->contains(word)) {
                *fields[i] = word;
                placed = true;
            }
        }
        if (!placed)
            unplaced << word;
    }
    // Each waiting word takes the first empty field; with all five filled it is dropped.
    for (const QString& word : unplaced) {
        for (QString* f : fields) {
            if (f->isEmpty()) {
                *f = word;
                break;
            }
        }
    }
}

namespace cabrillo {

const QStringList& contestNames()
{
    static const QStringList names = { "AP-SPRINT", "ARRL-10", "ARRL-160", "ARRL-DX-CW", "ARRL-DX-SSB",
        "ARRL-RTTY", "ARRL-SS-CW", "ARRL-SS-SSB", "ARRL-UHF-AUG", "ARRL-VHF-JAN", "ARRL-VHF-JUN",
        "ARRL-VHF-SEP", "CQ-VHF", "CQ-WPX-CW", "CQ-WPX-SSB", "CQ-WW-CW", "CQ-WW-RTTY", "CQ-WW-SSB", "IARU-HF",
        "STEW-PERRY", "WAE no QTC" };
    return names;
}

// setCategory asks the category lists in field order, so a word added to two of them would go to
// the earlier field.
const QStringList& operatorCategories()
{
    static const QStringList list
        = { "SINGLE-OP", "SINGLE-OP-ASSISTED", "MULTI-ONE", "MULTI-TWO", "MULTI-MULTI", "SCHOOL-CLUB",
              "CHECKLOG", "SINGLE-OP-QRP-PORTABLE", "ROVER", "MULTI-LIMITED", "MULTI-UNLIMITED" };
    return list;
}

const QStringList& bandCategories()
{
    static const QStringList list = { "ALL", "160M", "80M", "40M", "20M", "15M", "10M", "LIMITED", "" };
    return list;
}

const QStringList& powerCategories()
{
    static const QStringList list = { "HIGH", "LOW", "QRP" };
    return list;
}

const QStringList& modeCategories()
{
    static const QStringList list = { "CW", "SSB", "MIXED" };
    return list;
}

const QStringList& overlayCategories()
{
    static const QStringList list = { "ROOKIE", "BAND-LIMITED", "TB-WIRES", "OVER-50", "HQ" };
    return list;
}

int logFormatForContest(const QString& contest)
{
    // The first matching start wins, so CQ-WPX must stand before CQ: CQ-WPX-CW gives 4, while
    // CQ-WW-CW falls through to CQ and gives 2.
    static const std::pair<const char*, int> rules[] = { { "ARRL", 1 }, { "STU", 1 }, { "IARU", 1 },
        { "AP", 3 }, { "CQ-WPX", 4 }, { "WAE", 4 }, { "CQ", 2 }, { "RSGB-IOTA", 5 } };
    const QString name = contest.trimmed();
    for (const auto& [start, format] : rules)
        if (name.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            return format;
    return 0;
}

QString defaultFileName(const QString& myCall)
{
    QString name = myCall.trimmed();
    // Both slashes can separate directories in a path, so neither may stay in a file name.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name + QStringLiteral(".log");
}

CabrilloSettings initialSettings(const QString& myCall)
{
    CabrilloSettings s;
    s.myCall = myCall.trimmed().toUpper();
    s.cabrilloFile = defaultFileName(s.myCall);
    s.logFormat = logFormatForContest(s.contest);
    return s;
}

QString settingsPath(const QString& stationDir)
{
    return resolveStationFile(stationDir, QLatin1String(kSettingsFile));
}

QString soapboxPath(const QString& stationDir)
{
    return resolveStationFile(stationDir, QLatin1String(kSoapboxFile));
}

bool loadSettings(const QString& iniPath, const QString& soapboxFile, CabrilloSettings& s, QString* problem)
{
    IniFile ini;
    QString why;
    if (ini.load(iniPath, &why) == IniFile::LoadStatus::Error)
        return fail(problem, QStringLiteral("Opening ") + iniPath + QStringLiteral(": ") + why);

    QStringList soapbox = s.soapbox;
    if (QFileInfo::exists(soapboxFile)) {
        TextFile text;
        if (QFileInfo(soapboxFile).size() > kMaxSoapboxSize)
            return fail(problem, QStringLiteral("Opening ") + soapboxFile + QStringLiteral(": too large"));
        if (!text.load(soapboxFile, &why))
            return fail(problem, QStringLiteral("Opening ") + soapboxFile + QStringLiteral(": ") + why);
        soapbox = soapboxLines(text.text);
    }

    // The values go into a copy, made after the steps that can fail, so `s` changes only in the
    // assignment at the end.
    CabrilloSettings read = s;
    for (const Key& k : textKeys())
        if (k.field)
            if (const auto v = ini.value(k.section, k.name))
                read.*k.field = decodeValue(*v);
    // setCategory clears all five fields first, so a stored CATEGORY replaces them together;
    // without the key they stay.
    if (const auto v = ini.value(kMyStation, "CATEGORY"))
        read.setCategory(decodeValue(*v));
    // Only the first character after blanks counts: "3.0" gives V3 and any other value V2.
    if (const auto v = ini.value(kContest, "Cabrillo version"))
        read.version = v->trimmed().startsWith('3') ? Version::V3 : Version::V2;
    read.soapbox = soapbox;
    // The format is not stored, so one set by hand does not outlast a load.
    read.logFormat = logFormatForContest(read.contest);
    s = read;
    return true;
}

bool saveSettings(
    const QString& iniPath, const QString& soapboxFile, const CabrilloSettings& s, QString* problem)
{
    IniFile ini;
    QString why;
    // Lines of the file that are not ours stay; a file that cannot be read
    // is not replaced by one that would lose them.
    if (ini.load(iniPath, &why) == IniFile::LoadStatus::Error)
        return fail(problem, QStringLiteral("Opening ") + iniPath + QStringLiteral(": ") + why);
    for (const Key& k : textKeys()) {
        if (k.field)
            ini.setValue(k.section, k.name, encodeValue(s.*k.field));
        else
            ini.setValue(k.section, k.name, kCreatedBy);
        if (k.field == &CabrilloSettings::section)
            ini.setValue(kMyStation, "CATEGORY", encodeValue(s.category()));
    }
    ini.setValue(kContest, "Cabrillo version", s.version == Version::V3 ? "3.0" : "2.0");
    // The INI is saved first: if that fails the soapbox is not touched, while a soapbox failure
    // further down leaves the new INI in place.
    if (!ini.save(iniPath, &why))
        return fail(problem, QStringLiteral("Writing to ") + iniPath + QStringLiteral(": ") + why);

    TextFile text;
    if (QFileInfo::exists(soapboxFile) && QFileInfo(soapboxFile).size() <= kMaxSoapboxSize)
        text.load(soapboxFile, nullptr); // keeps its encoding and line ends
    text.text = s.soapbox.join(QLatin1Char('\n'));
    if (!s.soapbox.isEmpty())
        text.text += QLatin1Char('\n');
    // Tested once the new text is in: a single character the kept encoding cannot hold moves the
    // whole file to UTF-8.
    if (text.firstUnencodable() >= 0)
        text.encoding = TextEncoding::Utf8;
    if (!text.save(soapboxFile, &why))
        return fail(problem, QStringLiteral("Writing to ") + soapboxFile + QStringLiteral(": ") + why);
    return true;
}

QStringList soapboxLines(const QString& text)
{
    QString t = text;
    // CR LF must go before the lone CR, or each CR LF would become two line ends and add an empty
    // line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Only the ends are trimmed: "", "Hi", "", "Bye", "" becomes "Hi", "", "Bye". A text of blanks
    // alone gives an empty list.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace cabrillo
