// The settings dialog's "My Station", "Options", "Packet" and "Elmer" pages,
// driven as the operator would.
#include "core/Callsigns.h"
#include "core/GridLocator.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"
#include "support/WidgetFinders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct StationPagesFixture : MainWindowFixture {
    // The base class builds the main window and its settings first, so the model name is put in
    // afterwards and SetTncModel() applies it before a test opens a page.
    explicit StationPagesFixture(const QByteArray& tncName = "PK232", bool linkOpen = false)
        : MainWindowFixture(linkOpen)
    {
        station.settings.tncName = tncName;
        form->SetTncModel();
        dialog = form->parametersWindow();
    }
    // Whatever opening the page wrote to the link is taken and dropped here, so a later
    // takeWritten() shows just what the test's own actions sent.
    void open(int page)
    {
        form->openSettingsAtPage(page);
        link.takeWritten();
    }
    // A plain call finds a line edit. Other kinds of widget need their type named, and the name is
    // looked up inside the dialog.
    template <class T = QLineEdit> T* box(const char* name) { return child<T>(*dialog, name); }
    // An empty string means that the field shows no problem, which is how the tests tell accepted
    // input from refused input.
    QString problem(int page, QWidget* field) { return dialog->fields(page).problemShown(field); }
    // Types into a box as the operator does, replacing what it held.
    void type(QLineEdit* edit, const QString& text)
    {
        // The keys arrive one by one, so the page handles the unfinished text after each of them.
        // A test that types a bad value must therefore expect what the accepted start of it left
        // in the settings.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    TFormParameters* dialog = nullptr;
};

} // namespace

TEST(ParametersStation, CallsignMakesTheSelcallOnlyWhereTheModelHasOne)
{
    struct Case {
        const char* tnc;
        bool selcallShown;
    };
    for (const Case c : { Case { "PK232", true }, Case { "TNC2", false }, Case { "MFJ1278", true } }) {
        SCOPED_TRACE(c.tnc);
        StationPagesFixture f(c.tnc);
        // A selcall that the callsign typed below does not give. It shows whether the typing
        // overwrote the setting or, for TNC2, left it alone.
        f.station.settings.mySelcall = "QOLD";
        f.open(TFormParameters::MyStation);
        // isHidden() tells whether the group itself was hidden. isVisible() would also be false
        // when the page or the dialog around it is not on the screen.
        EXPECT_EQ(!f.box<QGroupBox>("SelcallGroup")->isHidden(), c.selcallShown);

        f.type(f.box("Callsign"), "q1abc");
        EXPECT_EQ(f.station.settings.myCallsign, "Q1ABC");
        // The selcall is the first four characters of what MakeSelcal() gives for the upper-case
        // callsign. Without a selcall in the model the old one must survive.
        const QByteArray expected = c.selcallShown ? Callsigns::MakeSelcal("Q1ABC").left(4) : "QOLD";
        EXPECT_EQ(f.station.settings.mySelcall, expected);
        if (c.selcallShown) {
            EXPECT_EQ(f.box("Selcall")->text(), QString::fromLatin1(expected));
        }

        // A callsign the station cannot send is refused and the last good one kept.
        f.type(f.box("Callsign"), "Q1 A");
        // The text passes through "Q" and "Q1" before the blank comes, so the last good callsign
        // is Q1 and not the Q1ABC typed earlier.
        EXPECT_FALSE(f.problem(TFormParameters::MyStation, f.box("Callsign")).isEmpty());
        EXPECT_EQ(f.station.settings.myCallsign, "Q1") << "as it stood before the blank";
    }
}

TEST(ParametersStation, PositionThatIsNoNumberIsRefusedAndTheEarlierValueKept)
{
    StationPagesFixture f;
    f.open(TFormParameters::MyStation);
    EXPECT_EQ(f.box("Latitude")->text(), "40.00");
    // Each keystroke is stored when it makes a number: a refused one keeps
    // what the box held before it.
    struct Case {
        const char* box;
        const char* typed;
        const char* problem;
        double kept;
        // A pointer to the member lets one table check the latitude and the longitude with the
        // same loop.
        double Settings::*setting;
    };
    // The first text has a letter O: "4" is stored as 4.0, then "4O" is no number. With "91" the 9
    // is stored and 91 is out of range. No beginning of "east" is a number, so the longitude stays
    // at the 50.0 it started with, which also shows that clearing the box stores nothing.
    const Case refused[] = {
        { "Latitude", "4O.5", "Not a number", 4.0, &Settings::myLat },
        { "Latitude", "91", "Latitude takes -90 to 90", 9.0, &Settings::myLat },
        { "Longitude", "east", "Not a number", 50.0, &Settings::myLong },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        f.type(f.box(c.box), c.typed);
        EXPECT_EQ(f.problem(TFormParameters::MyStation, f.box(c.box)), c.problem);
        // The kept values have exact binary forms, so comparing the doubles for equality works.
        EXPECT_EQ(f.station.settings.*c.setting, c.kept);
    }

    // A comma is taken as the decimal sign too. The accepted text also clears the problem left by
    // the refused "91".
    f.type(f.box("Latitude"), "-34,5");
    EXPECT_TRUE(f.problem(TFormParameters::MyStation, f.box("Latitude")).isEmpty());
    EXPECT_EQ(f.station.settings.myLat, -34.5);
    // A click on the grid box fills it from the stored position. The longitude is still 50.0
    // because "east" was refused above.
    QTest::mouseClick(f.box("Grid"), Qt::LeftButton);
    EXPECT_EQ(f.box("Grid")->text(), QString::fromLatin1(GridLocator(-34.5, 50.0)));
}

