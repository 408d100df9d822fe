// Elmer, the QSO machine, on the real station: a script of states answers a
// caller that the simulated TNC plays, with reply files from the Elmer
// folder sent through the file sender.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\nCustom Prompt=GA\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

// The hand-over that closes each reply of command type 4 (the packet over
// signal at its end); the over, Ctrl-D to the PK-232, follows it.
const QByteArray kHandOver = " N1MM DE Q8DEM GA Q8DEM =>\r";

std::string shown(const QByteArray& bytes)
{
    return bytes.toStdString();
}

std::string seen(const CtlWatch& watch)
{
    return watch.lines().join(QLatin1Char('\n')).toStdString();
}

QString controlText(LiveStation& station, const char* name)
{
    return station.ctl({ QStringLiteral("text"), QString::fromLatin1(name) }).out.trimmed();
}

// The state as the status bar shows it while Elmer is active, beside the
// letters of the other features ("R" for stored messages).
QString elmerPanel(LiveStation& station)
{
    const QJsonArray panels = QJsonDocument::fromJson(station.ctl({ QStringLiteral("state") }).out.toUtf8())
                                  .object()
                                  .value(QStringLiteral("statusBar"))
                                  .toArray();
    // Time, port, mode, link state, BBS/cluster, then the Elmer panel.
    return panels.at(5).toString().remove(QRegularExpression(QStringLiteral("[A-Z]")));
}

bool waitForElmerState(LiveStation& station, int state)
{
    return waitUntil(
        [&] { return controlText(station, "SpinEditElmerState") == QString::number(state); }, 15000);
}

QString prompts(LiveStation& station)
{
    return station.ctl({ QStringLiteral("prompts") }).out;
}

int boxesOpen(LiveStation& station)
{
    return int(prompts(station).count(QStringLiteral("Halvix\t")));
}

// The operator calls N1MM from the Call menu; the simulated TNC links at once.
bool callN1mm(LiveStation& station, CtlWatch& watch)
{
    if (station.ctl({ QStringLiteral("trigger"), QStringLiteral("AttemptQSO1") }).exitCode != 0)
        return false;
    if (!waitUntil([&] { return prompts(station).contains(QStringLiteral("Which Station ?")); }))
        return false;
    if (station.ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("N1MM") }).exitCode != 0)
        return false;
    return !watch.waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to N1MM")).isEmpty();
}

} // namespace

