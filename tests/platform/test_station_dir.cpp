/*
 * Checks where station data is looked for and which file a stored or received name leads to. The
 * directory lookup gets its environment as an argument, so the tests build one by hand and leave
 * the process's own alone. The file lookups run against real files in temporary directories,
 * because matching letter case and following links depend on what is on disk. For names from a
 * peer, a check of the text comes first and a check of the place on disk second, and an empty
 * string means refusal.
 */
#include "platform/StationDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StationDir, CommandLineThenHalvixHomeThenXdg)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/op"));
    // Variables are only added from here on, so each result shows the newest one winning over
    // those before it. The first two get "halvix" appended, while HALVIX_HOME and the command line
    // are taken as they stand.
    EXPECT_EQ(resolveStationDir(QString(), env), "/home/op/.local/share/halvix");
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data"));
    EXPECT_EQ(resolveStationDir(QString(), env), "/data/halvix");
    env.insert(QStringLiteral("HALVIX_HOME"), QStringLiteral("/srv/station"));
    EXPECT_EQ(resolveStationDir(QString(), env), "/srv/station");
    EXPECT_EQ(resolveStationDir(QStringLiteral("/tmp/x"), env), "/tmp/x");
}

TEST(StationDir, StoredNamesUseBackslashesAndAnyCase)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("Elmer"));
    QFile f(tmp.filePath(QStringLiteral("Elmer/elmer.qso")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(resolveStationFile(tmp.path(), QStringLiteral("Elmer\\Elmer.qso")), f.fileName());
    EXPECT_EQ(resolveStationFile(tmp.path(), QStringLiteral("ELMER\\ELMER.QSO")), f.fileName());
    // A name that matches nothing on disk comes back under the folder with its spelling unchanged,
    // so it can serve for a file yet to be created.
    EXPECT_EQ(
        resolveStationFile(tmp.path(), QStringLiteral("new.txt")), tmp.filePath(QStringLiteral("new.txt")));
    EXPECT_EQ(resolveStationFile(tmp.path(), f.fileName()), f.fileName()) << "full paths stay";
}

TEST(StationDir, APeerFileNameIsOnePlainComponentThatStaysInItsFolder)
{
    QTemporaryDir tmp;
    const QDir top(tmp.path());
    top.mkpath(QStringLiteral("Files/sub"));
    for (const char* name : { "Files/ReadMe.txt", "secret.txt" }) {
        QFile f(top.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // One link leads out of the folder and the other, relative to its own directory, stays inside.
    // Both have acceptable names, so only following the link can tell them apart.
    ASSERT_TRUE(QFile::link(
        top.filePath(QStringLiteral("secret.txt")), top.filePath(QStringLiteral("Files/out.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("ReadMe.txt"), top.filePath(QStringLiteral("Files/in.txt"))));
    const QString folder = top.filePath(QStringLiteral("Files"));

    struct Row {
        QString name;
        bool peerName;
        QString resolved; // inside the folder; empty when refused
    };
    // The length limit lies between 40 and 41 characters. An existing file is returned in its
    // spelling on disk, README.TXT giving ReadMe.txt, and a new one in the spelling asked for.
    // "sub" is accepted although it is a directory, so a caller cannot take the result to be a
    // regular file.
    const Row rows[] = {
        { QStringLiteral("ReadMe.txt"), true, QStringLiteral("ReadMe.txt") },
        { QStringLiteral("README.TXT"), true, QStringLiteral("ReadMe.txt") },
        { QStringLiteral("new-file_1.TXT"), true, QStringLiteral("new-file_1.TXT") },
        { QString(40, QLatin1Char('a')), true, QString(40, QLatin1Char('a')) },
        { QStringLiteral("sub"), true, QStringLiteral("sub") },
        { QStringLiteral("in.txt"), true, QStringLiteral("in.txt") },
        { QStringLiteral("out.txt"), true, QString() },
        { QString(41, QLatin1Char('a')), false, QString() },
        { QString(), false, QString() },
        { QStringLiteral("."), false, QString() },
        { QStringLiteral(".."), false, QString() },
        { QStringLiteral(".x"), false, QString() },
        { QStringLiteral("a/b"), false, QString() },
        { QStringLiteral("a\\b"), false, QString() },
        { QStringLiteral("../secret.txt"), false, QString() },
        { QStringLiteral("..\\secret.txt"), false, QString() },
        { QStringLiteral("/etc/passwd"), false, QString() },
        { QStringLiteral("a b"), false, QString() },
        { QStringLiteral("a\x01"
                         "b"),
            false, QString() },
        { QStringLiteral("caf\u00e9"), false, QString() },
        { QStringLiteral("~"), false, QString() },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(isPeerFileName(r.name), r.peerName);
        EXPECT_EQ(resolvePeerFile(folder, r.name),
            r.resolved.isEmpty() ? QString() : QDir(folder).filePath(r.resolved));
    }
    // Even a plain name is refused when the folder itself does not exist.
    EXPECT_EQ(resolvePeerFile(top.filePath(QStringLiteral("NoSuchFolder")), QStringLiteral("ReadMe.txt")),
        QString());
}
