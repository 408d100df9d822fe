// The settings dialog's frame: its pages, the entries that open it at a
// page, the search, the fit on a small screen, and Save/Load/Save as.
#include "config/file/ConfigFile.h"
#include "log/gui/TFormLog.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"
#include "support/WidgetFinders.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window with the program's own configuration reading and writing
// on the station directory's Halvix.ini.
struct ParametersFixture : MainWindowFixture {
    ParametersFixture()
        : MainWindowFixture(false, services())
    {
        dialog = form->parametersWindow();
    }
    TFormMain::Services services()
    {
        // The two lambdas look at station and prompter when the main window calls them, not when
        // they are made. The path is therefore worked out anew on each call, and a failed read or
        // write reaches the prompter, where a test can find its message.
        TFormMain::Services s;
        s.readConfiguration = [this] {
            const ConfigResult r
                = readConfiguration(defaultConfigurationPath(station.stationDir), station.settings);
            if (!r.ok)
                prompter.error(r.message);
        };
        s.writeConfiguration = [this] {
            const ConfigResult r
                = writeConfiguration(defaultConfigurationPath(station.stationDir), station.settings);
            if (!r.ok)
                prompter.error(r.message);
        };
        return s;
    }
    // Built from dir, while the services build theirs from station.stationDir. The checks on the
    // saved file hold only while both name the same directory.
    QString ini() const { return defaultConfigurationPath(dir.path()); }
    // A file that cannot be opened reads as empty, so a contains() check on it fails instead of
    // stopping the run.
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Borrowed from the main window; the fixture does not delete it.
    TFormParameters* dialog = nullptr;
};

} // namespace

TEST(ParametersDialog, FourteenPagesInOrderAndTheEntriesOpenTheirPage)
{
    ParametersFixture f;
    auto* list = child<QListWidget>(*f.dialog, "PageList");
    QStringList captions;
    for (int i = 0; i < list->count(); ++i)
        captions << list->item(i)->text();
    EXPECT_EQ(captions,
        QStringList({ "My Station", "Options", "Packet", "APRS/Beacons", "BBS Zapp", "PacketCluster",
            "Sounds", "Colours", "Serial Ports", "TNC/Interface", "Files", "Awards", "Elmer",
            "Debug information" }));
    EXPECT_EQ(f.dialog->windowTitle(), "Settings");

    // Openatpage runs the page's refresh; the APRS window's entry does not.
    int refreshes = 0;
    // Both pages feed one counter, so the count tells whether a refresh ran on either of them.
    f.dialog->fields(TFormParameters::AprsBeacons).onChosen([&] { ++refreshes; });
    f.dialog->fields(TFormParameters::Files).onChosen([&] { ++refreshes; });
    f.form->openSettingsAtPage(TFormParameters::Files);
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->currentPage(), TFormParameters::Files);
    EXPECT_EQ(refreshes, 1);
    f.dialog->showAtPage(TFormParameters::AprsBeacons);
    EXPECT_EQ(f.dialog->currentPage(), TFormParameters::AprsBeacons);
    // Still 1 from the Files page: showAtPage changed the page without running the callback
    // registered for it.
    EXPECT_EQ(refreshes, 1);

    struct Entry {
        const char* what;
        std::function<void()> open;
        int page;
    };
    // Pages count from 0 in the caption list above: 0 is My Station, 2 is Packet, 6 is Sounds and
    // 10 is Files. A page put in between moves these numbers.
    const Entry entries[] = {
        { "main menu Settings", [&] { child<QAction>(*f.form, "Settings1")->trigger(); }, 0 },
        { "Features > SAREX", [&] { child<QAction>(*f.form, "FeaturesSAREX")->trigger(); }, 2 },
        { "Tools > Sound Settings", [&] { child<QAction>(*f.form, "SoundSettings1")->trigger(); }, 6 },
        { "log window Configure Logbooks", [&] { Q_EMIT f.form->logWindow()->logbookSettingsRequested(); },
            10 },
    };
    for (const Entry& e : entries) {
        // Hidden first, so that isVisible() shows what this entry did and not what the one before
        // it left behind.
        f.dialog->hide();
        e.open();
        EXPECT_TRUE(f.dialog->isVisible()) << e.what;
        EXPECT_EQ(f.dialog->currentPage(), e.page) << e.what;
    }
}

TEST(ParametersDialog, SearchFiltersPagesAndMarksFields)
{
    ParametersFixture f;
    // Starts on a page other than Sounds, so the search has to move the dialog for the current
    // page to match.
    f.form->openSettingsAtPage(TFormParameters::MyStation);
    auto* search = child<QLineEdit>(*f.dialog, "SearchBox");

    QTest::keyClicks(search, "sounds");
    EXPECT_TRUE(f.dialog->pagesShown().contains(TFormParameters::Sounds)) << "a page's caption matches";
    EXPECT_FALSE(f.dialog->pagesShown().contains(TFormParameters::Debug));
    // The dialog moves to the first page still listed, which need not be Sounds if another page
    // has a matching field.
    EXPECT_EQ(f.dialog->currentPage(), f.dialog->pagesShown().value(0)) << "a hidden page is left";

    search->setText("no setting is called this");
    EXPECT_TRUE(f.dialog->pagesShown().isEmpty());
    EXPECT_TRUE(f.dialog->searchHits().isEmpty());

    search->clear();
    EXPECT_EQ(f.dialog->pagesShown().size(), int(TFormParameters::PageCount));
    EXPECT_TRUE(f.dialog->searchHits().isEmpty());

    // A window asking for a page the search hides gets it.
    search->setText("sounds");
    // The request drops the whole filter instead of adding one page to it, which is why the full
    // page count is back.
    f.form->openSettingsAtPage(TFormParameters::Debug);
    EXPECT_EQ(f.dialog->currentPage(), TFormParameters::Debug);
    EXPECT_EQ(f.dialog->pagesShown().size(), int(TFormParameters::PageCount));
}

