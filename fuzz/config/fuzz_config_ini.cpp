// The INI reader and the configuration read over arbitrary bytes: never a
// crash, and once settings have been read, writing and reading them again is
// stable, whatever the file held.
#include "config/file/ConfigFile.h"
#include "platform/ini/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini(bytes);

    Settings first;
    loadSettingsFromIni(ini, first);

    // Write the settings into the file they came from (keeping its other
    // lines) and into an empty one; both must read back to the same file.
    storeSettingsInIni(ini, first);
    const QByteArray merged = ini.toBytes();
    IniFile fresh;
    storeSettingsInIni(fresh, first);
    const QByteArray clean = fresh.toBytes();

    for (const QByteArray& text : { merged, clean }) {
        Settings again;
        loadSettingsFromIni(IniFile(text), again);
        IniFile check;
        storeSettingsInIni(check, again);
        if (check.toBytes() != clean)
            std::abort();
    }
    // The serialised form parses back to itself.
    if (IniFile(merged).toBytes() != merged)
        std::abort();
    return 0;
}
