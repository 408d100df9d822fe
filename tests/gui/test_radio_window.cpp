// The radio window over a rig on a fake port.
#include "TestSupport.h"
#include "core/Station.h"
#include "radio/RigControl.h"
#include "radio/gui/TFormRadio.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Not a gtest fixture but a plain object, so a test can make a fresh window for each case, or one
// with another radio type. The constructor leaves the port opened and the window shown, which
// means a read has already been written when a Kenwood test starts.
struct RadioWindow : StationFixture {
    // Declaration order matters: the window refers to the rig and the rig to the port, and members
    // are destroyed in reverse.
    FakeTncLink port;
    RigControl rig { station, port };
    TFormRadio window { station, rig };
    int switchesChanged = 0;

    explicit RadioWindow(const char* type = "Kenwood")
    {
        // The type has to be in the settings before OpenRadioPort(), and the hook in place before
        // a test presses anything.
        station.settings.radio = type;
        station.settings.radioPort = 2;
        station.settings.radioDelay = 20;
        rig.OpenRadioPort();
        window.hooks.switchesChanged = [this] { ++switchesChanged; };
        window.show();
    }
    template <typename T = QPushButton> T* control(const QString& name)
    {
        T* c = window.findChild<T*>(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString frequencyShown() { return control<QLabel>(QStringLiteral("LabelFrequency"))->text(); }
    QLineEdit* stepBox() { return control<QLineEdit>(QStringLiteral("TuningStep")); }
    // A Kenwood shows the second answer to a read.
    void answer(const QByteArray& reply)
    {
        // The first copy makes the rig ask again and the second is the one shown, so one call of
        // answer() leaves a further "FA;" in the port.
        Q_EMIT port.bytesReceived(reply);
        Q_EMIT port.bytesReceived(reply);
    }
    void press(int memory, Qt::MouseButton button)
    {
        QTest::mouseClick(control(QStringLiteral("TB%1").arg(memory)), button);
    }
};

TEST(RadioWindow, ShowingItNamesTheRadioReadsVfoAAndShowsTheAnswer)
{
    RadioWindow w;
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Kenwood"));
    EXPECT_TRUE(w.control<QRadioButton>(QStringLiteral("RadioButtonA"))->isChecked());
    // Taking the written bytes also empties the buffer, so each check sees just what was sent
    // since the last one. Elsewhere the call is made for that effect alone.
    EXPECT_EQ(w.port.takeWritten(), "FA;");
    // The eleven digits are hertz: 00014070000 is 14,070,000 Hz, shown as 14070.000 kHz.
    w.answer("FA00014070000;");
    EXPECT_EQ(w.frequencyShown(), QStringLiteral("14070.000 kHz"));
    EXPECT_EQ(w.port.takeWritten(), "FA;") << "the first answer is read again";
    EXPECT_TRUE(w.control<QLabel>(QStringLiteral("LabelInactive"))->isHidden());
}

TEST(RadioWindow, ShowingItAfterVfoBWasChosenReturnsTheRigToA)
{
    RadioWindow w;
    w.control<QRadioButton>(QStringLiteral("RadioButtonB"))->click();
    EXPECT_EQ(w.rig.vfo(), radio::Vfo::B);
    w.window.hide();
    // Drops what the start and the change to VFO B wrote, leaving just the commands of the second
    // show.
    w.port.takeWritten();
    w.window.show();
    EXPECT_EQ(w.rig.vfo(), radio::Vfo::A);
    // FN0 must come before the read, or the rig would still be on B while the window shows A.
    EXPECT_EQ(w.port.takeWritten(), "FN0;FA;") << "the frequency read is VFO A's, as the group shows";
}

TEST(RadioWindow, ALeftPressTunesToTheCaptionAndSwitchesAutoQsyOff)
{
    struct Case {
        int memory;
        const char* caption; // nullptr: the default caption
        QByteArray written;
    };
    // Captions are kHz and the command is hertz in eleven digits: "3573.25" becomes 3,573,250 and
    // is sent as 00003573250. Blanks around the number are accepted. Text that is no number, or a
    // negative one, sends nothing, yet the press still switches automatic QSY off.
    const Case cases[] = {
        { 1, nullptr, "FA00014070100;" },
        { 4, nullptr, "FA00007070100;" },
        { 2, "3573.25", "FA00003573250;" },
        { 3, "not a number", "" },
        { 5, "-7000", "" },
        { 6, " 50313.000 ", "FA00050313000;" },
    };
    for (const Case& c : cases) {
        RadioWindow w;
        // Buttons count from 1 and the settings array from 0, so button 2 is tb[1].
        if (c.caption)
            w.station.settings.tb[size_t(c.memory - 1)] = c.caption;
        // The window was already shown by the constructor, so a caption changed in the settings
        // reaches the button through refresh().
        w.window.refresh();
        w.station.settings.automaticQsyOnDxAlert = true;
        w.port.takeWritten();
        w.press(c.memory, Qt::LeftButton);
        EXPECT_EQ(w.port.takeWritten(), c.written) << c.memory;
        EXPECT_FALSE(w.station.settings.automaticQsyOnDxAlert) << c.memory;
        EXPECT_EQ(w.switchesChanged, 1) << "the DX windows' boxes follow";
        // A left press only sends; were the button selected as well, the next answer would
        // overwrite its caption.
        EXPECT_EQ(w.rig.selectedMemory(), 0) << "no button takes the frequency read back";
    }
}

TEST(RadioWindow, ARightOrMiddlePressKeepsTheRadiosFrequencyInThatButton)
{
    for (const Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton }) {
        RadioWindow w;
        // Gives the rig a frequency other than the one stored below, so the caption can only come
        // from the new answer.
        w.answer("FA00014070000;");
        w.port.takeWritten();
        w.station.settings.automaticQsyOnDxAlert = true;

        w.press(3, button);
        // Storing takes two steps: the press selects the button and asks the radio, and the answer
        // then fills in the caption and marks it.
        EXPECT_EQ(w.rig.selectedMemory(), 3);
        EXPECT_EQ(w.port.takeWritten(), "FA;");
        EXPECT_EQ(w.window.markedMemory(), 0) << "marked once the frequency is in it";
        w.answer("FA00021074500;");
        EXPECT_EQ(w.control(QStringLiteral("TB3"))->text(), QStringLiteral("21074.500"));
        // The caption is saved with the same three decimals as on the button: 21,074,500 Hz is
        // "21074.500".
        EXPECT_EQ(w.station.settings.tb[2], "21074.500");
        EXPECT_EQ(w.window.markedMemory(), 3);
        EXPECT_TRUE(w.control(QStringLiteral("TB3"))->font().bold());
        EXPECT_FALSE(w.control(QStringLiteral("TB1"))->font().bold());
        EXPECT_TRUE(w.station.settings.automaticQsyOnDxAlert) << "storing is not going anywhere";

        // A left press elsewhere unmarks it, and later reads leave it alone.
        w.press(1, Qt::LeftButton);
        EXPECT_EQ(w.window.markedMemory(), 0);
        EXPECT_FALSE(w.control(QStringLiteral("TB3"))->font().bold());
        // A new read after the left press, to show that button 3 is no longer waiting for an
        // answer.
        w.rig.RequestRadioFrequency();
        w.answer("FA00014070100;");
        // Proves that the answer got through; without it the unchanged caption below would say
        // nothing.
        ASSERT_EQ(w.rig.currentHz(), 14070100);
        EXPECT_EQ(w.station.settings.tb[2], "21074.500");
        EXPECT_EQ(w.control(QStringLiteral("TB3"))->text(), QStringLiteral("21074.500"));
    }
}

TEST(RadioWindow, TheArrowKeysChangeTheStepAndTuneByIt)
{
    RadioWindow w;
    w.answer("FA00014070000;");
    w.port.takeWritten();
    EXPECT_EQ(w.stepBox()->text(), QStringLiteral("0.010 kHz"));
    struct Case {
        Qt::Key key;
        radio::Hertz step;
        const char* shown;
        QByteArray written;
    };
    // One window runs through all rows, so each builds on the one before. Up multiplies the step
    // by ten and Down divides it; Left raises the frequency and Right lowers it. The last row goes
    // from 14,070,010 Hz down by 1000 to 14,069,010.
    const Case cases[] = {
        { Qt::Key_Down, 1, "0.001 kHz", "" },
        { Qt::Key_Down, 1, "0.001 kHz", "" }, // never below 1 Hz
        { Qt::Key_Up, 10, "0.010 kHz", "" },
        { Qt::Key_Left, 10, "0.010 kHz", "FA00014070010;" },
        // Before the read-back: builds on where the box sent the radio.
        { Qt::Key_Left, 10, "0.010 kHz", "FA00014070020;" },
        { Qt::Key_Right, 10, "0.010 kHz", "FA00014070010;" },
        { Qt::Key_Up, 100, "0.100 kHz", "" },
        { Qt::Key_Up, 1000, "1.000 kHz", "" },
        { Qt::Key_Right, 1000, "1.000 kHz", "FA00014069010;" },
    };
    for (const Case& c : cases) {
        QTest::keyClick(w.stepBox(), c.key);
        EXPECT_EQ(w.window.stepHz(), c.step) << c.key;
        EXPECT_EQ(w.stepBox()->text(), QString::fromLatin1(c.shown)) << c.key;
        // Changing the step must write nothing; only Left and Right tune.
        EXPECT_EQ(w.port.takeWritten(), c.written) << c.key;
    }
    // A read answer is where the next step starts.
    w.rig.RequestRadioFrequency();
    // The step is still 1000 Hz from the last case, so Left goes from 7,040,000 to 7,041,000.
    w.answer("FA00007040000;");
    w.port.takeWritten();
    QTest::keyClick(w.stepBox(), Qt::Key_Left);
    EXPECT_EQ(w.port.takeWritten(), "FA00007041000;");
}

TEST(RadioWindow, TheStepStopsAtOneGigahertzAndTuningNeedsAKnownFrequency)
{
    RadioWindow w;
    // Drops the read sent at show. It has had no answer, so the rig knows no frequency yet.
    w.port.takeWritten();
    QTest::keyClick(w.stepBox(), Qt::Key_Left);
    EXPECT_EQ(w.port.takeWritten(), "") << "nothing read yet: nothing to step from";
    // Eight presses take the step from 10 Hz to 1,000,000,000 Hz; the other twelve must leave it
    // there.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(w.stepBox(), Qt::Key_Up);
    EXPECT_EQ(w.window.stepHz(), TFormRadio::kLargestStepHz);
    EXPECT_EQ(w.stepBox()->text(), QStringLiteral("1000000.000 kHz"));
    w.answer("FA00014070000;");
    w.port.takeWritten();
    // 14,070,000 Hz less the 1 GHz step is negative, so no command may go out.
    QTest::keyClick(w.stepBox(), Qt::Key_Right);
    EXPECT_EQ(w.port.takeWritten(), "") << "below 0 Hz";
}

TEST(RadioWindow, TheModeButtonsSetTheModeAndShowExactlyTheRigsOne)
{
    RadioWindow w;
    w.port.takeWritten();
    struct Case {
        const char* button;
        QByteArray written;
    };
    const Case cases[] = {
        { "ButtonUSB", "MD2;" },
        { "ButtonLSB", "MD1;" },
        { "ButtonLSB", "MD1;" }, // a click on the button that is down
        { "ButtonCW", "MD3;" },
        { "ButtonFM", "MD4;" },
    };
    const char* const all[] = { "ButtonFM", "ButtonUSB", "ButtonLSB", "ButtonCW" };
    for (const Case& c : cases) {
        w.control(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(w.port.takeWritten(), c.written) << c.button;
        // Looks at all four buttons after each click, so a button left down from the case before
        // is caught too.
        for (const char* b : all)
            EXPECT_EQ(w.control(QString::fromLatin1(b))->isChecked(), qstrcmp(b, c.button) == 0) << c.button;
    }
    // Set on the rig and not by a click: the buttons must follow the rig, and all come up for a
    // mode that has none.
    w.rig.setMode(radio::RadioMode::Rtty);
    for (const char* b : all)
        EXPECT_FALSE(w.control(QString::fromLatin1(b))->isChecked()) << "no button for RTTY";
}

TEST(RadioWindow, VfoMemoryAndTheSwitchesThatHaveTheRadioReadEverySecond)
{
    RadioWindow w;
    w.port.takeWritten();
    auto* scan = w.control<QCheckBox>(QStringLiteral("CheckBoxRadioScan"));
    auto* track = w.control<QCheckBox>(QStringLiteral("CheckBoxTrackVfo"));
    scan->click();
    EXPECT_EQ(w.port.takeWritten(), "SC1;");
    // The flag is shared by the scan and track boxes: it is on while either is ticked, and the
    // steps below take them away one at a time.
    EXPECT_TRUE(w.rig.following);
    track->click();
    EXPECT_TRUE(w.rig.following);

    w.control(QStringLiteral("ButtonMemory"))->click();
    // Memory mode unticks the scan box, and the exact match shows that this sends no scan command
    // of its own.
    EXPECT_EQ(w.port.takeWritten(), "FN2;");
    EXPECT_FALSE(scan->isChecked());
    EXPECT_FALSE(w.control(QStringLiteral("ButtonVfo"))->isChecked());
    EXPECT_TRUE(w.rig.following) << "Track VFO is still on";
    track->click();
    EXPECT_FALSE(w.rig.following);

    // Choosing a VFO does two things in order: it selects the VFO on the rig, then reads that
    // VFO's frequency.
    w.control<QRadioButton>(QStringLiteral("RadioButtonB"))->click();
    EXPECT_EQ(w.port.takeWritten(), "FN1;FB;");
    EXPECT_TRUE(w.control(QStringLiteral("ButtonVfo"))->isChecked()) << "a VFO leaves memory mode";
    w.control(QStringLiteral("ButtonMemory"))->click();
    w.port.takeWritten();
    // The B radio button stayed chosen during memory mode, so going back gives B and not A.
    w.control(QStringLiteral("ButtonVfo"))->click();
    EXPECT_EQ(w.port.takeWritten(), "FN1;FB;") << "the group's VFO";

    auto* autoMem = w.control<QCheckBox>(QStringLiteral("CheckBoxAutoMem"));
    autoMem->click();
    EXPECT_TRUE(w.station.settings.dxFreqAutoMem);
    autoMem->click();
    EXPECT_FALSE(w.station.settings.dxFreqAutoMem);
}

TEST(RadioWindow, FrequencyCommandsAskAndSend)
{
    RadioWindow w;
    w.port.takeWritten();
    struct Case {
        const char* action;
        std::optional<QString> answer; // nullopt: nothing asked, or cancelled
        const char* question;
        QByteArray written;
    };
    // Frequencies are typed in kHz with a point or a comma: "7040,5" is sent as 7,040,500 Hz. Text
    // that is no number and a cancelled question both send nothing. A manual command goes out
    // exactly as typed.
    const Case cases[] = {
        { "Radio/Read Frequency", std::nullopt, nullptr, "FA;" },
        { "Radio/Speak Frequency", std::nullopt, nullptr, "VR;" },
        { "Radio/Set Frequency", QStringLiteral("14123.4"), "What Frequency [eg. 14123.4 ] KHz",
            "FA00014123400;" },
        { "Radio/Set Frequency", QStringLiteral("7040,5"), "What Frequency [eg. 14123.4 ] KHz",
            "FA00007040500;" },
        { "Radio/Set Frequency", QStringLiteral("abc"), "What Frequency [eg. 14123.4 ] KHz", "" },
        { "Radio/Set Frequency", std::nullopt, "What Frequency [eg. 14123.4 ] KHz", "" },
        { "Tools/Manual Command", QStringLiteral("MD3;"), "What Command", "MD3;" },
        { "Tools/Manual Command", std::nullopt, "What Command", "" },
        { "Tools/ID", std::nullopt, nullptr, "ID;" },
    };
    for (const Case& c : cases) {
        // One window serves all rows, so the questions of the row before have to go first.
        w.prompter.questions.clear();
        // Queued only for commands that ask; an answer nobody took would be left for the next row.
        // A queued nullopt is the operator cancelling.
        if (c.question)
            w.prompter.inputAnswers.push_back(c.answer);
        QAction* a = w.window.action(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr) << c.action;
        a->trigger();
        EXPECT_EQ(w.prompter.questions,
            c.question ? QStringList { QString::fromLatin1(c.question) } : QStringList())
            << c.action;
        EXPECT_EQ(w.port.takeWritten(), c.written) << c.action;
    }
    // The button does the same as Speak Frequency in the menu.
    w.control(QStringLiteral("ButtonQrg"))->click();
    EXPECT_EQ(w.port.takeWritten(), "VR;");
}

TEST(RadioWindow, TheToolsMenuIsAKenwoodsAndAnIcomScansInMemoryModeOnly)
{
    struct Case {
        const char* type;
        bool tools;
        bool scanInVfoMode;
    };
    // The two flags are independent: Hamlib has no Tools menu but can scan in VFO mode, while Icom
    // has neither.
    const Case cases[] = {
        { "Kenwood", true, true },
        { "Icom", false, false },
        { "Hamlib", false, true },
    };
    for (const Case& c : cases) {
        RadioWindow w(c.type);
        EXPECT_EQ(w.window.windowTitle(), QString::fromLatin1(c.type));
        auto* tools = w.window.findChild<QMenu*>(QStringLiteral("MenuTools"));
        ASSERT_NE(tools, nullptr);
        // The menu object exists for each of these types; it is the menu's action that is hidden.
        EXPECT_EQ(tools->menuAction()->isVisible(), c.tools) << c.type;
        auto* scan = w.control<QCheckBox>(QStringLiteral("CheckBoxRadioScan"));
        // isHidden() tells whether the box itself was hidden, whatever its parents' state.
        EXPECT_EQ(!scan->isHidden(), c.scanInVfoMode) << c.type;
        w.control(QStringLiteral("ButtonMemory"))->click();
        EXPECT_FALSE(scan->isHidden()) << c.type;
        // Goes back to VFO mode to show that the box follows each change of mode and is not just
        // set at the start.
        w.control(QStringLiteral("ButtonVfo"))->click();
        EXPECT_EQ(!scan->isHidden(), c.scanInVfoMode) << c.type;
    }
}

TEST(RadioWindow, AnInactiveRadioIsSaid)
{
    RadioWindow w;
    auto* line = w.control<QLabel>(QStringLiteral("LabelInactive"));
    EXPECT_TRUE(line->isHidden());
    // The window is open at this point, so the line has to follow the port without another show.
    w.rig.closeRadioPort();
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Radio inactive"))) << line->text().toStdString();
    w.rig.OpenRadioPort();
    EXPECT_TRUE(line->isHidden());

    // No radio chosen: inactive from the start.
    RadioWindow none("None");
    EXPECT_FALSE(none.control<QLabel>(QStringLiteral("LabelInactive"))->isHidden());
    // The constructor opened the port and showed the window, yet with no radio chosen not even the
    // first read is sent.
    EXPECT_EQ(none.port.takeWritten(), "");
}

} // namespace
