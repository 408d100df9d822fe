// The settings dialog's "Serial Ports", "TNC/Interface" and "Debug
// information" pages: port clashes, what may touch the TNC port, the
// interface and model options, and the PSK window's intensity.
#include "core/Station.h"
#include "psk/gui/TFormPSK31App.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"
#include "support/WidgetFinders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window with the dialog, counting what reaches the TNC port
// through the main window's own hooks.
struct PortsFixture : MainWindowFixture {
    // linkOpen goes straight to the main window's fixture; tests that watch an open port pass
    // true.
    explicit PortsFixture(bool linkOpen = false)
        : MainWindowFixture(linkOpen)
    {
        dialog = form->parametersWindow();
        ParametersHooks& h = dialog->hooks();
        // Copies of the main window's own hooks, taken before they are replaced. The counting
        // versions call these copies, so the port is really opened and closed; going through the
        // dialog's hooks instead would call themselves without end.
        auto reopen = h.reopenTncPort;
        auto close = h.closeTncPort;
        h.reopenTncPort = [this, reopen] {
            ++reopens;
            reopen();
        };
        h.closeTncPort = [this, close] {
            ++closes;
            close();
        };
    }
    void open(int page) { form->openSettingsAtPage(page); }
    // Finds a control of the dialog by its object name; the type has to match that of the control.
    template <class T = QWidget> T* control(const char* name) { return child<T>(*dialog, name); }
    // Enters a number as a user would: the old text is selected so that the keys replace it, and
    // Return ends the entry.
    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // One number for "was the port disturbed at all", whichever hook did it.
    int touches() const { return reopens + closes; }

    TFormParameters* dialog = nullptr;
    int reopens = 0;
    int closes = 0;
};

} // namespace

TEST(ParametersPorts, PortTakenByAnotherGroupIsRefusedAndNoneIsAlwaysTaken)
{
    // One choice in one of the three port lists and the three ports expected after it, with 0 for
    // none. A refused choice leaves them as they were.
    struct Case {
        const char* group;
        int chosen;
        const char* message; // empty: accepted
        int tnc, radio, psk; // the ports afterwards
    };
    // TNC on 3, radio none, PSK keying on 1.
    const Case cases[] = {
        { "RadioPort", 3, "Serial Port 3 already allocated", 3, 0, 1 },
        { "RadioPort", 1, "Serial Port 1 already allocated", 3, 0, 1 },
        { "RadioPort", 5, "", 3, 5, 1 },
        // The TNC and the PSK keying never work at once: they may share a port.
        { "PskPort", 3, "", 3, 0, 3 },
        { "PskPort", 0, "", 3, 0, 0 },
        { "TncPort", 1, "", 1, 0, 1 },
        { "TncPort", 0, "", 0, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.chosen));
        // A new window for each row, because every row starts from the ports 3, 0 and 1.
        PortsFixture f(true);
        // Written before the page is opened, so that the lists show these ports when the choice is
        // made.
        f.station.settings.comPort = 3;
        f.station.settings.radioPort = 0;
        f.station.settings.pskComPort = 1;
        f.open(TFormParameters::SerialPorts);
        auto* group = f.control<QComboBox>(c.group);
        // The list's index is the port number itself, with "none" at 0.
        group->setCurrentIndex(c.chosen);
        // The whole list is compared, so a refusal has to be said exactly once and an accepted
        // port must bring no message.
        EXPECT_EQ(f.prompter.texts(), c.message[0] ? QStringList { c.message } : QStringList());
        EXPECT_EQ(f.station.settings.comPort, c.tnc);
        EXPECT_EQ(f.station.settings.radioPort, c.radio);
        EXPECT_EQ(f.station.settings.pskComPort, c.psk);
        // A refused choice must not stay on show either: radio port 3 is taken by the TNC, so the
        // list has to go back to 0.
        const int shown = QString(c.group) == "TncPort" ? c.tnc
            : QString(c.group) == "RadioPort"           ? c.radio
                                                        : c.psk;
        EXPECT_EQ(group->currentIndex(), shown);
        if (QString(c.group) == "TncPort") {
            // Choosing port 1 leaves the link open on it, and choosing none closes it.
            EXPECT_EQ(f.link.isOpen(), c.tnc > 0);
        }
    }
}

