// The user guide as the operator reaches it: the collection built from
// docs/guide and the help window over it.
#include "core/gui/HelpWindow.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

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
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("file"))
            files << xml.readElementText();
    }
    return files;
}

// A help window on the built guide, its working copy in a directory of its own.
struct Guide {
    QTemporaryDir work;
    HelpWindow window { findHelpCollection(), work.path() };
};

// The page shown, relative to the guide ("modes.html#cw"), or the whole
// address when it lies outside the guide.
std::string shown(const HelpWindow& w)
{
    const QString url = w.currentPage().toString();
    return (url.startsWith(kRoot) ? url.mid(kRoot.size()) : url).toStdString();
}

bool indexBuilt(const HelpWindow& w)
{
    QHelpIndexModel* model = w.engine()->indexModel();
    return !model->isCreatingIndex() && model->rowCount() > 0;
}

} // namespace

TEST(UserGuide, EveryPageOfTheProjectIsInTheCollectionAsWrittenAndOpens)
{
    ASSERT_EQ(findHelpCollection(), binaryDir() + QStringLiteral("/docs/guide/halvix.qhc"));
    Guide g;
    ASSERT_TRUE(g.window.hasGuide());

    QStringList listed = projectFiles();
    QStringList inFolder
        = QDir(guideSource()).entryList({ QStringLiteral("*.html"), QStringLiteral("*.css") }, QDir::Files);
    std::sort(listed.begin(), listed.end());
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(listed, inFolder) << "a page in docs/guide is missing from halvix.qhp, or the reverse";

    for (const QString& file : listed) {
        EXPECT_EQ(g.window.engine()->fileData(QUrl(kRoot + file)), readFile(guideSource() + '/' + file))
            << qPrintable(file);
        if (!file.endsWith(QLatin1String(".html")))
            continue;
        g.window.showPage(file);
        EXPECT_EQ(shown(g.window), file.toStdString());
        EXPECT_FALSE(g.window.browser()->documentTitle().isEmpty()) << qPrintable(file);
    }
    g.window.showPage(QStringLiteral("no-such-page.html"));
    EXPECT_EQ(shown(g.window), "index.html");
}

TEST(UserGuide, TheKeywordIndexLeadsFromAWordToItsPage)
{
    Guide g;
    ASSERT_TRUE(waitUntil([&] { return indexBuilt(g.window); }, 20000));
    struct Case {
        const char* typed;
        const char* page;
    };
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
    QSignalSpy finished(&g.window, &HelpWindow::searchFinished);
    g.window.showTab(HelpWindow::Search);
    // Typed at once: the search waits for the index being built.
    g.window.searchQuery()->setText(QStringLiteral("dialout"));
    QTest::keyClick(g.window.searchQuery(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 30000));

    QListWidget* results = g.window.searchResults();
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Getting started");
    QTest::mouseClick(
        results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
    EXPECT_EQ(shown(g.window), "getting-started.html");

    g.window.search(QStringLiteral("xylophone"));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_EQ(results->count(), 0);

    // The next start finds the working copy and its index in place.
    HelpWindow again(findHelpCollection(), g.work.path());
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
    ASSERT_TRUE(writeFile(damaged, QByteArray("not a help collection\n").repeated(50)));
    struct Case {
        QString collection;
        const char* says;
    };
    const Case cases[] = {
        { QString(), "The user guide was not found. Halvix looks for halvix.qhc in:" },
        { dir.filePath(QStringLiteral("gone/halvix.qhc")), "The user guide was not found." },
        { damaged, "The user guide could not be opened: " },
    };
    for (const Case& c : cases) {
        QTemporaryDir work;
        HelpWindow w(c.collection, work.path());
        EXPECT_FALSE(w.hasGuide());
        auto* message = w.findChild<QLabel*>(QStringLiteral("HelpProblem"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().startsWith(QString::fromLatin1(c.says))) << qPrintable(message->text());
        w.showPage(QStringLiteral("index.html"));
        w.showTab(HelpWindow::Search);
        w.search(QStringLiteral("TNC"));
        EXPECT_TRUE(w.currentPage().isEmpty());
    }
}

TEST(UserGuide, TheBuildTreeIsSearchedOnlyByAProgramThatRunsFromIt)
{
    const QString built = binaryDir() + QStringLiteral("/docs/guide/halvix.qhc");
    const QStringList fromBuild = helpCollectionCandidates(binaryDir() + QStringLiteral("/apps/halvix"));
    ASSERT_EQ(fromBuild.size(), 2);
    EXPECT_EQ(fromBuild[0], built);
    EXPECT_TRUE(fromBuild[1].endsWith(QLatin1String("/share/halvix/help/halvix.qhc")))
        << qPrintable(fromBuild[1]);
    EXPECT_EQ(helpCollectionCandidates(QStringLiteral("/usr/bin")), QStringList { fromBuild[1] });
    EXPECT_EQ(
        helpCollectionCandidates(binaryDir() + QStringLiteral("-other/apps")), QStringList { fromBuild[1] });
}
