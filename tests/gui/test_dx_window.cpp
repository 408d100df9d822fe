/*
 * Files made-up cluster lines as spots and checks what the DX window shows and does with them.
 * Each line goes through the capture into the spot table; the form is then told and refreshes its
 * model, from which the tests read the cells. Capture, table and form work on one station, so a
 * changed setting or an advanced clock acts on all of them. The log and the spot table must be
 * open before the first spot is filed. The tests cover refreshing, sorting, filtering, deleting,
 * ageing, the popup commands and error reports.
 */
#include "core/gui/ColourConvert.h"
#include "dx/SpotCapture.h"
#include "dx/gui/SpotGridModel.h"
#include "dx/gui/TFormdx.h"
#include "log/LogTable.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A node line in a cluster's columns: frequency ending at column 24, call
// from 27, time at 71.
QByteArray nodeLine(const QByteArray& spotter, const QByteArray& freq, const QByteArray& call)
{
    QByteArray l = "DX de " + spotter + ':';
    // The padding in front depends on the length of the frequency: 14025.0 has 7 characters, so
    // the text is filled to 17 and the frequency ends at 24.
    l = l.leftJustified(24 - freq.size(), ' ') + freq;
    // The widths add up to the time's column: 26 + 13 + 31 = 70, so 1234Z starts at column 71.
    return l.leftJustified(26, ' ') + call.leftJustified(13, ' ') + QByteArray("CQ").leftJustified(31)
        + "1234Z";
}

struct DxWindowFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    DxWindowFixture()
    {
        // The members below are already built when this body runs. The paths therefore only need
        // to be right before SetUp() opens the files.
        station.stationDir = dir.path();
        station.settings.dxTableClear = false;
        book.settings().hfLog = dir.filePath("hflog.dbf");
    }
    // ASSERT cannot be used in a constructor, but it can here, and a fatal failure in SetUp()
    // keeps the test body from running. The log file is created before the book opens it.
    void SetUp() override
    {
        ASSERT_TRUE(logtable::createLogTable(dir.filePath("hflog")));
        ASSERT_TRUE(book.openDefaultLog());
        ASSERT_TRUE(table.open(dir.filePath("cluster.dbf")));
    }
    // The station's minute clock: spots at the cold time go, the rest age.
    void ageTable()
    {
        const Settings& s = station.settings;
        // The limits are passed in the order hot, warm, cold. The direct refresh() makes the
        // result visible to the next line of the test.
        table.age(capture.nowMinute(), { s.hotFadeTime, s.warmFadeTime, s.coldFadeTime });
        form.refresh();
    }
    void fileSpot(const QByteArray& freq, const QByteArray& call, const QByteArray& spotter = "W1AW")
    {
        // A line the capture does not file fails here, but ASSERT leaves only this helper and the
        // test goes on. spotFiled() merely requests a later refresh, so tests that need the rows
        // at once call refresh() themselves.
        ASSERT_EQ(capture.captureSpotLine(nodeLine(spotter, freq, call)), dx::SpotResult::Filed);
        form.spotFiled();
    }
    SpotGridModel* model() { return form.model(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    QStringList calls()
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row)
            out << cell(row, dx::ColCall);
        return out;
    }
    // Gives -1 for a call that is not shown. Rows shift with sorting and deleting, so tests look
    // the row up again each time.
    int rowOf(const QString& call) { return int(calls().indexOf(call)); }

    // The order of these members matters: the capture takes the book and the table, and the form
    // takes the table and the capture. They are destroyed in reverse, the form first.
    LogBook book { prompter, clock, dir.path() };
    dx::SpotTable table;
    dx::SpotCapture capture { station, book, table };
    TFormdx form { station, table, capture };
};

