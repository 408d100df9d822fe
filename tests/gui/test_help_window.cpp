// The user guide as the operator reaches it: the collection built from
// docs/guide, the help window over it and the help keys of the windows.
#include "core/gui/HelpWindow.h"
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "tnc/ModeSwitch.h"

#include <QApplication>
#include <QDir>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each address inside the guide starts with this: qthelp scheme, namespace of the help project,
// virtual folder. shown() cuts it off for comparison and the collection test puts it before each
// listed file, so a change of namespace or folder in the project has to be followed here.
const QString kRoot = QStringLiteral("qthelp://org.halvix.guide/guide/");

QString guideSource()
{
    return sourceDir() + QStringLiteral("/docs/guide");
}

// The files the help project lists.
QStringList projectFiles()
{
    QXmlStreamReader xml(readFile(guideSource() + QStringLiteral("/halvix.qhp")));
    QStringList files;
    // atEnd() also turns true on malformed XML, so the loop ends there instead of spinning. The
    // list is then short, and the comparison with the folder reports the difference.
    while (!xml.atEnd()) {
        // readElementText() reads on to the closing tag, so the next readNext() continues behind
        // the element just taken.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("file"))
            files << xml.readElementText();
    }
    return files;
}

// A help window on the built guide, its working copy in a directory of its own.
struct Guide {
    // Declared before the window: members are built in this order and destroyed in reverse, so the
    // directory exists as long as the window that works in it.
    QTemporaryDir work;
    HelpWindow window { findHelpCollection(), work.path() };
};

// The page shown, relative to the guide ("modes.html#cw"), or the whole
// address when it lies outside the guide.
std::string shown(const HelpWindow& w)
{
    const QString url = w.currentPage().toString();
    // For example the address kRoot + "modes.html#cw" gives "modes.html#cw". An address that does
    // not start with kRoot comes back whole, so a failed comparison shows where the window really
    // went.
    return (url.startsWith(kRoot) ? url.mid(kRoot.size()) : url).toStdString();
}

bool indexBuilt(const HelpWindow& w)
{
    QHelpIndexModel* model = w.engine()->indexModel();
    // The row count is needed beside the flag: before the build has begun the model is not
    // creating an index either, but it has no rows yet.
    return !model->isCreatingIndex() && model->rowCount() > 0;
}

// A station with its windows; the help keeps its working copy in a cache
// directory of the test's own.
struct StationWindows : TemporaryStationDir, StationFixture {
    QTemporaryDir cache;
    FakeTncLink link { false };
    std::unique_ptr<TFormMain> form;
    StationWindows()
    {
        // Set before the form is built, so that the help finds the test's cache directory and not
        // the one of the user running the tests.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        station.stationDir = dir.path();
        form = std::make_unique<TFormMain>(station, link, TFormMain::Services {});
    }
    ~StationWindows()
    {
        // The form goes first, while the cache variable is still set and the link and the station
        // it was given still exist. Left to the member destructors, it would go after the variable
        // had been removed.
        form.reset();
        qunsetenv("XDG_CACHE_HOME");
    }
    // Searches the form's children at each call, so it gives null until a key or button has opened
    // the help.
    HelpWindow* help() const { return form->findChild<HelpWindow*>(); }
};

} // namespace

// Compares the project list, the folder and the built collection with one another, then opens each
// HTML page. A page added in one place and forgotten in another fails here, as does a collection
// built from older sources.
TEST(UserGuide, EveryPageOfTheProjectIsInTheCollectionAsWrittenAndOpens)
{
    ASSERT_EQ(findHelpCollection(), binaryDir() + QStringLiteral("/docs/guide/halvix.qhc"));
    Guide g;
    ASSERT_TRUE(g.window.hasGuide());

    QStringList listed = projectFiles();
    QStringList inFolder
        = QDir(guideSource()).entryList({ QStringLiteral("*.html"), QStringLiteral("*.css") }, QDir::Files);
    // The pictures the pages show.
    for (const QString& image :
        QDir(guideSource() + QStringLiteral("/images")).entryList({ QStringLiteral("*.png") }, QDir::Files))
        inFolder << QStringLiteral("images/") + image;
    // The project keeps an order of its own and the pictures were appended behind the pages, so
    // both lists are sorted before they are compared element by element.
    std::sort(listed.begin(), listed.end());
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(listed, inFolder) << "a page in docs/guide is missing from halvix.qhp, or the reverse";

    for (const QString& file : listed) {
        // Byte for byte. The engine returns no data for a file it does not hold, so a page missing
        // from the collection shows up as a difference too.
        EXPECT_EQ(g.window.engine()->fileData(QUrl(kRoot + file)), readFile(guideSource() + '/' + file))
            << qPrintable(file);
        // Style sheets and pictures have been compared by now; they are no pages to open and have
        // no title.
        if (!file.endsWith(QLatin1String(".html")))
            continue;
        g.window.showPage(file);
        EXPECT_EQ(shown(g.window), file.toStdString());
        EXPECT_FALSE(g.window.browser()->documentTitle().isEmpty()) << qPrintable(file);
    }
    // An unknown name leads to the start page rather than to an empty browser.
    g.window.showPage(QStringLiteral("no-such-page.html"));
    EXPECT_EQ(shown(g.window), "index.html");
}

