/*
 * Checks that text files survive loading, editing and saving without changes nobody asked for.
 * TextFile works out encoding and line ends from the bytes, holds the text with plain LF, and puts
 * the original form back on saving; a save that fails must leave the old contents in place and
 * give a reason. Utf8Validator is tried on whole and split input. TextLineReader is then run over
 * the same kinds of files, with attention to long lines and to a large file whose encoding only
 * its last line reveals.
 */
#include "platform/TextFile.h"
#include "platform/TextLineReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct FileCase {
    const char* what;
    QByteArray bytes;
    TextEncoding encoding;
    LineEnd lineEnd;
    // The decoded form: line ends are a bare LF whatever the file uses, and a byte order mark does
    // not appear.
    QString text;
};

std::vector<FileCase> fileCases()
{
    // Bytes that are pure ASCII count as UTF-8, and a file without line ends gets CR LF. One
    // literal is split after \xDF because a hex escape swallows the hex digits that follow it, and
    // the letter e is one.
    return {
        { "Latin-1, CR LF", QByteArray("Caf\xE9 73\r\nde DL1ABC\r\n"), TextEncoding::Latin1, LineEnd::CrLf,
            u("Café 73\nde DL1ABC\n") },
        { "Latin-1, LF, no last line end",
            QByteArray("Gr\xFC\xDF"
                       "e\nCQ"),
            TextEncoding::Latin1, LineEnd::Lf, u("Grüße\nCQ") },
        { "UTF-8, LF", QByteArray("Caf\xC3\xA9 73\n\xE2\x82\xAC 5\n"), TextEncoding::Utf8, LineEnd::Lf,
            u("Café 73\n€ 5\n") },
        { "UTF-8 with a byte order mark, CR LF", QByteArray("\xEF\xBB\xBF\xC3\x9C\r\nx\r\n"),
            TextEncoding::Utf8, LineEnd::CrLf, u("Ü\nx\n") },
        { "ASCII without line ends", QByteArray("CQ CQ de W1AW"), TextEncoding::Utf8, LineEnd::CrLf,
            u("CQ CQ de W1AW") },
        { "empty lines kept", QByteArray("\r\n\r\na\r\n\r\n"), TextEncoding::Utf8, LineEnd::CrLf,
            u("\n\na\n\n") },
    };
}

