/*
 * Drives the main window and the windows it owns with a false TNC link, a clock the test sets and
 * a prompter that records its messages instead of showing them. Received text goes in through
 * core().bytesReceived() and is read back from the receive window; keys, menus and buttons are
 * judged by what arrives in link.written. Start-up and shut-down advance by calls of
 * lifecycle().tick(), so a test that depends on a phase has to tick first. For the tests of window
 * positions a second fixture feeds in a stored configuration and catches what the shut-down
 * writes. The closing test works on the real message box prompter, without a main window.
 */
#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/FindDialog.h"
#include "core/gui/ReceiveWindow.h"
#include "core/gui/TFormEdit.h"
#include "core/gui/TransmitWindow.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
struct Fixture : TemporaryStationDir, StationFixture {
    // Declared before the form, which is given a reference to it: the form is destroyed first and
    // can use the link to its end.
    FakeTncLink link { false };
    bool terminated = false;
    std::unique_ptr<TFormMain> form;
    Fixture()
        : Fixture(TFormMain::Services {})
    {
    }
    explicit Fixture(TFormMain::Services s)
    {
        station.stationDir = dir.path();
        // A fixed time, so that texts made from the clock can be compared literally; here the time
        // panel reads "09:30 UTC".
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        // Replaces whatever the caller put into this service: ending the program becomes a flag,
        // and the test process goes on.
        s.terminate = [this] { terminated = true; };
        form = std::make_unique<TFormMain>(station, link, s);
    }
};
} // namespace

TEST(MainWindow, LaidOutWithTheNamedControls)
{
    Fixture f;
    for (const char* name : { "Richedit1", "Memo1", "Splitter1", "StatusBar1", "ToolBar1", "ToolBar2",
             "GroupBox1", "Notebook2", "ComboBoxcall", "PanelRTTY" }) {
        EXPECT_NE(f.form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    auto* notebook = f.form->findChild<QStackedWidget*>(QStringLiteral("Notebook2"));
    EXPECT_EQ(notebook->count(), 9);
    EXPECT_EQ(notebook->currentIndex(), 7);
    EXPECT_EQ(notebook->widget(3)->objectName(), "Morse (CW)");
    // Width and first text belong together by index. Before the first tick the panels hold these
    // names; the ticks replace them with real states.
    const int widths[] = { 80, 66, 90, 180, 180, 30, 50 };
    const char* texts[] = { "Time", "Comport", "Mode String", "Connect State", "BBS Cluster", "ELM", "RSX" };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.form->statusPanel(i)->width(), widths[i]);
        EXPECT_EQ(f.form->statusPanel(i)->text(), texts[i]);
    }
    EXPECT_EQ(f.form->windowTitle(), "Q8AAA's Hal-Vix Version 4.01");
    // The form has not been shown, so isVisible() would be false for each child. isHidden() tells
    // whether the panel itself was hidden.
    EXPECT_TRUE(f.form->findChild<QWidget*>(QStringLiteral("PanelRTTY"))->isHidden());
}

TEST(MainWindow, TicksStartUpThenRefreshTheStatusBar)
{
    Fixture f;
    // Four ticks bring the start-up to phase 4, the running state; the panels are read after that.
    for (int i = 0; i < 4; ++i)
        f.form->lifecycle().tick();
    EXPECT_EQ(f.form->lifecycle().runPhase(), 4);
    EXPECT_EQ(f.form->statusPanel(0)->text(), "09:30 UTC");
    EXPECT_EQ(f.form->statusPanel(1)->text(), "OFF LINE");
    EXPECT_EQ(f.form->statusPanel(2)->text(), "Packet VHF");
    EXPECT_EQ(f.form->statusPanel(3)->text(), "Monitoring Radio Channel");
    // 09:30:00 and 61 seconds make 09:31:01, so the minute changes. The panel follows at the next
    // tick, not when the clock moves.
    f.clock.advanceMs(61 * 1000);
    f.form->lifecycle().tick();
    EXPECT_EQ(f.form->statusPanel(0)->text(), "09:31 UTC");
    // The panel collects letters: "R" by itself, with "Q" added for automatic QSY and "C" for
    // contest mode.
    EXPECT_EQ(f.form->statusPanel(StatusBarTexts::Elm)->text(), "R");
    f.station.settings.automaticQsyOnDxAlert = true;
    f.station.settings.contestActive = true;
    f.form->lifecycle().tick();
    EXPECT_EQ(f.form->statusPanel(StatusBarTexts::Elm)->text(), "RQC") << "automatic QSY, contest mode";
}

TEST(MainWindow, ReceivedTextIsShownLineByLineWithEmphasisOnStarLines)
{
    Fixture f;
    // Two things at once: CR and LF together must make one line break, not two, and the last piece
    // must show although its line has not ended.
    f.form->core().bytesReceived("hello\r\n*** CONNECTED to W1AW\r\npart");
    ReceiveWindow* rx = f.form->receiveWindow();
    QStringList lines;
    for (QTextBlock b = rx->document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    EXPECT_EQ(lines, (QStringList { "hello", "*** CONNECTED to W1AW", "part" }));
    const QTextBlock star = rx->document()->findBlockByNumber(1);
    const QColor emphasis = toQColor(f.station.settings.colours.emphasis);
    // The colour is read from the first run of text in the line, and the plain line above must not
    // have it.
    EXPECT_EQ(star.begin().fragment().charFormat().foreground().color(), emphasis);
    const QTextBlock plain = rx->document()->findBlockByNumber(0);
    EXPECT_NE(plain.begin().fragment().charFormat().foreground().color(), emphasis);
}

TEST(MainWindow, TypedKeysGoToTheTncAsTyped)
{
    Fixture f;
    // Sets the open flag directly, without the steps of opening a port, so that written holds
    // nothing but the keys.
    f.link.open_ = true;
    QTest::keyClicks(f.form->transmitWindow(), QStringLiteral("cq"));
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_Return);
    // Return goes to the TNC as a carriage return, while the transmit window shows it as a line
    // break.
    EXPECT_EQ(f.link.written, "cq\r");
    EXPECT_EQ(f.form->transmitWindow()->toPlainText(), "cq\n");
}