TEST_F(DxWindowFixture, ShowsFiledSpotsAfterOneRefresh)
{
    form.show();
    fileSpot("14025.0", "AA1A");
    fileSpot("7010.0", "BB1B");
    fileSpot("21074.0", "CC1C");
    // A burst of spots is shown by one refresh, not one per spot.
    EXPECT_EQ(model()->rowCount(), 0);
    // The wait runs the event loop, without which the delayed refresh could not happen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model()->rowCount() == 3; }));
    EXPECT_EQ(calls(), (QStringList { "AA1A", "BB1B", "CC1C" }));
    EXPECT_EQ(cell(0, dx::ColFreq), QStringLiteral("14025.0"));
    EXPECT_EQ(cell(0, dx::ColTime), QStringLiteral("1234"));
    EXPECT_EQ(cell(0, dx::ColWhoHeard), QStringLiteral("W1AW"));
    EXPECT_EQ(cell(0, dx::ColAge), QStringLiteral("0"));
    EXPECT_EQ(form.grid()->currentIndex().row(), 2) << "in time order the grid goes to the last spot";

    // The order is by number, not by text: 7010.0 comes before 14025.0, while as text it would
    // come last.
    form.action(QStringLiteral("Display/By Frequency"))->trigger();
    EXPECT_EQ(calls(), (QStringList { "BB1B", "AA1A", "CC1C" }));
    EXPECT_TRUE(form.action(QStringLiteral("Display/By Frequency"))->isChecked());
}

