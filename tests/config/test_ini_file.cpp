// The INI layer: lookups by section and key without regard to case or the
// spaces around names, values exactly as written, and edits that leave
// every line they do not touch as it was.
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One sample holds the awkward shapes a hand-edited file can have: CRLF line ends, a key before
// the first header, spaces inside the brackets and around names, a comment with an equals sign, a
// line with none, and a repeated key. Both the lookup and the edit test read it, so changing a
// line here also changes the bytes expected below.
const QByteArray kHandWritten = "; station notes\r\n"
                                "orphan=before any section\r\n"
                                "[ My Station ]\r\n"
                                "  mycallsign =  N0CALL  \r\n"
                                "# a comment = not a key\r\n"
                                "TNC=KAM\r\n"
                                "garbage line without equals\r\n"
                                "\r\n"
                                "[Unknown Section]\r\n"
                                "Whatever=keep me\r\n"
                                "\r\n"
                                "[sound FILES]\r\n"
                                "On Busy=busy.wav\r\n"
                                "On Busy=second copy is ignored\r\n";

} // namespace

TEST(IniFile, LooksUpWithoutRegardToCaseAndKeepsValuesAsWritten)
{
    const IniFile ini(kHandWritten);
    // Only the name is trimmed. The two spaces on each side of N0CALL belong to the value, while
    // the CR before the LF counts as line end and is not returned.
    EXPECT_EQ(ini.value("My Station", "Mycallsign"), QByteArray("  N0CALL  "));
    EXPECT_EQ(ini.value("MY STATION", "tnc"), QByteArray("KAM"));
    EXPECT_EQ(ini.value("Sound files", "on busy"), QByteArray("busy.wav")); // the first of two
    EXPECT_EQ(ini.value("Unknown Section", "Whatever"), QByteArray("keep me"));
    // The line does hold an equals sign, but its leading # makes it a comment, so the text before
    // the sign must not be found as a key.
    EXPECT_FALSE(ini.value("My Station", "# a comment").has_value());
    EXPECT_FALSE(ini.value("My Station", "garbage line without equals").has_value());
    EXPECT_FALSE(ini.value("", "orphan").has_value());
    EXPECT_FALSE(ini.value("No Such", "TNC").has_value());
    EXPECT_TRUE(ini.hasSection("unknown section"));
}

TEST(IniFile, EditsReplaceTheirLineAndAppendNewKeysAndSections)
{
    IniFile ini(kHandWritten);
    // Only the text after the equals sign is replaced. The indent, the lower-case spelling and the
    // space before the sign stay, giving "  mycallsign =Q8AAA", and the old value goes together
    // with its own spaces.
    ini.setValue("My Station", "MYCALLSIGN", "Q8AAA");
    // A new key goes after the last line of its section that is not blank, so the empty line
    // before [Unknown Section] still separates the two.
    ini.setValue("My Station", "New Key", " leading space kept");
    ini.setValue("Sound Files", "On Dupe", "dupe.wav");
    // No such section exists yet, so the header is added at the end of the file. The next call
    // must find that header and add below it, not start a second [Packet].
    ini.setValue("Packet", "HF_Paclen", "PACLEN 30/128");
    ini.setValue("Packet", "HF_Maxframe", "MAXF 1/4");

    // Comparing the whole output catches damage to lines no edit touched. Line ends are the one
    // thing that changes everywhere: the CRLF of the sample comes out as LF.
    const QByteArray expected = "; station notes\n"
                                "orphan=before any section\n"
                                "[ My Station ]\n"
                                "  mycallsign =Q8AAA\n"
                                "# a comment = not a key\n"
                                "TNC=KAM\n"
                                "garbage line without equals\n"
                                "New Key= leading space kept\n"
                                "\n"
                                "[Unknown Section]\n"
                                "Whatever=keep me\n"
                                "\n"
                                "[sound FILES]\n"
                                "On Busy=busy.wav\n"
                                "On Busy=second copy is ignored\n"
                                "On Dupe=dupe.wav\n"
                                "[Packet]\n"
                                "HF_Paclen=PACLEN 30/128\n"
                                "HF_Maxframe=MAXF 1/4\n";
    EXPECT_EQ(ini.toBytes(), expected);
    // What was written reads back the same.
    EXPECT_EQ(IniFile(ini.toBytes()).toBytes(), expected);
}

