// The settings dialog's Sounds, Colours, Files and Awards pages on the real
// main window; the file and colour dialogs are answered through the hooks.
#include "config/Settings.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Holds the last question put to the file dialog next to the window, so a test can compare the
// title, the filter and the start folder after a click.
struct LooksFixture : MainWindowFixture {
    LooksFixture() { dialog = form->parametersWindow(); }

    // The file dialog answers `answer` and remembers what it was asked.
    void answerFile(const QString& answer)
    {
        // The answer is copied into the hook, which stays in place and gives the same answer until
        // the next answerFile. A null string stands for a cancelled dialog.
        dialog->hooks().chooseFile = [this, answer](const QString& t, const QString& f, const QString& d) {
            title = t;
            filter = f;
            startDir = d;
            return answer;
        };
    }
    // Only builds a name in the station directory; no file is created, so the pages have to accept
    // a path that does not exist.
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    TFormParameters* dialog = nullptr;
    QString title;
    QString filter;
    QString startDir;
};

using SettingText = QString& (*)(Settings&);

} // namespace

TEST(ParametersLooksColours, ClickChoosesTheColourAndCancelChangesNothing)
{
    // One colour button. background tells whether the button shows its colour behind the text or
    // as the text, and spotWindow whether a change has to be passed on through spotColoursChanged.
    struct Case {
        int page;
        const char* label;
        // Gives a reference, so the same function sets the starting colour and reads the result.
        // The lambdas below capture nothing, which lets them turn into plain function pointers.
        ColourValue& (*setting)(Settings&);
        bool background;
        bool spotWindow;
    };
    // The button names count columns from 1 and the array from 0, so Column3 goes with
    // bbsMessageCol[2]. DxIn2ndLogB and DxIn2ndLogF are a pair, one shown as background and one as
    // text.
    const Case cases[] = {
        { TFormParameters::Colours, "DxAlertcallLine",
            [](Settings& s) -> ColourValue& { return s.colours.dxAlertCallLine; }, false, true },
        { TFormParameters::Colours, "DxIn2ndLogB",
            [](Settings& s) -> ColourValue& { return s.dxCallIn2ndLogBrush; }, true, true },
        { TFormParameters::Colours, "DxIn2ndLogF",
            [](Settings& s) -> ColourValue& { return s.dxCallIn2ndLogFont; }, false, true },
        { TFormParameters::Colours, "AprsCurrentPacket",
            [](Settings& s) -> ColourValue& { return s.aprsCurrentPacket; }, true, false },
        { TFormParameters::Colours, "Column3",
            [](Settings& s) -> ColourValue& { return s.colours.bbsMessageCol[2]; }, false, false },
        { TFormParameters::Colours, "VhfHeader",
            [](Settings& s) -> ColourValue& { return s.colours.vhfPacketHeader; }, false, false },
        { TFormParameters::Awards, "Worked", [](Settings& s) -> ColourValue& { return s.workedColour; }, true,
            false },
        { TFormParameters::Awards, "GotCardR", [](Settings& s) -> ColourValue& { return s.gotcardColour; },
            false, false },
    };
    LooksFixture f;
    int spotRedraws = 0;
    f.dialog->hooks().spotColoursChanged = [&] { ++spotRedraws; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        f.form->openSettingsAtPage(c.page);
        auto* label = child<QPushButton>(*f.dialog, c.label);
        ASSERT_NE(label, nullptr);
        // Navy differs from the red chosen below, so finding red proves that the click stored it.
        // The setting is written directly, and fill() then brings the page in line with it.
        c.setting(f.station.settings) = Colour::Navy;
        f.dialog->fill();
        // Set back after fill(), so that only the click is counted.
        spotRedraws = 0;

        f.dialog->hooks().chooseColour = [](const QColor&) { return std::optional<QColor>(Qt::red); };
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(c.setting(f.station.settings), Colour::Red);
        const QString shown = label->styleSheet();
        // The space before "color" matters: "background-color: #ff0000" also contains "color:
        // #ff0000", so without it a text colour check would pass on a button that changed its
        // background.
        EXPECT_TRUE(shown.contains(c.background ? "background-color: #ff0000" : " color: #ff0000"))
            << shown.toStdString();
        EXPECT_EQ(spotRedraws, c.spotWindow ? 1 : 0);

        // An empty optional is the cancelled colour dialog. The setting stays red and the style
        // sheet stays exactly as it was after the first click.
        f.dialog->hooks().chooseColour = [](const QColor&) { return std::optional<QColor>(); };
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(c.setting(f.station.settings), Colour::Red);
        EXPECT_EQ(label->styleSheet(), shown);
    }
}

