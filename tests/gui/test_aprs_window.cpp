/*
 * Drives the APRS window in-process: reports go as text lines into a tracker, land in a table on
 * disk, and are read back through the window's grid model, its widgets and its menu actions. The
 * fixture shares one station, clock and prompter between the parts, so a test changes settings or
 * queues an answer and then looks at what the window did. Rows reach the grid only on a refresh,
 * so tests either report first and show the form afterwards, or show it first and call refresh
 * themselves.
 */
#include "aprs/AprsTable.h"
#include "aprs/AprsTracker.h"
#include "aprs/gui/AprsGridModel.h"
#include "aprs/gui/TFormAPRS.h"
#include "core/gui/ColourConvert.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The bases are built before the members and destroyed after them, so the temporary directory
// outlasts the table whose file lies in it.
struct AprsWindowFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    // This body runs after table, tracker and form are built, so they see these values only
    // through the station they share. The home position of 0, 0 lets distances and bearings be
    // worked out by hand.
    AprsWindowFixture()
    {
        station.stationDir = dir.path();
        Settings& s = station.settings;
        s.aprsActive = true;
        s.myLat = 0.0;
        s.myLong = 0.0;
        s.myCallsign = "Q1OWN";
        s.buddyCall = "Q1BUD";
        s.alertCall = "";
        s.aprsCall = "";
    }
    // The table is opened here because ASSERT_TRUE returns from the function, which a constructor
    // does not allow.
    void SetUp() override { ASSERT_TRUE(table.open(dir.filePath("aprs.dbf"))); }

    // A position report heard directly from `call` at the minute given.
    void hear(const QByteArray& call, const QByteArray& position, int minute = 0)
    {
        // The clock is set before the line is fed, as the report's time comes from it. The minute
        // must stay within 0 to 59, or QTime is invalid.
        clock.setUtc(QDateTime(QDate(2026, 1, 1), QTime(12, minute), Qt::UTC));
        // The header has to come first, since it names the sender of the line that follows.
        // WIDE1-1 carries no asterisk, so no relay has repeated the packet and it counts as
        // direct.
        tracker.setHeaderLine(call + ">APRS,WIDE1-1 <UI>:");
        // The hyphen after the position is the APRS symbol code, so only "test" is free text. A
        // failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(tracker.receiveLine("!" + position + "-test").has_value()) << call.constData();
    }
    AprsGridModel* model() { return form.model(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    QStringList calls()
    {
        // The calls come in the grid's present row order, so comparing the list checks the sorting
        // as well as the contents.
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row)
            out << cell(row, aprs::AprsTable::Call);
        return out;
    }
    // Gives -1 for a call that is not shown, which is why callers check the row before using it.
    int rowOf(const QString& call) { return int(calls().indexOf(call)); }
    QColor colour(int row, int role)
    {
        // A row without a colour of its own yields an invalid QColor, which equals a default
        // QColor() in the comparisons.
        const QVariant v = model()->index(row, 0).data(role);
        return v.isValid() ? v.value<QBrush>().color() : QColor();
    }

    // Declaration order matters: the tracker takes the table and the form takes both, so the form
    // is built last and destroyed first.
    aprs::AprsTable table { prompter };
    aprs::AprsTracker tracker { station, table };
    TFormAPRS form { station, table, tracker };
};

TEST_F(AprsWindowFixture, ShowsHeardStationsWithDistanceAndBearingAfterOneRefresh)
{
    form.show();
    hear("Q1N", "0100.00N/00000.00E");
    hear("Q1E", "0000.00N/00100.00E");
    hear("Q1SW", "0100.00S/00100.00W");
    EXPECT_EQ(form.windowTitle(), "APRS packets from 3 Stations");
    // A burst waits for the coalescing timer instead of a rebuild per line.
    EXPECT_EQ(model()->rowCount(), 0);
    auto* timer = form.findChild<QTimer*>("RefreshTimer");
    ASSERT_TRUE(timer && timer->isActive());

    // Called directly so that the test need not wait for the timer.
    form.refresh();
    struct Case {
        const char* call;
        const char* distance;
        const char* bearing;
    };
    // One degree is 60 nautical miles of 1.852 km, about 111 km. One degree south and one west
    // give 111 times the square root of 2, about 157, at 180 + 45 = 225 degrees.
    const Case cases[] = { { "Q1N", "111", "0" }, { "Q1E", "111", "90" }, { "Q1SW", "157", "225" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int row = rowOf(c.call);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(row, AprsGridModel::ColDistance), c.distance);
        EXPECT_EQ(cell(row, AprsGridModel::ColBearing), c.bearing);
    }
    EXPECT_EQ(model()->headerData(AprsGridModel::ColDistance, Qt::Horizontal, Qt::DisplayRole), "Distance");
}

