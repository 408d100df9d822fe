#pragma once
// Reading and writing the station's configuration file (Halvix.ini).
#include "config/Settings.h"

#include <QString>

class IniFile;

struct ConfigResult {
    bool ok = true;
    QString message; // the text to show the operator when !ok ("Opening " + name, "Writing to " + name)
    QString detail; // why, for diagnostics (the system's error text)
};

// The default configuration file of a station directory.
QString defaultConfigurationPath(const QString& stationDir);

// Reads the file into `settings`. Every key that is present and valid is
// applied; a missing key or a value that does not convert leaves its
// setting as it was. "Save status on QRT" is set before the keys are read,
// so its default is true. A missing file is no error: the settings keep
// their values (and the first write creates the file). A file that cannot be
// read gives !ok with "Opening " + path and leaves `settings` untouched.
ConfigResult readConfiguration(const QString& path, Settings& settings);

// Writes every key into the file, keeping every line it does not own
// (comments, unknown sections and keys). The file is replaced atomically:
// after a crash or a failed write the old file is still there, whole.
// A file that exists but cannot be read is not overwritten ("Opening " +
// path); a failed write gives "Writing to " + path.
ConfigResult writeConfiguration(const QString& path, const Settings& settings);

// The same two steps on an INI already in memory.
void loadSettingsFromIni(const IniFile& ini, Settings& settings);
void storeSettingsInIni(IniFile& ini, const Settings& settings);
