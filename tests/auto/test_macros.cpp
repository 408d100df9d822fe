/*
 * Checks how macro files fill a MacroSet and which file is chosen for a mode. Each test writes
 * small files into its own QTemporaryDir; the loading tests then read the buttons back, and the
 * two about modes look at the path that macroFileForMode() or SelectModeFiles() comes up with. Two
 * of the loading tests use one MacroSet over several calls, so their order matters: what an
 * earlier step left in the buttons is part of what the next check expects.
 */
#include "auto/Macros.h"
#include "core/Station.h"
#include "support/StationFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The QFile is closed, and its buffer flushed, when the function returns, so a caller can pass the
// returned path straight to a loader in the same expression.
QString write(QTemporaryDir& dir, const char* name, const QByteArray& content)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}
} // namespace

TEST(Macros, ReadsTheButtonsOfAMacroFile)
{
    QTemporaryDir dir;
    MacroSet set;
    ASSERT_TRUE(loadMacroFile(write(dir, "halvix.mac",
                                  "[Macro 1]\r\nCaption=CQ call long caption\r\nHint=Calls CQ\r\n"
                                  "Text=CQ CQ de #2 #2 #L\r\n[macro 3]\nTEXT=#F brag.txt\n"
                                  "[Macro 4]\nText=sounds\\hello.WAV\n"),
        set));
    // Index 0 has a caption of its own, cut to ten characters; index 1 has no section in the file,
    // so its caption is made from the index plus one.
    EXPECT_EQ(set.buttons[0].shownCaption(0), "CQ call lo");
    EXPECT_EQ(set.buttons[0].hint, "Calls CQ");
    EXPECT_EQ(set.buttons[0].text, "CQ CQ de #2 #2 #L");
    EXPECT_EQ(set.buttons[0].kind(), MacroButton::Kind::Text);
    EXPECT_EQ(set.buttons[1].shownCaption(1), "Macro 2");
    // The kind is read from the text: a leading #F makes a file button whose name is the rest, and
    // a .WAV ending makes a sound button.
    EXPECT_EQ(set.buttons[2].kind(), MacroButton::Kind::File);
    EXPECT_EQ(set.buttons[2].fileName(), "brag.txt");
    EXPECT_EQ(set.buttons[3].kind(), MacroButton::Kind::Sound);
}

TEST(Macros, AFileThatIsNoMacroFileLeavesTheButtonsAsTheyWere)
{
    QTemporaryDir dir;
    MacroSet set;
    set.buttons[0].text = "kept";
    // The length is given because the bytes contain NULs: 8 bytes of header and 9 of "[Macro 1]"
    // make 17. A section name alone does not make a binary file acceptable. The literal is split
    // after \x7f since E is a hex digit and would join the escape.
    EXPECT_FALSE(loadMacroFile(write(dir, "bin.mac",
                                   QByteArray("\x7f"
                                              "ELF\x02\x01\x00\x00[Macro 1]",
                                       17)),
        set));
    EXPECT_FALSE(loadMacroFile(write(dir, "prose.mac", "Dear operator,\nthis is a letter.\n"), set));
    EXPECT_FALSE(loadMacroFile(dir.filePath(QStringLiteral("missing.mac")), set));
    EXPECT_EQ(set.buttons[0].text, "kept");
    EXPECT_TRUE(loadMacroFile(write(dir, "empty.mac", ""), set)) << "an empty file is an empty set";
}

TEST(Macros, ModeFilesFallBackToTheCommonFile)
{
    QTemporaryDir dir;
    write(dir, "packet.mac", "[Macro 1]\n");
    EXPECT_TRUE(macroFileForMode(CommMode::PacketHf, true, dir.path()).endsWith("/packet.mac"));
    // halvix.mac is not in the directory either, so the fallback is returned by name without the
    // file having to exist.
    EXPECT_TRUE(macroFileForMode(CommMode::Baudot, true, dir.path()).endsWith("/halvix.mac"))
        << "no baudot.mac";
    EXPECT_TRUE(macroFileForMode(CommMode::PacketHf, false, dir.path()).endsWith("/halvix.mac"));
    EXPECT_TRUE(macroFileForMode(CommMode::Fm, true, dir.path()).endsWith("/halvix.mac"));
}

TEST(Macros, SelectModeFilesPicksTheModesFilesOrTheStationsOwn)
{
    struct Row {
        CommMode mode;
        bool separate;
        const char* brag;
        const char* cq;
        const char* macro;
    };
    // The station directory holds the packet files and psk31.mac only.
    for (const Row& r : {
             Row { CommMode::PacketHf, true, "Packet.brg", "Packet.CQ", "packet.mac" },
             Row { CommMode::Psk, true, "halvix.brg", "halvix.cq", "psk31.mac" },
             Row { CommMode::Baudot, true, "halvix.brg", "halvix.cq", "halvix.mac" },
             Row { CommMode::PacketVhf, false, "halvix.brg", "halvix.cq", "halvix.mac" },
             Row { CommMode::Fm, true, "halvix.brg", "halvix.cq", "halvix.mac" },
         }) {
        QTemporaryDir dir;
        for (const char* name : { "packet.brg", "PACKET.cq", "packet.mac", "psk31.mac" })
            write(dir, name, "text\n");
        StationFixture f;
        f.station.stationDir = dir.path();
        f.station.commMode = r.mode;
        f.station.settings.separateModeCqBrgFiles = r.separate;
        f.station.settings.macroFile = QStringLiteral("chosen by hand.mac");
        SelectModeFiles(f.station);
        // Lower case on both sides, since the spelling on disk may differ from the table's, as
        // PACKET.cq does from Packet.CQ.
        auto name = [](const QString& path) { return QFileInfo(path).fileName().toLower(); };
        EXPECT_EQ(name(f.station.bragFile), QString::fromLatin1(r.brag).toLower()) << int(r.mode);
        EXPECT_EQ(name(f.station.cqFile), QString::fromLatin1(r.cq).toLower()) << int(r.mode);
        EXPECT_EQ(name(f.station.settings.macroFile), QString::fromLatin1(r.macro)) << int(r.mode);
        EXPECT_TRUE(f.station.bragFile.startsWith(dir.path())) << "always in the station directory";
    }
}

TEST(Macros, TheFileInUseReplacesTheButtonsOrEmptiesThemWhenMissing)
{
    QTemporaryDir dir;
    const QString good = write(dir, "packet.mac", "[Macro 1]\nCaption=CQ\nText=CQ de #2\n");
    const QString bad = write(dir, "bad.mac", QByteArray("\x00\x01 binary", 9));
    MacroSet set;
    struct Case {
        const char* name;
        QString path;
        MacroFileState state;
        QByteArray firstText; // what button 1 sends afterwards
    };
    // The rows share one set and depend on their order: the second expects the text the first one
    // loaded, and the third shows that it is cleared.
    const Case cases[] = {
        { "a macro file", good, MacroFileState::Loaded, "CQ de #2" },
        { "an unreadable file keeps the buttons", bad, MacroFileState::Unreadable, "CQ de #2" },
        { "a missing file empties them", dir.filePath(QStringLiteral("baudot.mac")), MacroFileState::Missing,
            "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadMacrosInUse(c.path, set), c.state);
        EXPECT_EQ(set.buttons[0].text, c.firstText);
    }
    EXPECT_EQ(set.buttons[0].shownCaption(0), "Macro 1");
    EXPECT_TRUE(set.buttons[0].hint.isEmpty());
}
