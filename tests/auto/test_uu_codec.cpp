// The uuencoder and uudecoder: against GNU sharutils both ways, the layout we
// write, every decoder message, the name rules of decoded files, the
// streaming form, and damaged files.
#include "auto/UuCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// The same seed gives the same bytes on every platform, because the standard fixes the output of
// mt19937. A failing test can therefore be repeated.
QByteArray randomBytes(qsizetype n, unsigned seed = 45)
{
    std::mt19937 random(seed);
    // Skips the fill, which is fine because the loop below writes every byte before anything reads
    // one.
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(random());
    return b;
}

// Every entry of a folder, hidden ones included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The exit code stays -1 unless the program ended normally, so a check for 0 also catches a
// program that did not start, crashed or ran too long.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// input is the path of a file to use as standard input, not the text itself; when it is empty,
// standard input is not redirected.
ProgramRun run(const QString& program, const QStringList& args, const QString& input = {})
{
    QProcess p;
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(program, args);
    ProgramRun r;
    // Also false when the program could not be started. After a timeout the QProcess destructor
    // kills the program on return.
    if (!p.waitForFinished(30000))
        return r;
    // exitCode() has no meaning after a crash, so the exit status is asked first.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The lines of an encoded text (each must end in "\n").
QList<QByteArray> lines(const QByteArray& text)
{
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(text.endsWith('\n'));
    QList<QByteArray> l = text.split('\n');
    // split() yields an empty piece after the final line end: "a\nb\n" gives "a", "b" and "". That
    // last piece is no line.
    l.removeLast();
    return l;
}

} // namespace

TEST(UuCodec, AgreesWithSharutilsBothWays)
{
    const QString uuencode = QStandardPaths::findExecutable(QStringLiteral("uuencode"));
    const QString uudecode = QStandardPaths::findExecutable(QStringLiteral("uudecode"));
    // Missing tools fail the test instead of skipping it, so the comparison with sharutils cannot
    // drop out unnoticed.
    ASSERT_FALSE(uuencode.isEmpty() || uudecode.isEmpty())
        << "uuencode and uudecode are missing: install the Debian package sharutils "
           "(scripts/install-deps.sh)";

    QTemporaryDir dir;
    // A full line holds 45 bytes, so 44, 45 and 46 lie around its edge and 90 fills exactly two
    // lines. 0 to 3 cover the empty file and each way of filling a group of three bytes.
    for (const qsizetype size : { 0, 1, 2, 3, 44, 45, 46, 90, 1000, 100000 }) {
        SCOPED_TRACE(size);
        const QByteArray data = randomBytes(size, unsigned(size));
        const QString source = dir.filePath(QStringLiteral("pic%1.jpg").arg(size));
        ASSERT_TRUE(writeFile(source, data));

        // Ours, read by uudecode.
        const UuResult ours = uuEncodeFile(source);
        ASSERT_TRUE(ours.ok) << ours.message.toStdString();
        EXPECT_EQ(ours.path, dir.filePath(QStringLiteral("pic%1.uue").arg(size)));
        const QString gnuOut = dir.filePath(QStringLiteral("gnu%1.out").arg(size));
        // The -o option overrides the name in the header, so uudecode writes where the test looks.
        const ProgramRun decoded = run(uudecode, { QStringLiteral("-o"), gnuOut, ours.path });
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
        EXPECT_EQ(readFile(gnuOut), data);

        // uuencode's, read by us; its data lines and ending are ours exactly.
        const ProgramRun encoded = run(uuencode, { QStringLiteral("pic.jpg") }, source);
        ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
        const QByteArray text = readFile(ours.path);
        // The header lines are left out because they carry different names, such as pic45.jpg and
        // pic.jpg. The comparison starts at the first line end and covers the rest byte for byte.
        EXPECT_EQ(text.mid(text.indexOf('\n')), encoded.out.mid(encoded.out.indexOf('\n')));
        const QString gnuFile = dir.filePath(QStringLiteral("gnu%1.uue").arg(size));
        ASSERT_TRUE(writeFile(gnuFile, encoded.out));
        const QString folder = dir.filePath(QStringLiteral("Pictures%1").arg(size));
        // Each size gets a folder of its own. In a shared one the second pic.jpg would be decoded
        // as pic(1).jpg and the path check below would fail.
        const UuResult back = uuDecodeFile(gnuFile, folder);
        ASSERT_TRUE(back.ok) << back.message.toStdString();
        EXPECT_EQ(back.path, QDir(folder).filePath(QStringLiteral("pic.jpg")));
        EXPECT_EQ(readFile(back.path), data);
        const UuDecoded inMemory = uuDecode(encoded.out);
        EXPECT_TRUE(inMemory.ok);
        EXPECT_EQ(inMemory.name, "pic.jpg");
        EXPECT_EQ(inMemory.data, data);
    }
}

