/*
 * Runs the log tool with argument lists and judges it by exit code, standard output, standard
 * error and the files it leaves behind. The tests share no state: one temporary directory per test
 * holds the logs, settings and exports, and goes away with it. Within a test the order matters,
 * because create comes first, add fills the log, and later commands read back what those steps
 * wrote. Exit code 0 stands for success and 2 for a command that could not be carried out, while
 * find and check use 1 for a negative answer.
 */
#include "../platform/tables/TableTestTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

ToolRun logTool(const QStringList& args)
{
    // QStringLiteral builds its string at compile time, so HALVIX_LOG_TOOL has to be a macro that
    // expands to a string literal, not a variable.
    return runTool(QStringLiteral(HALVIX_LOG_TOOL), args);
}

} // namespace

TEST(HalvixLogTool, CreateAddFindListCheckPack)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("test.dbf"));
    EXPECT_EQ(logTool({ "create", log }).exitCode, 0);
    // The name differs from the first only in letter case. On a case-sensitive file system that is
    // a different path, so the tool has to compare names itself to refuse it.
    const auto again = logTool({ "create", dir.filePath(QStringLiteral("TEST.DBF")) });
    EXPECT_NE(again.exitCode, 0) << "an existing log in any case is refused";
    EXPECT_TRUE(again.err.contains(" exists"));

    // The rows go in out of date order, so the listing below proves sorting and not just storage.
    // The second row overfills its fields on purpose, and the first has a lower-case call that
    // must come back in capitals.
    for (const QStringList& a :
        { QStringList { "--call", "w1aw", "--band", "40", "--date", "2026/03/01", "--time", "0100" },
            QStringList { "--call", "K1ABCDEFGHIJ", "--band", "1.25", "--date", "2026/01/02", "--time",
                "2359", "--mode", "PSK31X", "--rx", "5999", "--tx", "59", "--power", "10000", "--comments",
                "Q=DL1ABC via buro and then some", "--qsl-sent", "BX", "--qsl-rcvd", "R" },
            QStringList {
                "--call", "W1AW", "--band", "20", "--date", "2026/01/01", "--time", "0900", "--sync" } }) {
        const auto r = logTool(QStringList { "add", log } + a);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const auto dateOrder = logTool({ "list", log });
    ASSERT_EQ(dateOrder.exitCode, 0);
    // Values too long for their column are cut on the right, not refused: K1ABCDEFGHIJ becomes
    // K1ABCDEFGH (10 characters), 1.25 becomes 1.2, 10000 becomes 1000, and the comment stops
    // after 20 characters at "buro an". A row added without QSL options shows "-" in both QSL
    // columns.
    EXPECT_EQ(dateOrder.out,
        "2026/01/01\t0900\t20\tW1AW\t\t\t\t\t-\t-\t\n"
        "2026/01/02\t2359\t1.2\tK1ABCDEFGH\t599\t59\tPSK31\t1000\tB\tR\tQ=DL1ABC via buro an\n"
        "2026/03/01\t0100\t40\tW1AW\t\t\t\t\t-\t-\t\n");
    const auto callOrder = logTool({ "list", log, "--order", "call" });
    EXPECT_EQ(callOrder.out.split('\n').value(0).split('\t').value(3), "K1ABCDEFGH");
    // Columns are separated by tabs and counted from 0, so mid(2, 2) picks band and call together.
    EXPECT_EQ(callOrder.out.split('\n').value(1).split('\t').mid(2, 2), QList<QByteArray>({ "20", "W1AW" }))
        << "call then band";

    struct Find {
        QStringList args;
        int exit;
        int rows;
    };
    // A call matches in any letter case but only as a whole: w1aw finds both rows, while W1A finds
    // none although W1AW begins with it. Finding nothing gives exit code 1, which a script can
    // tell from the 2 of a real failure.
    for (const Find& f : { Find { { "w1aw" }, 0, 2 }, Find { { "W1AW", "--band", "40" }, 0, 1 },
             Find { { "W1AW", "--band", "15" }, 1, 0 }, Find { { "W1A" }, 1, 0 } }) {
        const auto r = logTool(QStringList { "find", log } + f.args);
        EXPECT_EQ(r.exitCode, f.exit) << f.args.join(' ').toStdString();
        EXPECT_EQ(r.out.count('\n'), f.rows) << f.args.join(' ').toStdString();
    }

    const auto check = logTool({ "check", log });
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, "test.dbf seems fine\n");
    EXPECT_EQ(logTool({ "pack", log }).exitCode, 0);

    // Damaged and missing files: a message on standard error, never a crash.
    const QByteArray good = readAll(log);
    const QString bad = dir.filePath(QStringLiteral("bad.dbf"));
    // Three kinds of damage: a file cut 30 bytes short so that its last row is incomplete, one
    // that ends after 50 bytes and so inside the table header, and 300 bytes that are no table at
    // all.
    for (const QByteArray& bytes : { good.left(good.size() - 30), good.left(50), QByteArray(300, '\xFF') }) {
        writeAll(bad, bytes);
        const auto r = logTool({ "check", bad });
        // check has done its work when it finds damage and answers 1. list needs an open table, so
        // the same file is a failure there and gives 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("bad.dbf contains errors")) << r.err.toStdString();
        const auto l = logTool({ "list", bad });
        EXPECT_EQ(l.exitCode, 2);
        EXPECT_TRUE(l.err.contains("Opening ")) << l.err.toStdString();
    }
    // These are a contact without date and time, one without a call, a log that does not exist, an
    // unknown command and an unknown sort order. Standard output must stay empty for them, so that
    // a caller reading it does not take an error for data.
    for (const QStringList& wrong : { QStringList { "add", log, "--call", "TEST", "--band", "20" },
             QStringList { "add", log, "--band", "20" }, QStringList { "list", dir.filePath("missing.dbf") },
             QStringList { "frobnicate", log }, QStringList { "list", log, "--order", "band" } }) {
        const auto r = logTool(wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto help = logTool({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : { "create", "add", "find", "list", "check", "pack", "--qsl-rcvd", "--order" })
        EXPECT_TRUE(help.out.contains(word)) << word;
}

TEST(HalvixLogTool, CabrilloTakesTheHeaderFromTheStationBesideTheLog)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("contest.dbf"));
    ASSERT_EQ(logTool({ "create", log }).exitCode, 0);
    // The later contact is added first, yet the export must put 6 March before 7 March. The
    // comment holds both serial numbers: 007-042 becomes 007 after the station's own call and 042
    // after the other call.
    for (const QStringList& a :
        { QStringList { "--call", "q1aaa", "--band", "20", "--date", "2010/03/07", "--time", "1405", "--mode",
              "CW", "--rx", "599", "--tx", "599", "--comments", "007-042" },
            QStringList { "--call", "Q2BBB", "--band", "40", "--date", "2010/03/06", "--time", "2300",
                "--mode", "PSK31", "--rx", "599", "--tx", "599", "--comments", "006-041" } })
        ASSERT_EQ(logTool(QStringList { "add", log } + a).exitCode, 0);
    writeAll(dir.filePath(QStringLiteral("Halvix.ini")), "[My Station]\r\nMyCallsign=Q9ZZZ\r\n");
    writeAll(dir.filePath(QStringLiteral("Cabrillo.ini")),
        "[Contest]\r\nCONTEST=CQ-WPX-CW\r\n[My Station]\r\nCATEGORY=SINGLE-OP HIGH CW\r\n");
    writeAll(dir.filePath(QStringLiteral("soapbox.txt")), "Fine conditions\r\n");
    // The second ini file lies in a folder without a soapbox.txt. The third case below therefore
    // gets an empty SOAPBOX line, but still takes its callsign from the Halvix.ini beside the log.
    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    writeAll(other + QStringLiteral("/mine.ini"), "[Contest]\nCONTEST=IARU-HF\nSent text=ITU27\n");

    struct Case {
        QStringList options;
        QList<QByteArray> lines; // in the file, in this order
    };
    // The band becomes a frequency in kHz, 40 to 7000 and 20 to 14000. PSK31 is written as RY in
    // version 2.0, the default, and as DG in version 3.0, which also splits the category into
    // separate lines. In the last case the ini's sent text ITU27 takes the place of the serial
    // 006.
    const Case cases[] = {
        { {},
            { "START-OF-LOG: 2.0", "CONTEST: CQ-WPX-CW", "CALLSIGN: Q9ZZZ", "CATEGORY: SINGLE-OP HIGH CW",
                "SOAPBOX: Fine conditions",
                "QSO:  7000 RY 2010-03-06 2300 Q9ZZZ         599    006 Q2BBB         599    041 ",
                "QSO: 14000 CW 2010-03-07 1405 Q9ZZZ         599    007 Q1AAA         599    042 ",
                "END-OF-LOG:" } },
        { { "--version", "3", "--call", "q9zzz/p" },
            { "START-OF-LOG: 3.0", "CALLSIGN: Q9ZZZ/P", "CATEGORY-OPERATOR: SINGLE-OP",
                "QSO:  7000 DG 2010-03-06 2300 Q9ZZZ/P       599    006 Q2BBB         599    041 " } },
        { { "--ini", other + QStringLiteral("/mine.ini") },
            { "CONTEST: IARU-HF", "SOAPBOX: ",
                "QSO:  7000 RY 2010-03-06 2300 Q9ZZZ         599 ITU27  Q2BBB         599 041"
                    + QByteArray(5, ' ') } },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new output name per case is needed because cabrillo refuses to write over an existing
        // file. The first one, out1.log, serves below as the file that is already there.
        const QString out = dir.filePath(QStringLiteral("out%1.log").arg(++n));
        const auto r = logTool(QStringList { "cabrillo", log, out } + c.options);
        ASSERT_EQ(r.exitCode, 0) << c.options.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, "Export Complete\n");
        // Line ends are reduced to a bare newline so that the expected lines need no carriage
        // return. Trailing blanks stay and are compared, since they belong to the fixed column
        // layout.
        const QList<QByteArray> lines = readAll(out).replace("\r\n", "\n").split('\n');
        qsizetype at = 0;
        for (const QByteArray& line : c.lines) {
            const qsizetype found = lines.indexOf(line, at);
            EXPECT_GE(found, at) << c.options.join(' ').toStdString() << ": " << line.constData();
            // A missing line gives -1 and fails the check above. Taking the maximum keeps the old
            // position, so the lines after it are still looked for from the last one found.
            at = std::max(at, found);
        }
    }

    const QString taken = dir.filePath(QStringLiteral("out1.log"));
    const QByteArray kept = readAll(taken);
    QTemporaryDir bare; // no Halvix.ini there
    const QString bareLog = bare.filePath(QStringLiteral("log.dbf"));
    ASSERT_EQ(logTool({ "create", bareLog }).exitCode, 0);
    struct Refused {
        QStringList args;
        const char* message;
    };
    // The fourth case has neither a Halvix.ini beside the log nor a --call option, so there is no
    // callsign to write and the message names the option that would supply it.
    for (const Refused& f : {
             Refused { { "cabrillo", log, taken }, " exists" },
             Refused { { "cabrillo", log, dir.filePath("new.log"), "--version", "4" }, "--version" },
             Refused { { "cabrillo", log, dir.filePath("new.log"), "--ini", dir.filePath("none.ini") },
                 "none.ini does not exist" },
             Refused { { "cabrillo", bareLog, bare.filePath("new.log") }, "--call" },
             Refused { { "cabrillo", dir.filePath("missing.dbf"), dir.filePath("new.log") }, "Opening " },
             Refused { { "cabrillo", log }, "cabrillo takes" },
         }) {
        const auto r = logTool(f.args);
        EXPECT_EQ(r.exitCode, 2) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(f.message)) << r.err.toStdString();
    }
    EXPECT_EQ(readAll(taken), kept);
    // The cases with a wrong version, a missing ini and a missing log all named this output file,
    // so a refusal has to come before the file is created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new.log"))));
    EXPECT_TRUE(logTool({ "help" }).out.contains("cabrillo FILE OUT"));
}

