/*
 * Drives the radio memory window through its grid model, menu actions and real mouse events, and
 * checks the rows, colours, order and prompts that result. The fixture puts the form over a memory
 * table in a temporary station directory, with hooks standing in for the main program. Tests store
 * through the memory object and read back through the grid model, so a change in the table has to
 * reach the view by itself. Tests that store rows first show the form or open the table
 * themselves.
 */
#include "../platform/tables/TableTestTools.h"
#include "core/gui/ColourConvert.h"
#include "radio/gui/RadioMemoryGridModel.h"
#include "radio/gui/TFormRadioMemory.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The bases are built before the members, so the station and the prompter exist when memory and
// form take them.
struct MemoryWindowFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    MemoryWindowFixture()
    {
        // This body runs after the form is built, so the directory must be read no earlier than
        // show, when the table is made.
        station.stationDir = dir.path();
        station.settings.clearRadiomemoryOnShow = false;
        // Plain colours, so the test does not depend on the palette.
        station.settings.dxRowcolourWorked = Colour::Aqua;
        station.settings.colours.dxAlertCallLine = Colour::Red;
        // Read at each call, so a test changes the member first and then calls
        // currentCallChanged().
        form.hooks.currentCall = [this] { return currentCall; };
        // Just one call counts as logged, so just one row may take the worked colour.
        form.hooks.inLog = [](const QByteArray& call) { return call == "JA1AAA"; };
    }
    RadioMemoryGridModel* model() { return form.model(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    QStringList calls()
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row)
            out << cell(row, RadioMemoryGridModel::ColCall);
        return out;
    }
    // A cell without a colour gives a default brush here, whose colour is black; the tests for
    // uncoloured rows therefore ask isValid() on the data itself.
    QColor colour(int row, int role) { return model()->index(row, 0).data(role).value<QBrush>().color(); }

    QByteArray currentCall;
    radio::RadioMemory memory { prompter };
    TFormRadioMemory form { station, memory };
};