TEST(ElmerByScript, AThreeStateTableHoldsAQsoWithACallerAndReloadsAtTheDisconnect)
{
    // The replies hold words the table looks for in a later state: the TNC
    // echoes them, and the station must not answer its own echo.
    const QByteArray name = "NAME HERE IS ALEX, ALEX.\r\nWHAT IS YOUR QTH?\r\n";
    const QByteArray qth = "QTH IS HILLTOWN SINCE 1973.\r\nRIG IS 5 W AND A DIPOLE.\r\n";
    const QByteArray bye = "TNX FER THE QSO SAM, GOOD DX.\r\nQ8DEM CLEAR.\r\n";
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("Elmer/Elmer.qso"),
        "# State, Next State, Once, Command Type, String to Match, File\r\n"
        "0,1,1,4,NAME,name.txt\r\n"
        "1,2,0,4,QTH,qth.txt\r\n"
        "2,3,0,4,73,bye.txt\r\n");
    options.files.insert(QStringLiteral("Elmer/name.txt"), name);
    options.files.insert(QStringLiteral("Elmer/qth.txt"), qth);
    options.files.insert(QStringLiteral("Elmer/bye.txt"), bye);
    // N1MM answers each reply after its hand-over. Its QTH line names NAME
    // again: that line fires once only.
    options.scenario = "wait 60 GE OM\n"
                       "0.3 GE ALEX, THE NAME HERE IS SAM\n"
                       "wait 20 N1MM DE Q8DEM\n"
                       "0.3 FB, QTH IS NEWINGTON, NAME AGAIN SAM\n"
                       "wait 20 N1MM DE Q8DEM\n"
                       "0.3 TNX ALEX, 73\n"
                       "wait 20 CUL SAM SK\n"
                       "0.3 *** DISCONNECTED\n";
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();

    // Switched on with nothing loaded, the script is read first.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ElmerActive1") }).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] {
        return controlText(station, "CheckBoxElmerActive") == QStringLiteral("true");
    })) << controlText(station, "CheckBoxElmerActive").toStdString();
    EXPECT_EQ(boxesOpen(station), 0) << "a sound script loads without a word: "
                                     << prompts(station).toStdString();
    EXPECT_EQ(controlText(station, "ElmerGrid").split(QLatin1Char('\n')).size(), 3)
        << controlText(station, "ElmerGrid").toStdString();
    EXPECT_TRUE(waitUntil([&] { return elmerPanel(station) == QStringLiteral("0"); }))
        << elmerPanel(station).toStdString();

    // A reply goes out whole in one second of the file sender, hand-over and all.
    ASSERT_EQ(
        station.ctl({ QStringLiteral("set"), QStringLiteral("SpinEditLPS"), QStringLiteral("5") }).exitCode,
        0);
    ASSERT_TRUE(callN1mm(station, *watch)) << seen(*watch) << "\nsent: " << shown(station.transcript());
    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("GE OM, HW?\r") }).exitCode, 0);

    ASSERT_TRUE(waitForElmerState(station, 3)) << seen(*watch) << "\nsent: " << shown(station.transcript());
    EXPECT_TRUE(waitUntil([&] { return elmerPanel(station) == QStringLiteral("3"); }))
        << elmerPanel(station).toStdString();
    ASSERT_TRUE(waitUntil([&] { return station.transcript().count(kHandOver) == 3; }, 10000))
        << shown(station.transcript());
    // Changed during the QSO, the script is read again at its end only: the
    // caller leaves after the operator's last words.
    EXPECT_EQ(controlText(station, "ElmerGrid").split(QLatin1Char('\n')).size(), 3);
    const QString script = QDir(station.stationDir()).filePath(QStringLiteral("Elmer/Elmer.qso"));
    ASSERT_TRUE(writeFile(script, readFile(script) + "0,0,0,0,QRZ,*\r\n"));
    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("CUL SAM SK\r") }).exitCode, 0);
    ASSERT_FALSE(
        watch->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** DISCONNECTED"), 20000)
            .isEmpty())
        << seen(*watch);
    EXPECT_TRUE(waitForElmerState(station, 0)) << controlText(station, "SpinEditElmerState").toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return controlText(station, "ElmerGrid").split(QLatin1Char('\n')).size() == 4;
    })) << controlText(station, "ElmerGrid").toStdString();
    EXPECT_EQ(controlText(station, "CheckBoxElmerActive"), QStringLiteral("true"));

    const QByteArray sent = station.transcript();
    SCOPED_TRACE("sent: " + shown(sent));
    qsizetype at = sent.indexOf("GE OM, HW?\r");
    ASSERT_GE(at, 0);
    for (const QByteArray& reply : { name, qth, bye }) {
        const QList<QByteArray> lines = reply.trimmed().split('\n');
        for (const QByteArray& line : lines)
            EXPECT_EQ(sent.count(line.trimmed() + '\r'), 1) << "each line once: " << shown(line);
        // The reply's lines as the TNC got them, the hand-over right after the last.
        const QByteArray block = QByteArray(reply).replace("\r\n", "\r") + kHandOver;
        const qsizetype from = sent.indexOf(block, at);
        ASSERT_GT(from, at) << "in order, closed by the hand-over: " << shown(block);
        at = from + block.size();
        const qsizetype over = sent.indexOf('\x04', at);
        EXPECT_GE(over, at) << "the over after " << shown(lines.last());
        at = std::max(at, over);
    }
    EXPECT_EQ(sent.count(kHandOver), 3);
    EXPECT_EQ(boxesOpen(station), 0) << prompts(station).toStdString();
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}