TEST(IniFile, ValuesNeverBreakALine)
{
    IniFile ini;
    // Line breaks are dropped, not turned into spaces. If they were kept, "two" would land on a
    // line of its own and the value would read back as just "one".
    ini.setValue("A", "Key", "one\r\ntwo\nthree\r");
    ini.setValue("A", "Next", "x");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nKey=onetwothree\nNext=x\n"));
}

TEST(IniFile, KeepsEightBitBytesAndAByteOrderMark)
{
    // The first three bytes are the UTF-8 byte order mark. E9 and FF as placed here are not valid
    // UTF-8, so a detour through decoded text would damage them.
    const QByteArray content = "\xEF\xBB\xBF[Colours]\nName=caf\xE9 \xFF\x01\n";
    IniFile ini(content);
    // The mark stands directly before the bracket and must not keep the first header from being
    // recognised.
    EXPECT_EQ(ini.value("colours", "name"), QByteArray("caf\xE9 \xFF\x01"));
    EXPECT_EQ(ini.toBytes(), content);
}

TEST(IniFile, EdgeLayouts)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* section;
        const char* key;
        // An empty optional means the key was not found, which differs from a key that is there
        // with an empty value.
        std::optional<QByteArray> value;
    };
    // The first equals sign splits the line, so K=a=b gives "a=b". A lookup stops at the first
    // section that matches: [s] is the same name as [S], so the K below it stays hidden. A CR not
    // followed by LF is ordinary data when read, although setValue removes it.
    const Case cases[] = {
        { "no final line end", "[S]\nK=v", "S", "K", QByteArray("v") },
        { "empty value", "[S]\nK=\n", "S", "K", QByteArray("") },
        { "equals in value", "[S]\nK=a=b\n", "S", "K", QByteArray("a=b") },
        { "tab around key", "[S]\n\tK\t=v\n", "S", "K", QByteArray("v") },
        { "text after bracket", "[S] ; note\nK=v\n", "S", "K", QByteArray("v") },
        { "unclosed bracket is no section", "[S\nK=v\n", "S", "K", std::nullopt },
        { "empty key", "[S]\n=v\n", "S", "", std::nullopt },
        { "later duplicate section ignored", "[S]\nA=1\n[s]\nK=v\n", "S", "K", std::nullopt },
        { "lone CR kept in value", "[S]\nK=a\rb\n", "S", "K", QByteArray("a\rb") },
        { "empty file", "", "S", "K", std::nullopt },
    };
    for (const Case& c : cases) {
        const IniFile ini(c.content);
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.name;
    }
}

TEST(IniFile, LoadAndSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.ini");

    IniFile ini;
    // A file that is not there has its own status, apart from Error, and the object can still be
    // filled and saved afterwards.
    EXPECT_EQ(ini.load(path), IniFile::LoadStatus::Missing);
    ini.setValue("S", "K", "v");
    QString detail;
    ASSERT_TRUE(ini.save(path, &detail)) << detail.toStdString();
    IniFile again;
    EXPECT_EQ(again.load(path), IniFile::LoadStatus::Ok);
    EXPECT_EQ(again.value("s", "k"), QByteArray("v"));

    // A folder is not a file; a file in a missing folder cannot be written.
    EXPECT_EQ(again.load(dir.path(), &detail), IniFile::LoadStatus::Error);
    EXPECT_FALSE(detail.isEmpty());
    // Cleared so that the check after the save proves that save set the text itself and it is not
    // left over from the failed load.
    detail.clear();
    EXPECT_FALSE(ini.save(dir.filePath("missing/a.ini"), &detail));
    EXPECT_FALSE(detail.isEmpty());
    // No temporary file is left behind by the successful saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.ini" });
}