TEST(UserGuide, TheKeywordIndexLeadsFromAWordToItsPage)
{
    Guide g;
    // The help engine builds its keyword index in the background, so the test waits for it, up to
    // 20 seconds, before it types into the filter.
    ASSERT_TRUE(waitUntil([&] { return indexBuilt(g.window); }, 20000));
    struct Case {
        const char* typed;
        const char* page;
    };
    // Two of the words lead to a place inside a page, so the part after "#" has to survive the way
    // through the index as well.
    const Case cases[] = {
        { "Log window", "log-window.html" },
        { "macro window", "macro-window.html" },
        { "Halvix.ini", "getting-started.html#ini" },
        { "SELCAL", "modes.html#amtor" },
    };
    g.window.showTab(HelpWindow::Index);
    for (const Case& c : cases) {
        g.window.indexFilter()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(g.window.indexFilter(), Qt::Key_Return);
        EXPECT_EQ(shown(g.window), c.page) << c.typed;
    }
}

TEST(UserGuide, FullTextSearchListsThePageHoldingAWordAndAClickOpensIt)
{
    Guide g;
    // Connected before the search starts; a signal sent earlier would be missed and the wait below
    // would run into its limit.
    QSignalSpy finished(&g.window, &HelpWindow::searchFinished);
    g.window.showTab(HelpWindow::Search);
    // Typed at once: the search waits for the index being built.
    g.window.searchQuery()->setText(QStringLiteral("dialout"));
    QTest::keyClick(g.window.searchQuery(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 30000));

    QListWidget* results = g.window.searchResults();
    // Rests on the guide's text: "dialout" may stand in one page alone. Using the word in a second
    // page changes the count and breaks this test.
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Getting started");
    // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click has to go there and not to the list itself.
    QTest::mouseClick(
        results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
    EXPECT_EQ(shown(g.window), "getting-started.html");

    g.window.search(QStringLiteral("xylophone"));
    // The spy keeps counting from the first search, so the second result is the one that brings it
    // to 2.
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_EQ(results->count(), 0);

    // The next start finds the working copy and its index in place.
    HelpWindow again(findHelpCollection(), g.work.path());
    // The second window has its own signal and so needs its own spy. It shares the working
    // directory with the first, which is still open.
    QSignalSpy againFinished(&again, &HelpWindow::searchFinished);
    again.search(QStringLiteral("Figures"));
    ASSERT_TRUE(waitUntil([&] { return !againFinished.isEmpty(); }, 30000));
    ASSERT_EQ(again.searchResults()->count(), 1);
    EXPECT_EQ(again.searchResults()->item(0)->data(Qt::UserRole).toUrl().fileName(), "modes.html");
}

TEST(UserGuide, AMissingOrDamagedCollectionIsSaidInTheWindow)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("halvix.qhc"));
    // Text in place of a database: the file exists, so the search for it succeeds and the failure
    // comes from opening it.
    ASSERT_TRUE(writeFile(damaged, QByteArray("not a help collection\n").repeated(50)));
    struct Case {
        QString collection;
        const char* says;
    };
    // One case for each way to fail: no path at all, a path with no file behind it, and a file
    // that is no collection. The text must begin as given here; what follows it is left open.
    const Case cases[] = {
        { QString(), "The user guide was not found. Halvix looks for halvix.qhc in:" },
        { dir.filePath(QStringLiteral("gone/halvix.qhc")), "The user guide was not found." },
        { damaged, "The user guide could not be opened: " },
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so that no working copy of one case can serve the next.
        QTemporaryDir work;
        HelpWindow w(c.collection, work.path());
        EXPECT_FALSE(w.hasGuide());
        auto* message = w.findChild<QLabel*>(QStringLiteral("HelpProblem"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().startsWith(QString::fromLatin1(c.says))) << qPrintable(message->text());
        // Without a guide these calls must still return and leave no page shown.
        w.showPage(QStringLiteral("index.html"));
        w.showTab(HelpWindow::Search);
        w.search(QStringLiteral("TNC"));
        EXPECT_TRUE(w.currentPage().isEmpty());
    }
}