TEST(ParametersPorts, OnlyThePortItsRateAndPortOpenTouchTheTncPort)
{
    PortsFixture f(true);
    f.station.settings.comPort = 2;
    // comDataBits holds the bit rate of the TNC port, whatever its name says: the "TNC bit rate"
    // step takes it from 1200 to 9600.
    f.station.settings.comDataBits = 1200;
    f.open(TFormParameters::SerialPorts);
    // With the link closed from the start, the checks that it stays open would tell nothing.
    ASSERT_TRUE(f.link.isOpen());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool touchesPort;
    };
    // The steps run on one window and add up; the settings they leave are compared after the loop.
    // The ports chosen, 6 for PSK and 4 for the TNC, avoid each other, as a clash would bring a
    // message.
    const Step steps[] = {
        { "Timeout delay", [&] { f.typeInto(f.control<QSpinBox>("TimeoutDelay"), "500"); }, false },
        { "CR delay", [&] { f.typeInto(f.control<QSpinBox>("CrDelay"), "40"); }, false },
        { "TNC parity", [&] { f.control<QComboBox>("TncParity")->setCurrentIndex(3); }, false },
        { "TNC stop bits", [&] { f.control<QComboBox>("TncStopBits")->setCurrentIndex(1); }, false },
        { "radio type", [&] { f.control<QComboBox>("Radio")->setCurrentIndex(1); }, false },
        { "radio delay", [&] { f.typeInto(f.control<QSpinBox>("RadioDelay"), "300"); }, false },
        { "radio bit rate", [&] { f.control<QComboBox>("RadioBaudRate")->setCurrentIndex(3); }, false },
        { "PSK keying port", [&] { f.control<QComboBox>("PskPort")->setCurrentIndex(6); }, false },
        { "a device path", [&] { QTest::keyClicks(f.control<QLineEdit>("Com2"), "x"); }, false },
        { "showing the dialog again",
            [&] {
                // Showing the page fills its controls from the settings, and that must not be
                // taken for a choice that reopens the port.
                f.dialog->hide();
                f.open(TFormParameters::SerialPorts);
            },
            false },
        { "TNC bit rate", [&] { f.control<QComboBox>("TncBaudRate")->setCurrentIndex(3); }, true },
        { "TNC port", [&] { f.control<QComboBox>("TncPort")->setCurrentIndex(4); }, true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Counted per step, so that a touch is laid to the step that caused it.
        f.reopens = f.closes = 0;
        s.act();
        EXPECT_EQ(f.touches() > 0, s.touchesPort);
        if (s.touchesPort) {
            // One choice, one reopening: more than one would drop the line again for nothing.
            EXPECT_EQ(f.reopens, 1);
        }
        EXPECT_TRUE(f.link.isOpen());
    }
    EXPECT_EQ(f.station.settings.tncTimeoutDelay, 500);
    EXPECT_EQ(f.station.settings.terminalCrLfDelay, 40);
    EXPECT_EQ(f.station.settings.radio, "Kenwood");
    EXPECT_EQ(f.station.settings.radioDelay, 300);
    EXPECT_EQ(f.station.settings.radioBaudRate, 9600);
    EXPECT_EQ(f.station.settings.pskComPort, 6);
    // The "x" was typed at the end of the path for port 2, which stood at "/dev/ttyUSB1".
    EXPECT_EQ(f.station.settings.serialDevices[2], "/dev/ttyUSB1x");
    EXPECT_EQ(f.station.settings.comDataBits, 9600);
    EXPECT_EQ(f.station.settings.comPort, 4);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join('\n').toStdString();
}

