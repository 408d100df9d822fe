/*
 * Drives the browser window against a small web server of the test's own. The fixture points the
 * station's addresses at that server, whose pages carry the title "Echo " and the path asked for,
 * so a test can compare what the window shows with the requests the server has noted. Pages load
 * asynchronously, and the tests wait for a title or a request count before they check further. The
 * address list passes between the box and URLfile.ini in the station directory: read on showing,
 * written on closing, left alone on hiding.
 */
#include "support/EchoServer.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"
#include "web/gui/TFormbrowser.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

struct BrowserFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    BrowserFixture()
    {
        // The members, `form` among them, are built before this body runs, so the window has to
        // read the directory and the addresses when it uses them, not at its construction.
        station.stationDir = dir.path();
        Settings& s = station.settings;
        s.urlQslLookup = server.base() + QStringLiteral("/db/");
        s.urlTropo = server.base() + QStringLiteral("/tropo.html");
        s.urlQ3cccHome = server.base() + QStringLiteral("/home/");
        s.urlEqsl = server.base() + QStringLiteral("/qslcard/");
    }
    ~BrowserFixture() override { form.hide(); }

    QString urlFile() const { return QDir(dir.path()).filePath("URLfile.ini"); }
    QStringList boxItems() const
    {
        QStringList out;
        for (int i = 0; i < form.addressBox()->count(); ++i)
            out << form.addressBox()->itemText(i);
        return out;
    }
    // Waits until the page of `path` is shown, its title the caption.
    bool loaded(const QString& path)
    {
        // The title alone can appear while the page is still loading; the empty status line marks
        // the end. Twenty seconds leave room for a slow start of the web engine.
        return waitUntil(
            [&] { return form.windowTitle() == "Echo " + path && form.statusLabel()->text().isEmpty(); },
            20000);
    }
    void typeAddress(const QString& text)
    {
        QLineEdit* edit = form.addressBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Declared before `form`, so it outlives the window that sends it requests.
    EchoServer server;
    TFormbrowser form { station };
};

TEST_F(BrowserFixture, LooksUpACallWithItsSignsEncodedAndListsTheAddressOnce)
{
    EXPECT_EQ(form.windowTitle(), "Halvix Web page");
    form.OpenWebPage(1, "Q1&AB");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.statusLabel()->text(), "");
    // The status was still empty above because "navigating" comes only once the event loop runs,
    // here inside the wait.
    ASSERT_TRUE(waitUntil([&] { return form.statusLabel()->text() == "navigating"; }, 20000));
    ASSERT_TRUE(loaded("/db/Q1%26AB")) << form.windowTitle().toStdString();
    EXPECT_EQ(server.paths(), QStringList { "/db/Q1%26AB" });

    form.OpenWebPage(1, "Q1&AB");
    // The same page gives the same title, so only the second request shows that the address was
    // opened again.
    ASSERT_TRUE(waitUntil([&] { return server.paths().size() == 2; }, 20000));
    EXPECT_EQ(server.paths().last(), "/db/Q1%26AB");
    const QString address = server.base() + "/db/Q1%26AB";
    EXPECT_EQ(boxItems(), QStringList { address });
    EXPECT_EQ(form.addressBox()->currentText(), address);

    // Unencoded, "#" would start a fragment, which a browser keeps to itself, and the server would
    // see only "/db/Q1".
    form.OpenWebPage(1, "Q1#AB");
    ASSERT_TRUE(loaded("/db/Q1%23AB"));
}

TEST_F(BrowserFixture, EachKindOpensItsOwnAddressAndKindFourOnlyShows)
{
    const struct {
        int kind;
        const char* path;
    } cases[] = { { 0, "/tropo.html" }, { 2, "/home/" }, { 3, "/qslcard/" } };
    for (const auto& c : cases) {
        form.OpenWebPage(c.kind);
        EXPECT_TRUE(loaded(QString::fromLatin1(c.path))) << c.kind;
    }
    EXPECT_EQ(boxItems().size(), 3);

    form.hide();
    form.OpenWebPage(4, "Q1ABC");
    EXPECT_TRUE(form.isVisible());
    // Nothing signals that a page was not opened, so the test allows 300 ms for a stray request
    // before it counts.
    pumpEvents(300);
    EXPECT_EQ(server.paths().size(), 3);
    EXPECT_EQ(boxItems().size(), 3);
}