TEST(ParametersLooksFiles, FileBoxesStoreTheChosenPathAndACancelTakesTheBoxText)
{
    // One file box with the question its button asks. fullPath means the box shows the whole path
    // and not just the file name; cancelKeeps means a cancel leaves the setting alone instead of
    // taking the box's text.
    struct Case {
        int page;
        const char* box;
        SettingText setting;
        const char* title;
        const char* firstFilter;
        bool fullPath;
        bool cancelKeeps;
    };
    // Two rows differ from the rest: LogbookTabsText is the one that shows the full path, and
    // ConfigurationFile the one that keeps its setting on a cancel.
    const Case cases[] = {
        { TFormParameters::Files, "MacroFile", [](Settings& s) -> QString& { return s.macroFile; },
            "Select Macro File ?", "Macro Files", false, false },
        { TFormParameters::Files, "ContestMacroFile",
            [](Settings& s) -> QString& { return s.contestMacroFile; }, "Select Contest Macro File ?",
            "Macro Files", false, false },
        { TFormParameters::Files, "ElmerFile",
            [](Settings& s) -> QString& { return s.elmerConfigurationFile; }, "Select Elmer File ?",
            "ELMER Files", false, false },
        { TFormParameters::Files, "QslFile", [](Settings& s) -> QString& { return s.qslFile; },
            "Select Log File ?", "All files", false, false },
        { TFormParameters::Files, "SecondLog", [](Settings& s) -> QString& { return s.secondaryLog; },
            "Select Log File ?", "Log files", false, false },
        { TFormParameters::Files, "InternetLog", [](Settings& s) -> QString& { return s.internetLog; },
            "Select Log File ?", "Log files", false, false },
        { TFormParameters::Files, "LogbookTabsText",
            [](Settings& s) -> QString& { return s.logbookTabHeadings; }, "File containing Logbook Tabs ?",
            "Text Files", true, false },
        { TFormParameters::Awards, "ConfigurationFile", [](Settings& s) -> QString& { return s.myAwards; },
            "Select Configuration File ?", "Text Files", false, true },
    };
    LooksFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        f.form->openSettingsAtPage(c.page);
        auto* box = child<QLineEdit>(*f.dialog, c.box);
        // The button is found by the name of its box, so MacroFile goes with MacroFileChoose.
        // Renaming one of the two without the other breaks the lookup.
        auto* choose = child<QToolButton>(*f.dialog, (QByteArray(c.box) + "Choose").constData());
        ASSERT_TRUE(box && choose);

        const QString chosen = f.path("Chosen.abc");
        f.answerFile(chosen);
        choose->click();
        // The setting takes the full path even where the box shows only "Chosen.abc", so the box's
        // text alone does not tell where the file is.
        EXPECT_EQ(c.setting(f.station.settings), chosen);
        EXPECT_EQ(box->text(), c.fullPath ? chosen : QString("Chosen.abc"));
        EXPECT_EQ(f.title, c.title);
        // Only the start is compared, which fixes the filter offered first and leaves the ones
        // after it open.
        EXPECT_TRUE(f.filter.startsWith(c.firstFilter)) << f.filter.toStdString();
        EXPECT_EQ(f.startDir, f.dir.path());

        // Text put in the box but not stored yet: a cancel takes it, unless
        // the box keeps its setting on a cancel.
        box->setText("other.txt");
        f.answerFile(QString());
        choose->click();
        // With cancelKeeps the path from the first click stays; otherwise the setting becomes the
        // bare "other.txt", without a folder.
        EXPECT_EQ(c.setting(f.station.settings), c.cancelKeeps ? chosen : QString("other.txt"));
    }
}

TEST(ParametersLooksFiles, FileButtonChoiceRenamesTheButtonAndTellsTheMainWindow)
{
    LooksFixture f;
    int changes = 0;
    f.dialog->hooks().fileButtonsChanged = [&] { ++changes; };
    // Set before the page is opened, because opening it is what puts the name on the button. The
    // backslashes have to count as separators here: the path gives "Greeting".
    f.station.settings.fileButton2File = "c:\\old\\Greeting.txt";
    f.form->openSettingsAtPage(TFormParameters::Files);
    auto* button = child<QPushButton>(*f.dialog, "File2");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Greeting");

    // Two dots on purpose: the caption ends at the first one, so "Beacon.v2.txt" becomes "Beacon"
    // and not "Beacon.v2".
    const QString chosen = f.path("Beacon.v2.txt");
    f.answerFile(chosen);
    button->click();
    EXPECT_EQ(f.station.settings.fileButton2File, chosen);
    EXPECT_EQ(button->text(), "Beacon");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.title, "File to Connect to button ?");
    EXPECT_TRUE(f.filter.startsWith("Text Files"));

    // Unlike the file boxes, a button has no text to fall back on: a cancel keeps the file and the
    // caption, and the main window is not told.
    f.answerFile(QString());
    button->click();
    EXPECT_EQ(f.station.settings.fileButton2File, chosen);
    EXPECT_EQ(button->text(), "Beacon");
    EXPECT_EQ(changes, 1);
}

