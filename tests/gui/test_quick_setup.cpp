// The "Halvix Quick Configure" dialog driven as the operator would: every
// control stores its setting at once.
#include "core/TncModel.h"
#include "station/gui/TFormQuicksetUp.h"
#include "support/StationFixture.h"
#include "support/WidgetFinders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The dialog on a test station, with the count of model changes. The dialog is built before the
// constructor body writes the settings, so what it shows must come from filling itself when shown,
// not when constructed.
struct QuickSetupFixture : StationFixture {
    TFormQuicksetUp dialog { station };
    int modelSets = 0;

    explicit QuickSetupFixture(const QByteArray& tncName = "PK232", bool kamXl = false)
    {
        station.settings.tncName = tncName;
        station.settings.kamXl = kamXl;
        // Set by hand, as the hook that does this after a click is not installed yet and filling
        // the dialog does not run it.
        station.tncModel = tncModelFromName(tncName);
        // What the main window's SetTncModel does to the station.
        dialog.setHooks({ [this] {
                             ++modelSets;
                             station.tncModel = tncModelFromName(station.settings.tncName);
                         },
            {}, {} });
        // Comes last, so that the dialog fills from the finished settings with the hooks in place.
        dialog.show();
    }

    // The buttons are named by group and number, so item("Interface", 5) is the child
    // "Interface5".
    QRadioButton* item(const char* group, int i)
    {
        return child<QRadioButton>(dialog, (QByteArray(group) + QByteArray::number(i)).constData());
    }
    QStringList captions(const char* group)
    {
        QStringList out;
        // Items 0 to 6, so the index in the list is the number of the item.
        for (int i = 0; i < 7; ++i)
            out << item(group, i)->text();
        return out;
    }
};

} // namespace

TEST(QuickSetup, FillsFromTheSettings)
{
    QuickSetupFixture f("KAM", true);
    EXPECT_EQ(f.dialog.windowTitle(), "Halvix Quick Configure");
    // The tncName is plain "KAM"; it is kamXl that moves the choice to the XL item.
    EXPECT_TRUE(f.item("Interface", 5)->isChecked()) << "KAM XL";
    EXPECT_EQ(f.item("Interface", 5)->text(), "KAM (XL)");
    EXPECT_EQ(f.modelSets, 0) << "filling runs no action";
    EXPECT_EQ(child<QLineEdit>(f.dialog, "Latitude")->text(), "40.00");
    EXPECT_EQ(f.station.settings.myLat, 40.0);
    EXPECT_TRUE(child<QLineEdit>(f.dialog, "Selcall")->isEnabled());
    EXPECT_EQ(f.captions("ShutDownMode")[6], "Active mode [Packet VHF]");
    // Every control explains itself, or its group does.
    for (QWidget* w : f.dialog.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QGroupBox*>(w);
        // A spin box has a line edit of its own inside, which Qt makes; the tip is looked for on
        // the spin box instead.
        if (!control || qobject_cast<QSpinBox*>(w->parentWidget()))
            continue;
        const bool groupTip
            = qobject_cast<QGroupBox*>(w->parentWidget()) && !w->parentWidget()->toolTip().isEmpty();
        EXPECT_TRUE(!w->toolTip().isEmpty() || groupTip) << w->objectName().toStdString();
    }
}

TEST(QuickSetup, CallsignClickStoresItWithTheSelcallAndCancelKeepsWhatWasStored)
{
    QuickSetupFixture f("TNC2");
    auto* call = child<QLineEdit>(f.dialog, "Callsign");
    auto* selcall = child<QLineEdit>(f.dialog, "Selcall");
    EXPECT_FALSE(selcall->isEnabled()) << "the TNC2 has no AMTOR";
    call->setText(QStringLiteral("g4abc"));
    EXPECT_EQ(f.station.settings.myCallsign, "Q8AAA") << "typing alone stores nothing";
    // The click into the box is what stores the call, in capitals, together with a new selcall.
    // The selcall changes even though its box is disabled for this model.
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_EQ(f.station.settings.myCallsign, "G4ABC");
    EXPECT_NE(f.station.settings.mySelcall, "QAAA") << "for every model";
    EXPECT_EQ(selcall->text(), QString::fromLatin1(f.station.settings.mySelcall));

    call->setText(QStringLiteral("G9XYZ"));
    // Cancel drops what was typed since the last store but does not undo the store: G4ABC stays,
    // G9XYZ is lost.
    click(f.dialog, "Cancel");
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_EQ(f.station.settings.myCallsign, "G4ABC");

    // The same dialog shown again fills anew from the settings, so the abandoned text is gone from
    // the box.
    f.dialog.show();
    EXPECT_EQ(call->text(), "G4ABC");
    call->setText(QStringLiteral("G9XYZ"));
    // OK stores the typed call itself, with no click into the box before it.
    click(f.dialog, "OK");
    EXPECT_EQ(f.station.settings.myCallsign, "G9XYZ");
    EXPECT_FALSE(f.dialog.isVisible());
}

