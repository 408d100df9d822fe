// The contest window offscreen, inside a started main window.
#include "auto/gui/TFormMacro.h"
#include "contest/ContestLogger.h"
#include "contest/gui/TFormContest.h"
#include "log/LogTable.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so no test gets the window object, box contents
// or counters of the one before. The tests reach the widgets by object name and the logged data
// through the core's log book.
struct ContestWindowFixture : MainWindowFixture, ::testing::Test {
    ContestWindowFixture()
    {
        startUp();
        // The window is opened through its menu action, which exists only on the main window's
        // form, so startUp() comes first. If the action is not found, nothing is triggered and the
        // visibility check in the first test reports it.
        QAction* show = form->findChild<QAction*>(QStringLiteral("FeaturesContestQuickQSO"));
        if (show)
            show->trigger();
    }
    TFormContest* window() { return form->contestWindow(); }
    template <class T> T* child(const char* name)
    {
        // The result is null unless both the name and the type T match. The callers use it without
        // a check, so a renamed widget or a changed class has to be followed here too.
        return window()->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* box) { return child<QComboBox>(box)->lineEdit(); }
    void type(const char* box, const QString& text)
    {
        // Selecting first makes the typed keys replace the old text. Real key events also run the
        // box's own input handling, on which the upper case checks below depend.
        edit(box)->selectAll();
        QTest::keyClicks(edit(box), text);
    }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    LogBook& book() { return form->core().log().book(); }
};

} // namespace

