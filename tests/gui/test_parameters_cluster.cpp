// The settings dialog's "APRS/Beacons", "BBS Zapp" and "PacketCluster"
// pages: the switches other windows show, the band table, the APRS switch's
// TNC commands and the BBS file list.
#include "contest/gui/TFormContest.h"
#include "dx/gui/TFormInternet.h"
#include "dx/gui/TFormdx.h"
#include "radio/gui/TFormRadio.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"
#include "support/WidgetFinders.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Unlike a gtest fixture class, this is a plain object that each TEST builds itself, which lets
// the test pick by argument whether the link starts open.
struct ClusterFixture : MainWindowFixture {
    explicit ClusterFixture(bool linkOpen = false)
        : MainWindowFixture(linkOpen)
    {
    }
    TFormParameters& dialog() { return *form->parametersWindow(); }
    TFormParameters& open(int page)
    {
        form->openSettingsAtPage(page);
        return dialog();
    }
    QWidget& telnetWindow() { return *form->findChild<TFormInternet*>(); }
    // QTableWidget::item returns null for a cell that was never filled. Such a cell becomes an
    // empty string, so the result has one entry per column and can be compared as a whole row.
    QStringList rowTexts(QTableWidget* grid, int row) const
    {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return out;
    }
};

QStringList listTexts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(ParametersClusterSwitches, TickedHereTheOtherWindowsBoxFollows)
{
    ClusterFixture f;
    TFormParameters& d = f.open(TFormParameters::PacketCluster);
    struct Case {
        const char* box;
        // A callable rather than a reference, so the window is looked up when its row runs. The
        // lambdas spell out QWidget& because a deduced return type would be the window class by
        // value.
        std::function<QWidget&()> window;
        const char* otherBox;
        // A pointer to member lets one loop read a different bool of Settings for each row.
        bool Settings::*setting;
    };
    const Case cases[] = {
        { "DxActive", [&]() -> QWidget& { return *f.form->spotWindow(); }, "DXActive", &Settings::dxCheck },
        { "DxActive", [&]() -> QWidget& { return f.telnetWindow(); }, "CheckBoxDxActive",
            &Settings::dxCheck },
        { "ShowSpotInLog", [&]() -> QWidget& { return *f.form->spotWindow(); }, "ShowDXSpot",
            &Settings::showDxCallInLog },
        { "AutoDxSpot", [&]() -> QWidget& { return *f.form->spotWindow(); }, "AutoDXSpot",
            &Settings::automaticDxAlertOnLogging },
        { "Search2ndLog", [&]() -> QWidget& { return *f.form->contestWindow(); }, "Search2ndLog",
            &Settings::dxCheckSecondLog },
        { "LogAutoSearch", [&]() -> QWidget& { return *f.form->contestWindow(); }, "LogAutoSearch",
            &Settings::autoDupCheck },
        { "LogAutoSearch", [&]() -> QWidget& { return d; }, "AutoDupCheck", &Settings::autoDupCheck },
    };
    for (const Case& c : cases) {
        auto* mine = child<QCheckBox>(d, c.box);
        auto* other = child<QCheckBox>(c.window(), c.otherBox);
        ASSERT_TRUE(mine && other) << c.box;
        // setChecked signals only on a change of state. Going on and then off guarantees at least
        // one real change whatever the box started as, and leaves it off for the next row that
        // uses the same box.
        for (bool on : { true, false }) {
            mine->setChecked(on);
            EXPECT_EQ(f.station.settings.*c.setting, on) << c.box;
            EXPECT_EQ(other->isChecked(), on) << c.box << " -> " << c.otherBox;
        }
    }

    // "Auto clear" only means something while spots go out after logging.
    auto* autoClear = child<QCheckBox>(d, "AutoClear");
    child<QCheckBox>(d, "AutoDxSpot")->setChecked(true);
    EXPECT_TRUE(autoClear->isEnabled());
    child<QCheckBox>(d, "AutoDxSpot")->setChecked(false);
    EXPECT_FALSE(autoClear->isEnabled());
}

