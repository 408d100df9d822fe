/*
 * Pins down how the station directory is chosen from the command line and environment, and how
 * file names stored with backslashes are matched to files on disk.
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
    EXPECT_EQ(resolveStationDir(QString(), env), "/home/op/.local/share/halvix");
    // Weaker sources stay set while stronger ones are added, so each result proves precedence and
    // not mere presence.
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
    // A name that matches nothing on disk still yields a path inside the station directory, so a
    // file can be created there.
    EXPECT_EQ(
        resolveStationFile(tmp.path(), QStringLiteral("new.txt")), tmp.filePath(QStringLiteral("new.txt")));
    EXPECT_EQ(resolveStationFile(tmp.path(), f.fileName()), f.fileName()) << "full paths stay";
}