TEST(MainWindow, ExitAsksAndNoLeavesEverythingRunning)
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.form->lifecycle().tick();
    // Queued before close(), which asks at once. The refusal must leave the running phase as it
    // was.
    f.prompter.confirmAnswers = { false };
    f.form->close();
    EXPECT_EQ(f.prompter.questions, QStringList { "Are you sure ?" });
    EXPECT_EQ(f.form->lifecycle().runPhase(), 4);
    f.prompter.confirmAnswers = { true };
    f.form->exitCommand();
    // Consent moves the phase to 99 immediately, but the program does not end yet: terminate is
    // reached during the ticks that follow.
    EXPECT_EQ(f.form->lifecycle().runPhase(), 99);
    EXPECT_EQ(f.form->statusPanel(3)->text(), "Shutting Down, please wait");
    for (int i = 0; i < 3; ++i)
        f.form->lifecycle().tick();
    EXPECT_TRUE(f.terminated);
}

TEST(MainWindow, FindSelectsHitsAndSaysWhenThereIsNoneLeft)
{
    Fixture f;
    // The positions expected below come from this text. "w1aw" starts at 6 in "cq de w1aw"; that
    // line is 10 characters long and its break is character 10, so "W1AW" starts at 11 and "again"
    // at 16.
    f.form->core().bytesReceived("cq de w1aw\rW1AW again\r");
    f.form->findChild<QAction*>(QStringLiteral("Find1"))->trigger();
    auto* dialog = f.form->findChild<FindDialog*>(QStringLiteral("FindDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Find");
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"));
    auto* matchCase = dialog->findChild<QCheckBox*>(QStringLiteral("MatchCase"));
    auto* findNext = dialog->findChild<QPushButton*>(QStringLiteral("FindNext"));
    ASSERT_TRUE(text && matchCase && findNext);

    constexpr int kNotFound = -1;
    struct Step {
        const char* text;
        bool matchCase;
        int selectionStart;
    };
    // The steps build on each other, as each search goes on from the hit before. With matching
    // case, "W1AW" passes over the small letters at 6 and finds 11 first.
    const Step steps[] = {
        { "w1aw", false, 6 },
        { "w1aw", false, 11 },
        { "w1aw", false, kNotFound },
        { "w1aw", false, 6 }, // a miss starts again from the top
        { "again", false, 16 },
        { "W1AW", true, 11 },
        { "W1AW", true, kNotFound },
    };
    for (const Step& step : steps) {
        text->setText(QString::fromLatin1(step.text));
        matchCase->setChecked(step.matchCase);
        // Taken before the click, so that each step counts its own message: a miss adds exactly
        // one, a hit none.
        const size_t shown = f.prompter.shown.size();
        findNext->click();
        if (step.selectionStart == kNotFound) {
            EXPECT_EQ(f.prompter.shown.size(), shown + 1) << step.text;
        } else {
            EXPECT_EQ(f.prompter.shown.size(), shown) << step.text;
            EXPECT_EQ(f.form->receiveWindow()->textCursor().selectionStart(), step.selectionStart)
                << step.text;
        }
    }
    EXPECT_EQ(f.prompter.texts(), QStringList({ "\"w1aw\" not found", "\"W1AW\" not found" }));

    // Changing the text or the case option, even back again, restarts from the top.
    matchCase->setChecked(false);
    text->setText(QStringLiteral("w1aw"));
    findNext->click();
    // The search stands on the hit at 6, so going on would give 11. Changing the text to "w1a" and
    // back must bring it to 6 again.
    text->setText(QStringLiteral("w1a"));
    text->setText(QStringLiteral("w1aw"));
    findNext->click();
    EXPECT_EQ(f.form->receiveWindow()->textCursor().selectionStart(), 6);
    // The same with the option: switched on and off again it has its old value, yet the search
    // must start over.
    matchCase->setChecked(true);
    matchCase->setChecked(false);
    findNext->click();
    EXPECT_EQ(f.form->receiveWindow()->textCursor().selectionStart(), 6);
}

TEST(MainWindow, ToolsOfferPrinterSetupAndTheMixerSaysWhenItIsMissing)
{
    Fixture f;
    auto* printerSetup = f.form->findChild<QAction*>(QStringLiteral("PrinterSetup1"));
    ASSERT_NE(printerSetup, nullptr);
    EXPECT_EQ(printerSetup->text(), "Printer Setup");

    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    // With an empty directory as the whole PATH, the mixer cannot be found even on a machine that
    // has it installed.
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    for (const char* name : { "AdjustReceiveLevel1", "AdjustTransmitLevel1" })
        f.form->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    // The environment belongs to the whole process, so the old value is put back before the checks
    // and the tests that follow.
    qputenv("PATH", oldPath);
    const QString missing
        = QStringLiteral("The volume control pavucontrol is not installed (Debian package pavucontrol).");
    // Two messages, one for each of the two menu items.
    EXPECT_EQ(f.prompter.texts(), QStringList({ missing, missing }));
}

#include "tnc/gui/ModePages.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

TEST(MainWindow, ModesMenuSwitchesPagesStatusAndTnc)
{
    Fixture f;
    f.station.settings.comPort = 1;
    f.station.settings.terminalCrLfDelay = 0;
    f.station.settings.tncName = "PK232";
    // Without an argument the model is taken from settings.tncName, so the name has to be set
    // first.
    f.form->SetTncModel();
    f.link.open_ = true;
    f.form->modeAction("Baudot")->trigger();
    EXPECT_EQ(f.station.commMode, CommMode::Baudot);
    EXPECT_TRUE(f.form->modeAction("Baudot")->isChecked());
    EXPECT_EQ(f.form->modePages()->currentIndex(), ModePages::Baudot);
    EXPECT_FALSE(f.form->modePages()->rttyPanel()->isHidden());
    EXPECT_EQ(f.form->statusPanel(2)->text(), "Baudot");
    EXPECT_EQ(f.form->toolButton("Disc")->text(), "RX >");
    EXPECT_TRUE(f.form->toolButton("CW ID")->isVisible()) << "PK-232 in Baudot";
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow:
    // "\x03BA" would read B and A as part of the number. The comparison starts at the first byte,
    // so nothing may have been sent before the mode change.
    EXPECT_TRUE(f.link.written.startsWith("\x03"
                                          "BAUDOT\r"));

    // Emptied so that the comparison below starts with the commands of the second mode change.
    f.link.written.clear();
    f.form->modeAction("Packet VHF")->trigger();
    EXPECT_EQ(f.form->modePages()->currentIndex(), ModePages::Packet);
    EXPECT_EQ(f.form->toolButton("Disc")->text(), "Disc");
    EXPECT_TRUE(f.form->modePages()->rttyPanel()->isHidden());
    // No split is needed here, as P is not a hex digit and ends the escape.
    EXPECT_TRUE(f.link.written.startsWith("\x03PACKET\r|A\r"));
}

TEST(MainWindow, ModelChoiceAdjustsMenusAndTheCwList)
{
    Fixture f;
    f.form->SetTncModel(TncModel::TNC2);
    EXPECT_FALSE(f.form->modeAction("Baudot")->isEnabled());
    EXPECT_TRUE(f.form->modeAction("Packet HF")->isEnabled());
    // The second argument also stores the model's name in the settings, which the next line
    // checks.
    f.form->SetTncModel(TncModel::KAM, true);
    EXPECT_EQ(f.station.settings.tncName, "KAM");
    EXPECT_TRUE(f.form->modeAction("Baudot")->isEnabled());
    EXPECT_TRUE(f.form->modeAction("GTOR")->isVisible());
    EXPECT_FALSE(f.form->modeAction("Signal")->isVisible());
    auto* list = f.form->findChild<QListWidget*>(QStringLiteral("ListBoxCW"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 8);

    // What one model hides must come back with the next, so the same two buttons are checked again
    // after the change to the PK-232.
    f.form->SetTncModel(TncModel::MFJ1278);
    EXPECT_FALSE(f.form->toolButton("Auto CQ")->isVisible());
    EXPECT_FALSE(f.form->toolButton("Disc")->isVisible());
    f.form->SetTncModel(TncModel::PK232);
    EXPECT_TRUE(f.form->toolButton("Auto CQ")->isVisible()) << "shown again for another model";
    EXPECT_TRUE(f.form->toolButton("Disc")->isVisible());
}

TEST(MainWindow, OpeningTheModesMenuOnAKamInRttyLeavesTheHfMode)
{
    Fixture f;
    f.station.settings.comPort = 1;
    f.station.settings.terminalCrLfDelay = 0;
    f.form->SetTncModel(TncModel::KAM);
    // Set directly and not through the menu, so that no mode commands are sent and written holds
    // just what opening the menu causes.
    f.station.commMode = CommMode::Baudot;
    f.link.open_ = true;
    auto* menu = f.form->findChild<QMenu*>(QStringLiteral("Modes1"));
    ASSERT_NE(menu, nullptr);
    // Emitting the signal runs what is connected to the opening of the menu without putting a
    // popup on the screen.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(f.link.written, "\x03X\r");
}

TEST(MainWindow, EscapeReceivesAndEndHandsOver)
{
    Fixture f;
    f.station.settings.terminalCrLfDelay = 0;
    f.form->SetTncModel(TncModel::PK232);
    f.link.open_ = true;
    f.station.currentCall = "W1AW";
    f.station.settings.myCallsign = "Q8DEM";
    // The signal brings its own leading space. The line is a space, the other call, " DE ", the
    // own call twice with two spaces between, then this text and a carriage return.
    f.station.overSignal = " =>";
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_End);
    EXPECT_EQ(f.link.written, " W1AW DE Q8DEM  Q8DEM =>\r");
    f.link.written.clear();
    // Pressed in the receive window this time: Escape must work there too, not just where the
    // operator types.
    QTest::keyClick(f.form->receiveWindow(), Qt::Key_Escape);
    // Split before the D for the same reason as in the modes test: D is a hex digit and would be
    // read into the escape. T is none, so "\x03T" can stay together.
    EXPECT_EQ(f.link.written,
        "\x03TC\r\x03"
        "D");
}

#include "auto/gui/WatchedCallsPanel.h"
#include "media/EventSounds.h"

#include <QToolButton>

TEST(MainWindow, AClickCapturesTheCallsignUnderThePointer)
{
    Fixture f;
    // The window is given a size, shown and its events processed, because the places of the
    // characters asked for below need a finished layout.
    f.form->resize(900, 700);
    f.form->show();
    f.form->core().bytesReceived("de W1AW>CQ hello\r\nsecond line\r\n");
    QCoreApplication::processEvents();
    f.station.settings.automaticQsyOnDxAlert = true;
    QTest::mouseClick(f.form->receiveWindow()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f.station.settings.automaticQsyOnDxAlert)
        << "any click in the receive window ends automatic QSY";
    ReceiveWindow* rx = f.form->receiveWindow();
    QTextCursor c(rx->document());
    // In "de W1AW>CQ hello" the call covers characters 3 to 6 and position 5 lies before its
    // second letter, A. The capture has to reach out both ways and stop at the space and at ">".
    c.setPosition(5); // inside "W1AW"
    const QRect r = rx->cursorRect(c);
    f.form->captureCallAt(QPoint(r.left() + 2, r.center().y()));
    EXPECT_EQ(f.station.currentCall, "W1AW");
    EXPECT_EQ(f.form->callBox()->currentText(), "W1AW");

    f.station.currentCall.clear();
    c.setPosition(16); // end of the first line
    const QRect end = rx->cursorRect(c);
    // 200 pixels to the right of the last character, at the height of the same line. The nearest
    // text position is still the line's end, so the capture must notice that the point is off the
    // text.
    f.form->captureCallAt(QPoint(end.right() + 200, end.center().y()));
    EXPECT_TRUE(f.station.currentCall.isEmpty()) << "past the end of the text nothing is captured";
}

TEST(MainWindow, WatchedCallBoxesArmTheirSmileys)
{
    Fixture f;
    WatchedCallsPanel* w = f.form->watchedCalls();
    // Given in small letters and stored in capitals, the way it has to match the calls that are
    // received.
    w->applyAlertCall(QStringLiteral("w1aw"));
    EXPECT_EQ(f.station.settings.alertCall, "W1AW");
    EXPECT_FALSE(w->alertSmiley()->isHidden());
    // Visible but disabled means waiting; hearing the call enables the smiley, and a click on it
    // puts it away.
    EXPECT_FALSE(w->alertSmiley()->isEnabled()) << "armed, waiting";
    f.form->core().bytesReceived("W1AW*>CQ <UI>:\r\n");
    EXPECT_TRUE(w->alertSmiley()->isEnabled()) << "heard";
    w->alertSmiley()->click();
    EXPECT_TRUE(w->alertSmiley()->isHidden());
    // The same call again, now in capitals: the history compares the stored form and keeps one
    // entry.
    w->applyAlertCall(QStringLiteral("W1AW"));
    EXPECT_EQ(w->alertBox()->count(), 1) << "not twice in the history";
}

TEST(MainWindow, SoundToggleShowsItsState)
{
    Fixture f;
    f.form->toolButton("Sound")->trigger();
    EXPECT_TRUE(f.station.settings.soundsActive);
    EXPECT_TRUE(f.form->toolButton("Sound")->isChecked());
    // With sounds on, a file that does not exist raises no message. With sounds off, below, the
    // same call reports that they are inhibited.
    f.form->sounds().PlaySoundOrWarn(QStringLiteral("sounds\\none.mp3"));
    EXPECT_TRUE(f.prompter.shown.empty()) << "a missing file is skipped silently";
    f.form->toolButton("Sound")->trigger();
    f.form->sounds().PlaySoundOrWarn(QStringLiteral("sounds\\none.mp3"));
    EXPECT_EQ(f.prompter.texts(), QStringList { "Sounds are Inhibited" });
}

#include "auto/gui/TFormMacro.h"

#include <QPushButton>

TEST(MacroWindow, ButtonsSendExpandedTextAndAMissingFileSendsNothing)
{
    Fixture f;
    QFile mac(f.dir.filePath(QStringLiteral("halvix.mac")));
    ASSERT_TRUE(mac.open(QIODevice::WriteOnly));
    // #2 becomes the own callsign and #F names a file to send. Macro 1 therefore goes out as "CQ
    // Q8DEM Q8DEM ", with two carriage returns where #L stood.
    mac.write("[Macro 1]\nCaption=CQ\nText=CQ #2 #2 #L\n[Macro 2]\nCaption=File\nText=#F nothere.txt\n");
    mac.close();
    f.station.settings.myCallsign = "Q8DEM";
    f.station.settings.terminalCrLfDelay = 0;
    f.form->SetTncModel(TncModel::PK232);
    f.station.commMode = CommMode::Baudot;
    f.link.open_ = true;
    TFormMacro* m = f.form->macroWindow();
    m->LoadMacros();
    EXPECT_EQ(m->button(0)->text(), "CQ");
    // Buttons count from 0 and macros from 1. The file has no third macro, so button 2 carries its
    // default caption.
    EXPECT_EQ(m->button(2)->text(), "Macro 3");
    m->clickButton(0);
    EXPECT_TRUE(f.link.written.contains("CQ Q8DEM Q8DEM \r\r"));
    f.link.written.clear();
    m->clickButton(1);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.prompter.texts(), QStringList { "nothere.txt does not exist" });

    mac.open(QIODevice::WriteOnly);
    // The length is given because the text begins with a zero byte, where a plain string would
    // end. Three bytes and the eight of " garbage" make 11.
    mac.write(QByteArray("\x00\x01\x02 garbage", 11));
    mac.close();
    m->LoadMacros();
    EXPECT_EQ(f.prompter.texts().last(), "Error opening Macro file");
    EXPECT_EQ(m->button(0)->text(), "CQ") << "the buttons keep what was loaded";
}