TEST(UuCodec, EncodesTheLayoutOfOurFiles)
{
    // A line starts with its byte count plus 32, and each group of 6 bits becomes its value plus
    // 32, with "`" in place of a space for zero. "a" is 01100001, padded to 011000 010000 000000
    // 000000, or 24, 16, 0, 0, which gives "!80``". 45 bytes give "M" (77 = 32 + 45) and 60
    // characters. The last byte of the 46 is 63 and 48, hence "!_P``".
    const struct {
        QByteArray data;
        QList<QByteArray> lines;
    } cases[] = {
        { {}, { "begin 664 x.jpg", "`", "end" } },
        { "a", { "begin 664 x.jpg", "!80``", "`", "end" } },
        { QByteArray(3, '\0'), { "begin 664 x.jpg", "#````", "`", "end" } },
        { QByteArray(45, '\0'), { "begin 664 x.jpg", "M" + QByteArray(60, '`'), "`", "end" } },
        { QByteArray(46, '\xff'), { "begin 664 x.jpg", "M" + QByteArray(60, '_'), "!_P``", "`", "end" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.size());
        EXPECT_EQ(lines(uuEncode(c.data, QStringLiteral("x.jpg"))), c.lines);
    }
    // Only the file's own name goes into the header, and never a line end.
    EXPECT_EQ(
        lines(uuEncode("a", QStringLiteral("/home/op/new\nline.jpg"))).first(), "begin 664 newline.jpg");
    // A backslash separates folders here too, whatever the platform, and the name is written as
    // UTF-8, so the umlaut takes two bytes.
    EXPECT_EQ(lines(uuEncode("a", QStringLiteral("C:\\Pictures\\Bild \u00e4.jpg"))).first(),
        QByteArray("begin 664 Bild \xc3\xa4.jpg"));
}

TEST(UuCodec, EncodesAFileBesideItsSource)
{
    QTemporaryDir dir;
    const QByteArray data = randomBytes(2000);
    for (const char* name : { "photo.jpg", "a.b.png", "noextension" }) {
        SCOPED_TRACE(name);
        const QString source = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeFile(source, data));
        const UuResult r = uuEncodeFile(source);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QString expected = QString::fromLatin1(name);
        // Only the part after the last dot is exchanged: a.b.png becomes a.b.uue, and a name
        // without a dot just gets ".uue" added.
        expected = (expected.contains('.') ? expected.left(expected.lastIndexOf('.')) : expected) + ".uue";
        EXPECT_EQ(r.path, dir.filePath(expected));
        // The file form and the in-memory form must give identical bytes, header included.
        EXPECT_EQ(readFile(r.path), uuEncode(data, QString::fromLatin1(name)));
    }
    // A path the caller gives, replacing what was there.
    const QString target = dir.filePath(QStringLiteral("chosen.UUE"));
    // Encoding to a path the caller names overwrites the file there, whereas decoding picks a free
    // name instead.
    ASSERT_TRUE(writeFile(target, "old"));
    const UuResult r = uuEncodeFile(dir.filePath(QStringLiteral("photo.jpg")), target);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(readFile(target), uuEncode(data, QStringLiteral("photo.jpg")));
}

