/*
 * Supplies the captions and widths of the item and log tab strips and the list of awards, from
 * text files where these are usable and from built-in values otherwise. The file readers share
 * readTextLines, which returns either the trimmed, non-empty lines or nothing at all.
 */
#include "awards/TabFiles.h"

#include "awards/AwardTypes.h"
#include "platform/StationDir.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace awards {

std::optional<QStringList> readTextLines(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > kMaxListFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte over the limit, so a file that grew after the size check is noticed and
    // refused instead of cut short. A zero byte marks the content as not being text.
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxListFileBytes || bytes.contains('\0'))
        return std::nullopt;
    const TextFile text = TextFile::fromBytes(bytes);
    QStringList lines;
    // A file may mix line ends: CR is dropped wherever it is left.
    for (const QString& line : text.text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

int tabWidth(const QStringList& captions)
{
    if (captions.isEmpty())
        return kBuiltInTabWidth;
    // The second caption sets the width for the whole strip, or the first when it is alone:
    // "Europe" in second place gives 6 * 6 + 18 = 54.
    const QString& measured = captions.size() > 1 ? captions.at(1) : captions.at(0);
    return 6 * int(measured.size()) + 18;
}

TabSet builtInItemTabs(const QByteArray& characters)
{
    const QByteArray chars = characters.isEmpty() ? QByteArray(kDefaultItemTabs) : characters;
    TabSet set;
    for (char c : chars)
        set.captions << QString(QLatin1Char(c));
    set.width = kBuiltInTabWidth;
    return set;
}

namespace {

    std::optional<TabSet> fromFile(const QString& path)
    {
        const auto lines = readTextLines(path);
        // A file with nothing but blank lines counts as absent, so callers fall back to the
        // built-in tabs.
        if (!lines || lines->isEmpty())
            return std::nullopt;
        return TabSet { *lines, tabWidth(*lines) };
    }

} // namespace

TabSet itemTabs(const QString& tabFilePath, const QByteArray& builtInCharacters)
{
    if (auto set = fromFile(tabFilePath))
        return *set;
    return builtInItemTabs(builtInCharacters);
}

// Gives 35 tabs, A to Z followed by 1 to 9.
TabSet builtInLogTabs()
{
    TabSet set;
    for (char c = 'A'; c <= 'Z'; ++c)
        set.captions << QString(QLatin1Char(c));
    for (char c = '1'; c <= '9'; ++c)
        set.captions << QString(QLatin1Char(c));
    set.width = kBuiltInTabWidth;
    return set;
}

TabSet logTabs(const QString& tabFilePath)
{
    if (auto set = fromFile(tabFilePath))
        return *set;
    return builtInLogTabs();
}

QStringList awardList(const QString& listPath)
{
    // Unlike the tab strips, a readable but empty file yields an empty list here; the defaults
    // serve only when reading fails.
    if (auto lines = readTextLines(listPath))
        return *lines;
    return { QStringLiteral("DXCC"), QStringLiteral("IOTA"), QStringLiteral("WAS"), QStringLiteral("WAZ") };
}

int awardTabFor(QStringList& tabs, const QString& tablePath)
{
    const QString file = storedFileName(tablePath);
    if (file.isEmpty())
        return -1;
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? file.left(dot) : file;
    for (qsizetype i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).compare(base, Qt::CaseInsensitive) == 0)
            return int(i);
    // Adds to the caller's list: "wpx.dbf" appends "WPX" and returns its index, and a later call
    // finds that tab instead of adding another.
    tabs << base.toUpper();
    return int(tabs.size() - 1);
}

} // namespace awards
