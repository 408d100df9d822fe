// The transfer window and the main window's file buttons, menus and "#F" macros.
#include "auto/gui/TFormMacro.h"
#include "core/Station.h"
#include "core/gui/ReceiveWindow.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormFiles.h"
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
// Each test gets its own temporary station directory and main window. The form is declared after
// the link and built on it and on the station from the base class, so it is destroyed before
// either of them.
struct Fixture : TemporaryStationDir, StationFixture {
    FakeTncLink link { true };
    std::unique_ptr<TFormMain> form;
    // Directory, callsign and clock are set before the form is built, so its construction already
    // sees them. A setting changed later has to be announced with settingsChanged().
    Fixture()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q8DEM";
        station.settings.terminalCrLfDelay = 0;
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        form = std::make_unique<TFormMain>(station, link, TFormMain::Services {});
    }
    // Creates parent folders first, so a name such as "Files/x.txt" works. The QFile closes when
    // it goes out of scope, which puts the bytes on disk before the caller uses the returned path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    FileTransfer& transfer() { return form->core().transfer(); }
};
} // namespace

TEST(TransferWindow, FileButtonsShowTheirFilesAndSendThem)
{
    Fixture f;
    f.write(QStringLiteral("Files/Net notes.v2.txt"), "hello from #2\n");
    // Stored with a backslash although the file was written with a slash: the button must still
    // find it.
    f.station.settings.fileButton2File = QStringLiteral("Files\\Net notes.v2.txt");
    f.form->core().settingsChanged();
    QAction* button = f.form->toolButton("File2");
    // The caption drops the folder and cuts at the first dot; a cut at the last one would leave
    // "Net notes.v2". The window title keeps the full file name.
    EXPECT_EQ(button->text(), QStringLiteral("Net notes"));
    EXPECT_TRUE(button->isEnabled());
    button->trigger();
    ASSERT_EQ(f.transfer().kind(), FileTransfer::Kind::Send);
    EXPECT_TRUE(f.form->transferWindow()->isVisible());
    EXPECT_EQ(f.form->transferWindow()->windowTitle(), QStringLiteral("Net notes.v2.txt"));
    // Triggering only starts the send; text leaves on the tick. One tick finishes this one-line
    // file, with "#2" expanded to the callsign and the newline sent as a carriage return.
    f.form->core().perSecond();
    EXPECT_TRUE(f.link.written.contains("hello from Q8DEM\r"));
    EXPECT_FALSE(f.form->transferWindow()->isVisible()) << "hidden when the send ends";
}

TEST(TransferWindow, GaugePauseAbortAndLinesPerSecond)
{
    Fixture f;
    // Forty lines outlast the single tick below at four lines a second, so pause and abort still
    // find a playback running.
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "played line " + QByteArray::number(i) + "\n";
    f.transfer().StartPlayback(f.write(QStringLiteral("demo one.DMO"), text));
    TFormFiles* w = f.form->transferWindow();
    ASSERT_TRUE(w->isVisible());
    // The gauge counts bytes, not lines: ten lines of 14 and thirty of 15 make 590.
    EXPECT_EQ(w->gauge()->maximum(), text.size());
    EXPECT_EQ(w->gauge()->palette().color(QPalette::Highlight), QColor(Qt::red)) << "red for a playback";
    w->linesPerSecond()->setValue(4);
    EXPECT_EQ(f.transfer().linesPerSecond(), 4);
    f.form->core().perSecond();
    EXPECT_GT(w->gauge()->value(), 0);
    w->pauseButton()->click();
    EXPECT_TRUE(f.transfer().paused());
    EXPECT_EQ(w->pauseButton()->text(), QStringLiteral("Resume"));
    EXPECT_EQ(w->pauseButton()->toolTip(), QStringLiteral("Resume playback"));
    w->pauseButton()->click();
    EXPECT_EQ(w->pauseButton()->text(), QStringLiteral("Pause"));
    w->abortButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::None);
    EXPECT_TRUE(
        f.form->receiveWindow()->toPlainText().contains(QStringLiteral("*** File operation aborted")));
    EXPECT_TRUE(f.link.written.isEmpty()) << "a playback sends nothing, nor does its abort";

    // Reuses the window after the abort, so the colour has to be set for each transfer and not
    // once.
    f.transfer().StartFileSend(f.write(QStringLiteral("brag.brg"), "x\n"));
    EXPECT_EQ(w->gauge()->palette().color(QPalette::Highlight), QColor(Qt::blue)) << "blue for a send";
}

TEST(TransferWindow, AMacroWithAFileNameSendsTheFile)
{
    Fixture f;
    // The file name after "#F " contains a blank, so it must be read beyond the first word.
    f.write(QStringLiteral("halvix.mac"), "[Macro 1]\nCaption=Brag\nText=#F my brag.txt\n");
    f.write(QStringLiteral("my brag.txt"), "brag line\n");
    TFormMacro* m = f.form->macroWindow();
    // The form already exists when the macro file is written, so the macros are loaded explicitly.
    // Button 0 belongs to section "Macro 1".
    m->LoadMacros();
    m->clickButton(0);
    EXPECT_EQ(f.transfer().kind(), FileTransfer::Kind::Send);
    EXPECT_TRUE(f.transfer().sendFile().endsWith(QStringLiteral("my brag.txt")));
}
