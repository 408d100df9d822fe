// What a script may hand the station, and how its text becomes keys.
#include "automation/ScriptText.h"

#include <gtest/gtest.h>

using scripttext::Use;

// Rows go through problem() with their use. An accepted text must give an empty reason; a refused
// one must give a reason that contains the row's fragment, so the wording around it may change.
// Positions in the reasons count from 1: in "ab\b" the backspace is at index 2 and is reported at
// position 3.
TEST(ScriptText, TextIsCheckedForItsUse)
{
    struct Case {
        const char* what;
        QString text;
        Use use;
        const char* problem; // nullptr: accepted; else a part of the reason
    };
    // The same text can pass for one use and fail for another: a backspace may be typed but not
    // put in a field, and letters beyond Latin-1 may stand in a path but not be typed.
    const Case cases[] = {
        { "plain", QStringLiteral("CQ de Q8DEM"), Use::Typed, nullptr },
        { "Latin-1 letters", QString::fromLatin1("Gr\xfc\xdf"), Use::Field, nullptr },
        { "line ends and tab", QStringLiteral("a\r\nb\tc\n"), Use::Field, nullptr },
        { "backspace typed", QStringLiteral("ab\b"), Use::Typed, nullptr },
        { "backspace in a field", QStringLiteral("ab\b"), Use::Field,
            "control character 0x08 at position 3" },
        { "bell", QStringLiteral("a\x07"), Use::Typed, "control character 0x07 at position 2" },
        { "Ctrl-C", QStringLiteral("\x03"), Use::Typed, "0x03" },
        { "escape", QStringLiteral("\x1b"), Use::Typed, "0x1B" },
        { "delete", QStringLiteral("\x7f"), Use::Field, "0x7F" },
        { "C1 control", QString(QChar(0x85)), Use::Typed, "0x85" },
        { "beyond Latin-1", QStringLiteral("ab\u0411"), Use::Typed,
            "U+0411 at position 3 is not in Latin-1" },
        { "replacement character", QString(QChar(0xFFFD)), Use::Field, "U+FFFD" },
        { "path beyond Latin-1", QStringLiteral("/tmp/\u0414\u0438\u043c\u0430.adi"), Use::Path, nullptr },
        { "line end in a path", QStringLiteral("/tmp/a\nb"), Use::Path, "0x0A" },
        { "at the limit", QString(scripttext::kMaxLength, QLatin1Char('x')), Use::Typed, nullptr },
        { "one over", QString(scripttext::kMaxLength + 1, QLatin1Char('x')), Use::Field,
            "longer than 65536" },
        { "a megabyte", QString(1 << 20, QLatin1Char('x')), Use::Path, "longer than" },
    };
    for (const Case& c : cases) {
        const QString problem = scripttext::problem(c.text, c.use);
        if (!c.problem) {
            EXPECT_TRUE(problem.isEmpty()) << c.what << ": " << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem)))
                << c.what << ": " << problem.toStdString();
        }
    }
}

TEST(ScriptText, StationBytesAreLatin1BothWays)
{
    // One of each byte value, so the round trip below covers control codes and the upper half as
    // well.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = scripttext::fromStationBytes(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    EXPECT_EQ(scripttext::toStationBytes(text), all);
}

TEST(ScriptText, LineEndsBecomeOneReturnKey)
{
    // CR LF counts as one line end and a lone CR or LF as one each, but LF CR counts as two: the
    // final "\n\r" gives two returns. Tab, backspace and the upper bytes pass unchanged.
    EXPECT_EQ(scripttext::typedKeys(QString::fromLatin1("a\r\nb\rc\n\t\b\xe9\xff\n\r")),
        QByteArray("a\rb\rc\r\t\b\xe9\xff\r\r"));
}
