// The log's exchange with other programs on the real station, worked through
// halvix-ctl: a 100,000-contact log exported to ADIF from the log window and
// imported into a new log gives back the same rows; and the same through
// halvix-log for scripts.
#include "log/LogTable.h"
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Drives one contact log through two round trips and compares what halvix-log list prints for
// every copy. writeBigLog puts the table on disk before the station exists; the test then triggers
// menu entries with ok and settles the boxes they open with answer. After the station has stopped,
// halvixLog repeats export, create and import as separate processes. The listing of hflog.dbf is
// taken once, and both copies are held against it, row by row and in order.
const QByteArray kIni = "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                        "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

// The ASSERT leaves this helper alone: a refused command is recorded as a fatal failure, but the
// calling test runs on to its next step.
void ok(LiveStation& station, const QStringList& args)
{
    const CtlResult r = station.ctl(args);
    ASSERT_EQ(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
}

QString promptsOf(LiveStation& station)
{
    return station.ctl({ QStringLiteral("prompts") }).out.trimmed();
}

// Waits for a prompt holding `text`, answers it and waits for it to go.
bool answer(LiveStation& station, const QString& text, const QString& button, const QString& value = {},
    int ms = 20000)
{
    // Boxes open some time after the trigger that causes them, so the text is awaited before
    // anything is answered. Waiting for it to vanish afterwards keeps a later call from matching
    // the same box again. Both waits get the full `ms`, so a call can take twice that.
    if (!waitUntil([&] { return promptsOf(station).contains(text); }, ms))
        return false;
    QStringList args { QStringLiteral("answer"), button };
    if (!value.isEmpty())
        args << value;
    if (station.ctl(args).exitCode != 0)
        return false;
    return waitUntil([&] { return !promptsOf(station).contains(text); }, ms);
}

struct Tool {
    // Stays -1 when the program cannot be started or overruns its two minutes, so a comparison
    // with 0 fails in those cases too.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Tool halvixLog(const QStringList& args)
{
    QProcess p;
    p.start(LiveStation::program(QStringLiteral("halvix-log")), args);
    Tool t;
    if (!p.waitForFinished(120000))
        return t;
    t.exitCode = p.exitCode();
    t.out = p.readAllStandardOutput();
    t.err = p.readAllStandardError();
    return t;
}

// A log of `count` contacts across the bands and modes the station logs,
// some with reports, power, QSL states and comments, some without.
void writeBigLog(const QString& path, int count)
{
    // createLogTable gets the path without its extension, so ".../hflog.dbf" goes in as
    // ".../hflog"; the open below uses the full name.
    ASSERT_TRUE(
        logtable::createLogTable(QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName()));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path, dbf::DbfTable::Mode::Exclusive));
    static const char* const bands[]
        = { "160", "80", "60", "40", "30", "20", "17", "15", "12", "10", "6", "2", "0.7" };
    static const char* const modes[]
        = { "RTTY", "PSK31", "CW", "SSB", "AMTR", "PCTR", "PCKT", "FM", "PSK63" };
    static const char* const qsl[] = { "-", "R", "E", "B", "D", "M" };
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(t.append());
        // 400 contacts share a day. The day of the month stays within 1 to 28, which is valid in
        // any month: i = 99999 gives day 249 and so 2000/09/26. Dates repeat, as day 28 is
        // 2000/01/01 again.
        const int day = i / 400;
        const QByteArray date = QByteArray::number(2000 + day / 365) + '/'
            + QByteArray::number(1 + day % 365 / 31).rightJustified(2, '0') + '/'
            + QByteArray::number(1 + day % 28).rightJustified(2, '0');
        t.setValue(logtable::Date, date);
        // Hours come from i % 2400 and minutes from i % 60, so the result is a valid time: i =
        // 2345 gives 2305, and i = 65 gives 5, padded to 0005.
        t.setValue(logtable::Time, QByteArray::number(i % 2400 / 100 * 100 + i % 60).rightJustified(4, '0'));
        t.setValue(logtable::Band, bands[i % 13]);
        // The two letters and the closing number together encode i, so no two contacts share a
        // call: i = 99999 gives Q9DY147. A lost or swapped row therefore shows up in the
        // comparison.
        t.setValue(logtable::Call,
            "Q" + QByteArray::number(i % 10) + char('A' + i % 26) + char('A' + i / 26 % 26)
                + QByteArray::number(i / 676));
        if (i % 5) {
            t.setValue(logtable::Rx, i % 3 ? "599" : "59");
            t.setValue(logtable::Tx, "579");
        }
        t.setValue(logtable::Mode, modes[i % 9]);
        if (i % 7 == 0)
            t.setValue(logtable::Power, "100");
        // The two QSL columns run at different speeds, so 18 rows in a row cover all 18 pairs of
        // the six sent and three received states.
        t.setValue(logtable::S, qsl[i % 6]);
        t.setValue(logtable::R, qsl[(i / 6) % 3]);
        if (i % 4 == 0)
            t.setValue(logtable::Comments, "TNX QSO " + QByteArray::number(i));
        ASSERT_TRUE(t.post());
    }
}

