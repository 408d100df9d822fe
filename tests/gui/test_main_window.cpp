#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/ReceiveWindow.h"
#include "core/gui/TransmitWindow.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
    FakeTncLink link { false };
    bool terminated = false;
    std::unique_ptr<TFormMain> form;
    Fixture()
    {
        station.stationDir = dir.path();
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        TFormMain::Services s;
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
    const int widths[] = { 80, 66, 90, 180, 180, 30, 50 };
    const char* texts[] = { "Time", "Comport", "Mode String", "Connect State", "BBS Cluster", "ELM", "RSX" };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.form->statusPanel(i)->width(), widths[i]);
        EXPECT_EQ(f.form->statusPanel(i)->text(), texts[i]);
    }
    EXPECT_EQ(f.form->windowTitle(), "Q8AAA's Hal-Vix Version 4.01");
    EXPECT_TRUE(f.form->findChild<QWidget*>(QStringLiteral("PanelRTTY"))->isHidden());
}

TEST(MainWindow, TicksStartUpThenRefreshTheStatusBar)
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.form->lifecycle().tick();
    EXPECT_EQ(f.form->lifecycle().runPhase(), 4);
    EXPECT_EQ(f.form->statusPanel(0)->text(), "09:30 UTC");
    EXPECT_EQ(f.form->statusPanel(1)->text(), "OFF LINE");
    EXPECT_EQ(f.form->statusPanel(2)->text(), "Packet VHF");
    EXPECT_EQ(f.form->statusPanel(3)->text(), "Monitoring Radio Channel");
    f.clock.advanceMs(61 * 1000);
    f.form->lifecycle().tick();
    EXPECT_EQ(f.form->statusPanel(0)->text(), "09:31 UTC");
    EXPECT_EQ(f.form->statusPanel(StatusBarTexts::Elm)->text(), "R");
    f.station.settings.automaticQsyOnDxAlert = true;
    f.station.settings.contestActive = true;
    f.form->lifecycle().tick();
    EXPECT_EQ(f.form->statusPanel(StatusBarTexts::Elm)->text(), "RQC") << "automatic QSY, contest mode";
}

TEST(MainWindow, ReceivedTextIsShownLineByLineWithEmphasisOnStarLines)
{
    Fixture f;
    f.form->core().bytesReceived("hello\r\n*** CONNECTED to W1AW\r\npart");
    ReceiveWindow* rx = f.form->receiveWindow();
    QStringList lines;
    for (QTextBlock b = rx->document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    EXPECT_EQ(lines, (QStringList { "hello", "*** CONNECTED to W1AW", "part" }));
    const QTextBlock star = rx->document()->findBlockByNumber(1);
    const QColor emphasis = toQColor(f.station.settings.colours.emphasis);
    EXPECT_EQ(star.begin().fragment().charFormat().foreground().color(), emphasis);
    const QTextBlock plain = rx->document()->findBlockByNumber(0);
    EXPECT_NE(plain.begin().fragment().charFormat().foreground().color(), emphasis);
}

TEST(MainWindow, TypedKeysGoToTheTncAsTyped)
{
    Fixture f;
    f.link.open_ = true;
    QTest::keyClicks(f.form->transmitWindow(), QStringLiteral("cq"));
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_Return);
    EXPECT_EQ(f.link.written, "cq\r");
    EXPECT_EQ(f.form->transmitWindow()->toPlainText(), "cq\n");
}

TEST(MainWindow, ExitAsksAndNoLeavesEverythingRunning)
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.form->lifecycle().tick();
    f.prompter.confirmAnswers = { false };
    f.form->close();
    EXPECT_EQ(f.prompter.questions, QStringList { "Are you sure ?" });
    EXPECT_EQ(f.form->lifecycle().runPhase(), 4);
    f.prompter.confirmAnswers = { true };
    f.form->exitCommand();
    EXPECT_EQ(f.form->lifecycle().runPhase(), 99);
    EXPECT_EQ(f.form->statusPanel(3)->text(), "Shutting Down, please wait");
    for (int i = 0; i < 3; ++i)
        f.form->lifecycle().tick();
    EXPECT_TRUE(f.terminated);
}

TEST(MainWindow, FindSelectsHitsAndSaysWhenThereIsNoneLeft)
{
    Fixture f;
    f.form->core().bytesReceived("cq de w1aw\rW1AW again\r");
    f.form->findInReceive(QStringLiteral("w1aw"), false);
    EXPECT_EQ(f.form->receiveWindow()->textCursor().selectionStart(), 6);
    f.form->findInReceive(QStringLiteral("w1aw"), false);
    EXPECT_EQ(f.form->receiveWindow()->textCursor().selectionStart(), 11);
    f.form->findInReceive(QStringLiteral("w1aw"), false);
    EXPECT_EQ(f.prompter.texts(), QStringList { "\"w1aw\" not found" });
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
    EXPECT_TRUE(f.link.written.startsWith("\x03"
                                          "BAUDOT\r"));

    f.link.written.clear();
    f.form->modeAction("Packet VHF")->trigger();
    EXPECT_EQ(f.form->modePages()->currentIndex(), ModePages::Packet);
    EXPECT_EQ(f.form->toolButton("Disc")->text(), "Disc");
    EXPECT_TRUE(f.form->modePages()->rttyPanel()->isHidden());
    EXPECT_TRUE(f.link.written.startsWith("\x03PACKET\r|A\r"));
}

