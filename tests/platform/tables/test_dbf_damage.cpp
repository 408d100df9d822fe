// Damaged files and crashes: a clear error, never a crash, and no written row lost.
#include "TableTestTools.h"
#include "platform/tables/DbfTable.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using dbf::DbfTable;
using dbf::FieldDesc;
using dbf::FieldType;

namespace {

// A row takes 1 + 10 + 20 = 31 bytes, the deletion flag first; the offsets of the damage below
// rest on this.
const QList<FieldDesc> kFields
    = { { "CALL", FieldType::Character, 10, 0 }, { "NOTE", FieldType::Character, 20, 0 } };

// Names the rows K0, K1 and so on and leaves NOTE blank. The table is closed before its bytes are
// read back.
QByteArray goodTable(const QTemporaryDir& dir, int rows)
{
    const QString path = dir.filePath(QStringLiteral("good.dbf"));
    DbfTable::create(path, kFields);
    DbfTable t;
    t.open(path);
    for (int i = 0; i < rows; ++i) {
        t.append();
        t.setValue("CALL", "K" + QByteArray::number(i));
        t.post();
    }
    t.close();
    return readAll(path);
}

} // namespace

TEST(DbfDamage, DamagedFilesGiveAClearErrorAndNoCrash)
{
    QTemporaryDir dir;
    const QByteArray good = goodTable(dir, 3);
    // File header, one 32-byte descriptor for each field and the terminator: 32 + 64 + 1 = 97,
    // which is also where the first row starts.
    const int headerLen = 32 + 2 * 32 + 1;
    // Overwrites bytes in place, so the file keeps its length and nothing but the bytes at that
    // offset is wrong.
    auto with = [&](int offset, QByteArray bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    QByteArray random(4096, '\0');
    QRandomGenerator rng(7);
    for (auto& c : random)
        c = char(rng.bounded(256));
    QByteArray randomWithPrefix = random;
    randomWithPrefix[0] = 0x03;

    // Numbers in the header are little-endian: 10 00 00 00 claims 16 rows where 3 exist, FF F0 a
    // header of 61695 bytes, and 30 00 rows of 48 bytes instead of 31. The cut inside the rows
    // leaves 97 + 31 + 5 = 133 bytes, one whole row and a piece of the second.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        { "empty file", QByteArray() },
        { "cut inside the header", good.left(40) },
        { "cut inside the rows", good.left(headerLen + 31 + 5) },
        { "record count beyond the file", with(4, QByteArray("\x10\x00\x00\x00", 4)) },
        { "record count huge", with(4, QByteArray("\xFF\xFF\xFF\xFF", 4)) },
        { "header length beyond the file", with(8, QByteArray("\xFF\xF0", 2)) },
        { "header length too small", with(8, QByteArray("\x10\x00", 2)) },
        { "record length wrong", with(10, QByteArray("\x30\x00", 2)) },
        { "unknown field type", with(32 + 11, "Q") },
        { "field width zero", with(32 + 16, QByteArray(1, '\0')) },
        { "field name empty", with(32, QByteArray(1, '\0')) },
        { "descriptors not terminated", with(headerLen - 1, "X") },
        { "bad deletion flag", with(headerLen, "#") },
        { "not a dBase file", with(0, "\x30") },
        { "random bytes", random },
        { "random bytes after a dBase version", randomWithPrefix },
    };
    for (const auto& [name, bytes] : cases) {
        const QString path = dir.filePath(QStringLiteral("bad.dbf"));
        writeAll(path, bytes);
        DbfTable t;
        EXPECT_FALSE(t.open(path)) << name;
        EXPECT_FALSE(t.errorString().isEmpty()) << name;
        EXPECT_FALSE(t.isOpen()) << name;
    }

    // Rows beyond the header count (a crash before the count was written) are
    // not shown, and the next append takes their place.
    const QString path = dir.filePath(QStringLiteral("extra.dbf"));
    // Three rows lie in the file but the count says 2. The append writes over the third, so the
    // size stays that of the good file.
    writeAll(path, with(4, QByteArray("\x02\x00\x00\x00", 4)));
    DbfTable t;
    ASSERT_TRUE(t.open(path));
    EXPECT_EQ(t.rowCount(), 2);
    ASSERT_TRUE(t.append() && t.setValue("CALL", "NEW") && t.post());
    EXPECT_EQ(readAll(path).size(), good.size());
    t.close();

    // Damage while the table is open elsewhere: the rows already read stay.
    ASSERT_TRUE(t.open(path));
    ASSERT_EQ(t.rowCount(), 3);
    // 40 bytes are less than the 97-byte header, so there is no table left for refresh() to load.
    writeAll(path, good.left(40));
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_FALSE(t.refresh());
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.value("CALL"), "K0");
    EXPECT_FALSE(t.append() && t.setValue("CALL", "X") && t.post()) << "no write into a damaged file";
    t.close();

    // A memo table: missing memo file, and a memo pointer past its end.
    const QString memoPath = dir.filePath(QStringLiteral("memo.dbf"));
    ASSERT_TRUE(DbfTable::create(memoPath, { { "NOTE", FieldType::Memo, 10, 0 } }));
    ASSERT_TRUE(t.open(memoPath));
    ASSERT_TRUE(t.append() && t.setValue(0, "text") && t.post());
    ASSERT_TRUE(t.append() && t.setValue(0, "more") && t.post());
    t.close();
    QByteArray memoTable = readAll(memoPath);
    // The memo pointer is the last field: ten places, right-aligned, just before the end-of-file
    // byte, hence 11 from the end. Only the second row changes, the one last() lands on.
    memoTable.replace(memoTable.size() - 11, 10, "    999999");
    writeAll(memoPath, memoTable);
    ASSERT_TRUE(t.open(memoPath));
    ASSERT_TRUE(t.last());
    EXPECT_EQ(t.value(0), "") << "a memo pointer outside the memo file reads as empty";
    t.close();
    QFile::remove(DbfTable::companionPath(memoPath, ".dbt"));
    EXPECT_FALSE(t.open(memoPath));
    EXPECT_TRUE(t.errorString().contains(QStringLiteral("memo"))) << t.errorString().toStdString();
}