TEST(ParametersPorts, TncLineIsAppliedAndShownAgainButNeverStored)
{
    PortsFixture f(true);
    f.station.settings.comPort = 2;
    std::vector<std::tuple<int, int, char>> applied;
    // The main window's own hook, kept so that the recording one below can pass the line on;
    // without that the link would never see it.
    const auto station = f.dialog->hooks().setTncLine;
    f.dialog->hooks().setTncLine = [&](int data, int stop, char parity) {
        applied.emplace_back(data, stop, parity);
        station(data, stop, parity);
    };
    f.open(TFormParameters::SerialPorts);
    auto* parity = f.control<QComboBox>("TncParity");
    EXPECT_EQ(parity->currentText(), "None");
    // Looked up by its text, so the order of the list does not matter here.
    parity->setCurrentIndex(parity->findText("Odd"));
    f.control<QComboBox>("TncData")->setCurrentIndex(0);
    // Each change sends the whole line and not just the part that changed: first 8, 1 and O, then
    // 7, 1 and O. Opening the page sends nothing, or there would be more than two entries.
    EXPECT_EQ(applied, (std::vector<std::tuple<int, int, char>> { { 8, 1, 'O' }, { 7, 1, 'O' } }));
    // The open port took the line; its bit rate stays the stored one.
    EXPECT_EQ(f.link.opened.parity, 'O');
    EXPECT_EQ(f.link.opened.dataBits, 7);

    f.dialog->hide();
    f.open(TFormParameters::SerialPorts);
    // The page was filled anew, so the odd parity comes from the line in use, not from what the
    // list happened to hold.
    EXPECT_EQ(parity->currentText(), "Odd");
    EXPECT_EQ(f.control<QComboBox>("TncData")->currentText(), "7");
    // The line reached the open port without the reopen or close hook being called.
    EXPECT_EQ(f.touches(), 0);
}

TEST(ParametersPorts, PortOpenBoxOpensClosesAndUnticksWithoutAPort)
{
    PortsFixture f(false);
    f.station.settings.comPort = 0;
    f.open(TFormParameters::SerialPorts);
    auto* box = f.control<QCheckBox>("TncPortOpen");
    ASSERT_TRUE(box->isEnabled());

    // With port 0 the box takes its own tick back and does not ask for a reopening.
    box->setChecked(true);
    EXPECT_FALSE(box->isChecked()) << "no port number to open";
    EXPECT_EQ(f.reopens, 0);

    // The page is not opened again after this, so the port number has to be read when the box is
    // ticked.
    f.station.settings.comPort = 2;
    box->setChecked(true);
    EXPECT_TRUE(f.link.isOpen());
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_FALSE(f.link.isOpen());
    EXPECT_FALSE(box->isChecked());

    // The soundcard has no TNC port: the box is disabled when the page is chosen.
    f.station.settings.tncName = "Soundcard";
    // Chosen again because the box's enabled state is worked out at that moment and not when the
    // setting changes.
    f.open(TFormParameters::SerialPorts);
    EXPECT_FALSE(box->isEnabled());
}

TEST(ParametersPorts, IcomAddressIsTwoHexDigitsAndItsGroupShowsOnlyForIcom)
{
    PortsFixture f;
    f.station.settings.radio = "Kenwood";
    // Shown in hex without a prefix: 0x33 appears as "33", not as the decimal 51.
    f.station.settings.icomAddress = 0x33;
    f.open(TFormParameters::SerialPorts);
    auto* group = f.control<QGroupBox>("IcomAddressGroup");
    // isHidden() asks about the group's own state, so the answer does not hang on whether its
    // parents are on screen.
    EXPECT_TRUE(group->isHidden());
    f.control<QComboBox>("Radio")->setCurrentIndex(f.control<QComboBox>("Radio")->findText("Icom"));
    EXPECT_EQ(f.station.settings.radio, "Icom");
    EXPECT_FALSE(group->isHidden());

    auto* address = f.control<QLineEdit>("IcomAddress");
    auto* problem = f.control<QLabel>("IcomAddressProblem");
    EXPECT_EQ(address->text(), "33");
    // Emptying the box must not store anything either: the check below still finds 0x33 after this
    // and the refused keys.
    address->clear();
    QTest::keyClicks(address, "G1");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_FALSE(problem->text().isEmpty());
    EXPECT_EQ(f.station.settings.icomAddress, 0x33) << "a refused address is not stored";

    address->clear();
    // Small letters are taken as well: "5e" is stored as 0x5E, which is 94, and the message goes
    // away.
    QTest::keyClicks(address, "5e");
    EXPECT_TRUE(problem->isHidden());
    EXPECT_EQ(f.station.settings.icomAddress, 0x5E);
}