TEST(MainWindow, ClosingWithAnEditedCallBoxInFocusDoesNotReachTheGoneCore)
{
    Fixture f;
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    f.form->callBox()->setFocus();
    // Setting the text does not emit editingFinished; that waits for the loss of focus, which here
    // comes with the destruction of the window.
    f.form->callBox()->lineEdit()->setText(QStringLiteral("G4ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->callBox()->lineEdit()->hasFocus(); }, 2000));
    // The box loses its focus while the window is torn down: its
    // editingFinished must find nothing freed.
    f.form.reset();
    // Getting here without a crash is the result; there is no value left to compare.
    SUCCEED();
}

TEST(MainWindow, ClipboardKeysInTheTransmitWindowRunTheMenuNotControlCharacters)
{
    Fixture f;
    f.link.open({});
    f.form->show();
    f.form->core().bytesReceived("W1AW de K1ABC\r\n");
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree \u20ac!"));
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_V, Qt::ControlModifier);
    // CR LF and a lone LF each become a single carriage return. The euro sign is left out and the
    // text around it is still sent.
    EXPECT_EQ(f.link.takeWritten(), "one\rtwo\rthree !");
    EXPECT_EQ(f.form->receiveWindow()->toPlainText().count(QStringLiteral("not sent")), 1)
        << "one notice for the character left out";

    // The selection lies in the receive window while the key goes to the transmit window: copying
    // must take the selected text from there.
    f.form->receiveWindow()->selectAll();
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(f.link.takeWritten().isEmpty()) << "no Ctrl-C reaches the TNC";
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("W1AW de K1ABC")));
}