QStringList filesIn(const QString& dir)
{
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be noticed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

TEST(TextFile, ReadAndWrittenBackByteForByte)
{
    QTemporaryDir dir;
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("station.txt"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        TextFile f;
        QString reason;
        ASSERT_TRUE(f.load(path, &reason)) << reason.toStdString();
        EXPECT_EQ(f.encoding, c.encoding);
        EXPECT_EQ(f.lineEnd, c.lineEnd);
        EXPECT_EQ(f.text, c.text);
        // -1 means that the whole text fits the file's encoding; otherwise the result is the index
        // of the first character that does not.
        EXPECT_EQ(f.firstUnencodable(), -1);
        // With the file gone, the comparison below cannot pass on bytes left from before; save has
        // to create it anew.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(f.save(path, &reason)) << reason.toStdString();
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

TEST(TextFile, EditedTextKeepsTheFilesEncodingAndLineEnds)
{
    TextFile latin = TextFile::fromBytes(QByteArray("Caf\xE9\r\n"));
    // The appended text ends in a bare LF, yet it is written as CR LF because fromBytes took that
    // line end from the original bytes.
    latin.text += u("Grüße\n");
    EXPECT_EQ(latin.toBytes(),
        QByteArray("Caf\xE9\r\nGr\xFC\xDF"
                   "e\r\n"));

    TextFile utf8 = TextFile::fromBytes(QByteArray("x\n"));
    utf8.text += u("Café\n");
    EXPECT_EQ(utf8.toBytes(), QByteArray("x\nCaf\xC3\xA9\n"));
}

TEST(TextFile, ACharacterBeyondLatin1IsRefusedAndTheFileLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brag.brg"));
    const QByteArray old("Caf\xE9\r\n");
    ASSERT_TRUE(writeFile(path, old));
    TextFile f;
    ASSERT_TRUE(f.load(path, nullptr));
    f.text += u("5 €\n");
    // "Café" and its line end, held as one LF, fill indexes 0 to 4; then come 5 at index 5, the
    // space at 6 and the euro sign at 7.
    EXPECT_EQ(f.firstUnencodable(), 7);
    QString reason;
    EXPECT_FALSE(f.save(path, &reason));
    EXPECT_TRUE(reason.contains(u("€"))) << reason.toStdString();
    EXPECT_EQ(readFile(path), old);
    // Saved as UTF-8 instead, every character is kept.
    f.encoding = TextEncoding::Utf8;
    ASSERT_TRUE(f.save(path, &reason));
    EXPECT_EQ(readFile(path), QByteArray("Caf\xC3\xA9\r\n5 \xE2\x82\xAC\r\n"));
}

TEST(TextFile, AFullDiskLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hal-vix.txt"));
    const QByteArray old("old notes\r\n");
    ASSERT_TRUE(writeFile(path, old));
    TextFile f = TextFile::fromBytes(old);
    f.text = QString(100000, QLatin1Char('x'));

    // A file size limit makes writes fail as a full disk does, for any user.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, which makes the restore below possible.
    small.rlim_cur = 4096;
    // By default SIGXFSZ kills the process. Ignored, it lets the oversized write return an error
    // instead, so this must come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool saved_ = f.save(path, &reason);
    // The limit holds for the whole process, so it is lifted before the checks write any output,
    // and before the old signal handler comes back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("hal-vix.txt") }) << "no temporary file left";
}

TEST(TextFile, AFolderThatCannotBeWrittenGivesItsReason)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone/brag.brg"));
    TextFile f = TextFile::fromBytes("73\r\n");
    QString reason;
    EXPECT_FALSE(f.save(gone, &reason));
    EXPECT_FALSE(reason.isEmpty());

    const QString path = dir.filePath(QStringLiteral("brag.brg"));
    ASSERT_TRUE(writeFile(path, "old\r\n"));
    // Without write permission on the folder, no file can be created in it or renamed into place,
    // although brag.brg itself remains readable.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Root passes this check despite the mode bits. The save would then succeed, and the
    // expectations below would not apply.
    const bool rootWritesAnyway = access(qPrintable(dir.path()), W_OK) == 0;
    reason.clear();
    const bool saved = f.save(path, &reason);
    // Permissions come back before the skip and the checks, so that QTemporaryDir can delete the
    // folder on every way out.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (rootWritesAnyway)
        GTEST_SKIP() << "this user writes into read-only folders";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("old\r\n"));
}

TEST(Utf8Validator, JudgesSequencesAcrossPieces)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool valid;
    };
    // The invalid rows include bytes that look well formed: C0 80 would decode to U+0000 in two
    // bytes where one is enough, ED A0 80 to the surrogate U+D800, and F4 90 80 80 to U+110000,
    // just past the last code point.
    const Case cases[] = {
        { "ASCII", "CQ de W1AW\r\n", true },
        { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xBB", true },
        { "Latin-1 e acute", "Caf\xE9", false },
        { "overlong two bytes", "\xC0\x80", false },
        { "overlong three bytes", "\xE0\x80\x80", false },
        { "surrogate", "\xED\xA0\x80", false },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", false },
        { "cut short at the end", "ok \xE2\x82", false },
        { "stray continuation byte", "\x80", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Utf8Validator whole;
        whole.feed(c.bytes);
        EXPECT_EQ(whole.valid(), c.valid);
        Utf8Validator bytewise;
        // Fed one byte at a time, the validator must carry a half-read sequence from call to call
        // and still reach the same verdict. A sequence left unfinished, such as E2 82, counts as
        // invalid.
        for (char b : c.bytes)
            bytewise.feed(&b, 1);
        EXPECT_EQ(bytewise.valid(), c.valid);
    }
}

namespace {
QStringList readAllLines(TextLineReader& reader)
{
    QStringList lines;
    QString line;
    for (;;) {
        const TextLineReader::Status s = reader.next(line);
        if (s != TextLineReader::Status::Line) {
            // A read error fails the test here, but the lines gathered so far are still returned
            // for the caller's comparison.
            EXPECT_EQ(s, TextLineReader::Status::End) << reader.errorString().toStdString();
            return lines;
        }
        lines << line;
    }
}
} // namespace

TEST(TextLineReader, LinesOfEveryLineEndAndEncoding)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
        TextEncoding encoding;
    };
    // In the empty-lines row, LF, CR LF and a lone CR end one line each. Taking CR LF as two ends
    // would give four lines instead of three.
    const Case cases[] = {
        { "LF", "a\nb\n", { "a", "b" }, TextEncoding::Utf8 },
        { "CR LF, last line without an end", "a\r\nb", { "a", "b" }, TextEncoding::Utf8 },
        { "lone CR as the receive road writes it", "a\rb\r", { "a", "b" }, TextEncoding::Utf8 },
        { "empty lines", "\n\r\n\r", { "", "", "" }, TextEncoding::Utf8 },
        { "Latin-1", "Caf\xE9\r\n", { u("Café") }, TextEncoding::Latin1 },
        { "UTF-8 after its byte order mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n", { u("été") },
            TextEncoding::Utf8 },
        { "empty file", "", {}, TextEncoding::Utf8 },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        TextLineReader reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.encoding(), c.encoding);
        EXPECT_EQ(readAllLines(reader), c.lines);
        // The position counts raw bytes, including line ends and the byte order mark, so at the
        // end it equals the file size and not the number of characters.
        EXPECT_EQ(reader.position(), c.bytes.size());
    }
}

