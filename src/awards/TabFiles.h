#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The captions of the award window's tab strips: tab files, the built-in
// tabs, and the award list.
namespace awards {

// Text files the award window reads are small; anything larger (or holding
// NUL bytes) is not one of them and is refused rather than read whole.
inline constexpr qint64 kMaxListFileBytes = 16 * 1024 * 1024;

// The lines of a station text file (UTF-8 or Latin-1, CR LF or LF, with or
// without a byte order mark), blanks at both ends removed, blank lines left
// out. nullopt when the file cannot be read or is not text.
std::optional<QStringList> readTextLines(const QString& path);

// Captions of one tab strip and the width of each tab in pixels.
struct TabSet {
    QStringList captions;
    int width = 18;
};

inline constexpr int kBuiltInTabWidth = 18;
inline constexpr const char* kDefaultItemTabs = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char* kDefaultLogTabFile = "Logtabs.tab";

// The width rule of a tab file: 6 pixels per character of the second caption
// plus 18 (the first caption's when there is only one).
int tabWidth(const QStringList& captions);

// One tab per character of `characters` (the "Tabs" setting; its default when
// empty), 18 pixels wide.
TabSet builtInItemTabs(const QByteArray& characters);
// The item tab strip: the tab file's captions with the width rule, or the
// built-in tabs when the file is missing, unreadable or empty.
TabSet itemTabs(const QString& tabFilePath, const QByteArray& builtInCharacters);

// "A" to "Z" then "1" to "9", 18 pixels wide.
TabSet builtInLogTabs();
// The log tab strip: a tab file (default "Logtabs.tab") or the built-in tabs.
TabSet logTabs(const QString& tabFilePath);

// The award list ("My awards"): one award tab per line; "DXCC", "IOTA", "WAS",
// "WAZ" when the file is missing or cannot be read.
QStringList awardList(const QString& listPath);
// The award tab for an open table: the index of the tab whose caption is the
// table's base name (without regard to case); when there is none, the base name
// upper-cased is added as a new tab. -1 for an empty path.
int awardTabFor(QStringList& tabs, const QString& tablePath);

} // namespace awards