TEST(MainWindow, ACommandEchoStartsOnItsOwnLine)
{
    Fixture f;
    f.station.settings.terminalCrLfDelay = 0;
    f.link.open({});
    f.form->show();
    QTest::keyClicks(f.form->transmitWindow(), QStringLiteral("hello sam"));
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_Escape); // Receive: flush, then the receive command
    const QStringList lines = f.form->transmitWindow()->toPlainText().split(QLatin1Char('\n'));
    // Ends the test when there is a single line, as lines[1] is read below.
    ASSERT_GE(lines.size(), 2) << f.form->transmitWindow()->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "hello sam");
    EXPECT_FALSE(lines[1].startsWith(QStringLiteral("hello"))) << lines[1].toStdString();
    // Text sent after a command without a line end starts afresh too.
    f.form->core().transmitter().SendLine("[HVX]4.01R>");
    // Looked for as a whole line, so the text fails the test if it is stuck to the command before
    // it.
    EXPECT_TRUE(f.form->transmitWindow()->toPlainText().split(QLatin1Char('\n')).contains("[HVX]4.01R>"))
        << f.form->transmitWindow()->toPlainText().toStdString();
}

TEST(MacroWindow, ASwitchToAModeWithoutAMacroFileEmptiesTheButtonsAndSaysSo)
{
    Fixture f;
    QFile mac(f.dir.filePath(QStringLiteral("packet.mac")));
    ASSERT_TRUE(mac.open(QIODevice::WriteOnly));
    mac.write("[Macro 1]\nCaption=CQ\nHint=Calls CQ\nText=CQ CQ de #2\n");
    mac.close();
    f.station.settings.terminalCrLfDelay = 0;
    f.station.settings.tncName = "PK232";
    f.form->SetTncModel();
    // With this setting each mode looks for a macro file of its own: packet.mac for Packet VHF,
    // baudot.mac for Baudot. The fallback is halvix.mac.
    f.station.settings.separateModeCqBrgFiles = true;
    f.form->modeAction("Packet VHF")->trigger();
    TFormMacro* m = f.form->macroWindow();
    m->show();
    ASSERT_EQ(m->button(0)->text(), "CQ");

    // No baudot.mac and no halvix.mac: nothing the buttons could send.
    f.form->modeAction("Baudot")->trigger();
    EXPECT_EQ(m->windowTitle(), "halvix.mac");
    // The default caption and the empty hint show that nothing of packet.mac is left over; an old
    // macro sent in the wrong mode would be worse than an empty button.
    EXPECT_EQ(m->button(0)->text(), "Macro 1");
    EXPECT_TRUE(m->button(0)->toolTip().isEmpty());
    // Opened after the mode changes and then emptied, so that anything found in written comes from
    // the click.
    f.link.open_ = true;
    f.link.written.clear();
    m->clickButton(0);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_TRUE(f.prompter.shown.empty()) << "a notice in the window, not a box";
    auto* notice = m->findChild<QLabel*>(QStringLiteral("MacroNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "halvix.mac does not exist: no macros loaded");

    // Back in a mode that has its file, the captions return and the notice goes away by itself.
    f.form->modeAction("Packet VHF")->trigger();
    EXPECT_EQ(m->button(0)->text(), "CQ");
    EXPECT_TRUE(notice->isHidden());
}

#include <QCheckBox>
#include <QMenuBar>
#include <QStyle>

TEST(MacroWindow, ButtonImagesShowWhatAButtonDoesAndStayOnTopIsOneSwitch)
{
    Fixture f;
    QFile mac(f.dir.filePath(QStringLiteral("halvix.mac")));
    ASSERT_TRUE(mac.open(QIODevice::WriteOnly));
    // One macro for each kind of image: plain text, a text file, a sound named after #F and a
    // sound named alone. The endings are written .Mp3 and .WAV, so their case must not matter.
    mac.write("[Macro 1]\nCaption=CQ\nText=CQ de #2\n[Macro 2]\nCaption=Brag\nText=#F brag.txt\n"
              "[Macro 3]\nCaption=Voice\nText=#F sounds\\cq.Mp3\n[Macro 4]\nCaption=Ding\nText=ding.WAV\n");
    mac.close();
    TFormMacro* m = f.form->macroWindow();
    m->show();
    const auto image
        = [m](QStyle::StandardPixmap which) { return m->style()->standardIcon(which).pixmap(16).toImage(); };
    const QImage text = image(QStyle::SP_FileDialogDetailedView);
    const QImage file = image(QStyle::SP_FileIcon);
    const QImage sound = image(QStyle::SP_MediaVolume);
    // Some styles might draw two of these alike, and the comparisons below would then prove
    // nothing, so the test stops here.
    ASSERT_NE(text, file);
    ASSERT_NE(text, sound);
    // The fifth button has no macro in the file and shows the text image.
    const QImage expected[] = { text, file, sound, sound, text };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m->button(i)->icon().pixmap(16).toImage(), expected[i]) << "button " << i + 1;

    auto* box = m->findChild<QCheckBox*>(QStringLiteral("StayOnTop"));
    ASSERT_NE(box, nullptr);
    QAction* menu = nullptr;
    for (QAction* a : m->findChild<QMenuBar*>()->actions().first()->menu()->actions())
        if (a->text() == "Stay on top")
            menu = a;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(box->isChecked()) << "ticked at start";
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    // The check box and the menu item are two views of one state. The test changes it from each
    // side in turn and looks at the other and at the window flag.
    box->click();
    EXPECT_FALSE(menu->isChecked());
    EXPECT_FALSE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so it has to be shown again after the switch.
    EXPECT_TRUE(m->isVisible());
    menu->trigger();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);

    // A sound button finds the shipped sound the station directory lacks.
    ASSERT_FALSE(f.station.settings.soundsActive);
    // Sounds are off, so this message is the one the player gives: the button went to the sounds
    // and not to the transmitter.
    m->clickButton(2);
    EXPECT_EQ(f.prompter.texts(), QStringList { "Sounds are Inhibited" });
}

