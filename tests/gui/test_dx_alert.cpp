// The "DX Alert" dialog and the announce flow around it, down to the TNC's bytes.
#include "core/LinkState.h"
#include "dx/gui/DxAnnounce.h"
#include "dx/gui/TFormDXAlert.h"
#include "net/TelnetLink.h"
#include "station/TerminalCore.h"
#include "support/TerminalFixture.h"
#include "support/WidgetFinders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets up a station with a connected packet link, so that announcements go out as bytes through
// the TNC. The sender works on the core's objects and the telnet link; being declared last, it is
// destroyed before them.
struct AlertFixture : TemporaryStationDir, TerminalFixture<> {
    TelnetLink telnet;
    std::unique_ptr<SpotSender> sender;

    AlertFixture()
    {
        // The station data is filled in before build(), and the core is used only after it.
        station.stationDir = dir.path();
        station.settings.myCallsign = "G4XYZ";
        station.tncModel = TncModel::TNC2;
        station.commMode = CommMode::PacketVhf;
        station.linkState = LinkState::Connected;
        station.myLocator = "IO91";
        station.currentCall = "JA1ABC";
        build();
        // The waits are replaced by functions that return at once, so sending takes no real time.
        core->transmitter().setWaiter([](int) {});
        core->tnc().setWaiter([](int) {});
        // Drops what the set-up itself wrote to the link. The later comparisons then see the
        // announcement and nothing else.
        link.takeWritten();
        sender = std::make_unique<SpotSender>(station, core->tnc(), core->transmitter(), telnet);
    }

    // Runs `answer` on the dialog once it is open and modal.
    static void whenOpen(std::function<void(TFormDXAlert&)> answer)
    {
        // The timer fires in the event loop that the modal dialog runs, so whenOpen() must be
        // called before the call that opens the dialog and blocks.
        QTimer::singleShot(0, [answer] {
            auto* d = qobject_cast<TFormDXAlert*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(*d);
        });
    }
};

} // namespace

TEST(DxAlertDialog, OpensWithTheCurrentCallAndTheLastGrid)
{
    AlertFixture f;
    // The setting decides how the dialog opens: while it is false, AddGrid is unchecked and the
    // grid box stays hidden, although setFields() fills it.
    f.station.settings.gridSat = false;
    TFormDXAlert d(f.station);
    EXPECT_EQ(d.windowTitle(), "DX Alert");
    d.setFields("ja1abc", "", "io92qb");
    d.show();
    EXPECT_EQ(child<QLineEdit>(d, "DXCall")->text(), "JA1ABC");
    EXPECT_TRUE(child<QLineEdit>(d, "Frequency")->text().isEmpty());
    EXPECT_TRUE(child<QComboBox>(d, "Comments")->currentText().isEmpty());
    EXPECT_EQ(child<QLineEdit>(d, "GridSquare")->text(), "IO92QB");
    EXPECT_EQ(d.focusWidget(), child(d, "Frequency")) << "a call is there: the frequency is next";
    EXPECT_EQ(child<QComboBox>(d, "Comments")->count(), 6) << "the built-in comments";

    auto* grid = child<QCheckBox>(d, "AddGrid");
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(child(d, "GridSquare")->isVisible());
    // The click shows both boxes and changes the station's setting at once, without waiting for
    // OK.
    grid->click();
    EXPECT_TRUE(child(d, "GridSquare")->isVisible());
    EXPECT_TRUE(child(d, "PropagationMode")->isVisible());
    EXPECT_TRUE(f.station.settings.gridSat) << "kept as \"Grid/sat\"";
    EXPECT_EQ(child<QComboBox>(d, "PropagationMode")->currentText(), "<ES>");

    TFormDXAlert empty(f.station);
    empty.setFields("", "", "");
    empty.show();
    EXPECT_EQ(empty.focusWidget(), child(empty, "DXCall")) << "no call: the call first";
}