TEST_F(AprsWindowFixture, SortsByMenuAndIndexedColumnsOnly)
{
    // Q1C ends with 2 packets, last at 12:07, Q1A with 1 at 12:09 and Q1B with 3 at 12:03. The
    // minutes run out of step with arrival, so sorting by last heard must follow the clock and not
    // the order of the calls to hear().
    hear("Q1C", "0300.00N/00100.00E", 5);
    hear("Q1A", "0100.00N/00300.00E", 9);
    hear("Q1B", "0200.00N/00200.00E", 1);
    hear("Q1B", "0200.00N/00200.00E", 2);
    hear("Q1B", "0200.00N/00200.00E", 3);
    hear("Q1C", "0300.00N/00100.00E", 7);
    form.show();

    struct Case {
        const char* menu;
        const char* boxCaption;
        QStringList order;
    };
    // Call and latitude give the same order here, so the caption is what tells those two cases
    // apart.
    const Case cases[] = {
        { "Display/By APRS call", "By APRS call", { "Q1A", "Q1B", "Q1C" } },
        { "Display/By Lat", "By Lat", { "Q1A", "Q1B", "Q1C" } },
        { "Display/By Long", "By Long", { "Q1C", "Q1B", "Q1A" } },
        { "Display/By Packet count", "By packet count", { "Q1A", "Q1C", "Q1B" } },
        { "Display/By Time Last heard", "By last heard", { "Q1B", "Q1C", "Q1A" } },
    };
    auto* box = form.findChild<QGroupBox*>("SortBox");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_TRUE(form.action(c.menu));
        form.action(c.menu)->trigger();
        EXPECT_EQ(calls(), c.order);
        EXPECT_EQ(box->title(), c.boxCaption);
    }

    // Column titles: an indexed one sorts; the others say why not and keep the order.
    QHeaderView* header = form.grid()->horizontalHeader();
    Q_EMIT header->sectionClicked(aprs::AprsTable::Long);
    EXPECT_EQ(calls(), QStringList({ "Q1C", "Q1B", "Q1A" }));
    EXPECT_EQ(box->title(), "By Long");
    // The casts bring two different enums to one type, which the braced list needs.
    for (int column : { int(aprs::AprsTable::Text), int(AprsGridModel::ColDistance) }) {
        // Emptied for each column, so that the expected text can only come from this click.
        prompter.shown.clear();
        Q_EMIT header->sectionClicked(column);
        EXPECT_EQ(prompter.texts(), QStringList { "Sorry, data are not indexed by this column" });
        EXPECT_EQ(calls(), QStringList({ "Q1C", "Q1B", "Q1A" }));
    }
}