#include "auto/gui/TFormMacro.h"
#include "log/gui/TFormLog.h"

namespace {
// A station whose configuration holds `stored`; `written` is what the
// shut-down writes back.
struct GeometryStation {
    Settings stored;
    // Stays empty until the shut-down writes the configuration, so a test can tell "not written"
    // from "written with zeros".
    std::optional<Settings> written;
    // The services are made before the fixture they read, so they reach it through this pointer.
    // It is set at the end of the constructor; the reading and writing services may not run before
    // that.
    Fixture* self = nullptr;
    std::unique_ptr<Fixture> f;
    explicit GeometryStation(const Settings& fromFile, QList<QRect> screens = { QRect(0, 0, 1920, 1080) })
        : stored(fromFile)
    {
        TFormMain::Services s;
        // The test names its own screens, so the results do not depend on the display it runs on.
        s.screens = [screens] { return screens; };
        s.readConfiguration = [this] {
            Settings& now = self->station.settings;
            now.saveStatusOnQrt = true;
            // Copies the positions alone and not the whole of stored, which would overwrite the
            // other settings of the fixture with defaults.
            now.terminalGeometry = stored.terminalGeometry;
            now.logGeometry = stored.logGeometry;
            now.macroGeometry = stored.macroGeometry;
            now.editorGeometry = stored.editorGeometry;
            now.incomingHeight = stored.incomingHeight;
        };
        s.writeConfiguration = [this] { written = self->station.settings; };
        f = std::make_unique<Fixture>(s);
        self = f.get();
    }
    void startAndShow()
    {
        // One tick reads the configuration. It comes before show(), so that the windows appear
        // where the configuration puts them.
        f->form->lifecycle().tick();
        f->form->show();
        QCoreApplication::processEvents();
    }
    void shutDown()
    {
        f->prompter.confirmAnswers = { true };
        f->form->exitCommand();
    }
};

QRect rectOf(const WindowGeometry& g)
{
    return QRect(g.left, g.top, g.width, g.height);
}
QRect rectOf(const QWidget* w)
{
    // x() and y() include the window frame, width() and height() do not. A stored geometry is
    // compared on the same terms: the frame's position and the size without it.
    return QRect(w->x(), w->y(), w->width(), w->height());
}
} // namespace