TEST_F(ContestWindowFixture, OpensOnTopWithItsHints)
{
    ASSERT_TRUE(window() && window()->isVisible());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Quick QSO"));
    EXPECT_TRUE(form->macroWindow()->isVisible()) << "packet: the macro buttons come along";
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(child<QPushButton>("DX")->isVisible()) << "no telnet link";

    struct Hint {
        const char* name;
        const char* hint;
    };
    for (const Hint& h :
        { Hint { "IncomingCounter", "Incoming QSO Counter" }, Hint { "Information", "Incoming information" },
            Hint { "OwnCounter", "My QSO Counter" }, Hint { "MessageIndex", "Select outgoing message" },
            Hint { "ContestText", "Contest Text, double click to send" },
            Hint { "LineOfText", "Double click to transmit and store line of text" },
            Hint { "LogAutoSearch", "Auto duplicate check" },
            Hint { "ExchangeQsoNumber", "Exchange QSO numbers" },
            Hint { "DxSpotRprt", "Automatically adds the report to the spot to the DX cluster" },
            Hint { "Band", "Band override" }, Hint { "Power", "Power overrride" } }) {
        // The rows mix spin boxes, combo boxes, check boxes and others, so the lookup uses their
        // common base class. ASSERT stops before a null pointer is used.
        QWidget* w = window()->findChild<QWidget*>(QString::fromLatin1(h.name));
        ASSERT_TRUE(w) << h.name;
        EXPECT_EQ(w->toolTip(), QString::fromLatin1(h.hint)) << h.name;
    }

    // "Stay on Top": box and menu in step.
    QCheckBox* onTop = child<QCheckBox>("StayOnTop");
    QAction* menu = window()->action(QStringLiteral("Configure/Stay on Top"));
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(menu->isChecked());
    onTop->click();
    EXPECT_FALSE(window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(menu->isChecked());
    // Qt hides a widget when its window flags are changed, so the window must be shown again after
    // the toggle.
    EXPECT_TRUE(window()->isVisible());
    menu->trigger();
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowStaysOnTopHint);

    // The presets are run one after the other so that the second has to undo the first: WPX leaves
    // MultipleBands checked, Sweepstakes clears it.
    window()->action(QStringLiteral("Configure/WPX"))->trigger();
    EXPECT_TRUE(window()->action(QStringLiteral("Configure/WPX"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>("MultipleBands")->isChecked());
    window()->action(QStringLiteral("Configure/ARRL Sweepstakes"))->trigger();
    EXPECT_FALSE(child<QCheckBox>("MultipleBands")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("ExchangeQsoNumber")->isChecked());
}

TEST_F(ContestWindowFixture, LogsAContestQsoFromTheBoxes)
{
    child<QCheckBox>("ContestMode")->click();
    // The path is read after the click because contest mode switches the log book to another file.
    const QString contestLog = book().openPath();
    EXPECT_TRUE(contestLog.endsWith(QStringLiteral("contest.dbf")));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Contest Logbook: ") + contestLog);
    EXPECT_TRUE(child<QSpinBox>("IncomingCounter")->isVisible());
    EXPECT_TRUE(child<QCheckBox>("LogAutoSearch")->isChecked());

    // CALLSIGN is still empty, so this click only brings the prompt. The row count of 1 further
    // down also shows that it stored nothing.
    click("LogQSO");
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Enter Callsign"));

    type("CALLSIGN", QStringLiteral("w1aw"));
    EXPECT_EQ(edit("CALLSIGN")->text(), QStringLiteral("W1AW"));
    EXPECT_EQ(edit("IncomingReport")->text(), QStringLiteral("599"));
    child<QSpinBox>("IncomingCounter")->setValue(42);
    type("Information", QStringLiteral("ca"));
    EXPECT_EQ(edit("Information")->text(), QStringLiteral("CA")) << "Report Caps";
    type("Band", QStringLiteral("40"));
    click("LogQSO");

    ASSERT_EQ(book().rowCount(), 1);
    // last() has to select the record before value() can read it. The values are trimmed because
    // DBF character fields are padded with blanks.
    auto& t = book().table();
    ASSERT_TRUE(t.last());
    EXPECT_EQ(t.value(logtable::Call).trimmed(), "W1AW");
    EXPECT_EQ(t.value(logtable::Band).trimmed(), "40");
    // The comment joins own number, incoming number and information: 1 and 42 are padded to three
    // digits, giving 001-042-CA. The own counter then moves on to 2.
    EXPECT_EQ(t.value(logtable::Comments).trimmed(), "001-042-CA");
    EXPECT_EQ(child<QSpinBox>("OwnCounter")->value(), 2);
    // Contest mode clears the entry after each QSO.
    EXPECT_TRUE(edit("CALLSIGN")->text().isEmpty());
    EXPECT_TRUE(edit("Information")->text().isEmpty());
    EXPECT_EQ(child<QSpinBox>("IncomingCounter")->value(), 0);

    child<QCheckBox>("ContestMode")->click();
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Quick QSO"));
    EXPECT_FALSE(child<QSpinBox>("OwnCounter")->isVisible());
    EXPECT_FALSE(child<QCheckBox>("ExchangeQsoNumber")->isVisible());
}

TEST_F(ContestWindowFixture, OutgoingTextsAndTheirIndex)
{
    ContestLogger& logger = form->core().contest();
    type("ContestText", QStringLiteral("CQ TEST ##"));
    // Return is enough to store a text, and the ## stays in it as typed.
    QTest::keyClick(edit("ContestText"), Qt::Key_Return);
    EXPECT_EQ(logger.texts(), QStringList { "CQ TEST ##" });
    type("ContestText", QStringLiteral("TU 5NN ##"));
    QPushButton* tx = child<QPushButton>("TXOutgoing");
    // Only a change of the button is checked, so the state before the double click must be kept
    // for comparison.
    const bool pressed = tx->isChecked();
    QTest::mouseDClick(edit("ContestText"), Qt::LeftButton);
    EXPECT_NE(tx->isChecked(), pressed) << "each send changes the button's state";
    EXPECT_EQ(logger.texts(), (QStringList { "CQ TEST ##", "TU 5NN ##" }));
    // The index counts from 0, so the second stored text has index 1.
    EXPECT_EQ(child<QSpinBox>("MessageIndex")->value(), 1);

    child<QSpinBox>("MessageIndex")->setValue(0);
    EXPECT_EQ(edit("ContestText")->text(), QStringLiteral("CQ TEST ##"));
    // Only indexes 0 and 1 hold texts. Choosing 5 must empty the box instead of leaving the
    // earlier text in it.
    child<QSpinBox>("MessageIndex")->setValue(5);
    EXPECT_TRUE(edit("ContestText")->text().isEmpty());

    type("LineOfText", QStringLiteral("tnx fer QSO"));
    QTest::keyClick(edit("LineOfText"), Qt::Key_Return);
    // These lines have a history of their own, apart from the contest texts.
    EXPECT_EQ(logger.lineHistory(), QStringList { "tnx fer QSO" });
    EXPECT_EQ(child<QComboBox>("LineOfText")->count(), 1);
}