TEST(ParametersLooksAwards, AwardTableChoiceSetsTheAwardInUseAndItsType)
{
    // type is the number handed to awardTableChosen along with the path.
    struct Case {
        const char* box;
        SettingText table;
        int type;
    };
    // The type numbers do not follow the order of the rows: Was is 3, Dxcc 0 and Waz 2. They have
    // to be changed row by row, not by position.
    const Case cases[] = {
        { "Was", [](Settings& s) -> QString& { return s.wasDatabase; }, 3 },
        { "Dxcc", [](Settings& s) -> QString& { return s.dxccDatabase; }, 0 },
        { "Waz", [](Settings& s) -> QString& { return s.wazDatabase; }, 2 },
        { "Iota", [](Settings& s) -> QString& { return s.iotaDatabase; }, 1 },
        { "Jcc", [](Settings& s) -> QString& { return s.jccDatabase; }, 5 },
        { "Dok", [](Settings& s) -> QString& { return s.dokDatabase; }, 4 },
    };
    LooksFixture f;
    QString told;
    // No table has type -1, so a hook that never ran cannot look like a right answer.
    int toldType = -1;
    f.dialog->hooks().awardTableChosen = [&](const QString& path, int type) {
        told = path;
        toldType = type;
    };
    f.form->openSettingsAtPage(TFormParameters::Awards);
    // The first choice starts in the award folder, the next ones where the
    // table in use is.
    QString expectedStart = QDir(f.dir.path()).filePath("Awards");
    // The folder is made for real, since the later questions are expected to start in it. The
    // tables themselves are only names.
    ASSERT_TRUE(QDir(f.dir.path()).mkpath("tables"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = child<QLineEdit>(*f.dialog, c.box);
        auto* choose = child<QToolButton>(*f.dialog, (QByteArray(c.box) + "Choose").constData());
        ASSERT_TRUE(box && choose);
        // For the box Was this gives "myWas.dbf", a different name for each box, so a path left
        // over from the row before cannot pass.
        const QString name = QString("my%1.dbf").arg(c.box);
        const QString chosen = f.path("tables/" + name);
        f.answerFile(chosen);
        choose->click();
        EXPECT_EQ(f.title, "Select Award File ?");
        EXPECT_TRUE(f.filter.startsWith("Log files"));
        EXPECT_EQ(f.startDir, expectedStart);
        EXPECT_EQ(c.table(f.station.settings), chosen);
        // One choice fills two settings: the box's own table and the award in use, which the next
        // row then replaces.
        EXPECT_EQ(f.station.settings.awardDatabase, chosen);
        EXPECT_EQ(box->text(), name);
        EXPECT_EQ(told, chosen);
        EXPECT_EQ(toldType, c.type);
        expectedStart = f.path("tables");

        // A cancel takes the box's text as the table, and leaves the award in use.
        box->setText("typed.dbf");
        f.answerFile(QString());
        // Cleared so that the check after the cancel sees only a call made by the cancel itself.
        told.clear();
        choose->click();
        EXPECT_EQ(c.table(f.station.settings), "typed.dbf");
        // Since the award in use still has its folder, the next row's question starts in "tables"
        // although this box now holds a name without one.
        EXPECT_EQ(f.station.settings.awardDatabase, chosen);
        EXPECT_TRUE(told.isEmpty());
    }

    // What the award window changed shows when a window opens the page.
    f.station.settings.awardsDirectory = "/data/awards";
    f.station.settings.tabs = "ABC";
    f.station.settings.awardsLogbook = "hflog.dbf";
    f.station.settings.wasDatabase = "c:\\awards\\usa.dbf";
    // The page is already showing, so this also proves that asking for it again fills it anew.
    f.form->openSettingsAtPage(TFormParameters::Awards);
    EXPECT_EQ(child<QLabel>(*f.dialog, "AwardsDirectory")->text(), "Awards Directory : /data/awards");
    EXPECT_EQ(child<QLabel>(*f.dialog, "DefaultTabString")->text(), "Default tab string : ABC");
    EXPECT_EQ(child<QLabel>(*f.dialog, "LogFileForAwards")->text(), "Log file for awards: hflog.dbf");
    EXPECT_EQ(child<QLineEdit>(*f.dialog, "Was")->text(), "usa.dbf");
}

TEST(ParametersLooksSounds, EventListChoiceAndTest)
{
    LooksFixture f;
    // Every entry written to the sound table, as its index and file, in the order of the calls.
    QList<QPair<int, QString>> tableSet;
    f.dialog->hooks().setSoundFile = [&](int i, const QString& file) { tableSet.append({ i, file }); };
    // Answers for index 25 alone and gives nothing for the others, so a file shown for another
    // event has to come from its setting.
    f.dialog->hooks().soundFile
        = [](int i) { return i == 25 ? QString("c:\\Windows\\Media\\Ding.wav") : QString(); };
    QStringList played;
    f.dialog->hooks().playSound = [&](const QString& file) { played << file; };

    // Set before the page opens, to give row 14 a text that no other row is expected to show.
    f.station.settings.onDxWorked = "sounds\\worked.wav";
    f.form->openSettingsAtPage(TFormParameters::Sounds);
    auto* events = child<QListWidget>(*f.dialog, "Events");
    auto* file = child<QLineEdit>(*f.dialog, "SoundFile");
    auto* name = child<QLabel>(*f.dialog, "EventName");
    ASSERT_TRUE(events && file && name);

    // The list is the sound table's order; the first event is chosen.
    ASSERT_EQ(events->count(), 27);
    EXPECT_EQ(events->currentRow(), 0);
    EXPECT_EQ(name->text(), "Connected");
    EXPECT_EQ(file->text(), f.station.settings.onConnected);
    struct Row {
        int row;
        const char* event;
        QString shown;
    };
    // The expected files are copied here from the settings, before any row is chosen, so a row
    // that changed a setting by being chosen would show up as a difference.
    const Row rows[] = {
        { 2, "Busy", f.station.settings.onBusy },
        { 13, "DX QSL", f.station.settings.onDxAlreadyQsled },
        { 14, "DX Worked", "sounds\\worked.wav" },
        { 24, "APRS Specific Call", f.station.settings.onAprsSpecificCall },
        { 25, "Log in Contest", "c:\\Windows\\Media\\Ding.wav" },
        { 26, "Alarm Call", f.station.settings.onAlarmCall },
    };
    for (const Row& r : rows) {
        events->setCurrentRow(r.row);
        EXPECT_EQ(name->text(), r.event);
        EXPECT_EQ(file->text(), r.shown) << r.event;
    }

    // "Voice File 2" with the MP3 type: the choice offers MP3 files first
    // and the file goes to its setting and to the sound table.
    events->setCurrentRow(21);
    // The digit in the button's name is the value stored: FileType1 gives 1 and FileType0 gives 0.
    child<QAbstractButton>(*f.dialog, "FileType1")->click();
    EXPECT_EQ(f.station.settings.mp3WavFileType, 1);
    const QString chosen = f.path("my voice.mp3");
    f.answerFile(chosen);
    child<QToolButton>(*f.dialog, "SoundFileChoose")->click();
    EXPECT_EQ(f.title, "Select Sound File ?");
    EXPECT_TRUE(f.filter.startsWith("Sound files [mp3]")) << f.filter.toStdString();
    EXPECT_EQ(f.station.settings.voiceFile2, chosen);
    EXPECT_EQ(file->text(), chosen) << "the full path";
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(tableSet.isEmpty());
    EXPECT_EQ(tableSet.last(), qMakePair(21, chosen));

    child<QPushButton>(*f.dialog, "Test")->click();
    // The whole list is compared: exactly one sound was played, and neither going through the rows
    // nor choosing a file played another.
    EXPECT_EQ(played, QStringList { chosen });

    // The contest entry has no setting: only the table takes it.
    events->setCurrentRow(25);
    // Back to the wav type, which has to change the filter of the next question as well.
    child<QAbstractButton>(*f.dialog, "FileType0")->click();
    f.answerFile(f.path("bell.wav"));
    child<QToolButton>(*f.dialog, "SoundFileChoose")->click();
    EXPECT_TRUE(f.filter.startsWith("Sound files [wav]"));
    EXPECT_EQ(tableSet.last(), qMakePair(25, f.path("bell.wav")));

    // Shown again, the list starts at its first event.
    f.dialog->hide();
    f.form->openSettingsAtPage(TFormParameters::Sounds);
    EXPECT_EQ(events->currentRow(), 0);
    EXPECT_EQ(name->text(), "Connected");
}