QList<QByteArray> rowsOf(const QString& log)
{
    const Tool t = halvixLog({ QStringLiteral("list"), log });
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed listing
    // still returns what was printed.
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    QList<QByteArray> rows = t.out.split('\n');
    // The newline after the last row would otherwise count as one more, empty row and upset the
    // size check.
    rows.removeAll(QByteArray());
    return rows;
}

// The first row that differs, for a readable failure.
std::string firstDifference(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "row " + std::to_string(i) + ":\n  " + a[i].toStdString() + "\n  " + b[i].toStdString();
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The texts "100000" that the test looks for in the import box and in the tool's output have to
// change along with this.
constexpr int kContacts = 100000;

} // namespace

TEST(LogExchangeByScript, AnAdifExportImportedIntoANewLogGivesBackTheSameRows)
{
    // The inner parentheses matter: without them the line would declare a function taking an
    // Options named kIni.
    LiveStation station((LiveStation::Options(kIni)));
    const QDir dir(station.stationDir());
    // The log is there before the station starts, as an operator's is.
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    writeBigLog(dir.filePath(QStringLiteral("hflog.dbf")), kContacts);
    // An ASSERT that fails inside writeBigLog ends that function but not this one, so the test has
    // to stop here itself.
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(station.start()) << station.failure().toStdString();

    ok(station, { QStringLiteral("trigger"), QStringLiteral("Logbook") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormLog>Tools>Export Log>ADIF") });
    ASSERT_TRUE(answer(station, QStringLiteral("Are you sure ?"), QStringLiteral("Yes")))
        << promptsOf(station).toStdString();
    const QString adi = dir.filePath(QStringLiteral("hflog.adi"));
    // This box closes the export, so the file is looked for after it. The test gives the station
    // no file name: the export is expected beside the log, under the log's own name.
    ASSERT_TRUE(answer(station, QStringLiteral(" Complete"), QStringLiteral("OK")))
        << promptsOf(station).toStdString();
    ASSERT_TRUE(QFile::exists(adi));

    // A new log, then the export imported into it.
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormLog>File>Create New Log") });
    ASSERT_TRUE(answer(station, QStringLiteral("Name ?"), QStringLiteral("OK"), QStringLiteral("copy")))
        << promptsOf(station).toStdString();
    // The import must not be triggered while the first log is still the one shown.
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("copy.dbf"));
    })) << station.ctl({ QStringLiteral("windows") }).out.toStdString();
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormLog>Tools>Import Log>ADIF") });
    ASSERT_TRUE(answer(station, QStringLiteral("File to Import ?"), QStringLiteral("Open"), adi))
        << promptsOf(station).toStdString();
    // The count in the box shows that every contact was taken; the longer limit allows for 100,000
    // of them.
    ASSERT_TRUE(answer(station, QStringLiteral("100000"), QStringLiteral("OK"), {}, 60000))
        << promptsOf(station).toStdString();

    const QList<QByteArray> original = rowsOf(dir.filePath(QStringLiteral("hflog.dbf")));
    const QList<QByteArray> copy = rowsOf(dir.filePath(QStringLiteral("copy.dbf")));
    // Without the size check two empty listings would pass as equal.
    ASSERT_EQ(original.size(), kContacts);
    EXPECT_TRUE(original == copy) << firstDifference(original, copy);

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();

    // The same through halvix-log, as a script does it.
    const QString again = dir.filePath(QStringLiteral("again.adi"));
    Tool t = halvixLog({ QStringLiteral("export-adif"), dir.filePath(QStringLiteral("hflog.dbf")), again });
    ASSERT_EQ(t.exitCode, 0) << t.err.toStdString();
    EXPECT_TRUE(t.out.contains("100000")) << t.out.toStdString();
    // The import is given a log that exists already, so an empty one is created first.
    ASSERT_EQ(
        halvixLog({ QStringLiteral("create"), dir.filePath(QStringLiteral("scripted.dbf")) }).exitCode, 0);
    t = halvixLog({ QStringLiteral("import-adif"), dir.filePath(QStringLiteral("scripted.dbf")), again });
    ASSERT_EQ(t.exitCode, 0) << t.err.toStdString();
    EXPECT_TRUE(t.out.contains("100000")) << t.out.toStdString();
    const QList<QByteArray> scripted = rowsOf(dir.filePath(QStringLiteral("scripted.dbf")));
    EXPECT_TRUE(original == scripted) << firstDifference(original, scripted);
}