TEST(ParametersPortsTncInterface, EachInterfaceSetsTncNameAndTheModel)
{
    PortsFixture f;
    int modelsSet = 0;
    // Kept and called from the counting hook, because it is what brings station.tncModel in line
    // with the new name.
    auto setTncModel = f.dialog->hooks().setTncModel;
    f.dialog->hooks().setTncModel = [&] {
        ++modelsSet;
        setTncModel();
    };
    f.open(TFormParameters::TncInterface);
    // item is the number in the radio button's name, so 6 is the button Tnc6. kamXl is compared
    // only for the two KAM rows.
    struct Case {
        int item;
        const char* tncName;
        TncModel model;
        bool kamXl;
    };
    // In an order where every item is a change from the one before.
    const Case cases[] = {
        { 1, "PK232", TncModel::PK232, false },
        { 2, "PK88", TncModel::PK88, false },
        { 3, "PK900", TncModel::PK900, false },
        { 4, "TNC2", TncModel::TNC2, false },
        { 5, "KAM", TncModel::KAM, false },
        { 6, "KAM", TncModel::KAM, true },
        { 7, "KPC3", TncModel::KPC3, false },
        { 8, "MFJ1278", TncModel::MFJ1278, false },
        { 0, "Soundcard", TncModel::Soundcard, false },
    };
    auto* label = f.control<QLabel>("TncName");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        modelsSet = 0;
        f.control<QRadioButton>(("Tnc" + std::to_string(c.item)).c_str())->click();
        EXPECT_EQ(f.station.settings.tncName, c.tncName);
        EXPECT_EQ(f.station.tncModel, c.model);
        // Items 5 and 6 share the name KAM and the same model; kamXl is all that tells them apart,
        // and the Kantronics buttons have to follow it.
        if (c.model == TncModel::KAM) {
            EXPECT_EQ(f.station.settings.kamXl, c.kamXl);
            EXPECT_TRUE(f.control<QRadioButton>(c.kamXl ? "KantronicsTnc1" : "KantronicsTnc0")->isChecked());
        }
        // One click sets the model once, although the page changes more than one control for it.
        EXPECT_EQ(modelsSet, 1);
        EXPECT_EQ(label->text(), QStringLiteral("TNC: ") + c.tncName);
    }
}