TEST(TextLineReader, ALongLineComesInPiecesThatLoseNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    // Two-byte characters after an odd start: a cut at 8 bytes would split one.
    const QString line = QStringLiteral("x") + QString(20, QChar(0xE9));
    ASSERT_TRUE(writeFile(path, line.toUtf8() + "\nend\n"));
    TextLineReader reader;
    reader.setMaxLineBytes(8);
    ASSERT_TRUE(reader.open(path));
    const QStringList pieces = readAllLines(reader);
    ASSERT_GE(pieces.size(), 3);
    EXPECT_EQ(pieces.last(), QStringLiteral("end"));
    // Joined without a separator, the pieces must give back the line exactly; a byte dropped or
    // doubled at a cut would show here.
    EXPECT_EQ(pieces.mid(0, pieces.size() - 1).join(QString()), line);
    for (const QString& p : pieces)
        EXPECT_LE(p.toUtf8().size(), 8);
}

TEST(TextLineReader, MissingFileGivesItsReason)
{
    TextLineReader reader;
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/halvix/file.txt")));
    EXPECT_FALSE(reader.errorString().isEmpty());
}

TEST(TextLineReader, BigFileWithOneLatin1ByteAtTheEnd)
{
    // About 6 MB: the one byte that is not UTF-8 comes last, and a CR LF
    // pair straddles each 64 KiB block edge somewhere along the way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    const int lines = 100000;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i) {
            QByteArray l = "line " + QByteArray::number(i) + " caf\xC3\xA9 ";
            // Between 40 and 62 filler characters make the line lengths vary, which moves the line
            // ends about relative to the block edges.
            l += QByteArray(40 + i % 23, 'x');
            f.write(l + "\r\n");
        }
        f.write("73 de DL1ABC \xB0\r\n");
    }
    TextLineReader reader;
    ASSERT_TRUE(reader.open(path));
    // Asked before the first next(), the reader must already know about the byte at the far end;
    // otherwise the early lines would be decoded as UTF-8 and the last as Latin-1.
    EXPECT_EQ(reader.encoding(), TextEncoding::Latin1);
    QString line;
    int count = 0;
    QString first;
    QString last;
    while (reader.next(line) == TextLineReader::Status::Line) {
        if (count == 0)
            first = line;
        last = line;
        ++count;
    }
    EXPECT_EQ(count, lines + 1);
    // Read as Latin-1 throughout, as the editor would.
    EXPECT_EQ(first, QString::fromLatin1("line 0 caf\xC3\xA9 ") + QString(40, QLatin1Char('x')));
    EXPECT_EQ(last, QString::fromLatin1("73 de DL1ABC \xB0"));
    EXPECT_EQ(reader.position(), reader.size());
}