TEST(ElmerByScript, ATableWithAnEmptyMatchOrAPathOutOfTheFolderWarnsNamingTheLinesAndNeverSendsFromThem)
{
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("Elmer/Elmer.qso"),
        "0,1,1,4,NAME,name.txt\r\n"
        "0,2,0,4,,any.txt\r\n"
        "0,3,0,4,QTH,../Halvix.ini\r\n"
        "0,4,0,4,73,bye.txt\r\n");
    options.files.insert(QStringLiteral("Elmer/name.txt"), "NAME HERE IS ALEX.\r\n");
    options.files.insert(QStringLiteral("Elmer/any.txt"), "SENT FOR ANY LINE AT ALL.\r\n");
    options.files.insert(QStringLiteral("Elmer/bye.txt"), "TNX AND GOOD DX.\r\n");
    // The first line holds none of the strings: only an empty one would match it.
    options.scenario = "wait 60 GE OM\n"
                       "0.3 GOOD EVENING\n"
                       "0.3 THE NAME HERE IS SAM\n"
                       "wait 20 N1MM DE Q8DEM\n"
                       "0.3 QTH IS NEWINGTON\n"
                       "0.3 TNX, 73\n"
                       "wait 20 N1MM DE Q8DEM\n"
                       "0.3 *** DISCONNECTED\n";
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    auto watch = station.watch();
    ASSERT_TRUE(watch) << station.failure().toStdString();

    // Every load by the operator shows what is wrong in one box, which waits
    // for an answer.
    const auto warnsOnce = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(waitUntil([&] { return boxesOpen(station) > 0; })) << prompts(station).toStdString();
        const QString warning = prompts(station);
        EXPECT_EQ(boxesOpen(station), 1) << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("Elmer.qso"), Qt::CaseInsensitive))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("line 2: the String to Match is empty")))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("line 3: ../HALVIX.INI is not a plain file name")))
            << warning.toStdString();
        EXPECT_FALSE(
            warning.contains(QStringLiteral("line 1:")) || warning.contains(QStringLiteral("line 4:")))
            << warning.toStdString();
        ASSERT_EQ(station.ctl({ QStringLiteral("answer"), QStringLiteral("OK") }).exitCode, 0);
        EXPECT_TRUE(waitUntil([&] { return boxesOpen(station) == 0; })) << prompts(station).toStdString();
        // The rest of the script is loaded all the same.
        EXPECT_EQ(controlText(station, "ElmerGrid").split(QLatin1Char('\n')).size(), 4)
            << controlText(station, "ElmerGrid").toStdString();
    };

    // ELMER Active in the window, with nothing loaded, reads the script first
    // as the menu's Active does; the menu item follows the window.
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ElmerWindow1") }).exitCode, 0);
    ASSERT_EQ(
        station.ctl({ QStringLiteral("set"), QStringLiteral("CheckBoxElmerActive"), QStringLiteral("true") })
            .exitCode,
        0);
    warnsOnce("switched on in the window");
    EXPECT_EQ(controlText(station, "CheckBoxElmerActive"), QStringLiteral("true"));
    EXPECT_TRUE(waitUntil([&] { return controlText(station, "ElmerActive1") == QStringLiteral("true"); }))
        << controlText(station, "ElmerActive1").toStdString();
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ElmerInitialise1") }).exitCode, 0);
    warnsOnce("Initialise");

    ASSERT_TRUE(callN1mm(station, *watch)) << seen(*watch) << "\nsent: " << shown(station.transcript());
    ASSERT_EQ(station.ctl({ QStringLiteral("transmit"), QStringLiteral("GE OM\r") }).exitCode, 0);

    // The good lines answer; the QTH line moves the state and sends nothing.
    ASSERT_TRUE(waitForElmerState(station, 4)) << seen(*watch) << "\nsent: " << shown(station.transcript());
    EXPECT_TRUE(station.waitForTranscript("TNX AND GOOD DX.\r", 10000)) << shown(station.transcript());
    ASSERT_TRUE(waitUntil([&] { return station.transcript().count(kHandOver) == 2; }, 10000))
        << shown(station.transcript());
    const QByteArray sent = station.transcript();
    SCOPED_TRACE("sent: " + shown(sent));
    EXPECT_EQ(sent.count("NAME HERE IS ALEX.\r"), 1);
    EXPECT_FALSE(sent.contains("SENT FOR ANY LINE")) << "the empty string never matches";
    EXPECT_FALSE(sent.contains("Mycallsign") || sent.contains("[Serial devices]"))
        << "nothing of the configuration";
    EXPECT_TRUE(
        controlText(station, "Richedit1").contains(QStringLiteral("../HALVIX.INI is not a plain file name")))
        << controlText(station, "Richedit1").toStdString();

    // The caller's disconnect reads the script again: what is wrong with it
    // goes to the receive window then, for nobody may be there to answer a box.
    ASSERT_FALSE(
        watch->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** DISCONNECTED"), 10000)
            .isEmpty())
        << seen(*watch);
    EXPECT_TRUE(waitForElmerState(station, 0)) << controlText(station, "SpinEditElmerState").toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return controlText(station, "Richedit1")
            .contains(QStringLiteral("line 2: the String to Match is empty"));
    })) << controlText(station, "Richedit1").toStdString();
    EXPECT_EQ(boxesOpen(station), 0) << "neither the matches nor the reload open a box: "
                                     << prompts(station).toStdString();
    ASSERT_EQ(station.ctl({ QStringLiteral("trigger"), QStringLiteral("ButtonElmerLoad") }).exitCode, 0);
    warnsOnce("Load");
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
}