TEST(ParametersDialog, EveryPageFitsASmallScreenWithoutSidewaysScrolling)
{
    ParametersFixture f;
    f.form->openSettingsAtPage(TFormParameters::MyStation);
    EXPECT_LE(f.dialog->width(), 1024);
    // 768 less 60 leaves 708 pixels of height for the dialog.
    EXPECT_LE(f.dialog->height(), 768 - 60) << "room for the desktop's panel and the title bar";
    for (int page = 0; page < TFormParameters::PageCount; ++page) {
        f.dialog->showAtPage(page);
        // Lets the layout of the page just shown settle; before that the viewport's width may be
        // that of an earlier state.
        QApplication::processEvents();
        // A scroll area puts its widget inside its viewport, so the page's parent is the viewport
        // and the parent of that is the scroll area. Another wrapper around the page would make
        // the cast give null.
        auto* scroll
            = qobject_cast<QScrollArea*>(f.dialog->fields(page).page()->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        // Content whose minimum width is above the viewport's can be seen whole only by scrolling
        // sideways.
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width())
            << TFormParameters::pageCaption(page).toStdString();
    }
}

TEST(ParametersDialog, SaveSettingsSaveAsAndLoadSettings)
{
    ParametersFixture f;
    f.form->openSettingsAtPage(TFormParameters::MyStation);
    // Set in the settings and not typed on the page, so the saved text has to come from
    // station.settings.
    f.station.settings.myCallsign = "Q1SAVE";
    click(*f.dialog, "SaveSettings");
    EXPECT_TRUE(f.read(f.ini()).contains("Mycallsign=Q1SAVE"));

    // Save as: another file gets every key; the default file is unchanged.
    const QString other = QDir(f.dir.path()).filePath("Q1OTHER.ini");
    f.station.settings.myCallsign = "Q1OTHER";
    // Answers in place of the file dialog, so no window waits for input.
    f.dialog->hooks().chooseSaveFile = [&](const QString& title, const QString&, const QString&) {
        EXPECT_EQ(title, "Save as  ?");
        return other;
    };
    click(*f.dialog, "Saveas");
    EXPECT_TRUE(f.read(other).contains("Mycallsign=Q1OTHER"));
    // A section that has nothing to do with the call sign shows that more than the changed key was
    // written.
    EXPECT_TRUE(f.read(other).contains("[Awards]"));
    EXPECT_TRUE(f.read(f.ini()).contains("Mycallsign=Q1SAVE"));
    EXPECT_FALSE(QFile::exists(other + ".tmp"));

    // Save as into a folder that does not exist: said, nothing else lost.
    f.dialog->hooks().chooseSaveFile = [&](const QString&, const QString&, const QString&) {
        return QDir(f.dir.path()).filePath("missing/folder/x.ini");
    };
    click(*f.dialog, "Saveas");
    // Stops here if nothing was said, because last() must not be called on an empty list.
    ASSERT_FALSE(f.prompter.texts().isEmpty());
    EXPECT_TRUE(f.prompter.texts().last().startsWith("Writing to "))
        << f.prompter.texts().last().toStdString();

    // Load Settings reads the default file back over what was changed.
    click(*f.dialog, "LoadSettings");
    // The settings held Q1OTHER since the first Save as. Getting Q1SAVE back shows that Load
    // Settings reads the default file and not the one last written.
    EXPECT_EQ(f.station.settings.myCallsign, "Q1SAVE");

    // A default file that cannot be read keeps every setting and says so.
    f.station.settings.myCallsign = "Q1KEEP";
    QFile::remove(f.ini());
    // A directory in the file's place makes opening it fail although the path exists, which is not
    // the same case as a file that is missing.
    ASSERT_TRUE(QDir().mkdir(f.ini()));
    // Drops the message of the failed Save as, so that the count of 1 below belongs to this load
    // alone.
    f.prompter.shown.clear();
    click(*f.dialog, "LoadSettings");
    EXPECT_EQ(f.station.settings.myCallsign, "Q1KEEP");
    ASSERT_EQ(f.prompter.texts().size(), 1);
    EXPECT_TRUE(f.prompter.texts().first().startsWith("Opening "))
        << f.prompter.texts().first().toStdString();
}

// Every control says what it does when the mouse rests on it.
TEST(ParametersDialog, EveryControlHasATooltip)
{
    ParametersFixture f;
    f.form->openSettingsAtPage(TFormParameters::MyStation);
    // Gathers the names over the pages, so one failure lists every control at once.
    QStringList untipped;
    for (int page = 0; page < TFormParameters::PageCount; ++page) {
        for (QWidget* w : f.dialog->fields(page).page()->findChildren<QWidget*>()) {
            // QAbstractButton takes in push, tool and radio buttons and check boxes. Labels, lists
            // and group boxes are not asked for a tooltip.
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
            // Parts of other controls: a spin box's or combo box's edit, a grid's corner.
            const bool part = qobject_cast<QAbstractSpinBox*>(w->parentWidget())
                || qobject_cast<QComboBox*>(w->parentWidget()) || w->objectName().isEmpty();
            // A widget without an object name counts as a part and is passed over, so a new
            // control is checked only once it has a name.
            if (control && !part && w->toolTip().isEmpty())
                untipped << TFormParameters::pageCaption(page) + QLatin1Char('/') + w->objectName();
        }
    }
    EXPECT_TRUE(untipped.isEmpty()) << untipped.join(QStringLiteral(", ")).toStdString();
}
