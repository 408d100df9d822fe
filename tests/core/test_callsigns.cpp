/*
 * Pins down how received or typed text becomes a callsign and where that callsign then goes.
 * Tables of rows check which lines count as headers for a given TNC model, how a single call or a
 * whole path is cleaned, and which short forms are derived from a call. The history tests then
 * pass raw text to SetCurrentCall, which returns the cleaned text and keeps three lists in step,
 * and send a list through a file whose lines are cleaned again on loading.
 */
#include "core/CallHistory.h"
#include "core/Callsigns.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Callsigns;

TEST(Callsigns, HeaderLinesPerModelFamily)
{
    struct Row {
        TncModel model;
        const char* line;
        bool header;
    };
    // The same text can be a header for one model and not for another: "W1AW>CQ [12/15/26 08:00]
    // <UI>:" counts for TNC2 but not for PK232. For KAM it is the "/V" after ID that decides
    // between the two rows.
    for (const Row& r : {
             Row { TncModel::PK232, "W1AW*>APRS,WIDE1-1: hello", true },
             Row { TncModel::PK232, "W1AW>CQ [12/15/26 08:00] <UI>:", false },
             Row { TncModel::PK232, "W1AW*>CQ <UI>:", true },
             Row { TncModel::PK232, "W1AW*>CQ <I R3 S2>:", false },
             Row { TncModel::PK88, "W1AW*>ID:", true },
             Row { TncModel::TNC2, "W1AW>CQ [12/15/26 08:00] <UI>:", true },
             Row { TncModel::MFJ1278, "W1AW>CQ:", false },
             Row { TncModel::KAM, "W1AW>ID/V <UI>:", true },
             Row { TncModel::KAM, "W1AW>ID <UI>:", false },
             Row { TncModel::KPC3, "W1AW>CQ [x] <UI>:", false },
             Row { TncModel::TNC2, ">W1AW [x]", false },
             Row { TncModel::TNC2, "W1AW [x]>", false },
         }) {
        // The model is printed with the line because one of the lines appears under two models
        // with opposite answers.
        EXPECT_EQ(IsHeaderLine(r.line, r.model), r.header) << tncNameOf(r.model).constData() << " " << r.line;
    }
    // The answer depends on model and mode as well as on the text, and despite the name a line in
    // PacketVhf can give true.
    EXPECT_TRUE(isHfHeader("p1 W1AW*>ID:", TncModel::PK900, CommMode::PacketVhf));
    EXPECT_FALSE(isHfHeader("p1 W1AW*>ID:", TncModel::PK232, CommMode::PacketHf));
    EXPECT_TRUE(isHfHeader("W1AW>ID [x]", TncModel::TNC2, CommMode::PacketHf));
    // The call is what stands directly before the ">": the time in front and the star are dropped,
    // the "-7" is kept. The next check shows the cut at ten characters.
    EXPECT_EQ(HeaderSourceCall("12:01 W1AW-7*>APRS,WIDE: x"), "W1AW-7");
    EXPECT_EQ(HeaderSourceCall("VERYLONGCALLSIGN>ID:"), "VERYLONGCA");
}

TEST(Callsigns, CleanCapturedCall)
{
    struct Row {
        const char* in;
        const char* out;
    };
    // Junk before the call is skipped, and a space, tab or opening bracket after it ends the call.
    // A # inside is merely dropped, so "#L#2W1AW" becomes "L2W1AW" and keeps the characters that
    // followed each mark.
    for (const Row& r : { Row { "W1AW:", "W1AW" }, Row { ">W1AW", "W1AW" }, Row { "W1AW(Hiram)", "W1AW" },
             Row { " w1aw-7 ", "W1AW-7" }, Row { "W1AW?", "W1AW" }, Row { "[K1ABC]", "K1ABC" },
             Row { "W1AW\x03\r", "W1AW" }, Row { "G4/W1AW.", "G4/W1AW" }, Row { "#L#2W1AW", "L2W1AW" },
             Row { "W1AW*>CQ", "W1AW" }, Row { " G4ABC VIA N0DE", "G4ABC" },
             Row { "g4abc-1 v n0de,n1xyz\r", "G4ABC-1" }, Row { "G4ABC\tN0DE", "G4ABC" },
             Row { "\x03G4ABC N0DE", "G4ABC" }, Row { "", "" } }) {
        EXPECT_EQ(CleanCapturedCall(r.in), r.out) << r.in;
    }
    EXPECT_EQ(CleanCapturedCall(QByteArray(40, 'A')).size(), 30);
}

