// The main window's "CTD" and " Lurk" buttons over the two recorders.
#include "auto/CaptureToDisk.h"
#include "auto/LurkMonitor.h"
#include "core/LinkState.h"
#include "station/TerminalCore.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
struct Fixture : MainWindowFixture {
    QAction* ctd() const { return form->toolButton("CTD"); }
    QAction* lurk() const { return form->toolButton("Lurk"); }
    CaptureToDisk& capture() { return form->core().capture(); }
    QString path(const char* relative) const
    {
        return QDir(dir.path()).filePath(QString::fromLatin1(relative));
    }
};
} // namespace

TEST(RecorderButtons, AreLiveCheckableAndSayWhatTheyDo)
{
    Fixture f;
    // Neither recorder runs in a new window, so both buttons have to start up unchecked.
    for (QAction* a : { f.ctd(), f.lurk() }) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    }
    EXPECT_EQ(f.ctd()->toolTip(), QStringLiteral("Toggle \"Capture to Disk\""));
    EXPECT_EQ(f.lurk()->toolTip(), QStringLiteral("Lurk Mode"));
}

TEST(RecorderButtons, ToggleTheRecordersAndShowTheirState)
{
    Fixture f;
    f.ctd()->trigger();
    // trigger() flips a checkable action by itself, so a checked button alone proves little; the
    // recorder is asked as well.
    EXPECT_TRUE(f.capture().running());
    EXPECT_TRUE(f.ctd()->isChecked());
    f.lurk()->trigger();
    EXPECT_TRUE(f.form->core().lurk().on());
    EXPECT_TRUE(f.lurk()->isChecked());
    // Recorder files are named by day as yyyymmdd, so this path holds while the fixture's clock
    // stands at 15 December 2026.
    EXPECT_TRUE(readFile(f.path("LurkFiles/20261215.LRK")).contains("Lurk TO DISK STARTED"));

    // A capture stopped by something else (a disconnect) shows at once.
    f.capture().CaptureStop();
    EXPECT_FALSE(f.ctd()->isChecked());
    f.lurk()->trigger();
    EXPECT_FALSE(f.lurk()->isChecked());
    EXPECT_TRUE(readFile(f.path("CaptureFiles/20261215.RUN")).contains("CAPTURE TO DISK STOPPED"));
}

TEST(RecorderButtons, AFailedStartLeavesTheButtonUp)
{
    Fixture f;
    // A plain file under the folder's name makes creating the folder impossible. Unlike removed
    // permissions, this also works when the tests run as root.
    ASSERT_TRUE(writeFile(f.path("CaptureFiles"), "a file where the folder should be"));
    f.ctd()->trigger();
    // The action has already checked itself on trigger(), so the window has to take that back
    // after the failed start.
    EXPECT_FALSE(f.ctd()->isChecked());
    EXPECT_FALSE(f.capture().running());
    // One pass of the event loop lets a message that was posted, and not shown at once, reach the
    // prompter too.
    QApplication::processEvents();
    EXPECT_EQ(
        f.prompter.texts(), QStringList { QStringLiteral("Opening ") + f.path("CaptureFiles/20261215.RUN") });
}

TEST(RecorderButtons, UntickingSelcalWhileCapturingAMessageStopsTheCapture)
{
    Fixture f;
    auto* selcal = f.form->findChild<QCheckBox*>(QStringLiteral("CheckBoxSELCAL"));
    ASSERT_TRUE(selcal);
    selcal->setChecked(true);
    EXPECT_EQ(f.station.linkState, LinkState::SelcalActive);
    f.capture().CaptureStart();
    selcal->setChecked(false);
    EXPECT_TRUE(f.capture().running()) << "not capturing a selcal message";
    selcal->setChecked(true);
    // Set by hand to stand for a message coming in. It has to follow the ticking, which puts the
    // state at SelcalActive and would overwrite it; in that state the first unticking left the
    // capture running.
    f.station.linkState = LinkState::SelcalCapturing;
    selcal->setChecked(false);
    EXPECT_FALSE(f.capture().running());
    EXPECT_FALSE(f.ctd()->isChecked());
}