TEST_F(MemoryWindowFixture, GridShowsTheRowsInTheirColours)
{
    form.show();
    ASSERT_TRUE(memory.isOpen()) << "the table is made at the first show";
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Memory"));
    EXPECT_EQ(
        model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Frequency"));
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("DX call"));

    memory.store("VK2ABC", 14070.0);
    memory.store("W1AW", 7010.05);
    memory.store("JA1AAA", 21074.0);
    // Stored as 14070, 7010.05, 21074 but listed by frequency, the order the table starts in.
    EXPECT_EQ(calls(), (QStringList { "W1AW", "VK2ABC", "JA1AAA" }));
    EXPECT_EQ(cell(0, RadioMemoryGridModel::ColFrequency), QStringLiteral("7,010.1"));
    EXPECT_EQ(form.grid()->currentIndex().row(), 2) << "a stored call leaves the grid on the last row";

    // Moves off the last row, so that a refresh which jumps back to it would show.
    form.grid()->setCurrentIndex(model()->index(1, 0));
    form.action(QStringLiteral("Tools/Restore 'worked'"))->trigger();
    EXPECT_EQ(colour(2, Qt::BackgroundRole), toQColor(station.settings.dxRowcolourWorked));
    EXPECT_FALSE(model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(form.grid()->currentIndex().row(), 1) << "the operator's row stays chosen";

    // Lower case on purpose: it must still match W1AW in row 0.
    currentCall = "w1aw";
    form.currentCallChanged();
    EXPECT_EQ(colour(0, Qt::ForegroundRole), toQColor(station.settings.colours.dxAlertCallLine));
    EXPECT_FALSE(model()->index(2, 0).data(Qt::ForegroundRole).isValid());

    // A click on the call column's title orders by call; the menu shows it.
    QHeaderView* header = form.grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(calls(), (QStringList { "JA1AAA", "VK2ABC", "W1AW" }));
    memory.store("AA1A", 3510.0);
    EXPECT_EQ(calls().first(), QStringLiteral("AA1A"));
    EXPECT_EQ(memory.order(), radio::RadioMemory::Order::Call);
    auto* sort = qobject_cast<QMenu*>(form.action(QStringLiteral("Sort/Callsign"))->parent());
    ASSERT_TRUE(sort);
    // The ticks are set as the menu is about to open; it never opens here, so the signal is sent
    // by hand.
    Q_EMIT sort->aboutToShow();
    EXPECT_TRUE(form.action(QStringLiteral("Sort/Callsign"))->isChecked());
    EXPECT_FALSE(form.action(QStringLiteral("Sort/Frequency"))->isChecked());
}

TEST_F(MemoryWindowFixture, DoubleClickGoesBackToTheStation)
{
    QList<std::pair<QByteArray, double>> wentTo;
    form.hooks.goTo = [&](const QByteArray& call, double kHz) { wentTo.append({ call, kHz }); };
    form.show();
    // Three decimals, where the grid shows one: the hook must get the stored value and not the
    // cell's text.
    memory.store("VK2ABC", 14070.123);
    memory.store("JA1AAA", 7010.0);
    // 7010.0 sorts first, which puts VK2ABC in row 1.
    const QRect second = form.grid()->visualRect(model()->index(1, 0));
    // As a mouse does it: the first click's press, then the double click.
    QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(form.grid()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(wentTo.size(), 1);
    EXPECT_EQ(wentTo[0].first, "VK2ABC");
    // Compared in whole hertz, 14070.123 * 1000 rounded, so the last bits of the double do not
    // matter.
    EXPECT_EQ(std::llround(wentTo[0].second * 1000), 14'070'123);
}

TEST_F(MemoryWindowFixture, ShowingAndTheCommandsThatAsk)
{
    // Opened ahead of the first show, so there is a row for the show to clear.
    memory.open(dir.filePath("radiomemory.dbf"));
    memory.store("VK2ABC", 14070.0);
    station.settings.clearRadiomemoryOnShow = true;
    form.show();
    EXPECT_EQ(model()->rowCount(), 0) << "Clear at show empties the table without asking";
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("ClearAtShow"))->isChecked());
    form.findChild<QCheckBox*>(QStringLiteral("ClearAtShow"))->click();
    EXPECT_FALSE(station.settings.clearRadiomemoryOnShow);

    form.hooks.spots = [] {
        return QList<radio::MemorySpot> { { "VK2ABC", 14070.0 }, { "JA1AAA", 7010.0 } };
    };
    prompter.confirmAnswers = { false };
    form.action(QStringLiteral("Tools/Import DX/All"))->trigger();
    EXPECT_EQ(model()->rowCount(), 0) << "No to \"Are you sure ?\" imports nothing";
    prompter.confirmAnswers = { true };
    // The prefix matches without regard to case: "ja" takes JA1AAA and leaves VK2ABC.
    prompter.inputAnswers = { QStringLiteral("ja") };
    form.action(QStringLiteral("Tools/Import DX/By prefix"))->trigger();
    EXPECT_EQ(calls(), QStringList { "JA1AAA" });
    // The list runs over both imports: one question from the refused one, then the confirmation
    // and the prefix from the second.
    EXPECT_EQ(prompter.questions, (QStringList { "Are you sure ?", "Are you sure ?", "Which prefix ?" }));

    prompter.confirmAnswers = { true };
    form.action(QStringLiteral("Records/Clear"))->trigger();
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MemoryWindowFixture, ADamagedTableIsReportedAtShow)
{
    // The escape ends at "g", which is no hex digit, so the file is byte 3 and seven letters,
    // shorter than a dBase header.
    writeAll(dir.filePath("radiomemory.dbf"), QByteArray("\x03garbage"));
    form.show();
    EXPECT_FALSE(memory.isOpen());
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_FALSE(prompter.texts().at(0).isEmpty());
    EXPECT_EQ(model()->rowCount(), 0);
}

} // namespace
