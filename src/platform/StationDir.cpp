/*
 * Works out where the station's directory and files are, for names that may have been written on a
 * system with backslashes and no regard to case. resolveStationFile() tries the exact path first
 * and then walks it component by component through matchComponent(). resolvePeerFile() builds on
 * that walk for names sent by other stations: it checks the name before the lookup and the real
 * location after it.
 */
#include "platform/StationDir.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// The first source that is not empty wins, and a variable set to nothing counts as unset. With
// just HOME=/home/op the result is /home/op/.local/share/halvix.
QString resolveStationDir(const QString& commandLineDir, const QProcessEnvironment& env)
{
    if (!commandLineDir.isEmpty())
        return QDir(commandLineDir).absolutePath();
    const QString home = env.value(QStringLiteral("HALVIX_HOME"));
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (xdg.isEmpty())
        xdg = env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
    return QDir(xdg + QStringLiteral("/halvix")).absolutePath();
}

// The exact name wins when names differing in case lie side by side; otherwise the first match in
// the listing is taken. A name without a match comes back unchanged, so a path to a file yet to be
// made can still be built.
static QString matchComponent(const QDir& dir, const QString& name)
{
    if (dir.exists(name))
        return name;
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return name;
}

QString resolveStationFile(const QString& baseDir, const QString& storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = name.startsWith(QLatin1Char('/'));
    const QString exact = absolute ? name : QDir(baseDir).filePath(name);
    if (QFileInfo::exists(exact))
        return QDir::cleanPath(exact);

    QDir dir(absolute ? QStringLiteral("/") : baseDir);
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = dir.absolutePath();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Dot components move the path itself, as the directory listing leaves them out.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            path = QDir::cleanPath(path + QLatin1Char('/') + part);
            continue;
        }
        // For "data\LOG.txt" with Data/log.txt on disk, the first turn finds Data and the second
        // looks inside it for log.txt.
        const QString matched = matchComponent(QDir(path), part);
        path = QDir(path).filePath(matched);
    }
    return QDir::cleanPath(path);
}

bool isPeerFileName(const QString& name)
{
    // Refusing a leading dot also rules out "." and "..".
    if (name.isEmpty() || name.size() > 40 || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return true;
}

QString resolvePeerFile(const QString& folder, const QString& name)
{
    if (!isPeerFileName(name))
        return {};
    const QString path = resolveStationFile(folder, name);
    // The canonical path is empty when the folder does not exist, and then no file is given.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    // A file that exists is judged by where it really is, links followed.
    const QFileInfo info(path);
    // A file yet to be made has no canonical path, so its parent's is taken and the name added.
    const QString real = info.exists()
        ? info.canonicalFilePath()
        : QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
    // The added slash keeps /st/in from matching /st/inbox/a.txt; the second test refuses a file
    // in a sub-folder, such as /st/in/sub/a.txt.
    if (!real.startsWith(root + QLatin1Char('/')) || real.mid(root.size() + 1).contains(QLatin1Char('/')))
        return {};
    return path;
}

QString storedFileName(const QString& storedName)
{
    // Without a separator both searches give -1, so the cut falls at 0 and the whole name is
    // returned.
    const qsizetype cut
        = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    return storedName.mid(cut + 1);
}