TEST(DbfDamage, KilledWriterNeverLosesAReportedRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crash.dbf"));
    ASSERT_TRUE(DbfTable::create(path, kFields));
    QRandomGenerator rng(20261215);
    QSet<QByteArray> reported;
    for (int round = 0; round < 80; ++round) {
        QProcess child;
        // The N keeps names apart between rounds: row 11 of round 1 is R1N11 and row 1 of round 11
        // is R11N1, where both would be R111 without it. All rounds use one table, so each child
        // opens what the kill before it left behind.
        child.start(QStringLiteral(DBF_CRASH_CHILD), { path, QStringLiteral("R%1N").arg(round) });
        ASSERT_TRUE(child.waitForStarted(5000));
        // 1 to 39 milliseconds, so the kill can land at any stage of the child's work.
        QThread::msleep(rng.bounded(1, 40));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));
        for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                reported.insert(line);
        // The child writes here only when it could not open the table or write a row, so no kill
        // may leave a table the next child cannot go on with.
        ASSERT_TRUE(child.readAllStandardError().isEmpty());

        DbfTable t;
        ASSERT_TRUE(t.open(path, DbfTable::Mode::ReadOnly))
            << "round " << round << ": " << t.errorString().toStdString();
        QSet<QByteArray> present;
        for (bool ok = t.first(); ok; ok = t.next())
            present.insert(t.value("CALL"));
        // Checked in one direction only: the child can die after post() and before it prints, so
        // extra rows are allowed. The set grows over the rounds, so older rows are checked again.
        for (const auto& call : reported)
            ASSERT_TRUE(present.contains(call)) << "round " << round << ": " << call.constData() << " lost";
    }
    // Without this the test would pass if each child died before its first row.
    EXPECT_GT(reported.size(), 40) << "the child wrote rows before it was killed";
}