TEST(ParametersClusterSwitches, PxCheckIgnoreTurnsAutoQsyOffEverywhere)
{
    ClusterFixture f;
    // These three values are set before the page opens, so that it comes up with the box ticked
    // and enabled. Only from that state does the later switch to "Ignore" have something to turn
    // off.
    f.station.settings.radioPort = 3;
    f.station.settings.packetClusterPrefixMode = 1;
    f.station.settings.automaticQsyOnDxAlert = true;
    TFormParameters& d = f.open(TFormParameters::PacketCluster);
    auto* mine = child<QCheckBox>(d, "AutoQsy");
    auto* spots = child<QCheckBox>(*f.form->spotWindow(), "AutoQSY");
    auto* telnet = child<QCheckBox>(f.telnetWindow(), "CheckBoxAutoQsy");
    ASSERT_TRUE(mine && spots && telnet);
    EXPECT_TRUE(mine->isChecked());
    EXPECT_TRUE(mine->isEnabled());

    child<QAbstractButton>(d, "PxCheckGroup0")->click(); // "Ignore"
    EXPECT_EQ(f.station.settings.packetClusterPrefixMode, 0);
    EXPECT_FALSE(f.station.settings.automaticQsyOnDxAlert);
    for (QCheckBox* b : { mine, spots, telnet }) {
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }

    // Leaving "Ignore" gives back the enabled state but not the tick: mode 0 overwrote the setting
    // with false, and the earlier true is not remembered.
    child<QAbstractButton>(d, "PxCheckGroup2")->click(); // "Worked"
    EXPECT_EQ(f.station.settings.packetClusterPrefixMode, 2);
    EXPECT_TRUE(mine->isEnabled());
    EXPECT_TRUE(spots->isEnabled());
    EXPECT_FALSE(mine->isChecked()) << "tuning stays off until it is ticked again";
}

TEST(ParametersClusterBands, FlagItemsAndGridFollowTheBandTable)
{
    ClusterFixture f;
    f.station.settings.setBandFlag = 1; // "Set all bands", applied at the showing
    TFormParameters& d = f.open(TFormParameters::PacketCluster);
    auto* grid = child<QTableWidget>(d, "BandGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(child<QAbstractButton>(d, "BandFlags2")->text(), "Set All CW");
    EXPECT_EQ(child<QAbstractButton>(d, "BandFlags3")->text(), "Set All SSB");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "CW");
    EXPECT_EQ(grid->rowCount(), 11);
    // Rows run from 2 m at index 0 to 160 m at index 10, and 20 m is row 6. Frequencies are padded
    // on the left to eight characters, so the leading spaces belong to the expected text.
    EXPECT_EQ(f.rowTexts(grid, 0), QStringList({ "2", " 144.200", "Y", "Y" }));
    EXPECT_EQ(f.rowTexts(grid, 10), QStringList({ "160", "   1.820", "Y", "Y" }));

    // Each command on the band box's band: the grid, the file's rows and the
    // spot capture's table agree.
    QTest::keyClicks(child<QLineEdit>(d, "CurrentBand"), "20");
    struct Case {
        int item;
        QStringList row0; // 2 m
        QStringList row6; // 20 m
    };
    // The rows build on each other and must keep this order. From all Y, item 4 leaves only 20 m
    // set; item 2 then turns the CW column on and leaves SSB alone, so 2 m goes from N N to Y N
    // while 20 m stays Y Y. Item 5 clears 20 m only, item 0 clears the rest, and item 3 fills just
    // the SSB column.
    const Case cases[] = {
        { 4, { "2", " 144.200", "N", "N" }, { "20", "  14.150", "Y", "Y" } }, // Set current band
        { 2, { "2", " 144.200", "Y", "N" }, { "20", "  14.150", "Y", "Y" } }, // Set All CW
        { 5, { "2", " 144.200", "Y", "N" }, { "20", "  14.150", "N", "N" } }, // Clear current band
        { 0, { "2", " 144.200", "N", "N" }, { "20", "  14.150", "N", "N" } }, // Clear all bands
        { 3, { "2", " 144.200", "N", "Y" }, { "20", "  14.150", "N", "Y" } }, // Set All SSB
    };
    for (const Case& c : cases) {
        child<QAbstractButton>(d, ("BandFlags" + std::to_string(c.item)).c_str())->click();
        EXPECT_EQ(f.station.settings.setBandFlag, c.item);
        EXPECT_EQ(f.rowTexts(grid, 0), c.row0) << c.item;
        EXPECT_EQ(f.rowTexts(grid, 6), c.row6) << c.item;
        // The capture keeps its own band table, indexed like bandInformation and the grid rows.
        // Reading it after each click shows that the command reached it as well as the settings.
        const dx::BandSlot& slot = f.form->core().dx().capture().bands().slot(6);
        EXPECT_EQ(slot.below, f.station.settings.bandInformation[6].modeBelow) << c.item;
        EXPECT_EQ(slot.above, f.station.settings.bandInformation[6].modeAbove) << c.item;
    }

    // A new mode name shows in the items and the grid, and the capture uses it.
    auto* below = child<QLineEdit>(d, "ModeBelowFrequency");
    // keyClicks inserts into the text already there, so the old name has to go first. The checks
    // below follow the typing directly, with no Enter key or change of focus.
    below->clear();
    QTest::keyClicks(below, "RTTY");
    EXPECT_EQ(f.station.settings.modeBelowFrequency, "RTTY");
    EXPECT_EQ(child<QAbstractButton>(d, "BandFlags2")->text(), "Set All RTTY");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "RTTY");
    EXPECT_EQ(f.form->core().dx().capture().bands().modeBelow, "RTTY");
}