TEST(ParametersPortsTncInterface, KantronicsVhfPortGivesTheXlPortDigits)
{
    PortsFixture f;
    f.station.settings.tncName = "KAM";
    f.station.settings.kamXl = false;
    // The settings were written directly, so the model has to be set by hand before the page and
    // the command set can show a KAM.
    f.form->SetTncModel();
    f.open(TFormParameters::TncInterface);
    auto* vhfPort = f.control<QGroupBox>("KantronicsVhfPort");
    EXPECT_FALSE(vhfPort->isEnabled()) << "the KAM has one VHF port";
    // A reference to the set in use, so the checks after each click see its new state without
    // fetching it again.
    const TncCommandSet& commands = f.form->core().tnc().commands();
    EXPECT_EQ(commands.vhfPortSwitch(), '|');

    f.control<QRadioButton>("KantronicsTnc1")->click();
    EXPECT_TRUE(f.station.settings.kamXl);
    EXPECT_TRUE(vhfPort->isEnabled());
    EXPECT_TRUE(f.control<QRadioButton>("Tnc6")->isChecked()) << "the interface shows the KAM XL";
    // The switch character follows the model: '|' for the KAM, '~' for the KAM XL.
    EXPECT_EQ(commands.vhfPortSwitch(), '~');

    struct Case {
        const char* button;
        int stored;
        const char* vhfDigit;
        const char* hfDigit;
    };
    // The button names count from 0 and the setting from 1, so KantronicsVhfPort1 stores 2. HF
    // gets the digit VHF leaves free: VHF on "2" puts HF on "1".
    const Case cases[] = {
        { "KantronicsVhfPort1", 2, "2", "1" },
        { "KantronicsVhfPort0", 1, "1", "2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        f.control<QRadioButton>(c.button)->click();
        EXPECT_EQ(f.station.settings.kamVhfPort, c.stored);
        EXPECT_EQ(commands.options().kamXlVhfDigit, c.vhfDigit);
        EXPECT_EQ(commands.options().kamXlHfDigit, c.hfDigit);
    }
}

TEST(ParametersPortsTncInterface, WaterfallIntensitySetsTheSliderMaximumAndKeepsTheValue)
{
    PortsFixture f;
    // Every maximum handed to the PSK window, in order, so that a second call would show.
    std::vector<int> maxima;
    auto setMaximum = f.dialog->hooks().setIntensityMaximum;
    f.dialog->hooks().setIntensityMaximum = [&](int maximum) {
        maxima.push_back(maximum);
        setMaximum(maximum);
    };
    // The slider stands above the maximum the box is about to give it.
    f.station.settings.intensity = 6;
    // Puts the slider at 6 before the box is used; lowering its maximum then forces it to move.
    f.form->pskWindow()->applySettings();
    f.open(TFormParameters::TncInterface);
    f.typeInto(f.control<QSpinBox>("WaterfallIntensity"), "5");
    // The maximum is one less than the number entered: 5 gives 4, in a single call.
    EXPECT_EQ(maxima, std::vector<int> { 4 });
    EXPECT_EQ(f.form->pskWindow()->intensityMaximum(), 4);
    // The slider can now reach only 4, but its being pushed down must not write 4 over the 5 just
    // entered.
    EXPECT_EQ(f.station.settings.intensity, 5);

    // The PSK window changes the setting too: the page shows it when chosen.
    f.station.settings.intensity = 3;
    // The page is already showing; choosing it again is what makes it read the setting.
    f.open(TFormParameters::TncInterface);
    EXPECT_EQ(f.control<QSpinBox>("WaterfallIntensity")->value(), 3);
}

TEST(ParametersPortsDebug, StateBoxesSetTheStatesAndTheRadioDialogueClears)
{
    PortsFixture f;
    f.open(TFormParameters::Debug);
    f.typeInto(f.control<QSpinBox>("Connect"), "2");
    f.typeInto(f.control<QSpinBox>("Cluster"), "35");
    EXPECT_EQ(f.station.linkState, 2u);
    EXPECT_EQ(f.station.clusterZappState, 35);

    const TncCommandSet& commands = f.form->core().tnc().commands();
    // Compared with the command set itself and not with fixed characters, so the check holds for
    // whichever model the window starts with.
    EXPECT_EQ(f.control<QLabel>("DirectString")->text(),
        QStringLiteral("Direct String = ") + QString::fromLatin1(commands.headerMark1()));
    EXPECT_EQ(f.control<QLabel>("VhfStreamSwitch")->text(),
        QStringLiteral("VHF Stream switch character = ") + QLatin1Char(commands.vhfPortSwitch()));

    auto* dialogue = f.control<QPlainTextEdit>("RadioDialogue");
    // Sends the text as the rig would, with no radio needed.
    Q_EMIT f.form->core().rig().dialogue(QStringLiteral("FA;"));
    EXPECT_EQ(dialogue->toPlainText(), "FA;");
    // A text edit gets its mouse clicks through its viewport, so a click sent to the edit itself
    // would not test the same path.
    QTest::mouseClick(dialogue->viewport(), Qt::LeftButton);
    EXPECT_TRUE(dialogue->toPlainText().isEmpty());

    f.control<QCheckBox>("Debug")->setChecked(true);
    EXPECT_TRUE(f.station.debug);
}