TEST(UserGuide, TheBuildTreeIsSearchedOnlyByAProgramThatRunsFromIt)
{
    const QString built = binaryDir() + QStringLiteral("/docs/guide/halvix.qhc");
    // A program below the build tree gets two candidates with the built guide first, so it shows
    // the guide of its own build even where another one is installed.
    const QStringList fromBuild = helpCollectionCandidates(binaryDir() + QStringLiteral("/apps/halvix"));
    ASSERT_EQ(fromBuild.size(), 2);
    EXPECT_EQ(fromBuild[0], built);
    // Elsewhere only the installed place counts, found from the program's bin/.
    struct Case {
        QString programDir;
        QString collection;
    };
    // The installed place is the program directory's neighbour: /usr/bin gives
    // /usr/share/halvix/help. The last case has a path that begins with the characters of the
    // build directory without lying below it, so comparing plain prefixes would take it for the
    // build tree.
    const Case cases[] = {
        { QStringLiteral("/usr/bin"), QStringLiteral("/usr/share/halvix/help/halvix.qhc") },
        { QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/share/halvix/help/halvix.qhc") },
        { binaryDir() + QStringLiteral("-other/bin"),
            binaryDir() + QStringLiteral("-other/share/halvix/help/halvix.qhc") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpCollectionCandidates(c.programDir), QStringList { c.collection })
            << qPrintable(c.programDir);
}

TEST(HelpKeys, F1InAWindowOpensThatWindowsPage)
{
    StationWindows s;
    struct Case {
        const char* window;
        const char* page;
    };
    const Case cases[] = {
        { "TFormLog", "log-window.html" },
        { "TFormMacro", "macro-window.html" },
        { "TFormMain", "main-window.html" },
        { "TFormEdit", "editor.html" },
    };
    for (const Case& c : cases) {
        // findChild() looks among the descendants and does not return the form itself, so the main
        // window is taken directly.
        QWidget* w = qstrcmp(c.window, "TFormMain") == 0
            ? s.form.get()
            : s.form->findChild<QWidget*>(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.window;
        w->show();
        // The offscreen platform leaves the first window active; the key
        // goes to the window the operator works in.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.window;
        QTest::keyClick(w, Qt::Key_F1);
        ASSERT_NE(s.help(), nullptr) << c.window;
        EXPECT_TRUE(s.help()->isVisible());
        EXPECT_EQ(shown(*s.help()), c.page) << c.window;
    }
    // Four keys in four windows have led to one help window that changes its page.
    EXPECT_EQ(s.form->findChildren<HelpWindow*>().size(), 1);
}

TEST(HelpKeys, TheModeButtonOpensThePageOfTheCurrentMode)
{
    StationWindows s;
    auto* button = s.form->findChild<QPushButton*>(QStringLiteral("CallButton?"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    struct Case {
        const char* mode;
        const char* page; // nullptr: no page, no help window
    };
    // "USB" has to stay first: it expects no help window at all, and once another case has opened
    // one, help() no longer returns null.
    const Case cases[] = {
        { "USB", nullptr },
        { "Packet HF", "modes.html#packet" },
        { "Baudot", "modes.html#baudot" },
        { "Morse (CW)", "modes.html#cw" },
        { "AMTOR Standby", "modes.html#amtor" },
        { "Pactor Monitor", "modes.html#pactor" },
        { "ASCII", "modes.html#ascii" },
    };
    for (const Case& c : cases) {
        // SelectMode() takes the menu item, so the caption is looked up in the menu's own list. A
        // caption that is not in it would leave the mode of the case before.
        for (const ModeMenuItem& item : modeMenuItems()) {
            if (qstrcmp(item.caption, c.mode) == 0)
                s.form->SelectMode(item);
        }
        button->click();
        if (!c.page) {
            EXPECT_EQ(s.help(), nullptr) << c.mode;
            continue;
        }
        ASSERT_NE(s.help(), nullptr) << c.mode;
        EXPECT_EQ(shown(*s.help()), c.page) << c.mode;
    }
}
