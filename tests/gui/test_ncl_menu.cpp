// The main window's NC/L menu: what it enables and what each word sends.
#include "core/LinkState.h"
#include "station/TerminalCore.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Each test starts with the link open and its log empty: SetUp drains whatever startUp wrote, so a
// later takeWritten returns only what the test itself caused.
struct NclMenuFixture : MainWindowFixture, ::testing::Test {
    void SetUp() override
    {
        // The name has to be in the settings before startUp, so that the window already starts
        // with it.
        station.settings.tncName = "TNC2";
        startUp();
        link.open_ = true;
        link.takeWritten();
    }
    QAction* item(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }
    void openMenu()
    {
        QMenu* menu = form->findChild<QMenu*>(QStringLiteral("NCL1"));
        ASSERT_NE(menu, nullptr);
        // Emitting the signal by hand runs the menu's refresh without popping it up. A changed
        // linkState is therefore followed by another openMenu before the items are checked.
        Q_EMIT menu->aboutToShow();
    }
};

TEST_F(NclMenuFixture, QraNeedsNoLinkAndTheOtherWordsNeedOne)
{
    openMenu();
    EXPECT_TRUE(item("QRA1")->isEnabled());
    EXPECT_FALSE(item("QTR1")->isEnabled());
    station.linkState = LinkState::Connected;
    openMenu();
    EXPECT_FALSE(item("QRA1")->isEnabled());
    EXPECT_TRUE(item("QSP1")->isEnabled());
}

TEST_F(NclMenuFixture, EachWordGoesOutAsALine)
{
    station.linkState = LinkState::Connected;
    struct Case {
        const char* item;
        const char* sent;
    };
    const Case cases[] = {
        { "QIC1", ":QIC:\r" },
        { "QTR1", ":QTR:\r" },
        { "QMH1", ":QMH:\r" },
        { "QSM1", ":QSM:\r" },
        { "QRT1", ":QRT:\r" },
    };
    for (const Case& c : cases) {
        item(c.item)->trigger();
        EXPECT_EQ(link.takeWritten(), c.sent) << c.item;
    }
    // The call asked for goes out in capitals; cancelled, nothing goes.
    prompter.inputAnswers = { QStringLiteral("q3xyz"), std::nullopt };
    item("QSP1")->trigger();
    EXPECT_EQ(link.takeWritten(), ":QSP: Q3XYZ\r");
    // This second trigger uses up the nullopt answer. An empty log shows that not even a bare
    // ":QSP:" line goes out.
    item("QSP1")->trigger();
    EXPECT_TRUE(link.takeWritten().isEmpty());
}

} // namespace