TEST(MainWindow, StoredWindowGeometryIsRestoredAndWrittenBackUnchanged)
{
    Settings file;
    // Written with the size first, then the position. All four windows have different values, so a
    // mix-up between two of them would show.
    file.terminalGeometry = { 1200, 700, 30, 40 };
    file.logGeometry = { 500, 300, 60, 20 };
    file.macroGeometry = { 320, 200, 80, 90 };
    file.editorGeometry = { 700, 500, 110, 70 };
    file.incomingHeight = 180;
    GeometryStation g(file);
    g.startAndShow();
    g.f->form->editor()->show();
    EXPECT_EQ(rectOf(g.f->form->editor()), rectOf(file.editorGeometry)) << "placed, not centred";
    EXPECT_EQ(rectOf(g.f->form.get()), rectOf(file.terminalGeometry));
    EXPECT_EQ(rectOf(g.f->form->logWindow()), rectOf(file.logGeometry));
    EXPECT_EQ(rectOf(g.f->form->macroWindow()), rectOf(file.macroGeometry));
    EXPECT_EQ(g.f->form->receiveWindow()->height(), 180);
    // Nothing was moved, so a start and a shut-down must give back the same numbers. Any drift,
    // for instance by the frame, would add up from run to run.
    g.shutDown();
    ASSERT_TRUE(g.written);
    EXPECT_EQ(rectOf(g.written->terminalGeometry), rectOf(file.terminalGeometry));
    EXPECT_EQ(rectOf(g.written->logGeometry), rectOf(file.logGeometry));
    EXPECT_EQ(rectOf(g.written->macroGeometry), rectOf(file.macroGeometry));
    EXPECT_EQ(rectOf(g.written->editorGeometry), rectOf(file.editorGeometry));
    EXPECT_EQ(g.written->incomingHeight, 180);
}

TEST(MainWindow, AWindowMovedOrNeverStoredIsWrittenAsItIsNotAsZero)
{
    // Default settings stand for a configuration in which no window has a stored position.
    GeometryStation g { Settings {} };
    g.startAndShow();
    g.f->form->move(25, 35);
    // The log window has to be shown for its geometry to be written; the macro window is left
    // closed and serves as the opposite case.
    g.f->form->logWindow()->show();
    g.shutDown();
    ASSERT_TRUE(g.written);
    EXPECT_EQ(rectOf(g.written->terminalGeometry), rectOf(g.f->form.get()));
    EXPECT_EQ(g.written->terminalGeometry.left, 25);
    EXPECT_GT(g.written->terminalGeometry.width, 0);
    EXPECT_GT(g.written->incomingHeight, 0);
    EXPECT_EQ(rectOf(g.written->logGeometry), rectOf(g.f->form->logWindow()));
    EXPECT_GT(g.written->logGeometry.height, 0);
    EXPECT_FALSE(g.written->macroGeometry.isSet()) << "a window never shown keeps its stored 0";
}

TEST(MainWindow, AWindowStoredOffTheScreenOpensOnIt)
{
    Settings file;
    // Both positions lie far outside the screen of 1280 by 1024, while both sizes fit on it. The
    // windows therefore have to move, and the log window must keep its 400 by 300.
    file.terminalGeometry = { 1200, 700, -2000, 9000 };
    file.logGeometry = { 400, 300, 5000, -700 };
    const QRect screen(0, 0, 1280, 1024);
    GeometryStation g(file, { screen });
    g.startAndShow();
    // The casts give both elements one type, which a braced list in a range loop needs.
    for (const QWidget* w : { static_cast<const QWidget*>(g.f->form.get()),
             static_cast<const QWidget*>(g.f->form->logWindow()) }) {
        EXPECT_TRUE(screen.contains(rectOf(w))) << w->objectName().toStdString();
    }
    EXPECT_EQ(g.f->form->logWindow()->size(), QSize(400, 300));
}

