/*
 * Moves settings between a Settings object and the station's INI file, driven by the key table in
 * ConfigKeys. Reading loads the INI into memory, looks up the text of each table entry and
 * converts it by the entry's kind into the setting its accessor points to. Writing runs the other
 * way: the existing file is loaded first, the formatted settings are laid over it, and the result
 * is saved. The reader and the writer switch over the same kinds, so a new kind needs a case in
 * both, with a parser and a formatter that agree.
 */
#include "config/file/ConfigFile.h"

#include "config/file/ConfigFormats.h"
#include "config/file/ConfigKeys.h"
#include "platform/ini/IniFile.h"

#include <QDir>

using ConfigKeys::Kind;

namespace {

// Picks the accessor out of the key's variant by its exact return type. T must therefore match the
// setting's declared type: asking for int where the accessor returns bool& gives null, not a
// conversion.
template <typename T> T* target(const ConfigKeys::Key& key, Settings& s)
{
    if (auto* get = std::get_if<T& (*)(Settings&)>(&key.field))
        return &(*get)(s);
    return nullptr; // a table entry whose kind does not match its setting; tests guard against it
}

template <typename T, typename Parse>
void assign(const ConfigKeys::Key& key, Settings& s, const QByteArray& text, Parse parse)
{
    T* field = target<T>(key, s);
    if (!field)
        return;
    // Text that does not parse leaves the field alone, so the value held before loading acts as
    // the default.
    if (const auto v = parse(text))
        *field = *v;
}

void readKey(const ConfigKeys::Key& key, QByteArray text, Settings& s)
{
    namespace CF = ConfigFormat;
    // Trimming comes before the cut so that outer blanks do not use up the capacity: with a
    // capacity of 3, "  abc" stays "abc" instead of becoming "  a".
    if (key.flags & ConfigKeys::TrimOnRead)
        text = text.trimmed();
    if (key.capacity > 0)
        text.truncate(key.capacity);
    switch (key.kind) {
    case Kind::Bool:
        assign<bool>(key, s, text, CF::parseBool);
        break;
    case Kind::FontStyle:
        assign<bool>(key, s, text, [](QByteArrayView t) -> std::optional<bool> {
            // Only 1 counts as true here, unlike Bool, where any nonzero number does: a 2 reads as
            // false.
            if (const auto v = CF::parseInt(t))
                return *v == 1;
            return std::nullopt;
        });
        break;
    case Kind::Int:
        assign<int>(key, s, text, CF::parseInt);
        break;
    case Kind::IcomAddress:
        assign<int>(key, s, text, CF::parseIcomAddress);
        break;
    case Kind::Real:
        assign<double>(key, s, text, CF::parseReal);
        break;
    case Kind::Colour:
        assign<ColourValue>(key, s, text, CF::parseColour);
        break;
    case Kind::IntColour:
        assign<ColourValue>(key, s, text, CF::parseIntColour);
        break;
    case Kind::Text:
        if (QByteArray* field = target<QByteArray>(key, s))
            *field = text;
        break;
    case Kind::Path:
        if (QString* field = target<QString>(key, s))
            *field = QString::fromLatin1(text);
        break;
    case Kind::Band:
        // parseBand works on the row in place, because missing fields must keep what the row
        // already holds.
        if (BandRow* row = target<BandRow>(key, s))
            CF::parseBand(text, *row);
        break;
    case Kind::VariousParameters:
        // The raw string is kept as well as its decoded positions, since encodeVariousParameters
        // later starts from it and carries the undecoded characters through.
        if (QByteArray* field = target<QByteArray>(key, s)) {
            *field = text;
            CF::decodeVariousParameters(text, s);
        }
        break;
    }
}

QByteArray keyText(const ConfigKeys::Key& key, const Settings& settings)
{
    namespace CF = ConfigFormat;
    // The table's accessors take a mutable Settings so that the reader and
    // the writer share them; nothing is changed here.
    Settings& s = const_cast<Settings&>(settings);
    switch (key.kind) {
    case Kind::Bool:
    case Kind::FontStyle:
        if (bool* v = target<bool>(key, s))
            return CF::formatBool(*v);
        break;
    case Kind::Int:
        if (int* v = target<int>(key, s))
            return CF::formatInt(*v);
        break;
    case Kind::IcomAddress:
        if (int* v = target<int>(key, s))
            return CF::formatIcomAddress(*v);
        break;
    case Kind::Real:
        if (double* v = target<double>(key, s))
            return CF::formatReal(*v);
        break;
    case Kind::Colour:
        if (ColourValue* v = target<ColourValue>(key, s))
            return CF::formatColour(*v);
        break;
    case Kind::IntColour:
        if (ColourValue* v = target<ColourValue>(key, s))
            return CF::formatIntColour(*v);
        break;
    case Kind::Text:
        if (QByteArray* v = target<QByteArray>(key, s))
            return *v;
        break;
    case Kind::Path:
        // The directory is dropped only in the written text; the setting in memory keeps its full
        // path.
        if (QString* v = target<QString>(key, s))
            return ((key.flags & ConfigKeys::FileNameOnly) ? CF::fileNameOnly(*v) : *v).toLatin1();
        break;
    case Kind::Band:
        if (BandRow* v = target<BandRow>(key, s))
            return CF::formatBand(*v);
        break;
    case Kind::VariousParameters:
        // Built from the separate decoded settings, so a change to one of them reaches the file
        // even though the stored raw string is old.
        return CF::encodeVariousParameters(settings);
    }
    return QByteArray();
}

} // namespace

QString defaultConfigurationPath(const QString& stationDir)
{
    return QDir(stationDir).filePath(QStringLiteral("Halvix.ini"));
}

void loadSettingsFromIni(const IniFile& ini, Settings& settings)
{
    // A file without the key means true.
    settings.saveStatusOnQrt = true;
    // Entries are applied in table order, so where two of them touch the same setting the later
    // one wins.
    for (const ConfigKeys::Key& key : ConfigKeys::all()) {
        if (auto text = ini.value(key.section, key.name))
            readKey(key, std::move(*text), settings);
    }
}

void storeSettingsInIni(IniFile& ini, const Settings& settings)
{
    for (const ConfigKeys::Key& key : ConfigKeys::all()) {
        // Skipping the key leaves its line in the INI exactly as it was loaded.
        if (key.flags & ConfigKeys::ReadOnly)
            continue;
        ini.setValue(key.section, key.name, keyText(key, settings));
    }
}

ConfigResult readConfiguration(const QString& path, Settings& settings)
{
    IniFile ini;
    QString detail;
    if (ini.load(path, &detail) == IniFile::LoadStatus::Error)
        return { false, QStringLiteral("Opening ") + path, detail };
    // If the loaded INI holds none of the table's keys, the only effect is that saveStatusOnQrt
    // becomes true.
    loadSettingsFromIni(ini, settings);
    return {};
}

ConfigResult writeConfiguration(const QString& path, const Settings& settings)
{
    IniFile ini;
    QString detail;
    // Start from the file as it is, so that what we do not own survives; a
    // file we cannot read is left alone rather than replaced.
    if (ini.load(path, &detail) == IniFile::LoadStatus::Error)
        return { false, QStringLiteral("Opening ") + path, detail };
    storeSettingsInIni(ini, settings);
    if (!ini.save(path, &detail))
        return { false, QStringLiteral("Writing to ") + path, detail };
    return {};
}