TEST_F(AprsWindowFixture, ColoursOwnBuddyMovedAndCurrentRows)
{
    Settings& s = station.settings;
    s.aprsWindowMyCall = Colour::Red;
    s.aprsWindowBuddyCall = Colour::Blue;
    s.aprsCurrentPacket = Colour::Yellow;
    s.aprsDataChanged = Colour::Aqua;
    hear("Q1OWN", "0100.00N/00100.00E");
    hear("Q1BUD", "0100.00N/00100.00E");
    hear("Q1MOV", "0100.00N/00100.00E");
    hear("Q1MOV", "0200.00N/00100.00E"); // moved
    hear("Q1OWN", "0100.00N/00100.00E"); // heard again, unmoved: the current one
    hear("Q1PLN", "0100.00N/00100.00E");
    // The second, unmoved report clears the changed mark; after a single one the row would be Aqua
    // like Q1BUD.
    hear("Q1PLN", "0100.00N/00100.00E");
    // The last report of all makes Q1OWN the current row, hence its Yellow background.
    hear("Q1OWN", "0100.00N/00100.00E");
    form.show();

    struct Case {
        const char* call;
        std::optional<ColourValue> text;
        std::optional<ColourValue> back;
    };
    const Case cases[] = {
        { "Q1OWN", Colour::Red, Colour::Yellow },
        { "Q1BUD", Colour::Blue, Colour::Aqua }, // a first report ("F") counts as changed
        { "Q1MOV", std::nullopt, Colour::Aqua },
        { "Q1PLN", std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int row = rowOf(c.call);
        ASSERT_GE(row, 0);
        // An empty optional stands for no colour and is compared with the invalid QColor that
        // colour() returns.
        EXPECT_EQ(colour(row, Qt::ForegroundRole), c.text ? toQColor(*c.text) : QColor());
        EXPECT_EQ(colour(row, Qt::BackgroundRole), c.back ? toQColor(*c.back) : QColor());
    }
    // The own call was heard: its indicator is up and leads to the row.
    auto* indicator = form.findChild<QPushButton*>("MyCallIndicator");
    EXPECT_TRUE(indicator->isVisible() && indicator->isEnabled());
    EXPECT_EQ(indicator->toolTip(), "goto Q1OWN");
    indicator->click();
    EXPECT_FALSE(indicator->isEnabled());
    EXPECT_EQ(form.grid()->currentIndex().row(), rowOf("Q1OWN"));
}

TEST_F(AprsWindowFixture, DoubleClickSetsCurrentAndSpecificCall)
{
    QByteArray picked;
    form.hooks.setCurrentCall = [&](const QByteArray& call) { picked = call; };
    hear("Q1A", "0100.00N/00100.00E");
    hear("Q1B", "0200.00N/00100.00E");
    form.show();
    const int row = rowOf("Q1B");
    const QRect cell = form.grid()->visualRect(model()->index(row, 0));
    // The view takes a double click only on the index pressed before it, so a plain click goes
    // first. Both use viewport coordinates, as visualRect() does.
    QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(picked, "Q1B");
    EXPECT_EQ(station.settings.aprsCall, "Q1B");
    EXPECT_EQ(form.findChild<QLineEdit*>("APRSCall")->text(), "Q1B");
    EXPECT_TRUE(form.findChild<QPushButton*>("APRSCallIndicator")->isVisible());
}

TEST_F(AprsWindowFixture, SpecificCallBoxAndFindMenu)
{
    hear("Q1A", "0100.00N/00100.00E");
    hear("Q1B", "0200.00N/00100.00E");
    hear("Q1C", "0300.00N/00100.00E");
    form.show();
    // All three longitudes are equal and the grid is not sorted by call, so the finds below must
    // work whatever the sort order.
    form.action("Display/By Long")->trigger();

    auto* edit = form.findChild<QLineEdit*>("APRSCall");
    edit->clear();
    // Typed in lower case to show that the setting receives the call in capitals.
    QTest::keyClicks(edit, "q1c");
    EXPECT_EQ(station.settings.aprsCall, "Q1C");
    form.action("Find/Specific APRS Call")->trigger();
    EXPECT_EQ(model()->callAt(form.grid()->currentIndex().row()), "Q1C");

    // "Call": exact first, else the nearest call after it.
    struct Case {
        const char* typed;
        const char* row;
    };
    // "q1a" matches Q1A despite its case. "Q1BB" is not in the table; it sorts after Q1B and
    // before Q1C, so the find lands on Q1C.
    const Case cases[] = { { "q1a", "Q1A" }, { "Q1BB", "Q1C" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The answer is queued before the trigger because the question is asked while the action
        // runs.
        prompter.inputAnswers.push_back(QString::fromLatin1(c.typed));
        form.action("Find/Call")->trigger();
        EXPECT_EQ(model()->callAt(form.grid()->currentIndex().row()), c.row);
    }
    EXPECT_EQ(prompter.questions.last(), "Find ?");
}

TEST_F(AprsWindowFixture, ActiveSwitchesAndOptionsStayInStep)
{
    // Starts as the opposite of the expected value, so a hook that is never called fails the test.
    bool told = true;
    form.hooks.aprsActiveChanged = [&](bool on) { told = on; };
    form.show();
    form.action("State/Non Active")->trigger();
    EXPECT_FALSE(station.settings.aprsActive);
    EXPECT_FALSE(told);
    EXPECT_FALSE(form.findChild<QCheckBox*>("APRSActive")->isChecked());
    // Now the other way round: the check box drives both the setting and the menu mark.
    form.findChild<QCheckBox*>("APRSActive")->setChecked(true);
    EXPECT_TRUE(station.settings.aprsActive);
    EXPECT_TRUE(form.action("State/Active")->isChecked());

    form.findChild<QCheckBox*>("Relayed")->setChecked(false);
    EXPECT_FALSE(tracker.options().relayed);
    EXPECT_TRUE(tracker.options().direct);
    EXPECT_FALSE(form.action("Settings")->isEnabled());
}

} // namespace