#include <QMenuBar>

namespace {
QAction* menuNamed(TFormMain& form, const char* title)
{
    // The title is compared with its "&", as it stands in the menu: "E&xternals", not "Externals".
    // Null means no such menu.
    for (QAction* a : form.menuBar()->actions()) {
        if (a->text() == QLatin1String(title))
            return a;
    }
    return nullptr;
}
QAction* itemNamed(QMenu* menu, const char* caption)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == QLatin1String(caption))
            return a;
    }
    return nullptr;
}
} // namespace

TEST(MainWindow, MenusFollowTheInterfaceTheModeAndTheSettings)
{
    Fixture f;
    // Set before the first tick, so that the menu finds the caption during the start-up.
    f.station.settings.externalMenu[1] = QStringLiteral("Logger");
    f.form->lifecycle().tick();
    QAction* interface = menuNamed(*f.form, "&Interface");
    ASSERT_NE(interface, nullptr);
    f.form->SetTncModel(TncModel::Soundcard);
    EXPECT_FALSE(interface->isVisible()) << "no TNC behind the sound card";
    f.form->SetTncModel(TncModel::PK232);
    EXPECT_TRUE(interface->isVisible());

    // The items are brought up to date when the menu is about to open, so the signal is sent by
    // hand before they are read and again after a setting has changed.
    Q_EMIT interface->menu()->aboutToShow();
    QAction* initialise = itemNamed(interface->menu(), "Initialise");
    QAction* setDate = itemNamed(interface->menu(), "Set Date");
    EXPECT_FALSE(initialise->isEnabled()) << "no TNC port configured";
    EXPECT_EQ(initialise->toolTip(), "Waits for a configured TNC port");
    EXPECT_FALSE(setDate->isEnabled());
    EXPECT_EQ(setDate->toolTip(), "Waits for the TNC port to open");
    // A configured port is enough for Initialise, whereas Set Date waits, by its tooltip, for the
    // port to be open.
    f.station.settings.comPort = 1;
    Q_EMIT interface->menu()->aboutToShow();
    EXPECT_TRUE(initialise->isEnabled());

    QAction* externals = menuNamed(*f.form, "E&xternals");
    ASSERT_NE(externals, nullptr);
    EXPECT_TRUE(externals->isVisible());
    QList<QString> shown;
    for (QAction* a : externals->menu()->actions()) {
        if (a->isVisible())
            shown.append(a->text());
    }
    EXPECT_EQ(shown, QList<QString> { "Logger" });
    f.station.settings.externalMenu[1].clear();
    // With its last caption gone the whole menu disappears, not just the item.
    Q_EMIT externals->menu()->aboutToShow();
    EXPECT_FALSE(externals->isVisible()) << "no external program has a caption";

    const QList<QAction*> popup = f.form->callBox()->actions();
    auto visibleInPopup = [&popup](const char* caption) {
        for (QAction* a : popup) {
            if (a->text() == QLatin1String(caption))
                return a->isVisible();
        }
        // A caption that does not exist counts as not visible. The checks for Packet HF, which
        // expect true, make sure that the two captions are really there.
        return false;
    };
    f.form->modeAction("Baudot")->trigger();
    EXPECT_FALSE(visibleInPopup("Copy call to alert call"));
    EXPECT_FALSE(visibleInPopup("Copy call to buddy call"));
    f.form->modeAction("Packet HF")->trigger();
    EXPECT_TRUE(visibleInPopup("Copy call to alert call"));
    EXPECT_TRUE(visibleInPopup("Copy call to buddy call"));
}

TEST(MainWindow, ARadioOnTheTncPortIsGivenNoPortWithANotice)
{
    struct Case {
        int tncPort, radioPort, radioAfter;
        bool notice;
    };
    // The same port for both takes the radio's away, 2 and 2 giving 0. Two different ports stay as
    // they are. 0 and 0 are equal as well, but 0 means no port, so there is no clash and no
    // notice.
    for (const Case c : { Case { 2, 2, 0, true }, Case { 2, 3, 3, false }, Case { 0, 0, 0, false } }) {
        Fixture f;
        f.station.settings.comPort = c.tncPort;
        f.station.settings.radioPort = c.radioPort;
        f.form->lifecycle().tick();
        EXPECT_EQ(f.station.settings.radioPort, c.radioAfter) << c.tncPort << "/" << c.radioPort;
        EXPECT_EQ(
            f.form->receiveWindow()->toPlainText().contains(QStringLiteral("is the TNC port")), c.notice)
            << c.tncPort << "/" << c.radioPort;
        EXPECT_TRUE(f.prompter.texts().filter(QStringLiteral("radio")).isEmpty()) << "no box";
    }
}

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

TEST(MainWindow, CwSpeedButtonsSendTheSpeedBeforeTheUnlockEvenWhenUnchanged)
{
    for (int speed : { 20, 25 }) {
        Fixture f;
        f.station.settings.comPort = 1;
        f.station.settings.terminalCrLfDelay = 0;
        f.form->SetTncModel(TncModel::PK232);
        f.link.open_ = true;
        f.form->modeAction("Morse (CW)")->trigger();
        f.form->findChild<QCheckBox*>(QStringLiteral("CheckBoxLock"))->setChecked(true);
        // Emptied after the lock was set, so that the search below sees just what the speed button
        // sends.
        f.link.written.clear();
        f.form->findChild<QPushButton*>(QStringLiteral("ButtonCW%1").arg(speed))->click();
        // For 25 this looks for "MSP 25\r"; -1 would mean that the speed was not sent.
        const qsizetype speedAt = f.link.written.indexOf("MSP " + QByteArray::number(speed) + "\r");
        const qsizetype unlockAt = f.link.written.lastIndexOf("R\r");
        EXPECT_GE(speedAt, 0) << speed << " " << f.link.written.toStdString();
        // Order matters here: the speed command has to stand before the last "R\r", which is the
        // unlock.
        EXPECT_GT(unlockAt, speedAt) << speed << " " << f.link.written.toStdString();
        EXPECT_FALSE(f.form->findChild<QCheckBox*>(QStringLiteral("CheckBoxLock"))->isChecked());
        EXPECT_EQ(f.form->findChild<QSpinBox*>(QStringLiteral("SpinEditCWSpeed"))->value(), speed);
    }
}