TEST(DxAlertDialog, OkWithGridBuildsTheCommentAndSends)
{
    AlertFixture f;
    f.station.settings.gridSat = true;
    // One object serves both announcements because it carries the last grid from one dialog to the
    // next.
    DxAnnounce announce(f.station, *f.sender);
    AlertFixture::whenOpen([](TFormDXAlert& d) {
        child<QLineEdit>(d, "Frequency")->setText("14025.4");
        child<QComboBox>(d, "Comments")->setEditText("73");
        child<QLineEdit>(d, "GridSquare")->setText("JO01");
        click(d, "OK");
    });
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::PacketLink);
    // The call comes from the station. The comment is the typed 73 followed by the own locator
    // IO91, the propagation mode <ES> and the entered grid JO01, these three without blanks
    // between them.
    EXPECT_EQ(f.link.takeWritten(), "DX JA1ABC 14025.4 73 IO91<ES>JO01\r");
    EXPECT_EQ(announce.lastGrid(), "JO01");

    // The next time the grid is offered again; a changed call becomes current.
    AlertFixture::whenOpen([](TFormDXAlert& d) {
        EXPECT_EQ(child<QLineEdit>(d, "GridSquare")->text(), "JO01");
        child<QLineEdit>(d, "DXCall")->setText("K1XX");
        child<QLineEdit>(d, "Frequency")->setText("7010.0");
        child<QCheckBox>(d, "AddGrid")->setChecked(false);
        click(d, "OK");
    });
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::PacketLink);
    // With AddGrid off and no comment, the line still has the blank after the frequency.
    EXPECT_EQ(f.link.takeWritten(), "DX K1XX 7010.0 \r");
    EXPECT_EQ(f.station.currentCall, "K1XX");
}

TEST(DxAlertDialog, CancelOrNoFrequencySendsNothing)
{
    AlertFixture f;
    DxAnnounce announce(f.station, *f.sender);
    // The frequency is filled in, so it is Cancel alone that stops this announcement.
    AlertFixture::whenOpen([](TFormDXAlert& d) {
        child<QLineEdit>(d, "Frequency")->setText("14025.4");
        click(d, "Cancel");
    });
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::Nothing);
    AlertFixture::whenOpen([](TFormDXAlert& d) { click(d, "OK"); });
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::Nothing) << "no frequency";
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
    EXPECT_EQ(f.station.currentCall, "JA1ABC");
}

TEST(DxAlertDialog, WithTheRadioTheDialogOpensOnlyWhenAsked)
{
    AlertFixture f;
    qint64 hz = 14025400;
    // The first hook gives the radio's frequency. It reads hz by reference, so the test can retune
    // the radio between calls; 14025400 Hz becomes 14025.4 kHz.
    DxAnnounce announce(f.station, *f.sender, { [&] { return hz; }, {}, {} });
    // The first argument is false and the radio supplies a frequency, so the spot goes out without
    // a dialog and no answer is set up.
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::PacketLink);
    EXPECT_EQ(f.link.takeWritten(), "DX JA1ABC 14025.4 \r");

    AlertFixture::whenOpen([](TFormDXAlert& d) {
        EXPECT_EQ(child<QLineEdit>(d, "Frequency")->text(), "14025.4");
        // Clearing the box keeps the locators out, so the line ends in the typed comment whatever
        // the grid setting is.
        child<QCheckBox>(d, "AddGrid")->setChecked(false);
        child<QComboBox>(d, "Comments")->setEditText("good ears");
        click(d, "OK");
    });
    EXPECT_EQ(announce.announceSpot(true, true), SpotSender::Route::PacketLink) << "Auto DX spot and comment";
    EXPECT_EQ(f.link.takeWritten(), "DX JA1ABC 14025.4 good ears\r");

    // A reading of 0 counts as no frequency, and the operator is asked for it. The first queued
    // answer is sent in kHz as typed, the second is a cancelled question.
    hz = 0;
    f.prompter.inputAnswers = { QString("7010.5"), std::nullopt };
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::PacketLink);
    EXPECT_EQ(f.link.takeWritten(), "DX JA1ABC 7010.5 \r");
    EXPECT_EQ(f.prompter.questions.last(), "Frequency [kHz] ?");
    EXPECT_EQ(announce.announceSpot(false, true), SpotSender::Route::Nothing) << "asked and cancelled";
    EXPECT_TRUE(f.link.takeWritten().isEmpty());
}

TEST(DxAlertDialog, CommentListGrowsAndIsSavedOnRequest)
{
    AlertFixture f;
    TFormDXAlert d(f.station);
    d.show();
    auto* box = child<QComboBox>(d, "Comments");
    box->setEditText("up 2");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event is delivered straight to the line edit, so the test does not depend on the window
    // having the focus. The new text makes seven entries out of the six built-in ones.
    QApplication::sendEvent(box->lineEdit(), &enter);
    EXPECT_TRUE(d.isVisible()) << "Enter in the comment box keeps the dialog open";
    EXPECT_EQ(box->count(), 7);
    QApplication::sendEvent(box->lineEdit(), &enter);
    EXPECT_EQ(box->count(), 7) << "once only";

    child<QAction>(d, "SaveListOfItems")->trigger();
    // A second dialog on the same station has a list of its own, so it can know the new comment
    // only from what the action saved.
    TFormDXAlert next(f.station);
    EXPECT_EQ(next.comments().items().last(), "up 2") << "read from the file";
}