TEST(MainWindow, ModelChoiceAdjustsMenusAndTheCwList)
{
    Fixture f;
    f.form->SetTncModel(TncModel::TNC2);
    EXPECT_FALSE(f.form->modeAction("Baudot")->isEnabled());
    EXPECT_TRUE(f.form->modeAction("Packet HF")->isEnabled());
    f.form->SetTncModel(TncModel::KAM, true);
    EXPECT_EQ(f.station.settings.tncName, "KAM");
    EXPECT_TRUE(f.form->modeAction("Baudot")->isEnabled());
    EXPECT_TRUE(f.form->modeAction("GTOR")->isVisible());
    EXPECT_FALSE(f.form->modeAction("Signal")->isVisible());
    auto* list = f.form->findChild<QListWidget*>(QStringLiteral("ListBoxCW"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 8);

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
    f.station.commMode = CommMode::Baudot;
    f.link.open_ = true;
    auto* menu = f.form->findChild<QMenu*>(QStringLiteral("Modes1"));
    ASSERT_NE(menu, nullptr);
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
    f.station.overSignal = " =>";
    QTest::keyClick(f.form->transmitWindow(), Qt::Key_End);
    EXPECT_EQ(f.link.written, " W1AW DE Q8DEM  Q8DEM =>\r");
    f.link.written.clear();
    QTest::keyClick(f.form->receiveWindow(), Qt::Key_Escape);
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
    c.setPosition(5); // inside "W1AW"
    const QRect r = rx->cursorRect(c);
    f.form->captureCallAt(QPoint(r.left() + 2, r.center().y()));
    EXPECT_EQ(f.station.currentCall, "W1AW");
    EXPECT_EQ(f.form->callBox()->currentText(), "W1AW");

    f.station.currentCall.clear();
    c.setPosition(16); // end of the first line
    const QRect end = rx->cursorRect(c);
    f.form->captureCallAt(QPoint(end.right() + 200, end.center().y()));
    EXPECT_TRUE(f.station.currentCall.isEmpty()) << "past the end of the text nothing is captured";
}

TEST(MainWindow, WatchedCallBoxesArmTheirSmileys)
{
    Fixture f;
    WatchedCallsPanel* w = f.form->watchedCalls();
    w->applyAlertCall(QStringLiteral("w1aw"));
    EXPECT_EQ(f.station.settings.alertCall, "W1AW");
    EXPECT_FALSE(w->alertSmiley()->isHidden());
    EXPECT_FALSE(w->alertSmiley()->isEnabled()) << "armed, waiting";
    f.form->core().bytesReceived("W1AW*>CQ <UI>:\r\n");
    EXPECT_TRUE(w->alertSmiley()->isEnabled()) << "heard";
    w->alertSmiley()->click();
    EXPECT_TRUE(w->alertSmiley()->isHidden());
    w->applyAlertCall(QStringLiteral("W1AW"));
    EXPECT_EQ(w->alertBox()->count(), 1) << "not twice in the history";
}

TEST(MainWindow, SoundToggleShowsItsState)
{
    Fixture f;
    f.form->toolButton("Sound")->trigger();
    EXPECT_TRUE(f.station.settings.soundsActive);
    EXPECT_TRUE(f.form->toolButton("Sound")->isChecked());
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
    EXPECT_EQ(m->button(2)->text(), "Macro 3");
    m->clickButton(0);
    EXPECT_TRUE(f.link.written.contains("CQ Q8DEM Q8DEM \r\r"));
    f.link.written.clear();
    m->clickButton(1);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.prompter.texts(), QStringList { "nothere.txt does not exist" });

    mac.open(QIODevice::WriteOnly);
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
    f.form->callBox()->lineEdit()->setText(QStringLiteral("G4ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form->callBox()->lineEdit()->hasFocus(); }, 2000));
    // The box loses its focus while the window is torn down: its
    // editingFinished must find nothing freed.
    f.form.reset();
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
    EXPECT_EQ(f.link.takeWritten(), "one\rtwo\rthree !");
    EXPECT_EQ(f.form->receiveWindow()->toPlainText().count(QStringLiteral("not sent")), 1)
        << "one notice for the character left out";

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
    ASSERT_GE(lines.size(), 2) << f.form->transmitWindow()->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "hello sam");
    EXPECT_FALSE(lines[1].startsWith(QStringLiteral("hello"))) << lines[1].toStdString();
    // Text sent after a command without a line end starts afresh too.
    f.form->core().transmitter().SendLine("[HVX]4.01R>");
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
    f.station.settings.separateModeCqBrgFiles = true;
    f.form->modeAction("Packet VHF")->trigger();
    TFormMacro* m = f.form->macroWindow();
    m->show();
    ASSERT_EQ(m->button(0)->text(), "CQ");

    // No baudot.mac and no halvix.mac: nothing the buttons could send.
    f.form->modeAction("Baudot")->trigger();
    EXPECT_EQ(m->windowTitle(), "halvix.mac");
    EXPECT_EQ(m->button(0)->text(), "Macro 1");
    EXPECT_TRUE(m->button(0)->toolTip().isEmpty());
    f.link.open_ = true;
    f.link.written.clear();
    m->clickButton(0);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_TRUE(f.prompter.shown.empty()) << "a notice in the window, not a box";
    auto* notice = m->findChild<QLabel*>(QStringLiteral("MacroNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "halvix.mac does not exist: no macros loaded");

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
    ASSERT_NE(text, file);
    ASSERT_NE(text, sound);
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
    box->click();
    EXPECT_FALSE(menu->isChecked());
    EXPECT_FALSE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(m->isVisible());
    menu->trigger();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);

    // A sound button finds the shipped sound the station directory lacks.
    ASSERT_FALSE(f.station.settings.soundsActive);
    m->clickButton(2);
    EXPECT_EQ(f.prompter.texts(), QStringList { "Sounds are Inhibited" });
}
