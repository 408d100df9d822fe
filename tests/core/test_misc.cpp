#include "core/FindInText.h"
#include "core/UtcTexts.h"
#include "core/WorkingDirectories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UtcTexts, AllFormsZeroPadded)
{
    const QDateTime t(QDate(2007, 3, 4), QTime(5, 6, 7), Qt::UTC);
    EXPECT_EQ(UtcTexts::date(t), "2007/03/04");
    EXPECT_EQ(UtcTexts::time(t), "0506");
    EXPECT_EQ(UtcTexts::compactDate(t), "20070304");
    EXPECT_EQ(UtcTexts::stamp(t), "04-Mar-2007 05:06");
    EXPECT_EQ(UtcTexts::tncDay(t), "DAY 0703040506");
    EXPECT_EQ(UtcTexts::statusTime(t), "05:06 UTC");
}

TEST(FindInText, FindsDownwardsFromThePreviousHitAndRestarts)
{
    FindInText f;
    const QString text = QStringLiteral("cq de w1aw\nW1AW here\nend");
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 6);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 11);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), -1);
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), false), 6) << "starts again after a miss";
    EXPECT_EQ(f.findNext(text, QStringLiteral("W1AW"), true), 11) << "match case is a new search";
    EXPECT_EQ(f.findNext(text, QString(), false), -1);
    EXPECT_EQ(FindInText::notFoundMessage(QStringLiteral("xyz")), "\"xyz\" not found");
}

TEST(WorkingDirectories, CreatesMissingOnesAndLeavesExistingAlone)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("pictures")); // another case, with a file in it
    QFile f(tmp.filePath(QStringLiteral("pictures/keep.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const WorkingDirectories d = createWorkingDirectories(tmp.path());
    EXPECT_TRUE(d.failed.isEmpty());
    for (const char* name : {"CaptureFiles", "LurkFiles", "DemoFiles", "QSL", "Files"})
        EXPECT_TRUE(QDir(tmp.filePath(QString::fromLatin1(name))).exists()) << name;
    EXPECT_EQ(d.pictures, tmp.filePath(QStringLiteral("pictures")) + "/");
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("pictures/keep.jpg"))));
    EXPECT_TRUE(d.qsl.endsWith("/QSL/"));
}