TEST(UuCodec, EncoderRefusalsLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString uue = dir.filePath(QStringLiteral("already.uue"));
    ASSERT_TRUE(writeFile(uue, "begin 664 a\n!80``\n`\nend\n"));

    // A missing source, a folder, and a ".uue" that would become its own target.
    for (const QString& source : { dir.filePath(QStringLiteral("missing.jpg")), dir.path(), uue }) {
        SCOPED_TRACE(source.toStdString());
        const UuResult r = uuEncodeFile(source);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(source))) << r.message.toStdString();
    }
    EXPECT_EQ(readFile(uue), "begin 664 a\n!80``\n`\nend\n");

    // Cancelled from the progress callback.
    const QString source = dir.filePath(QStringLiteral("pic.jpg"));
    ASSERT_TRUE(writeFile(source, randomBytes(3000)));
    qint64 seen = -1;
    // A callback that returns false cancels. done is not below zero, so this one stops the
    // conversion at its first call, after noting the total, which is the size of the source.
    const UuResult r = uuEncodeFile(source, {}, [&](qint64 done, qint64 total) {
        seen = total;
        return done < 0;
    });
    EXPECT_EQ(seen, 3000);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Conversion cancelled");
    // entries() lists hidden files too, so a leftover working file would show up here as well as
    // an unwanted pic.uue.
    EXPECT_EQ(entries(dir.path()), QStringList({ "already.uue", "pic.jpg" }));
}

TEST(UuCodec, DecoderMessagesNameTheLine)
{
    const QByteArray one = "begin 644 a.jpg\n";
    // The number is that of the last line the decoder read, counted from 1 and including any text
    // before the header; an empty input has no line, so its message has no prefix. A mode must be
    // octal, which rules out 648, and a name must not come down to nothing, "." or "..". "#"
    // announces 3 bytes and so needs 4 characters, while "M" needs 60. After a zero-length line
    // anything but "end" is an abnormal end, even a blank line.
    const struct {
        QByteArray text;
        const char* message;
    } cases[] = {
        { "", "Nothing to decode." },
        { "Subject: picture\n\nbegin-base64 644 a\n", "Line 3: Nothing to decode." },
        { "begin 644 \n", "Line 1: Incomplete header" },
        { "begin 644\n", "Line 1: Incomplete header" },
        { "begin  644   \n", "Line 1: Incomplete header" },
        { "begin abc x\n", "Line 1: Incomplete header" },
        { "begin 648 x\n", "Line 1: Incomplete header" },
        { "begin 644 ..\n", "Line 1: Incomplete header" },
        { "begin 644 pics/.\n", "Line 1: Incomplete header" },
        { "begin 644 pics/\n", "Line 1: Incomplete header" },
        { one + "M" + QByteArray(40, '!') + "\n`\nend\n", "Line 2: Line too short." },
        { one + "#```\n`\nend\n", "Line 2: Line too short." },
        { one + "\n`\nend\n", "Line 2: Blank line in file" },
        { one + "!80``\n\r\n`\nend\n", "Line 3: Blank line in file" },
        { one + "a````\n`\nend\n", "Line 2: Illegal character in line." },
        { one + "\x7f````\n`\nend\n", "Line 2: Illegal character in line." },
        { one + "!8a``\n`\nend\n", "Line 2: Illegal character in line." },
        { one + "#`\t`\n`\nend\n", "Line 2: Illegal character in line." },
        { one + "!80``\n", "Line 2: Abnormal end" },
        { one + "!80``\n`\n", "Line 3: Abnormal end" },
        { one + "!80``\n`\nen\n", "Line 4: Abnormal end" },
        { one + "!80``\n`\n\n", "Line 4: Abnormal end" },
        { one + "!80``\n`x\nend\n", "Line 3: Abnormal end" },
        { one + "!80``\n  \nend\n", "Line 3: Abnormal end" },
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pictures"));
    const QString uue = dir.filePath(QStringLiteral("in.uue"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(writeFile(uue, c.text));
        const UuResult r = uuDecodeFile(uue, folder);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.path.isEmpty());
        // A folder that does not exist lists as empty too, so this holds whether or not the
        // decoder created it.
        EXPECT_EQ(entries(folder), QStringList());
        const UuDecoded m = uuDecode(c.text);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.message, c.message);
        // Some cases fail after a good data line has been decoded; even then the partial data is
        // not handed out.
        EXPECT_TRUE(m.data.isEmpty());
    }
}

