// A contest run on the real station, worked through halvix-ctl as a script
// works it: the contest window sends its serials in RTTY, the other stations'
// numbers are typed in and logged, dupes follow the band rule of the preset,
// and the contest log goes out as Cabrillo 2.0 and 3.0 files that
// trustedqsl's reader (the one logs for confirmation go through) reads back.
#include "support/LiveStation.h"
#include "support/TestSupport.h"
#include "support/TqslReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QByteArray kIni = "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                        "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n"
                        "[Contest]\nContest Log=contest.dbf\nActive=0\n";

// The two stations answer each serial we send with their own.
const QByteArray kScenario = "wait 60 Q2AAA 599 001 001\n"
                             "0.3 Q1ABC DE Q2AAA 599 042 042 K\n"
                             "wait 60 Q2AAA 599 002 002\n"
                             "0.3 Q1ABC DE Q2AAA 599 043 043 K\n"
                             "wait 60 Q3BBB 599 003 003\n"
                             "0.3 Q1ABC DE Q3BBB 599 017 017 K\n";

void ok(LiveStation& station, const QStringList& args)
{
    const CtlResult r = station.ctl(args);
    ASSERT_EQ(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
}

QString promptsOf(LiveStation& station)
{
    return station.ctl({ QStringLiteral("prompts") }).out.trimmed();
}

// Waits for a prompt holding `text` and answers it with OK.
bool answerPrompt(LiveStation& station, const QString& text)
{
    if (!waitUntil([&] { return promptsOf(station).contains(text); }, 10000))
        return false;
    if (station.ctl({ QStringLiteral("answer"), QStringLiteral("OK") }).exitCode != 0)
        return false;
    // The answer is carried out after halvix-ctl returns.
    return waitUntil([&] { return !promptsOf(station).contains(text); }, 10000);
}

// The contest log's rows as halvix-log prints them, tab-separated fields.
QStringList contestRows(LiveStation& station)
{
    QProcess p;
    p.start(LiveStation::program(QStringLiteral("halvix-log")),
        { QStringLiteral("list"), QDir(station.stationDir()).filePath(QStringLiteral("contest.dbf")) });
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return { QStringLiteral("halvix-log failed: ") + QString::fromLocal8Bit(p.readAllStandardError()) };
    QStringList rows = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    rows.removeAll(QString());
    return rows;
}

// One new QSO: the call and band in the contest window, the serial sent, the
// other station's number read off the receive window and typed in, logged.
void workStation(LiveStation& station, CtlWatch& watch, const char* call, const char* band,
    const QByteArray& sent, const QString& heard, int theirNumber)
{
    ok(station, { QStringLiteral("set"), QStringLiteral("TFormContest>Band"), QLatin1String(band) });
    ok(station, { QStringLiteral("set"), QStringLiteral("CALLSIGN"), QLatin1String(call) });
    // The dupe check first, as an operator does: it makes the call the one under work.
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormContest>Search") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TXOutgoing") });
    ASSERT_TRUE(station.waitForTranscript(sent + '\r', 10000)) << station.transcript().toStdString();
    ASSERT_FALSE(watch.waitForLine(QStringLiteral("LineReceived\t"), heard, 10000).isEmpty())
        << watch.lines().join(QLatin1Char('\n')).toStdString();
    ok(station, { QStringLiteral("set"), QStringLiteral("IncomingCounter"), QString::number(theirNumber) });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("LogQSO") });
}