TEST(ParametersStation, AutoCqWaitIsMinutesAndSeconds)
{
    StationPagesFixture f;
    f.open(TFormParameters::MyStation);
    f.box<QSpinBox>("AutoCqWaitTime")->setValue(1);
    f.box<QSpinBox>("AutoCqWaitSeconds")->setValue(30);
    AutoModes& modes = f.form->core().autoModes();
    modes.ToggleAutoCq();
    // The seconds left say something about the boxes just while the automatic CQ runs, so the test
    // stops here if it did not start.
    ASSERT_TRUE(modes.autoCqRunning());
    // One minute and 30 seconds give 1 * 60 + 30 = 90. The value is read straight after the start,
    // before the event loop can count it down.
    EXPECT_EQ(modes.secondsLeft(), 90);
    // The second toggle switches the automatic CQ off again, so that it does not run on into the
    // teardown.
    modes.ToggleAutoCq();
}

TEST(ParametersStation, ContestModeGoesThroughTheContestSwitchAndTakesAutoClearWithIt)
{
    StationPagesFixture f;
    QList<bool> switched;
    // The hook notes the call and then passes it to the contest switch itself, since the settings
    // checked below are changed through that switch.
    f.dialog->hooks().setContestMode = [&](bool on) {
        switched << on;
        f.form->core().contest().switchContestMode(on);
    };
    f.open(TFormParameters::MyStation);
    auto* contest = f.box<QCheckBox>("ContestMode");
    auto* autoClear = f.box<QCheckBox>("AutoClearLogEntry");
    // On comes first because a check box signals a change just when its state differs. Starting
    // with off would change nothing and call no hook.
    for (bool on : { true, false }) {
        SCOPED_TRACE(on);
        contest->setChecked(on);
        EXPECT_EQ(switched.last(), on);
        EXPECT_EQ(f.station.settings.contestActive, on);
        EXPECT_EQ(f.station.settings.autoclearLogEntry, on);
        EXPECT_EQ(autoClear->isChecked(), on);
    }
    // Two changes give two calls: the auto clear box that follows along does not set off the hook
    // a second time.
    EXPECT_EQ(switched.size(), 2);
}

TEST(ParametersStation, PacketControlsSendTheirTncCommands)
{
    // The link is open here, unlike in the tests that look at settings alone, because the bytes
    // sent are compared.
    StationPagesFixture f("PK232", true);
    f.open(TFormParameters::Packet);
    TncDriver& d = f.form->core().tnc();

    struct Case {
        const char* spin;
        int value;
        // Each row names the command that its spin box should send, as a pointer to a const member
        // function that the loop calls on the driver's command set.
        TncScript (TncCommandSet::*op)(const TncContext&, int) const;
    };
    const Case spins[] = {
        { "DefaultUsers", 5, &TncCommandSet::maxUsers },
        { "TimeInterval", 600, &TncCommandSet::beaconInterval },
    };
    for (const Case& c : spins) {
        SCOPED_TRACE(c.spin);
        f.box<QSpinBox>(c.spin)->setValue(c.value);
        // The expected bytes come from the driver's own command set, so the test checks which
        // command goes out with which value and does not repeat the wording for the TNC.
        const QByteArray expected = (d.commands().*c.op)(d.context(), c.value).bytes();
        // An empty script would equal an empty link, and the comparison below would pass with
        // nothing sent.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(f.link.takeWritten(), expected);
    }
    EXPECT_EQ(f.station.settings.defaultUsers, 5);
    EXPECT_EQ(f.station.settings.packetBeaconTime, 600);

    // The mailbox call goes out on Enter, not while it is typed.
    QLineEdit* mailbox = f.box("MyMailboxCallsign");
    ASSERT_TRUE(mailbox->isEnabled());
    f.type(mailbox, "Q1BOX");
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
    EXPECT_TRUE(f.station.settings.myPacketBbsCall.isEmpty());
    QTest::keyClick(mailbox, Qt::Key_Return);
    EXPECT_EQ(f.station.settings.myPacketBbsCall, "Q1BOX");
    // Taking the bytes empties the link's record, so they are kept in a variable for the two
    // checks that follow.
    const QByteArray sent = f.link.takeWritten();
    EXPECT_EQ(sent, d.commands().ownMailboxCall(d.context(), "Q1BOX").bytes());
    EXPECT_TRUE(sent.contains("Q1BOX"));
}