TEST(UuCodec, DecoderTakesTheVariantsOfOtherEncoders)
{
    // 100 bytes make two full lines and one of 10 bytes, which start with "M", "M" and "*" (42 =
    // 32 + 10). The checksum variant below finds the data lines by these characters, so another
    // size would need other ones.
    const QByteArray data = randomBytes(100);
    const QByteArray ours = uuEncode(data, QStringLiteral("a.jpg"));
    QByteArray crlf = ours;
    crlf.replace("\n", "\r\n");
    QByteArray noZeroLine = ours;
    // Searching for the line ends as well pins the match to the closing lines; a "`" inside the
    // data is left alone.
    noZeroLine.replace("\n`\nend\n", "\nend\n");
    QByteArray spaceZeroLine = ours;
    spaceZeroLine.replace("\n`\nend\n", "\n \nend\n");
    QByteArray checksums; // one more character on every data line
    for (const QByteArray& l : lines(ours))
        checksums += l + (l.startsWith("M") || l.startsWith("*") ? "X\n" : "\n");
    QByteArray noFinalLineEnd = ours;
    noFinalLineEnd.chop(1);

    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        { "CR LF", crlf },
        { "no zero-length line", noZeroLine },
        { "a space as zero-length line", spaceZeroLine },
        { "checksum characters", checksums },
        { "no line end after end", noFinalLineEnd },
        { "mail before and after", "From: op\nSubject: pic\n\n" + ours + "\n-- \nop\n" },
        { "end with more text", QByteArray(ours).replace("\nend\n", "\nend of file\n") },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UuDecoded m = uuDecode(c.text);
        EXPECT_TRUE(m.ok) << m.message.toStdString();
        EXPECT_EQ(m.data, data);
        const QString uue = dir.filePath(QStringLiteral("in.uue"));
        ASSERT_TRUE(writeFile(uue, c.text));
        // Every case decodes a file called a.jpg, so each gets a folder named after its label.
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        const UuResult r = uuDecodeFile(uue, folder);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(readFile(r.path), data);
    }
}

TEST(UuCodec, DecodedFilesGetOnePlainNameInTheTargetFolder)
{
    // The name is what follows the last slash or backslash, without control characters. Dropping
    // the escape character leaves "[31m" behind as plain text. Bytes that are not valid UTF-8 are
    // read as Latin-1: \xe4 followed by a dot is no UTF-8 sequence, so it becomes the same umlaut
    // as \xc3\xa4.
    const struct {
        QByteArray header;
        QString name;
    } cases[] = {
        { "../../etc/passwd", QStringLiteral("passwd") }, { "/tmp/x.jpg", QStringLiteral("x.jpg") },
        { "C:\\Pictures\\..\\op.jpg", QStringLiteral("op.jpg") },
        { "bell\007and\033[31mred.jpg", QStringLiteral("belland[31mred.jpg") }, // octal: 3 digits at most
        { "my picture.jpg", QStringLiteral("my picture.jpg") },
        { "Bild \xc3\xa4.jpg", QStringLiteral("Bild \u00e4.jpg") },
        { "Bild \xe4.jpg", QStringLiteral("Bild \u00e4.jpg") }, // Latin-1
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("station/Pictures"));
    const QString uue = dir.filePath(QStringLiteral("in.uue"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        ASSERT_TRUE(writeFile(uue, "begin 644 " + c.header + "\n!80``\n`\nend\n"));
        const UuResult r = uuDecodeFile(uue, folder);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.path, QDir(folder).filePath(c.name));
        EXPECT_EQ(readFile(r.path), "a");
        EXPECT_EQ(uuDecode(readFile(uue)).name, c.name);
        // The last two cases yield the same name. With the first file still there, the second
        // would be numbered and its path check would fail.
        QFile::remove(r.path);
    }
    // Nothing may appear beside the target folder, which is what a header such as
    // "../../etc/passwd" would cause if its folders were followed. The decoder also created both
    // levels of station/Pictures.
    EXPECT_EQ(entries(dir.path()), QStringList({ "in.uue", "station" }));
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("station"))), QStringList({ "Pictures" }));
}