TEST(QuickSetup, SoundcardStartsInPskAndBlanksTheTncStates)
{
    QuickSetupFixture f;
    // click() acts like the operator and runs the button's action, which stores the name and calls
    // the model hook.
    f.item("Interface", 8)->click();
    EXPECT_EQ(f.station.settings.tncName, "Soundcard");
    EXPECT_EQ(f.modelSets, 1);
    // The start-up mode lives in three places, the setting, the radio button and the spin box, and
    // all have to agree on 12.
    EXPECT_EQ(f.station.settings.tncStartUpMode, 12);
    EXPECT_TRUE(f.item("StartupMode", 12)->isChecked());
    EXPECT_EQ(child<QSpinBox>(f.dialog, "StartUpModeNumber")->value(), 12);
    EXPECT_FALSE(child<QGroupBox>(f.dialog, "StartupMode")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(f.dialog, "ShutDownMode")->isEnabled());
    const QStringList captions = f.captions("ShutDownMode");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(captions[i].isEmpty()) << i;
    EXPECT_FALSE(child<QLineEdit>(f.dialog, "Selcall")->isEnabled());

    // Back to a TNC, to show that the blank captions and the disabled group are undone and not
    // left over from the soundcard.
    f.item("Interface", 1)->click();
    EXPECT_EQ(f.station.settings.tncName, "PK900");
    EXPECT_EQ(f.captions("ShutDownMode")[3], "Packet Standby");
    EXPECT_TRUE(child<QGroupBox>(f.dialog, "StartupMode")->isEnabled());
}

TEST(QuickSetup, ShutDownItemsSteerTheStartUp)
{
    QuickSetupFixture f;
    auto* startUp = child<QGroupBox>(f.dialog, "StartupMode");
    auto* spin = child<QSpinBox>(f.dialog, "StartUpModeNumber");
    // Starts from 7 so that the reset to 0 further down can be seen. Changing the spin box must
    // check the matching radio button and store the number.
    spin->setValue(7);
    EXPECT_TRUE(f.item("StartupMode", 7)->isChecked());
    EXPECT_EQ(f.station.settings.tncStartUpMode, 7);
    EXPECT_FALSE(child<QGroupBox>(f.dialog, "PacketChannelMode")->isEnabled());

    // Item 3 fixes the start-up: the mode goes from 7 to 0 and both controls for it are locked,
    // while the packet channel group opens.
    f.item("ShutDownMode", 3)->click();
    EXPECT_EQ(f.station.settings.shutDownState, 3);
    EXPECT_EQ(f.station.settings.tncStartUpMode, 0);
    EXPECT_TRUE(f.item("StartupMode", 0)->isChecked());
    EXPECT_FALSE(startUp->isEnabled());
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(f.dialog, "PacketChannelMode")->isEnabled());

    // Item 6 sets saveCurrentMode and frees the start-up controls again; choosing item 0
    // afterwards has to clear the flag.
    f.item("ShutDownMode", 6)->click();
    EXPECT_TRUE(f.station.settings.saveCurrentMode);
    EXPECT_TRUE(startUp->isEnabled());
    EXPECT_TRUE(spin->isEnabled());
    f.item("ShutDownMode", 0)->click();
    EXPECT_FALSE(f.station.settings.saveCurrentMode);
}

TEST(QuickSetup, PositionThatIsNotANumberStoresNothing)
{
    QuickSetupFixture f;
    auto* latitude = child<QLineEdit>(f.dialog, "Latitude");
    auto* problem = child<QLabel>(f.dialog, "LatitudeProblem");
    // Unlike the callsign, a position is stored as soon as the text changes, with no click.
    latitude->setText(QStringLiteral("51.25"));
    EXPECT_EQ(f.station.settings.myLat, 51.25);
    EXPECT_TRUE(problem->isHidden());
    latitude->setText(QStringLiteral("north"));
    EXPECT_EQ(f.station.settings.myLat, 51.25);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), "Not a number");
    // 95 is a number but no latitude, which ends at 90 degrees, so the last good value 51.25
    // stays.
    latitude->setText(QStringLiteral("95"));
    EXPECT_EQ(f.station.settings.myLat, 51.25);
    latitude->setText(QStringLiteral("-12.5"));
    EXPECT_EQ(f.station.settings.myLat, -12.5);
    EXPECT_TRUE(problem->isHidden());
}

TEST(QuickSetup, PortTakenByTheRadioIsRefused)
{
    QuickSetupFixture f;
    int portChanges = 0;
    // Replaces all three hooks of the fixture, so the model hook is now empty and the second one
    // counts port changes.
    f.dialog.setHooks({ {}, [&portChanges] { ++portChanges; }, {} });
    // Written after the dialog was shown, so the check has to read the settings at the moment a
    // port is chosen. With pskComPort at 0, port 3 clashes with the radio alone.
    f.station.settings.radioPort = 3;
    f.station.settings.pskComPort = 0;
    auto* port = child<QComboBox>(f.dialog, "Port");
    port->setCurrentIndex(3);
    EXPECT_EQ(f.prompter.texts(), QStringList { "Serial Port 3 already allocated" });
    // The refused choice is taken back in the box as well, so the box and the stored port still
    // agree on 0.
    EXPECT_EQ(port->currentIndex(), 0);
    EXPECT_EQ(f.station.settings.comPort, 0);
    port->setCurrentIndex(2);
    EXPECT_EQ(f.station.settings.comPort, 2);
    child<QComboBox>(f.dialog, "BaudRate")->setCurrentText(QStringLiteral("9600"));
    EXPECT_EQ(f.station.settings.comDataBits, 9600);
    // The total for the refused choice with its return to 0, the change to port 2 and the new baud
    // rate together.
    EXPECT_EQ(portChanges, 3);
}