TEST(ParametersClusterAprs, ActiveSendsCommandModeThenTheBeaconLines)
{
    // The link has to be open here, as the test reads the bytes written to it.
    ClusterFixture f(true);
    TFormParameters& d = f.open(TFormParameters::AprsBeacons);
    EXPECT_EQ(child<QLineEdit>(d, "AprsPosition")->text(), "!4000.00N/05000.00E-");
    std::vector<bool> told;
    // Hooked up after the page is open, so the list at the end holds exactly one call per change
    // of the switch.
    d.hooks().aprsActiveChanged = [&](bool on) { told.push_back(on); };
    TncDriver& tnc = f.form->core().tnc();
    const QByteArray cmd = tnc.commands().cmd(tnc.context()).bytes();
    // With an empty cmd, the comparison in the loop would also pass if the switch sent nothing.
    ASSERT_FALSE(cmd.isEmpty());
    f.link.takeWritten();

    struct Case {
        bool on;
        QByteArray lines;
    };
    // These two texts are what switching off must send again: UNP and BTEXT go from the APRS
    // values back to "BEACON" and "QRV".
    f.station.settings.unpText = "BEACON";
    f.station.settings.packetBeaconText = "QRV";
    const Case cases[] = {
        { true, "UNP APZ321\rBTEXT !4000.00N/05000.00E- HAL-VIX 4.01\r" },
        { false, "UNP BEACON\rBTEXT QRV\r" },
    };
    for (const Case& c : cases) {
        child<QCheckBox>(d, "AprsActive")->setChecked(c.on);
        EXPECT_EQ(f.station.settings.aprsActive, c.on);
        // Command mode at once; the lines only once the TNC had its moment.
        EXPECT_EQ(f.link.takeWritten(), cmd) << c.on;
        QByteArray later;
        // qWait keeps the event loop running so delayed writes can happen, for at most 100 rounds
        // of 20 ms, about two seconds. The loop stops at the first sight of BTEXT, so that line
        // has to be the last one and arrive in one piece.
        for (int i = 0; i < 100 && !later.contains("BTEXT"); ++i) {
            QTest::qWait(20);
            later += f.link.takeWritten();
        }
        EXPECT_EQ(later, c.lines) << c.on;
    }
    EXPECT_EQ(told, std::vector<bool>({ true, false }));
}

TEST(ParametersClusterBbs, FileListFollowsTheMaskAndScanWordsAreAdded)
{
    ClusterFixture f;
    // One file for each mask plus other.txt, which none of the three may show.
    for (const char* name : { "Q1ABC.OUT", "q2xyz.old", "notes.bbs", "other.txt" }) {
        QFile file(QDir(f.dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TFormParameters& d = f.open(TFormParameters::BbsZapp);
    auto* files = child<QListWidget>(d, "MessagesBbsFiles");
    ASSERT_TRUE(files);
    struct Case {
        const char* mask;
        QStringList shown;
    };
    // DisplayOf0 comes last on purpose: it leaves Q1ABC.OUT as the only row, and the activation
    // below takes item 0.
    const Case cases[] = {
        { "DisplayOf1", { "q2xyz.old" } },
        { "DisplayOf2", { "notes.bbs" } },
        { "DisplayOf0", { "Q1ABC.OUT" } },
    };
    for (const Case& c : cases) {
        child<QAbstractButton>(d, c.mask)->click();
        EXPECT_EQ(listTexts(files), c.shown) << c.mask;
    }
    QString edited;
    d.hooks().editFile = [&](const QString& path) { edited = path; };
    // The list shows bare file names, while the hook must receive the full path inside the
    // station's directory.
    Q_EMIT files->itemActivated(files->item(0));
    EXPECT_EQ(edited, QDir(f.dir.path()).filePath("Q1ABC.OUT"));

    // Enter adds the typed word (once) and empties the box.
    f.station.settings.scanWords[0] = "QST";
    // The word was written straight into the settings, so fill is needed to bring it into the open
    // dialog before the duplicate is tried.
    f.dialog().fill();
    auto* box = child<QLineEdit>(d, "NewScanWord");
    // "DX" is new and lands in slot 1 behind "QST". Typing "QST" again empties the box but adds
    // nothing, so the count stays at 2. The list shows DX first although QST holds slot 0, so a
    // row number in the list is not a slot number.
    for (const char* word : { "DX", "QST" }) {
        QTest::keyClicks(box, word);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(box->text().isEmpty()) << word;
    }
    EXPECT_EQ(listTexts(child<QListWidget>(d, "ScanWords")), QStringList({ "DX", "QST" }));
    EXPECT_EQ(child<QLabel>(d, "ScanWordCount")->text(), "2");
    EXPECT_EQ(f.station.settings.scanWords[1], "DX");
}