TEST_F(BrowserFixture, ClosingWritesTheListAndShowingReadsItBack)
{
    form.OpenWebPage(0);
    form.OpenWebPage(2);
    ASSERT_TRUE(loaded("/home/"));

    // Hide keeps the file as it was.
    form.action("Window/Hide")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(QFile::exists(urlFile()));

    form.show();
    form.action("Window/Close")->trigger();
    EXPECT_FALSE(form.isVisible());
    const QString tropo = server.base() + "/tropo.html";
    const QString home = server.base() + "/home/";
    EXPECT_EQ(readFile(urlFile()), (tropo + "\r\n" + home + "\r\n").toUtf8());

    // The file, edited meanwhile, replaces the list when shown.
    ASSERT_TRUE(writeFile(urlFile(), (home + "\nhttps://other.test/\n").toUtf8()));
    form.show();
    EXPECT_EQ(boxItems(), (QStringList { home, "https://other.test/" }));
    EXPECT_EQ(form.statusLabel()->text(), "");

    // A damaged file: its good lines, and the window says what was passed over.
    form.hide();
    ASSERT_TRUE(writeFile(urlFile(), QByteArray("https://good.test/\n\x01\x02junk\x00\n", 30)));
    form.show();
    EXPECT_EQ(boxItems(), QStringList { "https://good.test/" });
    EXPECT_TRUE(form.statusLabel()->text().startsWith("URLfile.ini"))
        << form.statusLabel()->text().toStdString();
}

TEST_F(BrowserFixture, ClearUrlListEmptiesTheBoxAndTheFileForGood)
{
    form.OpenWebPage(0);
    ASSERT_TRUE(loaded("/tropo.html"));
    form.close();
    ASSERT_TRUE(QFile::exists(urlFile()));

    form.show();
    ASSERT_EQ(boxItems().size(), 1);
    click(form, "ClearURLList");
    EXPECT_TRUE(boxItems().isEmpty());
    EXPECT_TRUE(form.addressBox()->currentText().isEmpty());
    // Clearing empties the file at once, without waiting for the window to close.
    EXPECT_EQ(readFile(urlFile()), QByteArray());

    // An empty list writes nothing at closing, and nothing comes back.
    form.close();
    form.show();
    EXPECT_TRUE(boxItems().isEmpty());
}

TEST_F(BrowserFixture, BackAndForwardMoveOnlyWithinTheHistory)
{
    form.show();
    click(form, "Back");
    click(form, "Forward");
    click(form, "Refresh");
    pumpEvents(200);
    EXPECT_TRUE(form.view()->url().isEmpty());
    EXPECT_TRUE(server.paths().isEmpty());
    EXPECT_TRUE(form.statusLabel()->text().isEmpty());

    form.OpenWebPage(0);
    ASSERT_TRUE(loaded("/tropo.html"));
    click(form, "Forward"); // nothing ahead yet
    pumpEvents(200);
    EXPECT_EQ(server.paths().size(), 1);
    form.OpenWebPage(2);
    ASSERT_TRUE(loaded("/home/"));
    click(form, "Back");
    EXPECT_TRUE(loaded("/tropo.html"));
    click(form, "Forward");
    EXPECT_TRUE(loaded("/home/"));
    click(form, "Refresh");
    // Three requests in all: the two openings and this refresh. Back and Forward above were
    // answered without asking the server again.
    ASSERT_TRUE(waitUntil([&] { return server.paths().size() == 3; }, 20000));
    EXPECT_EQ(server.paths().last(), "/home/");
}

TEST_F(BrowserFixture, TypedAddressesOpenWithEnterAndRefuseOtherSchemes)
{
    form.show();
    QLineEdit* edit = form.addressBox()->lineEdit();

    // A double click only lists the address.
    typeAddress("127.0.0.1:1/never");
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(boxItems(), QStringList { "127.0.0.1:1/never" });
    pumpEvents(100);
    EXPECT_TRUE(form.view()->url().isEmpty());

    const QString typed = server.base() + "/typed";
    typeAddress(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(loaded("/typed"));
    QTest::keyClick(edit, Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return server.paths().size() == 2; }, 20000));
    EXPECT_EQ(boxItems(), (QStringList { "127.0.0.1:1/never", typed }));

    // Either address would set the title to "x" if it ran, so the unchanged title shows that it
    // did not. The list does not take them in either.
    for (const char* refused : { "javascript:document.title='x'", "data:text/html,<title>x</title>" }) {
        typeAddress(QString::fromLatin1(refused));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(form.statusLabel()->text().startsWith("Not opened")) << refused;
        pumpEvents(100);
        EXPECT_EQ(form.windowTitle(), "Echo /typed") << refused;
        EXPECT_EQ(boxItems().size(), 2) << refused;
    }
    EXPECT_EQ(form.view()->url(), QUrl(typed));
}

} // namespace