TEST(MainWindow, QuiescentQrvBoxSetsTheResponderFlag)
{
    Fixture f;
    auto* box = f.form->findChild<QCheckBox*>(QStringLiteral("CheckBoxQuiescent"));
    box->setChecked(true);
    EXPECT_TRUE(f.station.quiescentQrv);
    box->setChecked(false);
    EXPECT_FALSE(f.station.quiescentQrv);
}

#include <QRadioButton>
#include <QStyle>

TEST(MainWindow, EveryToolbarButtonAndStatusPanelSaysWhatItIs)
{
    Fixture f;
    for (const char* bar : { "ToolBar1", "ToolBar2" }) {
        for (QAction* a : f.form->findChild<QToolBar*>(QString::fromLatin1(bar))->actions()) {
            // Separators are actions of the toolbar too, but they have nothing to explain.
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->toolTip().trimmed().isEmpty()) << bar << " " << a->text().toStdString();
            }
        }
    }
    for (QLabel* label :
        f.form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>())
        EXPECT_FALSE(label->toolTip().trimmed().isEmpty()) << label->objectName().toStdString();
    // A tooltip that is only the caption again says nothing; a disabled
    // button says what it waits for.
    EXPECT_NE(f.form->toolButton("Brag")->toolTip(), QStringLiteral("Brag"));
    EXPECT_TRUE(f.form->toolButton("eQSLs")->toolTip().contains(QStringLiteral("comes with")));
    EXPECT_FALSE(f.form->toolButton("Events")->toolTip().contains(QStringLiteral("comes with")));
    EXPECT_FALSE(f.form->toolButton("Brag")->toolTip().contains(QStringLiteral("comes with")));
    EXPECT_FALSE(f.form->toolButton("Log")->toolTip().contains(QStringLiteral("comes with")));
}

TEST(MainWindow, FitsA1024By768ScreenInEveryModeWithoutClippingALabel)
{
    struct Case {
        const char* mode;
        TncModel model;
    };
    // The KAM shows the widest RTTY shift panel (425 Hz).
    const Case cases[] = { { "Packet VHF", TncModel::KAM }, { "Baudot", TncModel::KAM },
        { "Morse (CW)", TncModel::KAM }, { "AMTOR-Monitor", TncModel::KAM },
        { "Pactor Standby", TncModel::KAM }, { "ASCII", TncModel::KAM }, { "USB", TncModel::KAM },
        { "Navtex", TncModel::KAM }, { "PSK", TncModel::Soundcard } };
    for (const Case& c : cases) {
        // A new window for each mode, so that a size forced by one mode cannot carry over to the
        // next.
        Fixture f;
        f.form->SetTncModel(c.model);
        f.form->modeAction(c.mode)->trigger();
        f.form->show();
        f.form->resize(1024, 768);
        QApplication::processEvents();
        // The window was resized to 1024 by 768, but Qt does not go below a layout's minimum; the
        // minimum itself tells whether the mode fits.
        const QSize min = f.form->minimumSizeHint();
        EXPECT_LE(min.width(), 1024) << c.mode;
        EXPECT_LE(min.height(), 768) << c.mode;
        for (const char* area : { "Notebook2", "GroupBox1" }) {
            const QList<QWidget*> widgets
                = f.form->findChild<QWidget*>(QString::fromLatin1(area))->findChildren<QWidget*>();
            for (QWidget* w : widgets) {
                // Pages of the other modes are in the same notebook but hidden, and hidden widgets
                // have no useful width. Of the visible ones, the kinds that carry a caption are
                // measured.
                if (!w->isVisible()
                    || !(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)
                        || qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w)))
                    continue;
                // A button kept deliberately small (the call and CW speed buttons)
                // needs only room for its text.
                int needed = w->sizeHint().width();
                // When a button's maximum is below its size hint, the hint can't be met and the
                // text decides. With a text of 18 pixels and a margin of 4, say, 26 are needed.
                if (auto* b = qobject_cast<QPushButton*>(w); b && b->maximumWidth() < needed)
                    needed = b->fontMetrics().horizontalAdvance(b->text())
                        + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin);
                EXPECT_GE(w->width(), needed)
                    << c.mode << ": " << w->metaObject()->className() << " " << w->objectName().toStdString()
                    << " \"" << w->property("text").toString().toStdString() << "\"";
            }
        }
    }
}

#include "core/gui/MessageBoxPrompter.h"

#include <QColorDialog>
#include <QTimer>

TEST(MessageBoxPrompter, TheShutdownClosesEveryModalBoxTheOperatorLeftOpen)
{
    MessageBoxPrompter prompter;
    // A box of the prompter's own, and a colour dialog from a menu.
    QTimer::singleShot(200, [&] { prompter.closeOpenBoxes(); });
    // Blocks in the box's own event loop, which is why the timer is started beforehand: it fires
    // inside that loop, closes the box and lets the call return. A box left open would hang the
    // test here.
    prompter.warning(QStringLiteral("Serial Port to PK232 was lost"));
    QTimer::singleShot(200, [&] { prompter.closeOpenBoxes(); });
    // This dialog does not come from the prompter, yet it must be closed too. Closed without a
    // choice it returns an invalid colour.
    EXPECT_FALSE(QColorDialog::getColor(Qt::red).isValid());
    prompter.setUnattended(true);
    // No timer is set this time: the answer has to come at once and be no, since a box would wait
    // for an operator who is not there.
    EXPECT_FALSE(prompter.confirm(QStringLiteral("Are you sure ?"))) << "no box once unattended";
}