TEST(HalvixLogTool, AdifExportAndImportPrintTheirCounts)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("hflog.dbf"));
    ASSERT_EQ(logTool({ "create", log }).exitCode, 0);
    for (const QStringList& a :
        { QStringList { "--call", "q1aaa", "--band", "20", "--date", "2010/03/07", "--time", "1405", "--mode",
              "PSK31", "--rx", "599", "--tx", "579", "--qsl-sent", "B", "--comments", "Q=Q2BBB via bureau" },
            QStringList { "--call", "Q2BBB", "--band", "V/U", "--date", "2010/03/06", "--time", "2300",
                "--mode", "FM" } })
        ASSERT_EQ(logTool(QStringList { "add", log } + a).exitCode, 0);
    writeAll(dir.filePath(QStringLiteral("Halvix.ini")), "[My Station]\r\nMyCallsign=Q9ZZZ\r\n");

    const QString adi = dir.filePath(QStringLiteral("out.adi"));
    // Unlike cabrillo, export-adif replaces an existing file, so this text must be gone
    // afterwards.
    writeAll(adi, "an older export");
    const auto exported = logTool({ "export-adif", log, adi });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, "Export to " + adi.toLocal8Bit() + " Complete\n2 written\n");
    EXPECT_TRUE(readAll(adi).startsWith("Export from HAL-VIX 4.01\r\nStation Callsign Q9ZZZ\r\n"))
        << "the call from the Halvix.ini beside the log, the old file replaced";
    // The option wins over the Halvix.ini and is put in capitals. This second export is also the
    // file imported below.
    ASSERT_EQ(logTool({ "export-adif", log, adi, "--call", "q8yyy" }).exitCode, 0);
    EXPECT_TRUE(readAll(adi).contains("Station Callsign Q8YYY\r\n"));

    const QString copy = dir.filePath(QStringLiteral("copy.dbf"));
    ASSERT_EQ(logTool({ "create", copy }).exitCode, 0);
    const auto imported = logTool({ "import-adif", copy, adi });
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, "Import from " + adi.toLocal8Bit() + " Complete: 2 imported, 0 refused\n");
    // Comparing the two listings checks the whole round trip at once, including the V/U band, the
    // QSL mark and the manager in the comment.
    EXPECT_EQ(logTool({ "list", copy }).out, logTool({ "list", log }).out);

    // A damaged file: the records before the damage stay, the numbers on standard error.
    const QString bad = dir.filePath(QStringLiteral("bad.adi"));
    // The first record is complete. The second has only a call and is refused, but reading goes
    // on. The third announces five characters and the file ends after three, which is the damage
    // reported as record 3.
    writeAll(bad,
        "<CALL:5>Q3CCC<QSO_DATE:8>20100308<TIME_ON:4>0101<BAND:3>40M<EOR>\n<CALL:5>Q4DDD<EOR>\n"
        "<CALL:5>Q5E");
    const auto damaged = logTool({ "import-adif", copy, bad });
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_TRUE(damaged.err.contains("Record 3 of " + bad.toLocal8Bit() + " is damaged"))
        << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains("1 imported, 1 refused")) << damaged.err.toStdString();
    // Two rows from the earlier import and the one good record make three.
    EXPECT_EQ(logTool({ "list", copy }).out.count('\n'), 3);

    const QString digipan = dir.filePath(QStringLiteral("digipan.log"));
    writeAll(
        digipan, "1 Q6FFF;2010030714052010;0714;1405;14070150;20;BPSK31;599;579;1;0;JOHN;LEEDS;TNX;\r\n");
    const auto fromDigipan = logTool({ "import-adif", copy, digipan, "--digipan" });
    EXPECT_EQ(fromDigipan.exitCode, 0) << fromDigipan.err.toStdString();
    EXPECT_TRUE(fromDigipan.out.contains("1 imported, 0 refused"));

    struct Refused {
        QStringList args;
        const char* message;
    };
    // The second case fails because the parent folder is missing, which shows that the export does
    // not create folders. The last one shows that --call belongs to the export alone.
    for (const Refused& f : {
             Refused { { "export-adif", log }, "export-adif takes" },
             Refused { { "export-adif", log, dir.filePath("no/such/dir/x.adi") }, "Writing to " },
             Refused { { "import-adif", copy, dir.filePath("missing.adi") }, "Opening " },
             Refused { { "import-adif", dir.filePath("missing.dbf"), adi }, "Opening " },
             Refused { { "import-adif", copy, adi, "--call", "Q1AAA" }, "import-adif takes" },
         }) {
        const auto r = logTool(f.args);
        EXPECT_EQ(r.exitCode, 2) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(f.message)) << r.err.toStdString();
    }
    const QByteArray help = logTool({ "help" }).out;
    EXPECT_TRUE(help.contains("export-adif FILE OUT"));
    EXPECT_TRUE(help.contains("import-adif FILE IN"));
}
