/*
 * Runs readTncInitFile on files written to a temporary directory, and on a path that does not
 * exist, and checks what it hands back: whether the file was found, its lines and the problem
 * text.
 */
#include "tnc/TncInitFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString write(QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("PK232.ini"));
    // f closes when it goes out of scope, which flushes the bytes before the reader opens the
    // path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
} // namespace

TEST(TncInitFile, AMissingFileGivesNoLinesAndNoComplaint)
{
    const TncInitFile f = readTncInitFile(QStringLiteral("/nonexistent/PK232.ini"));
    EXPECT_FALSE(f.found);
    EXPECT_TRUE(f.lines.isEmpty());
    EXPECT_TRUE(f.problem.isEmpty());
}

TEST(TncInitFile, ReadsCrLfAndLfLines)
{
    QTemporaryDir dir;
    const TncInitFile f = readTncInitFile(write(dir, "MYCALL Q8DEM\r\n# note\nECHO OFF\n"));
    EXPECT_TRUE(f.found);
    // The content ends in a newline, so the list ends with an empty line; the comment line is
    // kept.
    EXPECT_EQ(f.lines, (QList<QByteArray> { "MYCALL Q8DEM", "# note", "ECHO OFF", "" }));
    EXPECT_TRUE(f.problem.isEmpty());
}

TEST(TncInitFile, BinaryAndOverlongLinesAreNotSentAndAreReported)
{
    QTemporaryDir dir;
    QByteArray content = "MYCALL Q8DEM\n";
    // The length is given because of the zero byte: 7 letters and 3 bytes make 10, where a plain
    // literal would stop after \x03.
    content += QByteArray("RESTART\x03\x00\xff", 10) + "\n";
    content += QByteArray(5000, 'A') + "\n";
    content += "ECHO OFF\n";
    const TncInitFile f = readTncInitFile(write(dir, content));
    EXPECT_EQ(f.lines, (QList<QByteArray> { "MYCALL Q8DEM", "ECHO OFF", "" }));
    EXPECT_TRUE(f.problem.contains("2 line(s)")) << f.problem.toStdString();
    EXPECT_TRUE(f.problem.contains("first at line 2"));
}