TEST(UuCodec, AnExistingFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString uue = dir.filePath(QStringLiteral("in.uue"));
    // The number goes before the last extension, so a.tar.gz becomes a.tar(1).gz. A leading dot
    // does not begin an extension, so .hidden gets its number at the end.
    const struct {
        QString name;
        QStringList expected;
    } cases[] = {
        { QStringLiteral("pic.jpg"), { "pic.jpg", "pic(1).jpg", "pic(2).jpg" } },
        { QStringLiteral("README"), { "README", "README(1)", "README(2)" } },
        { QStringLiteral(".hidden"), { ".hidden", ".hidden(1)", ".hidden(2)" } },
        { QStringLiteral("a.tar.gz"), { "a.tar.gz", "a.tar(1).gz", "a.tar(2).gz" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString folder = dir.filePath(c.name + ".d");
        for (int i = 0; i < 3; ++i) {
            // Each round stores its own number as the content, so the reading loop below can tell
            // whether a later round overwrote an earlier file.
            ASSERT_TRUE(writeFile(uue, uuEncode(QByteArray::number(i), c.name)));
            const UuResult r = uuDecodeFile(uue, folder);
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(r.path, QDir(folder).filePath(c.expected[i]));
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readFile(QDir(folder).filePath(c.expected[i])), QByteArray::number(i));
    }
    // Not even a dangling link is followed or replaced.
    const QString folder = dir.filePath(QStringLiteral("links"));
    // The folder must exist before the link can be placed in it; the decoder would create it too
    // late.
    QDir().mkpath(folder);
    // An ordinary existence check follows a link and reports a dangling one as absent. Writing to
    // that name would then go through the link and create "nowhere".
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), QDir(folder).filePath("pic.jpg")));
    ASSERT_TRUE(writeFile(uue, uuEncode("x", QStringLiteral("pic.jpg"))));
    EXPECT_EQ(uuDecodeFile(uue, folder).path, QDir(folder).filePath("pic(1).jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

TEST(UuCodec, DecoderLimitsTheSizeAndCanBeCancelled)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pictures"));
    const QString uue = dir.filePath(QStringLiteral("in.uue"));
    const QByteArray data = randomBytes(100);
    ASSERT_TRUE(writeFile(uue, uuEncode(data, QStringLiteral("a.jpg"))));
    EXPECT_TRUE(uuDecodeFile(uue, folder, 100).ok);
    const UuResult big = uuDecodeFile(uue, folder, 99);
    EXPECT_EQ(big.message, "Line 4: File too large");
    EXPECT_EQ(uuDecode(readFile(uue), 99).message, "Line 4: File too large");
    EXPECT_EQ(entries(folder), QStringList({ "a.jpg" }));

    // Progress comes per block read; the last call reports the whole file.
    QList<qint64> seen;
    // Each call adds two numbers to the list, so its last two entries are the final call. This run
    // decodes the same file again and leaves a(1).jpg, which the count at the end of the test
    // includes.
    EXPECT_TRUE(uuDecodeFile(uue, folder, kUuNoLimit, [&](qint64 done, qint64 total) {
        seen << done << total;
        return true;
    }).ok);
    EXPECT_EQ(seen.mid(seen.size() - 2), QList<qint64>({ QFileInfo(uue).size(), QFileInfo(uue).size() }));

    // A file of several blocks, cancelled after the first.
    ASSERT_TRUE(writeFile(uue, uuEncode(randomBytes(6 << 20), QStringLiteral("big.jpg"))));
    int calls = 0;
    // The first call raises the counter to 1 and returns false, so a second call would mean that
    // the cancellation was ignored.
    const UuResult r = uuDecodeFile(uue, folder, kUuNoLimit, [&](qint64, qint64) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(r.ok);
    // The line reached depends on how much is read per block, so the pattern accepts any number.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Line \\d+: Conversion cancelled$")).match(r.message).hasMatch())
        << r.message.toStdString();
    EXPECT_EQ(entries(folder).size(), 2); // a.jpg and a(1).jpg
}

TEST(UuCodec, StreamDecoderWritesOnlyAWholeFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pictures"));
    const QByteArray data = randomBytes(1000);
    QList<QByteArray> text = { "*** CONNECTED to Q8DEM", ":QUU: pic.jpg" };
    for (const QByteArray& l : lines(uuEncode(data, QStringLiteral("pic.jpg"))))
        text << l + "\r\n"; // as received, line ends and all
    text << ":EOF:";

    {
        UuStreamDecoder d(folder);
        EXPECT_EQ(d.feedLine(text[0]), UuStreamDecoder::Status::Searching);
        EXPECT_EQ(d.feedLine(text[1]), UuStreamDecoder::Status::Searching);
        EXPECT_EQ(d.feedLine(text[2]), UuStreamDecoder::Status::Data);
        EXPECT_EQ(d.name(), "pic.jpg");
        // Runs through the zero-length line as well, which still counts as data; it takes "end" to
        // change the status.
        for (qsizetype i = 3; i < text.size() - 2; ++i)
            EXPECT_EQ(d.feedLine(text[i]), UuStreamDecoder::Status::Data);
        EXPECT_EQ(d.feedLine(text[text.size() - 2]), UuStreamDecoder::Status::Ended);
        EXPECT_EQ(d.feedLine(text.last()), UuStreamDecoder::Status::Ended); // after the end: ignored
        // Even a complete file does not appear under its name until finish() is called.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("pic.jpg")));
        const UuResult r = d.finish();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.path, QDir(folder).filePath("pic.jpg"));
        EXPECT_EQ(readFile(r.path), data);
        // A file made privately for its owner and then renamed would keep those permissions; the
        // finished picture has to be readable by others.
        EXPECT_TRUE(QFileInfo(r.path).permissions() & QFile::ReadOther);
        // Calling it again must not store the data a second time as pic(1).jpg; the folder listing
        // at the end would show that too.
        EXPECT_EQ(d.finish().path, r.path); // a second finish repeats the result
    }
    {
        // Cut short, abandoned, cancelled or too large: nothing is left.
        UuStreamDecoder cut(folder);
        for (qsizetype i = 0; i < 10; ++i)
            cut.feedLine(text[i]);
        EXPECT_EQ(cut.finish().message, "Line 10: Abnormal end");

        // Neither finished nor cancelled: its destructor has to remove whatever it wrote. That is
        // why the folder is checked after the enclosing block has ended.
        UuStreamDecoder abandoned(folder);
        for (qsizetype i = 0; i < 10; ++i)
            abandoned.feedLine(text[i]);

        UuStreamDecoder cancelled(folder);
        for (qsizetype i = 0; i < text.size(); ++i)
            cancelled.feedLine(text[i]);
        cancelled.cancel();
        EXPECT_EQ(cancelled.finish().message, "Line 28: Conversion cancelled");

        UuStreamDecoder limited(folder, 999);
        for (const QByteArray& l : text)
            limited.feedLine(l);
        EXPECT_EQ(limited.status(), UuStreamDecoder::Status::Failed);
        EXPECT_EQ(limited.finish().message, "Line 26: File too large");
    }
    EXPECT_EQ(entries(folder), QStringList({ "pic.jpg" }));
}

TEST(UuCodec, DamagedFilesGiveAMessageAndLeaveNothing)
{
    // The anchors require the whole message to match, so one with stray input in it would fail.
    // The line prefix is optional because a text cut down to nothing has no line to name.
    const QRegularExpression known(
        QStringLiteral("^(Line [1-9][0-9]*: )?(Nothing to decode\\.|Incomplete header|Blank line in file|"
                       "Illegal character in line\\.|Line too short\\.|Abnormal end|File too large)$"));
    const QByteArray data = randomBytes(400);
    const QByteArray valid = "header text\n" + uuEncode(data, QStringLiteral("pic.jpg"));
    // Characters from the edges of the valid range, line ends, and the letters of "begin" and
    // "end", so that replacements often hit what the decoder looks at.
    const QByteArray alphabet = QByteArray(" `!M8end\r\n\t\x7f\x80\xff") + "begin 644 ";
    // A fixed seed makes each run damage the files in the same way, so a failure comes back on the
    // next run.
    std::mt19937 random(20240);
    // Gives an index from 0 to n - 1. The lower bound of 1 avoids a division by zero when the text
    // has become empty, and the result is then 0.
    auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pictures"));
    const QString uue = dir.filePath(QStringLiteral("in.uue"));
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = valid;
        // One to three kinds of damage are applied on top of each other, each to the result of the
        // one before.
        for (int m = 0, count = 1 + int(pick(3)); m < count; ++m) {
            switch (pick(7)) {
            case 0: // a character replaced
                text[pick(text.size())] = alphabet[pick(alphabet.size())];
                break;
            case 1: // any byte replaced
                text[pick(text.size())] = char(random());
                break;
            case 2: // a character dropped
                text.remove(pick(text.size()), 1);
                break;
            case 3: // a character added
                text.insert(pick(text.size()), alphabet[pick(alphabet.size())]);
                break;
            case 4: // cut off
                text.truncate(pick(text.size()));
                break;
            case 5: { // a line dropped or doubled
                QList<QByteArray> l = text.split('\n');
                // split() returns at least one piece even for an empty text, so the index is
                // valid.
                const qsizetype i = pick(l.size());
                if (random() & 1)
                    l.removeAt(i);
                else
                    l.insert(i, l[i]);
                text = l.join('\n');
                break;
            }
            case 6: // a line's length character changed
                // Looks for the first line end from a random place on and changes the character
                // after it. The new one lies between 32 and 97: every valid length character from
                // space to "`", and "a" just beyond.
                if (const qsizetype nl = text.indexOf('\n', pick(text.size()));
                    nl >= 0 && nl + 1 < text.size())
                    text[nl + 1] = char(32 + pick(66));
                break;
            }
        }
        ASSERT_TRUE(writeFile(uue, text));
        // The limit equals the size of the original data, so the undamaged file would just pass
        // and a length character that adds bytes can run into "File too large".
        const UuResult r = uuDecodeFile(uue, folder, 400);
        const UuDecoded m = uuDecode(text, 400);
        ASSERT_EQ(r.ok, m.ok) << text.toStdString();
        if (r.ok) {
            ++decoded;
            // Compared with the in-memory result rather than the original data: a changed
            // character may still be valid, and the file then decodes to other bytes.
            EXPECT_EQ(readFile(r.path), m.data);
            // Without this the folder check below would fail, and later rounds would get numbered
            // names.
            ASSERT_TRUE(QFile::remove(r.path));
        } else {
            ASSERT_TRUE(known.match(r.message).hasMatch()) << r.message.toStdString();
            // The two decoders have to agree on the line number too, not just on the kind of
            // failure.
            ASSERT_EQ(r.message, m.message);
        }
        ASSERT_EQ(entries(folder), QStringList()) << text.toStdString();
    }
    // Some mutations leave a decodable file, most do not: both roads were taken.
    EXPECT_GT(decoded, 0);
    EXPECT_LT(decoded, 3000);
}