TEST_F(DxWindowFixture, FiltersByFrequencyAndPrefix)
{
    form.show();
    fileSpot("14025.0", "AA1A");
    fileSpot("7010.0", "BB1B");
    // Here BB1B is the spotter, and in the spot before it the spotted call. The Hb check at the
    // end needs this to tell the two apart.
    fileSpot("14080.0", "DL1X", "BB1B");
    form.refresh();
    auto* freq = form.findChild<QComboBox*>(QStringLiteral("Freq"));
    // The filter is in whole MHz: 14 lets 14025.0 and 14080.0 through and drops 7010.0.
    freq->setEditText(QStringLiteral("14"));
    form.findChild<QRadioButton*>(QStringLiteral("FilterFreq"))->click();
    EXPECT_EQ(calls(), (QStringList { "AA1A", "DL1X" }));
    // Typing two characters applies the new MHz at once.
    freq->lineEdit()->clear();
    QTest::keyClicks(freq->lineEdit(), QStringLiteral("07"));
    EXPECT_EQ(calls(), (QStringList { "BB1B" }));
    EXPECT_EQ(station.settings.dxFilterBand, "07");

    auto* prefix = form.findChild<QComboBox*>(QStringLiteral("Prefix"));
    prefix->setEditText(QStringLiteral("bb"));
    QTest::keyClick(prefix->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(calls(), (QStringList { "BB1B" }));
    EXPECT_NE(prefix->findText(QStringLiteral("BB")), -1) << "a new prefix joins the list";
    // DL1X was spotted on 14080.0, so its appearance also shows that the prefix filter has
    // replaced the 07 filter and does not add to it.
    form.findChild<QCheckBox*>(QStringLiteral("Hb"))->click();
    EXPECT_EQ(calls(), (QStringList { "DL1X" })) << "with Hb the prefix applies to the spotter";

    form.findChild<QRadioButton*>(QStringLiteral("FilterAll"))->click();
    EXPECT_EQ(model()->rowCount(), 3);
}

TEST_F(DxWindowFixture, DeleteEntryAsksAndDeletesTheAnsweredCall)
{
    form.show();
    fileSpot("14025.0", "AA1A");
    fileSpot("7010.0", "BB1B");
    fileSpot("21074.0", "CC1C");
    form.refresh();
    form.grid()->setCurrentIndex(model()->index(rowOf("AA1A"), 0));

    // The question is answered with a call, and an empty optional stands for Cancel.
    prompter.inputAnswers.push_back(std::nullopt);
    form.action(QStringLiteral("Popup/Delete entry"))->trigger();
    EXPECT_EQ(model()->rowCount(), 3) << "cancelled";
    EXPECT_EQ(prompter.questions.value(0), QStringLiteral("Are you sure you want to delete"));

    // The answer names another spot: that one goes.
    form.grid()->setCurrentIndex(model()->index(rowOf("AA1A"), 0));
    // The selected row is AA1A, but the typed call decides, and its lower case does not matter.
    prompter.inputAnswers.push_back(QStringLiteral("cc1c"));
    form.action(QStringLiteral("Popup/Delete entry"))->trigger();
    EXPECT_EQ(calls(), (QStringList { "AA1A", "BB1B" }));

    form.grid()->setCurrentIndex(model()->index(rowOf("BB1B"), 0));
    prompter.inputAnswers.push_back(QStringLiteral("BB1B"));
    form.action(QStringLiteral("Popup/Delete entry"))->trigger();
    EXPECT_EQ(calls(), (QStringList { "AA1A" }));
}

TEST_F(DxWindowFixture, OldSpotsFadeAndAgeOut)
{
    form.show();
    fileSpot("14025.0", "OLD1");
    // OLD1 is filed 40 minutes before NEW1, so at the ageing below their ages are 40 and 0 and
    // they take the cold and the hot colour.
    clock.advanceMs(40 * 60 * 1000);
    fileSpot("14026.0", "NEW1");
    ageTable();
    const auto foreground = [this](const QString& call) {
        return model()->index(rowOf(call), dx::ColTime).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(cell(rowOf("OLD1"), dx::ColAge), QStringLiteral("40"));
    EXPECT_EQ(foreground("OLD1"), toQColor(station.settings.dxColdFade));
    EXPECT_EQ(foreground("NEW1"), toQColor(station.settings.dxHotFade));

    // The ages are now 65 and 25. The cold time has to lie above 40 and at most at 65 for OLD1 to
    // survive the first ageing and go in this one.
    clock.advanceMs(25 * 60 * 1000);
    ageTable();
    EXPECT_EQ(calls(), (QStringList { "NEW1" })) << "at the cold time a spot is deleted";
}

TEST_F(DxWindowFixture, ExtractCallSetsTheCallAndTheLogBoxes)
{
    QByteArray current, band, mode;
    form.hooks.setCurrentCall = [&](const QByteArray& c) { current = c; };
    form.hooks.setLogBandMode = [&](const QByteArray& b, const QByteArray& m) {
        band = b;
        mode = m;
    };
    // Switched on so that the check below can see it go off.
    station.settings.automaticQsyOnDxAlert = true;
    station.settings.packetClusterPrefixMode = 1;
    form.show();
    // Spotter and call differ, so the extracted call shows which column was used. Band 40 and mode
    // CW follow from 7010.0 kHz.
    fileSpot("7010.0", "BB1B", "K1ZZ");
    form.refresh();
    form.grid()->setCurrentIndex(model()->index(0, dx::ColWhoHeard));
    form.action(QStringLiteral("Popup/Extract call"))->trigger();
    EXPECT_EQ(current, "K1ZZ") << "on the spotter column the spotter";
    EXPECT_EQ(band, "40");
    EXPECT_EQ(mode, "CW");
    EXPECT_FALSE(station.settings.automaticQsyOnDxAlert) << "a chosen spot turns Auto QSY off";

    // Without rig control nothing is tuned, and commands without a hook are hidden.
    form.hooks.findCallInLog = [](const QByteArray&) {};
    // The menu updates its commands when it is about to open. Sending the signal by hand does this
    // without opening a popup, which would need closing again.
    Q_EMIT form.gridMenu()->aboutToShow();
    EXPECT_EQ(form.action(QStringLiteral("Popup/Extract call"))->text(), QStringLiteral("Extract call"));
    EXPECT_TRUE(form.action(QStringLiteral("Popup/Find call in log"))->isVisible());
    EXPECT_FALSE(form.action(QStringLiteral("Popup/Look up call"))->isVisible());
}

TEST_F(DxWindowFixture, ProblemsWithTheTable)
{
    // A remote node's filing error is no box.
    form.filingProblem(QStringLiteral("Appending to ") + table.path());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(form.statusLine()->text(), QStringLiteral("Appending to ") + table.path());

    // A table that cannot be made: reported at show, and DX Active goes off.
    dx::SpotTable missing;
    // The directory is changed before the second form is shown, as that is when the problem is
    // reported. The single text expected below also confirms that the filing error above added
    // none.
    station.stationDir = dir.filePath("no/such/dir");
    station.settings.dxCheck = true;
    TFormdx other(station, missing, capture);
    other.show();
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().at(0).endsWith(QStringLiteral(" does not exist")))
        << prompter.texts().at(0).toStdString();
    EXPECT_FALSE(station.settings.dxCheck);
}

} // namespace