TEST(Callsigns, PathsAndListsKeepTheirSeparatorsAndCleanEachCall)
{
    struct Row {
        const char* in;
        qsizetype max;
        const char* out;
    };
    // Spaces, tabs and line breaks shrink to one space, but a control byte inside a call vanishes
    // without splitting it. The limit counts separators: "K1AB G9XYZ" is exactly 10 and stays
    // whole, while a limit of 6 leaves "G4ABC " and the trailing space then goes.
    for (const Row& r : {
             Row { "g4abc v n0de", -1, "G4ABC V N0DE" },
             Row { "G4ABC VIA N0DE", -1, "G4ABC VIA N0DE" },
             Row { "G4ABC G9XYZ", -1, "G4ABC G9XYZ" },
             Row { "G4ABC,G9XYZ", -1, "G4ABC,G9XYZ" },
             Row { "  g4abc?  \t v\x03  n0de. ", -1, "G4ABC V N0DE" },
             Row { "W1\x03"
                   "AW\r\nME",
                 -1, "W1AW ME" },
             Row { "?? !!", -1, "" },
             Row { "K1AB G9XYZ", 10, "K1AB G9XYZ" },
             Row { "G4ABC G9XYZ", 6, "G4ABC" },
             Row { "G4ABC V N0DE", 30, "G4ABC V N0DE" },
         }) {
        EXPECT_EQ(cleanCallPath(r.in, r.max), r.out) << r.in;
    }
    EXPECT_EQ(keepSelcalCharacters("kab*"), "KAB*");
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // \x03 escape.
    EXPECT_EQ(keepSelcalCharacters("K\x03"
                                   "A B*\r/-"),
        "KAB*");
}

TEST(Callsigns, BaseCallsignAndSelcal)
{
    EXPECT_EQ(BaseCallsign("DL1ABC-2"), "DL1ABC");
    EXPECT_EQ(BaseCallsign("W1AW/P"), "W1AW");
    EXPECT_EQ(BaseCallsign("VP2E/KB1XYZ"), "KB1XYZ") << "the longer side";
    EXPECT_EQ(BaseCallsign("ABC/DEF"), "ABC") << "the part before wins a tie";
    struct Row {
        const char* call;
        const char* selcal;
    };
    // The digit in DL1ABC is left out, and D plus the last three letters gives DABC. With just
    // three letters left the first is used twice: K1AB leaves KAB, so the result is KKAB. A 9 at
    // the start becomes O, and a call as short as AB gives three spaces.
    for (const Row& r : { Row { "DL1ABC", "DABC" }, Row { "K1ABC", "KABC" }, Row { "K1AB", "KKAB" },
             Row { "WAWA", "WAWA" }, Row { "W1AW", "WWAW" }, Row { "AB", "   " }, Row { "G4ABC/P", "GABC" },
             Row { "9A1AA", "OAAA" }, Row { "W1ABCD", "WBCD" }, Row { "W1A2", "WWAW" } }) {
        EXPECT_EQ(MakeSelcal(r.call), r.selcal) << r.call;
    }
    EXPECT_TRUE(IsBadCall(""));
    EXPECT_TRUE(IsBadCall("W1--"));
    EXPECT_TRUE(IsBadCall("W_1"));
    EXPECT_FALSE(IsBadCall("W1AW"));
}

TEST(CallHistory, SortedBoundedAndSharedByTheThreeLists)
{
    CurrentCallState s;
    EXPECT_EQ(s.SetCurrentCall(" k1abc ", 3), "K1ABC");
    s.SetCurrentCall("W1AW", 3);
    s.SetCurrentCall("AA1A", 3);
    EXPECT_EQ(s.main.calls(), (QByteArrayList { "AA1A", "K1ABC", "W1AW" }));
    s.SetCurrentCall("N0XYZ", 3);
    // The limit of 3 drops by sort order, not by age: K1ABC was entered first and stays, while
    // AA1A was the newest before N0XYZ and goes.
    EXPECT_EQ(s.main.calls(), (QByteArrayList { "K1ABC", "N0XYZ", "W1AW" })) << "the first in order goes";
    EXPECT_EQ(s.log.calls(), s.main.calls());
    EXPECT_EQ(s.contest.calls(), s.main.calls());
    s.SetCurrentCall("AB", 3);
    EXPECT_FALSE(s.main.contains("AB")) << "two characters are not a call";
    EXPECT_EQ(s.SetCurrentCall("W1\x03"
                               "AW",
                  3),
        "W1AW");
    EXPECT_EQ(s.SetCurrentCall(" g4abc v n0de\x07", 3), "G4ABC V N0DE") << "a path typed in the call box";
    EXPECT_TRUE(s.main.contains("G4ABC V N0DE"));
}

TEST(CallHistory, TheCallsignFileSurvivesGarbage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Callsigns.sys"));
    ASSERT_TRUE(saveCallsignFile(path, { "G4ABC V N0DE", "K1ABC", "W1AW" }));
    EXPECT_EQ(loadCallsignFile(path), (QByteArrayList { "G4ABC V N0DE", "K1ABC", "W1AW" }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the data holds a zero byte, where a plain C string would end.
    // The text is 15 bytes long, so the 16th is the literal's own closing zero.
    f.write(QByteArray("w1aw\r\n\x00\xff\x03junk\n\n", 16));
    // Closing flushes the buffered bytes to disk, so the load below sees them.
    f.close();
    // Loading cleans each line, leaves out those with nothing left and sorts the rest, which is
    // why JUNK comes before W1AW although it stood later in the file.
    EXPECT_EQ(loadCallsignFile(path), (QByteArrayList { "JUNK", "W1AW" }));
    EXPECT_TRUE(loadCallsignFile(dir.filePath(QStringLiteral("missing"))).isEmpty());
}