TEST(ParametersStation, MailboxCallIsDisabledWhereTheTncHasNone)
{
    // The MFJ1278 has a selcall but no mailbox call, so the one cannot be concluded from the
    // other.
    for (const char* tnc : { "TNC2", "MFJ1278" }) {
        SCOPED_TRACE(tnc);
        StationPagesFixture f(tnc);
        f.open(TFormParameters::Packet);
        EXPECT_FALSE(f.box("MyMailboxCallsign")->isEnabled());
    }
}

TEST(ParametersStation, BeaconTextGoesOutAsBtextAfterCommandMode)
{
    StationPagesFixture f("PK232", true);
    f.open(TFormParameters::Packet);
    EXPECT_EQ(f.box<QGroupBox>("BeaconTextGroup")->title(), "PK232 Beacon text");
    QLineEdit* beacon = f.box("PacketBeaconText");
    f.type(beacon, "Q1ABC mailbox on");
    EXPECT_EQ(f.station.settings.packetBeaconText, "Q1ABC mailbox on");
    EXPECT_TRUE(f.link.takeWritten().isEmpty()) << "typing only stores";

    QTest::keyClick(beacon, Qt::Key_Return);
    TncDriver& d = f.form->core().tnc();
    // The record is read here and not taken, so it keeps growing and the count at the end covers
    // everything sent since the page was opened.
    EXPECT_EQ(f.link.written, d.commands().cmd(d.context()).bytes()) << "the command mode first, alone";
    // The text follows later from the event loop, which this macro keeps running while it waits. A
    // plain check would look too early.
    QTRY_VERIFY(f.link.written.endsWith("BTEXT Q1ABC mailbox on\r"));
    EXPECT_EQ(f.link.written.count("BTEXT"), 1);
}

TEST(ParametersStation, LookUpAddressesMustBeWebAddresses)
{
    StationPagesFixture f;
    f.open(TFormParameters::Options);
    QLineEdit* lookup = f.box("UrlQslLookup");
    const QString before = f.station.settings.urlQslLookup;
    for (const char* bad :
        { "ftp://example.org/", "file:///etc/passwd", "/etc/passwd", "javascript:alert(1)" }) {
        SCOPED_TRACE(bad);
        f.type(lookup, bad);
        EXPECT_EQ(
            f.problem(TFormParameters::Options, lookup), "Only an http:// or https:// address can be stored");
        EXPECT_EQ(f.station.settings.urlQslLookup, before);
    }
    f.type(lookup, "https://example.org/call?c=");
    EXPECT_TRUE(f.problem(TFormParameters::Options, lookup).isEmpty());
    EXPECT_EQ(f.station.settings.urlQslLookup, "https://example.org/call?c=");
}

TEST(ParametersStation, ElmerPageLoadsTheScriptIntoItsGrid)
{
    StationPagesFixture f;
    ASSERT_TRUE(QDir(f.dir.path()).mkpath("Elmer"));
    const QString script = QDir(f.dir.path()).filePath("Elmer/test.qso");
    // The file is closed when the variable goes out of scope at the end of the lambda, so the text
    // is on disk before the page reads it. A failed assertion leaves the lambda but not the test.
    auto write = [&](const QByteArray& text) {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // The fields are state, next state, repeat, command type, string to match and file. The line
    // starting with # gives no row, hence two rows from three lines.
    write("# greeting robot\n0,1,1,0,hello,HELLO.TXT\n1,2,0,4,name,NAME.TXT\n");
    f.station.settings.elmerConfigurationFile = script;

    // Opening the page loads the script.
    f.open(TFormParameters::Elmer);
    auto* grid = child<QTableWidget>(*f.dialog, "ElmerGrid");
    ASSERT_NE(grid, nullptr);
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(
        header, QStringList({ "State", "String to Match", "File", "Next State", "Command Type", "Repeat" }));
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(grid->rowCount(), 2);
    // The columns stand in another order than the fields of the script. "0,1,1,0,hello,HELLO.TXT"
    // becomes state 0, next state 1, command type 0 and repeat Yes, with the string to match in
    // upper case.
    const QStringList first { "0", "HELLO", "HELLO.TXT", "1", "0", "Yes" };
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(grid->item(0, c)->text(), first[c]) << c;

    // Load reads the file again; Enter in a box of the page presses no button.
    write("0,1,0,0,HELLO,HELLO.TXT\n");
    // The file now holds one line, so a grid that still has two rows proves that Enter did not
    // reach the Load button.
    QTest::keyClick(child<QSpinBox>(*f.dialog, "SpinEditElmerState"), Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 2);
    click(*f.dialog, "ButtonElmerLoad");
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 5)->text(), "No");
}
