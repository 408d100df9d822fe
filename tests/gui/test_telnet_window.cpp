// The telnet window of a main window, against a real node on 127.0.0.1.
#include "ClusterNode.h"
#include "TestSupport.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/ReceiveWindow.h"
#include "dx/gui/TFormInternet.h"
#include "station/TerminalCore.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Brings up a whole main window and takes the telnet window out of it, so that node text runs
// through the real link, the DX table and the status bar. The node is a member of the fixture and
// listens on a port of its own.
struct TelnetWindowFixture : MainWindowFixture, ::testing::Test {
    ClusterNode node;
    TFormInternet* window = nullptr;

    // The settings have to be in place before startUp(), and the window can be looked up only
    // after it. ASSERT needs a function that returns nothing, which a constructor is not.
    void SetUp() override
    {
        station.settings.myCallsign = "Q8DEM";
        station.settings.dxTableClear = false;
        startUp();
        window = form->findChild<TFormInternet*>();
        ASSERT_NE(window, nullptr);
        form->core().dx().telnet().setByeDelay(20);
        ASSERT_TRUE(node.listen());
        window->show();
    }
    TelnetLink& link() { return form->core().dx().telnet(); }
    QPushButton* button(const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void logIn()
    {
        // The port is known once the node listens, so the address is put together here as
        // host:port.
        window->hostBox()->setEditText(QStringLiteral("127.0.0.1:%1").arg(node.port()));
        button("ButtonConnect")->click();
        ASSERT_TRUE(waitUntil([&] { return link().state() == TelnetLink::LoggedIn; }));
    }
    // The last entry is the line still being received, which is how a prompt without a line end
    // can be checked.
    QStringList shownLines() const { return window->display()->toPlainText().split(u'\n'); }
};

TEST_F(TelnetWindowFixture, NodeTextIsShownOnceWithSpotLinesColouredAndTypedKeysEchoedHere)
{
    EXPECT_FALSE(button("ButtonShowDx")->isEnabled());
    logIn();
    EXPECT_TRUE(button("ButtonShowDx")->isEnabled());
    EXPECT_FALSE(button("ButtonConnect")->isEnabled());
    EXPECT_EQ(form->core().statusBar().text[4], QStringLiteral("Connected to DXCluster"));

    // A prompt comes in pieces without a line end, then the rest of its line.
    node.send("Q8DEM de NODE-9 ");
    // Waits for the first piece to appear by itself: an unfinished line must be shown and not held
    // back until its end arrives.
    ASSERT_TRUE(waitUntil([&] { return shownLines().last() == "Q8DEM de NODE-9 "; }));
    node.send(">\r\n");
    const QByteArray spotLine = ClusterNode::spotLine(7, true);
    // The spot follows a prompt on the same line, so its columns start 4 further right and the
    // table must still recognise it.
    node.send("PC> " + spotLine);
    ASSERT_TRUE(waitUntil([&] { return shownLines().contains("Q8DEM de NODE-9 >"); }));
    ASSERT_TRUE(waitUntil([&] { return form->core().dx().table().table().rowCount() == 1; }));
    // The two pieces make one line; showing the finished line again would count two.
    EXPECT_EQ(window->display()->toPlainText().count("NODE-9 >"), 1);

    QTextBlock block = window->display()->document()->firstBlock();
    while (block.isValid() && !block.text().startsWith("PC> DX de"))
        block = block.next();
    ASSERT_TRUE(block.isValid()) << window->display()->toPlainText().toStdString();
    EXPECT_FALSE(block.text().contains(u'\x1b')) << "colour codes reach the display";
    // Gives the text colour at a column from the block's format ranges, each running from start up
    // to but not including start + length. A column in no range gives an invalid colour, which
    // matches none of those expected.
    auto colourAt = [&](int column) {
        for (const QTextLayout::FormatRange& r : block.textFormats())
            if (column >= r.start && column < r.start + r.length)
                return r.format.foreground().color();
        return QColor();
    };
    const ReceiveColours& c = station.settings.colours;
    EXPECT_EQ(colourAt(4), toQColor(c.dxAlertAnnouncer));
    // The 4 is the length of "PC> ": the frequency, at column 16 of the spot, is looked for at 20
    // and the call at 31.
    EXPECT_EQ(colourAt(4 + 16), toQColor(c.dxFrequency));
    EXPECT_EQ(colourAt(4 + 27), toQColor(c.dxCallsign));

    // Typed keys: shown once here, and each goes to the node as it is typed.
    const qsizetype before = node.received().size();
    QTest::keyClicks(window->display(), QStringLiteral("sh/dx"));
    QTest::keyClick(window->display(), Qt::Key_Return);
    // Return goes out as CR LF.
    EXPECT_TRUE(waitUntil([&] { return node.received().mid(before) == "sh/dx\r\n"; }));
    EXPECT_EQ(window->display()->toPlainText().count("sh/dx"), 1);

    // Disconnect: Bye, the buttons as before, DX Active off.
    button("ButtonDisconnect")->click();
    ASSERT_TRUE(waitUntil([&] { return link().state() == TelnetLink::NotConnected; }));
    EXPECT_TRUE(node.received().endsWith("Bye\n"));
    EXPECT_TRUE(button("ButtonConnect")->isEnabled());
    EXPECT_FALSE(station.settings.dxCheck);
}

TEST_F(TelnetWindowFixture, CommandsBeforeTheLoginSayNotConnected)
{
    window->hostBox()->setEditText(QStringLiteral("127.0.0.1:%1").arg(node.port()));
    // Set before connecting, since the node sends it to start the login.
    node.greeting = "login: "; // no login trigger: the link stays at "connected"
    button("ButtonConnect")->click();
    ASSERT_TRUE(waitUntil([&] { return link().state() == TelnetLink::Connecting; }));
    EXPECT_EQ(form->core().statusBar().text[4], QStringLiteral("Connecting to DXCluster"));
    const qsizetype before = node.received().size();
    button("ButtonShowDx")->click();
    EXPECT_EQ(prompter.texts().value(0), QStringLiteral("You are not connected"));
    // Refusing has to mean that nothing reaches the node, not just that a message is shown.
    EXPECT_TRUE(node.received().mid(before).isEmpty());
    // Set by hand to logged in, the command goes out.
    window->action(QStringLiteral("Tools/Set Connected"))->trigger();
    button("ButtonShowDx")->click();
    // The button's command ends in a bare LF, unlike a line typed in the display.
    EXPECT_TRUE(waitUntil([&] { return node.received().mid(before) == "SH/DX\n"; }));
}

} // namespace
