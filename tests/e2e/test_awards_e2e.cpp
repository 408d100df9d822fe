// The award window on the real station, worked through halvix-ctl: award
// tables made and filled from item lists through the file dialogs, the
// automatic DXCC pass claiming items by prefix (a confirmed QSO before an
// unconfirmed one), and the WAS pass over contest exchanges colouring the
// states worked and confirmed on the panel.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QByteArray kIni = "[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n"
                        "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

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
bool answer(LiveStation& station, const QString& text, const QString& button, const QString& value = {})
{
    if (!waitUntil([&] { return promptsOf(station).contains(text); }, 10000))
        return false;
    QStringList args { QStringLiteral("answer"), button };
    if (!value.isEmpty())
        args << value;
    if (station.ctl(args).exitCode != 0)
        return false;
    return waitUntil([&] { return !promptsOf(station).contains(text); }, 10000);
}

QJsonObject stateOf(LiveStation& station)
{
    return QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8()).object();
}

// A contact written into the station's open log by the log tool, as
// another program on the machine would.
bool logContact(
    const QString& log, const char* call, const char* band, const char* qslReceived, const char* comments)
{
    QProcess p;
    p.start(LiveStation::program(QStringLiteral("halvix-log")),
        { QStringLiteral("add"), log, QStringLiteral("--call"), QLatin1String(call), QStringLiteral("--band"),
            QLatin1String(band), QStringLiteral("--mode"), QStringLiteral("RTTY"),
            QStringLiteral("--qsl-rcvd"), QLatin1String(qslReceived), QStringLiteral("--comments"),
            QLatin1String(comments) });
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// A new award table in the award folder, filled from an item list there.
void makeAwardTable(LiveStation& station, const QString& table, const QString& items)
{
    const QDir awards(QDir(station.stationDir()).filePath(QStringLiteral("Awards")));
    ok(station, { QStringLiteral("trigger"), QStringLiteral("NewAwardDatabase") });
    ASSERT_TRUE(answer(
        station, QStringLiteral("Name new Award database"), QStringLiteral("Save"), awards.filePath(table)))
        << promptsOf(station).toStdString();
    ok(station, { QStringLiteral("trigger"), QStringLiteral("LoadAwardItemsTxt") });
    ASSERT_TRUE(answer(station, QStringLiteral("Select list of Award items"), QStringLiteral("Open"),
        awards.filePath(items)))
        << promptsOf(station).toStdString();
}

// Runs an automatic pass from the Tools menu and waits for its end.
void runPass(LiveStation& station, const char* action)
{
    ok(station, { QStringLiteral("trigger"), QLatin1String(action) });
    ASSERT_TRUE(answer(station, QStringLiteral("Are you sure ?"), QStringLiteral("Yes")))
        << promptsOf(station).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return !station.ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("PassProgress"));
    })) << station.ctl({ QStringLiteral("windows") }).out.toStdString();
}

// The award grid's rows by ITEM: the CALL that claims each.
QMap<QString, QString> claims(LiveStation& station)
{
    QMap<QString, QString> out;
    const QString text = station.ctl({ QStringLiteral("text"), QStringLiteral("AwardGrid") }).out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() >= 3)
            out.insert(f[0].trimmed(), f[2].trimmed());
    }
    return out;
}

} // namespace

TEST(AwardsByScript, TheDxccPassClaimsByPrefixAndTheWasPanelShowsTheStatesWorked)
{
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("Awards/dxcc-items.txt"),
        "Q2, Country Two\nQ3, Country Three\nQ4, Country Four\n#1, Deleted entity\n");
    options.files.insert(QStringLiteral("Awards/was-items.txt"), "CA, California\nNY, New York\nTX, Texas\n");
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();

    // The log: Q2 worked twice, confirmed the second time; Q3 once; the
    // contest rows carry the state as the last word of their exchange.
    const QString log = QDir(station.stationDir()).filePath(QStringLiteral("hflog.dbf"));
    ASSERT_TRUE(logContact(log, "Q2AAA", "20", "-", "001-599-CA"));
    ASSERT_TRUE(logContact(log, "Q2BBB", "40", "R", "002-599-TX"));
    ASSERT_TRUE(logContact(log, "Q3AAA", "20", "-", "003-599-ONT"));

    ok(station, { QStringLiteral("trigger"), QStringLiteral("Logbook") });
    ok(station, { QStringLiteral("trigger"), QStringLiteral("TFormLog>Tools>Awards") });
    // The configured DXCC table is not there yet.
    ASSERT_TRUE(answer(station, QStringLiteral("does not exist"), QStringLiteral("OK")))
        << promptsOf(station).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return station.ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("TFormAward\t"));
    })) << station.ctl({ QStringLiteral("windows") }).out.toStdString();

    makeAwardTable(station, QStringLiteral("dxcc.dbf"), QStringLiteral("dxcc-items.txt"));
    if (testing::Test::HasFatalFailure())
        return;
    runPass(station, "DxccAutoEnter");
    if (testing::Test::HasFatalFailure())
        return;
    QMap<QString, QString> claimed = claims(station);
    EXPECT_EQ(claimed.value(QStringLiteral("Q2")), QStringLiteral("Q2BBB")) << "the confirmed QSO claims Q2";
    EXPECT_EQ(claimed.value(QStringLiteral("Q3")), QStringLiteral("Q3AAA"));
    EXPECT_EQ(claimed.value(QStringLiteral("Q4")), QString()) << "still needed";
    EXPECT_EQ(claimed.value(QStringLiteral("#1")), QString()) << "never claimed";
    QJsonObject counters = stateOf(station).value(QStringLiteral("awardCounters")).toObject();
    EXPECT_EQ(counters.value(QStringLiteral("worked")).toInt(), 1);
    EXPECT_EQ(counters.value(QStringLiteral("qsld")).toInt(), 1);
    EXPECT_EQ(counters.value(QStringLiteral("total")).toInt(), 2);

    // A WAS table (the configured "was.dbf", so the window is a WAS window).
    makeAwardTable(station, QStringLiteral("was.dbf"), QStringLiteral("was-items.txt"));
    if (testing::Test::HasFatalFailure())
        return;
    runPass(station, "WasAutoEnter");
    if (testing::Test::HasFatalFailure())
        return;
    claimed = claims(station);
    EXPECT_EQ(claimed.value(QStringLiteral("CA")), QStringLiteral("Q2AAA"));
    EXPECT_EQ(claimed.value(QStringLiteral("TX")), QStringLiteral("Q2BBB"));
    EXPECT_EQ(claimed.value(QStringLiteral("NY")), QString());
    const QJsonObject panel = stateOf(station).value(QStringLiteral("wasPanel")).toObject();
    EXPECT_EQ(panel.value(QStringLiteral("CA")).toString(), QStringLiteral("worked"));
    EXPECT_EQ(panel.value(QStringLiteral("TX")).toString(), QStringLiteral("confirmed"));
    EXPECT_EQ(panel.size(), 2) << QJsonDocument(panel).toJson().toStdString();
    counters = stateOf(station).value(QStringLiteral("awardCounters")).toObject();
    EXPECT_EQ(counters.value(QStringLiteral("worked")).toInt(), 1);
    EXPECT_EQ(counters.value(QStringLiteral("qsld")).toInt(), 1);

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}