void exportCabrillo(LiveStation& station, const QString& version, const QString& file)
{
    ok(station, { QStringLiteral("trigger"), QStringLiteral("Logbook") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormLog>Tools>Export Log>Cabrillo") });
    ASSERT_TRUE(waitUntil([&] { return promptsOf(station).contains(QStringLiteral("Cabrillo Version")); }))
        << promptsOf(station).toStdString();
    ok(station, { QStringLiteral("set"), QStringLiteral("TFormCabrillo>Version"), version });
    ok(station,
        { QStringLiteral("set"), QStringLiteral("TFormCabrillo>Contest"), QStringLiteral("CQ-WPX-RTTY") });
    ok(station, { QStringLiteral("set"), QStringLiteral("TFormCabrillo>CabrilloFile"), file });
    ok(station,
        { QStringLiteral("set"), QStringLiteral("TFormCabrillo>Name"), QStringLiteral("A. Operator") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormCabrillo>OK") });
    ASSERT_TRUE(answerPrompt(station, QStringLiteral("Export Complete"))) << promptsOf(station).toStdString();
}

} // namespace

TEST(ContestByScript, SerialsDupesAndTheCabrilloLogsTheReaderAccepts)
{
    TqslReader& reader = TqslReader::instance();
    ASSERT_TRUE(reader.problem().isEmpty()) << reader.problem().toStdString();

    LiveStation::Options options(kIni);
    options.scenario = kScenario;
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();

    ok(station, { QStringLiteral("trigger"), QStringLiteral("Mode Baudot") });
    ASSERT_TRUE(station.waitForTranscript("BAUDOT\r")) << station.transcript().toStdString();
    ok(station, { QStringLiteral("trigger"), QStringLiteral("FeaturesContestQuickQSO") });
    ok(station, { QStringLiteral("set"), QStringLiteral("ContestMode"), QStringLiteral("true") });
    ASSERT_TRUE(waitUntil([&] {
        const QString windows = station.ctl({ QStringLiteral("windows") }).out;
        return windows.contains(QStringLiteral("Contest Logbook: "))
            && windows.contains(QStringLiteral("contest.dbf"));
    })) << station.ctl({ QStringLiteral("windows") }).out.toStdString();
    // WPX: numbers exchanged, a station may be worked again on another band.
    ok(station, { QStringLiteral("trigger"), QStringLiteral("WPX") });
    ok(station, { QStringLiteral("set"), QStringLiteral("ContestText"), QStringLiteral("#1 599 ## ##") });

    const QDateTime start = QDateTime::currentDateTimeUtc();
    workStation(station, *watch, "Q2AAA", "20", "Q2AAA 599 001 001", QStringLiteral("Q2AAA 599 042"), 42);
    ASSERT_TRUE(waitUntil([&] { return contestRows(station).size() == 1; }))
        << contestRows(station).join('\n').toStdString();

    // The same call on the same band is a dupe: contest mode checks a call
    // taken from the box's list at once ("Log auto search"). On 40 it is a
    // new contact.
    ok(station, { QStringLiteral("set"), QStringLiteral("CALLSIGN"), QStringLiteral("Q2AAA") });
    const QString date = start.toString(QStringLiteral("yyyy/MM/dd"));
    ASSERT_TRUE(answerPrompt(station, QStringLiteral("Worked Q2AAA on ") + date))
        << promptsOf(station).toStdString();
    ok(station, { QStringLiteral("set"), QStringLiteral("TFormContest>Band"), QStringLiteral("40") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormContest>Search") });
    EXPECT_FALSE(waitUntil([&] { return promptsOf(station).contains(QStringLiteral("Worked")); }, 1500))
        << promptsOf(station).toStdString();

    workStation(station, *watch, "Q2AAA", "40", "Q2AAA 599 002 002", QStringLiteral("Q2AAA 599 043"), 43);
    workStation(station, *watch, "Q3BBB", "15", "Q3BBB 599 003 003", QStringLiteral("Q3BBB 599 017"), 17);
    ASSERT_TRUE(waitUntil([&] { return contestRows(station).size() == 3; }))
        << contestRows(station).join('\n').toStdString();

    // Sweepstakes: once a contest, whatever the band.
    ok(station, { QStringLiteral("trigger"), QStringLiteral("ARRLSweepstakes") });
    ok(station, { QStringLiteral("set"), QStringLiteral("TFormContest>Band"), QStringLiteral("10") });
    ok(station, { QStringLiteral("set"), QStringLiteral("CALLSIGN"), QStringLiteral("Q3BBB") });
    ASSERT_TRUE(answerPrompt(station, QStringLiteral("Worked Q3BBB on ")))
        << promptsOf(station).toStdString();

    // The rows carry band, mode and the exchange: our serial, theirs.
    const QStringList rows = contestRows(station);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    const char* expected[][3]
        = { { "Q2AAA", "20", "001-042" }, { "Q2AAA", "40", "002-043" }, { "Q3BBB", "15", "003-017" } };
    for (int i = 0; i < 3; ++i) {
        const QStringList f = rows[i].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 11) << rows[i].toStdString();
        EXPECT_EQ(f[3], QLatin1String(expected[i][0])) << rows[i].toStdString();
        EXPECT_EQ(f[2], QLatin1String(expected[i][1])) << rows[i].toStdString();
        EXPECT_EQ(f[6], QStringLiteral("RTTY")) << rows[i].toStdString();
        EXPECT_EQ(f[10], QLatin1String(expected[i][2])) << rows[i].toStdString();
    }

    // Both Cabrillo versions, from the log window's menu, read back whole.
    const char* bands[] = { "20M", "40M", "15M" };
    for (const QString& version : { QStringLiteral("2.0"), QStringLiteral("3.0") }) {
        const QString file = QStringLiteral("wpx-") + version + QStringLiteral(".log");
        exportCabrillo(station, version, file);
        if (testing::Test::HasFatalFailure())
            return;
        const QString path = QDir(station.stationDir()).filePath(file);
        QString error;
        const auto qsos = reader.read(path, &error);
        ASSERT_TRUE(qsos.has_value()) << version.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(reader.contest(path), "CQ-WPX-RTTY");
        ASSERT_EQ(qsos->size(), 3) << version.toStdString();
        for (int i = 0; i < 3; ++i) {
            const QStringList f = rows[i].split(QLatin1Char('\t'));
            const ReadQso want { expected[i][0], bands[i], "RTTY", f[0].toLatin1().replace('/', '-'),
                f[1].toLatin1() };
            EXPECT_EQ(qsos->at(i), want) << version.toStdString();
        }
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_TRUE(text.readAll().startsWith("START-OF-LOG: " + version.toLatin1())) << path.toStdString();
    }

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}
